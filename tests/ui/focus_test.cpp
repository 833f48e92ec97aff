// SPDX-License-Identifier: MIT
// Keyboard navigation and focus as Qt delivers it; the rules both windows follow are in the
// shared table of window behaviour.
#include "window_fixture.h"

// Qt reports Shift+Tab as Backtab, with Ctrl still held: that moves no focus either.
TEST_F(WindowTest, CtrlBacktabMovesNoFocus) {
    key(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), "edDicke");
    key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(focusedName(), "edDicke");
    EXPECT_EQ(edit("edDicke")->text(), "3,0");
}

TEST_F(WindowTest, ResultFieldsAcceptNoFocus) {
    for (const char* name : {"edSchnitt", "edAnschlag"})
        EXPECT_EQ(edit(name)->focusPolicy(), Qt::NoFocus) << name;
}
