// SPDX-License-Identifier: MIT
#include "helpwindow.h"

#include "cardprint.h"
#include "marks.h"
#include "scaling.h"
#include "tooltips.h"

#include <teilwerk/form/card.h>
#include <teilwerk/form/colours.h>
#include <teilwerk/form/rules.h>

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPolygonF>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace form = teilwerk::form;

using teilwerk::ui::colourOf;
using teilwerk::ui::qColor;

QString qs(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

QString qs(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

QPointF qPoint(const form::Point& p) {
    return {p.x, p.y};
}

form::FormRect formRect(const QRect& r) {
    return {r.left(), r.top(), r.width(), r.height()};
}

void describe(QWidget* widget, const form::AccessibleText& text) {
    widget->setAccessibleName(qs(text.name));
    widget->setAccessibleDescription(qs(text.description));
}

// The parts under the picture in the help window: it asks for the whole height of its contents at
// its width, so that the window's layout gives it that where there is room, and less, with a
// scroll bar, where the screen is short and the picture keeps its least height.
class TBelowPicture : public QScrollArea {
  public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override {
        const QWidget* content = widget();
        if (!content)
            return QScrollArea::sizeHint();
        const int frame = 2 * frameWidth();
        const int width = std::max(0, this->width() - frame);
        const int height = content->hasHeightForWidth() ? content->heightForWidth(width)
                                                        : content->sizeHint().height();
        return {content->minimumSizeHint().width() + frame, height + frame};
    }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QScrollArea::resizeEvent(event);
        // The height the contents need follows the width: the layout asks again.
        if (event->size().width() != event->oldSize().width())
            updateGeometry();
    }
};

} // namespace

TSetupView::TSetupView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 220);
    // The picture paints its own sheet.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSetupView::setDrawing(form::SetupDrawing drawing) {
    m_drawing = std::move(drawing);
    describe();
    update();
}

void TSetupView::setMeasured(std::optional<form::Probemass> measured) {
    if (measured == m_measured)
        return;
    m_measured = measured;
    describe();
    update();
}

void TSetupView::describe() {
    ::describe(this, form::accessibleTextOf(form::HelpPart::Picture, m_drawing, m_measured));
}

form::HelpPicture TSetupView::picture() const {
    const QFontMetricsF metrics(font());
    const int textHeight = teilwerk::ui::textHeightOf(font());
    return form::helpPicture(
        m_drawing, {width(), height()},
        [&metrics, textHeight](std::u16string_view text) {
            const QString s = QString::fromUtf16(text.data(), text.size());
            return form::FormSize{static_cast<int>(std::ceil(metrics.horizontalAdvance(s))),
                                  textHeight};
        },
        m_measured);
}

void TSetupView::paintEvent(QPaintEvent*) {
    const form::HelpPicture picture = this->picture();
    QPainter p(this);
    p.fillRect(rect(), qColor(picture.background));
    p.setRenderHint(QPainter::Antialiasing);
    for (const form::DrawOp& op : picture.ops) {
        p.setPen(QPen(qColor(op.ink), op.penWidth));
        switch (op.kind) {
        case form::DrawOp::Kind::Line:
            p.drawLine(qPoint(op.points[0]), qPoint(op.points[1]));
            break;
        case form::DrawOp::Kind::Polygon: {
            QPolygonF corners;
            for (const form::Point& q : op.points)
                corners << qPoint(q);
            p.setBrush(qColor(op.fill));
            p.drawPolygon(corners);
            break;
        }
        case form::DrawOp::Kind::Arc:
            p.setBrush(Qt::NoBrush);
            p.drawArc(QRectF(qPoint(op.points[0]), qPoint(op.points[1])),
                      static_cast<int>(std::lround(op.startDegrees * 16)),
                      static_cast<int>(std::lround(op.sweepDegrees * 16)));
            break;
        case form::DrawOp::Kind::Text:
            p.drawText(QRectF(qPoint(op.points[0]), QSizeF(op.textSize.width, op.textSize.height)),
                       Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, qs(op.text));
            break;
        }
    }
}

TfrmHilfe::TfrmHilfe(QWidget* owner, const form::Form& form, TakeOver takeOver)
    : QDialog(owner), m_form(form), m_takeOverThickness(std::move(takeOver)),
      m_view(new TSetupView(this)) {
    setObjectName(QStringLiteral("frmHilfe"));
    setWindowTitle(qs(std::u16string(form::helpWindowTitle)));
    setModal(false);
    // In the main window's font, as its texts and picture are measured for it; a window does not
    // take its owner's font by itself.
    setFont(owner->font());
    m_textHeight = teilwerk::ui::textHeightOf(font());
    m_view->setObjectName(QStringLiteral("pbZeichnung"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lbHinweis"));
    m_note->setWordWrap(true);
    m_warning = new QLabel(this);
    m_warning->setObjectName(QStringLiteral("lbWarnung"));
    m_warning->setWordWrap(true);
    m_warning->setTextFormat(Qt::PlainText);
    // In bold, so that it stands apart from the help text below it.
    QFont bold = font();
    bold.setBold(true);
    m_warning->setFont(bold);
    m_warning->setContentsMargins(0, 0, 0, form::scaled(8, m_textHeight, 16));
    m_warning->setVisible(false);
    QString paragraphs;
    for (std::u16string_view paragraph : form::helpParagraphs())
        paragraphs += QStringLiteral("<p>") +
                      QString::fromStdU16String(std::u16string(paragraph)).toHtmlEscaped() +
                      QStringLiteral("</p>");
    auto* help = new QLabel(paragraphs, this);
    help->setObjectName(QStringLiteral("lbHilfe"));
    help->setTextFormat(Qt::RichText);
    help->setWordWrap(true);
    describe(help, form::accessibleTextOf(form::HelpPart::Text, {}));
    // The picture is a drawing on paper, the same sheet on any colour scheme; a sunken frame in
    // the scheme's colours sets it off from the window, a light one or a dark one.
    auto* sheet = new QFrame(this);
    sheet->setObjectName(QStringLiteral("frZeichnung"));
    sheet->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    auto* inFrame = new QVBoxLayout(sheet);
    inFrame->setContentsMargins(sheet->frameWidth(), sheet->frameWidth(), sheet->frameWidth(),
                                sheet->frameWidth());
    m_view->setParent(sheet);
    inFrame->addWidget(m_view);
    // The picture keeps at least its least height; the rest gets what the parts under it leave.
    m_view->setMinimumHeight(form::helpPictureLeastHeight(m_textHeight));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet, 1);
    // Under the picture, what scrolls where the screen is short.
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("wgUnterZeichnung"));
    auto* below = new QVBoxLayout(content);
    below->setContentsMargins(0, 0, 0, 0);
    below->addWidget(m_note);
    below->addWidget(m_warning);
    below->addWidget(help);
    // The section's widgets taken into the scrolling part first: they come first in the focus
    // chain, and the help window opens with the focus in them; the card's button, which stands
    // above the help text, comes after the section's own.
    QWidget* section = createSection();
    // Its own height, so that the picture and the text above keep theirs.
    section->setFixedHeight(form::probeschnittSectionHeight(m_textHeight) - layout->spacing());
    below->addWidget(section);
    QLayout* printRow = createPrintRow();
    m_print->installEventFilter(this);
    below->insertLayout(below->indexOf(help), printRow);
    m_below = new TBelowPicture(this);
    m_below->setObjectName(QStringLiteral("saUnterZeichnung"));
    m_below->setFrameShape(QFrame::NoFrame);
    m_below->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_below->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_below->setWidgetResizable(true);
    m_below->setWidget(content);
    // Not a tab stop of its own: the window opens with the focus in the test cut's first field,
    // and Tab to a field or the button scrolls (eventFilter).
    m_below->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(m_below);
    const form::FormSize size = form::helpWindowSize(m_textHeight);
    resize(size.width, size.height);
    mainChanged();
}

QWidget* TfrmHilfe::createSection() {
    auto* box = new QGroupBox(qs(form::probeschnittTitle), this);
    box->setObjectName(QStringLiteral("gbProbeschnitt"));
    auto* grid = new QGridLayout(box);
    constexpr std::array<const char*, 3> names{"AnschlagUnten", "GegenseiteUnten", "AnschlagOben"};
    for (form::Probemass mass : form::allProbemasse) {
        const auto i = static_cast<std::size_t>(mass);
        auto* caption = new QLabel(qs(form::captionOf(mass)), box);
        caption->setObjectName(QStringLiteral("lb") + QLatin1String(names[i]));
        auto* edit = new QLineEdit(box);
        edit->setObjectName(QStringLiteral("ed") + QLatin1String(names[i]));
        edit->setToolTip(qs(form::toolTipOf(mass)));
        // Named after its caption, as the main window's fields are.
        edit->setAccessibleName(caption->text());
        caption->setBuddy(edit);
        // As wide as the main window's number fields, room for "57,41".
        edit->setFixedWidth(form::scaled(60, m_textHeight, 16));
        edit->installEventFilter(this);
        grid->addWidget(caption, static_cast<int>(i), 0);
        grid->addWidget(edit, static_cast<int>(i), 1, Qt::AlignLeft);
        // textEdited: the user's edits only, as in the main window.
        connect(edit, &QLineEdit::textEdited, this, [this, mass](const QString& text) {
            showSection(m_section.textChanged(m_form, mass, text.toStdU16String()));
        });
        m_fields[i] = edit;
    }
    grid->setColumnStretch(1, 1);
    m_result = new QLabel(box);
    m_result->setObjectName(QStringLiteral("lbProbeErgebnis"));
    m_result->setWordWrap(true);
    m_result->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_result->setTextFormat(Qt::PlainText);
    m_result->setAccessibleName(qs(form::probeschnittResultName));
    grid->addWidget(m_result, 3, 0, 1, 2);
    grid->setRowStretch(3, 1);
    m_takeOver = new QPushButton(qs(form::takeOverCaption), box);
    m_takeOver->setObjectName(QStringLiteral("btUebernehmen"));
    m_takeOver->setToolTip(qs(form::takeOverToolTip));
    m_takeOver->setAutoDefault(false);
    m_takeOver->installEventFilter(this);
    grid->addWidget(m_takeOver, 4, 0, 1, 2, Qt::AlignLeft);
    // The section's tooltips follow the main window's rules.
    QStyle* style = teilwerk::ui::tooltipTimingStyle(this);
    for (QLineEdit* edit : m_fields)
        teilwerk::ui::useTooltipTiming(edit, style);
    teilwerk::ui::useTooltipTiming(m_takeOver, style);
    if (form::tooltipsWhileInactive)
        setAttribute(Qt::WA_AlwaysShowToolTips);
    connect(m_takeOver, &QPushButton::clicked, this, [this] {
        // The main window takes it as a user's edit; its change comes back through mainChanged.
        if (const std::optional<std::u16string> thickness = m_section.thickness())
            m_takeOverThickness(*thickness);
    });
    // After the picture: the three fields in order, then the button.
    setTabOrder(m_fields[0], m_fields[1]);
    setTabOrder(m_fields[1], m_fields[2]);
    setTabOrder(m_fields[2], m_takeOver);
    return box;
}

QLayout* TfrmHilfe::createPrintRow() {
    m_print = new QPushButton(qs(form::printCardCaption), this);
    m_print->setObjectName(QStringLiteral("btDrucken"));
    m_print->setAutoDefault(false);
    m_printNote = new QLabel(this);
    m_printNote->setObjectName(QStringLiteral("lbDruckHinweis"));
    m_printNote->setWordWrap(true);
    m_printNote->setTextFormat(Qt::PlainText);
    m_printNote->setAccessibleName(qs(form::printCardNoteName));
    connect(m_print, &QPushButton::clicked, this, &TfrmHilfe::printCard);
    auto* row = new QHBoxLayout;
    row->addWidget(m_print, 0, Qt::AlignTop);
    row->addWidget(m_printNote, 1);
    return row;
}

void TfrmHilfe::printCard() {
    const form::CardOrReason card = form::setupCard(m_form);
    if (!card.card)
        return;
    QPrinter printer(QPrinter::HighResolution);
    teilwerk::ui::prepareCardPrinter(printer);
    // Modal: nothing the card shows changes while the user looks at it.
    QPrintPreviewDialog preview(&printer, this);
    preview.setObjectName(QStringLiteral("dlgDruckvorschau"));
    preview.setWindowTitle(qs(form::printPreviewTitle));
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [&card](QPrinter* target) {
        QPainter painter(target);
        teilwerk::ui::paintCard(painter, *target, *card.card);
    });
    preview.exec();
}

void TfrmHilfe::mainChanged() {
    showSection(m_section.mainChanged(m_form));
}

void TfrmHilfe::showSection(const form::ProbeschnittResult& result) {
    for (form::Probemass mass : form::allProbemasse) {
        QLineEdit* edit = field(mass);
        // As the main window marks its inputs, on the scheme's own colours.
        const QPalette& own = QApplication::palette(edit);
        teilwerk::ui::markInvalid(edit, result.isInvalid(mass),
                                  form::invalidInputColours(colourOf(own.color(QPalette::Base)),
                                                            colourOf(own.color(QPalette::Text))));
        edit->setAccessibleDescription(qs(m_section.markDescription(mass)));
    }
    const QString lines = qs(m_section.resultText());
    m_result->setText(lines);
    m_result->setAccessibleDescription(lines);
    m_takeOver->setEnabled(m_section.canTakeOver());
}

void TfrmHilfe::changeEvent(QEvent* event) {
    // Another colour scheme: the marks are coloured anew once the change is through, as in the
    // main window.
    if (event->type() == QEvent::PaletteChange && !m_recolourQueued) {
        m_recolourQueued = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_recolourQueued = false;
                showSection(m_section.result());
            },
            Qt::QueuedConnection);
    }
    QDialog::changeEvent(event);
}

bool TfrmHilfe::eventFilter(QObject* watched, QEvent* event) {
    // A field's context menu takes the focus only for a moment, and the field keeps its mark.
    const bool focusIn = event->type() == QEvent::FocusIn;
    const Qt::FocusReason reason = focusIn || event->type() == QEvent::FocusOut
                                       ? static_cast<QFocusEvent*>(event)->reason()
                                       : Qt::OtherFocusReason;
    if ((focusIn || event->type() == QEvent::FocusOut) && reason != Qt::PopupFocusReason)
        for (form::Probemass mass : form::allProbemasse)
            if (watched == field(mass))
                m_view->setMeasured(focusIn ? std::optional(mass) : std::nullopt);
    // A field or the button that takes the focus comes into view where the parts under the
    // picture scroll: what is typed is seen.
    if (focusIn && reason != Qt::PopupFocusReason)
        if (auto* widget = qobject_cast<QWidget*>(watched)) {
            const int top = widget->mapTo(m_below->widget(), QPoint(0, 0)).y();
            QScrollBar* bar = m_below->verticalScrollBar();
            bar->setValue(form::helpScrollFor(
                top, top + widget->height(), m_below->viewport()->height(), bar->value(),
                reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason, m_textHeight));
        }
    return QDialog::eventFilter(watched, event);
}

void TfrmHilfe::setDrawing(form::SetupDrawing drawing) {
    describe(m_note, form::accessibleTextOf(form::HelpPart::Note, drawing));
    m_note->setText(qs(drawing.note));
    m_note->setVisible(!drawing.note.empty());
    describe(m_warning, form::accessibleTextOf(form::HelpPart::Warning, drawing));
    m_warning->setText(qs(drawing.warning));
    m_warning->setVisible(!drawing.warning.empty());
    m_view->setDrawing(std::move(drawing));
    // Another note or warning: the parts under the picture ask for another height.
    m_below->updateGeometry();
    // The card follows the same values; while there is none, the button says why beside it.
    const form::CardOrReason card = form::setupCard(m_form);
    m_print->setEnabled(card.card.has_value());
    m_printNote->setText(qs(card.reason));
    m_printNote->setVisible(!card.card);
}

void TfrmHilfe::bringToFront() {
    if (!m_placed) {
        // Before the first show the window has no frame yet: it will get the one the main window
        // has, from the same window manager. Moving it also keeps QDialog from centring it.
        // No taller or wider than the screen the main window is on has room for.
        m_placed = true;
        QWidget* owner = parentWidget();
        const QRect main = owner->frameGeometry();
        const QSize decoration = main.size() - owner->size();
        const QRect work = owner->screen()->availableGeometry();
        const form::FormSize client = form::helpWindowSize(
            m_textHeight, {work.width(), work.height()}, {decoration.width(), decoration.height()});
        resize(client.width, client.height);
        const QSize frame = size() + decoration;
        const form::FormRect place = form::helpWindowPlace(
            formRect(main), {frame.width(), frame.height()}, formRect(work), m_textHeight);
        move(place.left, place.top);
    }
    show();
    raise();
    activateWindow();
}
