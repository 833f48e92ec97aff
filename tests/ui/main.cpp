// SPDX-License-Identifier: MIT
// The window tests need one QApplication for the whole run, on Qt's offscreen platform so that
// they run without a display, with real key and mouse events.
#include "fonts.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    // Also when the test list is read at build time, where CTest's environment is not set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", TEILWERK_OFFSCREEN);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    teilwerk::ui::provideTahoma();
    return RUN_ALL_TESTS();
}
