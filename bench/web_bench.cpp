// SPDX-License-Identifier: MIT
// The page's speed as a phone would feel it: Chromium with its processor slowed down four times.
// Absolute times swing with the machine, so each round also loads a floor the same way, and
// every start is given beside it. A round, five rounds in all, the figures their medians:
//   floor        a static page with one labelled input and no script, loaded cold (a new
//                profile, nothing cached) from the local server: navigation start to its
//                domInteractive, the soonest any page could take input
//   cold         the page loaded the same way, to the first field taking input (the page's
//                mark "teilwerk-ready": set once its script has taken over the fields that the
//                page's file carries, whose text from then on, and any already in them, is
//                computed once the module is there; on a wide screen, once the form is placed)
//   warm         the page again after that visit, its service worker answering and the network
//                off
//   file         the single-file page (teilwerk.html) opened cold from the disk
//   bytes        what the cold load transfers, and the same files gzip-compressed, as a
//                compressing web server would send them (python's http.server sends them as
//                they are)
//   keystroke    a key press until the page has written the results and painted the picture
//                (the key event's time stamp to the end of the page's input handler), and to
//                the next animation frame after it, which waits for the display's frame too
//   late         the share of key presses whose results reached the screen later than the
//                frame after the key (the browser's event timing: key to the next paint over
//                16 ms; it reports nothing shorter)
// Built by preset web (target web_bench, not part of the tests):
//   cmake --build --preset web --target web_bench && build/web/tests/web/web_bench
// TEILWERK_WEB_SITE=DIR measures the page built into DIR instead (another revision's, say); the
// single file beside it, where there is one.
#include "browser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

namespace fs = std::filesystem;
using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;

constexpr double throttling = 4;

std::string siteDir() {
    const char* other = std::getenv("TEILWERK_WEB_SITE");
    return other ? other : TEILWERK_WEB_SITE;
}
constexpr int rounds = 5;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A browser like a phone's, with its processor slowed down.
std::unique_ptr<Browser> slowBrowser(const std::string& site) {
    auto browser = std::make_unique<Browser>(site, BrowserOptions{});
    browser->cdp("Emulation.setCPUThrottlingRate", {{"rate", throttling}});
    return browser;
}

double readyMs(Browser& browser) {
    browser.waitUntilReady();
    return browser.script("return performance.getEntriesByName('teilwerk-ready')[0].startTime")
        .get<double>();
}

// The floor's page in a folder of its own.
class FloorSite {
  public:
    FloorSite() {
        std::ofstream(m_dir.path() / "index.html")
            << "<!DOCTYPE html>\n<html lang=\"de\">\n<head>\n<meta charset=\"utf-8\">\n"
               "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
               "<title>Boden</title>\n</head>\n<body>\n"
               "<label for=\"edBreite\">Breite [mm]:</label>\n<input id=\"edBreite\">\n"
               "</body>\n</html>\n";
    }
    std::string path() const { return m_dir.path().string(); }

  private:
    teilwerk::test::TemporaryDirectory m_dir;
};

double floorMs(const FloorSite& floor) {
    const auto browser = slowBrowser(floor.path());
    browser->open();
    double interactive = 0;
    browser->waitUntil([&] {
        interactive = browser
                          ->script("const n = performance.getEntriesByType('navigation')[0];"
                                   "return n ? n.domInteractive : 0;")
                          .get<double>();
        return interactive > 0;
    });
    return interactive;
}

struct Cold {
    double ready = 0, transferred = 0, gzipped = 0, late = 0;
    std::vector<double> frames, handlers;
};

// The cold load with its bytes and keystrokes; the browser stays for the warm start.
Cold coldLoad(Browser& browser) {
    Cold cold;
    browser.open();
    cold.ready = readyMs(browser);
    const Json load = browser.script(R"(
        const nav = performance.getEntriesByType('navigation')[0];
        const resources = performance.getEntriesByType('resource');
        return {bytes: nav.transferSize + resources.reduce((s, r) => s + r.transferSize, 0),
                urls: [location.href].concat(resources.map((r) => r.name))};)");
    cold.transferred = load["bytes"].get<double>();
    // The same files through gzip, in the page itself.
    cold.gzipped = browser
                       .script(R"(
        const done = arguments[arguments.length - 1];
        Promise.all(arguments[0].map(async (url) => {
          const body = (await fetch(url, {cache: 'force-cache'})).body
              .pipeThrough(new CompressionStream('gzip'));
          return (await new Response(body).arrayBuffer()).byteLength;
        })).then((sizes) => done(sizes.reduce((a, b) => a + b, 0)));)",
                               Json::array({load["urls"]}), true)
                       .get<double>();

    // Keystrokes into the width: each one's time to the next frame after its handler.
    browser.script(R"(
        window.benchKeys = [];
        window.benchLate = 0;
        new PerformanceObserver((list) => {
          for (const e of list.getEntries())
            if (e.name === 'keydown' && e.duration > 16) ++window.benchLate;
        }).observe({type: 'event', durationThreshold: 16});
        const field = document.getElementById('edBreite');
        field.addEventListener('input', (ev) => {
          const start = ev.timeStamp, handled = performance.now();
          requestAnimationFrame(() => window.benchKeys.push(
              {frame: performance.now() - start, handler: handled - start}));
        }, {capture: false});
        field.focus();)");
    for (const char* key : {"1", "0", "0", "5"}) {
        browser.cdp("Input.dispatchKeyEvent", {{"type", "keyDown"}, {"text", key}, {"key", key}});
        browser.cdp("Input.dispatchKeyEvent", {{"type", "keyUp"}, {"key", key}});
    }
    browser.waitUntil(
        [&] { return browser.script("return window.benchKeys.length").get<int>() == 4; });
    for (const Json& k : browser.script("return window.benchKeys")) {
        cold.frames.push_back(k["frame"].get<double>());
        cold.handlers.push_back(k["handler"].get<double>());
    }
    browser.settle(); // the event timings come once a frame after them is painted
    cold.late = browser.script("return window.benchLate").get<double>();
    return cold;
}

// The page again after the cold load, once its worker keeps the files, with the network off.
double warmStart(Browser& browser) {
    if (!browser.waitUntil(
            [&] {
                return browser.script("return !!navigator.serviceWorker.controller").get<bool>();
            },
            std::chrono::seconds(30)))
        throw std::runtime_error("no service worker");
    browser.stopServer();
    browser.cdp("Network.enable");
    browser.cdp(
        "Network.emulateNetworkConditions",
        {{"offline", true}, {"latency", 0}, {"downloadThroughput", -1}, {"uploadThroughput", -1}});
    browser.open();
    return readyMs(browser);
}

double fileStart(const fs::path& file) {
    const auto browser = slowBrowser(siteDir());
    browser->stopServer();
    browser->openAddress("file://" + fs::canonical(file).string());
    return readyMs(*browser);
}

void Start(benchmark::State& state) {
    const FloorSite floor;
    std::vector<double> floors, colds, warms, files, transferred, gzipped, frames, handlers;
    double late = 0;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            floors.push_back(floorMs(floor));
            const auto browser = slowBrowser(siteDir());
            const Cold cold = coldLoad(*browser);
            colds.push_back(cold.ready);
            transferred.push_back(cold.transferred);
            gzipped.push_back(cold.gzipped);
            frames.insert(frames.end(), cold.frames.begin(), cold.frames.end());
            handlers.insert(handlers.end(), cold.handlers.begin(), cold.handlers.end());
            late += cold.late;
            warms.push_back(warmStart(*browser));
            const fs::path file = fs::path(siteDir()).parent_path() / "teilwerk.html";
            if (fs::exists(file))
                files.push_back(fileStart(file));
        }
        state.SetIterationTime(median(colds) / 1000);
    }
    const double f = median(floors);
    state.counters["floor_ms"] = f;
    state.counters["cold_ms"] = median(colds);
    state.counters["cold_per_floor"] = median(colds) / f;
    state.counters["warm_ms"] = median(warms);
    state.counters["warm_per_floor"] = median(warms) / f;
    if (!files.empty()) {
        state.counters["file_ms"] = median(files);
        state.counters["file_per_floor"] = median(files) / f;
    }
    state.counters["transferred_kB"] = median(transferred) / 1000;
    state.counters["gzip_kB"] = median(gzipped) / 1000;
    state.counters["keystroke_frame_ms"] = median(frames);
    state.counters["keystroke_handler_ms"] = median(handlers);
    state.counters["keystroke_late"] = late / static_cast<double>(frames.size());
}
BENCHMARK(Start)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
