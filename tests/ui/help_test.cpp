// SPDX-License-Identifier: MIT
// The Qt help window's own make-up; what F1 and the help window do is in the shared table of
// window behaviour.
#include "window_fixture.h"

#include "helpwindow.h"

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
    EXPECT_EQ(help->view()->accessibleName(), "Zeichnung des Schnitts");
}
