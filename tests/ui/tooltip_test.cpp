// SPDX-License-Identifier: MIT
// Tooltips as Qt shows them: when they come up and go away, and where they show. Their texts
// and timings are in the shared table of window behaviour.
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <functional>

namespace {

const QString richtungTip = "vom Anschlag weg (links) oder zum Anschlag hin";

// Long enough for any wait on a loaded machine: a wait ends on its condition, not on this.
constexpr int deadlineMs = 30000;

// Counts the tooltip requests (QEvent::ToolTip) that Qt sends to each widget, a request that a
// widget without a tooltip passes on to its parent included. Qt sends one when the pointer has
// rested on a widget for the wake-up delay.
class TooltipRequests : public QObject {
  public:
    int to(const QObject* widget) const { return m_counts.value(widget); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ToolTip)
            ++m_counts[watched];
        return false;
    }

  private:
    QHash<const QObject*, int> m_counts;
};

// Every test starts with Qt's tooltips asleep, so that the first one waits for the wake-up delay:
// Qt shows the next tooltip at once for 2 s after one has shown, but a key press, a click or the
// activation of a window puts them back to sleep, and WindowTest activates a new window.
class TooltipTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        QToolTip::hideText();
        qApp->installEventFilter(&requests);
    }
    void TearDown() override {
        qApp->removeEventFilter(&requests);
        WindowTest::TearDown();
    }

    // Moves the pointer onto a point of the widget (its centre by default) and waits until the
    // widget knows it is under the pointer.
    void moveTo(QWidget* w, QPoint at = {}) {
        if (at.isNull())
            at = w->rect().center();
        QTest::mouseMove(window.get(), w->mapTo(window.get(), at));
        EXPECT_TRUE(QTest::qWaitFor([w] { return w->underMouse(); }, deadlineMs));
    }
    void moveToTheCorner() {
        moveTo(window.get(), QPoint(window->width() - 5, window->height() - 5));
    }

    // Rests the pointer on a point of the widget; true once a tooltip shows.
    bool hover(QWidget* w, QPoint at = {}) {
        moveTo(w, at);
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, deadlineMs);
    }

    // Rests the pointer on a point of the widget until Qt has asked the widget for its tooltip,
    // then tells whether one shows. Waiting a while and finding none would prove nothing on a slow
    // machine; this wait ends on the request that a tooltip would answer.
    bool tooltipOnRequest(QWidget* w, QPoint at = {}) {
        const int before = requests.to(w);
        moveTo(w, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return requests.to(w) > before; }, deadlineMs))
            << "Qt never asked for a tooltip";
        return QToolTip::isVisible();
    }

    // Waits for a timer started now that runs twice Qt's wake-up delay. A tooltip that a pointer
    // resting since before the call would bring up has been asked for by then: Qt's own timer was
    // started earlier and is shorter, and Qt fires due timers in order.
    void outlastTheWakeUpDelay(const QWidget* w) {
        QTimer timer;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        timer.start(2 * w->style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay, nullptr, w));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !timer.isActive(); }, deadlineMs));
    }

    TooltipRequests requests;
};

} // namespace

TEST_F(TooltipTest, TheGroupsTooltipShowsOverItsItemsAfterHalfASecond) {
    QElapsedTimer t;
    t.start();
    ASSERT_TRUE(hover(item("rbRechts")));
    EXPECT_GE(t.elapsed(), 450);
    EXPECT_EQ(QToolTip::text(), richtungTip);

    // Moving to the other item keeps the same tooltip up.
    EXPECT_TRUE(tooltipOnRequest(item("rbLinks")));
    EXPECT_EQ(QToolTip::text(), richtungTip);
}

TEST_F(TooltipTest, AnInputsTooltipGoesAwayAfterTwoAndAHalfSeconds) {
    ASSERT_TRUE(hover(edit("edBreite")));
    EXPECT_EQ(QToolTip::text(), "Gesamtbreite des Werkstücks");
    QElapsedTimer t;
    t.start();
    EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, deadlineMs));
    EXPECT_GE(t.elapsed(), 2000);
}

TEST_F(TooltipTest, AKeyPressHidesTheTooltipAModifierAloneToo) {
    for (Qt::Key k : {Qt::Key_Home, Qt::Key_Shift, Qt::Key_Control}) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(hover(edit("edDicke")));
        key(k);
        EXPECT_FALSE(QToolTip::isVisible());
        // The key has put Qt's tooltips to sleep as well: the next one waits its delay again.
        moveToTheCorner();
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
        const int before = requests.to(winkel);
        moveTo(winkel);
        ASSERT_FALSE(QToolTip::isVisible()) << "the interruption comes before the delay is up";
        interrupt();
        outlastTheWakeUpDelay(winkel);
        EXPECT_EQ(requests.to(winkel), before);
        EXPECT_FALSE(QToolTip::isVisible());
        moveToTheCorner();
    }
}

TEST_F(TooltipTest, NoTooltipOverLabelsResultsOrTheWindowSurface) {
    for (const char* name : {"edSchnitt", "edAnschlag", "Label1", "Label3", "Label7"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(tooltipOnRequest(find<QWidget>(name)));
    }
    EXPECT_FALSE(tooltipOnRequest(window.get(), QPoint(window->width() - 5, window->height() - 5)));
}
