// SPDX-License-Identifier: MIT
#include "scaling.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRawFont>
#include <QString>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QWidget>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace teilwerk::ui {
namespace {

using form::FormControl;
using form::FormSize;

// Places a window's widgets by the form's arithmetic: measureIn supplies a callback that finds
// each control's widget by name and reports its size, the form computes a placement from these
// sizes, and apply sets the geometries and fixes the window's size. Measuring is not free of side
// effects, as it sets the bold controls' fonts. Text heights come from the font's OS/2 table where
// it has one, else from Qt's metrics.
std::uint16_t bigEndian16(const QByteArray& table, int offset) {
    // The casts keep a byte from 0x80 up from turning negative where char is signed: 0x07 0x80
    // gives 0x0780, 1920.
    return static_cast<std::uint16_t>((static_cast<unsigned char>(table[offset]) << 8) |
                                      static_cast<unsigned char>(table[offset + 1]));
}

int roundHalfAway(double v) {
    return static_cast<int>(std::lround(v));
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

QRect toQRect(const form::FormRect& r) {
    return {r.left, r.top, r.width, r.height};
}

// Measures the window's widgets for the form. The heading's own font follows the text height, so
// it is set before its caption is measured. Heights are text heights the way Windows measures
// them (textHeightOf), read from each font's tables once a layout.
form::MeasureControl measureIn(QWidget* window, const form::FormLayout& layout) {
    // The callback keeps a reference to layout, so it must not outlive it; the height cache lives
    // in the callback and starts empty with each measureIn.
    return [window, &layout, heights = std::vector<std::pair<QFont, int>>()](
               const FormControl& c, int textHeight) mutable -> FormSize {
        QWidget* w = window->findChild<QWidget*>(QString::fromStdString(c.name));
        if (!w)
            return {};
        if (c.bold) {
            QFont own = w->font();
            own.setPixelSize(form::ownFontPixelSize(layout, textHeight));
            if (own != w->font())
                w->setFont(own);
        }
        const auto heightOf = [&heights](const QFont& font) {
            for (const auto& [known, height] : heights)
                if (known == font)
                    return height;
            return heights.emplace_back(font, textHeightOf(font)).second;
        };
        switch (c.kind) {
        case FormControl::Kind::Edit:
            return {0, heightOf(w->font())};
        case FormControl::Kind::Label:
            return {w->sizeHint().width(), heightOf(w->font())};
        case FormControl::Kind::Group: {
            const QRect title = groupTitleRect(static_cast<QGroupBox*>(w));
            // QRect::right() is the last pixel inside, so a title at 9 with width 60 has right()
            // 68 and gives 69.
            return {title.right() + 1, title.bottom()};
        }
        case FormControl::Kind::RadioItem:
            break;
        }
        const QSize hint = w->sizeHint();
        return {hint.width(), hint.height()};
    };
}

void apply(QWidget* window, const form::Placement& placement) {
    // Names without a widget are skipped, as the measuring gives them an empty size.
    for (const form::PlacedControl& c : placement.controls)
        if (QWidget* w = window->findChild<QWidget*>(QString::fromStdString(c.name)))
            w->setGeometry(toQRect(c.rect));
    window->setFixedSize(placement.clientWidth, placement.clientHeight);
}

} // namespace

int textHeightOf(const QFont& font) {
    const QRawFont raw = QRawFont::fromFont(font);
    if (raw.isValid() && raw.unitsPerEm() > 0) {
        // OS/2 table: usWinAscent at byte 74, usWinDescent at 76, both unsigned.
        const QByteArray os2 = raw.fontTable("OS/2");
        // The descent's second byte is at 77, so a shorter or absent table goes to the metrics
        // below.
        if (os2.size() >= 78) {
            const double perUnit = raw.pixelSize() / raw.unitsPerEm();
            // Each part is rounded before adding: 12.5 and 3.5 give 13 + 4 = 17, where rounding
            // the sum would give 16.
            return roundHalfAway(bigEndian16(os2, 74) * perUnit) +
                   roundHalfAway(bigEndian16(os2, 76) * perUnit);
        }
    }
    const QFontMetricsF metrics(font);
    return roundHalfAway(metrics.ascent()) + roundHalfAway(metrics.descent());
}

void layOut(QWidget* window, const form::FormLayout& layout, int textHeight) {
    apply(window, form::placeForm(layout, textHeight, measureIn(window, layout)));
}

int layOutToFit(QWidget* window, const form::FormLayout& layout, int textHeight) {
    // Trying heights only measures and sets heading fonts; no widget moves until the placement
    // found is applied.
    const form::Placement placement =
        form::placeFormToFit(layout, textHeight, measureIn(window, layout));
    apply(window, placement);
    // The heading's font was last set for the last height tried, which is the one placed.
    return placement.textHeight;
}

} // namespace teilwerk::ui
