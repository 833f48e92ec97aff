// SPDX-License-Identifier: MIT
// The page's address carries the set-up shown: what is typed and chosen goes into its fragment,
// and an address with one (a reload, a restored tab, a bookmark, a shared link) opens that
// set-up again, computed as if typed. The fragment is outside input: whatever it holds, the page
// reads only what it knows, as text, and never fails on the rest.
#include "browser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;

constexpr const char* site = TEILWERK_WEB_SITE;

// Script errors and rejected promises, and alerts, from the very start of each load.
constexpr const char* recordErrors = R"(
    window.failures = [];
    addEventListener('error', (e) => window.failures.push('error ' + e.message));
    addEventListener('unhandledrejection', (e) => window.failures.push('rejected ' + e.reason));
    window.alert = (m) => window.failures.push('alert ' + m);)";

// Everything the page shows of a set-up: the texts, their marks, the direction, the results
// with their marks, the test cut's lines and the help's warning.
Json setupShown(Browser& browser) {
    return browser.script(R"(
        const ids = ['edDicke', 'edWinkel', 'edHoehe', 'edBreite', 'edAnschlagUnten',
                     'edGegenseiteUnten', 'edAnschlagOben'];
        const shown = {direction: document.querySelector('input[type=radio]:checked').id};
        for (const id of ids) {
          const e = document.getElementById(id);
          shown[id] = [e.value, e.getAttribute('aria-invalid')];
        }
        for (const id of ['edSchnitt', 'edAnschlag']) {
          const e = document.getElementById(id);
          shown[id] = [e.querySelector('.value').textContent, e.classList.contains('veraltet')];
        }
        shown.lines = document.getElementById('lbProbeErgebnis').textContent;
        shown.warning = document.getElementById('warnung').textContent;
        return shown;)");
}

// What of a set-up shown is compared with another: all of it, but where the angle does not read
// the figures the results keep and the warning drawn from them.
Json comparable(Json shown) {
    if (shown["edWinkel"][1] == "true") {
        for (const char* result : {"edSchnitt", "edAnschlag"})
            shown[result][0] = nullptr;
        shown.erase("warning");
    }
    return shown;
}

std::string fragment(Browser& browser) {
    return browser.script("return location.hash;").get<std::string>();
}

// Loads the address anew, as a reload or a bookmark does (an address that differs only in its
// fragment would not load the page again).
void load(Browser& browser, const std::string& path) {
    browser.openAddress("about:blank");
    browser.open(path);
    browser.waitUntilReady();
}

std::string fence(Browser& browser) {
    return browser.script("return document.querySelector('#edAnschlag .value').textContent;")
        .get<std::string>();
}

// Typed key by key, the fragment follows in place, without a history entry per keystroke; that
// address opened in a fresh browser shows the same set-up, computed, and so does a reload. A text
// that does not read travels as typed and is marked where it arrives; the results are out of date
// there as here, but which figures an out-of-date result keeps depends on what was typed before
// (here the angle 4 on the way to "4&5"), so only their marks are compared then.
TEST(Address, CarriesTheSetupToAFreshBrowserAndThroughAReload) {
    struct Case {
        const char* name;
        const char* fragment; // after the typing below
    };
    // Typed in both cases: height 20, "nach rechts", the test cut's two measures at the table.
    const Case cases[] = {
        {"width that reads", "#h=20&b=100,5&r=rechts&au=38,10&gu=57,30"},
        {"angle that does not read",
         "#w=4%265%3D%23%25%20%C3%A4&h=20&b=100,5&r=rechts&au=38,10&gu=57,30"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Json shown;
        std::string address;
        {
            Browser browser(site);
            browser.open();
            browser.waitUntilReady();
            const int entries = browser.script("return history.length;").get<int>();
            if (std::string(c.name) == "angle that does not read") {
                browser.clear("edWinkel");
                browser.type("edWinkel", u"4&5=#% ä");
            }
            browser.type("edHoehe", u"20");
            browser.type("edBreite", u"100,5");
            browser.click("rbRechts");
            browser.type("edAnschlagUnten", u"38,10");
            browser.type("edGegenseiteUnten", u"57,30");
            EXPECT_TRUE(browser.waitUntil([&] { return fragment(browser) == c.fragment; }))
                << fragment(browser);
            EXPECT_EQ(browser.script("return history.length;").get<int>(), entries);
            shown = comparable(setupShown(browser));
            address = c.fragment;
        }
        if (std::string(c.name) == "width that reads") {
            EXPECT_NE(shown["edAnschlag"][0], "") << shown;
        }

        Browser fresh(site);
        fresh.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", recordErrors}});
        load(fresh, address);
        EXPECT_EQ(comparable(setupShown(fresh)), shown);
        EXPECT_EQ(fragment(fresh), address);
        fresh.script("window.before = true; location.reload();");
        ASSERT_TRUE(fresh.waitUntil(
            [&] {
                try {
                    return fresh
                        .script("return !window.before && document.documentElement.dataset.ready "
                                "=== '1';")
                        .get<bool>();
                } catch (const std::runtime_error&) {
                    return false; // between two documents
                }
            },
            std::chrono::seconds(30)));
        EXPECT_EQ(comparable(setupShown(fresh)), shown);
        EXPECT_EQ(fresh.script("return window.failures;"), Json::array());
    }
}

// A link pasted into the address bar of the open page changes only the fragment, which loads
// nothing: the page takes its set-up over as if typed, the fields it leaves out at their presets.
// A lone surrogate typed afterwards travels as U+FFFD, which reads no more than it did.
TEST(Address, ALinkPastedIntoTheOpenPageIsTakenOver) {
    Browser browser(site);
    browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", recordErrors}});
    load(browser, "");
    browser.clear("edDicke");
    browser.type("edDicke", u"3,25");
    browser.type("edHoehe", u"10");
    browser.type("edAnschlagOben", u"12");
    EXPECT_TRUE(browser.waitUntil([&] { return fragment(browser) == "#d=3,25&h=10&ao=12"; }))
        << fragment(browser);
    browser.script("self.sameDocument = true;");
    browser.open("#h=20&b=100&r=rechts");
    EXPECT_TRUE(browser.waitUntil([&] { return fence(browser) == "57,88"; })) << fence(browser);
    const Json shown = setupShown(browser);
    EXPECT_EQ(shown["edDicke"][0], "3,0");
    EXPECT_EQ(shown["edHoehe"][0], "20");
    EXPECT_EQ(shown["edAnschlagOben"][0], "");
    EXPECT_EQ(shown["direction"], "rbRechts");
    EXPECT_EQ(browser.script("return self.sameDocument;"), true);

    browser.script(
        "const f = document.getElementById('edBreite'); f.focus();"
        "f.setSelectionRange(3, 3); document.execCommand('insertText', false, '\\uD800');");
    EXPECT_TRUE(browser.waitUntil([&] {
        return fragment(browser) == "#h=20&b=100%EF%BF%BD&r=rechts";
    })) << fragment(browser);

    // A text too long for what the page reads back is left out of the address, not cut.
    browser.script("const f = document.getElementById('edAnschlagOben'); f.focus();"
                   "document.execCommand('insertText', false, '1'.repeat(2500));");
    browser.type("edHoehe", u"5");
    EXPECT_TRUE(browser.waitUntil([&] {
        return fragment(browser) == "#h=205&b=100%EF%BF%BD&r=rechts";
    })) << fragment(browser).substr(0, 100);
    EXPECT_EQ(browser.script("return window.failures;"), Json::array());
}

// The presets the address leaves out are those the page shows, with the browser's decimal symbol:
// on an English browser "3.0", which a link without a thickness opens with too.
TEST(Address, ThePresetsLeftOutAreThoseOfTheBrowsersDecimalSymbol) {
    BrowserOptions english;
    english.language = "en-US";
    Browser browser(site, english);
    load(browser, "");
    browser.type("edHoehe", u"20");
    EXPECT_TRUE(browser.waitUntil([&] { return fragment(browser) == "#h=20"; }))
        << fragment(browser);
    browser.open("#h=20&b=100.5");
    EXPECT_TRUE(browser.waitUntil([&] { return fence(browser) == "38.13"; })) << fence(browser);
    EXPECT_EQ(setupShown(browser)["edDicke"], Json::array({"3.0", "false"}));
}

// Hostile and broken fragments: no script error, no element made of them, the presets for what
// could not be read, the rest read as text, and the page computes afterwards.
TEST(Address, AnyFragmentIsReadAsTextOrLeftOut) {
    struct Case {
        const char* name;
        std::string fragment;
        std::string height, width; // what the fields show after the start
        bool rechts = false;
    };
    const std::string longOne = "#h=20&b=100&x=" + std::string(200000, 'a');
    const Case cases[] = {
        {"markup", "#h=<img src=x onerror=alert(1)>&b=<b>100</b>", "<img src=x onerror=alert(1)>",
         "<b>100</b>"},
        {"a lone percent sign", "#h=%&b=100", "", "100"},
        {"a broken escape", "#h=2%G0&b=%2", "", ""},
        {"broken UTF-8", "#h=%FF%FE20&b=%C3100", "", ""},
        {"a lone surrogate as UTF-8", "#h=%ED%A0%80&b=1%ED%B0%80", "", ""},
        {"200 000 characters", longOne, "", ""},
        {"unknown keys", "#__proto__=1&constructor=2&toString=3&hoehe=4&H=5&h=20&x=&b=100", "20",
         "100"},
        {"a key twice: the first counts", "#h=20&h=30&b=100&r=rechts&r=links", "20", "100", true},
        {"no value, no key, empty parts", "#h&=5&&b=100&", "", "100"},
        {"a direction that is none", "#r=oben&r=1&h=20", "20", ""},
        {"NUL", "#h=%00&b=1%002", std::string("\0", 1),
         std::string("1\0"
                     "2",
                     3)},
        {"a line break, which a field drops", "#h=2%0A0", "20", ""},
    };
    Browser browser(site);
    browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", recordErrors}});
    load(browser, "");
    const Json elements = browser.script("return document.getElementsByTagName('*').length;");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load(browser, c.fragment);
        const Json seen = browser.script(R"(
            return {failures: window.failures,
                    elements: document.getElementsByTagName('*').length,
                    markup: document.querySelectorAll('#fenster img, #fenster b').length,
                    thickness: document.getElementById('edDicke').value,
                    angle: document.getElementById('edWinkel').value,
                    height: document.getElementById('edHoehe').value,
                    width: document.getElementById('edBreite').value,
                    rechts: document.getElementById('rbRechts').checked,
                    heightInvalid: document.getElementById('edHoehe').getAttribute('aria-invalid'),
                    probe: [...document.querySelectorAll('#gbProbeschnitt input')].map((e) => e.value)
                        .join('')};)");
        EXPECT_EQ(seen["failures"], Json::array());
        EXPECT_EQ(seen["elements"], elements);
        EXPECT_EQ(seen["markup"], 0);
        EXPECT_EQ(seen["thickness"], "3,0");
        EXPECT_EQ(seen["angle"], "45");
        EXPECT_EQ(seen["height"], c.height);
        EXPECT_EQ(seen["width"], c.width);
        EXPECT_EQ(seen["rechts"], c.rechts);
        EXPECT_EQ(seen["probe"], "");
        // A text that does not read is marked, as if typed.
        if (!c.height.empty()) {
            EXPECT_EQ(seen["heightInvalid"], c.height == "20" ? "false" : "true");
        }

        browser.clear("edHoehe");
        browser.type("edHoehe", u"20");
        browser.clear("edBreite");
        browser.type("edBreite", u"100");
        const std::string expected = c.rechts ? "57,88" : "37,88";
        EXPECT_TRUE(browser.waitUntil([&] { return fence(browser) == expected; }))
            << fence(browser);
    }
}

// "Teilen" shares the link where the browser can, and copies it elsewhere, saying so; from a
// file, where a link means nothing to another device, it says that instead. On a phone the
// button is a finger's size.
TEST(Address, TeilenSharesOrCopiesTheLink) {
    constexpr const char* shareRecorded =
        "navigator.share = (data) => { window.shared = data; return Promise.resolve(); };";
    constexpr const char* noShare = "delete Navigator.prototype.share; delete navigator.share;";
    const auto said = [](Browser& browser) {
        return browser.script("return document.getElementById('teilenHinweis').textContent;")
            .get<std::string>();
    };
    {
        SCOPED_TRACE("navigator.share");
        Browser browser(site);
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", shareRecorded}});
        load(browser, "");
        const Json box =
            browser.script("const b = document.getElementById('btTeilen').getBoundingClientRect();"
                           "return [b.width, b.height, b.right];");
        EXPECT_GE(box[0].get<double>(), 44);
        EXPECT_GE(box[1].get<double>(), 44);
        EXPECT_LE(box[2].get<double>(), 360);
        browser.type("edHoehe", u"20");
        // At once, not only once the address followed.
        browser.click("btTeilen");
        Json shared;
        EXPECT_TRUE(browser.waitUntil([&] {
            shared = browser.script("return [window.shared && window.shared.url, location.href];");
            return shared[0].is_string();
        }));
        EXPECT_EQ(shared[0], browser.url("#h=20"));
        EXPECT_EQ(shared[1], shared[0]);
    }
    {
        SCOPED_TRACE("the clipboard");
        Browser browser(site);
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", noShare}});
        browser.cdp("Browser.grantPermissions",
                    {{"origin", browser.url().substr(0, browser.url().size() - 1)},
                     {"permissions", {"clipboardReadWrite", "clipboardSanitizedWrite"}}});
        load(browser, "");
        browser.type("edBreite", u"100");
        browser.click("rbRechts");
        browser.click("btTeilen");
        EXPECT_TRUE(browser.waitUntil([&] { return said(browser) == "Link kopiert"; }))
            << said(browser);
        const Json copied = browser.script(
            "arguments[0](navigator.clipboard.readText().catch((e) => 'unread: ' + e));",
            Json::array(), true);
        EXPECT_EQ(copied, browser.url("#b=100&r=rechts"));
        // The next keystroke takes the line away.
        browser.type("edBreite", u"0");
        EXPECT_TRUE(browser.waitUntil([&] { return said(browser).empty(); }));
    }
    {
        SCOPED_TRACE("a file");
        const std::filesystem::path file =
            std::filesystem::canonical(std::filesystem::path(site) / ".." / "teilwerk.html");
        Browser browser(site);
        browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                    {{"source", std::string(shareRecorded) +
                                    "if (navigator.clipboard) navigator.clipboard.writeText ="
                                    "  (t) => { window.copied = t; return Promise.resolve(); };"}});
        browser.openAddress("file://" + file.string() + "#h=20&b=100");
        browser.waitUntilReady();
        EXPECT_TRUE(browser.waitUntil([&] { return fence(browser) == "37,88"; })) << fence(browser);
        browser.click("btTeilen");
        EXPECT_TRUE(browser.waitUntil([&] {
            return said(browser) == "Diese Seite ist als Datei auf diesem Gerät geöffnet: ein "
                                    "Link auf sie öffnet auf einem anderen Gerät nichts.";
        })) << said(browser);
        EXPECT_EQ(browser.script("return [window.shared || null, window.copied || null];"),
                  Json::array({nullptr, nullptr}));
    }
}

// Offline, the service worker answers an address with any fragment; the installed page's start
// address carries none, so that its icon opens the presets.
TEST(Address, OfflineAnyFragmentOpensAndTheInstalledPageStartsWithThePresets) {
    Browser browser(site);
    load(browser, "");
    ASSERT_TRUE(browser.waitUntil(
        [&] { return browser.script("return !!navigator.serviceWorker.controller").get<bool>(); },
        std::chrono::seconds(30)));
    const Json start =
        browser.script("arguments[0](fetch('manifest.webmanifest').then((r) => r.json())"
                       "  .then((m) => new URL(m.start_url, location.href).href));",
                       Json::array(), true);
    EXPECT_EQ(start, browser.url());
    browser.cdp("Network.clearBrowserCache");
    browser.stopServer();
    for (const char* address : {"#h=20&b=100", "index.html#b=100&h=20&r=links&x=%"}) {
        SCOPED_TRACE(address);
        load(browser, address);
        EXPECT_TRUE(browser.waitUntil([&] { return fence(browser) == "37,88"; })) << fence(browser);
    }
}

// What "Teilen" said and the offer of a new version read for everyone: axe-core (from the lock
// file, as the page's other tests run it) finds nothing on a phone with both shown, and the
// offer's button is a finger's size. The offer comes as the worker's message does.
TEST(Address, TheOfferOfANewVersionAndWhatTeilenSaidPassAxe) {
    std::ifstream axe(TEILWERK_AXE_JS);
    std::stringstream axeSource;
    axeSource << axe.rdbuf();
    ASSERT_FALSE(axeSource.str().empty()) << TEILWERK_AXE_JS;
    Browser browser(site);
    browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                {{"source", "delete Navigator.prototype.share; delete navigator.share;"
                            "navigator.clipboard.writeText = () => Promise.resolve();"}});
    load(browser, "");
    ASSERT_TRUE(browser.waitUntil(
        [&] { return browser.script("return !!navigator.serviceWorker.controller").get<bool>(); },
        std::chrono::seconds(30)));
    load(browser, ""); // a page that the worker controls from its start
    browser.type("edHoehe", u"20");
    browser.click("btTeilen");
    ASSERT_TRUE(browser.waitUntil([&] {
        return browser.script("return document.getElementById('teilenHinweis').textContent;")
                   .get<std::string>() == "Link kopiert";
    }));
    browser.script("navigator.serviceWorker.dispatchEvent("
                   "  new MessageEvent('message', {data: 'teilwerk: took over'}));");
    ASSERT_TRUE(browser.waitUntil([&] {
        return browser.script("return !!document.getElementById('btNeueVersion');").get<bool>();
    }));
    const Json box = browser.script(
        "const b = document.getElementById('btNeueVersion').getBoundingClientRect();"
        "return [b.width, b.height, b.right, document.getElementById('neueVersion').textContent];");
    EXPECT_GE(box[0].get<double>(), 44);
    EXPECT_GE(box[1].get<double>(), 44);
    EXPECT_LE(box[2].get<double>(), 360);
    EXPECT_EQ(box[3], "Eine neue Version von Teilwerk ist da; beim Neuladen bleiben die Werte "
                      "erhalten.Neu laden");
    browser.script(axeSource.str());
    const Json violations = browser.script(R"(
        const done = arguments[arguments.length - 1];
        axe.run(document, {resultTypes: ['violations']}).then(
            (r) => done(r.violations.map((v) => v.id + ': ' + v.nodes.map(
                (n) => n.target.join(' ')).join('; '))),
            (e) => done(['axe did not run: ' + e]));)",
                                           Json::array(), true);
    EXPECT_EQ(violations, Json::array());
}

} // namespace
