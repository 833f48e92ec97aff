// SPDX-License-Identifier: MIT
#pragma once

// How the window's design layout (pixels at 96 dpi, for a window font whose "0" is 16 px tall)
// follows the real window font. Every position grows with the font's text height H: a design
// value v becomes v * H / 16, rounded half away from zero. With H = 20 the 354 x 242 client area
// becomes 443 x 303 and edDicke's left, top and right edge 290, 45, 339 become 363, 56, 424.

#include <QFont>
#include <QRect>
#include <QStringList>

class QWidget;

namespace teilwerk::ui {

// The text height the design layout was made for.
inline constexpr int designTextHeight = 16;

// v * textHeight / 16, halves away from zero: scaled(290, 20) == 363, scaled(-290, 20) == -363.
int scaled(int value, int textHeight);

// Scales the left, top, right and bottom edges; width and height are their differences, so
// neighbours that touch at design size still touch. {290, 45, 49 x 24} at 20 -> {363, 56, 61 x 30}.
QRect scaledRect(const QRect& design, int textHeight);

// The window font's pixel size on a screen of the given logical resolution: 13 at 96 dpi,
// 16 at 120 dpi (16.25), 20 at 144 dpi (19.5).
int fontPixelSize(int designPixelSize, int dpi);

// The height of the text "0" in the font, the way Windows reports it for a TrueType font: the
// font's Windows ascent and descent, each scaled to the pixel size and rounded. It does not
// depend on which of a font's ascent tables the toolkit prefers, so Tahoma at 13 px gives 16
// everywhere. Fonts without those tables give their rounded ascent plus descent.
int textHeightOf(const QFont& font);

// Lays out a form that was loaded at design size for the text height H: every widget's design
// geometry (remembered at the first call) scaled by H / 16, edits as tall as their font needs
// (text height + 8), labels as wide and tall as their caption, and the form fixed at the scaled
// client size.
void layOut(QWidget* form, int textHeight);

// What is wrong with the form's present layout: two widgets that overlap, a widget outside its
// parent, a caption that does not fit its label, radio button or group title. Empty when sound.
QStringList layoutFaults(const QWidget* form);

// Lays the form out for the smallest text height from textHeight upward at which layoutFaults
// finds nothing, and returns that height. With the design font this is textHeight itself; a
// fallback font with wider glyphs makes the whole layout grow until its captions fit.
int layOutToFit(QWidget* form, int textHeight);

} // namespace teilwerk::ui
