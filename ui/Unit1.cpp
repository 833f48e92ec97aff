// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "fonts.h"
#include "helpwindow.h"
#include "marks.h"
#include "scaling.h"
#include "tooltips.h"

#include <teilwerk/form/colours.h>
#include <teilwerk/form/rules.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QShortcut>
#include <QString>
#include <QStyle>
#include <QToolTip>

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

TfrmMain* frmMain = nullptr;

namespace {

namespace form = teilwerk::form;

// Unit1.ui as the program carries it, the same file setupUi was generated from.
form::FormLayout readLayout() {
    QFile file(QStringLiteral(":/Unit1.ui"));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("Das Formular Unit1.ui fehlt");
    const QByteArray data = file.readAll();
    return form::parseForm(
        std::string_view(data.constData(), static_cast<std::size_t>(data.size())));
}

std::u16string_view textOf(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.constData()),
            static_cast<std::size_t>(text.size())};
}

using teilwerk::ui::colourOf;
using teilwerk::ui::qColor;

// The colours of the scheme in force, as the application's palette gives them to an edit.
form::SchemeColours schemeColoursOf(const QWidget* edit) {
    const QPalette& p = QApplication::palette(edit);
    return {colourOf(p.color(QPalette::Active, QPalette::Base)),
            colourOf(p.color(QPalette::Active, QPalette::Text)),
            colourOf(p.color(QPalette::Disabled, QPalette::Base)),
            colourOf(p.color(QPalette::Disabled, QPalette::Text))};
}

form::Key keyOf(int key) {
    switch (key) {
    case Qt::Key_Left:
        return form::Key::Left;
    case Qt::Key_Right:
        return form::Key::Right;
    case Qt::Key_Up:
        return form::Key::Up;
    case Qt::Key_Down:
        return form::Key::Down;
    case Qt::Key_Tab:
        return form::Key::Tab;
    case Qt::Key_Backtab:
        return form::Key::Backtab;
    default:
        return form::Key::Other;
    }
}

// Every key press and click in the window passes here first: what hides a tooltip, which keys
// move the focus, and the arrow keys of the direction items, all as the form says.
class KeyRules : public QObject {
  public:
    KeyRules(QAbstractButton* first, QAbstractButton* second, QObject* parent)
        : QObject(parent), m_items{first, second} {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            if (form::cancelsTooltip(form::UserInput::MouseClick))
                hideTooltip();
        } else if (type == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (form::cancelsTooltip(form::UserInput::KeyPress))
                hideTooltip();
            const form::Key k = keyOf(key->key());
            const Qt::KeyboardModifiers mods = key->modifiers();
            const form::Modifiers m{mods.testFlag(Qt::ShiftModifier),
                                    mods.testFlag(Qt::ControlModifier),
                                    mods.testFlag(Qt::AltModifier)};
            // Qt itself moves the focus on Tab and Shift+Tab; a combination that must not move
            // it stops here.
            if ((k == form::Key::Tab || k == form::Key::Backtab) &&
                form::focusStepFor(k, m) == form::FocusStep::None)
                return true;
            // Qt's own arrows stop at the ends and ignore Left and Right in a column.
            const int focused = watched == m_items[0] ? 0 : watched == m_items[1] ? 1 : -1;
            if (const std::optional<int> target = form::itemAfterArrow(focused, k, 2)) {
                QAbstractButton* other = m_items[static_cast<std::size_t>(*target)];
                other->setFocus(Qt::OtherFocusReason);
                other->setChecked(true);
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // QToolTip::hideText() alone lets a visible tooltip linger for another 300 ms, and on X11 Qt
    // leaves one up while the user types.
    static void hideTooltip() {
        QToolTip::hideText();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->inherits("QTipLabel"))
                w->hide();
    }

    std::array<QAbstractButton*, 2> m_items;
};

} // namespace

TfrmMain::TfrmMain(char16_t decimalSeparator, QWidget* parent)
    : QWidget(parent), m_layout(readLayout()), m_form(m_layout) {
    m_form.separatorChanged(std::u16string_view(&decimalSeparator, 1));
    teilwerk::ui::provideTahoma();
    // setupUi sets Unit1.ui's font family over the default font of the window's class, then
    // creates the edits, which lay out their text at once. With that default already in the
    // window's size, the first layout is the one shown: no font engines in the application's
    // size are loaded only to be dropped by setWindowFont (a good part of a millisecond of
    // start-up).
    QApplication::setFont(windowFontFrom(font()), metaObject()->className());
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    for (QLineEdit* edit : {edDicke, edHoehe, edBreite, edAnschlag, edWinkel, edSchnitt})
        edit->setMaxLength(std::numeric_limits<int>::max());
    // The number presets in the decimal symbol in force, before any event is connected.
    for (form::Input input : form::allInputs)
        field(input)->setText(QString::fromStdU16String(m_form.text(input)));
    for (form::Result result : form::allResults)
        field(result)->setText(QString::fromStdU16String(m_form.text(result)));
    m_resultPalette = edSchnitt->palette();
    // A screen reader names each field after its caption.
    for (QLabel* label : findChildren<QLabel*>())
        if (QWidget* buddy = label->buddy())
            buddy->setAccessibleName(label->text());
    setWindowFont();
    setUpKeysAndTooltips();
    updateTabStop();
    teilwerk::ui::layOutToFit(this, m_layout, teilwerk::ui::textHeightOf(font()));
    connectInputs();
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &TfrmMain::showHelp);
    m_form.FormCreate();
    showMarks(m_form.marks());
}

void TfrmMain::showHelp() {
    if (!m_help) {
        m_help = new TfrmHilfe(this, m_form, [this](std::u16string_view thickness) {
            // As if the user had typed it: one recalculation, and the field shows it.
            const form::FormUpdate update = m_form.inputChanged(form::Input::Dicke, thickness);
            edDicke->setText(QString::fromStdU16String(m_form.text(form::Input::Dicke)));
            writeResults(update);
        });
        m_help->setDrawing(m_form.setupDrawing());
    }
    m_help->bringToFront();
}

TfrmMain::~TfrmMain() = default;

QFont TfrmMain::windowFontFrom(QFont font) const {
    font.setPixelSize(form::fontPixelSize(m_layout.fontPixelSize, logicalDpiY()));
    font.setBold(false);
    font.setItalic(false);
    return font;
}

void TfrmMain::setWindowFont() {
    setFont(windowFontFrom(font()));
}

void TfrmMain::setUpKeysAndTooltips() {
    QStyle* style = teilwerk::ui::tooltipTimingStyle(this);
    auto* keys = new KeyRules(rbLinks, rbRechts, this);
    teilwerk::ui::useTooltipTiming(this, style);
    installEventFilter(keys);
    if (form::tooltipsWhileInactive)
        setAttribute(Qt::WA_AlwaysShowToolTips);
    for (QWidget* w : findChildren<QWidget*>()) {
        teilwerk::ui::useTooltipTiming(w, style);
        w->installEventFilter(keys);
    }
}

void TfrmMain::updateTabStop() {
    // Only one item is a tab stop; the other one can still be clicked.
    const int stop = m_form.tabStopItem();
    rbLinks->setFocusPolicy(stop == 0 ? Qt::StrongFocus : Qt::ClickFocus);
    rbRechts->setFocusPolicy(stop == 1 ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfrmMain::connectInputs() {
    for (form::Input input : form::allInputs) {
        QLineEdit* edit = field(input);
        connect(edit, &QLineEdit::textEdited, this, [this, input](const QString& text) {
            writeResults(m_form.inputChanged(input, textOf(text)));
        });
        // Also after a user edit, which textEdited has already passed on; this keeps a text set
        // by code (setText) what the form reads too.
        connect(edit, &QLineEdit::textChanged, this, [this, input](const QString& text) {
            if (m_form.text(input) != textOf(text)) {
                m_form.setText(input, textOf(text));
                writeResults({{}, m_form.marks()});
            }
        });
    }
    // Of the two toggles that one change of direction causes, only the newly checked item's counts.
    const std::pair<QAbstractButton*, int> items[] = {{rbLinks, 0}, {rbRechts, 1}};
    for (const auto& [item, index] : items)
        connect(item, &QAbstractButton::toggled, this, [this, index = index](bool checked) {
            if (!checked)
                return;
            const form::FormUpdate update = m_form.directionChanged(index);
            updateTabStop();
            writeResults(update);
        });
}

QLineEdit* TfrmMain::field(form::Input input) const {
    switch (input) {
    case form::Input::Dicke:
        return edDicke;
    case form::Input::Winkel:
        return edWinkel;
    case form::Input::Hoehe:
        return edHoehe;
    case form::Input::Breite:
        break;
    }
    return edBreite;
}

QLineEdit* TfrmMain::field(form::Result result) const {
    return result == form::Result::Schnitt ? edSchnitt : edAnschlag;
}

void TfrmMain::showMarks(const form::Marks& marks) {
    // Most keystrokes change no mark; palettes, fonts and descriptions are touched only when one
    // does.
    if (m_shownMarks == marks)
        return;
    m_shownMarks = marks;
    const form::MarkColours colours =
        form::markColours(schemeColoursOf(edDicke),
                          {colourOf(m_resultPalette.color(QPalette::Disabled, QPalette::Base)),
                           colourOf(m_resultPalette.color(QPalette::Disabled, QPalette::Text))});
    for (form::Input input : form::allInputs) {
        QLineEdit* edit = field(input);
        teilwerk::ui::markInvalid(edit, marks.isInvalid(input),
                                  {colours.invalidBase, colours.invalidText});
        edit->setAccessibleDescription(QString::fromStdU16String(m_form.markDescription(input)));
    }
    for (form::Result r : form::allResults) {
        QLineEdit* result = field(r);
        const bool outOfDate = marks.isOutOfDate(r);
        QPalette palette = result->palette();
        palette.setColor(QPalette::Base, qColor(colours.resultBase));
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         qColor(outOfDate ? colours.outOfDateText : colours.resultText));
        result->setPalette(palette);
        QFont font = result->font();
        font.setStrikeOut(outOfDate);
        result->setFont(font);
        result->setAccessibleDescription(QString::fromStdU16String(m_form.markDescription(r)));
    }
}

void TfrmMain::writeResults(const teilwerk::form::FormUpdate& update) {
    for (form::Result result : form::allResults)
        if (const std::optional<std::u16string>& text = update.text(result))
            field(result)->setText(QString::fromStdU16String(*text));
    showMarks(update.marks);
    if (m_help) {
        m_help->setDrawing(m_form.setupDrawing());
        m_help->mainChanged();
    }
}

void TfrmMain::separatorChanged(char16_t decimalSeparator) {
    writeResults(m_form.separatorChanged(std::u16string_view(&decimalSeparator, 1)));
}

void TfrmMain::changeEvent(QEvent* event) {
    // The user chose another colour scheme: Qt sends the window an ApplicationPaletteChange,
    // which QWidget turns into this PaletteChange once the window's palette is the new one. The
    // marks and the result fields take their colours from it, once the change is through: qt6ct,
    // for one, then sets the scheme's palette on every widget in turn, over the marks. Before
    // FormCreate there are no marks to colour yet.
    if (event->type() == QEvent::PaletteChange && m_shownMarks && !m_recolourQueued) {
        m_recolourQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_recolourQueued = false;
                m_shownMarks.reset();
                showMarks(m_form.marks());
            },
            Qt::QueuedConnection);
    }
    QWidget::changeEvent(event);
}
