// SPDX-License-Identifier: MIT
#pragma once

// The form's tooltip timing on Qt widgets: how long the pointer rests before a tooltip shows (a
// style hint, Qt's own is 700 ms) and how long it shows (a widget property).

class QObject;
class QStyle;
class QWidget;

namespace teilwerk::ui {

// A style over the application's own that has the form's wake-up delay, owned by owner. A
// widget's style is not inherited by its children, so each widget with a tooltip needs it.
QStyle* tooltipTimingStyle(QObject* owner);

// Gives w that style and, if it has a tooltip, the form's duration.
void useTooltipTiming(QWidget* w, QStyle* style);

} // namespace teilwerk::ui
