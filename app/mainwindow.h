// SPDX-License-Identifier: MIT
#pragma once

#include <QWidget>

#include <memory>

namespace teilwerk {

// The window factory of the real program: makes Tahoma available, then creates TfrmMain for the
// decimal separator into frmMain. A constructor that throws leaves frmMain empty; destroying the
// window empties it again.
std::unique_ptr<QWidget> createMainWindow(char16_t decimalSeparator);

} // namespace teilwerk
