// SPDX-License-Identifier: MIT
// The Qt help window's own make-up; what F1 and the help window do is in the shared table of
// window behaviour.
#include "window_fixture.h"

#include "helpwindow.h"

#include <QAccessible>
#include <QFrame>
#include <QImage>
#include <QLabel>

namespace {

class HelpTest : public WindowTest {
  protected:
    TfrmHilfe* openHelp() {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        TfrmHilfe* help = window->helpWindow();
        EXPECT_NE(help, nullptr);
        if (help) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(help));
        }
        return help;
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
    EXPECT_EQ(help->size(), QSize(520, 560)) << "the window font's text height is 16";
    // The main window is as it was.
    EXPECT_EQ(window->size(), QSize(354, 242));
}

// Beside the main window: where the screen (800 x 600 here) has no room on its right, on its
// left, 8 pixels apart, their tops level.
TEST_F(HelpTest, F1OpensItBesideTheMainWindow) {
    window->move(600, 20);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->pos() == QPoint(600, 20); }, 5000));
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const QRect main = window->frameGeometry(), beside = help->frameGeometry();
    EXPECT_EQ(beside.right() + 1 + 8, main.left());
    EXPECT_EQ(beside.top(), main.top());
    // Where the user moved it, it stays the next time.
    QTest::keyClick(help, Qt::Key_Escape);
    help->move(30, 40);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(openHelp(), help);
    EXPECT_EQ(help->frameGeometry().topLeft(), QPoint(30, 40));
}

TEST_F(HelpTest, TheDrawingFollowsTheDirectionAndTheAngle) {
    enterExample();
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    const QImage links = picture(help);
    const QString linksWords = help->view()->accessibleDescription();
    // The user goes back to the main window; the help window stays open beside it.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_TRUE(help->isVisible());

    QTest::mouseClick(item("rbRechts"), Qt::LeftButton);
    EXPECT_NE(picture(help), links);
    EXPECT_TRUE(
        help->view()->accessibleDescription().contains("zum Anschlag hin geneigt, Anschlag 57,88"));

    QTest::mouseClick(item("rbLinks"), Qt::LeftButton);
    EXPECT_EQ(help->view()->accessibleDescription(), linksWords);
    edit("edWinkel")->setFocus(Qt::MouseFocusReason);
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    type("30");
    EXPECT_NE(picture(help), links);
    EXPECT_TRUE(help->view()->accessibleDescription().contains(
        "30° vom Anschlag weg geneigt, Anschlag 42,49"));

    // An input that does not read greys the picture and says which.
    edit("edBreite")->setFocus(Qt::MouseFocusReason);
    type("x");
    EXPECT_TRUE(help->view()->drawing().greyed);
    const auto* note = help->findChild<QLabel*>("lbHinweis");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(),
              "Die Breite ist nicht lesbar; gezeigt wird die letzte vollständige Einstellung.");
}

TEST_F(HelpTest, EscapeHidesItAndTheMainWindowKeepsItsFocusRules) {
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    TfrmHilfe* help = openHelp();
    ASSERT_NE(help, nullptr);
    QTest::keyClick(help, Qt::Key_Escape);
    EXPECT_FALSE(help->isVisible());
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(focusedName(), "edHoehe");
    key(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), "edBreite");
    EXPECT_TRUE(runs.empty()); // F1, Escape and Tab computed nothing

    // F1 again brings the same window back.
    EXPECT_EQ(openHelp(), help);
    EXPECT_TRUE(help->isVisible());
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
    const QRect area = text->geometry();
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
