// What happens to the result files when a run is disturbed: a result name
// that is a symbolic link, a write that fails, a stop by a signal while the
// files are written, a second run in the same folder, standard output closed
// or full, and Bin_ files of an earlier run with other bins. Each row runs
// the built program and checks the outcome on disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sys/file.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <thread>

#include "processes.h"
#include "runHelpers.h"
#include "testFiles.h"
#include "trajectories.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;

// A run in 0.25 wide bins over [0, 2); many bins and entries make the files
// take long enough to write that a signal can meet them.
std::string steps(int count, double force = 1) {
    return stepsBothWays(count, force);
}

std::string answers(int bins, double fraction) {
    return "0 2 " + std::to_string(bins) + " 1 200 200 3 " + std::to_string(fraction) + "\n";
}

// Every file below the result directories with its content; an entry that
// is no regular file (never read: a FIFO would block) as its kind.
std::map<std::string, std::string> resultsIn(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const char* d : {"velocity_distributions", "work_distributions"}) {
        if (!fs::exists(fs::path(folder) / d)) continue;
        for (const auto& e : fs::directory_iterator(fs::path(folder) / d)) {
            const fs::file_type type = e.symlink_status().type();
            const std::string name = std::string(d) + "/" + e.path().filename().string();
            if (type == fs::file_type::regular) {
                files[name] = readFile(e.path().string());
            } else {
                files[name] = type == fs::file_type::directory ? "(directory)"
                              : type == fs::file_type::fifo    ? "(FIFO)"
                                                               : "(other)";
            }
        }
    }
    return files;
}

// The first file in which two sets of results differ, or "" when they agree:
// a short message where the files are many and large.
std::string firstDifferentFile(const std::map<std::string, std::string>& actual,
                               const std::map<std::string, std::string>& expected) {
    for (const auto& [name, content] : expected) {
        const auto found = actual.find(name);
        if (found == actual.end()) return name + " is missing";
        if (found->second != content) return name + " differs";
    }
    for (const auto& [name, content] : actual) {
        if (expected.count(name) == 0) return name + " is new";
    }
    return "";
}

bool anyTemporary(const std::string& folder) {
    for (const auto& [name, content] : resultsIn(folder)) {
        if (name.find("/.pulldist-tmp-") != std::string::npos) return true;
    }
    return false;
}

// A folder with the steps and the complete results of a first run.
struct EarlierRun {
    EarlierRun() {
        writeFile(folder / "FR.txt", steps(20000));
        const RunResult first = runPulldist(folder.path(), answers(400, 0.05));
        EXPECT_EQ(first.status, 0) << first.err;
        before = resultsIn(folder.path());
    }
    TemporaryFolder folder;
    std::map<std::string, std::string> before;
};

TEST(ResultSafety, ASymbolicLinkAtAResultNameIsReplacedAndItsTargetNeverChanged) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", steps(2000));
    writeFile(folder / "precious.txt", "keep me\n");
    fs::create_directory(folder / "velocity_distributions");
    fs::create_directory(folder / "work_distributions");
    fs::create_symlink("../precious.txt", folder / "velocity_distributions/Bin_0_to_1_Angstrom.txt");
    fs::create_symlink("../made-by-pulldist.txt", folder / "work_distributions/workPeaksAndAverages.txt");
    const RunResult run = runPulldist(folder.path(), answers(2, 0.05));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(readFile(folder / "precious.txt"), "keep me\n");
    EXPECT_FALSE(fs::exists(folder / "made-by-pulldist.txt"));
    for (const char* name : {"velocity_distributions/Bin_0_to_1_Angstrom.txt", "work_distributions/workPeaksAndAverages.txt"}) {
        EXPECT_EQ(fs::symlink_status(folder / name).type(), fs::file_type::regular) << name;
        EXPECT_GT(readFile(folder / name).size(), 60u) << name;
    }
    EXPECT_EQ(filesBelow(folder.path()).size(), 3u + resultFilesOfARun(2));  // FR.txt, precious, lock, the results
}

TEST(ResultSafety, AWriteThatFailsLeavesTheEarlierResultsExactlyAndNoTemporary) {
    EarlierRun earlier;
    // A file size limit makes the writes fail, as a full disk would: the
    // signal it sends (SIGXFSZ) must not end the run before it has removed
    // its temporaries and said why.
    writeFile(earlier.folder / ".answers", answers(400, 0.5));
    const int status = inShell(earlier.folder.path(), "ulimit -f 64; " PULLDIST_EXE " < .answers > .stdout 2> .stderr");
    const std::string err = readFile(earlier.folder / ".stderr");
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("pulldist: cannot write "), std::string::npos) << err;
    EXPECT_NE(err.find("File too large; no result file of this run was put in place"), std::string::npos) << err;
    EXPECT_EQ(firstDifferentFile(resultsIn(earlier.folder.path()), earlier.before), "");
    EXPECT_FALSE(anyTemporary(earlier.folder.path()));
}

TEST(ResultSafety, AStopWhileTheFilesAreWrittenLeavesTheEarlierResultsAndNoTemporary) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        EarlierRun earlier;
        writeFile(earlier.folder / ".answers", answers(400, 0.5));
        const pid_t pid = startPulldist(earlier.folder.path(), ".answers");
        const bool writing = waitUntil([&] { return anyTemporary(earlier.folder.path()); });
        ::kill(pid, signal);
        const int status = waitFor(pid);
        ASSERT_TRUE(writing) << "the run wrote no temporary to stop at";
        EXPECT_EQ(status, 128 + signal);
        const std::string err = readFile(earlier.folder / ".stderr");
        EXPECT_NE(err.find("pulldist: stopped by SIG"), std::string::npos) << err;
        EXPECT_FALSE(anyTemporary(earlier.folder.path())) << "signal " << signal;
        const std::map<std::string, std::string> after = resultsIn(earlier.folder.path());
        if (err.find("every result file of this run was already in place") != std::string::npos) {
            // The stop came while the files were put in place, with the stop
            // signals held: every one of them is this run's, whose record
            // holds its own fraction.
            ASSERT_EQ(after.size(), earlier.before.size()) << "signal " << signal;
            EXPECT_NE(after.at("work_distributions/run.json").find("0.5\n"), std::string::npos) << "signal " << signal;
            continue;
        }
        EXPECT_EQ(firstDifferentFile(after, earlier.before), "") << "signal " << signal;
    }
}

// An old result file that may not be replaced (immutable, as chattr +i makes
// it: only root can) stops the commit; every other earlier file is as it was
// and no file of the run stays behind.
TEST(ResultSafety, AResultFileThatCannotBeReplacedLeavesEveryEarlierResult) {
    EarlierRun earlier;
    // The summary is put in place last, after all the distribution files.
    const std::string stuck = earlier.folder / "work_distributions/workPeaksAndAverages.txt";
    if (inShell(earlier.folder.path(), "chattr +i " + stuck + " 2> /dev/null") != 0) {
        GTEST_SKIP() << "chattr +i is not allowed here (it needs root and a file system that keeps the flag)";
    }
    struct Mutable {
        std::string path;
        ~Mutable() { inShell("/", "chattr -i " + path); }
    } undo{stuck};
    const RunResult run = runPulldist(earlier.folder.path(), answers(400, 0.5));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pulldist: cannot put work_distributions/workPeaksAndAverages.txt in place: Operation not "
                           "permitted; no result file of this run was put in place, earlier results are as they were"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(firstDifferentFile(resultsIn(earlier.folder.path()), earlier.before), "");
}

// A directory, a FIFO or a socket at the name of a result file is refused
// and left as it is, never replaced; the earlier results stay. At the name
// of a distribution file, the summary or the run record that is known
// before stage 1, so the run stops before its passes; a table's name is
// known only at the end. What stands at a name this run does not write is
// no concern of it.
TEST(ResultSafety, ANameThatCannotTakeItsFileIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        const char* path;  // below the folder, where the earlier result was
        char kind;         // 'd' a directory, 'p' a FIFO, 's' a socket
        const char* what;  // as the message names it; "" when the run goes on
        bool beforeStageOne;
    };
    const Case cases[] = {
        {"a FIFO at a distribution file", "velocity_distributions/Bin_0_to_1_Angstrom.txt", 'p', "a FIFO", true},
        {"a directory at the summary", "work_distributions/workPeaksAndAverages.txt", 'd', "a directory", true},
        {"a socket at the run record", "work_distributions/run.json", 's', "a socket", true},
        {"a directory at a table", "work_distributions/pmfErrorsAndFriction.txt", 'd', "a directory", false},
        {"a FIFO at another run's bin", "work_distributions/Bin_5_to_6_Angstrom.txt", 'p', "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(2000));
        ASSERT_EQ(runPulldist(folder.path(), answers(2, 0.05)).status, 0);
        const std::string path = folder / c.path;
        fs::remove(path);
        if (c.kind == 'd') {
            fs::create_directory(path);
        } else if (c.kind == 'p') {
            ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        } else {
            ASSERT_TRUE(makeSocket(path)) << path;
        }
        const std::map<std::string, std::string> before = resultsIn(folder.path());

        const RunResult run = runPulldist(folder.path(), answers(2, 0.05));
        EXPECT_EQ(resultsIn(folder.path()).at(c.path), before.at(c.path)) << "replaced";
        if (!*c.what) {
            EXPECT_EQ(run.status, 0) << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string("pulldist: cannot write ") + c.path + ": " + c.what +
                               " of that name is in the way; no result file of this run was put in place, earlier "
                               "results are as they were"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.out.find("Stage 1") == std::string::npos, c.beforeStageOne) << run.out;
        EXPECT_EQ(firstDifferentFile(resultsIn(folder.path()), before), "");
        EXPECT_FALSE(anyTemporary(folder.path()));
    }
}

// Temporaries in the result directories whose run still lives are that
// run's; only those of runs that ended are removed.
TEST(ResultSafety, OnlyTheTemporariesOfRunsThatEndedAreRemoved) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", steps(2000));
    fs::create_directory(folder / "work_distributions");
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(waitFor(ended), 0);
    const std::string dead = "work_distributions/.pulldist-tmp-" + std::to_string(ended) + "-3";
    const std::string live = "work_distributions/.pulldist-tmp-" + std::to_string(::getpid()) + "-0";
    writeFile(folder / dead, "left by a killed run\n");
    writeFile(folder / live, "being written\n");
    const RunResult run = runPulldist(folder.path(), answers(2, 0.05));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_FALSE(fs::exists(folder / dead));
    EXPECT_EQ(readFile(folder / live), "being written\n");
}

// Two runs that took different lock files but write into one folder (the
// second's result directories are links to the first's) must not meet: the
// second is refused and touches nothing. Nor may one run's two result
// directories be one folder, where the files of both would share names.
TEST(ResultSafety, ResultDirectoriesThatAreOneFolderThroughLinksAreRefused) {
    TemporaryFolder folder;
    // The first run takes long: many stages over a large log.
    writeFile(folder / "FR.txt", steps(40000));
    std::string many = "0 2 2 1 10 10 1000";
    for (int k = 2; k < 1000; ++k) many += " 0";
    fs::create_directory(folder / "second");
    for (const char* d : {"velocity_distributions", "work_distributions"}) {
        fs::create_directory(folder / d);
        fs::create_directory_symlink(std::string("../") + d, folder / ("second/" + std::string(d)));
    }
    writeFile(folder / "second/FR.txt", steps(200));
    writeFile(folder / ".answers", many + "\n");
    const pid_t first = startPulldist(folder.path(), ".answers");
    // Once the first run holds its result directories it is in its passes.
    const int work = ::open((folder / "work_distributions").c_str(), O_RDONLY | O_DIRECTORY);
    const bool held = waitUntil([&] {
        if (::flock(work, LOCK_EX | LOCK_NB) != 0) return true;
        ::flock(work, LOCK_UN);
        return false;
    });
    ::close(work);
    if (!held) {
        ::kill(first, SIGTERM);
        waitFor(first);
        FAIL() << "the first run never locked its result directories";
    }
    const RunResult second = runPulldist(folder / "second", answers(2, 0.05));
    const bool firstStillRuns = ::waitpid(first, nullptr, WNOHANG) == 0;
    ::kill(first, SIGTERM);
    waitFor(first);
    ASSERT_TRUE(firstStillRuns) << "the first run ended before the second began";
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("pulldist: another pulldist run is writing into the result directory "
                              "velocity_distributions"),
              std::string::npos)
        << second.err;
    EXPECT_TRUE(resultsIn(folder.path()).empty());

    TemporaryFolder one;
    writeFile(one / "FR.txt", steps(200));
    fs::create_directory(one / "work_distributions");
    fs::create_directory_symlink("work_distributions", one / "velocity_distributions");
    const RunResult run = runPulldist(one.path(), answers(2, 0.05));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("pulldist: cannot use the result directory work_distributions: it is the directory "
                           "velocity_distributions under another name"),
              std::string::npos)
        << run.err;
    EXPECT_TRUE(fs::is_empty(one / "work_distributions"));
}

TEST(ResultSafety, ASecondRunInTheSameFolderIsRefusedBeforeItsFirstQuestion) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", steps(200));
    ASSERT_EQ(::mkfifo((folder / "answers.fifo").c_str(), 0600), 0);
    // The first run waits at its first question for answers that never come.
    const pid_t first = startPulldist(folder.path(), "answers.fifo");
    const int writer = ::open((folder / "answers.fifo").c_str(), O_WRONLY);
    ASSERT_TRUE(waitUntil([&] { return readFile(folder / ".pulldist.lock") == std::to_string(first) + "\n"; }));
    const RunResult second = runPulldist(folder.path(), answers(2, 0.05));
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another pulldist run (process " + std::to_string(first) + ") is working in this folder"),
              std::string::npos)
        << second.err;
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(readFile(folder / ".pulldist.lock"), std::to_string(first) + "\n");
    EXPECT_FALSE(fs::exists(folder / "velocity_distributions"));
    ::close(writer);  // the first run's input ends: it stops with a message
    EXPECT_EQ(waitFor(first), 1);
    // With the first run gone the folder is free again.
    EXPECT_EQ(runPulldist(folder.path(), answers(2, 0.05)).status, 0);
}

// nohup, or a shell without job control starting a job in the background,
// ignores SIGHUP (or SIGINT) for the program: the run must go on.
TEST(ResultSafety, AStopSignalIgnoredAtTheStartStaysIgnored) {
    for (int signal : {SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(2000));
        ASSERT_EQ(::mkfifo((folder / "answers.fifo").c_str(), 0600), 0);
        const auto previous = std::signal(signal, SIG_IGN);  // inherited by the run
        const pid_t pid = startPulldist(folder.path(), "answers.fifo");
        std::signal(signal, previous);
        const int writer = ::open((folder / "answers.fifo").c_str(), O_WRONLY);
        // At its first question the run has set up its handling of signals.
        ASSERT_TRUE(waitUntil([&] { return readFile(folder / ".stdout").find("Enter the initial") != std::string::npos; }));
        ::kill(pid, signal);
        // A process that is still there after a while took no notice.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (::waitpid(pid, nullptr, WNOHANG) != 0) {
            ADD_FAILURE() << "the run ended on the ignored signal";
            ::close(writer);
            continue;
        }
        const std::string a = answers(2, 0.05);
        EXPECT_EQ(::write(writer, a.data(), a.size()), static_cast<ssize_t>(a.size()));
        ::close(writer);
        EXPECT_EQ(waitFor(pid), 0) << readFile(folder / ".stderr");
        EXPECT_EQ(resultsIn(folder.path()).size(), resultFilesOfARun(2));
    }
}

// What is at the lock's name is written only when it is a lock file: a
// regular file of one name that holds a process number at most.
TEST(ResultSafety, ALockFileThatIsAnotherFileTooIsRefusedAndLeftAsItIs) {
    struct Case {
        const char* name;
        const char* setUp;  // shell command, in a folder with notes.txt
        const char* why;
    };
    const Case cases[] = {
        {"a hard link", "ln notes.txt .pulldist.lock", "it has 2 names (hard links)"},
        {"a symbolic link", "ln -s notes.txt .pulldist.lock", "it is a symbolic link"},
        {"a FIFO", "mkfifo .pulldist.lock", "it is not a regular file"},
        {"a file of text", "cp notes.txt .pulldist.lock", "it holds something else than the process number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(200));
        writeFile(folder / "notes.txt", "my notes\n");
        ASSERT_EQ(inShell(folder.path(), c.setUp), 0);
        const RunResult run = runPulldist(folder.path(), answers(2, 0.05), 20);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find(std::string("pulldist: cannot use the lock file .pulldist.lock: ") + c.why),
                  std::string::npos)
            << run.err;
        EXPECT_TRUE(run.out.empty()) << "the run went on to its questions";
        EXPECT_EQ(readFile(folder / "notes.txt"), "my notes\n");
        EXPECT_FALSE(fs::exists(folder / "velocity_distributions"));
    }
}

TEST(ResultSafety, AClosedOrFullStandardOutputIsReportedAfterTheResultsAreInPlace) {
    struct Case {
        const char* name;
        const char* command;
        const char* reason;
    };
    const Case cases[] = {
        // head reads the first prompt and leaves; the answers come later.
        {"closed early", "(sleep 0.3; cat .answers) | " PULLDIST_EXE " 2> .stderr | head -c 10 > /dev/null; "
                         "exit ${PIPESTATUS[1]}",
         "Broken pipe"},
        {"full", PULLDIST_EXE " < .answers > /dev/full 2> .stderr", "No space left on device"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;
        writeFile(folder / "FR.txt", steps(2000));
        writeFile(folder / ".answers", answers(2, 0.05));
        EXPECT_EQ(inShell(folder.path(), c.command), 1) << c.name;
        const std::string err = readFile(folder / ".stderr");
        EXPECT_NE(err.find(std::string("pulldist: cannot write standard output: ") + c.reason +
                           "; every result file was written and is in place"),
                  std::string::npos)
            << c.name << ": " << err;
        EXPECT_EQ(resultsIn(folder.path()).size(), resultFilesOfARun(2)) << c.name;
    }
}

TEST(ResultSafety, BinFilesOfAnEarlierRunWithOtherBinsAreCountedAndLeftAlone) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", steps(2000));
    ASSERT_EQ(runPulldist(folder.path(), answers(4, 0.05)).status, 0);
    const RunResult run = runPulldist(folder.path(), answers(2, 0.05));
    ASSERT_EQ(run.status, 0) << run.err;
    for (const char* d : {"velocity_distributions", "work_distributions"}) {
        EXPECT_NE(run.err.find(std::string("pulldist: warning: ") + d +
                               " holds 4 Bin_ files that this run did not write"),
                  std::string::npos)
            << run.err;
    }
    EXPECT_TRUE(fs::exists(folder / "work_distributions/Bin_0.5_to_1_Angstrom.txt"));  // from the first run
    EXPECT_TRUE(fs::exists(folder / "work_distributions/Bin_0_to_1_Angstrom.txt"));
}

}  // namespace
