// The output guard every program writes through: a run's files in place
// together or none of them, devices and FIFOs written as they are, other
// kinds refused, and no temporary left by a failure or a stop.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>

#include "common/outputGuard.h"
#include "inFolder.h"

namespace {

namespace fs = std::filesystem;
using pulldist::Devices;
using pulldist::GuardRules;
using pulldist::OutputError;
using pulldist::OutputGuard;
using testing_support::InFolder;
using testing_support::readFile;
using testing_support::writeFile;

const char* const prefix = ".guard-test-tmp-";

GuardRules rules() {
    GuardRules r;
    r.temporaryPrefix = prefix;
    return r;
}

// Every entry of the folder: a regular file with its content, a symbolic
// link as "-> target", anything else as its kind.
std::map<std::string, std::string> entries(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (e.is_symlink()) {
            found[name] = "-> " + fs::read_symlink(e.path()).string();
        } else if (e.is_regular_file()) {
            found[name] = readFile(e.path().string());
        } else {
            found[name] = e.is_directory() ? "(directory)" : "(special)";
        }
    }
    return found;
}

// The temporaries of the guard in the folder, in the order they were made.
std::vector<std::string> temporaries(const std::string& folder) {
    std::vector<std::pair<long, std::string>> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        found.push_back({std::stol(name.substr(name.rfind('-') + 1)), folder + "/" + name});
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (const auto& f : found) paths.push_back(f.second);
    return paths;
}

// The folder "out" of an earlier run: a.txt a link to a file outside (which
// must never change), b.txt a regular file, old.txt a file of the earlier
// set that the new run does not write.
void earlierRun() {
    fs::create_directory("out");
    writeFile("outside.txt", "not a result\n");
    fs::create_symlink("../outside.txt", "out/a.txt");
    writeFile("out/b.txt", "earlier b\n");
    writeFile("out/old.txt", "earlier old\n");
}

// The new run: a.txt, b.txt and the new c.txt, old.txt removed with them.
void newRun(OutputGuard& guard) {
    for (const char* name : {"a", "b", "c"}) {
        guard.open(std::string("out/") + name + ".txt").write(std::string("new ") + name + "\n");
    }
    guard.removeWithCommit("out/old.txt");
    guard.removeWithCommit("out/never-was.txt");  // nothing to remove
}

TEST_F(InFolder, GuardPutsEveryFileInPlaceAndRemovesWhatTheRunDoesNotWrite) {
    earlierRun();
    OutputGuard guard(rules());
    newRun(guard);
    guard.commit();
    EXPECT_EQ(guard.committed(), 3u);
    EXPECT_EQ(entries("out"),
              (std::map<std::string, std::string>{{"a.txt", "new a\n"}, {"b.txt", "new b\n"}, {"c.txt", "new c\n"}}));
    EXPECT_EQ(readFile("outside.txt"), "not a result\n");
}

// A rename that fails after others succeeded (its temporary removed behind
// the guard's back) undoes everything: the earlier files, the link and the
// removed one among them, are back, the new file of a name that had none is
// gone, and the guard leaves no temporary when it ends.
TEST_F(InFolder, GuardFailingHalfwayPutsTheEarlierFilesBack) {
    for (std::size_t missing = 0; missing < 3; ++missing) {
        SCOPED_TRACE(missing);
        fs::remove_all("out");
        fs::remove("outside.txt");
        earlierRun();
        const std::map<std::string, std::string> before = entries("out");
        {
            OutputGuard guard(rules());
            newRun(guard);
            const std::vector<std::string> made = temporaries("out");
            ASSERT_EQ(made.size(), 3u);
            ASSERT_EQ(::unlink(made[missing].c_str()), 0);
            try {
                guard.commit();
                ADD_FAILURE() << "the commit succeeded without a file";
            } catch (const OutputError& e) {
                EXPECT_EQ(e.kind(), OutputError::Kind::cannotPutInPlace);
                EXPECT_EQ(std::string(e.what()), "cannot put out/" + std::string(1, "abc"[missing]) +
                                                     ".txt in place: No such file or directory; no file of this run "
                                                     "was put in place, earlier files are as they were");
            }
        }
        EXPECT_EQ(entries("out"), before);
        EXPECT_EQ(readFile("outside.txt"), "not a result\n");
    }
}

// A character device or a FIFO is written as it is with
// Devices::writtenInPlace, and takes no part in the renames.
TEST_F(InFolder, GuardWritesDevicesAndFifosInPlace) {
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    const int reader = ::open("pipe", O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    fs::create_symlink("pipe", "link-to-pipe");
    {
        OutputGuard guard(rules());
        for (const char* path : {"pipe", "link-to-pipe", "/dev/null"}) {
            SCOPED_TRACE(path);
            pulldist::GuardedOutput& out = guard.open(path, Devices::writtenInPlace);
            EXPECT_TRUE(out.inPlace());
            std::fprintf(out.stream(), "through %s\n", path);
            out.finish();
        }
        guard.commit();
        EXPECT_EQ(guard.committed(), 0u);
    }
    char text[128] = {};
    const ssize_t n = ::read(reader, text, sizeof text - 1);
    ::close(reader);
    EXPECT_EQ(std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0), "through pipe\nthrough link-to-pipe\n");
    EXPECT_EQ(temporaries("."), std::vector<std::string>{});
}

struct Refused {
    const char* what;
    std::function<void()> make;  // what stands at "thing"
    Devices devices;
    const char* message;
};

void socketAtThing() {
    ASSERT_TRUE(testing_support::makeSocket("thing"));
}

const Refused refusedKinds[] = {
    {"directory", [] { fs::create_directory("thing"); }, Devices::refused,
     "cannot write thing: a directory of that name is in the way; no file of this run was put in place, earlier "
     "files are as they were"},
    {"directory, devices in place", [] { fs::create_directory("thing"); }, Devices::writtenInPlace,
     "cannot write thing: it is a directory; give a file name"},
    {"FIFO without devices in place", [] { ASSERT_EQ(::mkfifo("thing", 0600), 0); }, Devices::refused,
     "cannot write thing: a FIFO of that name is in the way"},
    {"socket", socketAtThing, Devices::refused, "cannot write thing: a socket of that name is in the way"},
    {"socket, devices in place", socketAtThing, Devices::writtenInPlace,
     "cannot write thing: it is a socket, neither a regular file, a character device nor a FIFO"},
};

TEST_F(InFolder, GuardRefusesWhatCannotTakeAFile) {
    for (const Refused& c : refusedKinds) {
        SCOPED_TRACE(c.what);
        fs::remove_all("thing");
        c.make();
        const auto before = entries(".");
        OutputGuard guard(rules());
        // Asked early, before any work, and when the file is opened: the
        // same refusal, whose reason alone a program can name its option with.
        for (bool early : {true, false}) {
            SCOPED_TRACE(early ? "asked early" : "opened");
            try {
                if (early) {
                    guard.goesInPlace("thing", c.devices);
                } else {
                    guard.open("thing", c.devices);
                }
                ADD_FAILURE() << "taken";
            } catch (const OutputError& e) {
                EXPECT_EQ(e.kind(), OutputError::Kind::refused);
                EXPECT_EQ(e.path(), "thing");
                EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
                EXPECT_EQ(std::string(e.what()).rfind("cannot write thing: " + e.reason() + ";", 0), 0u) << e.reason();
            }
        }
        EXPECT_EQ(entries("."), before);
    }
    OutputGuard guard(rules());
    EXPECT_THROW(guard.open("out/"), OutputError);
    fs::create_directory("folder");
    EXPECT_THROW(guard.removeWithCommit("folder"), OutputError);
}

// A stop while files are being written removes every temporary and leaves
// the earlier file as it was; the process ends with 128 + the signal.
TEST_F(InFolder, GuardTemporariesGoWithAStop) {
    earlierRun();
    const auto before = entries("out");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!std::freopen("stop-message", "w", stderr)) ::_exit(1);
            pulldist::stopRemovesTemporaries("guard-test");
            OutputGuard guard(rules());
            guard.open("out/b.txt").write("half of b");
            guard.open("out/c.txt").write("half of c");
            ::raise(signal);
            ::_exit(0);  // not reached
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + signal) << status;
        EXPECT_EQ(entries("out"), before);
        EXPECT_EQ(readFile("stop-message"), std::string("\nguard-test: stopped by SIG") + ::sigabbrev_np(signal) +
                                                "; result files not yet complete were removed, earlier results are "
                                                "as they were\n");
    }
}

// What a run that was killed left (its temporaries and kept files carry its
// process number) is removed by a later run; a live run's files stay.
TEST_F(InFolder, GuardRemovesWhatEndedRunsLeft) {
    const pid_t ended = ::fork();
    if (ended == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const std::string mine = std::string(prefix) + std::to_string(::getpid()) + "-0";
    const std::string theirs = std::string(prefix) + std::to_string(ended) + "-3";
    for (const std::string& name : {mine, theirs, theirs + ".old", std::string(prefix) + "x-1"}) writeFile(name, "");
    OutputGuard(rules()).removeEndedRunsTemporaries(".");
    EXPECT_EQ(entries("."), (std::map<std::string, std::string>{{mine, ""}, {std::string(prefix) + "x-1", ""}}));
}

}  // namespace
