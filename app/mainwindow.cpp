// SPDX-License-Identifier: MIT
#include "mainwindow.h"

#include "Unit1.h"
#include "fonts.h"

namespace teilwerk {

std::unique_ptr<QWidget> createMainWindow(char16_t decimalSeparator) {
    // The layout is measured in Tahoma, so the font must be known before the window is built.
    ui::provideTahoma();
    frmMain = new TfrmMain(decimalSeparator);
    QObject::connect(frmMain, &QObject::destroyed, [] { frmMain = nullptr; });
    return std::unique_ptr<QWidget>(frmMain);
}

} // namespace teilwerk
