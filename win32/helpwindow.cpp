// SPDX-License-Identifier: MIT
#include "helpwindow.h"

#include "cardprint.h"
#include "controls.h"
#include "gdi.h"
#include "wide.h"

#include <teilwerk/form/colours.h>
#include <teilwerk/form/rules.h>

#include <commctrl.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>
#include <utility>
#include <vector>

namespace form = teilwerk::form;
using teilwerk::win32::colorOf;
using teilwerk::win32::Selected;

namespace {

constexpr wchar_t helpClassName[] = L"TfrmHilfe";
constexpr wchar_t viewClassName[] = L"TSetupView";
constexpr wchar_t belowClassName[] = L"TfrmHilfeUnten";
constexpr DWORD helpStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

// What the print button says when printing did not come about; nothing for a cancel.
constexpr wchar_t noPrinterText[] = L"Drucken ist nicht möglich: kein Drucker eingerichtet.";
constexpr wchar_t printFailedText[] =
    L"Drucken ist nicht möglich: Der Drucker hat das Einrichtblatt nicht angenommen.";

void printWithDialog(HWND owner, const form::Card& card) {
    const teilwerk::win32::PrintOutcome outcome = teilwerk::win32::printCardWithDialog(owner, card);
    if (outcome != teilwerk::win32::PrintOutcome::NoPrinter &&
        outcome != teilwerk::win32::PrintOutcome::Failed)
        return;
    const std::u16string caption(form::errorBoxCaption);
    MessageBoxW(owner,
                outcome == teilwerk::win32::PrintOutcome::NoPrinter ? noPrinterText
                                                                    : printFailedText,
                wide(caption), MB_OK | MB_ICONERROR);
}

form::FormRect formRect(const RECT& r) {
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

// A text's extent in the font selected into dc.
form::FormSize extentOf(HDC dc, std::u16string_view text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, reinterpret_cast<const wchar_t*>(text.data()),
                          static_cast<int>(text.size()), &size);
    return {size.cx, size.cy};
}

// The text height of "0" in the font, which the main window's layout is placed for too.
int textHeightOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    const int height = extentOf(dc, u"0").height;
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return height;
}

void registerClass(HINSTANCE instance, const wchar_t* name, WNDPROC proc, int background) {
    WNDCLASSEXW wc{};
    if (GetClassInfoExW(instance, name, &wc))
        return;
    wc = {};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(background + 1));
    wc.lpszClassName = name;
    if (!RegisterClassExW(&wc))
        throw std::runtime_error("Die Fensterklasse der Hilfe lässt sich nicht anmelden");
}

POINT pixel(const form::Point& p) {
    return {static_cast<LONG>(std::lround(p.x)), static_cast<LONG>(std::lround(p.y))};
}

HPEN penOf(const form::DrawOp& op) {
    return CreatePen(PS_SOLID, std::max(1, static_cast<int>(std::lround(op.penWidth))),
                     colorOf(op.ink));
}

// The part of the help window under the picture, which scrolls where the screen is short: its
// controls' notifications and colours, and its scroll bar and the mouse wheel, are the help
// window's business, as if the controls were the window's own.
LRESULT CALLBACK belowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_VSCROLL:
    case WM_MOUSEWHEEL:
        return SendMessageW(GetParent(hwnd), msg, wParam, lParam);
    default:
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    }
}

} // namespace

// ---- TSetupView ---------------------------------------------------------------------------------

TSetupView::TSetupView(HINSTANCE instance, HWND parent, HFONT font) : m_font(font) {
    registerClass(instance, viewClassName, &teilwerk::win32::windowProcOf<TSetupView>,
                  COLOR_WINDOW);
    // The picture is a drawing on paper, the same sheet on any system colours; a sunken edge in
    // the system's colours sets it off from the window, a light one or a dark one.
    CreateWindowExW(WS_EX_CLIENTEDGE, viewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                    nullptr, instance, this);
    if (!m_hwnd)
        throw std::runtime_error("Die Zeichnung der Hilfe lässt sich nicht anlegen");
}

TSetupView::~TSetupView() {
    if (m_hwnd)
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
}

void TSetupView::setDrawing(form::SetupDrawing drawing) {
    m_drawing = std::move(drawing);
    SetWindowTextW(m_hwnd, wide(accessibleText().description));
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void TSetupView::setMeasured(std::optional<form::Probemass> measured) {
    m_measured = measured;
    SetWindowTextW(m_hwnd, wide(accessibleText().description));
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

form::AccessibleText TSetupView::accessibleText() const {
    return form::accessibleTextOf(form::HelpPart::Picture, m_drawing, m_measured);
}

form::HelpPicture TSetupView::picture(HDC dc, const RECT& area) const {
    Selected font(dc, m_font, false);
    return form::helpPicture(
        m_drawing, {area.right - area.left, area.bottom - area.top},
        [dc](std::u16string_view text) { return extentOf(dc, text); }, m_measured);
}

void TSetupView::paint(HDC dc, const RECT& area) const {
    const form::HelpPicture picture = this->picture(dc, area);
    HBRUSH sheet = CreateSolidBrush(colorOf(picture.background));
    FillRect(dc, &area, sheet);
    DeleteObject(sheet);
    // The operations' points are relative to the area.
    POINT origin;
    OffsetViewportOrgEx(dc, area.left, area.top, &origin);
    Selected font(dc, m_font, false);
    SetBkMode(dc, TRANSPARENT);
    for (const form::DrawOp& op : picture.ops) {
        Selected pen(dc, penOf(op));
        std::vector<POINT> points;
        for (const form::Point& p : op.points)
            points.push_back(pixel(p));
        switch (op.kind) {
        case form::DrawOp::Kind::Line:
            MoveToEx(dc, points[0].x, points[0].y, nullptr);
            LineTo(dc, points[1].x, points[1].y);
            break;
        case form::DrawOp::Kind::Polygon: {
            Selected brush(dc, CreateSolidBrush(colorOf(op.fill)));
            Polygon(dc, points.data(), static_cast<int>(points.size()));
            break;
        }
        case form::DrawOp::Kind::Arc:
            // Counter-clockwise from the start to the end, GDI's default direction.
            Arc(dc, points[0].x, points[0].y, points[1].x, points[1].y, points[2].x, points[2].y,
                points[3].x, points[3].y);
            break;
        case form::DrawOp::Kind::Text:
            SetTextColor(dc, colorOf(op.ink));
            TextOutW(dc, points[0].x, points[0].y, wide(op.text), static_cast<int>(op.text.size()));
            break;
        }
    }
    SetViewportOrgEx(dc, origin.x, origin.y, nullptr);
}

void TSetupView::onPaint() {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hwnd, &ps);
    RECT client;
    GetClientRect(m_hwnd, &client);
    // Painted off screen first, so that a picture that follows the typing does not flicker.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, std::max<LONG>(1, client.right),
                                            std::max<LONG>(1, client.bottom));
    HGDIOBJ old = SelectObject(memory, bitmap);
    paint(memory, client);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    EndPaint(m_hwnd, &ps);
}

LRESULT TSetupView::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // the paint covers everything
    case WM_PAINT:
        onPaint();
        return 0;
    case WM_PRINTCLIENT: {
        RECT client;
        GetClientRect(m_hwnd, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_SIZE:
        InvalidateRect(m_hwnd, nullptr, FALSE);
        return 0;
    case WM_NCDESTROY:
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        m_hwnd = nullptr;
        return 0;
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

// ---- TfrmHilfe ----------------------------------------------------------------------------------

TfrmHilfe::TfrmHilfe(HINSTANCE instance, HWND owner, HFONT font, const form::Form& form,
                     TakeOver takeOver)
    : m_font(font), m_textHeight(textHeightOf(font)), m_form(form),
      m_takeOverThickness(std::move(takeOver)), m_print(printWithDialog) {
    createWindow(instance, owner);
    m_view = std::make_unique<TSetupView>(instance, Handle(), font);
    // Under the picture the rest, in a part of its own that scrolls; the dialog keys go through
    // it to its controls (WS_EX_CONTROLPARENT).
    registerClass(instance, belowClassName, &belowProc, COLOR_BTNFACE);
    // Not WS_CLIPCHILDREN: the test cut's group box paints no background of its own, its parent's
    // shows through it.
    m_below = CreateWindowExW(WS_EX_CONTROLPARENT, belowClassName, L"",
                              WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 0, 0, Handle(), nullptr,
                              instance, nullptr);
    if (!m_below)
        throw std::runtime_error("Der Text der Hilfe lässt sich nicht anlegen");
    const auto make = [&](const std::u16string& text) {
        HWND hwnd = CreateWindowExW(0, L"STATIC", wide(text), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0,
                                    0, 0, 0, m_below, nullptr, instance, nullptr);
        if (!hwnd)
            throw std::runtime_error("Ein Text der Hilfe lässt sich nicht anlegen");
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return hwnd;
    };
    std::u16string paragraphs;
    for (std::u16string_view paragraph : form::helpParagraphs())
        paragraphs += (paragraphs.empty() ? u"" : u"\r\n\r\n") + std::u16string(paragraph);
    m_note = make(u"");
    m_warning = make(u"");
    // In bold, so that it stands apart from the help text below it.
    LOGFONTW bold{};
    if (GetObjectW(font, sizeof bold, &bold) == sizeof bold) {
        bold.lfWeight = FW_BOLD;
        m_boldFont = CreateFontIndirectW(&bold);
    }
    if (m_boldFont)
        SendMessageW(m_warning, WM_SETFONT, reinterpret_cast<WPARAM>(m_boldFont), FALSE);
    m_helpText = make(paragraphs);
    ShowWindow(m_helpText, SW_SHOW);
    describe(m_note, form::accessibleTextOf(form::HelpPart::Note, {}));
    describe(m_warning, form::accessibleTextOf(form::HelpPart::Warning, {}));
    describe(m_helpText, form::accessibleTextOf(form::HelpPart::Text, {}));
    createSection(instance);
    // After the section, so that Tab comes to it after the section's fields and button.
    m_printCard = CreateWindowExW(0, L"BUTTON", wide(std::u16string(form::printCardCaption)),
                                  WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0,
                                  m_below, nullptr, instance, nullptr);
    m_printNote = make(u"");
    if (!m_printCard)
        throw std::runtime_error("Ein Knopf der Hilfe lässt sich nicht anlegen");
    SendMessageW(m_printCard, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    describe(m_printCard, {std::u16string(form::printCardCaption), {}});
    describe(m_printNote, {std::u16string(form::printCardNoteName), {}});
    showCard();
    layOut();
    mainChanged();
}

TfrmHilfe::~TfrmHilfe() {
    // The window and its controls go after this body: till then the warning keeps no deleted font.
    if (m_warning && IsWindow(m_warning))
        SendMessageW(m_warning, WM_SETFONT, 0, FALSE);
    if (m_boldFont)
        DeleteObject(m_boldFont);
    if (m_invalidBrush)
        DeleteObject(m_invalidBrush);
}

void TfrmHilfe::createSection(HINSTANCE instance) {
    const auto make = [&](const wchar_t* cls, const std::u16string& text, DWORD style,
                          DWORD exStyle = 0) {
        HWND hwnd = CreateWindowExW(exStyle, cls, wide(text), WS_CHILD | WS_VISIBLE | style, 0, 0,
                                    0, 0, m_below, nullptr, instance, nullptr);
        if (!hwnd)
            throw std::runtime_error("Ein Feld der Hilfe lässt sich nicht anlegen");
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
        return hwnd;
    };
    // In the order Tab walks them, after the picture: the three fields, then the button.
    m_box = make(L"BUTTON", std::u16string(form::probeschnittTitle), BS_GROUPBOX);
    for (form::Probemass mass : form::allProbemasse) {
        const auto i = static_cast<std::size_t>(mass);
        m_captions[i] = make(L"STATIC", form::captionOf(mass), SS_LEFT | SS_NOPREFIX);
        m_fields[i] = make(L"EDIT", u"", WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE);
        // Named after its caption, as the main window's fields are.
        describe(m_fields[i], {form::captionOf(mass), {}});
    }
    m_result = make(L"STATIC", u"", SS_LEFT | SS_NOPREFIX);
    m_takeOver = make(L"BUTTON", std::u16string(form::takeOverCaption), WS_TABSTOP | BS_PUSHBUTTON);
    updateColours();

    // With the main window's rules for when and how long a tooltip shows.
    m_tips = teilwerk::win32::createToolTipControl(instance, Handle());
    if (!m_tips)
        return; // the section works without its tooltips
    const auto addTip = [&](HWND control, std::u16string_view text) {
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
        ti.hwnd = Handle();
        ti.uId = reinterpret_cast<UINT_PTR>(control);
        // The texts are the form's constants, which live as long as the program.
        ti.lpszText = const_cast<wchar_t*>(reinterpret_cast<const wchar_t*>(text.data()));
        SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    };
    for (form::Probemass mass : form::allProbemasse)
        addTip(field(mass), form::toolTipOf(mass));
    addTip(m_takeOver, form::takeOverToolTip);
}

void TfrmHilfe::layOutSection(int left, int top, int width, int height) {
    const auto px = [this](int v) { return form::scaled(v, m_textHeight, 16); };
    MoveWindow(m_box, left, top, width, height, TRUE);
    const int inner = left + px(10);
    const int editHeight = m_textHeight + px(8);
    const int fieldLeft = inner + px(270);
    int y = top + px(22);
    for (form::Probemass mass : form::allProbemasse) {
        MoveWindow(caption(mass), inner, y + px(4), fieldLeft - inner - px(6), m_textHeight, TRUE);
        MoveWindow(field(mass), fieldLeft, y, px(60), editHeight, TRUE);
        y += px(28);
    }
    const int buttonHeight = px(26);
    const int buttonTop = top + height - px(10) - buttonHeight;
    MoveWindow(m_result, inner, y + px(4), width - 2 * px(10), std::max(0, buttonTop - y - px(10)),
               TRUE);
    MoveWindow(m_takeOver, inner, buttonTop, px(250), buttonHeight, TRUE);
}

void TfrmHilfe::mainChanged() {
    m_section.mainChanged(m_form);
    showSection();
}

void TfrmHilfe::showCard() {
    form::CardOrReason card = form::setupCard(m_form);
    const bool moved = card.reason != m_card.reason;
    m_card = std::move(card);
    EnableWindow(m_printCard, m_card.card.has_value());
    if (moved) {
        SetWindowTextW(m_printNote, wide(m_card.reason));
        describe(m_printNote, {std::u16string(form::printCardNoteName), m_card.reason});
        describe(m_printCard, {std::u16string(form::printCardCaption), m_card.reason});
        layOut();
    }
}

int TfrmHilfe::layOutPrintRow(int left, int top, int width, bool place) {
    const auto px = [this](int v) { return form::scaled(v, m_textHeight, 16); };
    HDC dc = GetDC(m_printCard);
    HGDIOBJ old = SelectObject(dc, m_font);
    const int buttonWidth = std::max(px(160), extentOf(dc, form::printCardCaption).width + px(24));
    SelectObject(dc, old);
    ReleaseDC(m_printCard, dc);
    const int buttonHeight = px(26);
    const bool withNote = GetWindowTextLengthW(m_printNote) > 0;
    const int noteLeft = left + buttonWidth + px(10);
    const int noteWidth = std::max(0, left + width - noteLeft);
    const int noteHeight = withNote ? textHeightFor(m_printNote, noteWidth) : 0;
    const int height = std::max(buttonHeight, noteHeight);
    if (place) {
        MoveWindow(m_printCard, left, top, buttonWidth, buttonHeight, TRUE);
        // Beside the button, level with its caption while it takes one line.
        const int noteTop = top + std::max(0, (buttonHeight - noteHeight) / 2);
        MoveWindow(m_printNote, noteLeft, noteTop, noteWidth, noteHeight, TRUE);
        ShowWindow(m_printNote, withNote ? SW_SHOWNA : SW_HIDE);
    }
    return height;
}

void TfrmHilfe::showSection() {
    for (form::Probemass mass : form::allProbemasse) {
        describe(field(mass), {form::captionOf(mass), m_section.markDescription(mass)});
        InvalidateRect(field(mass), nullptr, TRUE);
    }
    const std::u16string lines = m_section.resultText();
    std::u16string shown;
    for (char16_t c : lines)
        shown += c == u'\n' ? std::u16string(u"\r\n") : std::u16string(1, c);
    SetWindowTextW(m_result, wide(shown));
    describe(m_result, {std::u16string(form::probeschnittResultName), lines});
    EnableWindow(m_takeOver, m_section.canTakeOver());
}

void TfrmHilfe::setMeasured(std::optional<form::Probemass> measured) {
    if (measured == m_view->measured())
        return;
    m_view->setMeasured(measured);
    describe(m_view->Handle(), m_view->accessibleText());
}

void TfrmHilfe::onCommand(HWND control, int code) {
    for (form::Probemass mass : form::allProbemasse) {
        if (control != field(mass))
            continue;
        switch (code) {
        case EN_SETFOCUS:
            setMeasured(mass);
            bringIntoView(control, false);
            break;
        case EN_KILLFOCUS:
            setMeasured(std::nullopt);
            break;
        case EN_CHANGE:
            m_section.textChanged(m_form, mass, utf16(teilwerk::win32::windowText(control)));
            showSection();
            break;
        }
        return;
    }
    if (control == m_printCard && code == BN_CLICKED) {
        // The card as it is now: the button is disabled while there is none, but a click may
        // still be on its way.
        if (m_card.card && m_print)
            m_print(Handle(), *m_card.card);
        return;
    }
    if (control == m_takeOver && code == BN_CLICKED) {
        // The main window takes it as a user's edit; its change comes back through mainChanged.
        if (const std::optional<std::u16string> thickness = m_section.thickness())
            m_takeOverThickness(*thickness);
    }
}

LRESULT TfrmHilfe::onEditColor(HDC dc, HWND control, WPARAM wParam, LPARAM lParam) {
    for (form::Probemass mass : form::allProbemasse)
        if (control == field(mass) && m_section.result().isInvalid(mass)) {
            // The text colour too: the edit's device context comes with black text, which would
            // not read on the dark red of a dark scheme.
            SetTextColor(dc, colorOf(m_invalidColours.text));
            SetBkColor(dc, colorOf(m_invalidColours.base));
            return reinterpret_cast<LRESULT>(m_invalidBrush);
        }
    return DefWindowProcW(Handle(), WM_CTLCOLOREDIT, wParam, lParam);
}

form::AccessibleText TfrmHilfe::givenAccessibleText(HWND control) const {
    for (const auto& [given, text] : m_given)
        if (given == control)
            return text;
    return {};
}

void TfrmHilfe::describe(HWND control, const form::AccessibleText& text) {
    const auto given = std::find_if(m_given.begin(), m_given.end(),
                                    [control](const auto& g) { return g.first == control; });
    if (given != m_given.end())
        given->second = text;
    else
        m_given.emplace_back(control, text);
    using Property = teilwerk::win32::AccessibleDescriptions::Property;
    const auto set = [&](const std::u16string& value, Property property) {
        if (m_accessible.set(control, wide(value), property) && !value.empty())
            m_systemDescribes = true;
    };
    set(text.name, Property::Name);
    set(text.description, Property::Description);
}

void TfrmHilfe::createWindow(HINSTANCE instance, HWND owner) {
    registerClass(instance, helpClassName, &teilwerk::win32::windowProcOf<TfrmHilfe>,
                  COLOR_BTNFACE);
    const form::FormSize size = form::helpWindowSize(m_textHeight);
    RECT outer{0, 0, size.width, size.height};
    AdjustWindowRectEx(&outer, helpStyle, FALSE, 0);
    // Owned, not a child: a window of its own beside the main window, without a taskbar button.
    CreateWindowExW(0, helpClassName, wide(std::u16string(form::helpWindowTitle)), helpStyle,
                    CW_USEDEFAULT, CW_USEDEFAULT, outer.right - outer.left,
                    outer.bottom - outer.top, owner, nullptr, instance, this);
    if (!m_window)
        throw std::runtime_error("Das Hilfefenster lässt sich nicht anlegen");
    // The program's icon in its title bar, as the main window has it.
    for (const auto& [which, index] : {std::pair{ICON_SMALL, GCLP_HICONSM}, {ICON_BIG, GCLP_HICON}})
        SendMessageW(Handle(), WM_SETICON, which,
                     static_cast<LPARAM>(GetClassLongPtrW(owner, index)));
}

int TfrmHilfe::textHeightFor(HWND control, int width) const {
    const std::wstring text = teilwerk::win32::windowText(control);
    HDC dc = GetDC(control);
    // In the control's own font, which for the warning is bold.
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : m_font);
    RECT box{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return box.bottom - box.top;
}

void TfrmHilfe::layOut() {
    if (!Handle() || !m_view || !m_below || !m_helpText || !m_takeOver || !m_printCard)
        return;
    RECT client;
    GetClientRect(Handle(), &client);
    const int margin = form::scaled(11, m_textHeight, 16);
    const int spacing = form::scaled(6, m_textHeight, 16);
    const bool withNote = GetWindowTextLengthW(m_note) > 0;
    const bool withWarning = GetWindowTextLengthW(m_warning) > 0;
    // The warning with a paragraph's space below, apart from the help text.
    const int warningSpace = form::scaled(8, m_textHeight, 16);
    const int sectionHeight = form::probeschnittSectionHeight(m_textHeight);
    // What lies under the picture for a width of its texts, the section at the bottom.
    const auto belowFor = [&](int width) {
        return (withNote ? textHeightFor(m_note, width) + spacing : 0) +
               (withWarning ? textHeightFor(m_warning, width) + warningSpace + spacing : 0) +
               layOutPrintRow(margin, 0, width, false) + spacing +
               textHeightFor(m_helpText, width) + sectionHeight;
    };
    const int fullWidth = std::max(0, static_cast<int>(client.right) - 2 * margin);
    const int room = std::max(0, static_cast<int>(client.bottom) - 2 * margin - spacing);
    int width = fullWidth;
    int below = belowFor(width);
    int picture = form::helpPictureHeight(room, below, m_textHeight);
    if (below > room - picture) {
        // It scrolls: its texts beside the scroll bar.
        width = std::max(0, fullWidth - GetSystemMetrics(SM_CXVSCROLL));
        below = belowFor(width);
        picture = form::helpPictureHeight(room, below, m_textHeight);
    }
    MoveWindow(m_view->Handle(), margin, margin, fullWidth, picture, TRUE);
    const int belowTop = margin + picture + spacing;
    const int belowHeight = std::max(0, static_cast<int>(client.bottom) - belowTop);
    MoveWindow(m_below, 0, belowTop, client.right, belowHeight, TRUE);
    // The scroll bar shows where the part is shorter than what lies in it, margin included.
    const int content = below + margin;
    m_scrollRange = std::max(0, content - belowHeight);
    m_scroll = std::clamp(m_scroll, 0, m_scrollRange);
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    bar.nMax = std::max(0, content - 1);
    bar.nPage = static_cast<UINT>(belowHeight);
    bar.nPos = m_scroll;
    SetScrollInfo(m_below, SB_VERT, &bar, TRUE);

    int y = -m_scroll;
    if (withNote) {
        const int noteHeight = textHeightFor(m_note, width);
        MoveWindow(m_note, margin, y, width, noteHeight, TRUE);
        y += noteHeight + spacing;
    }
    ShowWindow(m_note, withNote ? SW_SHOWNA : SW_HIDE);
    if (withWarning) {
        const int warningHeight = textHeightFor(m_warning, width) + warningSpace;
        MoveWindow(m_warning, margin, y, width, warningHeight, TRUE);
        y += warningHeight + spacing;
    }
    ShowWindow(m_warning, withWarning ? SW_SHOWNA : SW_HIDE);
    y += layOutPrintRow(margin, y, width, true) + spacing;
    const int helpHeight = textHeightFor(m_helpText, width);
    MoveWindow(m_helpText, margin, y, width, helpHeight, TRUE);
    y += helpHeight + spacing;
    layOutSection(margin, y, width, sectionHeight - spacing);
    // Moved controls leave their old pixels where nothing covers them (inside the group box too):
    // the part is painted anew, background first.
    RedrawWindow(m_below, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

void TfrmHilfe::scrollTo(int position) {
    position = std::clamp(position, 0, m_scrollRange);
    if (position == m_scroll)
        return;
    m_scroll = position;
    layOut();
}

void TfrmHilfe::bringIntoView(HWND control, bool byKeyboard) {
    if (!control || !m_below || !IsChild(m_below, control))
        return;
    RECT shown, view;
    GetWindowRect(control, &shown);
    MapWindowPoints(nullptr, m_below, reinterpret_cast<POINT*>(&shown), 2);
    GetClientRect(m_below, &view);
    scrollTo(form::helpScrollFor(shown.top + m_scroll, shown.bottom + m_scroll, view.bottom,
                                 m_scroll, byKeyboard, m_textHeight));
}

void TfrmHilfe::onScroll(int request) {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    GetScrollInfo(m_below, SB_VERT, &bar);
    const int line = m_textHeight + form::scaled(4, m_textHeight, 16);
    const int page = std::max(line, static_cast<int>(bar.nPage) - line);
    switch (request) {
    case SB_LINEUP:
        scrollTo(m_scroll - line);
        break;
    case SB_LINEDOWN:
        scrollTo(m_scroll + line);
        break;
    case SB_PAGEUP:
        scrollTo(m_scroll - page);
        break;
    case SB_PAGEDOWN:
        scrollTo(m_scroll + page);
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        scrollTo(bar.nTrackPos);
        break;
    case SB_TOP:
        scrollTo(0);
        break;
    case SB_BOTTOM:
        scrollTo(m_scrollRange);
        break;
    default:
        break;
    }
}

void TfrmHilfe::setDrawing(form::SetupDrawing drawing) {
    bool moved = false;
    for (const auto& [control, part, text] :
         {std::tuple{m_note, form::HelpPart::Note, &drawing.note},
          std::tuple{m_warning, form::HelpPart::Warning, &drawing.warning}}) {
        if (utf16(teilwerk::win32::windowText(control)) != std::u16string_view(*text)) {
            SetWindowTextW(control, wide(*text));
            describe(control, form::accessibleTextOf(part, drawing));
            moved = true;
        }
    }
    if (moved)
        layOut();
    m_view->setDrawing(std::move(drawing));
    describe(m_view->Handle(), m_view->accessibleText());
    showCard();
}

void TfrmHilfe::bringToFront() {
    if (!m_placed) {
        // Beside the main window, inside the work area of its monitor.
        // No taller or wider than the work area of the main window's monitor, in the same pixels
        // as the window (the program is aware of the system's resolution).
        m_placed = true;
        HWND owner = GetWindow(Handle(), GW_OWNER);
        RECT main;
        GetWindowRect(owner, &main);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
        RECT frame{0, 0, 0, 0};
        AdjustWindowRectEx(&frame, helpStyle, FALSE, 0);
        const form::FormSize decoration{frame.right - frame.left, frame.bottom - frame.top};
        const form::FormRect work = formRect(monitor.rcWork);
        const form::FormSize client =
            form::helpWindowSize(m_textHeight, {work.width, work.height}, decoration);
        const form::FormRect place = form::helpWindowPlace(
            formRect(main), {client.width + decoration.width, client.height + decoration.height},
            work, m_textHeight);
        SetWindowPos(Handle(), nullptr, place.left, place.top, place.width, place.height,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
}

bool TfrmHilfe::preTranslateMessage(MSG& msg) {
    HWND window = Handle();
    if (!window || (msg.hwnd != window && !IsChild(window, msg.hwnd)))
        return false;
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
        ShowWindow(Handle(), SW_HIDE);
        return true;
    }
    if (teilwerk::win32::selectAllOnCtrlA(msg))
        return true;
    // Tab and Shift+Tab through the section, the space bar on the button; what the focus moves to
    // comes into view.
    HWND before = GetFocus();
    const bool handled = IsDialogMessageW(window, &msg) != FALSE;
    if (HWND now = GetFocus(); now != before)
        bringIntoView(now, true);
    return handled;
}

void TfrmHilfe::updateColours() {
    // As the main window marks its inputs, on the system's own colours.
    const auto sys = [](int index) {
        const COLORREF c = GetSysColor(index);
        return form::FormColor{GetRValue(c), GetGValue(c), GetBValue(c)};
    };
    const form::InvalidColours colours =
        form::invalidInputColours(sys(COLOR_WINDOW), sys(COLOR_WINDOWTEXT));
    if (HBRUSH brush = CreateSolidBrush(colorOf(colours.base))) {
        if (m_invalidBrush)
            DeleteObject(m_invalidBrush);
        m_invalidBrush = brush;
        m_invalidColours = colours;
    }
}

LRESULT TfrmHilfe::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // Other system colours: the marks follow them at once.
        updateColours();
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return DefWindowProcW(Handle(), msg, wParam, lParam);
    case WM_ACTIVATE:
        // As a dialog does, and as the Qt window does: the focus goes back where it was when the
        // window was left, the first time to the section's first field.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus))
                m_lastFocus = focus;
        } else if (!HIWORD(wParam)) {
            SetFocus(m_lastFocus && IsWindowEnabled(m_lastFocus)
                         ? m_lastFocus
                         : field(form::Probemass::AnschlagUnten));
            bringIntoView(GetFocus(), false);
        }
        return 0;
    case WM_CLOSE:
        // Closing only hides it; the next F1 shows the same window.
        ShowWindow(Handle(), SW_HIDE);
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_VSCROLL:
        onScroll(LOWORD(wParam));
        return 0;
    case WM_MOUSEWHEEL: {
        UINT lines = 3;
        SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
        const int line = m_textHeight + form::scaled(4, m_textHeight, 16);
        scrollTo(m_scroll -
                 GET_WHEEL_DELTA_WPARAM(wParam) * static_cast<int>(lines) * line / WHEEL_DELTA);
        return 0;
    }
    case WM_COMMAND:
        if (lParam)
            onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        // IDOK and IDCANCEL from Enter and Escape end up here too, and do nothing.
        return 0;
    case WM_CTLCOLOREDIT:
        return onEditColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), wParam,
                           lParam);
    case WM_DESTROY:
        // The accessible texts go while the controls they are set on still exist.
        m_accessible.clear();
        return 0;
    case WM_NCDESTROY:
        // Destroyed by the system with its owner: nothing left to destroy.
        (void)m_window.release();
        return 0;
    default:
        return DefWindowProcW(Handle(), msg, wParam, lParam);
    }
}
