// Runs given by options instead of answers: the reference runs again, with
// every answer as an option (and with half of them), must write the same
// result files byte for byte; --help, --version and bad options touch nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "parameters/answerText.h"
#include "runHelpers.h"
#include "testFiles.h"

namespace {

namespace fs = std::filesystem;
using namespace testing_support;


// The answers of a reference run as options: the six geometry answers, the
// first stage answer of at least 3 (lower ones were asked again) and its
// fractions.
std::vector<std::string> optionsOf(const std::string& answers) {
    std::istringstream in(answers);
    std::vector<std::string> t;
    for (std::string word; in >> word;) t.push_back(word);
    std::vector<std::string> o = {"--range",     t[0], t[1], "--bins", t[2], "--time-step", t[3], "--work-bins",
                                  t[4], "--velocity-bins", t[5]};
    std::size_t k = 6;
    while (*pulldist::parseWholeNumber(t[k]) < 3) ++k;
    const int stages = *pulldist::parseWholeNumber(t[k]);
    o.insert(o.end(), {"--stages", t[k]});
    std::string fractions;
    for (int f = 0; f < stages - 2; ++f) fractions += (f ? "," : "") + t[k + 1 + static_cast<std::size_t>(f)];
    o.insert(o.end(), {"--fractions", fractions});
    return o;
}

// Every result file below `folder`, without the files this project added
// (not part of the references), against the reference's.
void expectReferenceFiles(const fs::path& folder, const fs::path& expected) {
    std::vector<std::string> want = filesBelow(expected.string());
    want.erase(std::remove_if(want.begin(), want.end(), [](const std::string& f) { return f.find('/') == std::string::npos; }),
               want.end());
    std::vector<std::string> got;
    for (const std::string& f : filesBelow(folder.string())) {
        if (f.find('/') != std::string::npos && !isAddedResult(f)) got.push_back(f);
    }
    ASSERT_EQ(got, want);
    for (const std::string& f : want) {
        const std::string a = readFile((folder / f).string()), e = readFile((expected / f).string());
        EXPECT_EQ(a, e) << f << ": " << firstDifference(a, e);
    }
}

class OptionsRun : public ::testing::TestWithParam<std::string> {};

TEST_P(OptionsRun, WritesTheFilesOfTheDialogueRun) {
    const fs::path source = fs::path(PULLDIST_CONFORMANCE_DIR) / GetParam();
    TemporaryFolder folder;
    fs::copy_file(source / "FR.txt", folder / "steps.log");
    std::vector<std::string> options = optionsOf(readFile(source / "answers.txt"));
    options.insert(options.end(), {"--input", "steps.log", "--output", "results", "--quiet"});
    const RunResult run = runPulldistWith(folder.path(), options);
    ASSERT_EQ(std::to_string(run.status) + "\n", readFile(source / "expected/status.txt")) << run.err;
    EXPECT_EQ(run.out, "");  // --quiet
    expectReferenceFiles(folder / "results", source / "expected");
}

INSTANTIATE_TEST_SUITE_P(Cases, OptionsRun, ::testing::ValuesIn(referenceCases()), [](const auto& info) {
    std::string name = info.param;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

TEST(OptionsRunPartly, OnlyTheQuestionsNotAnsweredByOptionsAreAsked) {
    const fs::path source = fs::path(PULLDIST_CONFORMANCE_DIR) / "case-0008-physical";
    TemporaryFolder folder;
    fs::copy_file(source / "FR.txt", folder / "FR.txt");
    // 10 14 47 0.25 35 52 6 0.5 0.05 1 0.631: the range and the stages as
    // options, the rest answered.
    const RunResult run = runPulldistWith(
        folder.path(), {"--range", "10", "14", "--stages", "6", "--fractions", "0.5,0.05,1,0.631"}, "47 0.25 35 52\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(maskSeconds(run.out).rfind("\n"
                                         "How many bins do you want along this range of reaction coordinate?  "
                                         "Enter the length of the time-step used for this simulation (in "
                                         "femtoseconds): "
                                         "Enter the desired number of work bins for each position bin: "
                                         "Enter the desired number of velocity bins for each position bin: "
                                         "\n Bin size = 0.0851064\n\n"
                                         "\nStage 1 --> Reading from FR.txt",
                                         0),
              0u)
        << run.out;
    expectReferenceFiles(folder.path(), source / "expected");
}

// Standard input that ends before the histogram, stage or fraction answers:
// those questions take their defaults (50 work bins, 20 velocity bins, 3
// stages, fraction 0), so that a run given the range, bins and time step
// alone works from a script; its files are those of the answers written out.
TEST(OptionsRunPartly, TheEndOfStandardInputGivesTheDefaultAnswers) {
    std::string steps;
    for (int i = 0; i < 400; ++i) {
        const double x = 0.1 + 1.8 * ((i * 37) % 97) / 97.0;
        const double dx = ((i / 3) % 2 ? -1 : 1) * (0.01 + 0.02 * ((i * 13) % 11) / 11.0);
        steps += std::to_string(x) + " " + std::to_string(x + dx) + " " + std::to_string(-2 + 4 * ((i * 7) % 23) / 23.0) +
                 " 0 0 0\n";
    }
    struct Case {
        std::vector<std::string> options;
        const char* input;
        const char* written;  // the same answers in full
        std::vector<const char*> defaults;  // what the dialogue shows for them
    };
    const std::vector<Case> cases = {
        {{"--range", "0", "2", "--bins", "4", "--time-step", "10", "--quiet"}, "", "0 2 4 10 50 20 3 0\n", {}},
        {{"--range", "0", "2", "--bins", "4", "--time-step", "10"}, "", "0 2 4 10 50 20 3 0\n",
         {"for each position bin: 50 (default)\n", "for each position bin: 20 (default)\n",
          "(minimum of 3): 3 (default)\n", "for stage 2 : 0 (default)\n"}},
        {{}, "0 2 4 10 30 10 2\n", "0 2 4 10 30 10 3 0\n", {"(minimum of 3): 3 (default)\n"}},
        {{}, "0 2 4 10 30 10 4 0.5", "0 2 4 10 30 10 4 0.5 0\n", {"for stage 3 : 0 (default)\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TemporaryFolder ended, written;
        writeFile(ended / "FR.txt", steps);
        writeFile(written / "FR.txt", steps);
        const RunResult run = runPulldistWith(ended.path(), c.options, c.input);
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* shown : c.defaults) EXPECT_NE(run.out.find(shown), std::string::npos) << shown << run.out;
        const RunResult full = runPulldist(written.path(), c.written);
        ASSERT_EQ(full.status, 0) << full.err;
        EXPECT_EQ(run.err, full.err);
        std::vector<std::string> files = filesBelow(written.path());
        ASSERT_EQ(filesBelow(ended.path()), files);
        files.erase(std::remove(files.begin(), files.end(), ".pulldist.lock"), files.end());  // a process number
        files.erase(std::remove_if(files.begin(), files.end(), isRunRecord), files.end());  // the options as given
        for (const std::string& f : files) EXPECT_EQ(readFile(ended / f), readFile(written / f)) << f;
    }
}

TEST(OptionsRunPartly, AGivenValueThatBreaksARuleWithAnAnswerIsAUsageError) {
    TemporaryFolder folder;
    writeFile(folder / "FR.txt", "0.25 0.5 1 0 0 0\n");
    const RunResult run = runPulldistWith(folder.path(), {"--fractions", "0.5,0.5"}, "0 2 2 15625 2 2 3\n");
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--fractions gives 2 values: expected 1"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("usage: pulldist"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "work_distributions/workPeaksAndAverages.txt"));
}

TEST(OptionsRunPartly, HelpVersionAndBadOptionsTouchNothing) {
    struct Case {
        std::vector<std::string> options;
        int status;
        const char* out;
        const char* err;
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: pulldist [options]", ""},
        {{"--version"}, 0, "pulldist ", ""},
        {{"--bins", "x"}, 2, "", "pulldist: the value \"x\" of --bins is not valid"},
        {{"--no-such-option"}, 2, "", "usage: pulldist [options]; pulldist --help lists them"},
    };
    for (const Case& c : cases) {
        TemporaryFolder folder;  // no FR.txt at all
        const RunResult run = runPulldistWith(folder.path(), c.options);
        EXPECT_EQ(run.status, c.status) << c.options[0] << ": " << run.err;
        EXPECT_EQ(run.out.rfind(c.out, 0), 0u) << run.out;
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_TRUE(filesBelow(folder.path()).empty()) << c.options[0];
    }
}

// Several logs are read in order as one: the distributions and the summary
// are those of the logs joined, the progress line one percentage over all.
TEST(OptionsRunPartly, SeveralInputsAreReadAsOneLog) {
    const fs::path source = fs::path(PULLDIST_CONFORMANCE_DIR) / "case-0008-physical";
    const std::string log = readFile(source / "FR.txt");
    std::size_t half = log.find('\n', log.size() / 2) + 1;
    TemporaryFolder joined, parts;
    writeFile(joined / "FR.txt", log);
    writeFile(parts / "first.log", log.substr(0, half));
    writeFile(parts / "second.log", log.substr(half));
    const std::string answers = readFile(source / "answers.txt");
    const RunResult one = runPulldist(joined.path(), answers);
    const RunResult two = runPulldistWith(parts.path(), {"--input", "first.log", "second.log"}, answers);
    ASSERT_EQ(one.status, 0) << one.err;
    ASSERT_EQ(two.status, 0) << two.err;
    EXPECT_NE(two.out.find("Reading from 2 files (first.log ... second.log)"), std::string::npos);
    EXPECT_NE(two.out.find("Stage 6 -->  100% read..... "), std::string::npos);
    EXPECT_EQ(two.out.find("101%"), std::string::npos);
    for (const std::string& f : filesBelow(joined.path())) {
        if (f.find('/') == std::string::npos || isAddedResult(f)) continue;
        const std::string a = readFile(parts / f), e = readFile(joined / f);
        EXPECT_EQ(a, e) << f << ": " << firstDifference(a, e);
    }

    // A missing part is named before the first question.
    const RunResult missing = runPulldistWith(parts.path(), {"--input", "first.log", "third.log"}, answers);
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("third.log"), std::string::npos) << missing.err;
    EXPECT_EQ(missing.out, "");
}

// A file that a run writes only when asked, left by an earlier run, is named
// as not going with the new results.
TEST(OptionsRunPartly, AnEarlierRunsOptionalFileIsSaidNotToGoWithTheseResults) {
    const fs::path source = fs::path(PULLDIST_CONFORMANCE_DIR) / "case-0008-physical";
    TemporaryFolder folder;
    fs::copy_file(source / "FR.txt", folder / "FR.txt");
    const std::string answers = readFile(source / "answers.txt");
    const RunResult with = runPulldistWith(folder.path(), {"--temperature", "300"}, answers);
    ASSERT_EQ(with.status, 0) << with.err;
    EXPECT_EQ(with.err.find("earlier run"), std::string::npos) << with.err;
    const RunResult without = runPulldist(folder.path(), answers);
    ASSERT_EQ(without.status, 0) << without.err;
    EXPECT_NE(without.err.find("work_distributions/diffusionProfile.txt is from an earlier run: this run wrote none "
                               "(it writes one with --temperature)"),
              std::string::npos)
        << without.err;
}

}  // namespace
