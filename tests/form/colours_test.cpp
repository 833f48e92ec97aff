// SPDX-License-Identifier: MIT
// The colours of the marks and result fields on light, dark and high-contrast schemes: every text
// keeps its contrast, computed here, and the light scheme keeps the colours it always had.
#include <teilwerk/form/colours.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

using namespace teilwerk::form;

namespace teilwerk::form {
void PrintTo(const FormColor& c, std::ostream* os) {
    *os << "(" << int(c.red) << ", " << int(c.green) << ", " << int(c.blue) << ")";
}
} // namespace teilwerk::form

namespace {

const ResultLook silver{{192, 192, 192}, {109, 109, 109}};

// How far a colour leans to red: its red channel over the larger of the other two.
int redness(FormColor c) {
    return c.red - std::max(c.green, c.blue);
}

} // namespace

TEST(Contrast, IsTheRatioOfRelativeLuminancesPlusAFlareTerm) {
    EXPECT_DOUBLE_EQ(contrastRatio({0, 0, 0}, {255, 255, 255}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({255, 255, 255}, {0, 0, 0}), 21.0);
    EXPECT_DOUBLE_EQ(contrastRatio({61, 61, 61}, {61, 61, 61}), 1.0);
    // The well-known edge of 4.5:1 on white: #767676 passes, #777777 does not.
    EXPECT_NEAR(contrastRatio({118, 118, 118}, {255, 255, 255}), 4.54, 0.005);
    EXPECT_NEAR(contrastRatio({119, 119, 119}, {255, 255, 255}), 4.48, 0.005);
    // Green weighs most, blue least, and the low end is linear.
    EXPECT_NEAR(relativeLuminance({255, 0, 0}), 0.2126, 1e-12);
    EXPECT_NEAR(relativeLuminance({0, 255, 0}), 0.7152, 1e-12);
    EXPECT_NEAR(relativeLuminance({0, 0, 255}), 0.0722, 1e-12);
    EXPECT_NEAR(relativeLuminance({10, 10, 10}), 10 / 255.0 / 12.92, 1e-12);
}

TEST(MarkColours, TheLightSchemeKeepsItsColours) {
    // Qt's light palette (Fusion) and Windows' default colours.
    for (const SchemeColours scheme :
         {SchemeColours{{255, 255, 255}, {0, 0, 0}, {239, 239, 239}, {190, 190, 190}},
          SchemeColours{{255, 255, 255}, {0, 0, 0}, {240, 240, 240}, {109, 109, 109}}}) {
        const MarkColours c = markColours(scheme, silver);
        EXPECT_EQ(c.invalidBase, (FormColor{255, 224, 224}));
        EXPECT_EQ(c.resultBase, (FormColor{192, 192, 192}));
        EXPECT_EQ(c.resultText, (FormColor{109, 109, 109}));
        EXPECT_EQ(c.outOfDateText, (FormColor{150, 150, 150}));
    }
}

// Wine's default colours grey a disabled text to (166, 166, 166), paler on silver than the
// designed (150, 150, 150): an out-of-date result then goes halfway to the silver, so that it is
// still the dimmer of the two.
TEST(MarkColours, AnOutOfDateResultIsDimmerThanACurrentOneAlsoWhereTheGreyedTextIsPale) {
    const SchemeColours wine{{255, 255, 255}, {0, 0, 0}, {240, 240, 240}, {166, 166, 166}};
    const MarkColours c = markColours(wine, {{192, 192, 192}, wine.disabledText});
    EXPECT_EQ(c.resultBase, (FormColor{192, 192, 192}));
    EXPECT_EQ(c.resultText, (FormColor{166, 166, 166}));
    EXPECT_EQ(c.outOfDateText, (FormColor{179, 179, 179}));
    // Windows' classic grey keeps the designed one.
    EXPECT_EQ(markColours(wine, {{192, 192, 192}, {128, 128, 128}}).outOfDateText,
              (FormColor{150, 150, 150}));
}

TEST(MarkColours, EveryMarkedTextKeepsItsContrastOnEveryScheme) {
    const struct {
        const char* name;
        SchemeColours scheme;
        MarkColours expected;
    } cases[] = {
        {"light (Qt's Fusion)",
         {{255, 255, 255}, {0, 0, 0}, {239, 239, 239}, {190, 190, 190}},
         {{255, 224, 224}, {0, 0, 0}, {192, 192, 192}, {109, 109, 109}, {150, 150, 150}}},
        {"light, cream base and brown text",
         {{250, 245, 230}, {60, 40, 20}, {235, 230, 215}, {150, 140, 120}},
         {{251, 214, 201}, {60, 40, 20}, {192, 192, 192}, {109, 109, 109}, {150, 150, 150}}},
        {"high contrast, black on white",
         {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {0, 128, 0}},
         {{255, 224, 224}, {0, 0, 0}, {192, 192, 192}, {109, 109, 109}, {150, 150, 150}}},
        // qt6ct's "darker": the disabled grey has 2.75:1 on the base and is lightened.
        {"dark (qt6ct darker)",
         {{61, 61, 61}, {255, 255, 255}, {61, 61, 61}, {128, 128, 128}},
         {{140, 36, 36}, {255, 255, 255}, {61, 61, 61}, {167, 167, 167}, {135, 135, 135}}},
        {"dark, light disabled text (Breeze Dark)",
         {{27, 30, 32}, {252, 252, 252}, {32, 35, 38}, {161, 169, 177}},
         {{89, 22, 23}, {252, 252, 252}, {32, 35, 38}, {161, 169, 177}, {102, 109, 114}}},
        // On black a tint as plain as on white takes more red: (31, 0, 0) would hardly show.
        {"high contrast, white on black, green disabled text",
         {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {63, 242, 63}},
         {{67, 0, 0}, {255, 255, 255}, {0, 0, 0}, {63, 242, 63}, {31, 121, 31}}},
        {"high contrast, yellow on black",
         {{0, 0, 0}, {255, 255, 0}, {0, 0, 0}, {0, 255, 0}},
         {{67, 0, 0}, {255, 255, 0}, {0, 0, 0}, {0, 255, 0}, {0, 127, 0}}},
        // The scheme's own text has 2.0:1 on its base; the tint is darkened to 4.5:1.
        {"dark, weak contrast",
         {{128, 128, 128}, {200, 200, 200}, {110, 110, 110}, {150, 150, 150}},
         {{119, 71, 71}, {200, 200, 200}, {110, 110, 110}, {241, 241, 241}, {199, 199, 199}}},
        // Light red on a light grey base under mid-grey text: lightened to 4.5:1.
        {"light, weak contrast",
         {{225, 225, 225}, {100, 100, 100}, {200, 200, 200}, {160, 160, 160}},
         {{240, 220, 220}, {100, 100, 100}, {192, 192, 192}, {109, 109, 109}, {150, 150, 150}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkColours m = markColours(c.scheme, silver);
        EXPECT_EQ(m, c.expected) << "invalid " << testing::PrintToString(m.invalidBase) << " "
                                 << testing::PrintToString(m.invalidText) << " result "
                                 << testing::PrintToString(m.resultBase) << " "
                                 << testing::PrintToString(m.resultText) << " out of date "
                                 << testing::PrintToString(m.outOfDateText);

        EXPECT_EQ(m.invalidText, c.scheme.text) << "the scheme's text, as in any input";
        EXPECT_GE(contrastRatio(m.invalidBase, m.invalidText), 4.5);
        EXPECT_EQ((InvalidColours{m.invalidBase, m.invalidText}),
                  invalidInputColours(c.scheme.base, c.scheme.text))
            << "the same for the test cut's fields";
        EXPECT_GT(redness(m.invalidBase), redness(c.scheme.base)) << "a red tint of the base";
        EXPECT_NE(m.invalidBase, c.scheme.base);

        EXPECT_LE(contrastRatio(m.outOfDateText, m.resultBase) - 1,
                  2.0 / 3.0 * (contrastRatio(m.resultText, m.resultBase) - 1))
            << "an out-of-date result is visibly dimmer";
        const bool light = relativeLuminance(c.scheme.base) >= relativeLuminance(c.scheme.text);
        if (light)
            continue; // the silver fields as designed
        EXPECT_EQ(m.resultBase, c.scheme.disabledBase) << "the scheme's own disabled fields";
        EXPECT_GE(contrastRatio(m.resultText, m.resultBase), 4.5);
        EXPECT_GE(contrastRatio(m.outOfDateText, m.resultBase), 3.0);
    }
}

// For a screen read in a bright shop: both results read at 4.5:1 on every scheme, the out-of-date
// one still visibly dimmer, on the same backgrounds and with the same invalid mark as the window's.
TEST(ReadableMarkColours, EveryResultReadsAndAnOutOfDateOneIsStillDimmer) {
    const struct {
        const char* name;
        SchemeColours scheme;
        ResultLook designed;
        FormColor base, current, outOfDate;
    } cases[] = {
        // A browser's light fields: the silver result fields keep black text.
        {"light, silver results",
         {{255, 255, 255}, {0, 0, 0}, {255, 255, 255}, {128, 128, 128}},
         {{192, 192, 192}, {128, 128, 128}},
         {192, 192, 192},
         {0, 0, 0},
         {79, 79, 79}},
        {"dark (a browser's)",
         {{59, 59, 59}, {255, 255, 255}, {59, 59, 59}, {170, 170, 170}},
         {{192, 192, 192}, {128, 128, 128}},
         {59, 59, 59},
         {255, 255, 255},
         {165, 165, 165}},
        // The scheme's text has 5.65:1 on the disabled base: lightened to leave room.
        {"dark, weak text",
         {{70, 70, 70}, {200, 200, 200}, {70, 70, 70}, {128, 128, 128}},
         {{192, 192, 192}, {128, 128, 128}},
         {70, 70, 70},
         {211, 211, 211},
         {179, 179, 179}},
        // The text has only 3.3:1: the dimmer colour lies beyond it, and the current text is
        // lightened as far as the dimmer one's step onto 4.5:1 asks, not just to 6.25:1.
        {"dark, dim text",
         {{35, 35, 35}, {110, 110, 110}, {35, 35, 35}, {90, 90, 90}},
         {{192, 192, 192}, {128, 128, 128}},
         {35, 35, 35},
         {165, 165, 165},
         {138, 138, 138}},
        {"high contrast, white on black, green disabled text",
         {{0, 0, 0}, {255, 255, 255}, {0, 0, 0}, {63, 242, 63}},
         {{192, 192, 192}, {128, 128, 128}},
         {0, 0, 0},
         {255, 255, 255},
         {117, 117, 117}},
        {"high contrast, yellow on black",
         {{0, 0, 0}, {255, 255, 0}, {0, 0, 0}, {0, 255, 0}},
         {{192, 192, 192}, {128, 128, 128}},
         {0, 0, 0},
         {255, 255, 0},
         {121, 121, 0}},
        // A middle-grey disabled field: white has 4.41:1 on it and black 4.76:1, so beside any
        // current text that reads an out-of-date one reading too was not visibly dimmer (black
        // and (9, 9, 9)); the background lightens until black has room.
        {"dark, middle-grey disabled fields",
         {{61, 61, 61}, {255, 255, 255}, {120, 120, 120}, {200, 200, 200}},
         {{192, 192, 192}, {128, 128, 128}},
         {141, 141, 141},
         {1, 1, 1},
         {39, 39, 39}},
        // Just darker than that, white stands out more: the background darkens.
        {"dark, a darker middle grey",
         {{30, 30, 30}, {230, 230, 230}, {105, 105, 105}, {160, 160, 160}},
         {{192, 192, 192}, {128, 128, 128}},
         {95, 95, 95},
         {254, 254, 254},
         {217, 217, 217}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkColours window = markColours(c.scheme, c.designed);
        const MarkColours m = readableMarkColours(c.scheme, c.designed);
        EXPECT_EQ(m.resultText, c.current);
        EXPECT_EQ(m.outOfDateText, c.outOfDate);
        EXPECT_EQ(m.resultBase, c.base);
        EXPECT_EQ(m.invalidBase, window.invalidBase);
        EXPECT_EQ(m.invalidText, window.invalidText);
        EXPECT_GE(contrastRatio(m.resultText, m.resultBase), 4.5);
        EXPECT_GE(contrastRatio(m.outOfDateText, m.resultBase), 4.5);
        EXPECT_LE(contrastRatio(m.outOfDateText, m.resultBase) - 1,
                  2.0 / 3.0 * (contrastRatio(m.resultText, m.resultBase) - 1))
            << "an out-of-date result is visibly dimmer";
    }
}

namespace {

FormColor grey(int level) {
    const auto l = static_cast<unsigned char>(level);
    return {l, l, l};
}

std::string describedScheme(const SchemeColours& s) {
    return "base " + testing::PrintToString(s.base) + ", text " + testing::PrintToString(s.text) +
           ", disabled " + testing::PrintToString(s.disabledBase) + " with " +
           testing::PrintToString(s.disabledText);
}

// What the rules promise on a scheme, whatever its colours: an out-of-date result visibly dimmer
// than a current one, on a dark scheme both readable in the window, and on the page both at
// textContrast on a background that is the window's unless that leaves no room. Empty when kept.
std::string brokenPromise(const SchemeColours& scheme) {
    const auto dimmer = [](const MarkColours& m) {
        return contrastRatio(m.outOfDateText, m.resultBase) - 1 <=
               dimmerShare * (contrastRatio(m.resultText, m.resultBase) - 1);
    };
    const MarkColours window = markColours(scheme, silver);
    if (!dimmer(window))
        return "window: not visibly dimmer";
    const bool light = relativeLuminance(scheme.base) >= relativeLuminance(scheme.text);
    if (!light && (contrastRatio(window.resultText, window.resultBase) < textContrast ||
                   contrastRatio(window.outOfDateText, window.resultBase) < dimTextContrast))
        return "window: a result does not read";
    // The page's result fields as the layout designs them, or where it gives none, the scheme's
    // disabled fields.
    for (const ResultLook designed :
         {silver, ResultLook{scheme.disabledBase, scheme.disabledText}}) {
        const MarkColours page = readableMarkColours(scheme, designed);
        if (!dimmer(page))
            return "page: not visibly dimmer";
        if (contrastRatio(page.resultText, page.resultBase) < textContrast ||
            contrastRatio(page.outOfDateText, page.resultBase) < textContrast)
            return "page: a result does not read";
        const FormColor base = markColours(scheme, designed).resultBase;
        const double room =
            std::max(contrastRatio({255, 255, 255}, base), contrastRatio({0, 0, 0}, base));
        if (page.resultBase != base && room >= 1 + (textContrast - 1) / dimmerShare + 0.1)
            return "page: the background moved where it had room";
    }
    return {};
}

} // namespace

// The rows above are examples; the promises hold on every scheme. Greys carry what matters (the
// luminances): the disabled fields' grey against their text's in steps of 5 on a dark scheme,
// every base, text and disabled grey in steps of 51; and coloured schemes at random.
TEST(MarkColours, EveryPromiseHoldsOnEveryScheme) {
    std::vector<SchemeColours> schemes;
    for (int disabledBase = 0; disabledBase <= 255; disabledBase += 5)
        for (int disabledText = 0; disabledText <= 255; disabledText += 5)
            schemes.push_back({grey(61), grey(255), grey(disabledBase), grey(disabledText)});
    for (int base = 0; base <= 255; base += 51)
        for (int text = 0; text <= 255; text += 51)
            for (int disabledBase = 0; disabledBase <= 255; disabledBase += 51)
                for (int disabledText = 0; disabledText <= 255; disabledText += 51)
                    schemes.push_back(
                        {grey(base), grey(text), grey(disabledBase), grey(disabledText)});
    std::uint32_t random = 35;
    const auto channel = [&random] {
        random = random * 1664525u + 1013904223u;
        return static_cast<unsigned char>(random >> 24);
    };
    for (int i = 0; i < 400; ++i) {
        SchemeColours s;
        for (FormColor* c : {&s.base, &s.text, &s.disabledBase, &s.disabledText})
            *c = {channel(), channel(), channel()};
        schemes.push_back(s);
    }

    int broken = 0;
    for (const SchemeColours& scheme : schemes) {
        const std::string why = brokenPromise(scheme);
        if (why.empty())
            continue;
        if (++broken <= 5)
            ADD_FAILURE() << describedScheme(scheme) << ": " << why;
    }
    EXPECT_EQ(broken, 0) << "of " << schemes.size() << " schemes";
}
