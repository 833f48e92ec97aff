// SPDX-License-Identifier: MIT
#include "scaling.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace teilwerk::ui {
namespace {

constexpr char designGeometryKey[] = "teilwerkDesignGeometry";

// An edit is as tall as its text plus its border and inner margins, whatever the scale.
constexpr int editExtraHeight = 8;

// The largest text height the fitting search tries; far beyond any font a window would use.
constexpr int maxTextHeight = 8 * designTextHeight;

int roundHalfAway(double v) {
    return static_cast<int>(std::lround(v));
}

std::uint16_t bigEndian16(const QByteArray& table, int offset) {
    return static_cast<std::uint16_t>((static_cast<unsigned char>(table[offset]) << 8) |
                                      static_cast<unsigned char>(table[offset + 1]));
}

QRect designGeometry(QWidget* w) {
    QVariant stored = w->property(designGeometryKey);
    if (!stored.isValid()) {
        stored = w->geometry();
        w->setProperty(designGeometryKey, stored);
    }
    return stored.toRect();
}

// The widgets that the layout file places: the form's children and the group's items.
std::vector<QWidget*> placedChildren(const QWidget* parent) {
    std::vector<QWidget*> out;
    for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!w->isWindow())
            out.push_back(w);
    return out;
}

QRect groupTitleRect(const QGroupBox* group) {
    QStyleOptionGroupBox opt;
    opt.initFrom(group);
    opt.text = group->title();
    opt.lineWidth = 1;
    opt.midLineWidth = 0;
    opt.textAlignment = group->alignment();
    opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    return group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel,
                                          group);
}

void checkSiblings(const QWidget* parent, QStringList& faults) {
    const std::vector<QWidget*> children = placedChildren(parent);
    for (std::size_t i = 0; i < children.size(); ++i) {
        const QWidget* a = children[i];
        if (!parent->rect().contains(a->geometry()))
            faults << a->objectName() + QStringLiteral(" sticks out of ") + parent->objectName();
        for (std::size_t j = i + 1; j < children.size(); ++j)
            if (a->geometry().intersects(children[j]->geometry()))
                faults << a->objectName() + QStringLiteral(" overlaps ") +
                              children[j]->objectName();
    }
}

} // namespace

int scaled(int value, int textHeight) {
    return roundHalfAway(static_cast<double>(value) * textHeight / designTextHeight);
}

QRect scaledRect(const QRect& design, int textHeight) {
    const int left = scaled(design.x(), textHeight);
    const int top = scaled(design.y(), textHeight);
    const int right = scaled(design.x() + design.width(), textHeight);
    const int bottom = scaled(design.y() + design.height(), textHeight);
    return {left, top, right - left, bottom - top};
}

int fontPixelSize(int designPixelSize, int dpi) {
    return roundHalfAway(static_cast<double>(designPixelSize) * dpi / 96.0);
}

int textHeightOf(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid() && raw.unitsPerEm() > 0) {
        // OS/2 table: usWinAscent at byte 74, usWinDescent at 76, both unsigned.
        const QByteArray os2 = raw.fontTable("OS/2");
        if (os2.size() >= 78) {
            const double perUnit = raw.pixelSize() / raw.unitsPerEm();
            return roundHalfAway(bigEndian16(os2, 74) * perUnit) +
                   roundHalfAway(bigEndian16(os2, 76) * perUnit);
        }
    }
    const QFontMetricsF metrics(font);
    return roundHalfAway(metrics.ascent()) + roundHalfAway(metrics.descent());
}

void layOut(QWidget* form, int textHeight) {
    const QRect client = designGeometry(form);
    // The edits share the window's font: its text height is read from the font's tables once.
    QFont measuredFont;
    int measuredHeight = -1;
    for (QWidget* w : placedChildren(form)) {
        std::vector<QWidget*> items{w};
        if (qobject_cast<QGroupBox*>(w))
            for (QWidget* item : placedChildren(w))
                items.push_back(item);
        for (QWidget* item : items) {
            QRect r = scaledRect(designGeometry(item), textHeight);
            if (qobject_cast<QLineEdit*>(item)) {
                if (measuredHeight < 0 || item->font() != measuredFont) {
                    measuredFont = item->font();
                    measuredHeight = textHeightOf(measuredFont);
                }
                r.setHeight(measuredHeight + editExtraHeight);
            } else if (auto* label = qobject_cast<QLabel*>(item)) {
                const QSize caption = label->sizeHint();
                r.setSize({caption.width(), std::max(r.height(), caption.height())});
            }
            item->setGeometry(r);
        }
    }
    form->setFixedSize(scaled(client.width(), textHeight), scaled(client.height(), textHeight));
}

QStringList layoutFaults(const QWidget* form) {
    QStringList faults;
    checkSiblings(form, faults);
    for (const QWidget* w : placedChildren(form)) {
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            const QSize caption = label->sizeHint();
            if (caption.width() > w->width() || caption.height() > w->height())
                faults << w->objectName() + QStringLiteral(" clips its caption");
        } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
            checkSiblings(group, faults);
            const QRect title = groupTitleRect(group);
            if (title.right() >= group->width() - 1)
                faults << w->objectName() + QStringLiteral(" clips its title");
            for (const QWidget* item : placedChildren(group)) {
                if (!qobject_cast<const QAbstractButton*>(item))
                    continue;
                const QSize caption = item->sizeHint();
                if (caption.width() > item->width() || caption.height() > item->height())
                    faults << item->objectName() + QStringLiteral(" clips its caption");
                if (item->y() < title.bottom())
                    faults << item->objectName() + QStringLiteral(" runs into the group title");
            }
        }
    }
    return faults;
}

int layOutToFit(QWidget* form, int textHeight) {
    int h = std::max(textHeight, 1);
    for (;; ++h) {
        layOut(form, h);
        if (h >= maxTextHeight || layoutFaults(form).isEmpty())
            return h;
    }
}

} // namespace teilwerk::ui
