// SPDX-License-Identifier: MIT
#pragma once

// What both Qt windows need to show the form's marks: its colours as Qt's, and the colours of an
// input field that does not read.

#include <teilwerk/form/colours.h>
#include <teilwerk/form/layout.h>

#include <QColor>

class QLineEdit;

namespace teilwerk::ui {

inline QColor qColor(form::FormColor c) {
    return QColor(c.red, c.green, c.blue);
}

inline form::FormColor colourOf(const QColor& c) {
    return {static_cast<unsigned char>(c.red()), static_cast<unsigned char>(c.green()),
            static_cast<unsigned char>(c.blue())};
}

// The field's background and text in every state: the rule's colours while invalid, else the
// scheme's own.
void markInvalid(QLineEdit* edit, bool invalid, const form::InvalidColours& colours);

} // namespace teilwerk::ui
