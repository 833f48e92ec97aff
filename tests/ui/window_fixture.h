// SPDX-License-Identifier: MIT
#pragma once

// A freshly created and shown main window for the decimal separator ',', with a record of every
// recalculation's inputs.

#include "Unit1.h"

#include <teilwerk/calculation.h>

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

struct Recalculation {
    QString winkel, dicke, hoehe, breite;
    int itemIndex;
};

// The window and its record of recalculations, for the tests' fixtures and the shared table's
// driver.
class MainWindow {
  public:
    void open() {
        window = std::make_unique<TfrmMain>(u',');
        window->form().setRecalculationObserver([this](const teilwerk::CalcInputs& in) {
            runs.push_back({QString::fromStdU16String(std::u16string(in.Winkel)),
                            QString::fromStdU16String(std::u16string(in.Dicke)),
                            QString::fromStdU16String(std::u16string(in.Hoehe)),
                            QString::fromStdU16String(std::u16string(in.Breite)), in.ItemIndex});
        });
        // Where the screen has room to its right, for the help window.
        window->move(40, 40);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void close() { window.reset(); }

    template <class T> T* find(const char* name) const {
        T* w = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QLineEdit* edit(const char* name) const { return find<QLineEdit>(name); }
    QRadioButton* item(const char* name) const { return find<QRadioButton>(name); }
    QWidget* focused() const { return QApplication::focusWidget(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }

    // Types text into the field that has the focus, one key event per character.
    static void type(const QString& text) { QTest::keyClicks(QApplication::focusWidget(), text); }
    static void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
    }

    std::unique_ptr<TfrmMain> window;
    std::vector<Recalculation> runs;
};

class WindowTest : public ::testing::Test, public MainWindow {
  protected:
    void SetUp() override { open(); }
    void TearDown() override { close(); }
};
