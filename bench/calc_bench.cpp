// SPDX-License-Identifier: MIT
// What one keystroke costs, and the number text conversions against the C library's.
//   recalculation: under 1 microsecond on the x87 unit, under 5 with the extended arithmetic in
//                  software (calc_bench_soft: this file over a core built that way)
//   textToNumber: no slower than strtold on the same texts
//   numberToText: no slower than snprintf("%.2f") on the same values
//   the extended type's arithmetic on each implementation this processor has
#include "teilwerk/calculation.h"
#include "teilwerk/extended.h"
#include "teilwerk/numbertext.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// What users type: short lengths and angles, and one text with many digits. Both readers get the
// same characters, so the separator is '.' as in the C locale.
const char* const typedTexts[] = {"45", "3.0", "4.24", "100", "-0.5", "2031.170299", "1e3"};

// Results the window shows: kerf and fence widths, and a few that round or go scientific.
const double shownValues[] = {4.242640687119285, 46.87867965644036, 3.0, 0.015, 2.675,
                              12345.678,         1234567.8};

void Recalculation(benchmark::State& state) {
    teilwerk::CalcState calculation{};
    teilwerk::setDefaults(calculation);
    const teilwerk::CalcInputs typed{u"45", u"3,0", u"20", u"100", 0};
    for (auto _ : state)
        benchmark::DoNotOptimize(teilwerk::recalculate(calculation, typed, u','));
}
BENCHMARK(Recalculation);

void TextToNumber(benchmark::State& state) {
    std::vector<std::u16string> texts;
    for (const char* text : typedTexts)
        texts.emplace_back(text, text + std::char_traits<char>::length(text));
    for (auto _ : state) {
        for (const std::u16string& text : texts)
            benchmark::DoNotOptimize(teilwerk::textToNumber(text, u'.'));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}
BENCHMARK(TextToNumber);

void Strtold(benchmark::State& state) {
    for (auto _ : state) {
        for (const char* text : typedTexts)
            benchmark::DoNotOptimize(std::strtold(text, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(typedTexts)));
}
BENCHMARK(Strtold);

void NumberToText(benchmark::State& state) {
    for (auto _ : state) {
        for (double value : shownValues)
            benchmark::DoNotOptimize(teilwerk::numberToText(value, u','));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(shownValues)));
}
BENCHMARK(NumberToText);

void Snprintf(benchmark::State& state) {
    char buffer[64];
    for (auto _ : state) {
        for (double value : shownValues) {
            benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.2f", value));
            benchmark::ClobberMemory();
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(std::size(shownValues)));
}
BENCHMARK(Snprintf);

// A multiplication, an addition and a division, each rounded once; the value stays near 1.
template <class E> void ExtendedArithmetic(benchmark::State& state) {
    const E factor(0.9999999), offset(3.0), divisor(3.0000001);
    E value(1.0);
    for (auto _ : state) {
        value = (value * factor + offset) / divisor;
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
#if defined(TEILWERK_HAVE_X87_EXTENDED)
BENCHMARK_TEMPLATE(ExtendedArithmetic, teilwerk::X87Extended);
#endif
#if defined(TEILWERK_HAVE_SOFT_EXTENDED)
BENCHMARK_TEMPLATE(ExtendedArithmetic, teilwerk::SoftExtended);
#endif

} // namespace

BENCHMARK_MAIN();
