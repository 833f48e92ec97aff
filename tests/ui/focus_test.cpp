// SPDX-License-Identifier: MIT
// Keyboard navigation, focus and selection.
#include "window_fixture.h"

#include <QStringList>

namespace {

QStringList walk(Qt::KeyboardModifiers mods, int steps) {
    QStringList seen;
    for (int i = 0; i < steps; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mods);
        seen << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "");
    }
    return seen;
}

} // namespace

TEST_F(WindowTest, TabRunsThroughTheCheckedDirectionAndTheFourInputs) {
    ASSERT_EQ(focusedName(), "rbLinks");
    EXPECT_EQ(walk(Qt::NoModifier, 5),
              QStringList({"edDicke", "edHoehe", "edBreite", "edWinkel", "rbLinks"}));
    EXPECT_EQ(walk(Qt::ShiftModifier, 5),
              QStringList({"edWinkel", "edBreite", "edHoehe", "edDicke", "rbLinks"}));

    // Once "nach rechts" is checked, it is the stop and "nach links" is none.
    key(Qt::Key_Down);
    ASSERT_EQ(focusedName(), "rbRechts");
    EXPECT_EQ(walk(Qt::NoModifier, 5),
              QStringList({"edDicke", "edHoehe", "edBreite", "edWinkel", "rbRechts"}));
    EXPECT_EQ(walk(Qt::ShiftModifier, 5),
              QStringList({"edWinkel", "edBreite", "edHoehe", "edDicke", "rbRechts"}));
    EXPECT_EQ(runs.size(), 1u); // only the arrow key
}

TEST_F(WindowTest, CtrlTabAndAltTabMoveNoFocus) {
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "edDicke");
    for (Qt::KeyboardModifiers mods :
         {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier,
          Qt::KeyboardModifiers(Qt::AltModifier)}) {
        key(Qt::Key_Tab, mods);
        EXPECT_EQ(focusedName(), "edDicke") << mods.toInt();
    }
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "edDicke");
    EXPECT_EQ(edit("edDicke")->text(), "3,0");
}

TEST_F(WindowTest, EnteringAFieldByTabSelectsItsTextAndByClickDoesNot) {
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "edDicke");
    EXPECT_EQ(edit("edDicke")->selectedText(), "3,0");
    type("4");
    EXPECT_EQ(edit("edDicke")->text(), "4");
    EXPECT_EQ(runs.size(), 1u);

    key(Qt::Key_Tab); // edHoehe, empty
    key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(edit("edDicke")->selectedText(), "4");

    QLineEdit* winkel = edit("edWinkel");
    QTest::mouseClick(winkel, Qt::LeftButton, {},
                      QPoint(winkel->width() - 4, winkel->height() / 2));
    EXPECT_EQ(focused(), winkel);
    EXPECT_FALSE(winkel->hasSelectedText());
    EXPECT_EQ(winkel->cursorPosition(), 2);
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(WindowTest, ResultFieldsTakeNoFocusAndNoSelection) {
    for (const char* name : {"edSchnitt", "edAnschlag"}) {
        SCOPED_TRACE(name);
        QLineEdit* result = edit(name);
        EXPECT_FALSE(result->isEnabled());
        EXPECT_EQ(result->focusPolicy(), Qt::NoFocus);
        QTest::mouseClick(result, Qt::LeftButton);
        QTest::mouseDClick(result, Qt::LeftButton);
        EXPECT_NE(focused(), result);
        EXPECT_FALSE(result->hasSelectedText());
    }
    EXPECT_TRUE(runs.empty());
}

TEST_F(WindowTest, EnterAndEscapeDoNothing) {
    key(Qt::Key_Tab);
    for (Qt::Key k : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        key(k);
        EXPECT_TRUE(window->isVisible());
        EXPECT_EQ(focusedName(), "edDicke");
        EXPECT_EQ(edit("edDicke")->text(), "3,0");
    }
    EXPECT_TRUE(runs.empty());
}

TEST_F(WindowTest, FocusComesBackWhenTheWindowIsActivatedAgain) {
    QLineEdit* breite = edit("edBreite");
    QTest::mouseClick(breite, Qt::LeftButton);
    ASSERT_EQ(focused(), breite);

    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(focused(), breite);
    EXPECT_TRUE(runs.empty());
}
