// SPDX-License-Identifier: MIT
#include "marks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

namespace teilwerk::ui {

// Copies the field's palette, replaces background and text in each colour group and sets it back,
// so the other roles keep their values.
void markInvalid(QLineEdit* edit, bool invalid, const form::InvalidColours& colours) {
    QPalette palette = edit->palette();
    // Asked of the application because the field's own palette may still hold the invalid colours.
    const QPalette& own = QApplication::palette(edit);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base,
                         invalid ? qColor(colours.base) : own.color(group, QPalette::Base));
        palette.setColor(group, QPalette::Text,
                         invalid ? qColor(colours.text) : own.color(group, QPalette::Text));
    }
    edit->setPalette(palette);
}

} // namespace teilwerk::ui
