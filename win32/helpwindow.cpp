// SPDX-License-Identifier: MIT
#include "helpwindow.h"

#include "wide.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <utility>

namespace form = teilwerk::form;

namespace {

constexpr wchar_t helpClassName[] = L"TfrmHilfe";
constexpr wchar_t viewClassName[] = L"TSetupView";
constexpr DWORD helpStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;

COLORREF colorOf(form::FormColor c) {
    return RGB(c.red, c.green, c.blue);
}

// The text height of "0" in the font over 16, the unit the main window's layout scales by too.
double unitOf(HFONT font) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    SIZE size{};
    GetTextExtentPoint32W(dc, L"0", 1, &size);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return size.cy > 0 ? size.cy / 16.0 : 1.0;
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

// A GDI object selected into a device context for the scope.
class Selected {
  public:
    Selected(HDC dc, HGDIOBJ object, bool owned = true)
        : m_dc(dc), m_object(object), m_old(SelectObject(dc, object)), m_owned(owned) {}
    ~Selected() {
        SelectObject(m_dc, m_old);
        if (m_owned)
            DeleteObject(m_object);
    }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

  private:
    HDC m_dc;
    HGDIOBJ m_object, m_old;
    bool m_owned;
};

struct Vec {
    double x, y;
    Vec operator+(Vec o) const { return {x + o.x, y + o.y}; }
    Vec operator-(Vec o) const { return {x - o.x, y - o.y}; }
    Vec operator*(double f) const { return {x * f, y * f}; }
    double length() const { return std::hypot(x, y); }
};

POINT pixel(Vec v) {
    return {static_cast<LONG>(std::lround(v.x)), static_cast<LONG>(std::lround(v.y))};
}

void line(HDC dc, Vec a, Vec b) {
    const POINT pa = pixel(a), pb = pixel(b);
    MoveToEx(dc, pa.x, pa.y, nullptr);
    LineTo(dc, pb.x, pb.y);
}

// A text centred on a point.
void textAt(HDC dc, Vec centre, const std::u16string& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, wide(text), static_cast<int>(text.size()), &size);
    const POINT c = pixel(centre);
    RECT box{c.x - size.cx / 2 - 2, c.y - size.cy / 2, c.x + (size.cx + 1) / 2 + 2,
             c.y + (size.cy + 1) / 2};
    DrawTextW(dc, wide(text), static_cast<int>(text.size()), &box,
              DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

} // namespace

// ---- TSetupView ---------------------------------------------------------------------------------

TSetupView::TSetupView(HINSTANCE instance, HWND parent, HFONT font)
    : m_font(font), m_unit(unitOf(font)) {
    registerClass(instance, viewClassName, &teilwerk::win32::windowProcOf<TSetupView>,
                  COLOR_WINDOW);
    CreateWindowExW(0, viewClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent, nullptr,
                    instance, this);
    if (!m_hwnd)
        throw std::runtime_error("Die Zeichnung der Hilfe lässt sich nicht anlegen");
}

TSetupView::~TSetupView() {
    if (m_hwnd)
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
}

void TSetupView::setDrawing(form::SetupDrawing drawing) {
    m_drawing = std::move(drawing);
    SetWindowTextW(m_hwnd, wide(m_drawing.description));
    InvalidateRect(m_hwnd, nullptr, FALSE);
}

void TSetupView::paint(HDC dc, const RECT& area) const {
    FillRect(dc, &area, GetSysColorBrush(COLOR_WINDOW));
    const form::SetupDrawing& d = m_drawing;
    if (d.shapes.empty())
        return;
    const double u = m_unit;
    const double width = area.right - area.left, height = area.bottom - area.top;
    const double margin = 8 * u;
    const double scale = std::min((width - 2 * margin) / (d.right - d.left),
                                  (height - 2 * margin) / (d.top - d.bottom));
    if (!(scale > 0))
        return;
    // The extent centred in the area, y up.
    const double ox = area.left + margin + ((width - 2 * margin) - scale * (d.right - d.left)) / 2;
    const double oy = area.top + margin + ((height - 2 * margin) - scale * (d.top - d.bottom)) / 2;
    const auto at = [&](const form::Point& q) {
        return Vec{ox + (q.x - d.left) * scale, oy + (d.top - q.y) * scale};
    };
    const bool plain = d.greyed || d.schematic;
    const COLORREF ink = plain ? colorOf(form::plainInk) : GetSysColor(COLOR_WINDOWTEXT);
    const int thin = std::max(1, static_cast<int>(std::lround(u)));

    for (const form::Shape& shape : d.shapes) {
        std::vector<POINT> outline;
        for (const form::Point& q : shape.outline)
            outline.push_back(pixel(at(q)));
        if (outline.size() < 3)
            continue;
        const form::FormColor fill = form::fillOf(shape.part);
        const double penWidth = shape.part == form::Part::Workpiece ? 1.5 : 1.0;
        Selected brush(dc, CreateSolidBrush(colorOf(plain ? form::faded(fill) : fill)));
        Selected pen(
            dc, CreatePen(PS_SOLID, std::max(1, static_cast<int>(std::lround(penWidth * u))), ink));
        Polygon(dc, outline.data(), static_cast<int>(outline.size()));
    }

    Selected pen(dc, CreatePen(PS_SOLID, thin, ink));
    Selected brush(dc, CreateSolidBrush(ink));
    Selected font(dc, m_font, false);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, ink);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const double textHeight = metrics.tmHeight;

    for (const form::Dimension& dim : d.dimensions) {
        const Vec a = at(dim.from), b = at(dim.to);
        const Vec ab = b - a;
        if (!(ab.length() > 0))
            continue;
        const Vec along = ab * (1 / ab.length());
        const Vec side{-along.y, along.x};
        const auto [lineFrom, lineTo] = form::dimensionLine(dim);
        const Vec la = at(lineFrom), lb = at(lineTo);
        const Vec shift = la - a;
        // The extension lines reach a little beyond the dimension line.
        line(dc, a, la + shift * 0.15);
        line(dc, b, lb + shift * 0.15);
        line(dc, la, lb);
        for (const auto& [tip, dir] : {std::pair{la, along}, std::pair{lb, along * -1}}) {
            const Vec back = tip + dir * (6 * u);
            const POINT head[] = {pixel(tip), pixel(back + side * (2.5 * u)),
                                  pixel(back - side * (2.5 * u))};
            Polygon(dc, head, 3);
        }
        const double shiftLength = shift.length();
        const Vec away = shiftLength > 0 ? shift * (1 / shiftLength) : Vec{0, 0};
        textAt(dc, (la + lb) * 0.5 + away * (textHeight * 0.7), dim.text);
    }
    if (d.angle) {
        const Vec v = at(d.angle->vertex);
        const double r = d.angle->radius * scale;
        constexpr double degree = std::numbers::pi / 180;
        const double from = d.angle->fromDegrees, to = d.angle->toDegrees;
        // AngleArc draws a line from the current position to the arc's start: begin there.
        const POINT start = pixel(v + Vec{std::cos(from * degree), -std::sin(from * degree)} * r);
        const POINT centre = pixel(v);
        MoveToEx(dc, start.x, start.y, nullptr);
        AngleArc(dc, centre.x, centre.y, static_cast<DWORD>(std::lround(r)),
                 static_cast<FLOAT>(from), static_cast<FLOAT>(to - from));
        const double mid = (from + to) / 2 * degree;
        textAt(dc, v + Vec{std::cos(mid), -std::sin(mid)} * (r + 12 * u), d.angle->text);
    }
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

TfrmHilfe::TfrmHilfe(HINSTANCE instance, HWND owner, HFONT font)
    : m_font(font), m_unit(unitOf(font)) {
    createWindow(instance, owner);
    m_view = std::make_unique<TSetupView>(instance, Handle(), font);
    const auto make = [&](const std::u16string& text) {
        HWND hwnd = CreateWindowExW(0, L"STATIC", wide(text), WS_CHILD | SS_LEFT | SS_NOPREFIX, 0,
                                    0, 0, 0, Handle(), nullptr, instance, nullptr);
        if (!hwnd)
            throw std::runtime_error("Ein Text der Hilfe lässt sich nicht anlegen");
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        return hwnd;
    };
    std::u16string paragraphs;
    for (std::u16string_view paragraph : form::helpParagraphs())
        paragraphs += (paragraphs.empty() ? u"" : u"\r\n\r\n") + std::u16string(paragraph);
    m_note = make(u"");
    m_helpText = make(paragraphs);
    ShowWindow(m_helpText, SW_SHOW);
    layOut();
}

void TfrmHilfe::createWindow(HINSTANCE instance, HWND owner) {
    registerClass(instance, helpClassName, &teilwerk::win32::windowProcOf<TfrmHilfe>,
                  COLOR_BTNFACE);
    const int width = static_cast<int>(std::lround(520 * m_unit));
    const int height = static_cast<int>(std::lround(560 * m_unit));
    RECT outer{0, 0, width, height};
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
    const int length = GetWindowTextLengthW(control);
    std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
    text.resize(static_cast<std::size_t>(GetWindowTextW(control, text.data(), length + 1)));
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, m_font);
    RECT box{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &box,
              DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_LEFT);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return box.bottom - box.top;
}

void TfrmHilfe::layOut() {
    if (!Handle() || !m_view || !m_helpText)
        return;
    RECT client;
    GetClientRect(Handle(), &client);
    const int margin = static_cast<int>(std::lround(11 * m_unit));
    const int spacing = static_cast<int>(std::lround(6 * m_unit));
    const int width = std::max(0, static_cast<int>(client.right) - 2 * margin);
    const bool withNote = GetWindowTextLengthW(m_note) > 0;
    const int noteHeight = withNote ? textHeightFor(m_note, width) : 0;
    const int helpHeight = textHeightFor(m_helpText, width);
    // The picture takes what the texts leave.
    const int viewHeight = std::max(0, static_cast<int>(client.bottom) - 2 * margin - spacing -
                                           helpHeight - (withNote ? noteHeight + spacing : 0));
    int y = margin;
    MoveWindow(m_view->Handle(), margin, y, width, viewHeight, TRUE);
    y += viewHeight + spacing;
    if (withNote) {
        MoveWindow(m_note, margin, y, width, noteHeight, TRUE);
        y += noteHeight + spacing;
    }
    ShowWindow(m_note, withNote ? SW_SHOWNA : SW_HIDE);
    MoveWindow(m_helpText, margin, y, width, helpHeight, TRUE);
}

void TfrmHilfe::setDrawing(form::SetupDrawing drawing) {
    std::wstring noteNow(static_cast<std::size_t>(GetWindowTextLengthW(m_note)) + 1, L'\0');
    noteNow.resize(static_cast<std::size_t>(
        GetWindowTextW(m_note, noteNow.data(), static_cast<int>(noteNow.size()))));
    if (utf16(noteNow) != std::u16string_view(drawing.note)) {
        SetWindowTextW(m_note, wide(drawing.note));
        layOut();
    }
    m_view->setDrawing(std::move(drawing));
}

void TfrmHilfe::bringToFront() {
    if (!m_placed) {
        // Beside the main window, on its right where there is room, else on its left; inside the
        // work area of its monitor either way.
        m_placed = true;
        HWND owner = GetWindow(Handle(), GW_OWNER);
        RECT main, self;
        GetWindowRect(owner, &main);
        GetWindowRect(Handle(), &self);
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(owner, MONITOR_DEFAULTTONEAREST), &monitor);
        const RECT& work = monitor.rcWork;
        const LONG w = self.right - self.left, h = self.bottom - self.top;
        const LONG gap = static_cast<LONG>(std::lround(8 * m_unit));
        LONG x = main.right + gap;
        if (x + w > work.right)
            x = main.left - gap - w;
        x = std::max(work.left, std::min(x, work.right - w));
        const LONG y = std::max(work.top, std::min(main.top, work.bottom - h));
        SetWindowPos(Handle(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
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
    return false;
}

LRESULT TfrmHilfe::handleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_CLOSE:
        // Closing only hides it; the next F1 shows the same window.
        ShowWindow(Handle(), SW_HIDE);
        return 0;
    case WM_SIZE:
        layOut();
        return 0;
    case WM_NCDESTROY:
        // Destroyed by the system with its owner: nothing left to destroy.
        (void)m_window.release();
        return 0;
    default:
        return DefWindowProcW(Handle(), msg, wParam, lParam);
    }
}
