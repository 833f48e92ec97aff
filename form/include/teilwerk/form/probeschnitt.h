// SPDX-License-Identifier: MIT
#pragma once

// The test cut: before the real workpiece, the user cuts a scrap of the same height and width
// with the fence where it stands, measures the two halves with a caliper and types the widths.
// This turns them into the kerf the saw really cut, what to do with the fence, and, with the top
// face measured too, the angle the saw really cut. The help window only shows the lines it answers
// and offers the thickness to take over into the main window.
//
// The measures, in millimetres, across each half:
//   a   the half that lay against the fence, on its face that lay on the table
//   b   the other half, on its face that lay on the table
//   a'  (optional) the half against the fence, on its top face
// With the main window's width B, height H, angle W and direction R (-1 "nach links", +1 "nach
// rechts"), and the lean L = R * W (toward the fence counted positive):
//   kerf         k = B - a - b
//   real angle   atan((a - a') / H), in degrees, signed as L, by teilwerk::arctangent: like all
//                of the section's arithmetic in the extended type, so that every build shows the
//                same angle, warning and set-up. Where 45° would have put the top face,
//                a - H * tan L, the measured a' is within what a caliper can tell (0,05 mm,
//                to the thousandth) or the angles show alike with one decimal, the saw cut the
//                main window's angle. Otherwise a warning: the saw cut another angle, or leaned
//                the other way, but only when the top face shows a lean of more than 0,05 mm.
//                Shown with one decimal, rounded half away from zero: 43,95 -> "44,0".
//   set-up       one set-up for the next cut, which both the advice and the button give: the main
//                window's angle, which the user means to cut; the blade's real thickness
//                k * cos(real angle) (teilwerk::thicknessForKerf), the kerf it cuts at the main
//                window's angle (teilwerk::kerfWidth) and the fence there
//                (teilwerk::fenceDistance). Without another real angle, the kerf is k.
//   thickness    that thickness as the main window's field takes it: two decimals, or three or
//                four where the main window needs them to show the set-up's kerf and fence to the
//                hundredth ("3,005" for a kerf of 4,25 at 45°, where "3,01" shows 4,26). Where no
//                text of up to four decimals does, because the kerf and the fence cross their
//                hundredths' edges at the same ten-thousandth, the set-up is that of the nearest
//                thickness of four decimals, and the lines name the kerf and fence it shows, a
//                hundredth off the exact ones at most (W 33,2, H 8, B 154, nach rechts, a 78,40,
//                b 73,10, a' 73,34: the exact thickness shows 2,53 and 78,36; "2,1128" shows 2,52
//                and 78,36, "2,1129" 2,53 and 78,35). Only where even that is more than a
//                hundredth off, a blade all but flat near 90°, the section refuses.
//   correction   D = F - a, F the set-up's fence. D > 0: the fence moves D away from the blade,
//                D < 0: |D| toward it, shown in hundredths with the fence to set. While |D| is
//                below 0,05 to the thousandth the fence is right: 0,049 is right, and a decimal
//                0,05 is not, though the doubles of the texts may put it a hair below.
// The advice comes last and names what to set: the fence, and where the saw cut another angle
// the angle first, with the kerf the blade then cuts.
//
// The main window's values as the section takes them:
// - A negative angle is the blade leaning the other way, as in the main window: -45 "nach links"
//   gives what 45 "nach rechts" gives, the fence, the lean and the thickness alike.
// - The height must be above zero. The angle is measured over it, and a scrap has a height; the
//   main window's mirroring by a negative height is arithmetic, not a cut one can make.
// - The width must be above zero and the angle between -90 and 90 degrees (exclusive): beyond
//   those the blade cuts nothing a caliper could measure.
// - Each measure must lie above zero and below the width, a + b below the width (k > 0), and a'
//   below B - k: the other half's top would otherwise be none, the cut having left the piece
//   through its side. The set-up's cut must stay inside the piece too: H * tan |W| below B minus
//   its kerf.
//
// Worked example with ',': W 45, H 20, B 100, nach links (the main window shows 4,24 and 37,88),
// a "38,10", b "57,30":
//   "Gemessene Schnittbreite: 4,60 mm"
//   "Anschlag 0,40 mm zum Sägeblatt hin verschieben (auf 37,70 mm)"
//   thickness "3,25": the main window then shows 4,60 and 37,70.
// Adding a' "57,41", the saw cut 44,0°, with a blade 4,60 * cos 44,0° = 3,31 thick:
//   "Gemessene Schnittbreite: 4,60 mm"
//   "Tatsächlicher Winkel: 44,0°"
//   "Achtung: Die Säge schnitt mit 44,0° statt 45,0°; prüfen Sie die Winkelskala."
//   "Stellen Sie die Säge auf 45,0° (sie schnitt 44,0°). Dann: Schnittbreite 4,68 mm, Anschlag
//    0,44 mm zum Sägeblatt hin verschieben (auf 37,66 mm)."
//   thickness "3,31": the main window then shows 4,68 and 37,66.

#include <teilwerk/form/form.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace teilwerk::form {

// The three measures of the section, in the order the window shows them.
enum class Probemass { AnschlagUnten, GegenseiteUnten, AnschlagOben };
inline constexpr std::array<Probemass, 3> allProbemasse{
    Probemass::AnschlagUnten, Probemass::GegenseiteUnten, Probemass::AnschlagOben};

// The measure's name, as its caption says it and as the lines name it:
//   AnschlagUnten -> "Hälfte am Anschlag, unten"   GegenseiteUnten -> "Andere Hälfte, unten"
//   AnschlagOben -> "Hälfte am Anschlag, oben"
std::u16string_view nameOf(Probemass mass);

// A value of the main window as the section may use it: current and readable, or not available,
// with one German line that says why ("Im Hauptfenster fehlt die Breite."), which the section
// shows as it is.
struct MainValue {
    std::optional<double> value;
    std::u16string whyNot;

    static MainValue current(double v) { return {v, {}}; }
    static MainValue unavailable(std::u16string why) { return {std::nullopt, std::move(why)}; }
};

struct ProbeschnittInputs {
    MainValue Breite, Hoehe, Winkel;
    // As the calculation state holds it: below zero "nach links", otherwise "nach rechts"
    // (ItemIndex 0 gives -1, any other +1).
    int Richtung = -1;
    // The texts of the three fields as typed, by Probemass; an empty a' was not measured.
    std::array<std::u16string_view, 3> texts;
    // The decimal symbol in force, for reading the texts and writing the lines.
    char16_t decimalSeparator = u',';
};

// The set-up after the test cut, in the main window's texts: the thickness to type, and the kerf
// and fence the main window then shows.
struct ProbeschnittSetUp {
    std::u16string Dicke, Schnitt, Anschlag;
    friend bool operator==(const ProbeschnittSetUp&, const ProbeschnittSetUp&) = default;
};

// What the section shows. Either refusal holds one line that says why nothing can be worked out
// (and every other line is empty), or kerf and fence hold their lines, and with a' angle too and
// warning when the angle is off. No line ever holds "NAN" or "INF".
struct ProbeschnittResult {
    std::u16string refusal;
    std::u16string kerf, fence, angle, warning;
    // The thickness to take over, as the main window's thickness field would read it ("3,25");
    // empty with a refusal, and the button is disabled then.
    std::optional<std::u16string> thickness;
    // The set-up the lines advise, as the main window shows it once its thickness field holds
    // that thickness: its kerf and fence texts.
    std::optional<ProbeschnittSetUp> setUp;
    // By Probemass: the field's text is not empty and does not read, or reads to a value that no
    // double holds; the same rule as the main window's inputs.
    std::array<bool, 3> invalid{};

    bool isInvalid(Probemass mass) const { return invalid[static_cast<std::size_t>(mass)]; }
    // The lines in the order shown: the refusal alone, or kerf, angle, warning, fence as present:
    // the advice last, after what it follows from.
    std::vector<std::u16string> lines() const;
    friend bool operator==(const ProbeschnittResult&, const ProbeschnittResult&) = default;
};

// Works out the section from the main window's values and the three texts. The refusals, first
// that applies:
//   a field does not read        "„Hälfte am Anschlag, unten“ ist keine Zahl."  ("… ist zu groß."
//                                 for a value no double holds)
//   a main window value          its whyNot, or "Die Werte des Hauptfensters lassen sich nicht
//   not available or not finite   verwenden."
//   width, height, angle         "Die Breite im Hauptfenster muss über null liegen.", likewise
//   out of range                  the height; "Der Winkel im Hauptfenster muss zwischen -90° und
//                                 90° liegen."
//   a or b empty                 "Bitte „Hälfte am Anschlag, unten“ messen und eintragen."
//   a measure out of range       "„…“ muss über null und unter der Breite liegen."
//   k not above zero             "Die Hälften sind zusammen so breit wie das Werkstück oder
//                                 breiter; prüfen Sie die Maße."
//   a' not below B - k           "„Hälfte am Anschlag, oben“ muss über null und unter 95,40 mm
//                                 (Breite minus Schnittbreite) liegen." The bound has as many
//                                 decimals as the measures were typed with (two to six), so that
//                                 a' as typed is never under it: a "38,096", b "57,30",
//                                 a' "95,398" gives "unter 95,396 mm", not the 95,40 it rounds to.
//                                 Decimals its double does not hold are dropped, never rounded up
//                                 ("unter 9786187654321,49 mm"); from 2^53 mm, where a double
//                                 holds no decimals, and below the last decimal it has six digits
//                                 in the scientific form, cut, not rounded ("unter 1,23456E20 mm").
//   no thickness of up to four   "Bei diesem Winkel ergibt keine Sägeblattdicke die gemessene
//   decimals comes within a       Schnittbreite; prüfen Sie den Winkel im Hauptfenster."
//   hundredth of the set-up
//   the set-up's cut leaves the  "Der Winkel im Hauptfenster ist zu steil: der Schnitt träte
//   piece through a side          seitlich aus dem Werkstück aus."
//   a value too large to work    "Mit so großen Werten lässt sich nicht rechnen."
// Never throws but for lack of memory; leaves the floating-point flags and the process-wide
// format settings as it found them.
ProbeschnittResult evaluateProbeschnitt(const ProbeschnittInputs& in);

// ---- The section in the help window -------------------------------------------------------------

inline constexpr std::u16string_view probeschnittTitle = u"Probeschnitt auswerten";
inline constexpr std::u16string_view takeOverCaption = u"Gemessene Schnittbreite übernehmen";
inline constexpr std::u16string_view takeOverToolTip =
    u"Trägt die Sägeblattdicke, die die gemessene Schnittbreite ergibt, im Hauptfenster ein";
// The accessible name of the result lines.
inline constexpr std::u16string_view probeschnittResultName = u"Ergebnis des Probeschnitts";

// A field's caption, which is also its accessible name, as the main window's fields are named
// after theirs: "Hälfte am Anschlag, unten [mm]:", "Hälfte am Anschlag, oben [mm] (optional):".
std::u16string captionOf(Probemass mass);
// Where to measure, for the tooltip.
std::u16string_view toolTipOf(Probemass mass);

// The main window's width, height, angle and direction as the section may use them: a value only
// while its field reads, and the fence shown beside it was computed from exactly these texts;
// otherwise one line that says why ("Im Hauptfenster fehlt die Breite."). The texts are left
// empty.
ProbeschnittInputs probeschnittInputsOf(const Form& form);

// What the section shows, kept once for both windows: the three texts as the user typed them, and
// the result worked out from them and the main window as it stands. A window maps its widgets to
// this: a user edit of a field goes to textChanged, every change of the main window to
// mainChanged; it shows result(), the marks and enables the button by canTakeOver(). The button
// puts thickness() into the main window's thickness field as a user's edit would (Form::
// inputChanged); the section keeps its texts, and the main window's change comes back through
// mainChanged.
class ProbeschnittSection {
  public:
    const ProbeschnittResult& textChanged(const Form& form, Probemass mass,
                                          std::u16string_view text);
    const ProbeschnittResult& mainChanged(const Form& form);

    const std::u16string& text(Probemass mass) const {
        return m_texts[static_cast<std::size_t>(mass)];
    }
    const ProbeschnittResult& result() const { return m_result; }
    // The result lines as one text, a line each.
    std::u16string resultText() const;
    bool canTakeOver() const { return m_result.thickness.has_value(); }
    const std::optional<std::u16string>& thickness() const { return m_result.thickness; }
    // What a screen reader hears of a field's mark: its tooltip and "ungültig"; empty while the
    // field reads.
    std::u16string markDescription(Probemass mass) const;

  private:
    std::array<std::u16string, 3> m_texts;
    ProbeschnittResult m_result; // nothing shown until the first mainChanged
};

} // namespace teilwerk::form
