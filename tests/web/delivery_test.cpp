// SPDX-License-Identifier: MIT
// How the page reaches the user, and what it does when that goes wrong: a start without the
// module's files or without WebAssembly, a new version served over an old one that the browser
// still holds, the page as one file opened from a disk with the network off, a field's text
// on its way into the module, and text typed before the module is there.
#include "browser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;
using teilwerk::test::TemporaryDirectory;

constexpr const char* site = TEILWERK_WEB_SITE;
constexpr const char* singleFile = TEILWERK_WEB_FILE;

// A copy of the built page under that name in dir, which a case may change.
fs::path copyOfSite(const TemporaryDirectory& dir, const std::string& name) {
    const fs::path to = dir.path() / name;
    fs::copy(site, to, fs::copy_options::recursive);
    return to;
}

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

// A copy of the built page as version name in dir: its page.js and teilwerk.js say the name when
// they run (self.pageVersion, self.moduleVersion), and its worker keeps a cache of its own, as a
// new build's does.
fs::path versionOfSite(const TemporaryDirectory& dir, const std::string& name) {
    const fs::path to = copyOfSite(dir, name);
    writeFile(to / "page.js", readFile(to / "page.js") + "\nself.pageVersion = '" + name + "';\n");
    writeFile(to / "teilwerk.js",
              readFile(to / "teilwerk.js") + "\nself.moduleVersion = '" + name + "';\n");
    std::string worker = readFile(to / "sw.js");
    const std::string cache = "const CACHE = \"teilwerk-";
    const std::size_t at = worker.find(cache);
    if (at == std::string::npos)
        throw std::runtime_error("sw.js names no cache");
    worker.insert(at + cache.size(), name + "-");
    writeFile(to / "sw.js", worker);
    return to;
}

// From now on the server, which serves the symbolic link current, serves dir.
void serveAt(const fs::path& current, const fs::path& dir) {
    const fs::path next = current.parent_path() / "next";
    fs::create_directory_symlink(dir, next);
    fs::rename(next, current);
}

// What the page's policy refuses it, from the very start of each load.
void recordRefusals(Browser& browser) {
    browser.cdp("Page.addScriptToEvaluateOnNewDocument",
                {{"source", "window.refused = [];"
                            "document.addEventListener('securitypolicyviolation', (e) =>"
                            "  window.refused.push(e.effectiveDirective + ' ' + e.blockedURI));"}});
}

// The worked example typed in: the fence the desktop windows show for it.
std::string fenceOfWorkedExample(Browser& browser) {
    browser.type("edHoehe", u"20");
    browser.type("edBreite", u"100");
    std::string fence;
    browser.waitUntil([&] {
        fence = browser.script("return document.querySelector('#edAnschlag .value').textContent;")
                    .get<std::string>();
        return fence == "37,88";
    });
    return fence;
}

// A start that fails says what happened and what to do, within a deadline, and the page is no
// longer busy: never a blank page that waits for ever.
TEST(Delivery, AStartThatFailsSaysSo) {
    struct Case {
        const char* name;
        const char* missingFile; // removed from the site, or none
        const char* beforeLoad;  // run before the page's own scripts, or none
        const char* advice;      // what the message tells the user to do
    };
    const Case cases[] = {
        {"module's binary missing", "teilwerk.wasm", nullptr, "neu laden"},
        {"module's script missing", "teilwerk.js", nullptr, "neu laden"},
        {"a browser without WebAssembly", nullptr, "delete window.WebAssembly;",
         "aktuellen Browser"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryDirectory scratch;
        const fs::path copy = copyOfSite(scratch, "site");
        if (c.missingFile)
            fs::remove(copy / c.missingFile);
        Browser browser(copy.string());
        if (c.beforeLoad)
            browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", c.beforeLoad}});
        browser.open();
        Json shown;
        const bool said = browser.waitUntil(
            [&] {
                shown = browser.script(R"(
                    const m = document.getElementById('fehler');
                    return m && {text: m.textContent, height: m.getBoundingClientRect().height,
                                 busy: document.getElementById('fenster').getAttribute('aria-busy'),
                                 role: m.getAttribute('role')};)");
                return shown.is_object();
            },
            std::chrono::seconds(30));
        ASSERT_TRUE(said) << "no message";
        EXPECT_NE(shown["text"].get<std::string>().find(c.advice), std::string::npos) << shown;
        EXPECT_GT(shown["height"].get<double>(), 0);
        EXPECT_TRUE(shown["busy"].is_null());
        EXPECT_EQ(shown["role"], "alert");
    }
}

// A new version served over an old one replaces the whole page: the service worker fetches its
// files past the browser's HTTP cache, which a server sending only a Last-Modified date (as
// python's http.server does) lets the browser take as fresh. Version A is served with day-old
// dates until its worker controls the page; then B, with other scripts and another cache name:
// within two reloads B's page.js runs with B's teilwerk.js, and the page computes.
TEST(Delivery, AnUpdateReplacesTheWholePage) {
    TemporaryDirectory scratch;
    const fs::path a = versionOfSite(scratch, "A");
    const fs::path b = versionOfSite(scratch, "B");
    const fs::path c = versionOfSite(scratch, "C");
    // Dated as releases are: a day apart, an hour apart (the server's dates count whole seconds,
    // and it answers a revalidation by them).
    const auto now = fs::file_time_type::clock::now();
    for (const auto& [dir, age] :
         {std::pair{a, std::chrono::hours(24)}, {b, std::chrono::hours(1)}})
        for (const fs::directory_entry& file : fs::directory_iterator(dir))
            fs::last_write_time(file.path(), now - age);
    // The server serves whatever "current" points to at each request.
    const fs::path current = scratch.path() / "current";
    fs::create_directory_symlink(a, current);

    Browser browser(current.string());
    browser.open();
    browser.waitUntilReady();
    ASSERT_TRUE(browser.waitUntil(
        [&] { return browser.script("return !!navigator.serviceWorker.controller").get<bool>(); },
        std::chrono::seconds(30)));

    serveAt(current, b);

    // The page running now, while it may be reloading itself.
    const auto runs = [&](const std::string& pageAndModule) {
        try {
            return browser
                .script("return document.documentElement.dataset.ready === '1' &&"
                        "  self.pageVersion + self.moduleVersion === arguments[0];",
                        {pageAndModule})
                .get<bool>();
        } catch (const std::runtime_error&) {
            return false; // between two documents
        }
    };
    int reloads = 0;
    bool replaced = false;
    while (!replaced && reloads < 2) {
        ++reloads;
        browser.open();
        replaced = browser.waitUntil([&] { return runs("BB"); }, std::chrono::seconds(30));
    }
    ASSERT_TRUE(replaced) << "after two reloads: "
                          << browser.script("return [self.pageVersion, self.moduleVersion]").dump();
    // The page reloads itself when the new worker takes over, as nothing was typed yet.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(fenceOfWorkedExample(browser), "37,88");

    // Once something is typed, a version that comes while the page is open waits for the next
    // visit: its worker takes over, but the page keeps what was typed.
    serveAt(current, c);
    browser.script("self.tookOver = false;"
                   "navigator.serviceWorker.addEventListener('controllerchange',"
                   "    () => { self.tookOver = true; });"
                   "navigator.serviceWorker.getRegistration().then((r) => r.update());");
    ASSERT_TRUE(browser.waitUntil(
        [&] { return browser.script("return self.tookOver === true").get<bool>(); },
        std::chrono::seconds(30)));
    const Json kept =
        browser.script("return {versions: self.pageVersion + self.moduleVersion,"
                       "        width: document.getElementById('edBreite').value,"
                       "        fence: document.querySelector('#edAnschlag .value').textContent};");
    EXPECT_EQ(kept, Json({{"versions", "BB"}, {"width", "100"}, {"fence", "37,88"}}));
}

// A lone UTF-16 surrogate typed into a field stays in it as typed and marks it as a text that
// does not read, as on the desktop; the module neither pairs it with the next character nor
// replaces it. A pair beside it (a character beyond the first 65536) stays a pair.
TEST(Delivery, ALoneSurrogateStaysAsTypedAndMarksTheField) {
    Browser browser(site);
    browser.open();
    browser.waitUntilReady();
    for (const char* text : {"1\\uD8005", "1\\uDC005", "\\uDBFF", "1\\uD800\\uDC005"}) {
        SCOPED_TRACE(text);
        const std::string typed = "'" + std::string(text) + "'";
        browser.clear("edBreite");
        browser.script("const f = document.getElementById('edBreite'); f.focus();"
                       "for (const unit of " +
                       typed +
                       ".split(''))"
                       "  document.execCommand('insertText', false, unit);");
        Json field;
        EXPECT_TRUE(browser.waitUntil([&] {
            field = browser.script("const f = document.getElementById('edBreite');"
                                   "return {asTyped: f.value === " +
                                   typed +
                                   ","
                                   "        units: Array.from({length: f.value.length}, (_, i) => "
                                   "f.value.charCodeAt(i)),"
                                   "        invalid: f.getAttribute('aria-invalid')};");
            return field["asTyped"].get<bool>() && field["invalid"] == "true";
        })) << field;
    }
}

// The held module's compilation, released by the test.
constexpr const char* holdModule = R"(
        const released = new Promise((resolve) => { window.releaseModule = resolve; });
        for (const name of ['instantiate', 'instantiateStreaming']) {
          const original = WebAssembly[name];
          WebAssembly[name] = (...args) => released.then(() => original.apply(WebAssembly, args));
        })";
// The text put into the fields as soon as they are parsed, before any script of the page ran.
constexpr const char* typeWhileParsing = R"(
        new MutationObserver((changes, observer) => {
          const height = document.getElementById('edHoehe');
          const width = document.getElementById('edBreite');
          if (!height || !width) return;
          height.value = '20';
          width.value = '100';
          observer.disconnect();
        }).observe(document, {childList: true, subtree: true});)";

// The fields take input while the module still loads, and what was typed then is computed once
// it is there, with the same recalculations as when typed after: whether typed after the page's
// script took over the fields or before it ran (the text already in the field it finds). The
// module is held back until the text is in.
TEST(Delivery, TextTypedBeforeTheModuleIsComputedOnceItIsThere) {
    const auto recalculationsTypedLater = [] {
        Browser browser(site);
        browser.open();
        browser.waitUntilReady();
        fenceOfWorkedExample(browser);
        return browser.script("return window.teilwerkPage.recalculations();");
    }();
    for (const bool beforeTheScript : {false, true}) {
        SCOPED_TRACE(beforeTheScript ? "before the page's script" : "into the page's fields");
        Browser browser(site);
        browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", holdModule}});
        if (beforeTheScript)
            browser.cdp("Page.addScriptToEvaluateOnNewDocument", {{"source", typeWhileParsing}});
        browser.open();
        ASSERT_TRUE(browser.waitUntil([&] {
            return browser
                .script("return performance.getEntriesByName('teilwerk-ready').length === 1")
                .get<bool>();
        })) << "the fields never took input";
        if (!beforeTheScript) {
            browser.type("edHoehe", u"20");
            browser.type("edBreite", u"100");
        }
        const Json held =
            browser.script("return {ready: document.documentElement.dataset.ready || '',"
                           "        height: document.getElementById('edHoehe').value,"
                           "        width: document.getElementById('edBreite').value};");
        EXPECT_EQ(held, Json({{"ready", ""}, {"height", "20"}, {"width", "100"}}));
        browser.script("window.releaseModule();");
        browser.waitUntilReady();
        const std::string fence =
            browser.script("return document.querySelector('#edAnschlag .value').textContent;")
                .get<std::string>();
        EXPECT_EQ(fence, "37,88");
        if (!beforeTheScript) {
            EXPECT_EQ(browser.script("return window.teilwerkPage.recalculations();"),
                      recalculationsTypedLater);
        }
    }
}

// An update never loses what was typed or chosen: where it comes after a direction chosen with an
// arrow key (which the page sets itself, without a change event) or after text typed before the
// module was there (which the page hands to the form once it is, over what the address says),
// the page stays as it is and offers the new version; taking the offer reloads onto it with the
// set-up kept, as the address carries it.
TEST(Delivery, AnUpdateAfterAChoiceByKeyOrEarlyTypingKeepsIt) {
    for (const bool early : {false, true}) {
        SCOPED_TRACE(early ? "text typed before the module was there"
                           : "a direction chosen with an arrow key");
        TemporaryDirectory scratch;
        const fs::path a = versionOfSite(scratch, "A");
        const fs::path b = versionOfSite(scratch, "B");
        // An hour older than B: the browser asks for the worker's script with the date it has,
        // and the server answers by whole seconds.
        for (const fs::directory_entry& file : fs::directory_iterator(a))
            fs::last_write_time(file.path(),
                                fs::file_time_type::clock::now() - std::chrono::hours(1));
        const fs::path current = scratch.path() / "current";
        fs::create_directory_symlink(a, current);
        Browser browser(current.string());
        browser.open();
        browser.waitUntilReady();
        ASSERT_TRUE(browser.waitUntil(
            [&] {
                return browser.script("return !!navigator.serviceWorker.controller").get<bool>();
            },
            std::chrono::seconds(30)));
        const auto shown = [&] {
            return browser.script(
                "return {height: document.getElementById('edHoehe').value,"
                "        width: document.getElementById('edBreite').value,"
                "        rechts: document.getElementById('rbRechts').checked,"
                "        fence: document.querySelector('#edAnschlag .value').textContent};");
        };
        std::vector<std::string> scripts;
        if (early) {
            for (const char* source : {holdModule, typeWhileParsing}) {
                scripts.push_back(browser
                                      .cdp("Page.addScriptToEvaluateOnNewDocument",
                                           {{"source", source}})["identifier"]
                                      .get<std::string>());
            }
            // An address with a set-up too: what was typed wins over it, the rest comes from it.
            browser.openAddress("about:blank");
            browser.open("#h=30&r=rechts");
            ASSERT_TRUE(browser.waitUntil([&] {
                return browser
                    .script("return performance.getEntriesByName('teilwerk-ready').length === 1"
                            "  && !!navigator.serviceWorker.controller"
                            "  && document.getElementById('edBreite').value === '100';")
                    .get<bool>();
            }));
            for (const std::string& id : scripts)
                browser.cdp("Page.removeScriptToEvaluateOnNewDocument", {{"identifier", id}});
        } else {
            // A page that a worker controls from its start, as after the first visit.
            browser.open();
            browser.waitUntilReady();
            browser.type("rbLinks", u"\uE015"); // ArrowDown
            ASSERT_TRUE(browser.waitUntil([&] { return shown()["rechts"].get<bool>(); }));
        }
        browser.script("self.sameDocument = true;");

        serveAt(current, b);
        browser.script("navigator.serviceWorker.getRegistration().then((r) => r.update());");
        const auto offered = [&] {
            try {
                return browser.script("return !!document.getElementById('neueVersion');")
                    .get<bool>();
            } catch (const std::runtime_error&) {
                return false; // between two documents: the page reloaded itself
            }
        };
        ASSERT_TRUE(browser.waitUntil(offered, std::chrono::seconds(30)))
            << browser.script("return [self.sameDocument === true, self.pageVersion];");
        EXPECT_EQ(browser.script("return [self.sameDocument === true, self.pageVersion];"),
                  Json::array({true, "A"}));
        if (early) {
            browser.script("window.releaseModule();");
            browser.waitUntilReady();
            EXPECT_TRUE(browser.waitUntil([&] { return shown()["fence"] == "57,88"; })) << shown();
            EXPECT_EQ(shown()["rechts"], true);
        } else {
            EXPECT_TRUE(shown()["rechts"].get<bool>());
            browser.type("edHoehe", u"20");
            browser.type("edBreite", u"100");
            EXPECT_TRUE(browser.waitUntil([&] { return shown()["fence"] == "57,88"; })) << shown();
        }

        // The offer taken: the new version, with the set-up shown before.
        const Json before = shown();
        browser.click("btNeueVersion");
        EXPECT_TRUE(browser.waitUntil(
            [&] {
                try {
                    return browser
                        .script("return document.documentElement.dataset.ready === '1' &&"
                                "  self.pageVersion + self.moduleVersion === 'BB';")
                        .get<bool>();
                } catch (const std::runtime_error&) {
                    return false;
                }
            },
            std::chrono::seconds(30)));
        EXPECT_TRUE(browser.waitUntil([&] { return shown() == before; })) << shown();
    }
}

// The page as one file, opened from a disk with no server and the network off, on a phone and
// on a wide screen (the window font inline): it computes, its policy refuses it nothing, and it
// names its version, as it cannot update itself.
TEST(Delivery, TheSingleFileWorksFromADiskOffline) {
    ASSERT_TRUE(fs::exists(singleFile)) << singleFile;
    for (const int width : {360, 1024}) {
        SCOPED_TRACE(width);
        BrowserOptions options;
        options.width = width;
        options.touch = width < 700;
        Browser browser(site, options);
        browser.stopServer();
        browser.cdp("Network.enable");
        browser.cdp("Network.emulateNetworkConditions", {{"offline", true},
                                                         {"latency", 0},
                                                         {"downloadThroughput", -1},
                                                         {"uploadThroughput", -1}});
        recordRefusals(browser);
        browser.openAddress("file://" + fs::canonical(singleFile).string());
        browser.waitUntilReady();
        EXPECT_EQ(fenceOfWorkedExample(browser), "37,88");
        const Json seen = browser.script(R"(
            const v = document.getElementById('version');
            return {refused: window.refused,
                    fetched: performance.getEntriesByType('resource').map((r) => r.name),
                    version: v ? v.textContent : '',
                    versionShown: !!v && v.getBoundingClientRect().height > 0,
                    fontsLoaded: [...document.fonts].filter((f) => f.status === 'loaded')
                        .map((f) => f.family + ' ' + f.weight)};)");
        EXPECT_EQ(seen["refused"], Json::array());
        EXPECT_EQ(seen["fetched"], Json::array());
        EXPECT_EQ(seen["version"].get<std::string>().rfind("Teilwerk ", 0), 0U) << seen;
        EXPECT_TRUE(seen["versionShown"].get<bool>());
        if (width >= 700) { // the window font and its bold, from the file itself
            for (const char* face : {"Tahoma normal", "Tahoma bold"}) {
                const Json& loaded = seen["fontsLoaded"];
                EXPECT_NE(std::find(loaded.begin(), loaded.end(), face), loaded.end()) << seen;
            }
        }
    }
}

} // namespace
