// SPDX-License-Identifier: MIT
#pragma once

// The Qt side of the layout: measuring what the form's placement needs with Qt's fonts, and
// applying the placement to the widgets that setupUi made. The arithmetic is the form's
// (teilwerk/form/layout.h); nothing here decides a position.

#include <teilwerk/form/layout.h>

#include <QFont>

class QWidget;

namespace teilwerk::ui {

// The height of the text "0" in the font, the way Windows reports it for a TrueType font: the
// font's Windows ascent and descent, each scaled to the pixel size and rounded. It does not
// depend on which of a font's ascent tables the toolkit prefers, so Tahoma at 13 px gives 16
// everywhere. Fonts without those tables give their rounded ascent plus descent.
int textHeightOf(const QFont& font);

// Lays out a window that setupUi made from the layout, for the text height H: the form's
// placement for H, with captions measured in the widgets' fonts, the heading's font scaled with
// H, and the window fixed at the placed client size.
void layOut(QWidget* window, const form::FormLayout& layout, int textHeight);

// Lays the window out for the smallest text height from textHeight upward at which nothing
// overlaps or clips, and returns that height. With the design font that is textHeight itself.
int layOutToFit(QWidget* window, const form::FormLayout& layout, int textHeight);

} // namespace teilwerk::ui
