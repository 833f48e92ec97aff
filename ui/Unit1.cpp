// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "fonts.h"
#include "scaling.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QProxyStyle>
#include <QString>
#include <QStyle>
#include <QToolTip>

#include <limits>
#include <optional>
#include <string>
#include <string_view>

TfrmMain* frmMain = nullptr;

namespace {

constexpr int tooltipWakeUpMs = 500;
constexpr int tooltipDurationMs = 2500;

// Qt's own wake-up delay is 700 ms; the window's tooltips come after 500.
class TooltipTimingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return tooltipWakeUpMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// A key press hides a visible tooltip at once. Qt already does that for clicks, and cancels a
// tooltip that is about to show on either, but on X11 it leaves a visible one up while the user
// types; QToolTip::hideText() alone would let it linger for another 300 ms.
class TooltipHider : public QObject {
  public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            !isModifier(static_cast<QKeyEvent*>(event)->key())) {
            QToolTip::hideText();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->inherits("QTipLabel"))
                    w->hide();
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    static bool isModifier(int key) {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt ||
               key == Qt::Key_Meta || key == Qt::Key_AltGr;
    }
};

// The two direction items behave as one control: every arrow key moves to the other item and
// checks it, wrapping around (Qt's own arrows stop at the ends and ignore Left/Right in a column).
class DirectionKeys : public QObject {
  public:
    DirectionKeys(QAbstractButton* first, QAbstractButton* second, QObject* parent)
        : QObject(parent), m_first(first), m_second(second) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Left:
            case Qt::Key_Right:
            case Qt::Key_Up:
            case Qt::Key_Down: {
                QAbstractButton* other = watched == m_first ? m_second : m_first;
                other->setFocus(Qt::OtherFocusReason);
                other->setChecked(true);
                return true;
            }
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    QAbstractButton* m_first;
    QAbstractButton* m_second;
};

std::u16string_view textOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

void showResult(QLineEdit* field, const std::optional<std::u16string>& text) {
    if (!text)
        return;
    const QString shown = QString::fromStdU16String(*text);
    if (shown != field->text())
        field->setText(shown);
}

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QWidget(parent) {
    teilwerk::ui::provideTahoma();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    for (QLineEdit* field : {edDicke, edHoehe, edBreite, edAnschlag, edWinkel, edSchnitt})
        field->setMaxLength(std::numeric_limits<int>::max());
    setWindowFont();
    setUpTooltips();
    setUpDirectionItems();
    teilwerk::ui::layOutToFit(this, teilwerk::ui::textHeightOf(font()));
    connectInputs();
    FormCreate(this);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::setWindowFont() {
    QFont windowFont = font();
    windowFont.setPixelSize(
        teilwerk::ui::fontPixelSize(property("fontPixelSize").toInt(), logicalDpiY()));
    windowFont.setBold(false);
    windowFont.setItalic(false);
    setFont(windowFont);
}

void TfrmMain::setUpTooltips() {
    // A widget's style is not inherited by its children, so each one gets the timing style.
    // Over the application's style, whichever the user chose.
    auto* style = new TooltipTimingStyle(QApplication::style()->name());
    style->setParent(this);
    auto* hider = new TooltipHider(this);
    setStyle(style);
    installEventFilter(hider);
    for (QWidget* w : findChildren<QWidget*>()) {
        w->setStyle(style);
        w->installEventFilter(hider);
        if (!w->toolTip().isEmpty())
            w->setToolTipDuration(tooltipDurationMs);
    }
}

void TfrmMain::setUpDirectionItems() {
    auto* keys = new DirectionKeys(rbLinks, rbRechts, this);
    for (QAbstractButton* item : {rbLinks, rbRechts}) {
        item->installEventFilter(keys);
        // Only the checked item is a tab stop; the other one can still be clicked.
        item->setFocusPolicy(item->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
        connect(item, &QAbstractButton::toggled, this, [item](bool checked) {
            item->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
        });
    }
}

void TfrmMain::connectInputs() {
    for (QLineEdit* field : {edDicke, edWinkel, edHoehe, edBreite})
        connect(field, &QLineEdit::textEdited, this, [this, field] { edDickeChange(field); });
    // Of the two toggles that one change of direction causes, only the newly checked item's counts.
    for (QAbstractButton* item : {rbLinks, rbRechts})
        connect(item, &QAbstractButton::toggled, this, [this](bool checked) {
            if (checked)
                edDickeChange(rgRichtung);
        });
}

void TfrmMain::FormCreate(QObject* /*Sender*/) {
    teilwerk::setDefaults();
}

void TfrmMain::edDickeChange(QObject* /*Sender*/) {
    const QString winkel = edWinkel->text();
    const QString dicke = edDicke->text();
    const QString hoehe = edHoehe->text();
    const QString breite = edBreite->text();
    const teilwerk::CalcInputs inputs{textOf(winkel), textOf(dicke), textOf(hoehe), textOf(breite),
                                      itemIndex()};
    if (m_observer)
        m_observer(inputs);
    const teilwerk::CalcOutputs results = teilwerk::recalculate(inputs);
    showResult(edSchnitt, results.Schnitt);
    showResult(edAnschlag, results.Anschlag);
}

void TfrmMain::setRecalculationObserver(RecalculationObserver observer) {
    m_observer = std::move(observer);
}

int TfrmMain::itemIndex() const {
    if (rbLinks->isChecked())
        return 0;
    if (rbRechts->isChecked())
        return 1;
    return -1;
}
