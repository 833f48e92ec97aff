// SPDX-License-Identifier: MIT
// The shared table's driver for the web page: WebDriver's key and pointer actions in headless
// Chromium, on the wide layout (the window's own, 1280 x 800), the page read back through scripts
// and, for what a screen reader gets, Chromium's accessibility tree. One browser serves every
// case; each case loads the page afresh, which is a new window with the presets.
#include "browser.h"
#include "window_behaviour.h"

#include <png.h>

#include <chrono>
#include <thread>

namespace teilwerk::test {
namespace {

// WebDriver's codes for the keys that are no characters.
namespace wd {
// These are private-use code points, three bytes each in UTF-8, which WebDriver reads as keys and
// not as characters to be typed. They go into the same "value" field of a key action as an
// ordinary letter does.
constexpr const char* Tab = "\uE004";
constexpr const char* Shift = "\uE008";
constexpr const char* Control = "\uE009";
constexpr const char* Alt = "\uE00A";
constexpr const char* Left = "\uE012";
constexpr const char* Up = "\uE013";
constexpr const char* Right = "\uE014";
constexpr const char* Down = "\uE015";
constexpr const char* Home = "\uE011";
constexpr const char* End = "\uE010";
constexpr const char* Backspace = "\uE003";
constexpr const char* Delete = "\uE017";
constexpr const char* Enter = "\uE007";
constexpr const char* Return = "\uE006";
constexpr const char* Escape = "\uE00C";
constexpr const char* F1 = "\uE031";
} // namespace wd

// One key stroke with its modifiers in the order they go down. The pointers refer to string
// literals, so a Chord can be copied and returned freely.
struct Chord {
    std::vector<const char*> modifiers;
    const char* key;
};

// Control chords name the letter in lower case, since Shift is not held. CtrlShiftTab, for
// example, gives the modifiers Control and Shift and then the key Tab, and press() sends them in
// that order.
Chord chordOf(Key key) {
    switch (key) {
    case Key::Tab:
        return {{}, wd::Tab};
    case Key::ShiftTab:
        return {{wd::Shift}, wd::Tab};
    case Key::CtrlTab:
        return {{wd::Control}, wd::Tab};
    case Key::CtrlShiftTab:
        return {{wd::Control, wd::Shift}, wd::Tab};
    case Key::AltTab:
        return {{wd::Alt}, wd::Tab};
    case Key::Left:
        return {{}, wd::Left};
    case Key::Right:
        return {{}, wd::Right};
    case Key::Up:
        return {{}, wd::Up};
    case Key::Down:
        return {{}, wd::Down};
    case Key::Home:
        return {{}, wd::Home};
    case Key::End:
        return {{}, wd::End};
    case Key::ShiftHome:
        return {{wd::Shift}, wd::Home};
    case Key::ShiftEnd:
        return {{wd::Shift}, wd::End};
    case Key::ShiftRight:
        return {{wd::Shift}, wd::Right};
    case Key::Backspace:
        return {{}, wd::Backspace};
    case Key::Delete:
        return {{}, wd::Delete};
    case Key::Space:
        return {{}, " "};
    case Key::Enter:
        return {{}, wd::Enter};
    case Key::KeypadEnter:
        return {{}, wd::Return};
    case Key::Escape:
        return {{}, wd::Escape};
    case Key::F1:
        return {{}, wd::F1};
    case Key::CtrlA:
        return {{wd::Control}, "a"};
    case Key::CtrlX:
        return {{wd::Control}, "x"};
    case Key::CtrlV:
        return {{wd::Control}, "v"};
    case Key::CtrlZ:
        return {{wd::Control}, "z"};
    }
    // The switch has no default, so a compiler can warn when a new Key has no case. This return
    // only serves a value that none of the cases names.
    return {{}, wd::Escape};
}

// Script results arrive as UTF-8 and the driver interface speaks UTF-16, so this decodes the one
// into the other. The lead byte gives the length of the sequence; the input is taken to be
// well-formed UTF-8. "ö" is C3 B6: 0x03 shifted by six bits, with 0x36 added, gives 0xF6.
std::u16string u16(const std::string& s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int n;
        if (c < 0x80) {
            cp = c;
            n = 1;
        } else if (c < 0xE0) {
            cp = c & 0x1F;
            n = 2;
        } else if (c < 0xF0) {
            cp = c & 0x0F;
            n = 3;
        } else {
            cp = c & 0x07;
            n = 4;
        }
        // The bound on i + k keeps a sequence cut off at the end of the string from being read
        // past it; i then moves beyond the size and the outer loop ends.
        for (int k = 1; k < n && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        i += n;
        // Code points above the basic plane need a surrogate pair. U+1F600 less 0x10000 is 0xF600;
        // its upper bits, 0x3D, give D83D and its lower ten, 0x200, give DE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
    }
    return out;
}

// The element that stands for a name of the form: a direction item is the item with its caption,
// as on the desktop, where the item's rectangle holds both.
constexpr const char* elementOf = R"(
    const elementOf = (name) => {
      if (name === 'TfrmMain') return document.getElementById('frmMain');
      const e = document.getElementById(name);
      if (e && e.type === 'radio') return e.closest('label');
      return e;
    };)";

// A screenshot's pixels; a failure, and no pixels, where the bytes are no PNG.
Photo decodePng(const std::string& bytes) {
    // libpng's simplified interface wants the structure zeroed and its version filled in before
    // the first call.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) {
        ADD_FAILURE() << "the screenshot is no PNG: " << png.message;
        return {};
    }
    // The first call has read only the header. The format must be chosen before the buffer is
    // sized, because PNG_IMAGE_SIZE depends on it: RGB means three bytes a pixel, whatever the
    // file itself holds.
    png.format = PNG_FORMAT_RGB;
    std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(png));
    // A row stride of 0 stands for tightly packed rows, which the plain walk in steps of three
    // below relies on.
    if (!png_image_finish_read(&png, nullptr, rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << "the screenshot does not decode: " << png.message;
        png_image_free(&png);
        return {};
    }
    Photo photo;
    photo.width = static_cast<int>(png.width);
    photo.height = static_cast<int>(png.height);
    photo.pixels.reserve(rgb.size() / 3);
    // Pixels are stored row by row from the top, so the pixel at x, y is at index y * width + x.
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3)
        photo.pixels.push_back({rgb[i], rgb[i + 1], rgb[i + 2]});
    return photo;
}

// The browser starts at the first call and lives until the program ends. With a pixel ratio of 1,
// one CSS pixel is one pixel of a screenshot, so the sizes read by scripts and the photographs use
// the same unit.
Browser& sharedBrowser() {
    static const std::unique_ptr<Browser> browser = [] {
        BrowserOptions wide;
        wide.width = 1280;
        wide.height = 800;
        wide.pixelRatio = 1;
        wide.touch = false;
        wide.language = "de-DE";
        return std::make_unique<Browser>(TEILWERK_WEB_SITE, wide);
    }();
    return *browser;
}

// The test's calls become key and pointer actions, scripts or DevTools commands. Since the browser
// outlives each driver, whatever a case changes in it must be undone: the constructor resets the
// language, the destructor the colour scheme.
class WebDriver final : public WindowDriver {
  public:
    WebDriver() : m_browser(sharedBrowser()) {
        // An earlier case may have left the browser on the decimal point. The language is put back
        // before the page loads, so that the page starts with the comma.
        changeDecimalSymbol(u',');
        // The counter gives each load an address of its own, such as index.html?1 and then
        // index.html?2, so opening it is a real navigation and nothing typed in the last case
        // stays.
        m_browser.open("index.html?" + std::to_string(++m_loads));
        m_browser.waitUntilReady();
        // The window shows with the focus on the first tab stop, as the desktop's does, and it is
        // the active one: a new page may get the browser window's focus a moment after it loads.
        m_browser.cdp("Page.bringToFront");
        m_browser.script("document.getElementById('rbLinks').focus();");
        // The focus is polled because it may arrive late. Missing it marks the case as failed, but
        // the driver is still built: a constructor has no return value by which to refuse.
        if (!m_browser.waitUntil(
                [&] { return m_browser.script("return document.hasFocus();").get<bool>(); }))
            ADD_FAILURE() << "the page does not get the browser window's focus";
    }

    // The browser serves the next case too: it goes back to the system's own scheme.
    ~WebDriver() override {
        if (!m_schemeSet)
            return;
        // A destructor must not let an exception out, as that would end the whole test program.
        // The error becomes a failure of the current case instead.
        try {
            // An empty media type and an empty feature list switch the emulation off, where naming
            // a light scheme would only replace one emulation with another.
            m_browser.cdp("Emulation.setEmulatedMedia",
                          {{"media", ""}, {"features", Json::array()}});
        } catch (const std::exception& e) {
            ADD_FAILURE() << "the browser keeps the scheme: " << e.what();
        }
    }

    // Each UTF-16 unit becomes a key stroke of its own, so the text has to stay within the basic
    // plane. The strokes go out as one sequence, and the page is settled once, after the last.
    void type(std::u16string_view text) override {
        Json actions = Json::array();
        for (char16_t c : text) {
            const std::string key = utf8(std::u16string(1, c));
            actions.push_back({{"type", "keyDown"}, {"value", key}});
            actions.push_back({{"type", "keyUp"}, {"value", key}});
        }
        keys(actions);
    }

    // ShiftTab, for example, becomes Shift down, Tab down, Tab up, Shift up.
    void press(Key key) override {
        const Chord chord = chordOf(key);
        Json actions = Json::array();
        for (const char* m : chord.modifiers)
            actions.push_back({{"type", "keyDown"}, {"value", m}});
        actions.push_back({{"type", "keyDown"}, {"value", chord.key}});
        actions.push_back({{"type", "keyUp"}, {"value", chord.key}});
        // Modifiers are released in reverse order, and all of them: WebDriver remembers pressed
        // keys from one call to the next, so a Shift left down would change the keys that follow.
        for (auto m = chord.modifiers.rbegin(); m != chord.modifiers.rend(); ++m)
            actions.push_back({{"type", "keyUp"}, {"value", *m}});
        keys(actions);
    }

    void click(std::string_view name, int x, int y) override { pointer(name, x, y, 1); }
    // Both clicks travel in one action sequence without a pause, which lets the browser count them
    // as a double click; two calls of click() would have a settle between them.
    void doubleClick(std::string_view name, int x, int y) override { pointer(name, x, y, 2); }

    void setClipboard(std::u16string_view text) override {
        // Writing to the clipboard from a script needs a permission, granted per origin. An origin
        // has no slash at its end, so the last character of the URL is cut off; this counts on
        // url() ending in the slash right after the host.
        m_browser.cdp("Browser.grantPermissions",
                      {{"permissions", {"clipboardReadWrite", "clipboardSanitizedWrite"}},
                       {"origin", m_browser.url().substr(0, m_browser.url().size() - 1)}});
        // The trailing true runs the script asynchronously: WebDriver appends its callback after
        // the given arguments, here as arguments[1]. A refused write calls it too, with false, so
        // the script ends either way.
        m_browser.script("const done = arguments[1];"
                         "navigator.clipboard.writeText(arguments[0]).then(() => done(true),"
                         " () => done(false));",
                         {utf8(text)}, true);
    }

    void activateOtherWindowAndBack() override {
        // The handle is taken while the page's own window is still the current one; without it
        // there would be no way back.
        const std::string main = m_browser.windowHandle();
        m_browser.newWindow();
        m_browser.switchToWindow(main);
    }
    // From the help's test cut, the page's way back: Escape.
    void activateMainWindow() override {
        // Escape is sent only when the focus lies inside the help. With the focus in the form it
        // would be a key stroke that the test did not ask for.
        if (m_browser.script("return !!document.activeElement.closest('#hilfe');").get<bool>())
            press(Key::Escape);
    }
    // There is nothing to close, as lacks() states for Ability::HelpWindow.
    void closeHelp() override {}

    // The page's decimal symbol follows from its language, so the comma selects German and any
    // other symbol English. Two overrides are needed: one for the locale that number formatting
    // uses, one for the languages the browser reports.
    void changeDecimalSymbol(char16_t symbol) override {
        const std::string language = symbol == u',' ? "de-DE" : "en-US";
        m_browser.cdp("Emulation.setLocaleOverride", {{"locale", language}});
        // The command cannot be sent without a user agent, so the present one is read from the
        // page and handed back unchanged.
        m_browser.cdp("Emulation.setUserAgentOverride",
                      {{"userAgent", m_browser.script("return navigator.userAgent")},
                       {"acceptLanguage", language}});
        // DevTools changes the language without the event that the browser's settings bring.
        m_browser.script("window.dispatchEvent(new Event('languagechange'));");
    }

    // For a direction item this measures the label around the radio button, through elementOf, and
    // not the button alone.
    Size size(std::string_view name) override {
        const Json r = query("const b = elementOf(arguments[0]).getBoundingClientRect();"
                             "return [Math.round(b.width), Math.round(b.height)];",
                             name);
        return {r[0].get<int>(), r[1].get<int>()};
    }

    // The order of the tests matters: a radio button is an INPUT too, and further down it would
    // return its value attribute and not its caption. For an OUTPUT only the .value part counts,
    // without whatever else stands in the element.
    std::u16string text(std::string_view name) override {
        return u16(query(R"(
            const e = document.getElementById(arguments[0]);
            if (e.type === 'radio') return e.closest('label').textContent.trim();
            if (e.tagName === 'OUTPUT') return e.querySelector('.value').textContent;
            if (e.tagName === 'INPUT') return e.value;
            if (e.tagName === 'FIELDSET') return e.querySelector('legend').textContent;
            return e.textContent;)",
                         name)
                       .get<std::string>());
    }

    // The start is never greater than the end, so the result does not tell in which direction the
    // text was selected. Elements that are no input report an empty selection at 0.
    std::pair<int, int> selection(std::string_view name) override {
        const Json r = query("const e = document.getElementById(arguments[0]);"
                             "if (e.tagName !== 'INPUT') return [0, 0];"
                             "return [e.selectionStart, e.selectionEnd];",
                             name);
        return {r[0].get<int>(), r[1].get<int>()};
    }

    // The result is empty when the focus is outside #fenster, on the body for instance, or on an
    // element without an id.
    std::string focused() override {
        return m_browser
            .script("const e = document.activeElement;"
                    "return e && e.id && e.closest('#fenster') ? e.id : '';")
            .get<std::string>();
    }

    bool isChecked(std::string_view item) override {
        return query("return document.getElementById(arguments[0]).checked;", item).get<bool>();
    }
    // An OUTPUT has no disabled property, so the negation alone would call it enabled; the test of
    // the tag rules it out.
    bool isEnabled(std::string_view name) override {
        return query("const e = document.getElementById(arguments[0]);"
                     "return e.tagName !== 'OUTPUT' && !e.disabled;",
                     name)
            .get<bool>();
    }
    bool mainActive() override {
        return m_browser.script("return document.hasFocus();").get<bool>();
    }
    // The edges are in viewport coordinates and move when the page scrolls. Each is rounded by
    // itself, so their distance can differ by one from size(): from 10.4 to 20.6 gives 10 and 21,
    // while the width of 10.2 rounds to 10.
    Frame mainFrame() override {
        const Json r =
            m_browser.script("const b = document.getElementById('frmMain').getBoundingClientRect();"
                             "return [b.left, b.top, b.right, b.bottom].map(Math.round);");
        return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
    // The client size leaves out the border and any scroll bar, unlike the frame above.
    Size mainClientSize() override {
        const Json r = m_browser.script("const f = document.getElementById('frmMain');"
                                        "return [f.clientWidth, f.clientHeight];");
        return {r[0].get<int>(), r[1].get<int>()};
    }
    bool isMarkedInvalid(std::string_view input) override {
        return query("return document.getElementById(arguments[0]).getAttribute('aria-invalid')"
                     " === 'true';",
                     input)
            .get<bool>();
    }
    bool isMarkedOutOfDate(std::string_view result) override {
        return query("return document.getElementById(arguments[0]).classList.contains('veraltet');",
                     result)
            .get<bool>();
    }

    // What Chromium's accessibility tree, which a screen reader reads, says of the element.
    std::u16string accessibleName(std::string_view name) override { return ax(name, "name"); }
    // The tree folds a description's line breaks into spaces; where that is all it changed, the
    // page's own text with its lines.
    std::u16string accessibleDescription(std::string_view name) override {
        // If the page says "a\nb" and the tree "a b", the folded text matches and the version with
        // the line break is returned. On any other difference the tree wins, so a test sees what a
        // screen reader would really get.
        const std::u16string tree = ax(name, "description");
        const std::u16string own = u16(query(
            "return document.getElementById(arguments[0]).getAttribute('aria-description') || '';",
            name));
        std::u16string folded = own;
        for (char16_t& c : folded)
            if (c == u'\n')
                c = u' ';
        return folded == tree ? own : tree;
    }

    // The search climbs to the nearest ancestor with a title, since a browser shows that one's
    // tooltip for the elements inside it as well.
    std::u16string toolTip(std::string_view name) override {
        return u16(query("const e = elementOf(arguments[0]);"
                         "const t = e.closest('[title]'); return t ? t.title : '';",
                         name)
                       .get<std::string>());
    }
    // The browser shows a title's tooltip with its own timing; the page cannot set it.
    ToolTipTimes toolTipTimes(std::string_view) override { return {}; }

    // An empty answer means that the page has the ability; any other text is the reason why it
    // does not.
    std::string lacks(Ability ability) override {
        switch (ability) {
        case Ability::HelpWindow:
            return "the page shows its help and the test cut beside the form (below it on a "
                   "phone) from the start: there is no help window to open, place or close";
        case Ability::TabCycleOfItsOwn:
            return "the form and the test cut are one page: Tab goes on from one into the other "
                   "and then into the browser, as on every web page; holding it inside either "
                   "would lock keyboard users out of the other";
        case Ability::ToolTipTiming:
            return "the browser shows a field's tooltip with its own timing, which a page cannot "
                   "set";
        }
        return {};
    }

    // The system's colour scheme as the browser hands it to the page: its media features. The
    // page repaints from matchMedia's change events.
    void useScheme(Scheme scheme) override {
        // The flag is set before the attempt, so the destructor cleans up even when the switch
        // fails halfway.
        m_schemeSet = true;
        // Default passes false and false, HighContrastBlack true and true, and any other scheme
        // true and false.
        EXPECT_TRUE(
            m_browser.useColours(scheme != Scheme::Default, scheme == Scheme::HighContrastBlack))
            << "the page shows the scheme";
    }

    // The element's inside, within its border, as the browser composes it on the screen. The
    // inside's corners are rounded as far as the border's radius exceeds its width; their
    // pixels blend the border in and belong to the frame, so the picture leaves them out.
    Photo photograph(std::string_view name) override {
        // Scrolling comes first because it changes the rectangle read after it. The scroll offsets
        // turn viewport into page coordinates, and rounding inward drops pixels covered only in
        // part. With a left edge at 10, a border of 1, a radius of 4 and a client width of 200,
        // the corner is 3, so the picture runs from 14 to 208, 194 pixels wide.
        const Json box = query(R"(
            const e = elementOf(arguments[0]);
            e.scrollIntoView({block: 'nearest', inline: 'nearest'});
            const s = getComputedStyle(e);
            const radius = Math.max(...['TopLeft', 'TopRight', 'BottomRight', 'BottomLeft']
                .map((c) => parseFloat(s['border' + c + 'Radius']) || 0));
            const corner = Math.max(0, radius - Math.min(e.clientLeft, e.clientTop));
            const b = e.getBoundingClientRect();
            const left = b.left + scrollX + e.clientLeft + corner;
            const top = b.top + scrollY + e.clientTop + corner;
            return [Math.ceil(left), Math.ceil(top), Math.floor(left + e.clientWidth - 2 * corner),
                    Math.floor(top + e.clientHeight - 2 * corner)];)",
                               name);
        const int left = box[0].get<int>(), top = box[1].get<int>();
        const int width = box[2].get<int>() - left, height = box[3].get<int>() - top;
        // A hidden element, or one no larger than its rounded corners, leaves no area. The case
        // fails here and gets an empty photo, rather than asking for a screenshot without a size.
        if (width <= 0 || height <= 0) {
            ADD_FAILURE() << name << " shows nothing to photograph";
            return {};
        }
        return decodePng(m_browser.screenshot(Browser::Clip{left, top, width, height}));
    }

    // The page keeps this record itself. It grows until clearRecalculations() empties it, so a
    // test that wants the effect of one step clears it just before.
    std::vector<Recalculation> recalculations() override {
        std::vector<Recalculation> out;
        for (const Json& r : m_browser.script("return window.teilwerkPage.recalculations();"))
            out.push_back({u16(r["dicke"]), u16(r["winkel"]), u16(r["hoehe"]), u16(r["breite"]),
                           r["itemIndex"].get<int>()});
        return out;
    }
    void clearRecalculations() override {
        m_browser.script("window.teilwerkPage.clearRecalculations();");
    }

    // The help is part of the page, beside the form or below it, from the start.
    std::uintptr_t helpId() override { return 1; }
    bool helpVisible() override { return true; }
    // Form and help share one document and thus one focus, so both are active together.
    bool helpActive() override { return mainActive(); }
    // These are viewport coordinates rounded as in mainFrame(), so the two frames can be compared
    // directly.
    Frame helpFrame() override {
        const Json r =
            m_browser.script("const b = document.getElementById('hilfe').getBoundingClientRect();"
                             "return [b.left, b.top, b.right, b.bottom].map(Math.round);");
        return {r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()};
    }
    std::u16string helpTitle() override {
        return u16(m_browser.script("return document.getElementById('hilfeTitel').textContent;"));
    }
    // The picture is a canvas with no text of its own to read, so the description comes from the
    // accessibility tree.
    std::u16string helpDescription() override { return ax("bild", "description"); }
    // The paragraphs are joined in document order. The doubled backslash leaves the escape to
    // JavaScript; a single one would put a raw line break into the script's string literal, a
    // syntax error.
    std::u16string helpText() override {
        return u16(m_browser.script("return [...document.querySelectorAll('.hilfetext')]"
                                    ".map((p) => p.textContent).join('\\n');"));
    }
    // The text is read even while the element is hidden; whether the user sees it is for
    // helpNoteShown() to say. The warning below is split in the same way.
    std::u16string helpNote() override {
        return u16(m_browser.script("return document.getElementById('hinweis').textContent;"));
    }
    bool helpNoteShown() override {
        return m_browser.script("return !document.getElementById('hinweis').hidden;").get<bool>();
    }
    std::u16string helpWarning() override {
        return u16(m_browser.script("return document.getElementById('warnung').textContent;"));
    }
    bool helpWarningShown() override {
        return m_browser.script("return !document.getElementById('warnung').hidden;").get<bool>();
    }
    bool helpGreyed() override {
        return m_browser
            .script("return document.getElementById('bild').classList"
                    ".contains('greyed');")
            .get<bool>();
    }
    // Every byte of the canvas, four to a pixel, goes into a 32-bit hash, so a test can tell
    // whether the drawing changed without fetching it. Math.imul keeps the exact low 32 bits,
    // which an ordinary product would lose to rounding, and the final shift makes the number
    // unsigned, as the return type needs.
    std::uint64_t helpPicture() override {
        return m_browser
            .script("const c = document.getElementById('bild'); const d = c.getContext('2d')"
                    ".getImageData(0, 0, c.width, c.height).data; let h = 2166136261;"
                    "for (let i = 0; i < d.length; i += 1) h = Math.imul(h ^ d[i], 16777619);"
                    "return h >>> 0;")
            .get<std::uint64_t>();
    }

  protected:
    // The browser runs in a process of its own and handles its events without help, so all that is
    // left to do here is to let time pass.
    void processEvents(int ms) override {
        if (ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }

  private:
    // Inside the class this name hides the free function, so calls with a std::string also arrive
    // here, converted to Json on the way. The qualified name is essential: without it the function
    // would call itself forever.
    static std::u16string u16(const Json& j) { return teilwerk::test::u16(j.get<std::string>()); }

    // The definition of elementOf is put in front of each body. The name travels as arguments[0]
    // and is not pasted into the script, so it needs no quoting. Bodies that use getElementById
    // directly need a real id; TfrmMain is known only to elementOf.
    Json query(std::string_view body, std::string_view name) {
        return m_browser.script(std::string(elementOf) + std::string(body), {std::string(name)});
    }

    // All strokes come from one input source, "keyboard". Settling afterwards lets the page react
    // before the test reads it.
    void keys(const Json& actions) {
        m_browser.actions({{{"type", "key"}, {"id", "keyboard"}, {"actions", actions}}});
        m_browser.settle();
    }

    // At a point of the element, from its top left corner, in the viewport's coordinates.
    void pointer(std::string_view name, int x, int y, int clicks) {
        // The position is worked out here because WebDriver counts offsets within an element from
        // its centre. An element at 100.4 with x = 8 is hit at 108. Nothing is scrolled, so the
        // point must already lie inside the viewport.
        const Json at = query("const b = elementOf(arguments[0]).getBoundingClientRect();"
                              "return [Math.round(b.left), Math.round(b.top)];",
                              name);
        Json actions = Json::array();
        actions.push_back({{"type", "pointerMove"},
                           {"duration", 0},
                           {"origin", "viewport"},
                           {"x", at[0].get<int>() + x},
                           {"y", at[1].get<int>() + y}});
        for (int i = 0; i < clicks; ++i) {
            actions.push_back({{"type", "pointerDown"}, {"button", 0}});
            actions.push_back({{"type", "pointerUp"}, {"button", 0}});
        }
        m_browser.actions({{{"type", "pointer"},
                            {"id", "mouse"},
                            {"parameters", {{"pointerType", "mouse"}}},
                            {"actions", actions}}});
        m_browser.settle();
    }

    // Three steps lead to the property: the document's root, the element below it, and that
    // element's accessibility node. The root is requested anew each time because node ids hold
    // only for the document loaded at that moment. The name becomes a CSS selector and so must be
    // valid as one.
    std::u16string ax(std::string_view name, const char* property) {
        const Json document = m_browser.cdp("DOM.getDocument", {{"depth", 0}});
        const Json node =
            m_browser.cdp("DOM.querySelector", {{"nodeId", document["root"]["nodeId"]},
                                                {"selector", "#" + std::string(name)}});
        const Json tree = m_browser.cdp("Accessibility.getPartialAXTree",
                                        {{"nodeId", node["nodeId"]}, {"fetchRelatives", false}});
        // A property is an object that wraps its value. The first node that has one answers; a
        // missing property gives an empty string, the same as an empty name.
        for (const Json& n : tree["nodes"]) {
            if (n.contains(property) && n[property].contains("value"))
                return u16(n[property]["value"]);
        }
        return {};
    }

    // Not owned: the shared browser outlives every driver.
    Browser& m_browser;
    bool m_schemeSet = false; // a scheme emulated, to be undone when the window closes
    // Shared by all drivers of the program, so that no address repeats.
    static inline int m_loads = 0;
};

} // namespace

// Each call reloads the one shared page, so a driver from an earlier call must not be used any
// longer: it would act on the new one's page.
std::unique_ptr<WindowDriver> openWindow() {
    return std::make_unique<WebDriver>();
}

} // namespace teilwerk::test
