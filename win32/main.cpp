// SPDX-License-Identifier: MIT
// The entry point of teilwerk.exe. The command line is not read: every start is the same.
#include "application.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    return teilwerk::win32::runApplication(instance);
}
