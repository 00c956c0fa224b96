// The run record, work_distributions/run.json: what it says of a run is
// true of the run's files, its inputs and its options, so that a folder
// says how it was made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "resultTables.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

using namespace testing_support;
using Json = nlohmann::json;

// The column names of a result file's header line.
std::vector<std::string> headerOf(const std::string& path) {
    std::vector<std::string> names;
    readTableText(path, &names);
    return names;
}

TEST(RunRecord, SaysHowTheRunWasMadeAndListsEveryFileWithItsColumns) {
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--cycles 6 --speed 2000 --from 2.4 --to 7.6"), 0);
    const std::vector<std::string> options = {"--range", "2.5", "7.5", "--bins", "10", "--time-step", "10",
                                              "--temperature", "300", "--bootstrap", "40", "--seed", "12345",
                                              "--output", "out", "--quiet"};
    const RunResult run = runPulldistWith(folder.path(), options, "", 60);
    ASSERT_EQ(run.status, 0) << run.err;
    const Json r = Json::parse(readFile(folder / "out/work_distributions/run.json"));

    EXPECT_EQ(r["format"], "pulldist-run-record");
    EXPECT_EQ(r["program"], "pulldist");
    EXPECT_EQ(r["arguments"].get<std::vector<std::string>>(), options);
    EXPECT_EQ(r["answers"]["positionBins"], 10);
    EXPECT_EQ(r["answers"]["workBins"], 50);  // the default, taken at the end of standard input
    EXPECT_EQ(r["temperature"], 300.0);
    EXPECT_EQ(r["kT"], 0.0019872041 * 300);
    EXPECT_EQ(r["energyUnit"], "kcal/mol");
    EXPECT_EQ(r["bins"]["start"], 2.5);
    EXPECT_EQ(r["bins"]["end"], 7.5);
    EXPECT_EQ(r["bins"]["width"], 0.5);
    EXPECT_EQ(r["seed"], 12345u);
    EXPECT_EQ(r["resamples"]["cycleBootstrap"], 40);
    EXPECT_EQ(r["resamples"]["oneWay"], 40);
    EXPECT_EQ(r["clusters"]["count"], 6);

    // The input as the passes checked it.
    ASSERT_EQ(r["inputs"].size(), 1u);
    struct stat st;
    ASSERT_EQ(::stat((folder / "FR.txt").c_str(), &st), 0);
    EXPECT_EQ(r["inputs"][0]["path"], "FR.txt");
    EXPECT_EQ(r["inputs"][0]["size"], st.st_size);
    EXPECT_EQ(r["inputs"][0]["inode"], st.st_ino);
    EXPECT_EQ(r["inputs"][0]["identity"].get<std::string>().size(), 16u);
    EXPECT_EQ(r["inputs"][0]["modified"].get<std::string>().back(), 'Z');

    // Six clusters are too few to quote the cycle errors.
    bool quoted = false;
    for (const Json& q : r["errorsQuoted"]) {
        if (q["column"] == "PMF_wMean" && q["file"] == "work_distributions/pmfErrorsAndFriction.txt") {
            EXPECT_EQ(q["error"], "SE_PMF_traversals");
            quoted = true;
        }
    }
    EXPECT_TRUE(quoted);

    // Every file of the run is listed, and only those; each layout names its
    // file's columns in order.
    std::set<std::string> listed;
    for (const Json& f : r["files"]) {
        const std::string path = f["path"];
        listed.insert(path);
        std::vector<std::string> columns;
        for (const Json& c : r["layouts"][f["layout"].get<std::string>()]) {
            columns.push_back(c["name"]);
            EXPECT_FALSE(c["unit"].get<std::string>().empty()) << path;
        }
        EXPECT_EQ(headerOf(folder / ("out/" + path)), columns) << path;
    }
    std::set<std::string> written;
    for (const std::string& f : filesBelow(folder / "out")) {
        if (f.find('/') != std::string::npos && !isRunRecord(f)) written.insert(f);
    }
    EXPECT_EQ(listed, written);
    EXPECT_TRUE(listed.count("work_distributions/diffusionProfile.txt"));
    EXPECT_TRUE(listed.count("work_distributions/frictionOverRange.txt"));
    EXPECT_TRUE(listed.count("work_distributions/pmfBootstrap.txt"));
}

// A run that stops writes no record, and keeps an earlier run's.
TEST(RunRecord, AStoppedRunLeavesTheEarlierRecordAsItWas) {
    TemporaryFolder folder;
    ASSERT_EQ(runSimulator(folder.path(), "--cycles 2"), 0);
    ASSERT_EQ(runPulldist(folder.path(), readFile(folder / "answers.txt")).status, 0);
    const std::string earlier = readFile(folder / "work_distributions/run.json");
    const RunResult missed = runPulldistWith(folder.path(), {"--range", "100", "200", "--bins", "4", "--time-step",
                                                             "10", "--quiet"});
    EXPECT_EQ(missed.status, 1);
    EXPECT_EQ(readFile(folder / "work_distributions/run.json"), earlier);
}

// A name that is no UTF-8 (Latin-1 "café") is recorded with U+FFFD for its
// byte, never an abort: JSON text is UTF-8.
TEST(RunRecord, AnInputNamedInLatin1IsRecordedWithoutItsByte) {
    TemporaryFolder folder;
    const std::string latin1 = "caf\xe9.txt";
    writeFile(folder / latin1, "0.1 0.2 1 0 0 0\n0.2 0.1 -1 0 0 0\n0.1 0.3 2 0 0 0\n");
    const RunResult run =
        runPulldistWith(folder.path(), {"--input", latin1, "--range", "0", "1", "--bins", "2", "--time-step", "1",
                                        "--quiet"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Json r = Json::parse(readFile(folder / "work_distributions/run.json"));
    EXPECT_EQ(r["inputs"][0]["path"], "caf\xef\xbf\xbd.txt");
}

}  // namespace
