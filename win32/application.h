// SPDX-License-Identifier: MIT
#pragma once

// The process from its entry to its exit code.
//
//   1. the x87 unit to 64-bit precision, rounding to nearest (Windows starts 32-bit programs with
//      53-bit precision);
//   2. the common controls, then frmMain for the decimal symbol of the thread's locale, created
//      hidden; it is an unowned top-level window and so owns the program's one taskbar button;
//   3. shown with the start-up show command: maximized or minimized when a shortcut asks for it,
//      normal otherwise; then the message loop until the window is closed -> exit code 0.
// An error in steps 1-2 shows a task-modal error box and gives exit code 1; an error that escapes
// a message handler later shows the error box and the loop goes on. Log-off or shutdown ends the
// process from inside WM_ENDSESSION with exit code 0.

#include <windows.h>

namespace teilwerk::win32 {

// Step 1: what has to be in place before anything computes or any window exists.
void prepareProcess();

// How the window is first shown for the process's start-up information: SW_SHOWMAXIMIZED and
// SW_SHOWMINNOACTIVE as given, SW_SHOWNORMAL for every other value or none.
int firstShowCommand(const STARTUPINFOW& startup);

// The message loop: each message first to the main window's dialog keys, then translated and
// dispatched. Returns when WM_QUIT arrives.
void runMessageLoop();

// The whole program; returns the exit code.
int runApplication(HINSTANCE instance);

} // namespace teilwerk::win32
