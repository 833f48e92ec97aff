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
#include <limits>
#include <string>

using namespace teilwerk;
using namespace teilwerk::form;

namespace {

constexpr int nachLinks = -1, nachRechts = 1;

struct MainWindow {
    double Breite = 100, Hoehe = 20, Winkel = 45;
    int Richtung = nachLinks;
};

ProbeschnittResult evaluate(const MainWindow& s, std::u16string_view a, std::u16string_view b,
                            std::u16string_view aTop, char16_t separator = u',') {
    ProbeschnittInputs in{MainValue::current(s.Breite),
                          MainValue::current(s.Hoehe),
                          MainValue::current(s.Winkel),
                          s.Richtung,
                          {a, b, aTop},
                          separator};
    return evaluateProbeschnitt(in);
}

std::string utf8(std::u16string_view text) {
    return teilwerk::toUtf8(text);
}

constexpr const char16_t* none = u"";

const std::u16string hin = u" mm zum Sägeblatt hin verschieben";
const std::u16string weg = u" mm vom Sägeblatt weg verschieben";
const std::u16string stimmt = u"Der Anschlag stimmt.";

std::u16string kerf(std::u16string_view mm) {
    return u"Gemessene Schnittbreite: " + std::u16string(mm) + u" mm";
}
std::u16string fence(std::u16string_view mm, const std::u16string& way) {
    return u"Anschlag " + std::u16string(mm) + way;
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
}

TEST(Probeschnitt, WorkedExampleAndTheDirections) {
    const MainWindow links{100, 20, 45, nachLinks}, rechts{100, 20, 45, nachRechts};
    const MainWindow minusLinks{100, 20, -45, nachLinks}, minusRechts{100, 20, -45, nachRechts};
    const Shown cases[] = {
        {"worked example: the fence half 0,40 too wide", links, u"38,10", u"57,30", none,
         kerf(u"4,60"), fence(u"0,40", hin), u"", u"", u"3,25"},
        // D = (57,30 - 57,41)/2: the decimal tie -0,055 lies a hair below in binary.
        {"worked example with the top face: 44 degrees cut, the fence nearly right", links,
         u"38,10", u"57,30", u"57,41", kerf(u"4,60"), fence(u"0,05", hin), angle(u"44,0"),
         angleOff(u"44,0", u"45,0"), u"3,25"},
        {"nach rechts: the fence half 0,20 too narrow", rechts, u"57,50", u"37,90", none,
         kerf(u"4,60"), fence(u"0,20", weg), u"", u"", u"3,25"},
        {"nach rechts: the fence half narrower on top", rechts, u"57,50", u"37,90", u"37,70",
         kerf(u"4,60"), fence(u"0,10", weg), angle(u"44,7"), angleOff(u"44,7", u"45,0"), u"3,25"},
        {"nach rechts, but the fence half wider on top", rechts, u"57,50", u"37,90", u"77,30",
         kerf(u"4,60"), fence(u"19,70", hin), angle(u"44,7"), otherWay, u"3,25"},
        {"nach links, but the fence half narrower on top", links, u"38,10", u"57,30", u"18,80",
         kerf(u"4,60"), fence(u"19,25", weg), angle(u"44,0"), otherWay, u"3,25"},
        {"-45 nach links is 45 nach rechts", minusLinks, u"57,50", u"37,90", none, kerf(u"4,60"),
         fence(u"0,20", weg), u"", u"", u"3,25"},
        {"-45 nach links is 45 nach rechts, with the top face", minusLinks, u"57,50", u"37,90",
         u"37,70", kerf(u"4,60"), fence(u"0,10", weg), angle(u"44,7"), angleOff(u"44,7", u"45,0"),
         u"3,25"},
        {"-45 nach rechts is 45 nach links", minusRechts, u"38,10", u"57,30", none, kerf(u"4,60"),
         fence(u"0,40", hin), u"", u"", u"3,25"},
        {"-45 nach rechts leaning the way of 45 nach links", minusRechts, u"38,10", u"57,30",
         u"58,10", kerf(u"4,60"), fence(u"0,40", hin), angle(u"45,0"), u"", u"3,25"},
        {"0 degrees: the kerf is the thickness",
         {100, 20, 0, nachRechts},
         u"47,70",
         u"47,70",
         u"47,70",
         kerf(u"4,60"),
         stimmt,
         angle(u"0,0"),
         u"",
         u"4,60"},
        {"0 degrees, but the saw cut 45",
         {100, 20, 0, nachLinks},
         u"47,70",
         u"47,70",
         u"67,70",
         kerf(u"4,60"),
         fence(u"10,00", hin),
         angle(u"45,0"),
         angleOff(u"45,0", u"0,0"),
         u"4,60"},
        {"within 0,2 degrees of the main window", links, u"38,10", u"57,31", u"58,03",
         kerf(u"4,59"), fence(u"0,36", hin), angle(u"44,9"), u"", u"3,25"},
        {"more than 0,2 degrees off", links, u"38,10", u"57,31", u"57,89", kerf(u"4,59"),
         fence(u"0,29", hin), angle(u"44,7"), angleOff(u"44,7", u"45,0"), u"3,25"},
        {"the other way by a hair, within 0,2 degrees of the vertical",
         {100, 20, 0.1, nachLinks},
         u"47,70",
         u"47,70",
         u"47,69",
         kerf(u"4,60"),
         stimmt,
         angle(u"0,0"),
         u"",
         u"4,60"},
        {"near 90 degrees the thickness shows 0,00: nothing to take",
         {100, 20, 89.999, nachLinks},
         u"47,70",
         u"47,70",
         none,
         kerf(u"4,60"),
         fence(u"572958,00", hin),
         u"",
         u"",
         u"(none)"},
    };
    for (const Shown& c : cases)
        expectShown(c);
}

// The fence is right while the correction is below 0,05; at a vertical blade it is (b - a)/2
// without the top face and (b - a')/2 with it. A decimal 0,05 is not below, whichever way the
// doubles of the texts round it.
TEST(Probeschnitt, FenceIsRightBelowFiveHundredthsOnBothSides) {
    const MainWindow vertical{100, 20, 0, nachLinks};
    const Shown cases[] = {
        {"+0,04", vertical, u"47,70", u"47,78", none, kerf(u"4,52"), stimmt, u"", u"", u"4,52"},
        {"+0,05", vertical, u"47,70", u"47,80", none, kerf(u"4,50"), fence(u"0,05", weg), u"", u"",
         u"4,50"},
        {"-0,04", vertical, u"47,70", u"47,62", none, kerf(u"4,68"), stimmt, u"", u"", u"4,68"},
        {"-0,05", vertical, u"47,70", u"47,60", none, kerf(u"4,70"), fence(u"0,05", hin), u"", u"",
         u"4,70"},
        {"+0,049 with the top face", vertical, u"47,70", u"47,798", u"47,70", kerf(u"4,50"), stimmt,
         angle(u"0,0"), u"", u"4,50"},
        {"+0,05 with the top face", vertical, u"47,70", u"47,80", u"47,70", kerf(u"4,50"),
         fence(u"0,05", weg), angle(u"0,0"), u"", u"4,50"},
        {"+0,051 with the top face", vertical, u"47,70", u"47,802", u"47,70", kerf(u"4,50"),
         fence(u"0,05", weg), angle(u"0,0"), u"", u"4,50"},
        {"-0,049 with the top face", vertical, u"47,70", u"47,602", u"47,70", kerf(u"4,70"), stimmt,
         angle(u"0,0"), u"", u"4,70"},
        {"-0,05 with the top face", vertical, u"47,70", u"47,60", u"47,70", kerf(u"4,70"),
         fence(u"0,05", hin), angle(u"0,0"), u"", u"4,70"},
        {"-0,051 with the top face", vertical, u"47,70", u"47,598", u"47,70", kerf(u"4,70"),
         fence(u"0,05", hin), angle(u"0,0"), u"", u"4,70"},
    };
    for (const Shown& c : cases)
        expectShown(c);
}

TEST(Probeschnitt, DecimalPointReadsAndWritesWithThePoint) {
    const MainWindow links{100, 20, 45, nachLinks};
    expectShown({"worked example", links, u"38.10", u"57.30", u"57.41", kerf(u"4.60"),
                 fence(u"0.05", hin), angle(u"44.0"), angleOff(u"44.0", u"45.0"), u"3.25"},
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
    const double huge = 1e308;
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
         {0, 20, 45, nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Breite im Hauptfenster muss über null liegen."},
        {"width negative",
         {-100, 20, 45, nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Breite im Hauptfenster muss über null liegen."},
        {"height zero",
         {100, 0, 45, nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Höhe im Hauptfenster muss über null liegen."},
        {"height negative",
         {100, -20, 45, nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Die Höhe im Hauptfenster muss über null liegen."},
        {"angle 90",
         {100, 20, 90, nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Der Winkel im Hauptfenster muss zwischen -90° und 90° liegen."},
        {"angle -90",
         {100, 20, -90, nachLinks},
         u"38,10",
         u"57,30",
         none,
         "Der Winkel im Hauptfenster muss zwischen -90° und 90° liegen."},
        {"angle 135",
         {100, 20, 135, nachRechts},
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
        {"a correction no double holds",
         {huge, huge, 89.9999999, nachLinks},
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
        EXPECT_EQ(r.invalid, c.invalid);
    }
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

// The thickness taken over gives the measured kerf back in the main window, within its two
// decimals, and the fence the section asked for.
TEST(Probeschnitt, ThicknessTakenOverGivesTheMeasuredKerf) {
    const ProbeschnittResult r = evaluate({100, 20, 45, nachLinks}, u"38,10", u"57,30", none);
    CalcState state{};
    setDefaults(state);
    const CalcOutputs out = recalculate(state, {u"45", *r.thickness, u"20", u"100", 0}, u',');
    EXPECT_EQ(utf8(out.Schnitt.value_or(u"")), "4,60");
    EXPECT_EQ(utf8(out.Anschlag.value_or(u"")), "37,70");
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
    const ProbeschnittResult r = evaluate({100, 20, 45, nachLinks}, u"38,10", u"57,30", u"57,41");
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
    EXPECT_EQ(utf8(section.resultText()), "Gemessene Schnittbreite: 4,60 mm\n"
                                          "Anschlag 0,40 mm zum Sägeblatt hin verschieben");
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
