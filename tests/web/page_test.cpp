// SPDX-License-Identifier: MIT
// The page in Chromium as a user meets it: on a phone held upright (360 x 740, touch), and on a
// wide screen. What these cases read is what the browser shows: the fields' values, the painted
// canvas, the page's extent, the accessibility attributes a screen reader gets.
#include "browser.h"

#include <gtest/gtest.h>

#include <teilwerk/form/colours.h>

#include <fstream>

namespace {

using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;

constexpr const char* site = TEILWERK_WEB_SITE;

class Page : public ::testing::Test {
  protected:
    void openPage(const BrowserOptions& options = {}) {
        browser = std::make_unique<Browser>(site, options);
        // What the page's own security policy refuses it, from the very start of each load.
        browser->cdp(
            "Page.addScriptToEvaluateOnNewDocument",
            {{"source", "window.refused = [];"
                        "document.addEventListener('securitypolicyviolation', (e) =>"
                        "  window.refused.push(e.effectiveDirective + ' ' + e.blockedURI));"}});
        browser->open();
        browser->waitUntilReady();
    }
    // Whatever a case did, the page asked no other address for anything, and its policy refused
    // it nothing: the policy allows all the page needs, and no more is needed.
    void TearDown() override {
        if (!browser)
            return;
        const Json seen = browser->script(
            "return {refused: window.refused || ['no record'],"
            "        elsewhere: performance.getEntriesByType('resource').map((r) => r.name)"
            "            .filter((u) => new URL(u).origin !== location.origin)};");
        EXPECT_EQ(seen["refused"], Json::array());
        EXPECT_EQ(seen["elsewhere"], Json::array());
    }

    std::string value(std::string_view id) {
        return browser
            ->script("const e = document.getElementById(arguments[0]);"
                     "return e.tagName === 'OUTPUT' ? e.querySelector('.value').textContent"
                     " : e.value;",
                     {std::string(id)})
            .get<std::string>();
    }
    // Waits until the field shows the text; true when it does.
    bool shows(std::string_view id, const std::string& text) {
        return browser->waitUntil([&] { return value(id) == text; });
    }
    std::string attribute(std::string_view id, std::string_view name) {
        const Json v = browser->script(
            "return document.getElementById(arguments[0]).getAttribute(arguments[1]);",
            {std::string(id), std::string(name)});
        return v.is_null() ? std::string() : v.get<std::string>();
    }
    std::string resultLines() {
        return browser->script("return document.getElementById('lbProbeErgebnis').textContent;")
            .get<std::string>();
    }
    // A hash of the picture's painted pixels.
    std::string picture() {
        return browser
            ->script("const c = document.getElementById('bild'); const d = c.getContext('2d')"
                     ".getImageData(0, 0, c.width, c.height).data; let h = 2166136261;"
                     "for (let i = 0; i < d.length; i += 1) h = Math.imul(h ^ d[i], 16777619);"
                     "return c.width + 'x' + c.height + ':' + (h >>> 0);")
            .get<std::string>();
    }

    std::unique_ptr<Browser> browser;
};

// The worked example on a phone: the same texts as both desktop windows, the test cut and its
// button, the picture following the keystrokes, and a page that never scrolls sideways.
TEST_F(Page, WorkedExampleOnAPhone) {
    openPage();
    EXPECT_EQ(value("edDicke"), "3,0");
    EXPECT_EQ(value("edWinkel"), "45");
    EXPECT_EQ(value("edSchnitt"), "4,24");
    EXPECT_EQ(value("edAnschlag"), "");
    const std::string presetPicture = picture();

    browser->type("edHoehe", u"20");
    browser->type("edBreite", u"100");
    EXPECT_TRUE(shows("edSchnitt", "4,24"));
    EXPECT_TRUE(shows("edAnschlag", "37,88")) << value("edAnschlag");
    EXPECT_NE(picture(), presetPicture);

    const std::string beforeProbe = picture();
    browser->type("edAnschlagUnten", u"38,10");
    // The field with the focus marks in the picture where it is measured.
    EXPECT_NE(picture(), beforeProbe);
    browser->type("edGegenseiteUnten", u"57,30");
    EXPECT_TRUE(browser->waitUntil([&] {
        return resultLines() == "Gemessene Schnittbreite: 4,60 mm\n"
                                "Anschlag 0,40 mm zum Sägeblatt hin verschieben (auf 37,70 mm)";
    })) << resultLines();

    browser->click("btUebernehmen");
    EXPECT_TRUE(shows("edDicke", "3,25")) << value("edDicke");
    EXPECT_TRUE(shows("edSchnitt", "4,60")) << value("edSchnitt");
    EXPECT_TRUE(shows("edAnschlag", "37,70")) << value("edAnschlag");

    // One column without sideways scrolling, every field reachable and large enough for a finger,
    // the numeric keyboard with a decimal key.
    const Json layout = browser->script(R"(
        const fields = [...document.querySelectorAll('input, output, button')]
            .filter((e) => e.type !== 'radio' && !e.classList.contains('schemeprobe'));
        const radios = [...document.querySelectorAll('label.item')];
        return {
          scrollWidth: document.documentElement.scrollWidth,
          clientWidth: document.documentElement.clientWidth,
          fields: fields.concat(radios).map((e) => {
            const r = e.getBoundingClientRect();
            return {id: e.id || e.htmlFor, left: r.left, right: r.right, height: r.height,
                    inputMode: e.inputMode || ''};
          })
        };)");
    EXPECT_EQ(layout["clientWidth"].get<int>(), 360);
    EXPECT_LE(layout["scrollWidth"].get<int>(), layout["clientWidth"].get<int>());
    for (const Json& f : layout["fields"]) {
        SCOPED_TRACE(f["id"].get<std::string>());
        EXPECT_GE(f["left"].get<double>(), 0);
        EXPECT_LE(f["right"].get<double>(), 360);
        EXPECT_GE(f["height"].get<double>(), 44);
    }
    for (const char* id : {"edDicke", "edWinkel", "edHoehe", "edBreite", "edAnschlagUnten",
                           "edGegenseiteUnten", "edAnschlagOben"})
        EXPECT_EQ(attribute(id, "inputmode"), "decimal") << id;

    // The pictures for the README, taken after the worked example: the form, and further down
    // the picture and the test cut.
    browser->script("window.scrollTo(0, 0);");
    const std::string form = browser->screenshot();
    std::ofstream(TEILWERK_WEB_SCREENSHOT_DIR "/teilwerk-web-phone.png", std::ios::binary) << form;
    browser->script("document.getElementById('bild').scrollIntoView();");
    const std::string help = browser->screenshot();
    std::ofstream(TEILWERK_WEB_SCREENSHOT_DIR "/teilwerk-web-phone-probeschnitt.png",
                  std::ios::binary)
        << help;
    EXPECT_NE(form, help);
}

// After the first visit the page can be added to the home screen, and it opens and computes with
// the network cut: its server is gone.
TEST_F(Page, InstallsAndWorksOfflineAfterTheFirstVisit) {
    openPage();
    ASSERT_TRUE(browser->waitUntil(
        [&] { return browser->script("return !!navigator.serviceWorker.controller").get<bool>(); },
        std::chrono::seconds(30)));
    // What Chromium holds against installing the page: its manifest, icons and service worker.
    EXPECT_EQ(browser->cdp("Page.getInstallabilityErrors")["installabilityErrors"], Json::array());
    // Only what the page keeps itself may help: not the browser's HTTP cache.
    browser->cdp("Network.clearBrowserCache");
    browser->stopServer();
    browser->open();
    browser->waitUntilReady();
    browser->type("edHoehe", u"20");
    browser->type("edBreite", u"100");
    EXPECT_TRUE(shows("edAnschlag", "37,88")) << value("edAnschlag");
}

// The decimal symbol comes from the browser's language, and follows a change of it.
TEST_F(Page, DecimalSymbolFollowsTheLanguage) {
    BrowserOptions english;
    english.language = "en-US";
    openPage(english);
    // The layout's presets with the symbol in force.
    EXPECT_EQ(value("edDicke"), "3.0");
    EXPECT_EQ(value("edSchnitt"), "4.24");
    browser->type("edHoehe", u"20");
    browser->type("edBreite", u"100.5");
    EXPECT_TRUE(shows("edAnschlag", "38.13")) << value("edAnschlag");
    EXPECT_EQ(attribute("edBreite", "aria-invalid"), "false");

    // The user switches the browser to German: the next keystroke reads with the comma.
    browser->cdp("Emulation.setLocaleOverride", {{"locale", "de-DE"}});
    browser->cdp("Emulation.setUserAgentOverride",
                 {{"userAgent", browser->script("return navigator.userAgent").get<std::string>()},
                  {"acceptLanguage", "de-DE"}});
    // DevTools changes the language without the event that a change in the browser's settings
    // brings; the page hears of it the same way then.
    browser->script("window.dispatchEvent(new Event('languagechange'));");
    browser->clear("edBreite");
    browser->type("edBreite", u"100,5");
    EXPECT_TRUE(shows("edAnschlag", "38,13")) << value("edAnschlag");
    EXPECT_EQ(attribute("edBreite", "aria-invalid"), "false");
    browser->type("edBreite", u".5");
    EXPECT_TRUE(
        browser->waitUntil([&] { return attribute("edBreite", "aria-invalid") == "true"; }));
}

// A text that does not read is marked for eye and ear, and the result that no longer follows from
// the texts shown is struck through and announced as out of date.
TEST_F(Page, MarksShowAndAreAnnounced) {
    openPage();
    browser->type("edHoehe", u"20");
    browser->type("edBreite", u"100");
    ASSERT_TRUE(shows("edAnschlag", "37,88"));
    EXPECT_EQ(attribute("edBreite", "aria-invalid"), "false");

    browser->type("edBreite", u" mm");
    EXPECT_TRUE(
        browser->waitUntil([&] { return attribute("edBreite", "aria-invalid") == "true"; }));
    const Json look = browser->script(R"(
        const b = getComputedStyle(document.getElementById('edBreite'));
        const a = document.getElementById('edAnschlag');
        return {invalidBase: b.backgroundColor,
                strike: getComputedStyle(a.querySelector('.value')).textDecorationLine,
                spoken: a.textContent, description: document.getElementById('edBreite')
                    .getAttribute('aria-description')};)");
    EXPECT_EQ(look["invalidBase"], "rgb(255, 224, 224)");
    EXPECT_EQ(look["strike"], "line-through");
    EXPECT_EQ(look["spoken"], "37,88, veraltet");
    EXPECT_EQ(look["description"], "Gesamtbreite des Werkstücks, ungültig");
    // The fence stays as it was, and the label names each field.
    EXPECT_EQ(value("edAnschlag"), "37,88");
    EXPECT_EQ(browser->script("return document.getElementById('edBreite').labels[0].textContent")
                  .get<std::string>(),
              "Breite [mm]:");
    EXPECT_EQ(browser->script("return document.documentElement.lang").get<std::string>(), "de");
}

// On a dark scheme the marks follow the same colour rule as on the desktop, worked out from the
// colours the browser paints its fields in, and follow a change of the scheme.
TEST_F(Page, MarkColoursFollowTheColourScheme) {
    openPage();
    const auto scheme = [&](const char* mode) {
        browser->cdp("Emulation.setEmulatedMedia",
                     {{"features", {{{"name", "prefers-color-scheme"}, {"value", mode}}}}});
        return browser->script(R"(
            const p = document.createElement('input'); p.className = 'schemeprobe';
            document.body.append(p); const s = getComputedStyle(p);
            const rgb = (v) => v.match(/[\d.]+/g).slice(0, 3).map(Number);
            const r = [rgb(s.backgroundColor), rgb(s.color)]; p.remove(); return r;)");
    };
    const auto invalidBackground = [&] {
        return browser
            ->script("return getComputedStyle(document.getElementById('edBreite'))"
                     ".backgroundColor;")
            .get<std::string>();
    };
    const auto expected = [](const Json& colours) {
        const auto c = [&](int i) {
            return teilwerk::form::FormColor{colours[i][0].get<unsigned char>(),
                                             colours[i][1].get<unsigned char>(),
                                             colours[i][2].get<unsigned char>()};
        };
        const teilwerk::form::FormColor b = teilwerk::form::invalidInputColours(c(0), c(1)).base;
        return "rgb(" + std::to_string(b.red) + ", " + std::to_string(b.green) + ", " +
               std::to_string(b.blue) + ")";
    };

    const Json light = scheme("light");
    browser->type("edBreite", u"x");
    ASSERT_TRUE(
        browser->waitUntil([&] { return attribute("edBreite", "aria-invalid") == "true"; }));
    EXPECT_EQ(invalidBackground(), expected(light));

    const Json dark = scheme("dark");
    ASSERT_NE(dark, light) << "the browser paints fields darker on a dark scheme";
    EXPECT_TRUE(browser->waitUntil([&] { return invalidBackground() == expected(dark); }))
        << invalidBackground() << " against " << expected(dark);
}

// On a wide screen the window's layout from Unit1.ui, scaled by the text height, with the help
// beside it.
TEST_F(Page, WideScreenHasTheWindowsLayout) {
    BrowserOptions wide;
    wide.width = 1280;
    wide.height = 800;
    wide.pixelRatio = 1;
    wide.touch = false;
    openPage(wide);
    const Json r = browser->script(R"(
        const box = (id) => { const b = document.getElementById(id).getBoundingClientRect();
                              return [b.left, b.top, b.right, b.bottom]; };
        return {form: box('frmMain'), dicke: box('edDicke'), winkel: box('edWinkel'),
                hoehe: box('edHoehe'), help: box('hilfe'),
                scroll: document.documentElement.scrollWidth > document.documentElement.clientWidth};)");
    const auto at = [&](const char* name, int i) { return r[name][i].get<double>(); };
    // edDicke right of edWinkel, edHoehe in the lower half at the left, the help to the right.
    EXPECT_GT(at("dicke", 0), at("winkel", 0));
    EXPECT_LT(at("dicke", 1), at("winkel", 1));
    EXPECT_LT(at("hoehe", 0), at("winkel", 0));
    EXPECT_GT(at("hoehe", 1), at("winkel", 1));
    EXPECT_GE(at("help", 0), at("form", 2));
    // The layout's proportions: edDicke's left edge against the client width, 290 / 354.
    const double clientWidth = at("form", 2) - at("form", 0) - 2;
    EXPECT_NEAR((at("dicke", 0) - at("form", 0) - 1) / clientWidth, 290.0 / 354.0, 0.01);
    EXPECT_FALSE(r["scroll"].get<bool>());

    browser->type("edHoehe", u"20");
    browser->type("edBreite", u"100");
    ASSERT_TRUE(shows("edAnschlag", "37,88"));
    std::ofstream(TEILWERK_WEB_SCREENSHOT_DIR "/teilwerk-web-wide.png", std::ios::binary)
        << browser->screenshot();
}

} // namespace
