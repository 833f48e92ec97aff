// SPDX-License-Identifier: MIT
// Tooltips as Qt shows them: when they come up and go away, and where they show. Their texts
// and timings are in the shared table of window behaviour.
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QToolTip>

#include <functional>

namespace {

const QString richtungTip = "vom Anschlag weg (links) oder zum Anschlag hin";

class TooltipTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Qt shows the next tooltip at once for 2 s after one has shown; start from rest.
        QToolTip::hideText();
        if (lastTest.isValid() && lastTest.elapsed() < 2100)
            QTest::qWait(static_cast<int>(2100 - lastTest.elapsed()));
    }
    void TearDown() override {
        lastTest.start();
        WindowTest::TearDown();
    }
    static inline QElapsedTimer lastTest;

    // Rests the pointer on a point of the widget and waits up to `ms` for a tooltip.
    bool hover(QWidget* w, int ms, QPoint at = {}) {
        if (at.isNull())
            at = w->rect().center();
        QTest::mouseMove(window.get(), w->mapTo(window.get(), at));
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms) {
            QTest::qWait(20);
            if (QToolTip::isVisible())
                return true;
        }
        return false;
    }
};

} // namespace

TEST_F(TooltipTest, TheGroupsTooltipShowsOverItsItemsAfterHalfASecond) {
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(hover(item("rbRechts"), 3000));
    EXPECT_GE(t.elapsed(), 450);
    EXPECT_EQ(QToolTip::text(), richtungTip);

    // Moving to the other item keeps the same tooltip up.
    QTest::mouseMove(window.get(),
                     item("rbLinks")->geometry().center() + find<QWidget>("rgRichtung")->pos());
    QTest::qWait(400);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), richtungTip);
}

TEST_F(TooltipTest, AnInputsTooltipGoesAwayAfterTwoAndAHalfSeconds) {
    ASSERT_TRUE(hover(edit("edBreite"), 3000));
    EXPECT_EQ(QToolTip::text(), "Gesamtbreite des Werkstücks");
    QElapsedTimer t;
    t.start();
    while (QToolTip::isVisible() && t.elapsed() < 5000)
        QTest::qWait(20);
    EXPECT_FALSE(QToolTip::isVisible());
    EXPECT_GE(t.elapsed(), 2000);
}

TEST_F(TooltipTest, AKeyPressHidesTheTooltipAModifierAloneToo) {
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_Shift, Qt::Key_Control}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(hover(edit("edDicke"), 3000));
        key(k);
        EXPECT_FALSE(QToolTip::isVisible());
        QTest::mouseMove(window.get(), QPoint(window->width() - 5, window->height() - 5));
        QTest::qWait(2100); // Qt shows the next one at once for 2 s after one has shown
    }
}

TEST_F(WindowTest, TooltipsShowWhileTheWindowIsInactive) {
    EXPECT_TRUE(window->testAttribute(Qt::WA_AlwaysShowToolTips));
}

TEST_F(TooltipTest, AKeyPressOrAClickCancelsATooltipAboutToShow) {
    QLineEdit* winkel = edit("edWinkel");
    const std::function<void()> interruptions[] = {
        [] { key(Qt::Key_Home); },
        [&] { QTest::mouseClick(winkel, Qt::LeftButton, {}, winkel->rect().center()); },
    };
    for (const auto& interrupt : interruptions) {
        QTest::mouseMove(window.get(), winkel->geometry().center());
        QTest::qWait(250);
        interrupt();
        QTest::qWait(1000);
        EXPECT_FALSE(QToolTip::isVisible());
        QTest::mouseMove(window.get(), QPoint(window->width() - 5, window->height() - 5));
    }
}

TEST_F(TooltipTest, NoTooltipOverLabelsResultsOrTheWindowSurface) {
    for (const char* name : {"edSchnitt", "edAnschlag", "Label1", "Label3", "Label7"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(hover(find<QWidget>(name), 1200));
    }
    EXPECT_FALSE(hover(window.get(), 1200, QPoint(window->width() - 5, window->height() - 5)));
}
