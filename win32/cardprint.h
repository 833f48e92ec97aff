// SPDX-License-Identifier: MIT
#pragma once

// The set-up card on a printer: GDI paints the form's card (teilwerk/form/card.h) in the device's
// own units, as vectors, so that a millimetre of the card is a millimetre on paper. The card's
// layout, texts and numbers are all the form's; here the list is only walked.
//
// A printer's device context starts at the corner of what it can print, not at the paper's
// corner: the card is placed from the paper's corner (GetDeviceCaps' PHYSICALOFFSET), 10 mm in,
// at the printer's resolution (LOGPIXELSX/Y), which is not the screen's.

#include <teilwerk/form/card.h>

#include <windows.h>

#include <string>

namespace teilwerk::win32 {

// Where and how finely a device context prints: its dots per millimetre across and down, and
// where the paper's top-left corner lies in its units (a printer's is left of and above its
// origin, by its physical offset).
struct CardDevice {
    double dotsPerMmX = 0, dotsPerMmY = 0;
    double paperLeft = 0, paperTop = 0;
};

// The device a printer's device context is, from its own capabilities.
CardDevice printerDevice(HDC printer);

// Paints card into dc, its top-left corner 10 mm right of and below the paper's: lines and
// outlines with a geometric pen with flat ends, fills, and texts in the card font, each squeezed
// to its width where the font writes it wider. Paints nothing else (no background).
void paintCard(HDC dc, const teilwerk::form::Card& card, const CardDevice& device);

// Prints card on one page of printer as a document named title: StartDoc to EndDoc. False where
// the printer refuses (the document is then aborted). With output, the printer's data goes to
// that file, as "print to file" sends it.
bool printCardOn(HDC printer, const teilwerk::form::Card& card, const std::wstring& title,
                 const wchar_t* output = nullptr);

// What printing from a window came to.
enum class PrintOutcome { Printed, Cancelled, NoPrinter, Failed };

// Asks the user for a printer with the system's print dialog, owned by owner, and prints card on
// it. NoPrinter where the system has none to offer; Failed where there is no dialog or the
// printer refuses. The caller says so; a cancel needs no word.
// The dialog's library is loaded only here, when the user prints.
PrintOutcome printCardWithDialog(HWND owner, const teilwerk::form::Card& card);

} // namespace teilwerk::win32
