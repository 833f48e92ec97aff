// SPDX-License-Identifier: MIT
// teilwerk.exe whose window construction fails once the window and its controls exist: the
// start-up must show the error box with nothing left that points at the dead window object.
#include "Unit1.h"
#include "application.h"

#include <stdexcept>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    TfrmMain::afterCreation = [] {
        throw std::runtime_error("Fehler nach dem Anlegen des Fensters");
    };
    return teilwerk::win32::runApplication(instance);
}
