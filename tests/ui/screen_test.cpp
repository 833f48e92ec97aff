// SPDX-License-Identifier: MIT
// The help window on a laptop's screen: this program runs on an offscreen screen of 1366 x 768 and
// of 1280 x 720 (tests/ui/CMakeLists.txt), shorter than the help window's full height.
#include "window_fixture.h"

#include "helpwindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace {

using teilwerk::form::Probemass;

// Whether the widget shows whole: nothing of it cut off by the scrolling part around it, and on
// the screen.
testing::AssertionResult inView(QWidget* widget, const QRect& screen) {
    if (!widget)
        return testing::AssertionFailure() << "no widget";
    const QRect shown = widget->visibleRegion().boundingRect();
    const QRect global(widget->mapToGlobal(QPoint(0, 0)), widget->size());
    if (shown != widget->rect() || !screen.contains(global))
        return testing::AssertionFailure()
               << widget->objectName().toStdString() << " at " << global.x() << "," << global.y()
               << " " << global.width() << " x " << global.height() << ", of it shown "
               << shown.width() << " x " << shown.height() << ", screen " << screen.width() << " x "
               << screen.height();
    return testing::AssertionSuccess();
}

class ShortScreenTest : public WindowTest {};

} // namespace

TEST_F(ShortScreenTest, TheHelpFitsTheScreenAndTabBringsTheFieldsAndTheButtonIntoView) {
    const QRect work = window->screen()->availableGeometry();
    ASSERT_LT(work.height(), 900) << "a screen shorter than the help window";
    // The longest warning: leaning over the half at the fence, which is narrow, too.
    edit("edHoehe")->setFocus(Qt::MouseFocusReason);
    type("20");
    edit("edBreite")->setFocus(Qt::MouseFocusReason);
    type("100");
    item("rbRechts")->setFocus(Qt::MouseFocusReason);
    item("rbRechts")->click();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    TfrmHilfe* help = window->helpWindow();
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(help));

    EXPECT_TRUE(work.contains(help->frameGeometry()))
        << help->frameGeometry().y() << " + " << help->frameGeometry().height();
    // The picture keeps its least height, the width it has on a large screen.
    EXPECT_GE(help->view()->height(), 220);
    EXPECT_EQ(help->width(), 520);

    // The measures of a cut, field by field with Tab, then on to the button.
    QLineEdit* first = help->field(Probemass::AnschlagUnten);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == first; }, 5000))
        << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString()
                                        : "none");
    EXPECT_TRUE(inView(first, work));
    type("57,90");
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), help->field(Probemass::GegenseiteUnten));
    EXPECT_TRUE(inView(QApplication::focusWidget(), work));
    type("37,90");
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), help->field(Probemass::AnschlagOben));
    EXPECT_TRUE(inView(QApplication::focusWidget(), work));
    key(Qt::Key_Tab);
    ASSERT_TRUE(help->takeOverButton()->isEnabled());
    ASSERT_EQ(QApplication::focusWidget(), help->takeOverButton());
    EXPECT_TRUE(inView(help->takeOverButton(), work));
    EXPECT_TRUE(inView(help->resultLines(), work)) << "the test cut's results above the button";

    // Shift+Tab back to the first field brings it into view again, with the warning above it:
    // scrolled no further than the field asks.
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    key(Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), first);
    EXPECT_TRUE(inView(first, work));
    EXPECT_TRUE(inView(help->findChild<QLabel*>("lbWarnung"), work));
}
