// SPDX-License-Identifier: MIT
#pragma once

// What the user sees of Teilwerk's window, one table of cases for both windows. The cases in
// window_behaviour.cpp speak only of the form's names ("edHoehe", "rbRechts", "Label1") and of
// what a user does and sees; a WindowDriver does it with the window's own toolkit: Qt Test's key
// and mouse events on Qt's offscreen platform, SendInput and window messages under Wine. Each test
// program compiles the table and defines openWindow() for its window; what only one toolkit has
// (how it draws, its signals, Wine's quirks) stays in that program's own tests.

#include <teilwerk/form/layout.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teilwerk::form {
void PrintTo(const FormColor& c, std::ostream* os);
} // namespace teilwerk::form

namespace teilwerk::test {

// The keys and chords the cases press; each goes to whatever has the keyboard focus.
enum class Key {
    Tab,
    ShiftTab,
    CtrlTab,
    CtrlShiftTab,
    AltTab,
    Left,
    Right,
    Up,
    Down,
    Home,
    End,
    ShiftHome,
    ShiftEnd,
    ShiftRight,
    Backspace,
    Delete,
    Space,
    Enter,
    KeypadEnter,
    Escape,
    F1,
    CtrlA,
    CtrlX,
    CtrlV,
    CtrlZ,
};

// The inputs one recalculation saw, as the form handed them to it.
struct Recalculation {
    std::u16string dicke, winkel, hoehe, breite;
    int itemIndex = 0;

    friend bool operator==(const Recalculation&, const Recalculation&) = default;
    friend void PrintTo(const Recalculation& r, std::ostream* os);
};

// A window's outer frame (title bar and border included) in screen pixels; right and bottom are
// past the last pixel.
struct Frame {
    int left = 0, top = 0, right = 0, bottom = 0;
    friend void PrintTo(const Frame& f, std::ostream* os);
};

struct Size {
    int width = 0, height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// How long the pointer rests before a control's tooltip shows, and how long it shows, in ms.
struct ToolTipTimes {
    int shownAfter = 0, shownFor = 0;
    friend bool operator==(const ToolTipTimes&, const ToolTipTimes&) = default;
};

// The desktop's colour schemes the windows are seen under, as a user sets them while the program
// runs.
enum class Scheme {
    Default, // the desktop's colours as they are: light, black text on white fields
    // Fields (61, 61, 61) with white text, surfaces (34, 32, 32), greyed text (128, 128, 128).
    Dark,
    // Windows' "High Contrast Black": white text on black, greyed text green (63, 242, 63).
    HighContrastBlack,
};

// What a control shows, pixel by pixel, inside its frame: row by row from the top left.
struct Photo {
    int width = 0, height = 0;
    std::vector<form::FormColor> pixels;
    form::FormColor at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// How a field's text reads in a photo of the field: its background is the photo's most frequent
// colour, its text the pixel that stands out most from it (the full colour of the glyphs' stems
// and of a strike-through; anti-aliased edges lie between the two), and their contrast ratio.
struct ReadText {
    form::FormColor background, text;
    double contrast = 1;
    friend void PrintTo(const ReadText& r, std::ostream* os);
};
ReadText readText(const Photo& photo);

// What a window may lack for a case of the table: the web page has its help in the page itself,
// one Tab sequence through the whole page, and the browser's own tooltip timing.
enum class Ability { HelpWindow, TabCycleOfItsOwn, ToolTipTiming };

// One main window, freshly created with the presets, shown and active at a place where the screen
// has room to its right, with the decimal symbol ','. A name is a control's name in the form
// ("edDicke", "rbLinks", "rgRichtung", "Label7"); "TfrmMain" is the window's own surface. Once F1
// has built the help window, the controls of its test cut section have names too:
// "gbProbeschnitt" (its frame), "lbAnschlagUnten" and "edAnschlagUnten", "lbGegenseiteUnten" and
// "edGegenseiteUnten", "lbAnschlagOben" and "edAnschlagOben" (caption and field of each measure),
// "lbProbeErgebnis" (the result lines) and "btUebernehmen" (the button).
class WindowDriver {
  public:
    virtual ~WindowDriver() = default;

    // Why the window lacks that, for the case to skip with; empty when it has it.
    virtual std::string lacks(Ability) { return {}; }

    // What the user does.
    // Types the text into the control that has the focus, one key press per character.
    virtual void type(std::u16string_view text) = 0;
    virtual void press(Key key) = 0;
    // A left click (or double click) at a point of the control, from its top left corner.
    virtual void click(std::string_view name, int x, int y) = 0;
    virtual void doubleClick(std::string_view name, int x, int y) = 0;
    // At the control's left edge, half way down: the caret goes before the text.
    void click(std::string_view name);
    virtual void setClipboard(std::u16string_view text) = 0;
    // Another window of the program takes the foreground, then the main window gets it back.
    virtual void activateOtherWindowAndBack() = 0;
    // The user brings the main window to the front (from the help window).
    virtual void activateMainWindow() = 0;
    // The title bar's close button of the help window.
    virtual void closeHelp() = 0;
    // The desktop announces another decimal symbol, as the user sets it in the regional settings;
    // the driver puts the old one back when it closes the window.
    virtual void changeDecimalSymbol(char16_t symbol) = 0;
    // The desktop takes another colour scheme, as the user sets it; the driver returns once both
    // windows show it, and puts the default back when it closes the window.
    virtual void useScheme(Scheme scheme) = 0;
    // Lets the window handle what is waiting; true once condition holds, false when it still does
    // not after five seconds.
    bool waitUntil(const std::function<bool()>& condition);

    // What the window shows.
    virtual Size size(std::string_view name) = 0;
    virtual std::u16string text(std::string_view name) = 0;
    // The selected part of an edit's text, {start, end}; start == end is the caret.
    virtual std::pair<int, int> selection(std::string_view name) = 0;
    // The name of the control that has the keyboard focus; empty when it is none of the main
    // window's or the test cut section's.
    virtual std::string focused() = 0;
    virtual bool isChecked(std::string_view item) = 0;
    virtual bool isEnabled(std::string_view name) = 0;
    virtual bool mainActive() = 0;
    virtual Frame mainFrame() = 0;
    virtual Size mainClientSize() = 0;
    // An input whose text does not read.
    virtual bool isMarkedInvalid(std::string_view input) = 0;
    // A result that no longer follows from the texts shown.
    virtual bool isMarkedOutOfDate(std::string_view result) = 0;
    // The control as the window shows it on the screen now, read from the window's pixels.
    virtual Photo photograph(std::string_view name) = 0;
    // What a screen reader is told: the control's name and the description the window gives it.
    virtual std::u16string accessibleName(std::string_view name) = 0;
    virtual std::u16string accessibleDescription(std::string_view name) = 0;
    virtual std::u16string toolTip(std::string_view name) = 0;
    virtual ToolTipTimes toolTipTimes(std::string_view name) = 0;
    // Every recalculation since the window was created or the list last cleared.
    virtual std::vector<Recalculation> recalculations() = 0;
    virtual void clearRecalculations() = 0;

    // The help window; each answer is empty, false or zero while F1 has not built it. Its identity
    // stays the same for the life of the window.
    virtual std::uintptr_t helpId() = 0;
    bool helpExists() { return helpId() != 0; }
    virtual bool helpVisible() = 0;
    virtual bool helpActive() = 0;
    virtual Frame helpFrame() = 0;
    virtual std::u16string helpTitle() = 0;
    // The picture's words for a screen reader.
    virtual std::u16string helpDescription() = 0;
    virtual std::u16string helpText() = 0;
    // The line under the picture saying why it is greyed, and whether it is shown.
    virtual std::u16string helpNote() = 0;
    virtual bool helpNoteShown() = 0;
    // The warning beside the picture, and whether it is shown.
    virtual std::u16string helpWarning() = 0;
    virtual bool helpWarningShown() = 0;
    virtual bool helpGreyed() = 0;
    // The picture as painted, hashed: equal hashes, equal pictures.
    virtual std::uint64_t helpPicture() = 0;

  protected:
    // Delivers what is waiting for the window, for up to about ms milliseconds.
    virtual void processEvents(int ms) = 0;
};

// Defined by each test program: its window, ready as WindowDriver says.
std::unique_ptr<WindowDriver> openWindow();

// A fresh window for every case.
class WindowBehaviour : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;
    // A new window in place of the one open now.
    void reopen();
    // Clicks into the field, selects its whole text and types text over it.
    void enter(std::string_view field, std::u16string_view text);
    // F1 from where the focus is, until the help window is active.
    void openHelp();

    std::unique_ptr<WindowDriver> window;
};

// Skips the rest of a case where the window lacks the ability (the web page), with its reason.
#define TEILWERK_NEEDS(ability)                                                                    \
    if (const std::string why = window->lacks(ability); !why.empty())                              \
    GTEST_SKIP() << why

} // namespace teilwerk::test
