// SPDX-License-Identifier: MIT
// The Qt help window's own make-up; what F1 and the help window do is in the shared table of
// window behaviour.
#include "window_fixture.h"

#include "helpwindow.h"

#include <QAccessible>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

namespace {

class HelpTest : public WindowTest {
  protected:
    void enterExample() {
        edit("edHoehe")->setFocus(Qt::MouseFocusReason);
        type("20");
        edit("edBreite")->setFocus(Qt::MouseFocusReason);
        type("100");
    }
    TfrmHilfe* openHelp() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        TfrmHilfe* help = window->helpWindow();
        EXPECT_NE(help, nullptr);
        if (help) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
        }
        return help;
    }
    static QImage picture(TfrmHilfe* help) { return help->view()->grab().toImage(); }
    // The user goes back to the main window. Its window counts as active while the help window,
    // its transient child, is, so activateWindow alone would not take the focus back.
    bool backToMainWindow() {
        window->windowHandle()->requestActivate();
        return QTest::qWaitFor([this] { return QApplication::activeWindow() == window.get(); },
                               5000);
    }
};

} // namespace

TEST_F(HelpTest, TheHelpWindowBelongsToTheMainWindowAndNamesItsParts) {
    EXPECT_EQ(window->findChild<QDialog*>(), nullptr);
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    EXPECT_FALSE(help->isModal());
    EXPECT_EQ(help->parentWidget(), window.get()); // owned: closes with it, no taskbar button
    const auto* text = help->findChild<QLabel*>("lbHilfe");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->accessibleName(), "Hilfe");
    EXPECT_TRUE(text->accessibleDescription().contains("nicht bis zur Mitte des Sägeblatts"));
    EXPECT_EQ(help->view()->accessibleName(), "Zeichnung des Schnitts");
    EXPECT_EQ(help->findChild<QLabel*>("lbHinweis")->accessibleName(), "Hinweis zur Zeichnung");
    EXPECT_EQ(help->size(), QSize(520, 940)) << "the window font's text height is 16";
    // The main window is as it was.
    EXPECT_EQ(window->size(), QSize(354, 242));
}

// Beside the main window: where the screen (1280 x 1024 here) has no room on its right, on its
// left, 8 pixels apart, their tops level.
TEST_F(HelpTest, F1OpensItBesideTheMainWindow) {
    window->move(600, 20);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->pos() == QPoint(600, 20); }, 5000));
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const QRect main = window->frameGeometry(), beside = help->frameGeometry();
    EXPECT_EQ(beside.right() + 1 + 8, main.left());
    // Their tops level where the screen is tall enough; else the help window keeps inside it.
    EXPECT_EQ(beside.top(), std::max(0, std::min(main.top(), 1024 - beside.height())));
    // Where the user moved it, it stays the next time.
    QTest::keyClick(help, Qt::Key_Escape);
    help->move(30, 40);
    ASSERT_TRUE(backToMainWindow());
    EXPECT_EQ(openHelp(), help);
    EXPECT_EQ(help->frameGeometry().topLeft(), QPoint(30, 40));
}

// On a dark scheme the help text is the scheme's, light on dark, while the picture stays a white
// sheet of paper, set off by a frame in the scheme's colours.
TEST_F(HelpTest, OnADarkSchemeTheTextFollowsItAndThePictureStaysASheetInAFrame) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const QPalette light = QApplication::palette();
    QPalette dark(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::WindowText, Qt::white);
    QApplication::setPalette(dark);
    const bool arrived = QTest::qWaitFor(
        [help] { return help->palette().color(QPalette::Window) == QColor(0x22, 0x20, 0x20); },
        5000);

    const auto* text = help->findChild<QLabel*>("lbHilfe");
    ASSERT_NE(text, nullptr);
    const QImage shown = help->grab().toImage();
    const QImage sheet = picture(help);
    auto* frame = help->findChild<QFrame*>("frZeichnung");
    const QImage framed = frame ? frame->grab().toImage() : QImage();
    QApplication::setPalette(light);
    ASSERT_TRUE(arrived);

    // Some pixel of the text is the scheme's white, on the window's dark background.
    const QRect area(text->mapTo(help, QPoint(0, 0)), text->size());
    bool white = false;
    for (int y = area.top(); y <= area.bottom() && !white; ++y)
        for (int x = area.left(); x <= area.right() && !white; ++x)
            white = shown.pixelColor(x, y) == Qt::white;
    EXPECT_TRUE(white);
    EXPECT_EQ(shown.pixelColor(area.left() - 2, area.top()), QColor(0x22, 0x20, 0x20));
    EXPECT_EQ(sheet.pixelColor(2, 2), QColor(255, 255, 255)) << "the sheet keeps its paper";
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(help->view()->parentWidget(), frame);
    EXPECT_GT(frame->frameWidth(), 0);
    const QColor edge = framed.pixelColor(0, framed.height() / 2);
    EXPECT_NE(edge, QColor(255, 255, 255)) << "a frame around the sheet";
    EXPECT_NE(edge, QColor(0x22, 0x20, 0x20)) << "a frame that stands out from the window";
}

namespace {

using teilwerk::form::Probemass;

class ProbeschnittTest : public HelpTest {
  protected:
    // The main window of the worked example (45°, "nach links", thickness 3,0), F1, and the
    // first field of the section.
    TfrmHilfe* openWithExample() {
        enterExample();
        TfrmHilfe* help = openHelp();
        if (help)
            help->field(Probemass::AnschlagUnten)->setFocus(Qt::MouseFocusReason);
        return help;
    }
    static void typeInto(TfrmHilfe* help, Probemass mass, const QString& text) {
        QLineEdit* edit = help->field(mass);
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        if (text.isEmpty())
            QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
};

} // namespace

// A field of the section that does not read is marked as the main window marks its inputs, on
// the scheme's colours: on a dark one the dark red tint under the scheme's white text, again as
// the scheme changes while the window is open.
TEST_F(ProbeschnittTest, AFieldThatDoesNotReadIsMarkedOnTheSchemesColours) {
    TfrmHilfe* help = openWithExample();
    ASSERT_NE(help, nullptr);
    typeInto(help, Probemass::GegenseiteUnten, "57.30");
    QLineEdit* b = help->field(Probemass::GegenseiteUnten);
    EXPECT_EQ(b->palette().color(QPalette::Base), QColor(255, 224, 224));

    const QPalette light = QApplication::palette();
    QPalette dark(QColor(0x42, 0x42, 0x45), QColor(0x22, 0x20, 0x20));
    dark.setColor(QPalette::Base, QColor(61, 61, 61));
    dark.setColor(QPalette::Text, Qt::white);
    QApplication::setPalette(dark);
    const bool recoloured = QTest::qWaitFor(
        [b] { return b->palette().color(QPalette::Base) == QColor(140, 36, 36); }, 5000);
    const QColor other = help->field(Probemass::AnschlagUnten)->palette().color(QPalette::Base);
    QApplication::setPalette(light);
    EXPECT_TRUE(recoloured) << "the base (61, 61, 61) tinted toward red";
    EXPECT_EQ(other, QColor(61, 61, 61)) << "an unmarked field keeps the scheme's base";
    EXPECT_TRUE(QTest::qWaitFor(
        [b] { return b->palette().color(QPalette::Base) == QColor(255, 224, 224); }, 5000));
}

// The result lines by their name; the section below the help text, which keeps its place above.
// What the section does, its Tab order and its fields' names are in the shared table.
TEST_F(ProbeschnittTest, TheSectionLiesBelowTheHelpTextAndNamesItsResultLines) {
    TfrmHilfe* help = openWithExample();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->resultLines()->accessibleName(), "Ergebnis des Probeschnitts");
    EXPECT_GT(help->findChild<QGroupBox*>("gbProbeschnitt")->geometry().top(),
              help->findChild<QLabel*>("lbHilfe")->geometry().bottom());
}
