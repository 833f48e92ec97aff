// SPDX-License-Identifier: MIT
#pragma once

// The set-up card on a printer: paints the form's card (teilwerk/form/card.h) with QPainter in
// millimetres, at the printer's own resolution, so that a PDF holds it as vectors and text and a
// printer at 100 % puts every length where the card says. The card's layout, texts and numbers
// are the form's; this only walks its list.

#include <teilwerk/form/card.h>

class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace teilwerk::ui {

// Paints the card on one page of the device, the card area's corner 10 mm from the paper's
// top-left corner; the painter is the device's, untransformed, on a printer whose page spans
// the whole paper (QPrinter::setFullPage(true)).
void paintCard(QPainter& painter, const QPagedPaintDevice& device, const form::Card& card);

// A printer for the card: at its full resolution, the whole paper as its page, A4 unless the
// user picks another paper in the dialog, and named after the card.
void prepareCardPrinter(QPrinter& printer);

} // namespace teilwerk::ui
