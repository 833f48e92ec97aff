// SPDX-License-Identifier: MIT
#include "tooltips.h"

#include <teilwerk/form/rules.h>

#include <QApplication>
#include <QProxyStyle>
#include <QWidget>

namespace teilwerk::ui {

namespace {

// Answers the one style hint for the tooltip delay itself and passes every other to the base
// style; the display time is no style hint, so useTooltipTiming sets it on the widget.
class TooltipTimingStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_ToolTip_WakeUpDelay)
            return form::tooltipWakeUpMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStyle* tooltipTimingStyle(QObject* owner) {
    // Over the application's style, whichever the user chose.
    auto* style = new TooltipTimingStyle(QApplication::style()->name());
    // QWidget::setStyle takes no ownership, so the parent deletes the style; owner must live as
    // long as the widgets using it.
    style->setParent(owner);
    return style;
}

void useTooltipTiming(QWidget* w, QStyle* style) {
    w->setStyle(style);
    // Set the tooltip before this call, or its duration stays unchanged.
    if (!w->toolTip().isEmpty())
        w->setToolTipDuration(form::tooltipDurationMs);
}

} // namespace teilwerk::ui
