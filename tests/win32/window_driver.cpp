// SPDX-License-Identifier: MIT
// The shared table's driver for the Win32 window: real input through SendInput, pumped the way
// the program's message loop does it, and the controls read back with window messages and
// through the system's accessible objects.
#include "helpwindow.h"
#include "window_behaviour.h"
#include "window_fixture.h"

#include <commctrl.h>

#include <optional>
#include <string>

namespace {

using teilwerk::test::Frame;
using teilwerk::test::Key;
using teilwerk::test::Photo;
using teilwerk::test::Scheme;
using teilwerk::test::Size;

// On Windows a wchar_t is one UTF-16 unit, so copying unit by unit keeps surrogate pairs intact.
std::u16string u16(const std::wstring& text) {
    return {text.begin(), text.end()};
}

// The four edges in screen coordinates, not a position with a size.
Frame frameOf(HWND hwnd) {
    RECT r{};
    GetWindowRect(hwnd, &r);
    return {r.left, r.top, r.right, r.bottom};
}

// Carries out the shared table's steps on a MainWindow. The table names controls by strings;
// hwnd() looks each one up in controls() at the time of the call, so a name from the help window
// resolves only while that window exists. Input goes through m_main, and answers are read from the
// live windows rather than from copies kept here.
class Win32Driver final : public teilwerk::test::WindowDriver {
  public:
    Win32Driver() { m_main.open(); }
    // The window closes before the colours are put back. The colours go before the high contrast
    // setting, the reverse of the order in which useScheme applies them.
    ~Win32Driver() override {
        m_main.close();
        m_colours.reset();
        m_highContrast.reset();
        // Wine keeps the regional settings for the whole session, beyond this process.
        if (!m_savedSymbol.empty())
            SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, m_savedSymbol.c_str());
    }

    // Waits for the foreground as well, because the system sends SendInput's keys to the
    // foreground window, whichever program it belongs to.
    bool isOpen() {
        return m_main.window && waitUntil([&] { return mainActive(); });
    }

    void type(std::u16string_view text) override {
        m_main.type(std::wstring(text.begin(), text.end()));
    }

    void press(Key key) override;

    void click(std::string_view name, int x, int y) override { m_main.click(hwnd(name), x, y); }

    // The last argument is the number of clicks.
    void doubleClick(std::string_view name, int x, int y) override {
        m_main.click(hwnd(name), x, y, 2);
    }

    void setClipboard(std::u16string_view text) override {
        m_main.setClipboard(std::wstring(text.begin(), text.end()));
    }

    void activateOtherWindowAndBack() override {
        // A small visible window of this process takes the foreground, so that the main window is
        // really deactivated and activated again. It is destroyed only afterwards: destroying the
        // active window would leave it to the system which window comes next.
        HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10,
                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        SetForegroundWindow(other);
        EXPECT_TRUE(waitUntil([&] { return GetForegroundWindow() == other; }));
        activateMainWindow();
        DestroyWindow(other);
    }

    void activateMainWindow() override {
        SetForegroundWindow(m_main.window->Handle());
        EXPECT_TRUE(waitUntil([&] { return mainActive(); }));
    }

    void closeHelp() override {
        // Does nothing when there is no help window. The pump afterwards handles messages that
        // closing has left in the queue.
        if (HWND h = helpHandle()) {
            SendMessageW(h, WM_CLOSE, 0, 0);
            m_main.pump();
        }
    }

    void changeDecimalSymbol(char16_t symbol) override {
        // Saved at the first change only. With a comma set by the user, a change to a point and
        // then to another symbol still keeps the comma for the destructor to restore; saving each
        // time would keep the point.
        if (m_savedSymbol.empty()) {
            wchar_t saved[8] = {};
            GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, saved, 8);
            m_savedSymbol = saved;
        }
        const wchar_t text[] = {static_cast<wchar_t>(symbol), L'\0'};
        EXPECT_TRUE(SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, text));
        // SetLocaleInfoW tells no window of the change. This message with "intl" is how programs
        // learn of new regional settings, so it is sent here by hand.
        SendMessageW(m_main.window->Handle(), WM_SETTINGCHANGE, 0,
                     reinterpret_cast<LPARAM>(L"intl"));
        m_main.pump();
    }

    Size size(std::string_view name) override {
        // A client rectangle starts at 0, 0, so its right and bottom edges are the width and
        // height.
        RECT r{};
        GetClientRect(hwnd(name), &r);
        return {r.right, r.bottom};
    }

    std::u16string text(std::string_view name) override { return u16(m_main.text(hwnd(name))); }

    std::pair<int, int> selection(std::string_view name) override {
        const auto [start, end] = m_main.selection(hwnd(name));
        return {static_cast<int>(start), static_cast<int>(end)};
    }

    std::string focused() override {
        HWND focus = GetFocus();
        // The main window is in the list under its own name but is no control, so focus on the
        // window itself gives an empty name, as does focus on anything not listed.
        for (const auto& [name, control] : controls())
            if (control == focus && control != m_main.window->Handle())
                return name;
        return {};
    }

    bool isChecked(std::string_view item) override { return m_main.isChecked(hwnd(item)); }

    bool isEnabled(std::string_view name) override { return IsWindowEnabled(hwnd(name)); }

    // Asks for the system-wide foreground window, so it is false while the help window or another
    // program is in front.
    bool mainActive() override { return GetForegroundWindow() == m_main.window->Handle(); }

    Frame mainFrame() override { return frameOf(m_main.window->Handle()); }

    Size mainClientSize() override { return size("TfrmMain"); }

    // The field shows the red tint of the default colours.
    bool isMarkedInvalid(std::string_view input) override {
        return teilwerk::test::readText(photograph(input)).background ==
               teilwerk::form::FormColor{255, 224, 224};
    }

    bool isMarkedOutOfDate(std::string_view result) override {
        return MainWindow::struckThrough(hwnd(result));
    }

    // The colours as the control panel sets them; both windows repaint before the photographs
    // are read.
    void useScheme(Scheme scheme) override {
        // Both are undone first, so one scheme is never laid over another. For the default scheme
        // this is all there is to do.
        m_colours.reset();
        m_highContrast.reset();
        if (scheme == Scheme::HighContrastBlack) {
            m_highContrast.emplace();
            m_colours.emplace(SystemColours::highContrastBlack());
        } else if (scheme == Scheme::Dark) {
            m_colours.emplace(SystemColours::dark());
        }
        m_main.pump();
    }

    Photo photograph(std::string_view name) override { return MainWindow::photograph(hwnd(name)); }

    std::u16string accessibleName(std::string_view name) override {
        return u16(MainWindow::accessibleText(hwnd(name), false));
    }

    // The description the window gives for a mark: Wine keeps no description set through the
    // system's annotations, so the window's own account of it is read.
    std::u16string accessibleDescription(std::string_view name) override {
        // The help window describes its own controls; for the others the main window's mark
        // description is read, which is empty for an unmarked field.
        HWND control = hwnd(name);
        if (inHelp(control))
            return help()->givenAccessibleText(control).description;
        return u16(m_main.window->markDescription(control));
    }

    std::u16string toolTip(std::string_view name) override {
        HWND control = hwnd(name);
        // Starts zeroed, so a tool the tooltip control does not know gives an empty text. The 128
        // passed with TTM_GETTEXTW is this buffer's length and has to change with it.
        wchar_t buffer[128] = {};
        TTTOOLINFOW ti{};
        ti.cbSize = sizeof ti;
        ti.lpszText = buffer;
        if (inHelp(control)) {
            // A tooltip control finds a tool by the pair of hwnd and uId, so both have to match
            // what the window registered. In the help window uId is the control's own handle.
            ti.hwnd = helpHandle();
            ti.uId = reinterpret_cast<UINT_PTR>(control);
            SendMessageW(help()->toolTips(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&ti));
            return u16(buffer);
        }
        ti.hwnd = m_main.window->Handle();
        // The group's frame lets the mouse through, so its tool is an area named by its id.
        ti.uId = control == m_main.window->rgRichtung.Handle
                     ? static_cast<UINT_PTR>(GetDlgCtrlID(control))
                     : reinterpret_cast<UINT_PTR>(control);
        ti.lpszText = buffer;
        SendMessageW(m_main.window->toolTips(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&ti));
        return u16(buffer);
    }

    teilwerk::test::ToolTipTimes toolTipTimes(std::string_view name) override {
        // Each window has its own tooltip control. Both times are in milliseconds: the delay
        // before a tip shows, and how long it stays while the mouse rests.
        HWND tips = inHelp(hwnd(name)) ? help()->toolTips() : m_main.window->toolTips();
        return {static_cast<int>(SendMessageW(tips, TTM_GETDELAYTIME, TTDT_INITIAL, 0)),
                static_cast<int>(SendMessageW(tips, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0))};
    }

    std::vector<teilwerk::test::Recalculation> recalculations() override {
        std::vector<teilwerk::test::Recalculation> runs;
        // Kept in the order of m_main.runs, since the last clearRecalculations or since the start.
        for (const Recalculation& r : m_main.runs)
            runs.push_back({u16(r.dicke), u16(r.winkel), u16(r.hoehe), u16(r.breite), r.itemIndex});
        return runs;
    }

    void clearRecalculations() override { m_main.runs.clear(); }

    // The window handle as a number, 0 while there is no help window.
    std::uintptr_t helpId() override { return reinterpret_cast<std::uintptr_t>(helpHandle()); }

    // The help window can exist without being visible, so both are asked.
    bool helpVisible() override { return helpHandle() && IsWindowVisible(helpHandle()); }

    bool helpActive() override { return helpHandle() && GetForegroundWindow() == helpHandle(); }

    Frame helpFrame() override { return helpHandle() ? frameOf(helpHandle()) : Frame{}; }

    std::u16string helpTitle() override {
        return helpHandle() ? textOf(helpHandle()) : std::u16string();
    }

    // The picture's words are the drawing control's window text, which the system's accessible
    // object reports as its name.
    std::u16string helpDescription() override {
        return help() ? textOf(help()->view().Handle()) : std::u16string();
    }

    std::u16string helpText() override {
        return help() ? textOf(help()->helpText()) : std::u16string();
    }

    // Empty without a help window. The text is read whether or not the note shows, which
    // helpNoteShown answers separately.
    std::u16string helpNote() override { return help() ? textOf(help()->note()) : u""; }

    bool helpNoteShown() override { return help() && IsWindowVisible(help()->note()); }

    std::u16string helpWarning() override { return help() ? textOf(help()->warning()) : u""; }

    bool helpWarningShown() override { return help() && IsWindowVisible(help()->warning()); }

    bool helpGreyed() override { return help() && help()->view().drawing().greyed; }

    // The picture as the window paints it, hashed (FNV-1a over the pixels).
    std::uint64_t helpPicture() override {
        if (!help())
            return 0;
        HWND view = help()->view().Handle();
        RECT client;
        GetClientRect(view, &client);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = client.right;
        // A negative height makes the bitmap top-down, so that its first bytes are the picture's
        // top row.
        info.bmiHeader.biHeight = -client.bottom;
        info.bmiHeader.biPlanes = 1;
        // At 32 bits per pixel rows have no padding, so width x height x 4 bytes is the whole
        // picture: 10 x 5 pixels are 200 bytes.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        HDC dc = CreateCompatibleDC(nullptr);
        HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(dc, bitmap);
        // Has the control paint itself into the bitmap, so windows lying over it on the screen do
        // not change the hash.
        EXPECT_TRUE(PrintWindow(view, dc, PW_CLIENTONLY));
        // GDI may hold drawing calls back in a batch; they have to be carried out before the
        // pixels are read directly from memory.
        GdiFlush();
        // The start value of 64-bit FNV-1a. Each byte is XORed in before the multiplication, which
        // wraps modulo 2^64, so the order of the pixels counts as well as their values.
        std::uint64_t hash = 0xcbf29ce484222325u;
        const auto* bytes = static_cast<const unsigned char*>(bits);
        for (LONG i = 0; i < client.right * client.bottom * 4; ++i)
            hash = (hash ^ bytes[i]) * 0x100000001b3u;
        // A bitmap cannot be deleted while it is selected into a device context. The pixels belong
        // to the bitmap, so the hash has to be complete by now.
        SelectObject(dc, old);
        DeleteObject(bitmap);
        DeleteDC(dc);
        return hash;
    }

  protected:
    void processEvents(int ms) override { m_main.pump(static_cast<DWORD>(ms)); }

  private:
    // Null while there is no help window. Asked anew each time, because the window may come and go
    // between two steps.
    TfrmHilfe* help() const { return m_main.window->helpWindow(); }
    HWND helpHandle() const { return help() ? help()->Handle() : nullptr; }

    static std::u16string textOf(HWND hwnd) { return u16(MainWindow::text(hwnd)); }

    // IsChild covers descendants at every depth but not the help window itself. A null control,
    // from a name that was not found, counts as not in the help.
    bool inHelp(HWND control) const {
        return control && helpHandle() && IsChild(helpHandle(), control);
    }

    // Built afresh on each call, since the help window's controls are listed only while it exists.
    // The main window's names come first and so win a search if a name occurs twice.
    std::vector<std::pair<std::string, HWND>> controls() const {
        std::vector<std::pair<std::string, HWND>> all = mainControls();
        if (const TfrmHilfe* h = help()) {
            using teilwerk::form::Probemass;
            // The names lack their prefix: with "lb" and "ed" added below, AnschlagUnten gives
            // lbAnschlagUnten for the caption and edAnschlagUnten for the field.
            const std::pair<Probemass, const char*> measures[] = {
                {Probemass::AnschlagUnten, "AnschlagUnten"},
                {Probemass::GegenseiteUnten, "GegenseiteUnten"},
                {Probemass::AnschlagOben, "AnschlagOben"}};
            all.emplace_back("gbProbeschnitt", h->sectionBox());
            for (const auto& [mass, name] : measures) {
                all.emplace_back(std::string("lb") + name, h->caption(mass));
                all.emplace_back(std::string("ed") + name, h->field(mass));
            }
            all.emplace_back("lbProbeErgebnis", h->resultLines());
            all.emplace_back("btUebernehmen", h->takeOverButton());
            all.emplace_back("btDrucken", h->printCardButton());
            all.emplace_back("lbDruckHinweis", h->printCardNote());
        }
        return all;
    }

    // The table's names paired with the window's handles. A control that the table is to reach has
    // to be entered here, or hwnd() reports a failure for it.
    std::vector<std::pair<std::string, HWND>> mainControls() const {
        const TfrmMain& w = *m_main.window;
        return {{"TfrmMain", w.Handle()},
                {"rgRichtung", w.rgRichtung.Handle},
                {"rbLinks", w.rgRichtung.Items.at(0)},
                {"rbRechts", w.rgRichtung.Items.at(1)},
                {"Label1", w.Label1},
                {"Label2", w.Label2},
                {"Label3", w.Label3},
                {"Label4", w.Label4},
                {"Label5", w.Label5},
                {"Label6", w.Label6},
                {"Label7", w.Label7},
                {"edDicke", w.edDicke},
                {"edWinkel", w.edWinkel},
                {"edHoehe", w.edHoehe},
                {"edBreite", w.edBreite},
                {"edSchnitt", w.edSchnitt},
                {"edAnschlag", w.edAnschlag}};
    }

    // An unknown name fails the test but does not stop it; the caller goes on with a null handle.
    HWND hwnd(std::string_view name) const {
        for (const auto& [n, control] : controls())
            if (n == name)
                return control;
        ADD_FAILURE() << "no control " << name;
        return nullptr;
    }

    MainWindow m_main;
    std::optional<HighContrast> m_highContrast; // while the scheme is High Contrast Black
    std::optional<SystemColours> m_colours;     // while the scheme is not the default
    // Empty means that the symbol was never changed and the destructor has nothing to restore.
    std::wstring m_savedSymbol; // the user's decimal symbol before changeDecimalSymbol
};

// The two flags after the virtual key are Shift and then Ctrl, so CtrlTab passes false, true and
// CtrlShiftTab passes true, true.
void Win32Driver::press(Key key) {
    switch (key) {
    case Key::Tab:
        return m_main.key(VK_TAB);
    case Key::ShiftTab:
        return m_main.key(VK_TAB, true);
    case Key::CtrlTab:
        return m_main.key(VK_TAB, false, true);
    case Key::CtrlShiftTab:
        return m_main.key(VK_TAB, true, true);
    case Key::AltTab:
        // The flags of key() cover only Shift and Ctrl here, so Alt is given as a held key of a
        // chord.
        return m_main.chord({VK_MENU}, VK_TAB);
    case Key::Left:
        return m_main.key(VK_LEFT);
    case Key::Right:
        return m_main.key(VK_RIGHT);
    case Key::Up:
        return m_main.key(VK_UP);
    case Key::Down:
        return m_main.key(VK_DOWN);
    case Key::Home:
        return m_main.key(VK_HOME);
    case Key::End:
        return m_main.key(VK_END);
    case Key::ShiftHome:
        return m_main.key(VK_HOME, true);
    case Key::ShiftEnd:
        return m_main.key(VK_END, true);
    case Key::ShiftRight:
        return m_main.key(VK_RIGHT, true);
    case Key::Backspace:
        return m_main.key(VK_BACK);
    case Key::Delete:
        return m_main.key(VK_DELETE);
    case Key::Space:
        return m_main.key(VK_SPACE);
    case Key::Enter:
        return m_main.key(VK_RETURN);
    case Key::KeypadEnter:
        // Both Enter keys have the same virtual key, VK_RETURN; only the extended-key flag marks
        // the one on the keypad.
        return m_main.chord({}, VK_RETURN, KEYEVENTF_EXTENDEDKEY);
    case Key::Escape:
        return m_main.key(VK_ESCAPE);
    case Key::F1:
        return m_main.key(VK_F1);
    case Key::CtrlA:
        return m_main.key('A', false, true);
    case Key::CtrlX:
        return m_main.key('X', false, true);
    case Key::CtrlV:
        return m_main.key('V', false, true);
    case Key::CtrlZ:
        return m_main.key('Z', false, true);
    }
    // Each case returns, so only a key without a case gets here. It fails the test instead of
    // silently pressing nothing.
    ADD_FAILURE() << "no virtual key for " << static_cast<int>(key);
}

} // namespace

// Null when the window did not open or did not reach the foreground in time; the driver's
// destructor then closes what was opened.
std::unique_ptr<teilwerk::test::WindowDriver> teilwerk::test::openWindow() {
    auto driver = std::make_unique<Win32Driver>();
    if (!driver->isOpen())
        return nullptr;
    return driver;
}
