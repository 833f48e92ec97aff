// SPDX-License-Identifier: MIT
// The page at the saw: its results readable under every colour scheme (axe-core, the
// accessibility engine that web projects use, runs inside the page), in view while the on-screen
// keyboard takes half of a phone's screen, and the page laid out for the size it has after the
// phone is turned or the window resized, with targets a finger can hit.
#include "browser.h"

#include <gtest/gtest.h>

#include <teilwerk/form/colours.h>

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

namespace {

using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;

constexpr const char* site = TEILWERK_WEB_SITE;

BrowserOptions phone(int width = 360, int height = 740) {
    BrowserOptions o;
    o.width = width;
    o.height = height;
    return o;
}

BrowserOptions desktop(int width, int height) {
    BrowserOptions o;
    o.width = width;
    o.height = height;
    o.pixelRatio = 1;
    o.touch = false;
    return o;
}

std::unique_ptr<Browser> openPage(const BrowserOptions& options) {
    auto browser = std::make_unique<Browser>(site, options);
    browser->open();
    browser->waitUntilReady();
    return browser;
}

std::string text(Browser& browser, const char* id) {
    return browser
        .script("const e = document.getElementById(arguments[0]);"
                "return e.tagName === 'OUTPUT' ? e.querySelector('.value').textContent : e.value;",
                {id})
        .get<std::string>();
}

// The worked example, then a width that does not read: the width marked, the fence out of date.
void typeExampleWithAnUnreadableWidth(Browser& browser) {
    browser.type("edHoehe", u"20");
    browser.type("edBreite", u"100");
    ASSERT_TRUE(browser.waitUntil([&] { return text(browser, "edAnschlag") == "37,88"; }));
    browser.type("edBreite", u" mm");
    ASSERT_TRUE(browser.waitUntil([&] {
        return browser
            .script("return document.querySelector('#edAnschlag.veraltet') !== null && "
                    "document.getElementById('edBreite').ariaInvalid === 'true';")
            .get<bool>();
    }));
}

// The viewport's new size, as a turned phone or a resized window gives it.
void resize(Browser& browser, const BrowserOptions& options, int width, int height) {
    Json metrics = {{"width", width},
                    {"height", height},
                    {"deviceScaleFactor", options.pixelRatio},
                    {"mobile", options.touch}};
    if (options.touch)
        metrics["screenOrientation"] = {
            {"type", width > height ? "landscapePrimary" : "portraitPrimary"},
            {"angle", width > height ? 90 : 0}};
    browser.cdp("Emulation.setDeviceMetricsOverride", metrics);
}

void savePicture(const std::string& png, const char* name) {
    std::ofstream(std::string(TEILWERK_WEB_SCREENSHOT_DIR "/") + name, std::ios::binary) << png;
}

// ---- Readable results -------------------------------------------------------------------------

const std::string& axeSource() {
    static const std::string source = [] {
        std::ifstream file(TEILWERK_AXE_JS);
        std::stringstream s;
        s << file.rdbuf();
        return s.str();
    }();
    return source;
}

// What axe-core finds against the page as it is, a line per rule with the elements it names.
std::vector<std::string> accessibilityViolations(Browser& browser) {
    if (!browser.script("return !!window.axe").get<bool>())
        browser.script(axeSource());
    return browser
        .script(R"(
            const done = arguments[arguments.length - 1];
            axe.run(document, {resultTypes: ['violations']}).then(
                (r) => done(r.violations.map((v) => v.id + ': ' + v.nodes.map(
                    (n) => n.target.join(' ') + ' (' + n.failureSummary + ')').join('; '))),
                (e) => done(['axe did not run: ' + e]));)",
                Json::array(), true)
        .get<std::vector<std::string>>();
}

teilwerk::form::FormColor colourOf(const Json& css) {
    const auto c = [&](int i) { return static_cast<unsigned char>(css[i].get<int>()); };
    return {c(0), c(1), c(2)};
}

// Under every scheme, on a phone and on a wide screen, with the worked example and a width that
// does not read: axe-core finds nothing (the results' contrast for their size among it), and the
// out-of-date fence is struck through and visibly greyer than the current kerf.
TEST(ThePageAtTheSaw, ResultsReadUnderEveryScheme) {
    ASSERT_FALSE(axeSource().empty())
        << TEILWERK_AXE_JS << " is missing: scripts/test-web.sh installs it with npm ci";
    const struct {
        const char* name;
        BrowserOptions options;
    } sizes[] = {{"phone", phone()}, {"wide", desktop(1280, 800)}};
    const struct {
        const char* name;
        bool dark, forced;
    } schemes[] = {{"light", false, false},
                   {"dark", true, false},
                   {"forced colours, light", false, true},
                   {"forced colours, dark", true, true}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(size.name);
        const auto browser = openPage(size.options);
        typeExampleWithAnUnreadableWidth(*browser);
        for (const auto& scheme : schemes) {
            SCOPED_TRACE(scheme.name);
            ASSERT_TRUE(browser->useColours(scheme.dark, scheme.forced));
            for (const std::string& v : accessibilityViolations(*browser))
                ADD_FAILURE() << v;

            const Json look = browser->script(R"(
                const rgb = (v) => v.match(/[\d.]+/g).slice(0, 3).map(Number);
                const of = (id) => { const s = getComputedStyle(
                    document.querySelector('#' + id + ' .value'));
                    return {text: rgb(s.color), strike: s.textDecorationLine,
                            base: rgb(getComputedStyle(document.getElementById(id))
                                .backgroundColor)}; };
                return {current: of('edSchnitt'), outOfDate: of('edAnschlag')};)");
            const auto contrast = [&](const char* which) {
                return teilwerk::form::contrastRatio(colourOf(look[which]["text"]),
                                                     colourOf(look[which]["base"]));
            };
            EXPECT_EQ(look["outOfDate"]["strike"], "line-through");
            EXPECT_EQ(look["current"]["strike"], "none");
            EXPECT_LE(contrast("outOfDate") - 1, 2.0 / 3.0 * (contrast("current") - 1))
                << "the out-of-date result visibly greyer: " << look.dump();
        }
    }
}

// ---- Results in view while typing -------------------------------------------------------------

// A phone with the on-screen keyboard up (upright it leaves 360 x 400 of the page, on its side
// 740 x 170): whichever of the four fields the user taps, however the page was scrolled, the field
// shows above the results bar and both results are within the viewport. The results are the
// page's largest numbers.
TEST(ThePageAtTheSaw, BothResultsStayInViewWhileAnyFieldIsTypedIn) {
    const struct {
        const char* name;
        int width, height, leftByTheKeyboard;
        const char* picture;
    } holds[] = {{"upright", 360, 740, 400, "teilwerk-web-phone-tastatur.png"},
                 {"on its side", 740, 360, 170, nullptr}};
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.name);
        const BrowserOptions options = phone(hold.width, hold.height);
        const auto browser = openPage(options);
        browser->type("edHoehe", u"20");
        browser->type("edBreite", u"100");
        ASSERT_TRUE(browser->waitUntil([&] { return text(*browser, "edAnschlag") == "37,88"; }));

        const Json sizes = browser->script(R"(
            const size = (e) => parseFloat(getComputedStyle(e).fontSize);
            const own = (e) => [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim());
            const results = [...document.querySelectorAll('output .value')];
            const others = [...document.querySelectorAll('#fenster *')].filter(
                (e) => !e.closest('output') && (own(e) || e.matches('input:not([type=radio])')));
            return {results: Math.min(...results.map(size)), others: Math.max(...others.map(size)),
                    weight: Math.min(...results.map(
                        (e) => parseInt(getComputedStyle(e).fontWeight)))};)");
        EXPECT_GT(sizes["results"].get<double>(), sizes["others"].get<double>());
        EXPECT_GE(sizes["weight"].get<int>(), 700);

        resize(*browser, options, hold.width, hold.leftByTheKeyboard);
        ASSERT_TRUE(browser->waitUntil([&] {
            return browser->script("return innerHeight === arguments[0]", {hold.leftByTheKeyboard})
                .get<bool>();
        }));
        for (const char* field : {"edDicke", "edWinkel", "edHoehe", "edBreite"}) {
            for (const bool tap : {true, false}) {
                SCOPED_TRACE(std::string(field) + (tap ? ", tapped from the page's end"
                                                       : ", focused from the page's top"));
                browser->script("document.activeElement.blur();"
                                "scrollTo(0, arguments[0] ? document.body.scrollHeight : 0);",
                                {tap});
                if (tap)
                    browser->click(field);
                else
                    browser->script("document.getElementById(arguments[0]).focus();", {field});
                browser->settle();
                const Json seen = browser->script(R"(
                    const box = (e) => { const r = e.getBoundingClientRect();
                                         return {top: r.top, bottom: r.bottom}; };
                    return {focused: document.activeElement.id, height: visualViewport.height,
                            field: box(document.getElementById(arguments[0])),
                            bar: box(document.querySelector('.ergebnisleiste')),
                            results: ['edSchnitt', 'edAnschlag'].map(
                                (id) => box(document.getElementById(id)))};)",
                                                  {field});
                EXPECT_EQ(seen["focused"], field);
                const double height = seen["height"].get<double>();
                for (const Json& r : seen["results"]) {
                    EXPECT_GE(r["top"].get<double>(), 0) << seen.dump();
                    EXPECT_LE(r["bottom"].get<double>(), height + 0.5) << seen.dump();
                }
                // Within half a pixel: the page scrolls by fractions of one on a phone's screen.
                EXPECT_GE(seen["field"]["top"].get<double>(), -0.5) << seen.dump();
                EXPECT_LE(seen["field"]["bottom"].get<double>(),
                          seen["bar"]["top"].get<double>() + 0.5)
                    << "the field under the results bar: " << seen.dump();
            }
        }
        if (!hold.picture)
            continue;
        // For the README: the width typed in, the keyboard's half of the screen taken.
        browser->click("edBreite");
        browser->settle();
        savePicture(browser->screenshot(), hold.picture);
    }
}

// ---- Every size and orientation ---------------------------------------------------------------

// Every element of the page by id, its box in CSS pixels from the document's top left, with the
// page scrolled to its top; and a hash of the picture's pixels.
Json layoutOf(Browser& browser) {
    return browser.script(R"(
        scrollTo(0, 0);
        const boxes = {};
        for (const e of document.querySelectorAll('#fenster [id]')) {
          if (!e.getClientRects().length) continue;
          const r = e.getBoundingClientRect();
          boxes[e.id] = [r.left + scrollX, r.top + scrollY, r.width, r.height];
        }
        const c = document.getElementById('bild');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let h = 2166136261;
        for (let i = 0; i < d.length; i += 1) h = Math.imul(h ^ d[i], 16777619);
        return {boxes, picture: c.width + 'x' + c.height + ':' + (h >>> 0),
                font: getComputedStyle(document.body).font};)");
}

// What differs between two layouts: the boxes more than 2 px apart, those only one of them
// shows, the font and the picture. Empty when none.
std::string differences(const Json& seen, const Json& fresh) {
    std::string out;
    for (const auto& [id, box] : fresh["boxes"].items()) {
        if (!seen["boxes"].contains(id)) {
            out += id + " not shown; ";
            continue;
        }
        const Json& other = seen["boxes"][id];
        for (int i = 0; i < 4; ++i) {
            if (std::abs(other[i].get<double>() - box[i].get<double>()) > 2) {
                out += id + " " + other.dump() + " against " + box.dump() + "; ";
                break;
            }
        }
    }
    for (const auto& [id, box] : seen["boxes"].items())
        if (!fresh["boxes"].contains(id))
            out += id + " shown, not on a fresh page; ";
    for (const char* what : {"font", "picture"})
        if (seen[what] != fresh[what])
            out += std::string(what) + " " + seen[what].dump() + " against " + fresh[what].dump() +
                   "; ";
    return out;
}

// Turned 360 x 740 -> 740 x 360 -> 360 x 740, a phone, and the same sizes as a window resized
// across the border between the one column and the window's layout: at each size the page is
// laid out as a fresh page at that size with the same typing (every box within 2 px, the font,
// the picture), and what was typed, its mark and the results stay. On a touch screen on its
// side, every target is at least 44 px either way.
TEST(ThePageAtTheSaw, ATurnedPageIsLaidOutAsAFreshOne) {
    const struct {
        const char* name;
        bool touch;
    } cases[] = {{"a phone turned", true}, {"a window resized", false}};
    const std::pair<int, int> sizes[] = {{360, 740}, {740, 360}, {360, 740}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto options = [&](int width, int height) {
            return c.touch ? phone(width, height) : desktop(width, height);
        };
        std::map<std::pair<int, int>, Json> fresh;
        for (const auto& [width, height] : sizes) {
            if (fresh.contains({width, height}))
                continue;
            const auto page = openPage(options(width, height));
            typeExampleWithAnUnreadableWidth(*page);
            fresh[{width, height}] = layoutOf(*page);
        }

        const auto browser = openPage(options(sizes[0].first, sizes[0].second));
        typeExampleWithAnUnreadableWidth(*browser);
        for (const auto& [width, height] : sizes) {
            SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
            resize(*browser, options(width, height), width, height);
            std::string differ;
            EXPECT_TRUE(browser->waitUntil(
                [&] {
                    differ = differences(layoutOf(*browser), fresh[{width, height}]);
                    return differ.empty();
                },
                std::chrono::seconds(10)))
                << differ;
            EXPECT_EQ(text(*browser, "edBreite"), "100 mm");
            EXPECT_EQ(text(*browser, "edAnschlag"), "37,88");
            EXPECT_TRUE(browser
                            ->script("return document.querySelector('#edAnschlag.veraltet') !== "
                                     "null && document.getElementById('edBreite').ariaInvalid "
                                     "=== 'true';")
                            .get<bool>());
            if (!c.touch || width < height)
                continue;
            const Json targets = browser->script(R"(
                return [...document.querySelectorAll(
                    '#fenster input:not([type=radio]), #fenster button, #fenster label.item')]
                    .map((e) => { const r = e.getBoundingClientRect();
                                  return [e.id || e.htmlFor, r.width, r.height]; });)");
            EXPECT_EQ(targets.size(), 12u) << targets.dump();
            for (const Json& t : targets) {
                EXPECT_GE(t[1].get<double>(), 44) << t.dump();
                EXPECT_GE(t[2].get<double>(), 44) << t.dump();
            }
            savePicture(browser->screenshot(), "teilwerk-web-phone-quer.png");
        }
    }
}

} // namespace
