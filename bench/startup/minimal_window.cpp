// SPDX-License-Identifier: MIT
// The smallest Qt Widgets program that shows a window with a line of text: what any Qt program
// pays to start, its font system included.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Hallo"));
    window.setWindowTitle(QStringLiteral("Minimal"));
    window.resize(400, 300);
    window.show();
    return QApplication::exec();
}
