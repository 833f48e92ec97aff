// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "controls.h"
#include "errorbox.h"
#include "helpwindow.h"
#include "regionalformat.h"
#include "wide.h"

#include <commctrl.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <utility>

TfrmMain* frmMain = nullptr;

namespace form = teilwerk::form;
using form::FormControl;
using form::FormLayout;

namespace {

constexpr wchar_t windowClassName[] = L"TfrmMain";
constexpr int firstControlId = 100; // clear of IDOK and IDCANCEL, which Enter and Escape send
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

FormLayout loadLayout(HINSTANCE instance) {
    HRSRC info = FindResourceW(instance, L"TFRMMAIN", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL data = info ? LoadResource(instance, info) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        throw std::runtime_error("Die Ressource TFRMMAIN fehlt");
    return form::parseForm(
        std::string_view(static_cast<const char*>(bytes), SizeofResource(instance, info)));
}

SIZE textExtent(HFONT font, const std::u16string& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide(text), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

HFONT makeFont(int pixelSize, int weight, const std::u16string& family, bool strikeOut = false) {
    return CreateFontW(-pixelSize, 0, 0, 0, weight, FALSE, FALSE, strikeOut, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, wide(family));
}

COLORREF colorRef(form::FormColor c) {
    return RGB(c.red, c.green, c.blue);
}

form::FormColor sysColour(int index) {
    const COLORREF c = GetSysColor(index);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

HICON loadAppIcon(HINSTANCE instance, int size) {
    // A build without MAINICON runs with the system's generic application icon.
    auto icon = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return icon ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */);
}

form::Key keyOf(WPARAM vk) {
    switch (vk) {
    case VK_LEFT:
        return form::Key::Left;
    case VK_RIGHT:
        return form::Key::Right;
    case VK_UP:
        return form::Key::Up;
    case VK_DOWN:
        return form::Key::Down;
    case VK_TAB:
        return form::Key::Tab;
    default:
        return form::Key::Other;
    }
}

std::optional<form::UserInput> userInputOf(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        return form::UserInput::KeyPress;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
        return form::UserInput::MouseClick;
    case WM_MOUSEMOVE:
        return form::UserInput::MouseMove;
    case WM_MOUSEWHEEL:
        return form::UserInput::Wheel;
    default:
        return std::nullopt;
    }
}

} // namespace

int TRadioGroup::ItemIndex() const {
    for (std::size_t i = 0; i < Items.size(); ++i)
        if (SendMessageW(Items[i], BM_GETCHECK, 0, 0) == BST_CHECKED)
            return static_cast<int>(i);
    return -1;
}

int TfrmMain::systemDpi() {
    HDC dc = GetDC(nullptr);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi > 0 ? dpi : 96;
}

TfrmMain::~TfrmMain() = default;

TfrmMain::TfrmMain(HINSTANCE instance, std::u16string_view decimalSymbol, int dpi)
    : TfrmMain(instance, loadLayout(instance), decimalSymbol, dpi) {}

TfrmMain::TfrmMain(HINSTANCE instance, const FormLayout& layout, std::u16string_view decimalSymbol,
                   int dpi)
    : m_form(layout) {
    m_form.separatorChanged(decimalSymbol);
    const std::u16string family = layout.fontFamily.empty() ? u"Tahoma" : layout.fontFamily;
    const int pixelSize = form::fontPixelSize(layout.fontPixelSize, dpi);
    m_font.reset(makeFont(pixelSize, FW_NORMAL, family));
    m_strikeOutFont.reset(makeFont(pixelSize, FW_NORMAL, family, true));
    if (!m_font || !m_strikeOutFont)
        throw std::runtime_error("Die Fensterschrift lässt sich nicht anlegen");
    m_textHeight = textExtent(m_font.get(), u"0").cy;
    m_boldFont.reset(makeFont(form::ownFontPixelSize(layout, m_textHeight), FW_BOLD, family));
    const form::Placement placement = form::placeForm(
        layout, m_textHeight, [this](const FormControl& c, int) { return measure(c); });

    ++m_quiet;
    createWindow(instance, layout, placement);
    createControls(instance, layout, placement);
    createToolTips(instance, layout);
    --m_quiet;
    if (!updateColours())
        throw std::runtime_error("Die Farbe der Markierung lässt sich nicht anlegen");
    if (afterCreation)
        afterCreation();
    m_form.FormCreate();
    showMarks(m_form.marks());
}

form::FormSize TfrmMain::measure(const FormControl& c) const {
    const SIZE text = textExtent(c.bold && m_boldFont ? m_boldFont.get() : m_font.get(), c.text);
    switch (c.kind) {
    case FormControl::Kind::Edit:
        return {0, m_textHeight};
    case FormControl::Kind::RadioItem: {
        // The check mark, a gap of a quarter of the text height, the caption.
        const int mark = GetSystemMetrics(SM_CXMENUCHECK);
        return {mark + m_textHeight / 4 + text.cx, std::max<int>(mark, text.cy)};
    }
    case FormControl::Kind::Group:
        // The frame's title starts half a text height in from its left edge.
        return {m_textHeight / 2 + text.cx, text.cy};
    case FormControl::Kind::Label:
        break;
    }
    return {text.cx, text.cy};
}

void TfrmMain::createWindow(HINSTANCE instance, const FormLayout& layout,
                            const form::Placement& placement) {
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, windowClassName, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &teilwerk::win32::windowProcOf<TfrmMain>;
        wc.hInstance = instance;
        wc.hIcon = loadAppIcon(instance, GetSystemMetrics(SM_CXICON));
        wc.hIconSm = loadAppIcon(instance, GetSystemMetrics(SM_CXSMICON));
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = windowClassName;
        if (!RegisterClassExW(&wc))
            throw std::runtime_error("Die Fensterklasse lässt sich nicht anmelden");
    }
    RECT outer{0, 0, placement.clientWidth, placement.clientHeight};
    AdjustWindowRectEx(&outer, windowStyle, FALSE, 0);
    // Created hidden at the system's default place; the start-up shows it. The window belongs to
    // m_window from its first message on.
    CreateWindowExW(0, windowClassName, wide(layout.caption), windowStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                    nullptr, instance, this);
    if (!m_window)
        throw std::runtime_error("Das Hauptfenster lässt sich nicht anlegen");
}

HWND TfrmMain::controlNamed(std::string_view name) const {
    for (const auto& [n, hwnd] : m_byName)
        if (n == name)
            return hwnd;
    return nullptr;
}

HWND TfrmMain::field(form::Input input) const {
    return controlNamed(form::nameOf(input));
}

HWND TfrmMain::field(form::Result result) const {
    return controlNamed(form::nameOf(result));
}

void TfrmMain::createControls(HINSTANCE instance, const FormLayout& layout,
                              const form::Placement& placement) {
    int id = firstControlId;
    // An edit shows the form's text: its number presets are in the decimal symbol in force.
    const auto textOf = [this](const FormControl& c) -> const std::u16string& {
        if (const std::optional<form::Input> input = form::inputNamed(c.name))
            return m_form.text(*input);
        for (form::Result result : form::allResults)
            if (c.name == form::nameOf(result))
                return m_form.text(result);
        return c.text;
    };
    const auto make = [&](const FormControl& c, const wchar_t* cls, DWORD style, DWORD exStyle,
                          const form::FormRect& r) {
        HWND hwnd =
            CreateWindowExW(exStyle, cls, wide(textOf(c)),
                            WS_CHILD | WS_VISIBLE | (c.enabled ? 0 : WS_DISABLED) | style, r.left,
                            r.top, r.width, r.height, Handle(),
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        if (!hwnd)
            throw std::runtime_error("Ein Steuerelement lässt sich nicht anlegen");
        SendMessageW(hwnd, WM_SETFONT,
                     reinterpret_cast<WPARAM>(c.bold ? m_boldFont.get() : m_font.get()), FALSE);
        m_byName.emplace_back(c.name, hwnd);
        return hwnd;
    };

    // The form has checked that every control is there, once, of its kind.
    for (const FormControl& c : layout.controls) {
        const form::FormRect& r = placement.rectOf(c.name);
        switch (c.kind) {
        case FormControl::Kind::Label:
            make(c, L"STATIC", SS_LEFT | SS_NOPREFIX, 0, r);
            break;
        case FormControl::Kind::Edit: {
            HWND edit = make(c, L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, r);
            if (!c.enabled) {
                m_disabledEdits.push_back(edit);
                if (!SetWindowSubclass(edit, &TfrmMain::resultProc, 0,
                                       reinterpret_cast<DWORD_PTR>(this)))
                    throw std::runtime_error("Ein Ergebnisfeld lässt sich nicht anlegen");
                if (!m_designedResultBase)
                    m_designedResultBase = c.disabledBase;
            }
            break;
        }
        case FormControl::Kind::Group:
            // The frame and its items are siblings, so that the items' notifications reach the
            // window; the frame lets every mouse message through to the window beneath it.
            rgRichtung.Handle = make(c, L"BUTTON", BS_GROUPBOX | WS_GROUP, 0, r);
            for (const FormControl& item : c.items) {
                form::FormRect ir = placement.rectOf(item.name);
                ir.left += r.left;
                ir.top += r.top;
                HWND hwnd =
                    make(item, L"BUTTON",
                         BS_AUTORADIOBUTTON | (rgRichtung.Items.empty() ? WS_GROUP : 0), 0, ir);
                if (item.checked)
                    SendMessageW(hwnd, BM_SETCHECK, BST_CHECKED, 0);
                rgRichtung.Items.push_back(hwnd);
            }
            break;
        case FormControl::Kind::RadioItem:
            break; // only inside a group
        }
    }
    const std::pair<HWND*, const char*> members[] = {
        {&Label1, "Label1"},      {&Label2, "Label2"},         {&Label3, "Label3"},
        {&Label4, "Label4"},      {&Label5, "Label5"},         {&Label6, "Label6"},
        {&Label7, "Label7"},      {&edDicke, "edDicke"},       {&edHoehe, "edHoehe"},
        {&edBreite, "edBreite"},  {&edAnschlag, "edAnschlag"}, {&edWinkel, "edWinkel"},
        {&edSchnitt, "edSchnitt"}};
    for (const auto& [member, name] : members)
        *member = controlNamed(name);
    for (HWND edit : {edDicke, edWinkel, edHoehe, edBreite, edSchnitt, edAnschlag})
        m_markDescriptions.emplace_back(edit, u"");

    // The keyboard walks the children in z-order: put the form's tab order there, and start a new
    // group after the direction items.
    for (const std::string& name : layout.tabOrder)
        SetWindowPos(controlNamed(name), HWND_BOTTOM, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    for (HWND edit : {edDicke, edHoehe, edBreite, edAnschlag, edWinkel, edSchnitt}) {
        LONG style = GetWindowLongW(edit, GWL_STYLE) | WS_GROUP;
        if (!(style & WS_DISABLED))
            style |= WS_TABSTOP;
        SetWindowLongW(edit, GWL_STYLE, style);
    }
    // A screen reader names an edit after the static text right before it in the z-order. The
    // keyboard passes over labels, so each can sit right before its field without changing the
    // tab order; as a group of its own, a label also keeps the direction items a group of two.
    for (const FormControl& c : layout.controls) {
        if (c.kind != FormControl::Kind::Label || c.buddy.empty())
            continue;
        HWND label = controlNamed(c.name);
        HWND field = controlNamed(c.buddy);
        HWND before = GetWindow(field, GW_HWNDPREV);
        if (before != label)
            SetWindowPos(label, before ? before : HWND_TOP, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
        SetWindowLongW(label, GWL_STYLE, GetWindowLongW(label, GWL_STYLE) | WS_GROUP);
    }
    updateItemTabStops();
}

void TfrmMain::createToolTips(HINSTANCE instance, const FormLayout& layout) {
    m_tips = teilwerk::win32::createToolTipControl(instance, Handle());
    if (!m_tips)
        throw std::runtime_error("Die Tooltips lassen sich nicht anlegen");

    m_tipTexts.reserve(m_byName.size()); // no text moves once a tool points at it
    const auto add = [&](const FormControl& c) {
        if (c.toolTip.empty())
            return;
        HWND control = controlNamed(c.name);
        m_tipTexts.push_back(c.toolTip);
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = Handle();
        ti.hinst = instance;
        ti.lpszText = reinterpret_cast<wchar_t*>(m_tipTexts.back().data());
        // No TTF_SUBCLASS: the window relays the mouse messages itself (relayToToolTips), so that
        // it decides which of them the control sees.
        if (control == rgRichtung.Handle) {
            // The frame is transparent to the mouse, so its tool is its area of the window.
            ti.uFlags = 0;
            ti.uId = static_cast<UINT_PTR>(GetDlgCtrlID(control));
            GetWindowRect(control, &ti.rect);
            MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&ti.rect), 2);
        } else {
            ti.uFlags = TTF_IDISHWND;
            ti.uId = reinterpret_cast<UINT_PTR>(control);
        }
        SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    };
    for (const FormControl& c : layout.controls) {
        add(c);
        for (const FormControl& item : c.items)
            add(item);
    }
}

void TfrmMain::updateItemTabStops() {
    const int stop = m_form.tabStopItem();
    for (std::size_t i = 0; i < rgRichtung.Items.size(); ++i) {
        HWND item = rgRichtung.Items[i];
        const LONG style = GetWindowLongW(item, GWL_STYLE);
        SetWindowLongW(item, GWL_STYLE,
                       static_cast<int>(i) == stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
}

void TfrmMain::write(const form::FormUpdate& update) {
    ++m_quiet;
    for (form::Result result : form::allResults)
        if (const std::optional<std::u16string>& text = update.text(result)) {
            SetWindowTextW(field(result), wide(*text));
            // Painted by the window (paintResult), also where the edit drew the text itself.
            InvalidateRect(field(result), nullptr, FALSE);
        }
    --m_quiet;
    showMarks(update.marks);
    if (m_help) {
        m_help->setDrawing(m_form.setupDrawing());
        m_help->mainChanged();
    }
}

void TfrmMain::showMarks(const form::Marks& marks) {
    // Only what changed is redrawn; the controls are created unmarked.
    const form::Marks before = std::exchange(m_marks, marks);
    for (form::Input input : form::allInputs) {
        const bool invalid = marks.isInvalid(input);
        if (invalid == before.isInvalid(input))
            continue;
        HWND edit = field(input);
        describe(edit, m_form.markDescription(input));
        // The background comes from WM_CTLCOLOREDIT when the edit paints.
        InvalidateRect(edit, nullptr, TRUE);
    }
    for (form::Result r : form::allResults) {
        const bool outOfDate = marks.isOutOfDate(r);
        if (outOfDate == before.isOutOfDate(r))
            continue;
        HWND result = field(r);
        // The stroke comes from the font, the colour from paintResult.
        SendMessageW(result, WM_SETFONT,
                     reinterpret_cast<WPARAM>(outOfDate ? m_strikeOutFont.get() : m_font.get()),
                     FALSE);
        describe(result, m_form.markDescription(r));
        InvalidateRect(result, nullptr, TRUE);
    }
}

void TfrmMain::describe(HWND control, std::u16string description) {
    for (auto& [c, shown] : m_markDescriptions)
        if (c == control) {
            if (shown == description)
                return;
            shown = std::move(description);
            const std::wstring_view text(reinterpret_cast<const wchar_t*>(shown.data()),
                                         shown.size());
            const bool taken = m_accessible.set(control, text);
            if (!text.empty())
                m_systemDescribes = taken;
        }
}

std::wstring TfrmMain::markDescription(HWND control) const {
    for (const auto& [c, shown] : m_markDescriptions)
        if (c == control)
            return std::wstring(shown.begin(), shown.end());
    return {};
}

bool TfrmMain::isInvalidInput(HWND control) const {
    for (form::Input input : form::allInputs)
        if (field(input) == control)
            return m_marks.isInvalid(input);
    return false;
}

bool TfrmMain::isOutOfDateResult(HWND control) const {
    for (form::Result result : form::allResults)
        if (field(result) == control)
            return m_marks.isOutOfDate(result);
    return false;
}

void TfrmMain::onInputChanged(HWND control, form::Input input) {
    std::wstring text = teilwerk::win32::windowText(control);
    // Wine's edit control reports one undo twice: EN_CHANGE once it has put the old text back and
    // again once it has selected it, both while it handles the one key message. A user makes at
    // most one change per delivered message, so a second report of the same field and text within
    // it is that echo.
    if (m_lastChange.serial == m_delivered && m_lastChange.control == control &&
        m_lastChange.text == text)
        return;
    m_lastChange = {m_delivered, control, text};
    write(m_form.inputChanged(input, utf16(text)));
}

void TfrmMain::onCommand(HWND control, int code) {
    if (m_quiet > 0)
        return;
    if (code == EN_CHANGE) {
        for (form::Input input : form::allInputs)
            if (field(input) == control)
                onInputChanged(control, input);
        return;
    }
    if (code == BN_CLICKED) {
        // The button control also reports a click on the checked item; the form ignores those.
        for (HWND item : rgRichtung.Items)
            if (item == control) {
                write(m_form.directionChanged(rgRichtung.ItemIndex()));
                updateItemTabStops();
            }
    }
}

void TfrmMain::checkItem(int index) {
    for (std::size_t i = 0; i < rgRichtung.Items.size(); ++i)
        SendMessageW(rgRichtung.Items[i], BM_SETCHECK,
                     static_cast<int>(i) == index ? BST_CHECKED : BST_UNCHECKED, 0);
    SetFocus(rgRichtung.Items[static_cast<std::size_t>(index)]);
    write(m_form.directionChanged(index));
    updateItemTabStops();
}

void TfrmMain::moveFocus(form::FocusStep step) {
    if (step == form::FocusStep::None)
        return;
    HWND focus = GetFocus();
    HWND next = GetNextDlgTabItem(Handle(), IsChild(Handle(), focus) ? focus : nullptr,
                                  step == form::FocusStep::Previous);
    if (!next)
        return;
    SetFocus(next);
    // As the dialog manager does: an edit entered by the keyboard has its whole text selected.
    if (SendMessageW(next, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(next, EM_SETSEL, 0, -1);
}

void TfrmMain::cancelToolTip(POINT pointer) {
    // An inactive control shows no tip, neither the one showing nor one about to show. It stays
    // inactive until the pointer moves (relayToToolTips).
    SendMessageW(m_tips, TTM_ACTIVATE, FALSE, 0);
    SendMessageW(m_tips, TTM_POP, 0, 0);
    m_tipsCancelledAt = pointer;
    // Wine's control lets the timer of a tip about to show run through TTM_ACTIVATE and TTM_POP,
    // and shows the tip when it fires if the pointer is on the tool the control last saw it on.
    // A pointer that seems to have left every tool makes the control find another tool then, and
    // show nothing.
    MSG away{};
    away.hwnd = Handle();
    away.message = WM_MOUSEMOVE;
    away.lParam = MAKELPARAM(-1, -1);
    SendMessageW(m_tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&away));
}

void TfrmMain::relayToToolTips(const MSG& msg) {
    switch (msg.message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        break;
    default:
        return;
    }
    if (m_tipsCancelledAt && msg.message == WM_MOUSEMOVE) {
        // The system also sends a move when the pointer has not moved, after a click for
        // instance (Wine 10 does after each one). Relayed, it would tell the control that the
        // pointer has come onto its tool, and a tip about to show would show after all.
        if (msg.pt.x == m_tipsCancelledAt->x && msg.pt.y == m_tipsCancelledAt->y)
            return;
        m_tipsCancelledAt.reset();
        SendMessageW(m_tips, TTM_ACTIVATE, TRUE, 0);
    }
    SendMessageW(m_tips, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
}

void TfrmMain::onActivate(bool active, bool minimized) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(Handle(), focus))
            m_lastFocus = focus;
        return;
    }
    if (minimized)
        return;
    HWND target = m_lastFocus && IsWindow(m_lastFocus) && IsWindowEnabled(m_lastFocus)
                      ? m_lastFocus
                      : GetNextDlgTabItem(Handle(), nullptr, FALSE);
    if (target)
        SetFocus(target);
}

bool TfrmMain::updateColours() {
    // An edit draws on COLOR_WINDOW in COLOR_WINDOWTEXT, a disabled one on COLOR_BTNFACE in
    // COLOR_GRAYTEXT; on a light scheme the result fields are the layout's silver with the
    // system's greyed text.
    const form::SchemeColours scheme{sysColour(COLOR_WINDOW), sysColour(COLOR_WINDOWTEXT),
                                     sysColour(COLOR_BTNFACE), sysColour(COLOR_GRAYTEXT)};
    const form::MarkColours colours = form::markColours(
        scheme, {m_designedResultBase.value_or(scheme.disabledBase), scheme.disabledText});
    Brush invalid(CreateSolidBrush(colorRef(colours.invalidBase)));
    Brush result(CreateSolidBrush(colorRef(colours.resultBase)));
    if (!invalid || !result)
        return false;
    m_colours = colours;
    m_invalidBrush = std::move(invalid);
    m_disabledBrush = std::move(result);
    return true;
}

LRESULT TfrmMain::onControlColor(HDC dc, HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_CTLCOLOREDIT && isInvalidInput(control)) {
        SetTextColor(dc, colorRef(m_colours.invalidText));
        SetBkColor(dc, colorRef(m_colours.invalidBase));
        return reinterpret_cast<LRESULT>(m_invalidBrush.get());
    }
    // The result fields paint themselves (paintResult); these colours serve the system where it
    // draws them on its own, until the window paints them again.
    for (HWND edit : m_disabledEdits)
        if (edit == control) {
            SetTextColor(dc, colorRef(isOutOfDateResult(control) ? m_colours.outOfDateText
                                                                 : m_colours.resultText));
            SetBkColor(dc, colorRef(m_colours.resultBase));
            return reinterpret_cast<LRESULT>(m_disabledBrush.get());
        }
    return DefWindowProcW(Handle(), msg, wParam, lParam);
}

LRESULT CALLBACK TfrmMain::resultProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR id, DWORD_PTR self) {
    switch (msg) {
    case WM_ERASEBKGND:
        return 1; // the paint covers everything
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        reinterpret_cast<const TfrmMain*>(self)->paintResult(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        reinterpret_cast<const TfrmMain*>(self)->paintResult(hwnd, reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_NCDESTROY:
        RemoveWindowSubclass(hwnd, &TfrmMain::resultProc, id);
        break;
    }
    return DefSubclassProc(hwnd, msg, wParam, lParam);
}

void TfrmMain::paintResult(HWND result, HDC dc) const {
    // A result field stays a disabled edit, so that it takes no focus and no selection; but a
    // disabled edit draws its text in the system's greyed colour whatever WM_CTLCOLORSTATIC
    // says, the same for a current and an out-of-date result, and on a dark scheme too dim to
    // read. So its text is drawn here, where the edit would draw it, in the font it holds (struck
    // through while out of date).
    RECT client;
    GetClientRect(result, &client);
    FillRect(dc, &client, m_disabledBrush.get());
    const std::wstring text = teilwerk::win32::windowText(result);
    if (text.empty())
        return;
    RECT format{};
    SendMessageW(result, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LRESULT first = SendMessageW(result, EM_POSFROMCHAR, 0, 0);
    const int x = first == -1 ? format.left : static_cast<short>(LOWORD(first));
    const int y = first == -1 ? format.top : static_cast<short>(HIWORD(first));
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(result, WM_GETFONT, 0, 0)));
    SetTextColor(
        dc, colorRef(isOutOfDateResult(result) ? m_colours.outOfDateText : m_colours.resultText));
    SetBkMode(dc, TRANSPARENT);
    ExtTextOutW(dc, x, y, ETO_CLIPPED, &format, text.c_str(), static_cast<UINT>(text.size()),
                nullptr);
    SelectObject(dc, old);
}

void TfrmMain::showHelp() {
    try {
        if (!m_help) {
            m_help = std::make_unique<TfrmHilfe>(
                reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(Handle(), GWLP_HINSTANCE)), Handle(),
                m_font.get(), m_form, [this](std::u16string_view thickness) {
                    // As if the user had typed it: one recalculation, and the field shows it.
                    const form::FormUpdate update =
                        m_form.inputChanged(form::Input::Dicke, thickness);
                    ++m_quiet;
                    SetWindowTextW(edDicke, wide(m_form.text(form::Input::Dicke)));
                    --m_quiet;
                    write(update);
                });
            m_help->setDrawing(m_form.setupDrawing());
        }
        m_help->bringToFront();
    } catch (...) {
        // Called from the message loop, where nothing may escape: show it, and the loop goes on.
        m_help.reset();
        teilwerk::win32::showCurrentError();
    }
}

bool TfrmMain::preTranslateMessage(MSG& msg) {
    ++m_delivered;
    if (m_help && m_help->preTranslateMessage(msg))
        return true;
    HWND window = Handle();
    if (!window || (msg.hwnd != window && !IsChild(window, msg.hwnd)))
        return false;
    if (const auto input = userInputOf(msg.message); input && form::cancelsTooltip(*input))
        cancelToolTip(msg.pt);
    relayToToolTips(msg);
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_F1) {
        showHelp();
        return true;
    }
    if (teilwerk::win32::selectAllOnCtrlA(msg))
        return true;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        const form::Key key = keyOf(msg.wParam);
        if (key == form::Key::Tab) {
            // Every Tab is decided here: the dialog manager would move on Ctrl+Tab as well.
            const form::Modifiers modifiers{GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0,
                                            GetKeyState(VK_MENU) < 0};
            moveFocus(form::focusStepFor(key, modifiers));
            return true;
        }
        for (std::size_t i = 0; i < rgRichtung.Items.size(); ++i)
            if (rgRichtung.Items[i] == msg.hwnd) {
                const auto target = form::itemAfterArrow(static_cast<int>(i), key,
                                                         static_cast<int>(rgRichtung.Items.size()));
                if (!target)
                    break;
                checkItem(*target);
                return true;
            }
    }
    return IsDialogMessageW(window, &msg) != FALSE;
}

LRESULT TfrmMain::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (lParam)
            onCommand(reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        // IDOK and IDCANCEL from Enter and Escape end up here too, and do nothing.
        return 0;
    case WM_ACTIVATE:
        onActivate(LOWORD(wParam) != WA_INACTIVE, HIWORD(wParam) != 0);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORSTATIC:
        return onControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), msg,
                              wParam, lParam);
    case WM_SETTINGCHANGE:
        write(m_form.separatorChanged(teilwerk::win32::userDecimalSymbol()));
        return 0;
    case WM_SYSCOLORCHANGE:
    case WM_THEMECHANGED:
        // The user chose other colours or another theme: the marks and the result fields follow
        // at once. The controls learn of it too; no text changes.
        updateColours();
        for (HWND child = GetWindow(Handle(), GW_CHILD); child;
             child = GetWindow(child, GW_HWNDNEXT))
            SendMessageW(child, msg, wParam, lParam);
        SendMessageW(m_tips, msg, wParam, lParam);
        RedrawWindow(Handle(), nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        return DefWindowProcW(Handle(), msg, wParam, lParam);
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // Log-off or shutdown: nothing to save, so the process ends here, successfully.
        if (wParam)
            ExitProcess(0);
        return 0;
    case WM_DESTROY:
        // The descriptions go while the controls they are set on still exist.
        m_accessible.clear();
        if (frmMain == this)
            PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        // Destroyed by the system (the window was closed): nothing left to destroy.
        (void)m_window.release();
        return 0;
    default:
        return DefWindowProcW(Handle(), msg, wParam, lParam);
    }
}
