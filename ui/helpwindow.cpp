// SPDX-License-Identifier: MIT
#include "helpwindow.h"

#include "scaling.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPolygonF>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {

namespace form = teilwerk::form;

QColor qColor(form::FormColor c) {
    return {c.red, c.green, c.blue};
}

QString qs(const std::u16string& text) {
    return QString::fromStdU16String(text);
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

} // namespace

TSetupView::TSetupView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 220);
    // The picture paints its own sheet.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TSetupView::setDrawing(form::SetupDrawing drawing) {
    m_drawing = std::move(drawing);
    describe(this, form::accessibleTextOf(form::HelpPart::Picture, m_drawing));
    update();
}

form::HelpPicture TSetupView::picture() const {
    const QFontMetricsF metrics(font());
    const int textHeight = teilwerk::ui::textHeightOf(font());
    return form::helpPicture(
        m_drawing, {width(), height()}, [&metrics, textHeight](std::u16string_view text) {
            const QString s = QString::fromUtf16(text.data(), text.size());
            return form::FormSize{static_cast<int>(std::ceil(metrics.horizontalAdvance(s))),
                                  textHeight};
        });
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

TfrmHilfe::TfrmHilfe(QWidget* owner) : QDialog(owner), m_view(new TSetupView(this)) {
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
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sheet, 3);
    layout->addWidget(m_note);
    layout->addWidget(help, 2);
    const form::FormSize size = form::helpWindowSize(m_textHeight);
    resize(size.width, size.height);
}

void TfrmHilfe::setDrawing(form::SetupDrawing drawing) {
    describe(m_note, form::accessibleTextOf(form::HelpPart::Note, drawing));
    m_note->setText(qs(drawing.note));
    m_note->setVisible(!drawing.note.empty());
    m_view->setDrawing(std::move(drawing));
}

void TfrmHilfe::bringToFront() {
    if (!m_placed) {
        // Before the first show the window has no frame yet: it will get the one the main window
        // has, from the same window manager. Moving it also keeps QDialog from centring it.
        m_placed = true;
        QWidget* owner = parentWidget();
        const QRect main = owner->frameGeometry();
        const QSize frame = size() + (main.size() - owner->size());
        const form::FormRect place =
            form::helpWindowPlace(formRect(main), {frame.width(), frame.height()},
                                  formRect(owner->screen()->availableGeometry()), m_textHeight);
        move(place.left, place.top);
    }
    show();
    raise();
    activateWindow();
}
