// SPDX-License-Identifier: MIT
// Writing doubles with 17 significant digits, as `zorvan geometry` writes its JSON: the tool's
// own writer beside std::to_chars with the same format and precision, and beside snprintf's
// "%.17g", over values of mixed magnitudes and over the coordinates of a grid.

#include "numbertext.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

// Numbers written in one pass. The value lists hold exactly this many, and writeAll sizes its
// buffer and its rate by it, so a list of another length would break both.
const int Count = 4096;

std::vector<double> mixedValues()
{
    // The fixed seed gives each run the same values, so timings can be compared between runs.
    std::mt19937_64 random(2027);
    std::uniform_real_distribution<double> unit(-1., 1.);
    std::uniform_int_distribution<int> power(-300, 300);
    std::vector<double> values;
    for (int n = 0; n < Count; ++n)
        values.push_back(unit(random) * std::pow(10., power(random)));
    return values;
}

std::vector<double> gridValues()
{
    std::vector<double> values;
    // The step has no exact binary form, so few values are short in decimal; n = 85 gives about
    // -2.
    for (int n = 0; n < Count; ++n)
        values.push_back(-6. + n * (12. / 255.));
    return values;
}

// Write returns the end of its text, where the next number starts, with no separator between them.
template <char* (*Write)(char*, double)>
void writeAll(benchmark::State& state, const std::vector<double>& values)
{
    std::vector<char> text(size_t(Count) * SeventeenDigitsMaximum);
    for (auto _ : state) {
        char* out = text.data();
        for (double v : values)
            out = Write(out, v);
        benchmark::DoNotOptimize(out);
        // Makes the compiler treat the buffer as read, so the character stores are kept.
        benchmark::ClobberMemory();
    }
    // Rate and invert together give seconds per number: 4096 numbers in 102.4 us come to 25e-9.
    state.counters["nsPerNumber"] = benchmark::Counter(double(state.iterations()) * Count,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

char* ours(char* out, double v) { return writeSeventeenDigits(out, v); }

char* toChars(char* out, double v)
{
    return std::to_chars(out, out + SeventeenDigitsMaximum, v, std::chars_format::general, 17).ptr;
}

char* printfText(char* out, double v)
{
    // snprintf adds a terminating null, so it writes here and only the characters before the null
    // are copied.
    char text[SeventeenDigitsMaximum];
    const int size = std::snprintf(text, sizeof text, "%.17g", v);
    std::memcpy(out, text, size_t(size));
    return out + size;
}

// Built once before main; the captures below pass its address, so the three writers share the same
// values.
const std::vector<double> mixed = mixedValues();
const std::vector<double> grid = gridValues();

} // namespace

void ownWriter(benchmark::State& state, const std::vector<double>* values) { writeAll<ours>(state, *values); }
void standardWriter(benchmark::State& state, const std::vector<double>* values) { writeAll<toChars>(state, *values); }
void printfWriter(benchmark::State& state, const std::vector<double>* values) { writeAll<printfText>(state, *values); }

BENCHMARK_CAPTURE(ownWriter, mixed, &mixed);
BENCHMARK_CAPTURE(standardWriter, mixed, &mixed);
BENCHMARK_CAPTURE(printfWriter, mixed, &mixed);
BENCHMARK_CAPTURE(ownWriter, grid, &grid);
BENCHMARK_CAPTURE(standardWriter, grid, &grid);
BENCHMARK_CAPTURE(printfWriter, grid, &grid);

BENCHMARK_MAIN();
