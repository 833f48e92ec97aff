// SPDX-License-Identifier: MIT
// How the Qt window draws its marks, and a system whose decimal symbol is a point; when a mark
// shows and what a screen reader is told are in the shared table of window behaviour.
#include "window_fixture.h"

#include <teilwerk/form/colours.h>

#include <QImage>
#include <QPalette>

#include <algorithm>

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

namespace {

teilwerk::form::FormColor colourOf(const QColor& c) {
    return {static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
            static_cast<unsigned char>(c.blue())};
}

double contrast(const QColor& a, const QColor& b) {
    return teilwerk::form::contrastRatio(colourOf(a), colourOf(b));
}

// qt6ct's "darker" colour scheme, the colours that matter here.
QPalette darker() {
    QPalette p(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = g == QPalette::Disabled;
        p.setColor(g, QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
        p.setColor(g, QPalette::Text, disabled ? QColor(0x80, 0x80, 0x80) : Qt::white);
        p.setColor(g, QPalette::WindowText, disabled ? QColor(0x80, 0x80, 0x80) : Qt::white);
    }
    return p;
}

// The colour the widget is drawn in at a point, as it is painted now.
QColor pixelOf(QWidget* w, QPoint at) {
    return w->grab().toImage().pixelColor(at);
}

// The strongest contrast of any pixel inside the edit's frame with the given background: that of
// its text, where the glyphs' stems are drawn in full.
double textContrastOn(QLineEdit* e, const QColor& background) {
    const QImage image = e->grab().toImage();
    double best = 1;
    for (int y = 3; y < image.height() - 3; ++y)
        for (int x = 3; x < image.width() - 3; ++x)
            best = std::max(best, contrast(image.pixelColor(x, y), background));
    return best;
}

// Puts the application's palette back however the test ends.
struct PaletteKept {
    const QPalette saved = QApplication::palette();
    ~PaletteKept() { QApplication::setPalette(saved); }
};

} // namespace

TEST_F(WindowTest, ADarkSchemeWhileRunningRecoloursTheMarksAndChangesNoText) {
    QLineEdit* breite = edit("edBreite");
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("20");
    breite->setFocus(Qt::MouseFocusReason);
    type("100 mm");
    ASSERT_TRUE(isMarked(breite));
    QStringList texts;
    for (const char* name :
         {"edDicke", "edWinkel", "edHoehe", "edBreite", "edSchnitt", "edAnschlag"})
        texts << edit(name)->text();
    const std::size_t recalculations = runs.size();
    const PaletteKept kept;
    // A new scheme as the qt6ct platform theme brings it while the program runs: the
    // application's palette, then the same palette set on every widget in turn, over any palette
    // of its own. Qt tells the window through its event queue.
    const auto switchTo = [](const QPalette& scheme) {
        QApplication::setPalette(scheme);
        for (QWidget* w : QApplication::allWidgets())
            w->setPalette(scheme);
    };
    const auto baseBecomes = [breite](const QColor& colour) {
        return QTest::qWaitFor([&] { return breite->palette().color(QPalette::Base) == colour; },
                               5000);
    };
    switchTo(darker());
    const QColor darkRed(140, 36, 36); // the base (61, 61, 61) tinted toward red
    ASSERT_TRUE(baseBecomes(darkRed));
    EXPECT_GE(
        contrast(breite->palette().color(QPalette::Base), breite->palette().color(QPalette::Text)),
        4.5);
    EXPECT_EQ(pixelOf(breite, {breite->width() - 8, 3}), darkRed);
    EXPECT_GE(textContrastOn(breite, darkRed), 4.5);
    for (const char* name : {"edDicke", "edWinkel", "edHoehe"})
        EXPECT_EQ(edit(name)->palette().color(QPalette::Base), QColor(61, 61, 61)) << name;

    // The results look like the scheme's disabled fields, their text readable, the out-of-date
    // one dimmer but still at 3:1.
    QLineEdit* schnitt = edit("edSchnitt");
    QLineEdit* anschlag = edit("edAnschlag");
    ASSERT_TRUE(isOutOfDate(anschlag));
    ASSERT_FALSE(isOutOfDate(schnitt));
    const auto disabled = [](QLineEdit* e, QPalette::ColorRole role) {
        return e->palette().color(QPalette::Disabled, role);
    };
    for (QLineEdit* result : {schnitt, anschlag})
        EXPECT_EQ(disabled(result, QPalette::Base), QColor(61, 61, 61))
            << result->objectName().toStdString();
    const double current = contrast(disabled(schnitt, QPalette::Text), QColor(61, 61, 61));
    const double outOfDate = contrast(disabled(anschlag, QPalette::Text), QColor(61, 61, 61));
    EXPECT_GE(current, 4.5);
    EXPECT_GE(outOfDate, 3.0);
    EXPECT_LT(outOfDate, current);

    QStringList after;
    for (const char* name :
         {"edDicke", "edWinkel", "edHoehe", "edBreite", "edSchnitt", "edAnschlag"})
        after << edit(name)->text();
    EXPECT_EQ(after, texts);
    EXPECT_EQ(runs.size(), recalculations);

    // Back to the light scheme: the colours it always had.
    switchTo(kept.saved);
    ASSERT_TRUE(baseBecomes(invalidBackground));
    EXPECT_EQ(edit("edHoehe")->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(disabled(anschlag, QPalette::Base), QColor(192, 192, 192));
    EXPECT_EQ(disabled(anschlag, QPalette::Text), QColor(150, 150, 150));
    EXPECT_EQ(disabled(schnitt, QPalette::Text), QColor(109, 109, 109));
}
