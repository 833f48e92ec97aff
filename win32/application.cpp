// SPDX-License-Identifier: MIT
#include "application.h"

#include "Unit1.h"
#include "errorbox.h"
#include "regionalformat.h"

#include <teilwerk/fpu.h>

#include <commctrl.h>

#include <memory>

namespace teilwerk::win32 {

// Takes the process from its start-up information to its exit code. runApplication builds the
// window inside a try block, then shows it and runs the loop. They share frmMain, which points at
// the object the local unique_ptr owns and which the loop tests before each use.
void prepareProcess() {
    teilwerk::useExtendedPrecision();
}

int firstShowCommand(const STARTUPINFOW& startup) {
    if (startup.dwFlags & STARTF_USESHOWWINDOW) {
        if (startup.wShowWindow == SW_SHOWMAXIMIZED || startup.wShowWindow == SW_SHOWMINNOACTIVE)
            return startup.wShowWindow;
    }
    return SW_SHOWNORMAL;
}

void runMessageLoop() {
    MSG msg;
    // GetMessage waits without using the processor while no message is there.
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        // A message handled here skips TranslateMessage, so a key the form consumed produces no
        // WM_CHAR for the focused control.
        if (frmMain && frmMain->preTranslateMessage(msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

int runApplication(HINSTANCE instance) {
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);

    std::unique_ptr<TfrmMain> form;
    try {
        prepareProcess();
        INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&controls);
        // The regional decimal symbol before the window exists, so its number presets are written
        // with it.
        form = std::make_unique<TfrmMain>(instance, decimalSymbol(GetThreadLocale()));
        frmMain = form.get();
    } catch (...) {
        frmMain = nullptr;
        showCurrentError(MB_TASKMODAL);
        return 1;
    }

    ShowWindow(frmMain->Handle(), firstShowCommand(startup));
    UpdateWindow(frmMain->Handle());
    runMessageLoop();

    // Cleared before the object is destroyed, so code that tests frmMain during the teardown finds
    // null, not a half-destroyed window.
    frmMain = nullptr;
    form.reset();
    return 0;
}

} // namespace teilwerk::win32
