// SPDX-License-Identifier: MIT
// What a recalculation stores and which result fields it writes; what starts one is in the
// shared table of window behaviour.
#include "window_fixture.h"

#include <QSignalSpy>

TEST_F(WindowTest, TheCalculationStateFollowsTheWindow) {
    const teilwerk::CalcState& s = window->form().state();
    EXPECT_EQ(s.Richtung, -1);
    EXPECT_EQ(s.Dicke, 3.0);
    EXPECT_EQ(s.Winkel, 45.0);
    EXPECT_EQ(s.Schnitt, 4.24);
    EXPECT_EQ(s.Hoehe, 0.0);
    EXPECT_EQ(s.Breite, 0.0);
    EXPECT_EQ(s.Anschlag, 0.0);

    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("2");
    EXPECT_EQ(window->form().state().Richtung, -1);
    EXPECT_EQ(window->form().state().Schnitt, 4.242640687119285);

    QTest::mouseClick(item("rbRechts"), Qt::LeftButton);
    EXPECT_EQ(window->form().state().Richtung, 1);
    QTest::mouseClick(item("rbLinks"), Qt::LeftButton);
    EXPECT_EQ(window->form().state().Richtung, -1);
}

// A result field is written (setText, which Qt reports as textChanged) only when its text
// changes: the fence once per character, the kerf, whose text stays "4,24", never.
TEST_F(WindowTest, TypingAndChangingTheDirectionWriteOnlyTheFence) {
    QLineEdit* schnitt = edit("edSchnitt");
    QLineEdit* anschlag = edit("edAnschlag");
    // setText puts the caret at the end, so a caret left at 0 shows the field was not written.
    schnitt->setCursorPosition(0);
    QSignalSpy schnittChanges(schnitt, &QLineEdit::textChanged);
    QSignalSpy anschlagChanges(anschlag, &QLineEdit::textChanged);

    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("2");
    EXPECT_EQ(anschlagChanges.size(), 0);
    edit("edBreite")->setFocus(Qt::MouseFocusReason);
    type("100");
    QTest::mouseClick(item("rbRechts"), Qt::LeftButton);
    ASSERT_EQ(anschlagChanges.size(), 4);
    EXPECT_EQ(anschlagChanges[0][0].toString(), "-2,62");
    EXPECT_EQ(anschlagChanges[1][0].toString(), "1,88");
    EXPECT_EQ(anschlagChanges[2][0].toString(), "46,88");
    EXPECT_EQ(anschlagChanges[3][0].toString(), "48,88");
    EXPECT_EQ(schnittChanges.size(), 0);
    EXPECT_EQ(schnitt->cursorPosition(), 0);
}
