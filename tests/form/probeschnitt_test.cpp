// SPDX-License-Identifier: MIT
// The test cut: two or three measures of a scrap turned into the kerf, the fence correction, the
// real angle and the thickness to take over; or one line that says why not.
#include "form/form_file.h"

#include <teilwerk/calculation.h>
#include <teilwerk/form/probeschnitt.h>
#include <teilwerk/numbertext.h>
#include <teilwerk/utf8.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

constexpr int nachLinks = -1, nachRechts = 1;

// The main window's width, height and angle as typed, and its direction.
struct MainWindow {
    const char16_t *Breite = u"100", *Hoehe = u"20", *Winkel = u"45";
    int Richtung = nachLinks;
};

double read(std::u16string_view text, char16_t separator) {
    return textToNumber(text, separator).toDouble();
}

ProbeschnittResult evaluate(const MainWindow& s, std::u16string_view a, std::u16string_view b,
                            std::u16string_view aTop, char16_t separator = u',') {
    ProbeschnittInputs in{MainValue::current(read(s.Breite, separator)),
                          MainValue::current(read(s.Hoehe, separator)),
                          MainValue::current(read(s.Winkel, separator)),
                          s.Richtung,
                          {a, b, aTop},
                          separator};
    return evaluateProbeschnitt(in);
}

std::string utf8(std::u16string_view text) {
    return teilwerk::toUtf8(text);
}

// The main window's recalculation once the thickness is typed into it: it shows the kerf and
// fence of the set-up that the section advised.
void expectTheMainWindowShowsTheSetUp(const MainWindow& s, const ProbeschnittResult& r,
                                      char16_t separator) {
    ASSERT_TRUE(r.setUp);
    EXPECT_EQ(r.thickness, r.setUp->Dicke);
    CalcState state{};
    setDefaults(state);
    const CalcOutputs out = recalculate(
        state, {s.Winkel, r.setUp->Dicke, s.Hoehe, s.Breite, s.Richtung < 0 ? 0 : 1}, separator);
    EXPECT_EQ(utf8(out.Schnitt.value_or(u"(none)")), utf8(r.setUp->Schnitt));
    EXPECT_EQ(utf8(out.Anschlag.value_or(u"(none)")), utf8(r.setUp->Anschlag));
    // The lines name that fence, unless it stays where it is.
    if (r.fence != u"Der Anschlag stimmt.") {
        EXPECT_NE(r.fence.find(r.setUp->Anschlag + u" mm)"), std::u16string::npos) << utf8(r.fence);
    }
}

constexpr const char16_t* none = u"";

const std::u16string hin = u" mm zum Sägeblatt hin verschieben";
const std::u16string weg = u" mm vom Sägeblatt weg verschieben";
const std::u16string stimmt = u"Der Anschlag stimmt.";

std::u16string kerf(std::u16string_view mm) {
    return u"Gemessene Schnittbreite: " + std::u16string(mm) + u" mm";
}
std::u16string fence(std::u16string_view mm, const std::u16string& way, std::u16string_view to) {
    return u"Anschlag " + std::u16string(mm) + way + u" (auf " + std::u16string(to) + u" mm)";
}
// The set-up at the main window's angle when the saw cut another: "auf 45,0° (sie schnitt
// 44,0°)", with the leans named where the saw leaned the other way.
std::u16string setTo(std::u16string_view set, std::u16string_view cut, std::u16string_view kerf,
                     std::u16string_view fenceAdvice) {
    return u"Stellen Sie die Säge auf " + std::u16string(set) + u" (sie schnitt " +
           std::u16string(cut) + u"). Dann: Schnittbreite " + std::u16string(kerf) + u" mm, " +
           std::u16string(fenceAdvice) + u".";
}
std::u16string angle(std::u16string_view degrees) {
    return u"Tatsächlicher Winkel: " + std::u16string(degrees) + u"°";
}
std::u16string angleOff(std::u16string_view measured, std::u16string_view set) {
    return u"Achtung: Die Säge schnitt mit " + std::u16string(measured) + u"° statt " +
           std::u16string(set) + u"°; prüfen Sie die Winkelskala.";
}
const std::u16string otherWay = u"Achtung: Das Sägeblatt war andersherum geneigt als im "
                                u"Hauptfenster eingestellt; prüfen Sie die Richtung.";

struct Shown {
    const char* what;
    MainWindow setup;
    const char16_t *a, *b, *aTop;
    std::u16string kerf, fence, angle, warning, thickness;
};

void expectShown(const Shown& c, char16_t separator = u',') {
    SCOPED_TRACE(c.what);
    const ProbeschnittResult r = evaluate(c.setup, c.a, c.b, c.aTop, separator);
    EXPECT_EQ(utf8(r.refusal), "");
    EXPECT_EQ(utf8(r.kerf), utf8(c.kerf));
    EXPECT_EQ(utf8(r.fence), utf8(c.fence));
    EXPECT_EQ(utf8(r.angle), utf8(c.angle));
    EXPECT_EQ(utf8(r.warning), utf8(c.warning));
    EXPECT_EQ(utf8(r.thickness.value_or(u"(none)")), utf8(c.thickness));
    EXPECT_EQ(r.invalid, (std::array<bool, 3>{}));
    expectTheMainWindowShowsTheSetUp(c.setup, r, separator);
}

TEST(Probeschnitt, WorkedExampleAndTheDirections) {
    const MainWindow links{u"100", u"20", u"45", nachLinks},
        rechts{u"100", u"20", u"45", nachRechts};
    const MainWindow minusLinks{u"100", u"20", u"-45", nachLinks},
        minusRechts{u"100", u"20", u"-45", nachRechts};
    const Shown cases[] = {
        {"worked example: the fence half 0,40 too wide", links, u"38,10", u"57,30", none,
         kerf(u"4,60"), fence(u"0,40", hin, u"37,70"), u"", u"", u"3,25"},
        // The blade is 4,60 * cos 44° thick: at a true 45° it cuts 4,68.
        {"worked example with the top face: the saw cut 44°", links, u"38,10", u"57,30", u"57,41",
         kerf(u"4,60"), setTo(u"45,0°", u"44,0°", u"4,68", fence(u"0,44", hin, u"37,66")),
         angle(u"44,0"), angleOff(u"44,0", u"45,0"), u"3,31"},
        {"nach rechts: the fence half 0,20 too narrow", rechts, u"57,50", u"37,90", none,
         kerf(u"4,60"), fence(u"0,20", weg, u"57,70"), u"", u"", u"3,25"},
        {"nach rechts: the fence half narrower on top", rechts, u"57,50", u"37,90", u"37,70",
         kerf(u"4,60"), setTo(u"45,0°", u"44,7°", u"4,62", fence(u"0,19", weg, u"57,69")),
         angle(u"44,7"), angleOff(u"44,7", u"45,0"), u"3,27"},
        {"nach rechts, but the fence half wider on top", rechts, u"57,50", u"37,90", u"77,30",
         kerf(u"4,60"),
         setTo(u"45,0° nach rechts", u"44,7° nach links", u"4,62", fence(u"0,19", weg, u"57,69")),
         angle(u"44,7"), otherWay, u"3,27"},
        {"nach links, but the fence half narrower on top", links, u"38,10", u"57,30", u"18,80",
         kerf(u"4,60"),
         setTo(u"45,0° nach links", u"44,0° nach rechts", u"4,68", fence(u"0,44", hin, u"37,66")),
         angle(u"44,0"), otherWay, u"3,31"},
        {"-45 nach links is 45 nach rechts", minusLinks, u"57,50", u"37,90", none, kerf(u"4,60"),
         fence(u"0,20", weg, u"57,70"), u"", u"", u"3,25"},
        {"-45 nach links is 45 nach rechts, with the top face", minusLinks, u"57,50", u"37,90",
         u"37,70", kerf(u"4,60"), setTo(u"45,0°", u"44,7°", u"4,62", fence(u"0,19", weg, u"57,69")),
         angle(u"44,7"), angleOff(u"44,7", u"45,0"), u"3,27"},
        {"-45 nach rechts is 45 nach links", minusRechts, u"38,10", u"57,30", none, kerf(u"4,60"),
         fence(u"0,40", hin, u"37,70"), u"", u"", u"3,25"},
        {"-45 nach rechts leaning the way of 45 nach links", minusRechts, u"38,10", u"57,30",
         u"58,10", kerf(u"4,60"), fence(u"0,40", hin, u"37,70"), angle(u"45,0"), u"", u"3,25"},
        {"0 degrees: the kerf is the thickness",
         {u"100", u"20", u"0", nachRechts},
         u"47,70",
         u"47,70",
         u"47,70",
         kerf(u"4,60"),
         stimmt,
         angle(u"0,0"),
         u"",
         u"4,60"},
        // 3,25 would show the fence 48,38: the exact thickness 3,2527 needs a third decimal.
        {"0 degrees, but the saw cut 45",
         {u"100", u"20", u"0", nachLinks},
         u"47,70",
         u"47,70",
         u"67,70",
         kerf(u"4,60"),
         setTo(u"0,0°", u"45,0°", u"3,25", fence(u"0,67", weg, u"48,37")),
         angle(u"45,0"),
         angleOff(u"45,0", u"0,0"),
         u"3,253"},
        // The top face where 45° puts it, to within what a caliper can tell: 0,05 mm.
        {"the top face 0,04 off", links, u"38,10", u"57,31", u"58,06", kerf(u"4,59"),
         fence(u"0,40", hin, u"37,70"), angle(u"44,9"), u"", u"3,246"},
        {"the top face 0,07 off", links, u"38,10", u"57,31", u"58,03", kerf(u"4,59"),
         setTo(u"45,0°", u"44,9°", u"4,60", fence(u"0,40", hin, u"37,70")), angle(u"44,9"),
         angleOff(u"44,9", u"45,0"), u"3,25"},
        {"the other way by a hair, within 0,05 mm of the vertical",
         {u"100", u"20", u"0,1", nachLinks},
         u"47,70",
         u"47,70",
         u"47,69",
         kerf(u"4,60"),
         stimmt,
         angle(u"0,0"),
         u"",
         u"4,60"},
        // 0,10 mm off where 0,15° puts the top face, but the lean the other way is 0,05 mm over
        // the height: one width read twice, no lean a caliper can tell.
        {"0,15 nach links, and the top face 0,05 narrower",
         {u"100", u"20", u"0,15", nachLinks},
         u"47,70",
         u"47,70",
         u"47,65",
         kerf(u"4,60"),
         stimmt,
         angle(u"0,1"),
         u"",
         u"4,60"},
        // A lean the other way of less than a degree is named as it leaned.
        {"0,5 nach links, but the fence half 0,10 narrower on top",
         {u"100", u"20", u"0,5", nachLinks},
         u"47,70",
         u"47,70",
         u"47,60",
         kerf(u"4,60"),
         setTo(u"0,5° nach links", u"0,3° nach rechts", u"4,60", fence(u"0,09", hin, u"47,61")),
         angle(u"0,3"),
         otherWay,
         u"4,60"},
        {"a blade thicker than ten millimetres",
         {u"100", u"20", u"0", nachLinks},
         u"42,50",
         u"42,50",
         none,
         kerf(u"15,00"),
         stimmt,
         u"",
         u"",
         u"15,00"},
        // Below half a hundredth the kerf shows 0,00: the blade is not, and needs a decimal more.
        {"a kerf that shows 0,00",
         {u"100", u"20", u"0", nachLinks},
         u"49,998",
         u"49,998",
         none,
         kerf(u"0,00"),
         stimmt,
         u"",
         u"",
         u"0,004"},
        // A kerf of 0,00004: the nearest text of four decimals is 0,0000, no blade at all; the
        // least blade shows the same kerf and fence.
        {"a kerf below half a ten-thousandth",
         {u"100", u"20", u"0", nachLinks},
         u"49,99998",
         u"49,99998",
         none,
         kerf(u"0,00"),
         stimmt,
         u"",
         u"",
         u"0,0001"},
        // 4,9523 would show the fence a hundredth off: the ten-thousandth next to it does not.
        {"the ten-thousandth next to the nearest",
         {u"1000", u"1", u"60,2", nachLinks},
         u"40,035",
         u"950",
         none,
         kerf(u"9,97"),
         fence(u"454,11", weg, u"494,14"),
         u"",
         u"",
         u"4,9524"},
        // Measured to the thousandth, the kerf 4,605 lies on a hundredth's edge, which its double
        // puts a hair below: 3,26 would show 4,61.
        {"a kerf on a hundredth's edge", links, u"38,100", u"57,295", none, kerf(u"4,60"),
         fence(u"0,40", hin, u"37,70"), u"", u"", u"3,256"},
        // A measured kerf of 4,25 gives 4,25 back, not the 4,26 of a thickness of two decimals.
        {"two decimals too coarse", links, u"38,10", u"57,65", none, kerf(u"4,25"),
         fence(u"0,23", hin, u"37,88"), u"", u"", u"3,005"},
        {"near 90 degrees the blade needs four decimals",
         {u"100", u"1", u"89", nachLinks},
         u"47,70",
         u"47,70",
         none,
         kerf(u"4,60"),
         fence(u"28,64", hin, u"19,06"),
         u"",
         u"",
         u"0,0802"},
    };
    for (const Shown& c : cases)
        expectShown(c);
}

// Where the kerf and the fence of the exact set-up cross a hundredth's edge at the same
// ten-thousandth of thickness, no thickness shows both: 2,1128 shows 2,52 and 78,36, 2,1129 shows
// 2,53 and 78,35, and the exact one 2,53 and 78,36. The nearest of four decimals is taken, and the
// lines name the kerf and fence the main window then shows.
TEST(Probeschnitt, AKerfAndAFenceOnTheirEdgesAtOneThicknessStillGiveASetUp) {
    const Shown cases[] = {
        {"33,2 nach rechts",
         {u"154", u"8", u"33,2", nachRechts},
         u"78,40",
         u"73,10",
         u"73,34",
         kerf(u"2,50"),
         setTo(u"33,2°", u"32,3°", u"2,52", u"der Anschlag stimmt (78,36 mm)"),
         angle(u"32,3"),
         angleOff(u"32,3", u"33,2"),
         u"2,1128"},
        {"44 nach rechts",
         {u"165", u"29", u"44", nachRechts},
         u"93,68",
         u"65,90",
         u"64,54",
         kerf(u"5,42"),
         setTo(u"44,0°", u"45,1°", u"5,32", fence(u"0,16", weg, u"93,84")),
         angle(u"45,1"),
         angleOff(u"45,1", u"44,0"),
         u"3,8233"},
        {"23 nach links",
         {u"302", u"19", u"23", nachLinks},
         u"146,45",
         u"153,82",
         u"154,05",
         kerf(u"1,73"),
         setTo(u"23,0°", u"21,8°", u"1,75", fence(u"0,36", hin, u"146,09")),
         angle(u"21,8"),
         angleOff(u"21,8", u"23,0"),
         u"1,6063"},
    };
    for (const Shown& c : cases)
        expectShown(c);
}

// The fence is right while the correction is below 0,05; at a vertical blade it is (b - a)/2.
// A decimal 0,05 is not below, whichever way the doubles of the texts round it.
TEST(Probeschnitt, FenceIsRightBelowFiveHundredthsOnBothSides) {
    const MainWindow vertical{u"100", u"20", u"0", nachLinks};
    const Shown cases[] = {
        {"+0,04", vertical, u"47,70", u"47,78", none, kerf(u"4,52"), stimmt, u"", u"", u"4,52"},
        {"+0,05", vertical, u"47,70", u"47,80", none, kerf(u"4,50"), fence(u"0,05", weg, u"47,75"),
         u"", u"", u"4,50"},
        {"-0,04", vertical, u"47,70", u"47,62", none, kerf(u"4,68"), stimmt, u"", u"", u"4,68"},
        {"-0,05", vertical, u"47,70", u"47,60", none, kerf(u"4,70"), fence(u"0,05", hin, u"47,65"),
         u"", u"", u"4,70"},
        {"+0,049 with the top face", vertical, u"47,70", u"47,798", u"47,70", kerf(u"4,50"), stimmt,
         angle(u"0,0"), u"", u"4,50"},
        {"+0,05 with the top face", vertical, u"47,70", u"47,80", u"47,70", kerf(u"4,50"),
         fence(u"0,05", weg, u"47,75"), angle(u"0,0"), u"", u"4,50"},
        {"+0,051 with the top face", vertical, u"47,70", u"47,802", u"47,70", kerf(u"4,50"),
         fence(u"0,05", weg, u"47,75"), angle(u"0,0"), u"", u"4,50"},
        {"-0,049 with the top face", vertical, u"47,70", u"47,602", u"47,70", kerf(u"4,70"), stimmt,
         angle(u"0,0"), u"", u"4,70"},
        {"-0,05 with the top face", vertical, u"47,70", u"47,60", u"47,70", kerf(u"4,70"),
         fence(u"0,05", hin, u"47,65"), angle(u"0,0"), u"", u"4,70"},
        {"-0,051 with the top face", vertical, u"47,70", u"47,598", u"47,70", kerf(u"4,70"),
         fence(u"0,05", hin, u"47,65"), angle(u"0,0"), u"", u"4,70"},
    };
    for (const Shown& c : cases)
        expectShown(c);
}

TEST(Probeschnitt, DecimalPointReadsAndWritesWithThePoint) {
    const MainWindow links{u"100", u"20", u"45", nachLinks};
    expectShown({"worked example", links, u"38.10", u"57.30", u"57.41", kerf(u"4.60"),
                 setTo(u"45.0°", u"44.0°", u"4.68", fence(u"0.44", hin, u"37.66")), angle(u"44.0"),
                 angleOff(u"44.0", u"45.0"), u"3.31"},
                u'.');
    const ProbeschnittResult r = evaluate(links, u"38,10", u"57.30", none, u'.');
    EXPECT_EQ(utf8(r.refusal), "„Hälfte am Anschlag, unten“ ist keine Zahl.");
    EXPECT_TRUE(r.isInvalid(Probemass::AnschlagUnten));
}

struct Refused {
    const char* what;
    MainWindow setup;
    const char16_t *a, *b, *aTop;
    const char* refusal;
    std::array<bool, 3> invalid{};
};

TEST(Probeschnitt, OneLineSaysWhyAndNothingElseIsShown) {
    const MainWindow ok;
    const Refused cases[] = {
        {"a does not read",
         ok,
         u"38,1 mm",
         u"57,30",
         none,
         "„Hälfte am Anschlag, unten“ ist keine Zahl.",
         {true, false, false}},
        {"b is a lone minus",
         ok,
         u"38,10",
         u"-",
         none,
         "„Andere Hälfte, unten“ ist keine Zahl.",
         {false, true, false}},
        {"a' with the other separator",
         ok,
         u"38,10",
         u"57,30",
         u"57.41",
         "„Hälfte am Anschlag, oben“ ist keine Zahl.",
         {false, false, true}},
        {"a' of one space is not empty",
         ok,
         u"38,10",
         u"57,30",
         u" ",
         "„Hälfte am Anschlag, oben“ ist keine Zahl.",
         {false, false, true}},
        {"b beyond the doubles",
         ok,
         u"38,10",
         u"1e400",
         none,
         "„Andere Hälfte, unten“ ist zu groß.",
         {false, true, false}},
        {"the first field that does not read is named, each is marked",
         ok,
         u"x",
         u"1e400",
         u"-",
         "„Hälfte am Anschlag, unten“ ist keine Zahl.",
         {true, true, true}},
        {"width zero",
         {u"0", u"20", u"45", nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Breite im Hauptfenster muss über null liegen."},
        {"width negative",
         {u"-100", u"20", u"45", nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Breite im Hauptfenster muss über null liegen."},
        {"height zero",
         {u"100", u"0", u"45", nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Höhe im Hauptfenster muss über null liegen."},
        {"height negative",
         {u"100", u"-20", u"45", nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Höhe im Hauptfenster muss über null liegen."},
        {"angle 90",
         {u"100", u"20", u"90", nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Der Winkel im Hauptfenster muss zwischen -90° und 90° liegen."},
        {"angle -90",
         {u"100", u"20", u"-90", nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Der Winkel im Hauptfenster muss zwischen -90° und 90° liegen."},
        {"angle 135",
         {u"100", u"20", u"135", nachRechts},
         u"38,10",
         u"57,30",
         none,
         "Der Winkel im Hauptfenster muss zwischen -90° und 90° liegen."},
        {"a not measured yet", ok, none, u"57,30", none,
         "Bitte „Hälfte am Anschlag, unten“ messen und eintragen."},
        {"b not measured yet", ok, u"38,10", none, u"57,41",
         "Bitte „Andere Hälfte, unten“ messen und eintragen."},
        {"a zero", ok, u"0", u"57,30", none,
         "„Hälfte am Anschlag, unten“ muss über null und unter der Breite liegen."},
        {"b negative", ok, u"38,10", u"-5", none,
         "„Andere Hälfte, unten“ muss über null und unter der Breite liegen."},
        {"a' as wide as the workpiece", ok, u"38,10", u"57,30", u"100",
         "„Hälfte am Anschlag, oben“ muss über null und unter der Breite liegen."},
        {"k zero", ok, u"50", u"50", none,
         "Die Hälften sind zusammen so breit wie das Werkstück oder breiter; prüfen Sie die "
         "Maße."},
        {"k negative", ok, u"50", u"50,5", u"50",
         "Die Hälften sind zusammen so breit wie das Werkstück oder breiter; prüfen Sie die "
         "Maße."},
        // The other half's top would be 95,40 - 99 = -3,60: the cut left through its side.
        {"a' wider than the width less the kerf", ok, u"38,10", u"57,30", u"99",
         "„Hälfte am Anschlag, oben“ muss über null und unter 95,40 mm (Breite minus "
         "Schnittbreite) liegen."},
        {"a' exactly the width less the kerf", ok, u"38,10", u"57,30", u"95,40",
         "„Hälfte am Anschlag, oben“ muss über null und unter 95,40 mm (Breite minus "
         "Schnittbreite) liegen."},
        // The bound is a + b = 95,396: written as typed, not rounded up to 95,40 above 95,398.
        {"a' past the bound by less than a hundredth", ok, u"38,096", u"57,30", u"95,398",
         "„Hälfte am Anschlag, oben“ muss über null und unter 95,396 mm (Breite minus "
         "Schnittbreite) liegen."},
        // With more decimals than a bound is written with, it is rounded down to stay at or
        // below the value: 95,3960006 to six decimals would be 95,396001.
        {"a' past a bound of seven decimals", ok, u"38,0960006", u"57,30", u"95,3960008",
         "„Hälfte am Anschlag, oben“ muss über null und unter 95,396000 mm (Breite minus "
         "Schnittbreite) liegen."},
        // 4,60 * cos 89,9° = 0,0080: a ten-thousandth more or less moves the kerf by 0,06.
        {"no blade at 89,9 degrees",
         {u"100", u"20", u"89,9", nachLinks},
         u"47,70",
         u"47,70",
         none,
         "Bei diesem Winkel ergibt keine Sägeblattdicke die gemessene Schnittbreite; prüfen Sie "
         "den Winkel im Hauptfenster."},
        // 20 * tan 80° = 113 mm sideways over the height: the set-up's cut leaves through the side.
        {"an angle the piece cannot take, the top face measured",
         {u"100", u"20", u"80", nachLinks},
         u"47,70",
         u"47,70",
         u"60",
         "Der Winkel im Hauptfenster ist zu steil: der Schnitt träte seitlich aus dem Werkstück "
         "aus."},
        {"a correction no double holds",
         {u"1e308", u"1e308", u"89,9999999", nachLinks},
         u"1e307",
         u"1e307",
         none,
         "Mit so großen Werten lässt sich nicht rechnen."},
    };
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeschnittResult r = evaluate(c.setup, c.a, c.b, c.aTop);
        EXPECT_EQ(utf8(r.refusal), c.refusal);
        EXPECT_EQ(r.lines(), std::vector<std::u16string>{r.refusal});
        EXPECT_TRUE(r.kerf.empty() && r.fence.empty() && r.angle.empty() && r.warning.empty());
        EXPECT_FALSE(r.thickness);
        EXPECT_FALSE(r.setUp);
        EXPECT_EQ(r.invalid, c.invalid);
    }
}

// The bound of a top face past it, for widths from a hundredth of a micrometre to the largest the
// fields take: never above the refused value (the value as typed is never under the bound as
// written), and no lower than its decimals or six digits make it.
TEST(Probeschnitt, ABoundIsNeverAboveTheRefusedValueAtAnyWidth) {
    const std::u16string refusedTop = u"„Hälfte am Anschlag, oben“ muss über null und unter ";
    // The bound as the refusal writes it, read; NaN where there is no such refusal.
    const auto boundOf = [&](const ProbeschnittResult& r, char16_t separator) {
        if (r.refusal.rfind(refusedTop, 0) != 0)
            return std::numeric_limits<double>::quiet_NaN();
        const std::size_t end = r.refusal.find(u" mm (Breite minus Schnittbreite)");
        return read(r.refusal.substr(refusedTop.size(), end - refusedTop.size()), separator);
    };
    const struct {
        MainWindow setup;
        const char16_t *a, *b, *aTop;
        char16_t separator;
        const char* bound;
    } rows[] = {
        // Six decimals typed: the bound's double holds two of them.
        {{u"9786187654321", u"20", u"45"},
         u"4000000000000,000001",
         u"5786187654000",
         u"9786187654000,5",
         u',',
         "9786187654000,00"},
        {{u"9786187654321", u"20", u"45"},
         u"4000000000000.000001",
         u"5786187654000",
         u"9786187654000.5",
         u'.',
         "9786187654000.00"},
        // Beyond 2^53 mm a double holds no decimals: six digits, cut.
        {{u"1,2345678912345E20", u"20", u"45"},
         u"5E19",
         u"7,3456789E19",
         u"1,23456789E20",
         u',',
         "1,23456E20"},
        // Below the decimals typed: six digits too, not "0,00".
        {{u"1E-10", u"1E-10", u"0,001"}, u"3E-11", u"6E-11", u"9E-11", u',', "9E-11"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(utf8(row.aTop));
        const ProbeschnittResult r = evaluate(row.setup, row.a, row.b, row.aTop, row.separator);
        EXPECT_EQ(utf8(r.refusal),
                  utf8(refusedTop) + row.bound + " mm (Breite minus Schnittbreite) liegen.");
    }

    // Widths of every power of ten a double holds, the halves 0,3812348 and 0,573457 of them, the
    // top face on a + b or a hair past it: six digits of 0,9546918 round up.
    // Put together piece by piece: GCC 12 for 32-bit Windows takes a literal before a temporary
    // string for an overlapping copy.
    const auto joined = [](std::initializer_list<std::u16string_view> pieces) {
        std::u16string text;
        for (const std::u16string_view piece : pieces)
            text += piece;
        return text;
    };
    int refused = 0;
    for (int power = -300; power <= 307; power += 7) {
        for (const char16_t* past : {u"", u"0000001", u"00000000001"}) {
            for (const char16_t separator : {u',', u'.'}) {
                const std::u16string sep(1, separator);
                const std::u16string e = joined({u"E", teilwerk::fromUtf8(std::to_string(power))});
                const std::u16string width = joined({u"1", e});
                const std::u16string a = joined({u"0", sep, u"3812348", e});
                const std::u16string b = joined({u"0", sep, u"573457", e});
                const std::u16string aTop = joined({u"0", sep, u"9546918", past, e});
                SCOPED_TRACE(utf8(joined({width, u" ", aTop})));
                const ProbeschnittResult r =
                    evaluate({width.c_str(), u"1", u"0"}, a, b, aTop, separator);
                const double bound = boundOf(r, separator);
                if (std::isnan(bound))
                    continue;
                ++refused;
                const double typed = read(aTop, separator);
                EXPECT_LE(bound, typed) << utf8(r.refusal);
                EXPECT_GT(bound, 0) << utf8(r.refusal);
                EXPECT_GE(bound, typed * (1 - 2e-5) - 0.04) << utf8(r.refusal);
            }
        }
    }
    EXPECT_GT(refused, 100);
}

TEST(Probeschnitt, MainWindowValueNotAvailable) {
    const std::u16string_view a = u"38,10", b = u"57,30";
    const MainValue ok = MainValue::current(45);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        MainValue Breite, Hoehe, Winkel;
        std::u16string_view a;
        const char* refusal;
    } cases[] = {
        {"its reason, as the caller words it",
         MainValue::unavailable(u"Im Hauptfenster fehlt "
                                u"die Breite."),
         ok, ok, a, "Im Hauptfenster fehlt die Breite."},
        {"the height's", MainValue::current(100),
         MainValue::unavailable(u"Die Höhe im Hauptfenster ist nicht lesbar."), ok, a,
         "Die Höhe im Hauptfenster ist nicht lesbar."},
        {"a field that does not read comes first", ok,
         MainValue::unavailable(u"Im Hauptfenster fehlt die Höhe."), ok, u"?",
         "„Hälfte am Anschlag, unten“ ist keine Zahl."},
        {"no reason given", ok, ok, MainValue::unavailable(u""), a,
         "Die Werte des Hauptfensters lassen sich nicht verwenden."},
        {"not a number", MainValue::current(nan), ok, ok, a,
         "Die Werte des Hauptfensters lassen sich nicht verwenden."},
        {"infinite", ok, ok, MainValue::current(inf), a,
         "Die Werte des Hauptfensters lassen sich nicht verwenden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProbeschnittResult r =
            evaluateProbeschnitt({c.Breite, c.Hoehe, c.Winkel, nachLinks, {c.a, b, {}}, u','});
        EXPECT_EQ(utf8(r.refusal), c.refusal);
        EXPECT_EQ(r.lines().size(), 1u);
        EXPECT_FALSE(r.thickness);
    }
}

TEST(Probeschnitt, LeavesTheFlagsAsItFoundThem) {
#if !defined(FE_UNDERFLOW)
    GTEST_SKIP() << "no floating-point exception flags on this processor (WebAssembly)";
#else
    std::feclearexcept(FE_ALL_EXCEPT);
    // An underflow, and on processors whose C library raises it by an operation (aarch64) the
    // inexact result that comes with it.
    std::feraiseexcept(FE_UNDERFLOW);
    const int before = std::fetestexcept(FE_ALL_EXCEPT);
    ASSERT_NE(before & FE_UNDERFLOW, 0);
    const ProbeschnittResult r = evaluate({}, u"38,10", u"57,30", u"57,41");
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), before);
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(utf8(r.kerf), utf8(kerf(u"4,60")));
#endif
}

} // namespace

// ---- The section over the main window's form
// ------------------------------------------------------

namespace {

// The main window of the worked example: 45°, height 20, width 100, "nach links", thickness 3,0.
Form exampleForm() {
    Form form = createdForm();
    form.inputChanged(Input::Hoehe, u"20");
    form.inputChanged(Input::Breite, u"100");
    return form;
}

ProbeschnittSection typedExample(const Form& form) {
    ProbeschnittSection section;
    section.textChanged(form, Probemass::AnschlagUnten, u"38,10");
    section.textChanged(form, Probemass::GegenseiteUnten, u"57,30");
    return section;
}

} // namespace

TEST(ProbeschnittSection, TakesTheMainWindowAsItStandsAndKeepsItsTexts) {
    Form form = exampleForm();
    ProbeschnittSection section = typedExample(form);
    EXPECT_EQ(utf8(section.resultText()),
              "Gemessene Schnittbreite: 4,60 mm\n"
              "Anschlag 0,40 mm zum Sägeblatt hin verschieben (auf 37,70 mm)");
    ASSERT_TRUE(section.canTakeOver());
    EXPECT_EQ(utf8(*section.thickness()), "3,25");

    // Taken over as a user's edit: kerf and fence follow, the section keeps its texts, and the
    // fence is now right.
    const FormUpdate update = form.inputChanged(Input::Dicke, *section.thickness());
    EXPECT_EQ(update.text(Result::Schnitt), u"4,60");
    EXPECT_EQ(update.text(Result::Anschlag), u"37,70");
    section.mainChanged(form);
    EXPECT_EQ(section.text(Probemass::AnschlagUnten), u"38,10");
    EXPECT_EQ(section.text(Probemass::GegenseiteUnten), u"57,30");
    EXPECT_EQ(utf8(section.result().kerf), "Gemessene Schnittbreite: 4,60 mm");

    // "nach rechts" in the main window reaches the section at once.
    form.directionChanged(1);
    EXPECT_NE(section.mainChanged(form), typedExample(exampleForm()).result());
}

// With the top face the saw cut 44°: the lines ask for 45° and the fence there, the advice last,
// and the button gives the main window exactly that set-up.
TEST(ProbeschnittSection, TheTopFaceGivesOneSetUpForLinesAndButton) {
    Form form = exampleForm();
    ProbeschnittSection section = typedExample(form);
    section.textChanged(form, Probemass::AnschlagOben, u"57,41");
    EXPECT_EQ(utf8(section.resultText()),
              "Gemessene Schnittbreite: 4,60 mm\n"
              "Tatsächlicher Winkel: 44,0°\n"
              "Achtung: Die Säge schnitt mit 44,0° statt 45,0°; prüfen Sie die Winkelskala.\n"
              "Stellen Sie die Säge auf 45,0° (sie schnitt 44,0°). Dann: Schnittbreite 4,68 mm, "
              "Anschlag 0,44 mm zum Sägeblatt hin verschieben (auf 37,66 mm).");
    ASSERT_TRUE(section.canTakeOver());
    const FormUpdate update = form.inputChanged(Input::Dicke, *section.thickness());
    EXPECT_EQ(update.text(Result::Schnitt), u"4,68");
    EXPECT_EQ(update.text(Result::Anschlag), u"37,66");
    // The set-up does not depend on the thickness it was taken with.
    const ProbeschnittResult before = section.result();
    EXPECT_EQ(section.mainChanged(form), before);
}

// Where no thickness shows the exact set-up's kerf 2,53 and fence 78,36 together, the button
// gives the main window the set-up the lines name instead.
TEST(ProbeschnittSection, TheButtonGivesTheSetUpNamedWhereNoThicknessShowsTheExactOne) {
    Form form = createdForm();
    form.inputChanged(Input::Winkel, u"33,2");
    form.inputChanged(Input::Hoehe, u"8");
    form.inputChanged(Input::Breite, u"154");
    form.directionChanged(1);
    ProbeschnittSection section;
    section.textChanged(form, Probemass::AnschlagUnten, u"78,40");
    section.textChanged(form, Probemass::GegenseiteUnten, u"73,10");
    section.textChanged(form, Probemass::AnschlagOben, u"73,34");
    ASSERT_TRUE(section.canTakeOver());
    const ProbeschnittSetUp named = *section.result().setUp;
    EXPECT_NE(section.result().fence.find(u"Schnittbreite " + named.Schnitt + u" mm"),
              std::u16string::npos);
    const FormUpdate update = form.inputChanged(Input::Dicke, *section.thickness());
    EXPECT_EQ(update.text(Result::Schnitt), named.Schnitt);
    EXPECT_EQ(update.text(Result::Anschlag), named.Anschlag);
}

TEST(ProbeschnittSection, AFieldThatDoesNotReadIsMarkedAndRefused) {
    const Form form = exampleForm();
    ProbeschnittSection section = typedExample(form);
    section.textChanged(form, Probemass::AnschlagOben, u"57.41");
    EXPECT_TRUE(section.result().isInvalid(Probemass::AnschlagOben));
    EXPECT_FALSE(section.result().isInvalid(Probemass::AnschlagUnten));
    EXPECT_EQ(utf8(section.resultText()), "„Hälfte am Anschlag, oben“ ist keine Zahl.");
    EXPECT_FALSE(section.canTakeOver());
    EXPECT_EQ(utf8(section.markDescription(Probemass::AnschlagOben)),
              "Breite der Hälfte, die am Anschlag lag, auf ihrer Oberseite gemessen; ergibt den "
              "tatsächlichen Winkel, ungültig");
    EXPECT_EQ(section.markDescription(Probemass::AnschlagUnten), u"");
}

// Nothing but current values of the main window: a field that is empty, does not read, or a
// fence that no longer follows from the texts shown gives one line that says so.
TEST(ProbeschnittSection, MainWindowValuesThatAreNotCurrentAreNotUsed) {
    struct Case {
        Input input;
        const char16_t* text;
        const char* line;
    };
    const Case cases[] = {
        {Input::Breite, u"", "Im Hauptfenster fehlt die Breite."},
        {Input::Hoehe, u"", "Im Hauptfenster fehlt die Höhe."},
        {Input::Winkel, u"", "Im Hauptfenster fehlt der Winkel."},
        {Input::Breite, u"100 mm", "Im Hauptfenster ist die Breite nicht lesbar."},
        {Input::Winkel, u"1e400", "Im Hauptfenster ist der Winkel nicht lesbar."},
        // The fence stays as it was computed for 3,0; with the thickness unreadable it is out of
        // date, and the width it was computed from is no longer the one a new cut would give.
        {Input::Dicke, u"x",
         "Der Anschlag im Hauptfenster ist nicht berechnet oder nicht aktuell."},
        {Input::Dicke, u"", "Der Anschlag im Hauptfenster ist nicht berechnet oder nicht aktuell."},
    };
    for (const Case& c : cases) {
        Form form = exampleForm();
        form.inputChanged(c.input, c.text);
        ProbeschnittSection section = typedExample(form);
        EXPECT_EQ(utf8(section.resultText()), c.line) << utf8(c.text);
        EXPECT_FALSE(section.canTakeOver());
    }
    // Before height and width were ever typed there is no fence to correct.
    ProbeschnittSection fresh;
    EXPECT_EQ(utf8(fresh.mainChanged(createdForm()).refusal), "Im Hauptfenster fehlt die Breite.");
    // The section reads with the decimal symbol in force, as the main window does.
    Form point = createdForm(u".");
    point.inputChanged(Input::Hoehe, u"20");
    point.inputChanged(Input::Breite, u"100");
    ProbeschnittSection section;
    section.textChanged(point, Probemass::AnschlagUnten, u"38.10");
    section.textChanged(point, Probemass::GegenseiteUnten, u"57.30");
    EXPECT_EQ(section.thickness(), u"3.25");
}

TEST(ProbeschnittSection, CaptionsNameEachMeasure) {
    EXPECT_EQ(utf8(captionOf(Probemass::AnschlagUnten)), "Hälfte am Anschlag, unten [mm]:");
    EXPECT_EQ(utf8(captionOf(Probemass::GegenseiteUnten)), "Andere Hälfte, unten [mm]:");
    EXPECT_EQ(utf8(captionOf(Probemass::AnschlagOben)),
              "Hälfte am Anschlag, oben [mm] (optional):");
}
