// SPDX-License-Identifier: MIT
#pragma once

// The picture of the set-up in the help window: the cross-section of the cut as the operator sees
// it standing in front of the saw, true to scale, in millimetres. The help window's picture
// (teilwerk/form/help.h) fits these shapes into its drawing area.
//
// Coordinates: x to the right, y up; the table top is y = 0 and the fence's face is x = 0, the
// fence standing to the right of the blade. The workpiece of width B and height H lies against
// the fence: x from -B to 0, y from 0 to |H|. The kerf is a band through the workpiece's centre
// (-B/2, |H|/2), tilted by the angle W from the vertical; its centre line is
//   x(y) = -B/2 + R * sgn(H) * (y - |H|/2) * tan W        (R = -1 "nach links", +1 "nach rechts")
// and it is S wide across the workpiece, so its near edge at table level lies at
//   -(B/2 + R * H/2 * tan W - S/2) = -Anschlag,
// the fence distance the window shows. For 0 < W < 90 and H > 0, "nach links" leans the top away
// from the fence (to the left); a negative angle or height mirrors it, as in the calculation.
//
// With H 20, B 100, W 45, nach links: the kerf's centre line meets the table at x = -40, its near
// edge at x = -37.88 (Anschlag 37,88), its far edge at -42.12; the two halves are congruent.

#include <teilwerk/form/layout.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teilwerk::form {

struct Point {
    double x = 0, y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// The shapes, then the marks drawn over them.
enum class Part {
    Table,
    Fence,
    Workpiece,
    LeftHalf,
    RightHalf,
    Kerf,
    FenceDimension,
    KerfDimension,
    BladeAngle,
    MeasuredWidth // where a width of the test cut is measured (help.h)
};

// A closed outline, corner by corner.
struct Shape {
    Part part;
    std::vector<Point> outline;
};

// A dimension between two points with its text ("37,88"). The dimension line is drawn parallel to
// from-to, moved by offset millimetres to its left as seen from `from` (a horizontal dimension
// from right to left with a positive offset lies below its points).
struct Dimension {
    Part part = Part::FenceDimension;
    Point from, to;
    double offset = 0;
    std::u16string text;
};

// The angle of the blade: an arc around the vertex from the vertical (90 degrees, pointing up) to
// the kerf's centre line, in degrees counter-clockwise from the x axis.
struct AngleMark {
    Point vertex;
    double radius = 0;
    double fromDegrees = 0, toDegrees = 0;
    std::u16string text;
};

struct SetupDrawing {
    std::vector<Shape> shapes;
    std::vector<Dimension> dimensions;
    std::optional<AngleMark> angle;
    // The extent to show, with room for the dimension texts.
    double left = 0, bottom = 0, right = 0, top = 0;
    bool greyed = false;    // an earlier set-up, not the inputs shown now
    bool schematic = false; // not to scale, and without numbers
    std::u16string note;    // one German line saying why, or empty
    // What to look out for at the saw with this set-up, or empty: the blade leaning over the half
    // at the fence, and a fence closer to the cut than a hand should go (see narrowHalfWidth).
    std::u16string warning;
    bool overFenceHalf = false; // the blade's top leans over the half at the fence
    std::u16string description; // the set-up in words, for a screen reader; ends with the warning
};

// Closer to the cut than this, in millimetres, a fence leaves too little room for the hand: the
// half at the fence is pushed with a push stick, past a low auxiliary fence. 120 mm is where the
// woodworking trade's safety rules for table saws call for a push stick on a rip.
inline constexpr double narrowHalfWidth = 120;

// The set-up as the form knows it when everything is current: the state's values and the texts
// the window shows.
struct SetupValues {
    double Dicke = 0, Winkel = 0, Hoehe = 0, Breite = 0, Schnitt = 0, Anschlag = 0;
    int Richtung = -1;
    std::u16string winkelText, hoeheText, breiteText, schnittText, anschlagText;
};

// The set-up chosen now, as far as the safety words need it: the direction checked, the angle and
// the height as typed (none where the field is empty or does not read: taken as positive, the
// usual case, as the schematic drawing does), and the fence distance only while the window shows
// it as current.
struct ChosenSetup {
    int Richtung = -1;
    std::optional<double> Winkel, Hoehe;
    std::optional<double> Anschlag;
};

// What the chosen set-up asks of the user at the saw, in words, or empty:
//   - the blade's top leans toward the fence (Richtung * sgn(Hoehe) * tan(Winkel) > 0): the half
//     at the fence lies under the blade; better the fence on the other side of the blade, and
//     then what to change, never the direction already checked: "nach links" where "nach rechts"
//     is checked; where "nach links" is checked, the negative angle or height without its sign;
//   - the half at the fence narrower than narrowHalfWidth where it is narrowest over the
//     workpiece's height, to the hundredth as the window writes widths ("119,99" counts, "120,00"
//     does not): at the table where the blade leans away from the fence (the fence distance), at
//     the top face where it leans toward it (the fence distance less Hoehe * tan(Winkel)); a push
//     stick and a low auxiliary fence. Only with a current fence distance.
//   45°, H 20, B 100, nach rechts (fence 57,88): both;  nach links (37,88): the second only;
//   45°, H 20, B 300, nach links (137,88): none;  45°, H 60, B 300, nach rechts (fence 177,88,
//   117,88 at the top face): both;  -45°, H 20, nach links, no width: the first, with the angle.
std::u16string safetyWarning(const ChosenSetup& chosen);

// The chosen set-up of a complete one.
ChosenSetup chosenOf(const SetupValues& values);

// Where the dimension line lies: from-to moved by the offset to its left, in millimetres.
//   {{0, 0}, {-40, 0}, offset 5} -> {{0, -5}, {-40, -5}}   (right to left: below)
// Both ends stay put when from and to coincide.
std::pair<Point, Point> dimensionLine(const Dimension& dimension);

// The drawing of a set-up, to scale. A set-up that cannot be drawn sensibly (a width, kerf or
// height that is not positive and finite, an angle too steep, a workpiece too flat or too tall,
// a value too large) gives the schematic drawing with a note that says why. Its warning is the
// safety warning of the set-up chosen now, which is the drawn one unless the caller shows an
// earlier set-up (greyed) while another is being typed; the description ends with it.
SetupDrawing drawSetup(const SetupValues& values);
SetupDrawing drawSetup(const SetupValues& values, const ChosenSetup& chosen);

// A workpiece of 100 x 40 with a band leaning as the chosen set-up does (its direction, angle and
// height), not to scale and without numbers, with the note and the chosen set-up's warning.
SetupDrawing schematicSetup(const ChosenSetup& chosen, std::u16string note);

// The help text below the drawing, paragraph by paragraph.
const std::vector<std::u16string_view>& helpParagraphs();

// The help window's title.
inline constexpr std::u16string_view helpWindowTitle = u"Teilwerk – Hilfe";

} // namespace teilwerk::form
