// SPDX-License-Identifier: MIT
#include "application.h"
#include "mainwindow.h"

// Passes createMainWindow uncalled, since a widget can only be built once runApplication has made
// the application object.
int main(int argc, char** argv) {
    return teilwerk::runApplication(argc, argv, teilwerk::createMainWindow);
}
