#include "parameters/parameterDialogue.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "common/userError.h"
#include "errorMessage.h"
#include "testFiles.h"

namespace {

// The questions answered from `input`, prompts captured.
struct Answered {
    explicit Answered(const std::string& input) : in(std::tmpfile()) {
        std::fputs(input.c_str(), in);
        std::rewind(in);
    }
    ~Answered() { std::fclose(in); }
    std::FILE* in;
    testing_support::CapturedStream out;
};

TEST(ParameterDialogue, FillsEveryParameterInTheOrderOfTheQuestions) {
    Answered a("10 0 4 2.5 7 9\n2 4 0.5 .25\n");
    pulldist::Dialogue d(a.in, a.out.get(), nullptr);
    pulldist::RunParameters p;
    pulldist::askGeometry(d, p);
    pulldist::askStages(d, p);
    EXPECT_EQ(p.rangeStart, 10);
    EXPECT_EQ(p.rangeEnd, 0);
    EXPECT_EQ(p.positionBins, 4);
    EXPECT_EQ(p.binSize(), -2.5);
    EXPECT_EQ(p.timeStepNs(), 2.5 * 1e-6);
    EXPECT_EQ(p.workBins, 7);
    EXPECT_EQ(p.velocityBins, 9);
    EXPECT_EQ(p.stages, 4);
    EXPECT_EQ(p.fractions, (std::vector<double>{0.5, 0.25}));
    EXPECT_EQ(p.fractionOfStage(3), 0.25);
    EXPECT_EQ(a.out.text(),
              "\nEnter the initial value of the range of reaction coordinate:  "
              "Enter the final value of the range of reaction coordinate:  "
              "How many bins do you want along this range of reaction coordinate?  "
              "Enter the length of the time-step used for this simulation (in femtoseconds): "
              "Enter the desired number of work bins for each position bin: "
              "Enter the desired number of velocity bins for each position bin: "
              "\n Bin size = -2.5\n\n"
              "\nEnter the desired number of stages (minimum of 3): "
              "\nEnter the desired number of stages (minimum of 3): "
              "Enter the fraction (of peak value) for stage 2 : "
              "Enter the fraction (of peak value) for stage 3 : ");
    const pulldist::BinGeometry g = p.geometry();
    EXPECT_EQ(g.positionBins, 4);
    EXPECT_EQ(g.start, 10);
    EXPECT_EQ(g.binSize, -2.5);
    EXPECT_EQ(g.velocityEntries, 9);
    EXPECT_EQ(g.workEntries, 7);
}

TEST(ParameterDialogue, AnswersBreakingARuleAreRefusedWithTheRule) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"1 1", "expected a final value different from the initial value"},
        {"0 1 0", "expected at least 1 position bin"},
        {"0 1 1 0", "expected a time step above 0 femtoseconds"},
        {"0 1 1 1 0", "expected at least 1 work bin"},
        {"0 1 1 1 1 -1", "expected at least 1 velocity bin"},
    };
    for (const Case& c : cases) {
        Answered a(c.input);
        pulldist::Dialogue d(a.in, a.out.get(), nullptr);
        pulldist::RunParameters p;
        EXPECT_TRUE(testing_support::mentions(
            testing_support::messageOf<pulldist::UserError>([&] { pulldist::askGeometry(d, p); }), c.expected))
            << c.input;
    }
    Answered many("1001");
    pulldist::Dialogue d(many.in, many.out.get(), nullptr);
    pulldist::RunParameters p;
    EXPECT_THROW(pulldist::askStages(d, p), pulldist::UserError);
}

// Standard input ending early: the range, bins and time step have no
// default; the histogram sizes, the stages and the fractions do.
TEST(ParameterDialogue, TheEndOfTheInputGivesTheDefaultsOfTheLaterQuestions) {
    struct Case {
        const char* input;
        std::int32_t workBins, velocityBins, stages;
        std::vector<double> fractions;
    };
    const Case cases[] = {
        {"0 1 2 10", 50, 20, 3, {0}},
        {"0 1 2 10 7", 7, 20, 3, {0}},
        {"0 1 2 10 7 9 2", 7, 9, 3, {0}},  // a stage answer below 3, then the end
        {"0 1 2 10 7 9 5 0.5", 7, 9, 5, {0.5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Answered a(c.input);
        pulldist::Dialogue d(a.in, a.out.get(), nullptr);
        pulldist::RunParameters p;
        pulldist::askGeometry(d, p);
        pulldist::askStages(d, p);
        EXPECT_EQ(p.workBins, c.workBins);
        EXPECT_EQ(p.velocityBins, c.velocityBins);
        EXPECT_EQ(p.stages, c.stages);
        EXPECT_EQ(p.fractions, c.fractions);
    }
    for (const char* input : {"", "0 1", "0 1 2"}) {
        Answered a(input);
        pulldist::Dialogue d(a.in, a.out.get(), nullptr);
        pulldist::RunParameters p;
        EXPECT_THROW(pulldist::askGeometry(d, p), pulldist::UserError) << input;
    }
}

}  // namespace
