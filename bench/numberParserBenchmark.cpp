// The number parser alone, against strtod, on the forms of a trajectory file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "binning/positionBin.h"
#include "reading/numberParser.h"
#include "reading/plainLineParser.h"
#include "reading/vectorLineReader.h"
#include "results/resultFolders.h"
#include "results/runResults.h"
#include "statistics/estimators.h"

namespace {

std::vector<std::string> tokens(const char* format, int count) {
    std::vector<std::string> t;
    for (int i = 0; i < count; ++i) {
        char text[64];
        std::snprintf(text, sizeof text, format, (i * 7919 % 100003) / 997.0 - 40.0);
        t.emplace_back(text);
    }
    return t;
}

void parseWith(benchmark::State& state, const char* format, bool useStrtod) {
    const std::vector<std::string> t = tokens(format, 4096);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& s = t[i++ & 4095];
        double v;
        if (useStrtod) {
            v = std::strtod(s.c_str(), nullptr);
        } else {
            pulldist::parseNumber(s.data(), s.data() + s.size(), v);
        }
        benchmark::DoNotOptimize(v);
    }
    state.SetItemsProcessed(state.iterations());
}

void SixDecimalsParser(benchmark::State& s) {
    parseWith(s, "%.6f", false);
}
void SixDecimalsStrtod(benchmark::State& s) {
    parseWith(s, "%.6f", true);
}
void ExponentFormParser(benchmark::State& s) {
    parseWith(s, "%.6e", false);
}
void ExponentFormStrtod(benchmark::State& s) {
    parseWith(s, "%.6e", true);
}
void SeventeenDigitsParser(benchmark::State& s) {
    parseWith(s, "%.17g", false);
}
void SeventeenDigitsStrtod(benchmark::State& s) {
    parseWith(s, "%.17g", true);
}

// Whole trajectory lines of six six-decimal numbers, as the reading pass
// parses them, against six strtod calls; items are numbers.
void wholeLines(benchmark::State& state, bool useStrtod) {
    std::vector<std::string> lines;
    for (int i = 0; i < 4096; ++i) {
        char text[160];
        const double a = (i * 7919 % 100003) / 997.0;
        std::snprintf(text, sizeof text, "%.6f %.6f %.6f %.6f %.6f %.6f", 20 + a / 50, 20.01 + a / 50, a - 50,
                      17 + a / 90, 17.001 + a / 90, 50 - a);
        lines.emplace_back(std::string(text) + '\n' + std::string(16, '\0'));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string& line = lines[i++ & 4095];
        const char* end = line.data() + line.find('\n');
        double f[6];
        if (useStrtod) {
            const char* p = line.c_str();
            for (double& v : f) {
                char* stop = nullptr;
                v = std::strtod(p, &stop);
                p = stop;
            }
        } else {
            pulldist::parsePlainLine(line.data(), end, f);
        }
        benchmark::DoNotOptimize(f);
    }
    state.SetItemsProcessed(state.iterations() * 6);
}
void LineOfSixParser(benchmark::State& s) {
    wholeLines(s, false);
}
void LineOfSixStrtod(benchmark::State& s) {
    wholeLines(s, true);
}
BENCHMARK(LineOfSixParser);
BENCHMARK(LineOfSixStrtod);

// The same lines, 64 at a time, through the vector reader the reading passes
// use for runs of them; items are numbers.
void LineOfSixVectorReader(benchmark::State& state) {
    if (!pulldist::vectorInstructionsAvailable()) {
        state.SkipWithError("this processor lacks AVX2 or BMI2");
        return;
    }
    std::string text(16, '\0');
    std::size_t lines = 0;
    for (int i = 0; i < 4096; ++i, ++lines) {
        char line[160];
        const double a = (i * 7919 % 100003) / 997.0;
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f %.6f %.6f %.6f\n", 20 + a / 50, 20.01 + a / 50, a - 50,
                      17 + a / 90, 17.001 + a / 90, 50 - a);
        text += line;
    }
    text += std::string(pulldist::longestVectorLine, '\0');
    const char* begin = text.data() + 16;
    const char* end = text.data() + text.size() - pulldist::longestVectorLine;
    double fields[pulldist::shortLineRun][6];
    std::uint32_t lengths[pulldist::shortLineRun];
    const char* p = begin;
    std::int64_t numbers = 0;
    pulldist::LineShapes shapes;
    for (auto _ : state) {
        if (p >= end) p = begin;
        const std::size_t n = pulldist::readShortPlainLines(p, end, fields, lengths, pulldist::shortLineRun, shapes);
        for (std::size_t k = 0; k < n; ++k) p += lengths[k] + 1;
        benchmark::DoNotOptimize(fields);
        numbers += static_cast<std::int64_t>(6 * n);
    }
    state.SetItemsProcessed(numbers);
}
BENCHMARK(LineOfSixVectorReader);

BENCHMARK(SixDecimalsParser);
BENCHMARK(SixDecimalsStrtod);
BENCHMARK(ExponentFormParser);
BENCHMARK(ExponentFormStrtod);
BENCHMARK(SeventeenDigitsParser);
BENCHMARK(SeventeenDigitsStrtod);

// Writing the result files of a run with the given number of position bins
// and 200 work and velocity bins each.
void WriteResultFiles(benchmark::State& state) {
    pulldist::BinGeometry g;
    g.positionBins = static_cast<std::int32_t>(state.range(0));
    g.start = 0;
    g.binSize = 0.05;
    g.timeStep = 2e-6;
    g.velocityEntries = g.workEntries = 200;
    pulldist::BinSet f = pulldist::makeBinSet(g), r = pulldist::makeBinSet(g);
    for (pulldist::BinSet* set : {&f, &r}) {
        for (pulldist::PositionBin& b : set->bins) {
            b.velocity.widenTo(-123.456789);
            b.velocity.widenTo(234.5678901);
            b.work.widenTo(-3.14159);
            b.work.widenTo(2.718281828);
            b.velocity.layOut();
            b.work.layOut();
            for (std::ptrdiff_t j = 0; j < 200; ++j) {
                pulldist::HistogramEntry& v = b.velocity.entry(j);
                v.count = static_cast<std::int64_t>(j * 37 % 101);
                v.work = 0.1 * static_cast<double>(j) + 0.333;
                v.weight = 0.7 + 0.001 * static_cast<double>(j);
                b.work.entry(j).count = static_cast<std::int64_t>(j * 53 % 97);
            }
            b.moments = {0.123456789, 0.00123456789, -0.3333333};
        }
    }
    char pattern[] = "/tmp/pulldist-bench-XXXXXX";
    const std::string folder = ::mkdtemp(pattern);
    char previous[4096];
    if (!::getcwd(previous, sizeof previous) || ::chdir(folder.c_str()) != 0) {
        state.SkipWithError("cannot enter a temporary folder");
        return;
    }
    // The tables of every estimator, as a run without a temperature makes them.
    pulldist::EstimatorRequest request;
    request.bins = f.bins.size();
    request.inputs = {"FR.txt"};
    std::vector<std::unique_ptr<pulldist::Estimator>> estimators;
    pulldist::EstimatorResults finished;
    for (const pulldist::EstimatorEntry& e : pulldist::lastPassEstimators()) {
        estimators.push_back(e.make(request, f));
        estimators.back()->finish(f, r, finished);
    }
    for (auto _ : state) {
        pulldist::ResultSet results;
        pulldist::prepareResultFolders(results);
        pulldist::writeRunResults(results, f, r, pulldist::summaryRowsOf(f, r), finished.tables, "{}\n");
        results.commit();
    }
    if (::chdir(previous) != 0) state.SkipWithError("cannot return to the working folder");
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(WriteResultFiles)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
