// SPDX-License-Identifier: MIT
// The page's speed as a phone would feel it: Chromium with its processor slowed down four times,
// a cold load from the local server (a new profile each time, nothing cached), then keystrokes
// into the width. Three figures, as counters:
//   bytes        what the load transfers, and the same files gzip-compressed, as a compressing
//                web server would send them (python's http.server sends them as they are)
//   interactive  navigation start to the first field taking input (the page's mark
//                "teilwerk-ready", set once the form is built and painted)
//   keystroke    a key press until the page has written the results and painted the picture
//                (the key event's time stamp to the end of the page's input handler), and to
//                the next animation frame after it, which waits for the display's frame too
//   late         the share of key presses whose results reached the screen later than the
//                frame after the key (the browser's event timing: key to the next paint over
//                16 ms; it reports nothing shorter)
// Built by preset web (target web_bench, not part of the tests):
//   cmake --build --preset web --target web_bench && build/web/tests/web/web_bench
#include "browser.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using teilwerk::test::Browser;
using teilwerk::test::BrowserOptions;
using teilwerk::test::Json;

constexpr double throttling = 4;

void ColdLoad(benchmark::State& state) {
    double interactive = 0, transferred = 0, gzipped = 0, keystroke = 0, handler = 0, late = 0;
    int loads = 0, keys = 0;
    for (auto _ : state) {
        Browser browser(TEILWERK_WEB_SITE, BrowserOptions{});
        browser.cdp("Emulation.setCPUThrottlingRate", {{"rate", throttling}});
        browser.open();
        browser.waitUntilReady();
        const Json load = browser.script(R"(
            const nav = performance.getEntriesByType('navigation')[0];
            const resources = performance.getEntriesByType('resource');
            return {ready: performance.getEntriesByName('teilwerk-ready')[0].startTime,
                    bytes: nav.transferSize + resources.reduce((s, r) => s + r.transferSize, 0),
                    urls: [location.href].concat(resources.map((r) => r.name))};)");
        interactive += load["ready"].get<double>();
        transferred += load["bytes"].get<double>();
        // The same files through gzip, in the page itself.
        gzipped += browser
                       .script(R"(
            const done = arguments[arguments.length - 1];
            Promise.all(arguments[0].map(async (url) => {
              const body = (await fetch(url, {cache: 'force-cache'})).body
                  .pipeThrough(new CompressionStream('gzip'));
              return (await new Response(body).arrayBuffer()).byteLength;
            })).then((sizes) => done(sizes.reduce((a, b) => a + b, 0)));)",
                               Json::array({load["urls"]}), true)
                       .get<double>();
        ++loads;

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
            browser.cdp("Input.dispatchKeyEvent",
                        {{"type", "keyDown"}, {"text", key}, {"key", key}});
            browser.cdp("Input.dispatchKeyEvent", {{"type", "keyUp"}, {"key", key}});
        }
        browser.waitUntil(
            [&] { return browser.script("return window.benchKeys.length").get<int>() == 4; });
        for (const Json& k : browser.script("return window.benchKeys")) {
            keystroke += k["frame"].get<double>();
            handler += k["handler"].get<double>();
            ++keys;
        }
        browser.settle(); // the event timings come once a frame after them is painted
        late += browser.script("return window.benchLate").get<double>();
        state.SetIterationTime(load["ready"].get<double>() / 1000);
    }
    state.counters["interactive_ms"] = interactive / loads;
    state.counters["transferred_kB"] = transferred / loads / 1000;
    state.counters["gzip_kB"] = gzipped / loads / 1000;
    state.counters["keystroke_frame_ms"] = keystroke / keys;
    state.counters["keystroke_handler_ms"] = handler / keys;
    state.counters["keystroke_late"] = late / keys;
}
BENCHMARK(ColdLoad)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
