// SPDX-License-Identifier: MIT
// What starts a recalculation and what does not, and what it reads and writes.
#include "window_fixture.h"

#include <QClipboard>
#include <QSignalSpy>

#include <functional>

TEST_F(WindowTest, ShowsThePresetsAndHasComputedNothing) {
    EXPECT_EQ(edit("edDicke")->text(), "3,0");
    EXPECT_EQ(edit("edWinkel")->text(), "45");
    EXPECT_EQ(edit("edSchnitt")->text(), "4,24");
    for (const char* empty : {"edHoehe", "edBreite", "edAnschlag"})
        EXPECT_EQ(edit(empty)->text(), "") << empty;
    EXPECT_TRUE(item("rbLinks")->isChecked());
    EXPECT_FALSE(item("rbRechts")->isChecked());
    EXPECT_EQ(focusedName(), "rbLinks");
    EXPECT_TRUE(runs.empty());

    const teilwerk::CalcState& s = window->form().state();
    EXPECT_EQ(s.Richtung, -1);
    EXPECT_EQ(s.Dicke, 3.0);
    EXPECT_EQ(s.Winkel, 45.0);
    EXPECT_EQ(s.Schnitt, 4.24);
    EXPECT_EQ(s.Hoehe, 0.0);
    EXPECT_EQ(s.Breite, 0.0);
    EXPECT_EQ(s.Anschlag, 0.0);
}

TEST_F(WindowTest, TypingHeightAndWidthFollowsTheRoadOfOneEvent) {
    QLineEdit* schnitt = edit("edSchnitt");
    QLineEdit* anschlag = edit("edAnschlag");
    // setText puts the caret at the end, so a caret left at 0 shows the field was not written.
    schnitt->setCursorPosition(0);
    QSignalSpy schnittChanges(schnitt, &QLineEdit::textChanged);
    QSignalSpy anschlagChanges(anschlag, &QLineEdit::textChanged);

    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("2");
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].hoehe, "2");
    EXPECT_EQ(runs[0].breite, "");
    EXPECT_EQ(runs[0].winkel, "45");
    EXPECT_EQ(runs[0].dicke, "3,0");
    EXPECT_EQ(runs[0].itemIndex, 0);
    EXPECT_EQ(window->form().state().Richtung, -1);
    EXPECT_EQ(window->form().state().Schnitt, 4.242640687119285);
    EXPECT_EQ(schnitt->text(), "4,24");
    EXPECT_EQ(schnitt->cursorPosition(), 0);
    EXPECT_EQ(anschlag->text(), "");

    edit("edBreite")->setFocus(Qt::MouseFocusReason);
    type("100");
    EXPECT_EQ(runs.size(), 4u);
    ASSERT_EQ(anschlagChanges.size(), 3);
    EXPECT_EQ(anschlagChanges[0][0].toString(), "-2,62");
    EXPECT_EQ(anschlagChanges[1][0].toString(), "1,88");
    EXPECT_EQ(anschlagChanges[2][0].toString(), "46,88");
    EXPECT_EQ(schnittChanges.size(), 0);
    EXPECT_EQ(schnitt->cursorPosition(), 0);
}

// Every user change of an input text is one recalculation, which already sees the new text;
// keys that only move the caret or the selection are none.
TEST_F(WindowTest, EachUserEditOfAnInputIsOneRecalculation) {
    struct Case {
        const char* name;
        const char* field;
        const char* before;
        std::function<void()> act;
        const char* after;
        std::size_t recalculations;
    };
    const auto ctrl = [](Qt::Key k) { key(k, Qt::ControlModifier); };
    const Case cases[] = {
        {"typing a character", "edHoehe", "", [] { type("7"); }, "7", 1},
        {"typing two characters", "edBreite", "1", [] { type("00"); }, "100", 2},
        {"Backspace", "edDicke", "3,0", [] { key(Qt::Key_Backspace); }, "3,", 1},
        {"Delete after moving the caret", "edWinkel", "45",
         [] {
             key(Qt::Key_Home);
             key(Qt::Key_Delete);
         },
         "5", 1},
        {"select all, then Delete", "edHoehe", "20",
         [&] {
             ctrl(Qt::Key_A);
             key(Qt::Key_Delete);
         },
         "", 1},
        {"cut", "edBreite", "100",
         [&] {
             key(Qt::Key_Home);
             key(Qt::Key_Right, Qt::ShiftModifier);
             ctrl(Qt::Key_X);
         },
         "00", 1},
        {"paste", "edDicke", "3,0", [&] { ctrl(Qt::Key_V); }, "3,012", 1},
        {"paste over a selection", "edWinkel", "45",
         [&] {
             ctrl(Qt::Key_A);
             ctrl(Qt::Key_V);
         },
         "12", 1},
        {"typing over a selection", "edDicke", "3,0",
         [&] {
             key(Qt::Key_End);
             key(Qt::Key_Home, Qt::ShiftModifier);
             type("4");
         },
         "4", 1},
        {"typing the same character over a selected one", "edHoehe", "7",
         [&] {
             ctrl(Qt::Key_A);
             type("7");
         },
         "7", 1},
        {"typing, then undo", "edHoehe", "20",
         [&] {
             type("5");
             ctrl(Qt::Key_Z);
         },
         "20", 2},
        {"caret and selection keys only", "edBreite", "100",
         [&] {
             key(Qt::Key_Home);
             key(Qt::Key_Right);
             key(Qt::Key_End, Qt::ShiftModifier);
             key(Qt::Key_Left);
         },
         "100", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLineEdit* field = edit(c.field);
        field->setText(QString::fromUtf8(c.before)); // no event; also clears the undo history
        field->setFocus(Qt::MouseFocusReason);
        field->end(false);
        QApplication::clipboard()->setText("12");
        runs.clear();

        c.act();

        EXPECT_EQ(field->text(), QString::fromUtf8(c.after));
        ASSERT_EQ(runs.size(), c.recalculations);
        if (!runs.empty()) {
            const Recalculation& last = runs.back();
            const QString seen = QString(c.field) == "edDicke"    ? last.dicke
                                 : QString(c.field) == "edWinkel" ? last.winkel
                                 : QString(c.field) == "edHoehe"  ? last.hoehe
                                                                  : last.breite;
            EXPECT_EQ(seen, field->text());
        }
    }
}

TEST_F(WindowTest, ClickingTheOtherDirectionIsOneRecalculationAndTheSelectedOneNone) {
    QRadioButton* links = item("rbLinks");
    QRadioButton* rechts = item("rbRechts");

    QTest::mouseClick(rechts, Qt::LeftButton);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].itemIndex, 1);
    EXPECT_EQ(window->form().state().Richtung, 1);

    QTest::mouseClick(rechts, Qt::LeftButton);
    QTest::mouseDClick(rechts, Qt::LeftButton);
    key(Qt::Key_Space);
    EXPECT_EQ(runs.size(), 1u);

    QTest::mouseClick(links, Qt::LeftButton);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[1].itemIndex, 0);
    EXPECT_EQ(window->form().state().Richtung, -1);
    EXPECT_TRUE(links->isChecked());
}

TEST_F(WindowTest, ClickingTheGroupsFrameOrCaptionDoesNothing) {
    auto* group = find<QGroupBox>("rgRichtung");
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(3, group->height() / 2)); // left frame
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(20, 5));                  // caption
    QTest::mouseClick(group, Qt::LeftButton, {}, QPoint(group->width() / 2, group->height() - 2));
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(item("rbLinks")->isChecked());
}

TEST_F(WindowTest, EveryArrowKeyMovesToTheOtherDirectionAndSelectsIt) {
    ASSERT_EQ(focusedName(), "rbLinks");
    const Qt::Key keys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Right,
                            Qt::Key_Left, Qt::Key_Up,   Qt::Key_Up};
    int expected = 0;
    for (Qt::Key k : keys) {
        expected = 1 - expected;
        SCOPED_TRACE(static_cast<int>(k));
        const std::size_t before = runs.size();
        key(k);
        ASSERT_EQ(runs.size(), before + 1);
        EXPECT_EQ(runs.back().itemIndex, expected);
        EXPECT_EQ(focusedName(), expected == 0 ? "rbLinks" : "rbRechts");
    }
}

TEST_F(WindowTest, ChangingTheDirectionRewritesOnlyTheFence) {
    edit("edHoehe")->setText("20");
    edit("edBreite")->setText("100");
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_End);
    type("0");
    key(Qt::Key_Backspace);
    ASSERT_EQ(edit("edAnschlag")->text(), "37,88");

    QLineEdit* schnitt = edit("edSchnitt");
    schnitt->setCursorPosition(0);
    QTest::mouseClick(item("rbRechts"), Qt::LeftButton);
    EXPECT_EQ(edit("edAnschlag")->text(), "57,88");
    EXPECT_EQ(schnitt->text(), "4,24");
    EXPECT_EQ(schnitt->cursorPosition(), 0);
}
