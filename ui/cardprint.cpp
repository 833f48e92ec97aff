// SPDX-License-Identifier: MIT
#include "cardprint.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPrinter>

namespace teilwerk::ui {
namespace {

namespace form = teilwerk::form;

// Logical units of a hundredth of a millimetre: a font's pixel size is a whole number of them,
// which is exact enough for any text on the card and needs no conversion through points, whose
// size depends on the device's idea of its resolution.
constexpr double unitsPerMm = 100;

QColor qColor(form::FormColor c) {
    return {c.red, c.green, c.blue};
}

QPointF at(const form::Point& p) {
    return {p.x * unitsPerMm, p.y * unitsPerMm};
}

} // namespace

void paintCard(QPainter& p, const QPagedPaintDevice& device, const form::Card& card) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The device's own resolution, not the screen's: a millimetre is resolution / 25.4 dots.
    p.scale(device.physicalDpiX() / 25.4 / unitsPerMm, device.physicalDpiY() / 25.4 / unitsPerMm);
    p.translate(form::cardMargin * unitsPerMm, form::cardMargin * unitsPerMm);
    for (const form::CardOp& op : card.ops) {
        QPen pen(qColor(op.ink), op.penWidth * unitsPerMm, Qt::SolidLine, Qt::FlatCap,
                 Qt::MiterJoin);
        switch (op.kind) {
        case form::CardOp::Kind::Line: {
            QPainterPath path(at(op.points.front()));
            for (std::size_t i = 1; i < op.points.size(); ++i)
                path.lineTo(at(op.points[i]));
            p.strokePath(path, pen);
            break;
        }
        case form::CardOp::Kind::Polygon: {
            QPolygonF corners;
            for (const form::Point& q : op.points)
                corners << at(q);
            p.setPen(op.penWidth > 0 ? pen : QPen(Qt::NoPen));
            p.setBrush(op.filled ? QBrush(qColor(op.fill)) : QBrush(Qt::NoBrush));
            p.drawPolygon(corners);
            break;
        }
        case form::CardOp::Kind::Text: {
            QFont font(QString::fromUtf16(form::cardFontFamily.data(),
                                          static_cast<qsizetype>(form::cardFontFamily.size())));
            font.setPixelSize(static_cast<int>(std::lround(op.fontSize * unitsPerMm)));
            font.setBold(op.bold);
            font.setKerning(false); // the form's widths are the advances without kerning
            const QString text = QString::fromStdU16String(op.text);
            p.setFont(font);
            p.setPen(qColor(op.ink));
            // Where this system's font writes it wider than the card's width, squeezed to it.
            const double advance = QFontMetricsF(font, &device).horizontalAdvance(text);
            const double width = op.width * unitsPerMm;
            p.save();
            p.translate(at(op.points.front()));
            if (advance > width && advance > 0)
                p.scale(width / advance, 1);
            p.drawText(QPointF(0, 0), text);
            p.restore();
            break;
        }
        }
    }
    p.restore();
}

void prepareCardPrinter(QPrinter& printer) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(QStringLiteral("Einrichtblatt"));
}

} // namespace teilwerk::ui
