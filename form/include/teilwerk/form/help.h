// SPDX-License-Identifier: MIT
#pragma once

// The help window that F1 opens, as both windows show it: its size and its place beside the main
// window, the accessible names of its parts, and its picture of the set-up as a list of drawing
// operations in pixels (its title and text are with the set-up, in setup.h). A window creates its
// controls, measures texts in its font, and walks the list with its painter; every coordinate, pen
// and colour of the picture is decided here.
//
// The picture is a sheet of its own: the same white paper, black ink and tints whatever the
// system's colours, so that the parts keep their contrast. A set-up that is greyed (an earlier
// one) or schematic (not to scale) is drawn plain: grey ink and the fills' grey values.
//
// Pixel sizes are given for the window font at 96 dpi, whose "0" is 16 pixels high, and grow with
// the text height the window measures: the help window, the margin, the arrowheads, the pens and
// the distances of the labels, as the main window's layout does.

#include <teilwerk/form/layout.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/form/setup.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teilwerk::form {

// The help window's client area for the window font's text height: 520 x 940 at 16, 650 x 1175 at
// 20. The picture, the lines under it (the note, the warning, the card's print button) and the
// help text take the upper 660 (825), the test cut's section the rest.
FormSize helpWindowSize(int textHeight);
// The height of the test cut's section at the bottom of the help window, the spacing above it
// included: 240 at 16, 300 at 20.
int probeschnittSectionHeight(int textHeight);

// The help window's client area on a screen whose work area (what windows may cover: the screen
// less its task bars) has that size, where the window's frame (title bar and borders) adds
// decoration to the client area: the size above, as much of it as the work area holds.
//   16, work 1366 x 768, decoration 0 x 0    -> 520 x 768
//   16, work 1280 x 690, decoration 16 x 39  -> 520 x 651
//   16, work 1280 x 1024, decoration 16 x 39 -> 520 x 940
FormSize helpWindowSize(int textHeight, FormSize workArea, FormSize decoration);

// The picture's part of the help window's height. The picture takes what the parts under it (the
// note, the warning, the help text and the test cut) leave of room; where that is less than its
// least height, it keeps that, and the parts under it get the rest and scroll, so that the
// picture stays a picture and keeps the marks of the test cut in view while its fields scroll.
// Never more than room. The least height: 220 at 16, 275 at 20.
//   room 880, below 600, 16 -> 280;   room 700, below 600, 16 -> 220;   room 150, ... -> 150
int helpPictureLeastHeight(int textHeight);
int helpPictureHeight(int room, int below, int textHeight);
// Where the parts under the picture scroll to, from scrolled, when a field or the button among
// them takes the focus: by the keyboard (Tab, Shift+Tab), the least scroll position that shows
// the control whole with 16 pixels (at 16) below it, room for the frame around the test cut, so
// that as much of the warning and the text above it shows as can; its top where it is taller than
// the view. Otherwise (a click, the window activated again) the same only where the control does
// not show whole, so that the view does not move under the pointer. Top and bottom (past the last
// pixel) in the scrolling part's pixels.
//   control 357-381, view 490, scrolled 116: keyboard -> 0, click -> 116
//   control 560-586, view 490, scrolled 0: either -> 112
int helpScrollFor(int top, int bottom, int viewHeight, int scrolled, bool byKeyboard,
                  int textHeight);

// Where the help window's frame goes the first time it opens, in screen pixels: beside the main
// window's frame, 8 pixels (at text height 16) to its right where the work area has room, else
// to its left, its top level with the main window's; and inside the work area either way.
//   main {100, 80, 370 x 280}, help 536 x 599, work {0, 0, 1280 x 1024} -> {478, 80, 536 x 599}
//   main {700, 80, 370 x 280}, same help and work                       -> {156, 80, 536 x 599}
FormRect helpWindowPlace(const FormRect& mainFrame, FormSize helpFrame, const FormRect& workArea,
                         int textHeight);

// The parts of the help window a screen reader tells apart: the picture, the line under it that
// says why the picture is greyed or schematic, the warning beside it, and the help text. Each has
// a fixed name; its description says what it shows: the set-up in words (which begins with the
// note and ends with the warning when there is one), the note, the warning, the help text. While
// the picture marks where a measure of the test cut is taken (see measuredWidth), the picture's
// description ends with a sentence that names it:
//   "… Markiert: wo „Hälfte am Anschlag, unten“ gemessen wird."
enum class HelpPart { Picture, Note, Warning, Text };
struct AccessibleText {
    std::u16string name, description;
    friend bool operator==(const AccessibleText&, const AccessibleText&) = default;
};
AccessibleText accessibleTextOf(HelpPart part, const SetupDrawing& drawing,
                                std::optional<Probemass> measured = std::nullopt);

// Where a measure of the test cut is taken, in the drawing's millimetres: across the half that
// lay against the fence (the right half; "Hälfte am Anschlag") or the other one (the left half),
// on the face that lay on the table (y = 0, "unten") or on the top ("oben"), from the half's left
// corner on that face to its right corner, both exactly as the half's outline has them. With H 20,
// B 100, W 45, nach links (fence 37,88, kerf 4,24):
//   AnschlagUnten {-37.88, 0}-{0, 0}   GegenseiteUnten {-100, 0}-{-42.12, 0}
//   AnschlagOben {-57.88, 20}-{0, 20}
// None while the drawing is greyed or schematic: it is no set-up the test cut was made with (the
// section works only from current values, and a schematic drawing has no scale to measure on);
// none either where the half does not reach that face (a steep blade on a wide workpiece).
std::optional<std::pair<Point, Point>> measuredWidth(const SetupDrawing& drawing, Probemass mass);

// The colours of the picture. A part's fill: the two halves in two tints, so that they stand
// apart and are seen to be alike. Dimensions and the angle have no fill: they are drawn in ink.
inline constexpr FormColor sheetColor{255, 255, 255};
inline constexpr FormColor sheetInk{0, 0, 0};
// Plain: outlines and texts in this grey, each fill as its grey value, a little lighter:
// (r * 11 + g * 16 + b * 5) / 32, times 1.15, at most 255.
//   {240, 220, 180} -> {253, 253, 253}   {70, 70, 70} -> {80, 80, 80}
inline constexpr FormColor plainInk{130, 130, 130};
// Where a measure of the test cut is taken: a blue that stands apart from the ink and from both
// halves' tints (contrast 7.5:1 on the paper, 4:1 on the halves).
inline constexpr FormColor measureInk{0, 80, 180};
// Where the blade leans over the half at the fence (SetupDrawing::overFenceHalf), that half's
// outline, twice the pen, in a red that stands apart from the ink and the tints (contrast 6.6:1 on
// the paper, 3.8:1 on the half), so that the warning under the picture points at it. Not on a
// plain picture, whose parts are grey.
inline constexpr FormColor warningInk{190, 0, 0};
FormColor fillOf(Part part);
FormColor faded(FormColor color);

// A text's extent where it need not be whole pixels (on paper, in millimetres).
struct SizeF {
    double width = 0, height = 0;
    friend bool operator==(const SizeF&, const SizeF&) = default;
};

// One operation of the picture, in pixels from the drawing area's top-left corner, y down.
// - Line: points {from, to}, in ink, penWidth wide.
// - Polygon: its corners (three or more), filled with fill and outlined in ink, penWidth wide.
// - Arc: points {top-left, bottom-right} of its circle's bounding square, then its {start, end}
//   on the circle; it runs counter-clockwise as seen from start to end, which startDegrees and
//   sweepDegrees (> 0) say again as angles, 0 at three o'clock and counter-clockwise as seen.
// - Text: points {top-left corner of the text}, in ink; textSize is its extent as measured.
// The mark of a measured width (Part::MeasuredWidth) is a Line from the width's left corner to its
// right one, twice the pen, and an arrowhead Polygon at each end, its tip on the corner, pointing
// outward; all in measureInk.
struct DrawOp {
    enum class Kind { Line, Polygon, Arc, Text };
    Kind kind = Kind::Line;
    Part part = Part::Table; // what it belongs to
    std::vector<Point> points;
    FormColor ink;
    double penWidth = 1;
    FormColor fill;
    double startDegrees = 0, sweepDegrees = 0;
    std::u16string text;
    SizeF textSize;
};

struct HelpPicture {
    FormColor background = sheetColor;
    bool plain = false;      // greyed or schematic
    std::vector<DrawOp> ops; // in painting order: the shapes, then dimensions and angle on top
};

// A text's extent in the font the picture's texts are painted in: its advance width, and the
// font's text height (the height of "0", as the window's layout measures it).
using MeasureText = std::function<FormSize(std::u16string_view text)>;

// The drawing fitted into an area of that size with a margin, centred, y up turned y down; a
// drawing without shapes, or an area too small for one, gives the sheet alone. While a field of
// the test cut's section has the focus, measured names it, and the picture marks that width on
// top of everything else (where measuredWidth has one).
HelpPicture helpPicture(const SetupDrawing& drawing, FormSize area, const MeasureText& measure,
                        std::optional<Probemass> measured = std::nullopt);

// The same picture at a scale of its own, for the printed card (teilwerk/form/card.h): scale
// target units per millimetre of the drawing, the drawing's top-left corner (left, top) at
// origin, unit the target's length of one pixel of the help at its design size (pens,
// arrowheads, distances of the labels), texts measured in target units.
struct PictureFrame {
    double scale = 1;
    Point origin;
    double unit = 1;
};
using MeasureTextF = std::function<SizeF(std::u16string_view text)>;
HelpPicture framedPicture(const SetupDrawing& drawing, const PictureFrame& frame,
                          const MeasureTextF& measure);

} // namespace teilwerk::form
