// SPDX-License-Identifier: MIT
#include "Unit1.h"

#include "errorbox.h"
#include "regionalformat.h"

#include <commctrl.h>

#include <stdexcept>
#include <string_view>

TfrmMain* frmMain = nullptr;

using teilwerk::win32::FormControl;
using teilwerk::win32::FormLayout;
using teilwerk::win32::FormRect;

namespace {

constexpr wchar_t windowClassName[] = L"TfrmMain";
constexpr int firstControlId = 100; // clear of IDOK and IDCANCEL, which Enter and Escape send
constexpr int tooltipWakeUpMs = 500;
constexpr int tooltipDurationMs = 2500;

// a * b / c, halves away from zero.
int mulDivRounded(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long q = (p >= 0 ? p + c / 2 : p - c / 2) / c;
    return static_cast<int>(q);
}

FormLayout loadLayout(HINSTANCE instance) {
    HRSRC info = FindResourceW(instance, L"TFRMMAIN", MAKEINTRESOURCEW(10) /* RT_RCDATA */);
    HGLOBAL data = info ? LoadResource(instance, info) : nullptr;
    const void* bytes = data ? LockResource(data) : nullptr;
    if (!bytes)
        throw std::runtime_error("Die Ressource TFRMMAIN fehlt");
    return teilwerk::win32::parseForm(
        std::string_view(static_cast<const char*>(bytes), SizeofResource(instance, info)));
}

std::wstring textOf(HWND control) {
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    const int copied = GetWindowTextW(control, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
    return text;
}

std::u16string_view view(const std::wstring& text) {
    return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}

SIZE textExtent(HFONT font, const std::wstring& text) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size;
}

HICON loadAppIcon(HINSTANCE instance, int size) {
    // A build without MAINICON runs with the system's generic application icon.
    auto icon = static_cast<HICON>(
        LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    return icon ? icon : LoadIconW(nullptr, MAKEINTRESOURCEW(32512) /* IDI_APPLICATION */);
}

constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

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

TfrmMain::TfrmMain(HINSTANCE instance, int dpi) {
    const FormLayout layout = loadLayout(instance);
    m_designTextHeight = layout.designTextHeight;

    // The window font follows the screen resolution; everything else follows the font's height.
    const int pixels = mulDivRounded(layout.fontPixelSize, dpi, 96);
    const wchar_t* family = layout.fontFamily.empty() ? L"Tahoma" : layout.fontFamily.c_str();
    m_font = CreateFontW(-pixels, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                         DEFAULT_PITCH | FF_DONTCARE, family);
    if (!m_font)
        throw std::runtime_error("Die Fensterschrift lässt sich nicht anlegen");
    m_textHeight = textExtent(m_font, L"0").cy;
    m_boldFont =
        CreateFontW(-mulDivRounded(layout.fontPixelSize, m_textHeight, m_designTextHeight), 0, 0, 0,
                    FW_BOLD, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, family);

    ++m_quiet;
    createWindow(instance, layout);
    createControls(instance, layout);
    createToolTips(instance, layout);
    --m_quiet;
    FormCreate(m_hwnd);
}

TfrmMain::~TfrmMain() {
    if (m_hwnd)
        DestroyWindow(m_hwnd);
    if (m_font)
        DeleteObject(m_font);
    if (m_boldFont)
        DeleteObject(m_boldFont);
    if (m_disabledBrush)
        DeleteObject(m_disabledBrush);
}

int TfrmMain::scaled(int designValue) const {
    return mulDivRounded(designValue, m_textHeight, m_designTextHeight);
}

RECT TfrmMain::scaledRect(const FormRect& d, int dx, int dy) const {
    // Edges, not sizes, are scaled, so that controls that touch at design size still touch.
    return {scaled(d.left + dx), scaled(d.top + dy), scaled(d.left + dx + d.width),
            scaled(d.top + dy + d.height)};
}

void TfrmMain::createWindow(HINSTANCE instance, const FormLayout& layout) {
    WNDCLASSEXW wc{};
    if (!GetClassInfoExW(instance, windowClassName, &wc)) {
        wc = {};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = &TfrmMain::windowProc;
        wc.hInstance = instance;
        wc.hIcon = loadAppIcon(instance, GetSystemMetrics(SM_CXICON));
        wc.hIconSm = loadAppIcon(instance, GetSystemMetrics(SM_CXSMICON));
        wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
        wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        wc.lpszClassName = windowClassName;
        if (!RegisterClassExW(&wc))
            throw std::runtime_error("Die Fensterklasse lässt sich nicht anmelden");
    }
    RECT outer{0, 0, scaled(layout.clientWidth), scaled(layout.clientHeight)};
    AdjustWindowRectEx(&outer, windowStyle, FALSE, 0);
    // Created hidden at the system's default place; the start-up shows it.
    CreateWindowExW(0, windowClassName, layout.caption.c_str(), windowStyle, CW_USEDEFAULT,
                    CW_USEDEFAULT, outer.right - outer.left, outer.bottom - outer.top, nullptr,
                    nullptr, instance, this);
    if (!m_hwnd)
        throw std::runtime_error("Das Hauptfenster lässt sich nicht anlegen");
}

HWND* TfrmMain::field(const std::string& name) {
    struct Entry {
        const char* name;
        HWND TfrmMain::*member;
    };
    static constexpr Entry fields[] = {
        {"Label1", &TfrmMain::Label1},         {"edDicke", &TfrmMain::edDicke},
        {"Label2", &TfrmMain::Label2},         {"Label3", &TfrmMain::Label3},
        {"edHoehe", &TfrmMain::edHoehe},       {"Label4", &TfrmMain::Label4},
        {"edBreite", &TfrmMain::edBreite},     {"Label5", &TfrmMain::Label5},
        {"edAnschlag", &TfrmMain::edAnschlag}, {"edWinkel", &TfrmMain::edWinkel},
        {"Label6", &TfrmMain::Label6},         {"edSchnitt", &TfrmMain::edSchnitt},
        {"Label7", &TfrmMain::Label7},
    };
    for (const Entry& e : fields)
        if (name == e.name)
            return &(this->*e.member);
    return nullptr;
}

HWND TfrmMain::controlNamed(const std::string& name) const {
    for (const auto& [n, hwnd] : m_byName)
        if (n == name)
            return hwnd;
    return nullptr;
}

void TfrmMain::createControls(HINSTANCE instance, const FormLayout& layout) {
    int id = firstControlId;
    const auto make = [&](const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle,
                          const RECT& r, HFONT font) {
        HWND hwnd =
            CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, r.left,
                            r.top, r.right - r.left, r.bottom - r.top, m_hwnd,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        if (!hwnd)
            throw std::runtime_error("Ein Steuerelement lässt sich nicht anlegen");
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return hwnd;
    };

    for (const FormControl& c : layout.controls) {
        HWND hwnd = nullptr;
        RECT r = scaledRect(c.geometry, 0, 0);
        const DWORD disabled = c.enabled ? 0 : WS_DISABLED;
        switch (c.kind) {
        case FormControl::Kind::Label: {
            // A label is as large as its caption in its own font.
            HFONT font = c.bold ? m_boldFont : m_font;
            const SIZE extent = textExtent(font, c.text);
            r.right = r.left + extent.cx;
            r.bottom = r.top + extent.cy;
            hwnd = make(L"STATIC", c.text, SS_LEFT | SS_NOPREFIX | disabled, 0, r, font);
            break;
        }
        case FormControl::Kind::Edit: {
            // An edit is as tall as its font needs, whatever the form says.
            r.bottom = r.top + m_textHeight + 8;
            hwnd = make(L"EDIT", c.text, ES_LEFT | ES_AUTOHSCROLL | disabled, WS_EX_CLIENTEDGE, r,
                        m_font);
            if (!c.enabled) {
                m_disabledEdits.push_back(hwnd);
                if (c.disabledBase && !m_disabledBrush) {
                    m_disabledColor =
                        RGB(c.disabledBase->red, c.disabledBase->green, c.disabledBase->blue);
                    m_disabledBrush = CreateSolidBrush(m_disabledColor);
                }
            }
            break;
        }
        case FormControl::Kind::Group: {
            // The frame and its items are siblings, so that the items' notifications reach the
            // window; the frame lets every mouse message through to the window beneath it.
            hwnd = make(L"BUTTON", c.text, BS_GROUPBOX | WS_GROUP | disabled, 0, r, m_font);
            rgRichtung.Handle = hwnd;
            bool first = true;
            for (const FormControl& item : c.items) {
                const RECT ir = scaledRect(item.geometry, c.geometry.left, c.geometry.top);
                HWND itemHwnd = make(L"BUTTON", item.text,
                                     BS_AUTORADIOBUTTON | (first ? WS_GROUP : 0) |
                                         (item.enabled ? 0 : WS_DISABLED),
                                     0, ir, m_font);
                if (item.checked)
                    SendMessageW(itemHwnd, BM_SETCHECK, BST_CHECKED, 0);
                rgRichtung.Items.push_back(itemHwnd);
                m_byName.emplace_back(item.name, itemHwnd);
                first = false;
            }
            break;
        }
        case FormControl::Kind::RadioItem:
            throw std::runtime_error("Formular: Optionsfeld außerhalb einer Gruppe");
        }
        m_byName.emplace_back(c.name, hwnd);
        if (HWND* member = field(c.name))
            *member = hwnd;
        else if (c.kind != FormControl::Kind::Group || c.name != "rgRichtung")
            throw std::runtime_error("Formular: unbekanntes Steuerelement " + c.name);
    }
    for (HWND* member : {&Label1, &edDicke, &Label2, &Label3, &edHoehe, &Label4, &edBreite, &Label5,
                         &edAnschlag, &edWinkel, &Label6, &edSchnitt, &Label7})
        if (!*member)
            throw std::runtime_error("Formular: ein Steuerelement fehlt");
    if (!rgRichtung.Handle || rgRichtung.Items.empty())
        throw std::runtime_error("Formular: die Gruppe rgRichtung fehlt");

    // The dialog manager walks the children in z-order: put the form's tab order there, and start
    // a new group after the direction items so that arrow keys stay among them.
    for (const std::string& name : layout.tabOrder)
        if (HWND hwnd = controlNamed(name))
            SetWindowPos(hwnd, HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    for (HWND edit : {edDicke, edHoehe, edBreite, edAnschlag, edWinkel, edSchnitt}) {
        LONG style = GetWindowLongW(edit, GWL_STYLE) | WS_GROUP;
        if (!(style & WS_DISABLED))
            style |= WS_TABSTOP;
        SetWindowLongW(edit, GWL_STYLE, style);
    }
    m_shownItemIndex = rgRichtung.ItemIndex();
    updateItemTabStops();
    for (HWND input : {edDicke, edWinkel, edHoehe, edBreite})
        m_seenTexts[inputIndex(input)] = textOf(input);
}

void TfrmMain::createToolTips(HINSTANCE instance, const FormLayout& layout) {
    m_tips = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, m_hwnd, nullptr, instance, nullptr);
    if (!m_tips)
        throw std::runtime_error("Die Tooltips lassen sich nicht anlegen");
    SendMessageW(m_tips, TTM_SETDELAYTIME, TTDT_INITIAL, tooltipWakeUpMs);
    SendMessageW(m_tips, TTM_SETDELAYTIME, TTDT_AUTOPOP, tooltipDurationMs);

    // The texts must outlive the tools; reserve so that no pointer moves.
    std::size_t count = 0;
    for (const FormControl& c : layout.controls)
        count += 1 + c.items.size();
    m_tipTexts.reserve(count);
    const auto add = [&](HWND control, const std::wstring& text) {
        if (text.empty())
            return;
        m_tipTexts.push_back(text);
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = m_hwnd;
        ti.hinst = instance;
        ti.lpszText = m_tipTexts.back().data();
        if (control == rgRichtung.Handle) {
            // The frame is transparent to the mouse, so its tool is its area of the window.
            ti.uFlags = TTF_SUBCLASS;
            ti.uId = static_cast<UINT_PTR>(GetDlgCtrlID(control));
            GetWindowRect(control, &ti.rect);
            MapWindowPoints(nullptr, m_hwnd, reinterpret_cast<POINT*>(&ti.rect), 2);
        } else {
            ti.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
            ti.uId = reinterpret_cast<UINT_PTR>(control);
        }
        SendMessageW(m_tips, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&ti));
    };
    for (const FormControl& c : layout.controls) {
        add(controlNamed(c.name), c.toolTip);
        for (const FormControl& item : c.items)
            add(controlNamed(item.name), item.toolTip);
    }
}

void TfrmMain::updateItemTabStops() {
    // Only the checked item is a tab stop; with none checked, the first one is.
    const int checked = rgRichtung.ItemIndex();
    for (std::size_t i = 0; i < rgRichtung.Items.size(); ++i) {
        HWND item = rgRichtung.Items[i];
        const bool stop = static_cast<int>(i) == (checked < 0 ? 0 : checked);
        const LONG style = GetWindowLongW(item, GWL_STYLE);
        SetWindowLongW(item, GWL_STYLE, stop ? style | WS_TABSTOP : style & ~WS_TABSTOP);
    }
}

void TfrmMain::FormCreate(HWND /*Sender*/) {
    teilwerk::setDefaults();
}

void TfrmMain::setRecalculationObserver(RecalculationObserver observer) {
    m_observer = std::move(observer);
}

void TfrmMain::edDickeChange(HWND /*Sender*/) {
    const std::wstring winkel = textOf(edWinkel);
    const std::wstring dicke = textOf(edDicke);
    const std::wstring hoehe = textOf(edHoehe);
    const std::wstring breite = textOf(edBreite);
    const teilwerk::CalcInputs in{view(winkel), view(dicke), view(hoehe), view(breite),
                                  rgRichtung.ItemIndex()};
    if (m_observer)
        m_observer(in);
    const teilwerk::CalcOutputs out = teilwerk::recalculate(in);
    showResult(edSchnitt, out.Schnitt);
    showResult(edAnschlag, out.Anschlag);
}

void TfrmMain::showResult(HWND target, const std::optional<std::u16string>& text) {
    if (!text)
        return;
    const std::wstring shown(text->begin(), text->end());
    if (shown == textOf(target))
        return;
    ++m_quiet;
    SetWindowTextW(target, shown.c_str());
    --m_quiet;
}

int TfrmMain::inputIndex(HWND control) const {
    const HWND inputs[] = {edDicke, edWinkel, edHoehe, edBreite};
    for (int i = 0; i < 4; ++i)
        if (inputs[i] == control)
            return i;
    return -1;
}

void TfrmMain::onCommand(HWND control, int code) {
    if (m_quiet > 0)
        return;
    if (code == EN_CHANGE && inputIndex(control) >= 0) {
        // A change is a new text. The edit control also reports some edits twice (Wine's undo
        // notifies after replacing the text and again after selecting it), and the second report
        // finds the text that the first one already recalculated with.
        std::wstring& seen = m_seenTexts[inputIndex(control)];
        std::wstring now = textOf(control);
        if (now == seen)
            return;
        seen = std::move(now);
        edDickeChange(control);
        return;
    }
    if (code == BN_CLICKED) {
        for (HWND item : rgRichtung.Items)
            if (item == control) {
                // Clicks on the checked item and focus moves onto an unchecked one come here
                // too; only a new checked item is a change.
                const int index = rgRichtung.ItemIndex();
                if (index == m_shownItemIndex)
                    return;
                m_shownItemIndex = index;
                updateItemTabStops();
                edDickeChange(rgRichtung.Handle);
                return;
            }
    }
}

void TfrmMain::onActivate(bool active, bool minimized) {
    if (!active) {
        HWND focus = GetFocus();
        if (focus && IsChild(m_hwnd, focus))
            m_lastFocus = focus;
        return;
    }
    if (minimized)
        return;
    HWND target = m_lastFocus && IsWindow(m_lastFocus) && IsWindowEnabled(m_lastFocus)
                      ? m_lastFocus
                      : GetNextDlgTabItem(m_hwnd, nullptr, FALSE);
    if (target)
        SetFocus(target);
}

LRESULT TfrmMain::onControlColor(HDC dc, HWND control, UINT msg, WPARAM wParam, LPARAM lParam) {
    for (HWND edit : m_disabledEdits)
        if (edit == control && m_disabledBrush) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
            SetBkColor(dc, m_disabledColor);
            return reinterpret_cast<LRESULT>(m_disabledBrush);
        }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

bool TfrmMain::preTranslateMessage(MSG& msg) {
    if (!m_hwnd || (msg.hwnd != m_hwnd && !IsChild(m_hwnd, msg.hwnd)))
        return false;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)
        SendMessageW(m_tips, TTM_POP, 0, 0);
    return IsDialogMessageW(m_hwnd, &msg) != FALSE;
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
    case WM_CTLCOLORSTATIC:
        return onControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), msg,
                              wParam, lParam);
    case WM_SETTINGCHANGE:
        teilwerk::win32::refreshFormatSettings();
        return 0;
    case WM_QUERYENDSESSION:
        return TRUE;
    case WM_ENDSESSION:
        // Log-off or shutdown: nothing to save, so the process ends here, successfully.
        if (wParam)
            ExitProcess(0);
        return 0;
    case WM_DESTROY:
        if (frmMain == this)
            PostQuitMessage(0);
        return 0;
    case WM_NCDESTROY:
        m_hwnd = nullptr;
        return 0;
    default:
        return DefWindowProcW(m_hwnd, msg, wParam, lParam);
    }
}

LRESULT CALLBACK TfrmMain::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* self =
            static_cast<TfrmMain*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_hwnd = hwnd;
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<TfrmMain*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(hwnd, msg, wParam, lParam);
    try {
        return self->handleMessage(msg, wParam, lParam);
    } catch (...) {
        // No exception may unwind through the system's frames: show it, and the loop goes on.
        teilwerk::win32::showErrorBox(teilwerk::win32::currentExceptionMessage());
        return 0;
    }
}
