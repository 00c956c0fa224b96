// What a user can get wrong: the trajectory file, the answers, the result
// folders. Each case runs pulldist in a folder of its own and checks the exit
// status, the message and which result files exist afterwards.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "runHelpers.h"
#include "testFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

const char* const goodTrajectory = "0.25 0.5 1 0 0 0\n0.5 0.625 4 0 0 0\n0.75 0.5 -2 0 0 0\n";
const char* const goodAnswers = "0 2 2 15625 2 2 3 0.5\n";

enum class Trajectory { good, clean, missing, directory, empty, nothingInside, garbage };

struct Case {
    const char* name;
    Trajectory trajectory;
    const char* answers;
    int status;
    const char* message;  // what standard error must contain ("" for nothing at all)
    bool results;         // whether the result folders exist afterwards
};

void prepare(const TemporaryFolder& folder, Trajectory t) {
    switch (t) {
        case Trajectory::good:
            writeFile(folder / "FR.txt", goodTrajectory);
            break;
        case Trajectory::clean: {
            // Hundreds of steps of varied length and force both ways in both
            // bins: nothing that deserves a warning.
            std::string text;
            for (int i = 0; i < 1200; ++i) {
                const double start = 0.05 + 0.9 * ((i * 37) % 101) / 101.0 + (i % 2);
                const double length = 0.01 + 0.04 * ((i * 53) % 97) / 97.0;
                const double end = (i / 2) % 2 == 0 ? start + length : start - length;
                const double force = -3 + 6 * ((i * 71) % 89) / 89.0;
                char line[128];
                std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0 0 0\n", start, end, force);
                text += line;
            }
            writeFile(folder / "FR.txt", text);
            break;
        }
        case Trajectory::missing:
            break;
        case Trajectory::directory:
            fs::create_directory(folder / "FR.txt");
            break;
        case Trajectory::empty:
            writeFile(folder / "FR.txt", "");
            break;
        case Trajectory::nothingInside:
            writeFile(folder / "FR.txt", "5 6 1 0 0 0\n0.5 1.5 1 0 0 0\n");
            break;
        case Trajectory::garbage: {
            std::string junk;
            for (int i = 0; i < 100000; ++i) junk.push_back(static_cast<char>((i * 7919 + i / 13) % 256));
            writeFile(folder / "FR.txt", junk + goodTrajectory);
            break;
        }
    }
}

const Case cases[] = {
    {"missing trajectory", Trajectory::missing, goodAnswers, 1,
     "pulldist: cannot open FR.txt: No such file or directory", false},
    {"trajectory is a directory", Trajectory::directory, goodAnswers, 1, "pulldist: cannot read FR.txt: Is a directory",
     false},
    {"empty trajectory", Trajectory::empty, goodAnswers, 1, "pulldist: FR.txt is empty", false},
    {"word for a range end", Trajectory::good, "zero 2 2 15625 2 2 3 0.5\n", 1,
     "the answer \"zero\" to \"Enter the initial value of the range of reaction coordinate\" is not valid", false},
    {"real for the position bins", Trajectory::good, "0 2 3.5 15625 2 2 3 0.5\n", 1,
     "\"3.5\" to \"How many bins do you want along this range of reaction coordinate?\" is not valid: expected a whole "
     "number",
     false},
    {"exponent form for the work bins", Trajectory::good, "0 2 2 15625 1e3 2 3 0.5\n", 1,
     "\"1e3\" to \"Enter the desired number of work bins", false},
    {"whole number beyond 32 bits", Trajectory::good, "0 2 2 15625 2 2147483648 3 0.5\n", 1,
     "\"2147483648\" to \"Enter the desired number of velocity bins", false},
    {"nan for a range end", Trajectory::good, "0 nan 2 15625 2 2 3 0.5\n", 1, "\"nan\" to \"Enter the final value",
     false},
    {"inf for the time step", Trajectory::good, "0 2 2 inf 2 2 3 0.5\n", 1,
     "\"inf\" to \"Enter the length of the time-step", false},
    {"nan for a fraction", Trajectory::good, "0 2 2 15625 2 2 3 nan\n", 1,
     "\"nan\" to \"Enter the fraction (of peak value) for stage 2\"", false},
    {"no position bins", Trajectory::good, "0 2 0 15625 2 2 3 0.5\n", 1, "expected at least 1 position bin", false},
    {"negative work bins", Trajectory::good, "0 2 2 15625 -1 2 3 0.5\n", 1, "expected at least 1 work bin", false},
    {"no velocity bins", Trajectory::good, "0 2 2 15625 2 0 3 0.5\n", 1, "expected at least 1 velocity bin", false},
    {"equal range ends", Trajectory::good, "2 2 2 15625 2 2 3 0.5\n", 1,
     "expected a final value different from the initial value", false},
    {"time step of 0", Trajectory::good, "0 2 2 0 2 2 3 0.5\n", 1, "expected a time step above 0 femtoseconds", false},
    {"negative time step", Trajectory::good, "0 2 2 -2 2 2 3 0.5\n", 1, "expected a time step above 0 femtoseconds",
     false},
    {"too many stages", Trajectory::good, "0 2 2 15625 2 2 1001\n", 1, "expected at most 1000 stages", false},
    {"input ends among the parameters", Trajectory::good, "0 2 2\n", 1,
     "pulldist: standard input ended before the answer to \"Enter the length of the time-step used for this simulation "
     "(in femtoseconds)\" was read",
     false},
    {"a unit after an answer", Trajectory::good, "0 2 2 2 fs 2 2 3 0.5\n", 1,
     "pulldist: could not read the word \"fs\" after the answer \"2\" to \"Enter the length of the time-step used "
     "for this simulation (in femtoseconds)\": answers are numbers alone and carry no units",
     false},
    {"a unit glued to an answer", Trajectory::good, "0 2Angstrom 2 2 2 2 3 0.5\n", 1,
     "the answer \"2Angstrom\" to \"Enter the final value of the range of reaction coordinate\" is not valid: "
     "expected a finite real number such as 12.5 or -3e0; answers are numbers alone and carry no units",
     false},
    {"no step inside any bin", Trajectory::nothingInside, goodAnswers, 1,
     "pulldist: no step of FR.txt lies wholly inside any position bin of the range 0 to 2 (bin size 1): its steps "
     "cover X = x1 - xx1 from 0.5 to 6 (do the range and the log share a unit?",
     false},
    {"binary garbage before the steps", Trajectory::garbage, goodAnswers, 0,
     "lines hold text and no number (the first is line 1: a header or a comment?)", true},
    {"a valid run", Trajectory::clean, goodAnswers, 0, "", true},
    {"steps counted one way only", Trajectory::good, goodAnswers, 0,
     "warning: 2 position bins have no counted steps in both directions: 0 to 1 (forward only) and 1 to 2 (no "
     "counted step); the PMF cannot continue", true},
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class BadInput : public ::testing::TestWithParam<Case> {};

TEST_P(BadInput, ClearMessageExitStatusAndNoStrayFiles) {
    const Case& c = GetParam();
    TemporaryFolder folder;
    prepare(folder, c.trajectory);
    const RunResult run = runPulldist(folder.path(), c.answers, 30);
    EXPECT_EQ(run.status, c.status) << run.err;
    if (*c.message == '\0') {
        EXPECT_EQ(run.err, "");
    } else {
        EXPECT_EQ(run.err.rfind("pulldist: ", 0), 0u) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // A run that stops may leave its result folders, but no file in them.
    for (const char* directory : {"velocity_distributions", "work_distributions"}) {
        EXPECT_EQ(fs::exists(folder / directory) && !fs::is_empty(folder / directory), c.results) << directory;
    }
    EXPECT_EQ(fs::exists(folder / "work_distributions/workPeaksAndAverages.txt"), c.results);
    if (c.trajectory == Trajectory::missing || c.trajectory == Trajectory::directory ||
        c.trajectory == Trajectory::empty) {
        EXPECT_EQ(run.out, "") << "no question may be asked before the trajectory file is found usable";
    }
    if (c.status == 0) {
        EXPECT_NE(run.out.find("\nDone!\nAnd it took "), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(cases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
});

TEST(BadInputRun, UnreadableTrajectory) {
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", goodTrajectory);
    ::chmod((folder / "FR.txt").c_str(), 0);
    const RunResult run = runPulldist(folder.path(), goodAnswers);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pulldist: cannot open FR.txt: Permission denied"), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(BadInputRun, AResultDirectoryThatCannotBeUsedStopsTheRunBeforeItsPasses) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", goodTrajectory);
    writeFile(folder / "velocity_distributions", "a file where the folder should be");
    const RunResult run = runPulldist(folder.path(), goodAnswers);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pulldist: cannot use the result directory velocity_distributions: a file of that name is "
                           "in the way"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.find("Stage 1"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "work_distributions/workPeaksAndAverages.txt"));
}

TEST(BadInputRun, AHugeLineWithoutLineFeedsIsReadWithBoundedMemory) {
    TemporaryFolder folder;
    {
        std::FILE* f = std::fopen((folder / "FR.txt").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fputs(goodTrajectory, f);
        const std::string chunk(1 << 20, ' ');
        for (int i = 0; i < 40; ++i) std::fwrite(chunk.data(), 1, chunk.size(), f);  // 40 MiB of blanks
        std::fputs("1 2 3 4 5 6 ", f);
        const std::string letters(1 << 20, 'q');
        for (int i = 0; i < 40; ++i) std::fwrite(letters.data(), 1, letters.size(), f);
        std::fclose(f);
    }
    TemporaryFolder small;
    writeFile(small / "FR.txt", goodTrajectory);
    // On two threads, so that the allowance of each thread adds the same on
    // every machine.
    const RunResult run = runPulldistWith(folder.path(), {"--threads", "2"}, goodAnswers, 120);
    const RunResult baseline = runPulldistWith(small.path(), {"--threads", "2"}, goodAnswers, 120);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(baseline.status, 0) << baseline.err;
    // What the line adds to the peak of the run on the log without it, in
    // KiB: far below its 80 MiB, whatever the program's own memory (the
    // sanitizers' shadow and quarantine among it).
    EXPECT_LT(run.peakKiB - baseline.peakKiB, 20 * 1024) << "peak resident memory the line adds, in KiB";
}

// What the log holds against the range: each row a log, the answers and
// what standard error must say (or must not).
TEST(BadInputRun, TheLogAgainstTheRangeIsSaidOnStandardError) {
    // A pull on a grid of 0.01 from 0 to 1 and back, which meets the edges
    // 0, 0.2, 0.4, 0.8 and 1 of bins of 0.2 (the edge 3 * 0.2 is
    // 0.6000000000000001, no point of the grid).
    std::string grid;
    char line[96];
    for (int k = 0; k < 100; ++k) {
        std::snprintf(line, sizeof line, "%.2f %.2f 1 0 0 0\n", k / 100.0, (k + 1) / 100.0);
        grid += line;
    }
    for (int k = 100; k > 0; --k) {
        std::snprintf(line, sizeof line, "%.2f %.2f -1 0 0 0\n", k / 100.0, (k - 1) / 100.0);
        grid += line;
    }
    struct Case {
        const char* name;
        std::string trajectory, answers, message;
        bool said;
    };
    const Case cases[] = {
        {"a grid that meets the edges", grid, "0 1 5 10 3 2 3 0\n",
         "pulldist: warning: FR.txt: 8.0 % of the steps in the range (16 of 200) start or end exactly on a bin edge",
         true},
        {"the shifted range that avoids it", grid, "0 1 5 10 3 2 3 0\n",
         "edges moved by half a step (0.005) avoid it: --range 0.005 1.005", true},
        {"the same grid in the shifted range", grid, "0.005 1.005 5 10 3 2 3 0\n", "on a bin edge", false},
        {"a header line", "# x1 x2 F xx1 xx2 FF\n" + grid, "0.005 1.005 5 10 3 2 3 0\n",
         "pulldist: warning: FR.txt: 1 line holds text and no number (the first is line 1: a header or a comment?)",
         true},
        {"most steps outside", grid, "0.5 0.6 1 10 3 2 3 0\n",
         "most steps lie outside the range 0.5 to 0.6 (bin size 0.1): of 200 steps, 16 lie inside a bin, 8 touch a "
         "bin edge, 0 cross one and 176 start outside the range",
         true},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", c.trajectory);
        const RunResult run = runPulldist(folder.path(), c.answers, 30);
        EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_EQ(run.err.find(c.message) != std::string::npos, c.said) << c.name << ": " << run.err;
    }
}

TEST(BadInputRun, ARangeThatMissesTheLogKeepsTheEarlierResults) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", goodTrajectory);
    ASSERT_EQ(runPulldist(folder.path(), goodAnswers).status, 0);
    std::vector<std::string> files = filesBelow(folder.path());
    files.erase(std::remove(files.begin(), files.end(), ".pulldist.lock"), files.end());
    std::vector<std::string> before;
    for (const std::string& f : files) before.push_back(readFile(folder / f));
    // The range in nm for a log in Angstrom.
    const RunResult run = runPulldist(folder.path(), "0 0.2 2 15625 2 2 3 0.5\n");
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("its steps cover X = x1 - xx1 from 0.25 to 0.75 (do the range and the log share a unit?"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.out.substr(run.out.size() - 14), "\r3% read..... ") << "nothing more after the stage-1 pass";
    std::vector<std::string> after = filesBelow(folder.path());
    after.erase(std::remove(after.begin(), after.end(), ".pulldist.lock"), after.end());
    ASSERT_EQ(after, files);
    for (std::size_t k = 0; k < files.size(); ++k) EXPECT_EQ(readFile(folder / files[k]), before[k]) << files[k];
}

}  // namespace
