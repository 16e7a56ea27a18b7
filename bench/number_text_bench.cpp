// What writing and reading numbers as text costs: the catalogue search shows a record
// number for every star it reads, and every event writes some forty fields.
#include <benchmark/benchmark.h>

#include "time/calendar.hpp"
#include "ui/formats.hpp"
#include "ui/number_text.hpp"

namespace {

// Times single calls that write numbers, read them or turn a Julian date into a calendar date,
// with no state shared between the benchmarks. DoNotOptimize keeps each result in use, so the
// compiler cannot drop the call being timed. Four of the six step their input after each call; the
// event line and the number reading repeat a constant.
void BM_ApplyTemplate(benchmark::State& state) {
    double v = 123.456;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelmar::ui::apply_template("Record #####", v));
        v += 1;
    }
}
BENCHMARK(BM_ApplyTemplate);

void BM_EventObjectLine(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(zelmar::ui::format_using("##.#   ####  ###.#  ##.###   ###.###   ####.##",
                                                          {12.3, 250, 14.7, 1.234, -0.123, 12.34}));
}
BENCHMARK(BM_EventObjectLine);

void BM_DecimalTextFloat(benchmark::State& state) {
    float v = 1.25f;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelmar::ui::decimal_text(v));
        v += 0.37f;
    }
}
BENCHMARK(BM_DecimalTextFloat);

void BM_ReadNumber(benchmark::State& state) {
    // The text has blanks at both ends, a sign, a decimal point and an exponent.
    for (auto _ : state) benchmark::DoNotOptimize(zelmar::ui::read_number("  -12.345e2 "));
}
BENCHMARK(BM_ReadNumber);

void BM_FormatSexagesimal(benchmark::State& state) {
    double v = 12.3456789;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelmar::ui::format_sexagesimal(v, 5));
        // A step of 0.001 is 3.6 in the sexagesimal seconds.
        v += 0.001;
    }
}
BENCHMARK(BM_FormatSexagesimal);

void BM_CalendarDate(benchmark::State& state) {
    double jd = 2451544.5;
    for (auto _ : state) {
        benchmark::DoNotOptimize(zelmar::time::calendar_date(jd));
        // From 2000 Jan 1 0h the first step gives Jan 2 6h, so day and fraction both change.
        jd += 1.25;
    }
}
BENCHMARK(BM_CalendarDate);

}  // namespace
