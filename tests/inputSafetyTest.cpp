// Trajectory files and answers that would once have hung the run, aborted it
// or given plainly wrong results with exit status 0: each row runs the built
// program and checks the status, the message and the result files.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "processes.h"
#include "runHelpers.h"
#include "testFiles.h"
#include "trajectories.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// Steps both ways in the bins of [0, 2), as in any run.
std::string steps(int count, double force = 1) {
    return stepsBothWays(count, force);
}

const char* const fewAnswers = "0 2 2 1 10 10 3 0.05\n";

// The run record holds the inputs' identity, which differs between the runs
// compared here: only whether it is there counts.
std::map<std::string, std::string> resultsIn(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const char* d : {"velocity_distributions", "work_distributions"}) {
        if (!fs::exists(folder / d)) continue;
        for (const auto& e : fs::directory_iterator(folder / d)) {
            const std::string name = std::string(d) + "/" + e.path().filename().string();
            files[name] = isRunRecord(name) ? "(the run record)" : readFile(e.path().string());
        }
    }
    return files;
}

TEST(TrajectorySafety, AFifoSocketOrDeviceIsRefusedBeforeTheFirstQuestion) {
    struct Case {
        const char* name;
        const char* kind;
    };
    for (const Case& c : {Case{"fifo", "it is a FIFO"}, Case{"socket", "it is a socket"}, Case{"device", "it is a device"}}) {
        TemporaryFolder folder;
        const std::string path = folder / "FR.txt";
        int s = -1;
        if (std::string(c.name) == "fifo") {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else if (std::string(c.name) == "socket") {
            s = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
            ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        } else {
            fs::create_symlink("/dev/zero", path);
        }
        const RunResult run = runPulldist(folder.path(), fewAnswers, 10);
        if (s >= 0) ::close(s);
        EXPECT_EQ(run.status, 1) << c.name;  // not -1: the time limit never struck
        EXPECT_NE(run.err.find(std::string("pulldist: cannot read FR.txt: ") + c.kind), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

// A trajectory that is one of the run's own files would be replaced by the
// results made from it: refused before the first question, also through a
// link of either kind and below --output, and nothing changes on disk.
TEST(TrajectorySafety, AnInputThatTheRunWritesIsRefusedBeforeTheFirstQuestion) {
    struct Case {
        const char* name;
        const char* output;     // --output, "" for the working directory
        const char* setUp;      // shell command run after the earlier run
        const char* input;      // --input
        const char* itIs;       // the file the message must name
        bool afterALog = false; // given as the second of two inputs, after FR.txt
    };
    const Case cases[] = {
        {"the summary", "", "true", "work_distributions/workPeaksAndAverages.txt",
         "work_distributions/workPeaksAndAverages.txt of the result directory work_distributions"},
        {"a symbolic link to it", "", "ln -s work_distributions/workPeaksAndAverages.txt log.txt", "log.txt",
         "work_distributions/workPeaksAndAverages.txt"},
        {"a hard link to a distribution file", "", "ln velocity_distributions/Bin_0_to_1_Angstrom.txt log.txt",
         "log.txt", "velocity_distributions/Bin_0_to_1_Angstrom.txt"},
        {"a log kept in a result directory", "", "cp FR.txt work_distributions/FR.txt", "work_distributions/FR.txt",
         "work_distributions/FR.txt"},
        {"the lock file", "", "true", ".pulldist.lock", "the lock file .pulldist.lock"},
        {"below --output", "out", "ln out/work_distributions/pmfErrorsAndFriction.txt log.txt", "log.txt",
         "out/work_distributions/pmfErrorsAndFriction.txt of the result directory out/work_distributions"},
        {"the second of two inputs", "", "true", "work_distributions/workPeaksAndAverages.txt",
         "work_distributions/workPeaksAndAverages.txt", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(400));
        std::vector<std::string> options = {"--range", "0", "2", "--bins", "2", "--time-step", "1"};
        if (*c.output) options.insert(options.end(), {"--output", c.output});
        const RunResult earlier = runPulldistWith(folder.path(), options, "10 10 3 0.05\n");
        ASSERT_EQ(earlier.status, 0) << earlier.err;
        ASSERT_EQ(inShell(folder.path(), c.setUp), 0);
        const std::string root = *c.output ? folder / c.output : folder.path();
        const std::map<std::string, std::string> before = resultsIn(root);
        const std::string input = readFile(folder / c.input);

        options.push_back("--input");
        if (c.afterALog) options.push_back("FR.txt");
        options.push_back(c.input);
        const RunResult run = runPulldistWith(folder.path(), options, "10 10 3 0.05\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string("pulldist: cannot read ") + c.input + " as the trajectory: it is "),
                  std::string::npos)
            << run.err;
        EXPECT_NE(run.err.find(c.itIs), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(readFile(folder / c.input), input);
        EXPECT_EQ(resultsIn(root), before);
    }
}

// A run of many stages over a file that changes while the run reads it:
// the change is made once the second pass has begun.
struct ChangedDuringTheRun {
    std::string original = steps(40000);
    std::string stages = " 200";
    std::string answers() const {
        std::string a = "0 2 2 1 10 10" + stages;
        for (int k = 2; k < 200; ++k) a += " 0";
        return a + "\n";
    }
    int run(const fs::path& folder, void (*change)(const fs::path&, const std::string&)) const {
        writeFile(folder / "FR.txt", original);
        writeFile(folder / ".answers", answers());
        const pid_t pid = startPulldist(folder, ".answers");
        EXPECT_TRUE(waitUntil([&] { return readFile(folder / ".stdout").find("Stage 2 -->") != std::string::npos; }));
        change(folder, original);
        return waitFor(pid);
    }
};

// One log given twice, by whatever name, would count every step twice and
// make "replicas" that agree by themselves: refused before any question.
TEST(TrajectorySafety, TheSameLogGivenTwiceUnderAnyNameIsRefused) {
    struct Case {
        const char* name;
        const char* setUp;
        std::vector<std::string> inputs;
        const char* message;
    };
    const Case cases[] = {
        {"by its name", "true", {"FR.txt", "FR.txt"}, "the inputs FR.txt and FR.txt are the same file"},
        {"by another spelling", "true", {"FR.txt", "./FR.txt"}, "the inputs FR.txt and ./FR.txt are the same file"},
        {"through a symbolic link", "ln -s FR.txt copy.txt", {"other.txt", "FR.txt", "copy.txt"},
         "the inputs FR.txt and copy.txt are the same file"},
        {"through a hard link", "ln FR.txt copy.txt", {"copy.txt", "other.txt", "FR.txt"},
         "the inputs copy.txt and FR.txt are the same file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(200));
        writeFile(folder / "other.txt", steps(100));
        ASSERT_EQ(inShell(folder.path(), c.setUp), 0);
        std::vector<std::string> options = {"--range", "0", "2", "--bins", "2", "--time-step", "1", "--input"};
        options.insert(options.end(), c.inputs.begin(), c.inputs.end());
        const RunResult run = runPulldistWith(folder.path(), options, "10 10 3 0.05\n");
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("give each input once"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_TRUE(resultsIn(folder.path()).empty());
    }
}

#ifndef __SANITIZE_ADDRESS__
// Threads that the system refuses (an address-space limit too small for
// their stacks) end the run with a message, never an abort.
TEST(TrajectorySafety, ThreadsTheSystemRefusesEndTheRunWithAMessage) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", steps(20000));
    const RunResult run = runPulldistWith(folder.path(), {"--range", "0", "2", "--bins", "2", "--time-step", "1",
                                                          "--threads", "64", "--quiet"},
                                          "10 10 3 0.05\n", 60, "ulimit -v 400000 &&");
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_NE(run.err.find("pulldist: cannot start the 64 threads that read FR.txt (the system refused thread "),
              std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("ask for fewer with --threads N"), std::string::npos) << run.err;
    EXPECT_TRUE(resultsIn(folder.path()).empty());
}
#endif

TEST(TrajectorySafety, AFileReplacedOrShrunkDuringTheRunStopsItAndAGrowingOneIsReadToItsFirstSize) {
    const ChangedDuringTheRun plan;
    TemporaryFolder reference;
    writeFile(reference / "FR.txt", plan.original);
    ASSERT_EQ(runPulldist(reference.path(), plan.answers(), 120).status, 0);

    // The change lands between two passes or while one reads: either is
    // refused, each with its own words.
    struct Case {
        const char* name;
        void (*change)(const fs::path&, const std::string&);
        int status;
        std::vector<const char*> messages;  // one of them
    };
    const Case cases[] = {
        {"replaced",
         [](const fs::path& f, const std::string& text) {
             writeFile((f / "new.txt").string(), text);
             fs::rename(f / "new.txt", f / "FR.txt");
         },
         1, {"pulldist: FR.txt was replaced by another file "}},
        {"shrunk", [](const fs::path& f, const std::string& text) { fs::resize_file(f / "FR.txt", text.size() / 2); }, 1,
         {"bytes before stage ", "bytes while stage ", "FR.txt was cut short while stage "}},
        {"rewritten in place",
         [](const fs::path& f, const std::string& text) {
             std::string other = text;
             std::replace(other.begin(), other.end(), '1', '2');
             std::ofstream((f / "FR.txt").string(), std::ios::binary | std::ios::in | std::ios::out) << other;
         },
         1, {"pulldist: FR.txt was modified "}},
        // Grown as well, so that its size alone would pass for an append.
        {"rewritten and grown",
         [](const fs::path& f, const std::string& text) {
             std::string other = text;
             std::replace(other.begin(), other.end(), '1', '2');
             std::ofstream((f / "FR.txt").string(), std::ios::binary | std::ios::in | std::ios::out) << other << text;
         },
         1, {"pulldist: FR.txt was rewritten ", "pulldist: FR.txt was modified "}},  // a pass may see the rewrite before the growth
        {"grown",
         [](const fs::path& f, const std::string& text) {
             std::ofstream((f / "FR.txt").string(), std::ios::app) << text;
         },
         0, {""}},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        EXPECT_EQ(plan.run(folder.path(), c.change), c.status) << c.name;
        const std::string err = readFile(folder / ".stderr");
        EXPECT_TRUE(std::any_of(c.messages.begin(), c.messages.end(),
                                [&](const char* m) { return err.find(m) != std::string::npos; }))
            << c.name << ": " << err;
        if (c.status == 0) {
            EXPECT_EQ(resultsIn(folder.path()), resultsIn(reference.path())) << c.name;
        } else {
            EXPECT_TRUE(resultsIn(folder.path()).empty()) << c.name;
        }
    }
}

TEST(TrajectorySafety, NumbersOfAnyLengthReadAsStrtodReadsThemInBoundedMemory) {
    // Each long number is a head, 30 MiB of one character and a tail, with the
    // value of a short one; the runs must agree. The file is written piece by
    // piece, so that this process stays small: a child's peak memory counts
    // the pages it shares with it before it starts pulldist.
    const std::size_t length = 30 << 20;
    struct Case {
        const char* name;
        const char *head, *tail;
        char repeated;
        const char* shortForm;
    };
    const Case cases[] = {
        {"30 MB of digits", "1.5", "1", '0', "1.5000000000000000000000000000001"},
        {"a whole part of 30 MB, scaled back", "1", "e-31457279", '0', "10"},
        {"a hexadecimal mantissa of 30 MB", "0x1.8", "p0", '0', "1.5"},
        {"a nan tag of 30 MB", "nan(", ")", 'q', "nan"},
    };
    const std::string chunk(1 << 20, '0');
    for (const Case& c : cases) {
        std::map<std::string, std::string> results[2];
        long peakKiB[2] = {0, 0};
        for (int form = 0; form < 2; ++form) {
            TemporaryFolder folder;
            {
                std::ofstream out((folder / "FR.txt").c_str(), std::ios::binary);
                out << steps(600) << "0.5 0.51 ";
                if (form == 0) {
                    out << c.head;
                    const std::string piece(chunk.size(), c.repeated);
                    for (std::size_t n = 0; n < length; n += piece.size()) out << piece;
                    out << c.tail;
                } else {
                    out << c.shortForm;
                }
                out << " 0 0 0\n" << steps(600);
            }
            // On two threads, so that the allowance of each thread (a chunk
            // being read, two in flight) adds the same on every machine.
            const RunResult run = runPulldistWith(folder.path(), {"--threads", "2"}, fewAnswers, 120);
            EXPECT_EQ(run.status, 0) << c.name << ": " << run.err;
            peakKiB[form] = run.peakKiB;
            results[form] = resultsIn(folder.path());
        }
        EXPECT_EQ(results[0], results[1]) << c.name;
        // What the long number adds to the peak of the run with the short
        // one, in KiB: far below its 30 MiB, whatever the program's own
        // memory (the sanitizers' shadow and quarantine among it).
        EXPECT_LT(peakKiB[0] - peakKiB[1], 20 * 1024) << c.name;
        EXPECT_EQ(results[0].size(), resultFilesOfARun(2)) << c.name;
    }
}

// Midpoints (first column) of a distribution file.
std::vector<double> midpointsOf(const std::string& text) {
    std::vector<double> m;
    std::size_t at = text.find('\n') + 1;
    while (at < text.size()) {
        m.push_back(std::strtod(text.c_str() + at, nullptr));
        at = text.find('\n', at) + 1;
        if (at == 0) break;
    }
    return m;
}

TEST(TrajectorySafety, StepsThatAreNotFiniteWidenNoRangeAndLargeValuesSetTheirOwnRange) {
    struct Case {
        const char* name;
        std::string extraLines;
        const char* timeStep;
        const char* warning;
    };
    const Case cases[] = {
        {"a zero-length step with work", "0.5 0.5 3 0 0 0\n", "1", "1 line inside a bin has zero length (the first is line 401)"},
        {"an infinite work", "0.5 0.6 inf 0 0 0\n", "1", "1 step has"},
        {"a position of 1e400", "1e400 0.6 1 0 0 0\n0.5 0.6 1 0 0 1e400\n", "1", "2 steps have"},
        {"velocities that overflow", "", "1e-310", "steps have"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(400) + c.extraLines + steps(400));
        const std::string answers = std::string("0 2 2 ") + c.timeStep + " 10 10 3 0.05\n";
        const RunResult run = runPulldist(folder.path(), answers);
        ASSERT_EQ(run.status, 0) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.name << ": " << run.err;
        for (const auto& [name, text] : resultsIn(folder.path())) {
            if (name.find("Bin_") == std::string::npos) continue;
            for (double m : midpointsOf(text)) EXPECT_TRUE(std::isfinite(m)) << c.name << ": " << name;
        }
        const std::string work = readFile(folder / "work_distributions/Bin_0_to_1_Angstrom.txt");
        EXPECT_LT(midpointsOf(work).front(), 1000) << c.name << ": the work range was widened: " << work;
    }

    // Forces of 5e6 to 1e7: the scaled works of forward steps all lie above
    // the +1e6 sentinel, those of reverse steps below -1e6. The first value of
    // each set sets both ends, so the ranges span the values alone.
    TemporaryFolder big;
    std::string text;
    for (int i = 0; i < 800; ++i) {
        const double start = 0.1 + 0.8 * ((i * 37) % 97) / 97.0, length = i % 2 ? 0.002 : -0.002;
        char line[128];
        std::snprintf(line, sizeof line, "%.6f %.6f %.6f 0 0 0\n", start, start + length, 5e6 + 5e6 * ((i * 71) % 89) / 89.0);
        text += line;
    }
    writeFile(big / "FR.txt", text);
    ASSERT_EQ(runPulldist(big.path(), "0 2 2 1 10 10 3 0\n").status, 0);
    const std::string work = readFile(big / "work_distributions/Bin_0_to_1_Angstrom.txt");
    const std::vector<double> forward = midpointsOf(work);
    EXPECT_GT(forward.front(), 5e6) << work;  // not the sentinel 1e6
    EXPECT_LT(forward.back(), 1e7) << work;
    std::vector<double> reverse;  // the third column
    for (std::size_t at = work.find('\n') + 1; at < work.size(); at = work.find('\n', at) + 1) {
        std::istringstream row(work.substr(at, work.find('\n', at) - at));
        double a, b, c;
        row >> a >> b >> c;
        reverse.push_back(c);
    }
    EXPECT_LT(reverse.front(), -5e6) << work;
}

TEST(AnswerSafety, AnswersThatCannotBeHonouredAreRefusedWithTheReason) {
    struct Case {
        const char* name;
        std::string answers;
        const char* environment;
        const char* message;
    };
    const std::string longAnswer = std::string(5000, '0') + "2.5";
    const Case cases[] = {
        {"2147483647 position bins", "0 2 2147483647 1 10 10 3 0.05\n", "",
         "expected fewer position bins: 2147483647 need"},
        {"100000 position bins of 100000 work bins", "0 2 100000 1 100000 10 3 0.05\n", "",
         "100000 position bins with 100000 work bins and 10 velocity bins each need"},
        {"a range with no finite bin size", "-1e308 1e308 2 1 10 10 3 0.05\n", "",
         "expected a bin size that is finite and not 0"},
        {"an answer of 5003 characters", "0 " + longAnswer + " 2 1 10 10 3 0.05\n", "",
         "expected an answer of at most 4096 characters"},
        {"a NUL byte in an answer", std::string("0 2\0x 2 1 10 10 3 0.05\n", 23), "", "the answer \"2\\0x\""},
#ifndef __SANITIZE_ADDRESS__
        {"50 million work bins under a 2 GB address-space limit", "0 2 1 1 50000000 10 3 0.05\n",
         "ulimit -v 2097152 &&", "than the 2.15 GB of the address-space limit (ulimit -v)"},
#endif
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(200));
        const RunResult run = runPulldist(folder.path(), c.answers, 60, c.environment);
        EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.name << ": " << run.err;
        EXPECT_EQ(run.out.find("Stage 1"), std::string::npos) << c.name;
        EXPECT_TRUE(resultsIn(folder.path()).empty()) << c.name;
    }
}

}  // namespace
