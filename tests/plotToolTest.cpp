// The plotting tool on a real run: it must write every picture, as a PNG of
// sensible size and an SVG, and refuse bins that do not exist.
#include <gtest/gtest.h>

#include <cstdlib>

#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;

// A python3 that has matplotlib: the one on PATH, or Debian's own.
std::string pythonWithMatplotlib() {
    for (const char* python : {"python3", "/usr/bin/python3"}) {
        const std::string probe = std::string(python) + " -c 'import matplotlib' > /dev/null 2>&1";
        if (std::system(probe.c_str()) == 0) return python;
    }
    return "";
}

// Width and height from a PNG's IHDR chunk, or 0 when the file is no PNG.
std::pair<unsigned, unsigned> pngSize(const std::string& bytes) {
    if (bytes.size() < 24 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {0, 0};
    }
    auto big = [&](std::size_t at) {
        unsigned v = 0;
        for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
        return v;
    };
    return {big(16), big(20)};
}

TEST(PlotTool, DrawsThePmfAndTheDistributions) {
    const std::string python = pythonWithMatplotlib();
    if (python.empty()) {
        if (std::getenv("CI")) FAIL() << "no python3 with matplotlib; scripts/install-dependencies.sh installs it";
        GTEST_SKIP() << "no python3 with matplotlib";
    }
    TemporaryFolder folder;
    const std::string simulate = std::string("'") + PULLDIST_SIMULATE_EXE + "' --speed 1000 --cycles 2 --dir '" +
                                 folder.path() + "' > /dev/null";
    ASSERT_EQ(std::system(simulate.c_str()), 0);
    ASSERT_EQ(runPulldist(folder.path(), readFile(folder / "answers.txt")).status, 0);
    const std::string plot = "cd '" + folder.path() + "' && " + python +
                             " '" PULLDIST_PLOT_TOOL
                             "' --exact exactPMF.txt --temperature 300 --bins 0,12,24 --out pictures > list.txt";
    ASSERT_EQ(std::system(plot.c_str()), 0);
    for (const char* name : {"pmf", "work_distributions", "velocity_distributions"}) {
        const std::string png = readFile(folder / ("pictures/" + std::string(name) + ".png"));
        const auto size = pngSize(png);
        EXPECT_GT(size.first, 600u) << name;
        EXPECT_GT(size.second, 300u) << name;
        EXPECT_NE(readFile(folder / ("pictures/" + std::string(name) + ".svg")).find("<svg"), std::string::npos);
        EXPECT_NE(readFile(folder / "list.txt").find(std::string("pictures/") + name + ".png"), std::string::npos);
    }
    const std::string badBins =
        "cd '" + folder.path() + "' && " + python + " '" PULLDIST_PLOT_TOOL "' --bins 99 --out pictures 2> err.txt";
    EXPECT_NE(std::system(badBins.c_str()), 0);
    EXPECT_NE(readFile(folder / "err.txt").find("there are 25 position bins"), std::string::npos);
}

}  // namespace
