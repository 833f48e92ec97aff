// SPDX-License-Identifier: MIT
#include "cardprint.h"

#include "gdi.h"
#include "wide.h"

#include <commdlg.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace form = teilwerk::form;

namespace teilwerk::win32 {
namespace {

// Draws a card, a list of lines, polygons and texts measured in millimetres, onto a device
// context, and prints it as a one-page document. printCardWithDialog gets the printer's context
// from the system dialog, printCardOn brackets the page with the spooler calls, and paintCard sets
// the drawing modes before it hands the operations to a CardPainter. The CardDevice carries scale
// and paper origin, so the painter itself asks the device for neither.
class CardPainter {
  public:
    CardPainter(HDC dc, const CardDevice& device) : m_dc(dc), m_device(device) {}

    // Rounds once, after origin, margin and position are summed, so rounding errors don't add up
    // across the card. At 23.622 dots per mm, a paperLeft of -100 and 20 mm from the paper's edge,
    // x is 472.44 - 100, rounded to 372.
    POINT dot(const form::Point& p) const {
        return {static_cast<LONG>(std::lround(m_device.paperLeft +
                                              (form::cardMargin + p.x) * m_device.dotsPerMmX)),
                static_cast<LONG>(std::lround(m_device.paperTop +
                                              (form::cardMargin + p.y) * m_device.dotsPerMmY))};
    }

    std::vector<POINT> dots(const std::vector<form::Point>& points) const {
        std::vector<POINT> out;
        out.reserve(points.size());
        for (const form::Point& p : points)
            out.push_back(dot(p));
        return out;
    }

    // A pen of width millimetres with flat ends: a line from x to x + 100 is 100 mm on paper,
    // not a pen's width longer, as a cosmetic pen's or a round end's would be.
    HPEN pen(double width, form::FormColor ink) const {
        // A pen has one width for both directions, so it takes the mean of the two scales. At
        // 23.622 dots per mm, 0.25 mm gives 5.9, so 6 dots; the lower bound of 1 keeps very thin
        // lines visible.
        const double dotsPerMm = (m_device.dotsPerMmX + m_device.dotsPerMmY) / 2;
        const LOGBRUSH brush{BS_SOLID, colorOf(ink), 0};
        return ExtCreatePen(PS_GEOMETRIC | PS_SOLID | PS_ENDCAP_FLAT | PS_JOIN_MITER,
                            static_cast<DWORD>(std::max(1L, std::lround(width * dotsPerMm))),
                            &brush, 0, nullptr);
    }

    HFONT font(const form::CardOp& op, LONG width) const {
        LOGFONTW lf{};
        lf.lfHeight = -std::max(1L, std::lround(op.fontSize * m_device.dotsPerMmY)); // the em
        // Zero leaves the glyphs at the font's natural proportions; text() passes an average
        // character width here to squeeze them.
        lf.lfWidth = width;
        lf.lfWeight = op.bold ? FW_BOLD : FW_NORMAL;
        lf.lfCharSet = DEFAULT_CHARSET;
        lf.lfOutPrecision = OUT_TT_PRECIS;
        lf.lfQuality = DEFAULT_QUALITY;
        const std::u16string family(form::cardFontFamily);
        // The zeroed structure supplies the terminating null, so the family name must stay shorter
        // than LF_FACESIZE.
        std::copy(family.begin(), family.end(), lf.lfFaceName);
        return CreateFontIndirectW(&lf);
    }

    // Measures with the font selected in m_dc at that moment, so the font in question has to be
    // selected first.
    LONG extent(const std::u16string& text) const {
        SIZE size{};
        GetTextExtentPoint32W(m_dc, wide(text), static_cast<int>(text.size()), &size);
        return size.cx;
    }

    void text(const form::CardOp& op) {
        // The point is the left end of the baseline, as paintCard's SetTextAlign sets it; at()
        // throws when the operation has no point.
        const POINT at = dot(op.points.at(0));
        const LONG room = std::max(1L, std::lround(op.width * m_device.dotsPerMmX));
        HFONT font = this->font(op, 0);
        HGDIOBJ old = SelectObject(m_dc, font);
        LONG written = extent(op.text);
        if (written > room) {
            // Narrower glyphs where this font writes the text wider than the card allows.
            TEXTMETRICW metrics{};
            GetTextMetricsW(m_dc, &metrics);
            // Scales the average width by the overrun: 40 dots with room for 900 and 1000 written
            // gives 36. Multiplying first keeps the integer division from yielding 0.
            LONG width = std::max(1L, metrics.tmAveCharWidth * room / written);
            for (int tries = 0; tries < 8; ++tries) {
                HFONT narrower = this->font(op, width);
                // The new font is selected before the old one is deleted, because a font must not
                // be deleted while a device context holds it.
                SelectObject(m_dc, narrower);
                DeleteObject(font);
                font = narrower;
                written = extent(op.text);
                if (written <= room || width == 1)
                    break;
                // Glyph widths don't shrink exactly in proportion, so the extra dot makes every
                // try narrower than the last: 36 with 910 written in 900 gives 35, then 34.
                width = std::max(1L, width * room / written - 1);
            }
        }
        SetTextColor(m_dc, colorOf(op.ink));
        TextOutW(m_dc, at.x, at.y, wide(op.text), static_cast<int>(op.text.size()));
        SelectObject(m_dc, old);
        DeleteObject(font);
    }

    void paint(const form::CardOp& op) {
        switch (op.kind) {
        case form::CardOp::Kind::Line: {
            Selected pen(m_dc, this->pen(op.penWidth, op.ink));
            const std::vector<POINT> points = dots(op.points);
            Polyline(m_dc, points.data(), static_cast<int>(points.size()));
            break;
        }
        case form::CardOp::Kind::Polygon: {
            // The last argument is true only for a pen created here; the stock NULL_PEN is not
            // ours to delete. The brush below follows the same rule.
            Selected pen(
                m_dc, op.penWidth > 0 ? this->pen(op.penWidth, op.ink) : GetStockObject(NULL_PEN),
                op.penWidth > 0);
            Selected brush(
                m_dc, op.filled ? CreateSolidBrush(colorOf(op.fill)) : GetStockObject(NULL_BRUSH),
                op.filled);
            const std::vector<POINT> points = dots(op.points);
            Polygon(m_dc, points.data(), static_cast<int>(points.size()));
            break;
        }
        case form::CardOp::Kind::Text:
            text(op);
            break;
        }
    }

  private:
    HDC m_dc;
    CardDevice m_device;
};

} // namespace

CardDevice printerDevice(HDC printer) {
    constexpr double mmPerInch = 25.4;
    // The printer's origin is the corner of its printable area, and the paper's corner lies left
    // of and above it. A physical offset of 100 dots therefore becomes -100.
    return {GetDeviceCaps(printer, LOGPIXELSX) / mmPerInch,
            GetDeviceCaps(printer, LOGPIXELSY) / mmPerInch,
            -static_cast<double>(GetDeviceCaps(printer, PHYSICALOFFSETX)),
            -static_cast<double>(GetDeviceCaps(printer, PHYSICALOFFSETY))};
}

void paintCard(HDC dc, const form::Card& card, const CardDevice& device) {
    // The modes set below are undone by RestoreDC, so the caller's context comes back as it was.
    const int saved = SaveDC(dc);
    SetMapMode(dc, MM_TEXT);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE | TA_LEFT | TA_NOUPDATECP);
    // With WINDING, a polygon that overlaps itself in the same direction is filled there too,
    // where the alternate mode would leave a hole.
    SetPolyFillMode(dc, WINDING);
    CardPainter painter(dc, device);
    for (const form::CardOp& op : card.ops)
        painter.paint(op);
    RestoreDC(dc, saved);
}

bool printCardOn(HDC printer, const form::Card& card, const std::wstring& title,
                 const wchar_t* output) {
    DOCINFOW document{};
    document.cbSize = sizeof document;
    document.lpszDocName = title.c_str();
    document.lpszOutput = output;
    if (StartDocW(printer, &document) <= 0)
        return false;
    // From here on a job exists, so each failure aborts it instead of leaving an unfinished
    // document with the spooler.
    if (StartPage(printer) <= 0) {
        AbortDoc(printer);
        return false;
    }
    paintCard(printer, card, printerDevice(printer));
    if (EndPage(printer) <= 0) {
        AbortDoc(printer);
        return false;
    }
    return EndDoc(printer) > 0;
}

PrintOutcome printCardWithDialog(HWND owner, const form::Card& card) {
    // Loaded when the user prints, so that the start-up loads nothing for printing; it stays
    // loaded, as the dialog's own helpers may.
    static const HMODULE dialogs = LoadLibraryW(L"comdlg32.dll");
    if (!dialogs)
        return PrintOutcome::Failed;
    using PrintDlgExFunction = HRESULT(WINAPI*)(LPPRINTDLGEXW);
    const auto printDlgEx = reinterpret_cast<PrintDlgExFunction>(
        reinterpret_cast<void (*)()>(GetProcAddress(dialogs, "PrintDlgExW")));
    if (!printDlgEx)
        return PrintOutcome::Failed;

    PRINTDLGEXW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    // One page: nothing to choose but the printer and the number of copies.
    dialog.Flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_NOCURRENTPAGE |
                   PD_USEDEVMODECOPIESANDCOLLATE;
    // With PD_USEDEVMODECOPIESANDCOLLATE the driver makes the copies, so the page is drawn once
    // however many the user asks for.
    dialog.nCopies = 1;
    dialog.nStartPage = START_PAGE_GENERAL;
    const HRESULT result = printDlgEx(&dialog);
    PrintOutcome outcome = PrintOutcome::Failed;
    if (FAILED(result)) {
        using ErrorFunction = DWORD(WINAPI*)();
        const auto extendedError = reinterpret_cast<ErrorFunction>(
            reinterpret_cast<void (*)()>(GetProcAddress(dialogs, "CommDlgExtendedError")));
        if (extendedError && extendedError() == PDERR_NODEFAULTPRN)
            outcome = PrintOutcome::NoPrinter;
    } else {
        if (dialog.dwResultAction != PD_RESULT_PRINT)
            outcome = PrintOutcome::Cancelled; // cancelled, or only the settings applied
        else if (dialog.hDC)
            outcome = printCardOn(dialog.hDC, card, L"Teilwerk – Einrichtblatt")
                          ? PrintOutcome::Printed
                          : PrintOutcome::Failed;
    }
    // The context and both memory blocks belong to the caller whatever the outcome, so they are
    // released after a cancelled dialog as well.
    if (dialog.hDC)
        DeleteDC(dialog.hDC);
    if (dialog.hDevMode)
        GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames)
        GlobalFree(dialog.hDevNames);
    return outcome;
}

} // namespace teilwerk::win32
