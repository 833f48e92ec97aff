// SPDX-License-Identifier: MIT
#include "helpwindow.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

namespace form = teilwerk::form;

QColor qColor(form::FormColor c) {
    return {c.red, c.green, c.blue};
}

QString qs(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

TSetupView::TSetupView(QWidget* parent) : QWidget(parent) {
    setMinimumSize(360, 220);
    setAccessibleName(QStringLiteral("Zeichnung des Schnitts"));
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void TSetupView::setDrawing(form::SetupDrawing drawing) {
    m_drawing = std::move(drawing);
    setAccessibleDescription(qs(m_drawing.description));
    update();
}

void TSetupView::paintEvent(QPaintEvent*) {
    const form::SetupDrawing& d = m_drawing;
    if (d.shapes.empty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double margin = 8;
    const double sx = (width() - 2 * margin) / (d.right - d.left);
    const double sy = (height() - 2 * margin) / (d.top - d.bottom);
    const double scale = std::min(sx, sy);
    const double ox = margin + ((width() - 2 * margin) - scale * (d.right - d.left)) / 2;
    const double oy = margin + ((height() - 2 * margin) - scale * (d.top - d.bottom)) / 2;
    const auto at = [&](const form::Point& q) {
        return QPointF(ox + (q.x - d.left) * scale, oy + (d.top - q.y) * scale);
    };
    const bool plain = d.greyed || d.schematic;
    const QColor ink = plain ? qColor(form::plainInk) : palette().color(QPalette::Text);

    for (const form::Shape& shape : d.shapes) {
        QPolygonF outline;
        for (const form::Point& q : shape.outline)
            outline << at(q);
        const form::FormColor fill = form::fillOf(shape.part);
        p.setBrush(qColor(plain ? form::faded(fill) : fill));
        p.setPen(QPen(ink, shape.part == form::Part::Workpiece ? 1.5 : 1.0));
        p.drawPolygon(outline);
    }

    p.setPen(QPen(ink, 1.0));
    p.setBrush(ink);
    const QFontMetricsF metrics(font());
    for (const form::Dimension& dim : d.dimensions) {
        const QPointF a = at(dim.from), b = at(dim.to);
        QPointF along = b - a;
        const double length = std::hypot(along.x(), along.y());
        if (length <= 0)
            continue;
        along /= length;
        const QPointF side(-along.y(), along.x());
        const auto [lineFrom, lineTo] = form::dimensionLine(dim);
        const QPointF la = at(lineFrom), lb = at(lineTo), shift = la - a;
        p.drawLine(a, la + shift * 0.15);
        p.drawLine(b, lb + shift * 0.15);
        p.drawLine(la, lb);
        for (const auto& [tip, dir] : {std::pair{la, along}, {lb, -along}}) {
            const QPointF back = tip + dir * 6.0;
            p.drawPolygon(QPolygonF{tip, back + side * 2.5, back - side * 2.5});
        }
        const QString text = qs(dim.text);
        const QRectF box = metrics.boundingRect(text);
        const QPointF mid =
            (la + lb) / 2 + shift / std::hypot(shift.x(), shift.y()) * (box.height() * 0.7);
        p.drawText(QRectF(mid.x() - box.width() / 2 - 2, mid.y() - box.height() / 2,
                          box.width() + 4, box.height()),
                   Qt::AlignCenter, text);
    }
    if (d.angle) {
        const QPointF v = at(d.angle->vertex);
        const double r = d.angle->radius * scale;
        p.setBrush(Qt::NoBrush);
        p.drawArc(QRectF(v.x() - r, v.y() - r, 2 * r, 2 * r),
                  static_cast<int>(std::lround(d.angle->fromDegrees * 16)),
                  static_cast<int>(std::lround((d.angle->toDegrees - d.angle->fromDegrees) * 16)));
        const double mid = (d.angle->fromDegrees + d.angle->toDegrees) / 2 * M_PI / 180;
        const QPointF label = v + QPointF(std::cos(mid), -std::sin(mid)) * (r + 12);
        const QString text = qs(d.angle->text);
        const QRectF box = metrics.boundingRect(text);
        p.drawText(QRectF(label.x() - box.width() / 2 - 2, label.y() - box.height() / 2,
                          box.width() + 4, box.height()),
                   Qt::AlignCenter, text);
    }
}

TfrmHilfe::TfrmHilfe(QWidget* owner) : QDialog(owner), m_view(new TSetupView(this)) {
    setObjectName(QStringLiteral("frmHilfe"));
    setWindowTitle(qs(std::u16string(form::helpWindowTitle)));
    setModal(false);
    m_view->setObjectName(QStringLiteral("pbZeichnung"));
    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("lbHinweis"));
    m_note->setWordWrap(true);
    m_note->setAccessibleName(QStringLiteral("Hinweis zur Zeichnung"));
    QString paragraphs;
    for (std::u16string_view paragraph : form::helpParagraphs())
        paragraphs += QStringLiteral("<p>") +
                      QString::fromStdU16String(std::u16string(paragraph)).toHtmlEscaped() +
                      QStringLiteral("</p>");
    auto* help = new QLabel(paragraphs, this);
    help->setObjectName(QStringLiteral("lbHilfe"));
    help->setTextFormat(Qt::RichText);
    help->setWordWrap(true);
    help->setAccessibleName(QStringLiteral("Hilfe"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_view, 3);
    layout->addWidget(m_note);
    layout->addWidget(help, 2);
    resize(520, 560);
}

void TfrmHilfe::setDrawing(form::SetupDrawing drawing) {
    m_note->setText(qs(drawing.note));
    m_note->setVisible(!drawing.note.empty());
    m_view->setDrawing(std::move(drawing));
}
