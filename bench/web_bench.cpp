// SPDX-License-Identifier: MIT
// The page's speed as a phone would feel it: Chromium with its processor slowed down four times,
// a cold load from the local server (a new profile each time, nothing cached), then keystrokes
// into the width. Three figures, as counters:
//   bytes        what the load transfers, and the same files gzip-compressed, as a compressing
//                web server would send them (python's http.server sends them as they are)
//   interactive  navigation start to the first field taking input (the page's mark
//                "teilwerk-ready", set once the form is built and painted)
//   keystroke    a key press to the first frame after the page wrote results and picture: the
//                key event's time stamp to the next animation frame after its input handler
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
    double interactive = 0, transferred = 0, gzipped = 0, keystroke = 0, handler = 0;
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
        state.SetIterationTime(load["ready"].get<double>() / 1000);
    }
    state.counters["interactive_ms"] = interactive / loads;
    state.counters["transferred_kB"] = transferred / loads / 1000;
    state.counters["gzip_kB"] = gzipped / loads / 1000;
    state.counters["keystroke_frame_ms"] = keystroke / keys;
    state.counters["keystroke_handler_ms"] = handler / keys;
}
BENCHMARK(ColdLoad)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
