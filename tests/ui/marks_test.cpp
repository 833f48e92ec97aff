// SPDX-License-Identifier: MIT
// What the window shows and tells a screen reader about inputs that do not read and results
// that are out of date, and the fields' names.
#include "window_fixture.h"

#include <QAccessible>
#include <QPalette>

namespace {

const QColor invalidBackground(255, 224, 224);

QString accessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(which) : QString();
}

bool isMarked(QLineEdit* input) {
    return input->palette().color(QPalette::Base) == invalidBackground;
}

bool isOutOfDate(QLineEdit* result) {
    return result->font().strikeOut();
}

} // namespace

TEST_F(WindowTest, AMarkAppearsAndDisappearsWithRealKeyInput) {
    QLineEdit* breite = edit("edBreite");
    QLineEdit* anschlag = edit("edAnschlag");
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("20");
    breite->setFocus(Qt::MouseFocusReason);
    type("100");
    ASSERT_EQ(anschlag->text(), "37,88");
    EXPECT_FALSE(isMarked(breite));
    EXPECT_FALSE(isOutOfDate(anschlag));
    EXPECT_EQ(accessibleText(breite, QAccessible::Description), "Gesamtbreite des Werkstücks");

    type(" mm");
    EXPECT_EQ(breite->text(), "100 mm");
    EXPECT_TRUE(isMarked(breite));
    EXPECT_EQ(anschlag->text(), "37,88"); // kept, as ever, but no longer current
    EXPECT_TRUE(isOutOfDate(anschlag));
    EXPECT_NE(anschlag->palette().color(QPalette::Disabled, QPalette::Text),
              edit("edSchnitt")->palette().color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(accessibleText(breite, QAccessible::Description),
              "Gesamtbreite des Werkstücks, ungültig");
    EXPECT_EQ(accessibleText(anschlag, QAccessible::Description), "veraltet");
    EXPECT_FALSE(isOutOfDate(edit("edSchnitt")));

    for (int i = 0; i < 3; ++i)
        key(Qt::Key_Backspace);
    EXPECT_FALSE(isMarked(breite));
    EXPECT_FALSE(isOutOfDate(anschlag));
    EXPECT_EQ(accessibleText(breite, QAccessible::Description), "Gesamtbreite des Werkstücks");
    EXPECT_EQ(accessibleText(anschlag, QAccessible::Description), "");
}

TEST_F(WindowTest, ARejectedThicknessWhileTheAngleChangesMarksBothResults) {
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("20");
    edit("edBreite")->setFocus(Qt::MouseFocusReason);
    type("100");
    edit("edDicke")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    type("-");
    edit("edWinkel")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    type("30");
    EXPECT_EQ(edit("edAnschlag")->text(), "42,11");
    EXPECT_TRUE(isMarked(edit("edDicke")));
    EXPECT_TRUE(isOutOfDate(edit("edSchnitt")));
    EXPECT_TRUE(isOutOfDate(edit("edAnschlag")));

    edit("edDicke")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_A, Qt::ControlModifier);
    type("3,0");
    EXPECT_EQ(edit("edAnschlag")->text(), "42,49");
    EXPECT_FALSE(isMarked(edit("edDicke")));
    EXPECT_FALSE(isOutOfDate(edit("edSchnitt")));
    EXPECT_FALSE(isOutOfDate(edit("edAnschlag")));
}

TEST_F(WindowTest, EveryFieldIsNamedAfterItsCaption) {
    const std::pair<const char*, QString> names[] = {
        {"edDicke", "Sägeblattdicke [mm]:"}, {"edWinkel", "Winkel [°]:"},
        {"edHoehe", "Höhe [mm]:"},           {"edBreite", "Breite [mm]:"},
        {"edAnschlag", "Ânschlag [mm]:"},    {"edSchnitt", "Schnittbreite [mm]:"},
    };
    for (const auto& [field, name] : names)
        EXPECT_EQ(accessibleText(edit(field), QAccessible::Name), name) << field;
    EXPECT_EQ(accessibleText(find<QWidget>("rgRichtung"), QAccessible::Name), "Schrägstellung");
    // The captions hold no accelerator: naming a field gives no keyboard shortcut.
    for (const char* label : {"Label1", "Label3"})
        EXPECT_FALSE(find<QLabel>(label)->text().contains(u'&'));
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
