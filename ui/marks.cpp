// SPDX-License-Identifier: MIT
#include "marks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace teilwerk::ui {

void markInvalid(QLineEdit* edit, bool invalid, form::FormColor invalidBase) {
    QPalette palette = edit->palette();
    const QPalette& own = QApplication::palette(edit);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base,
                         invalid ? qColor(invalidBase) : own.color(group, QPalette::Base));
    edit->setPalette(palette);
}

} // namespace teilwerk::ui
