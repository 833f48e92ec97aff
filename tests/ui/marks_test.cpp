// SPDX-License-Identifier: MIT
// How the Qt window draws its marks, and a system whose decimal symbol is a point; when a mark
// shows and what a screen reader is told are in the shared table of window behaviour.
#include "window_fixture.h"

#include <QPalette>

namespace {

const QColor invalidBackground(255, 224, 224);

bool isMarked(QLineEdit* input) {
    return input->palette().color(QPalette::Base) == invalidBackground;
}

bool isOutOfDate(QLineEdit* result) {
    return result->font().strikeOut();
}

} // namespace

// An out-of-date result is greyed in the form's own grey, not in the disabled text colour that a
// current result shows.
TEST_F(WindowTest, AnOutOfDateResultHasItsOwnTextColour) {
    QLineEdit* anschlag = edit("edAnschlag");
    const auto textColour = [](QLineEdit* result) {
        return result->palette().color(QPalette::Disabled, QPalette::Text);
    };
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("20");
    edit("edBreite")->setFocus(Qt::MouseFocusReason);
    type("100");
    EXPECT_EQ(textColour(anschlag), textColour(edit("edSchnitt")));
    type(" mm");
    ASSERT_TRUE(isOutOfDate(anschlag));
    EXPECT_NE(textColour(anschlag), textColour(edit("edSchnitt")));
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Backspace);
    EXPECT_EQ(textColour(anschlag), textColour(edit("edSchnitt")));
}

// A new decimal separator reaches the form with its value; the texts stay, and the marks say at
// once what no longer reads.
TEST_F(WindowTest, ANewSeparatorMarksWhatNoLongerReadsAndRewritesNothing) {
    window->separatorChanged(u'.');
    EXPECT_EQ(window->form().decimalSeparator(), u'.');
    EXPECT_EQ(edit("edDicke")->text(), "3,0");
    EXPECT_EQ(edit("edSchnitt")->text(), "4,24");
    EXPECT_TRUE(isMarked(edit("edDicke")));
    EXPECT_TRUE(isOutOfDate(edit("edSchnitt")));
    EXPECT_TRUE(runs.empty());
    window->separatorChanged(u',');
    EXPECT_FALSE(isMarked(edit("edDicke")));
    EXPECT_FALSE(isOutOfDate(edit("edSchnitt")));
}

// On a system whose decimal symbol is a point the presets read, so the fence is right at once.
TEST(PointSystem, PresetsAreWrittenWithAPointAndRead) {
    TfrmMain window(u'.');
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    auto* dicke = window.findChild<QLineEdit*>("edDicke");
    auto* schnitt = window.findChild<QLineEdit*>("edSchnitt");
    EXPECT_EQ(dicke->text(), "3.0");
    EXPECT_EQ(schnitt->text(), "4.24");
    for (const auto& [name, text] : {std::pair{"edHoehe", "20"}, {"edBreite", "100"}}) {
        auto* field = window.findChild<QLineEdit*>(name);
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClicks(field, text);
    }
    auto* winkel = window.findChild<QLineEdit*>("edWinkel");
    winkel->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(winkel, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(winkel, "30");
    EXPECT_EQ(window.findChild<QLineEdit*>("edAnschlag")->text(), "42.49");
    EXPECT_FALSE(isMarked(dicke));
    EXPECT_FALSE(isOutOfDate(schnitt));
}
