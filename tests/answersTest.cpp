#include <gtest/gtest.h>

#include <cstdio>
#include <limits>

#include "distributionsCalculation.h"
#include "testFiles.h"

namespace {

TEST(Answers, WholeNumbersAsFormattedInputReadsThem) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    const Case cases[] = {
        {"5", 5},
        {"+5", 5},
        {"005", 5},
        {"-0001", -1},
        {"+0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"3.5", std::nullopt},
        {"1e3", std::nullopt},
        {"3.", std::nullopt},
        {"abc", std::nullopt},
        {"+", std::nullopt},
        {"", std::nullopt},
        {"0x10", std::nullopt},
        {"4,", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pulldist::parseWholeNumber(c.text), c.value) << c.text;
}

TEST(Answers, RealsInDecimalNotationOnly) {
    struct Case {
        const char* text;
        std::optional<double> value;
    };
    const Case cases[] = {
        {"1.", 1.0},
        {".5", 0.5},
        {"-3e0", -3.0},
        {"+0.6", 0.6},
        {"2.500", 2.5},
        {"0.238418579101562500", 0.2384185791015625},
        {"10", 10.0},
        {"1E-2", 0.01},
        {"nan", std::nullopt},
        {"inf", std::nullopt},
        {"-infinity", std::nullopt},
        {"1e400", std::nullopt},
        {"0x1p3", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"1,5", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(pulldist::parseReal(c.text), c.value) << c.text;
}

// A dialogue over the given input text, with prompts going to a captured stream.
struct Scripted {
    explicit Scripted(const std::string& input, bool interactive) : in(std::tmpfile()) {
        std::fputs(input.c_str(), in);
        std::rewind(in);
        dialogue = std::make_unique<pulldist::Dialogue>(in, out.get(), interactive);
    }
    ~Scripted() { std::fclose(in); }
    std::FILE* in;
    testing_support::CapturedStream out;
    std::unique_ptr<pulldist::Dialogue> dialogue;
};

TEST(Dialogue, SeveralAnswersOnOneLine) {
    Scripted s("  1.5 +7\n\n-2 ", false);
    EXPECT_EQ(s.dialogue->askReal("A: "), 1.5);
    EXPECT_EQ(s.dialogue->askWhole("B: "), 7);
    EXPECT_EQ(s.dialogue->askWhole("C: "), -2);
    EXPECT_EQ(s.out.text(), "A: B: C: ");
}

TEST(Dialogue, PipedBadAnswerStopsWithTheQuestionNamed) {
    Scripted s("3.5\n", false);
    try {
        s.dialogue->askWhole("How many bins do you want?  ");
        FAIL() << "a bad answer was accepted";
    } catch (const pulldist::UserError& e) {
        EXPECT_STREQ(e.what(),
                     "the answer \"3.5\" to \"How many bins do you want?\" is not valid: expected a whole number "
                     "from -2147483648 to 2147483647");
    }
}

TEST(Dialogue, EndOfInputNamesTheQuestion) {
    Scripted s("  \n", false);
    try {
        s.dialogue->askReal("Enter the fraction (of peak value) for stage 2 : ");
        FAIL() << "no answer was there";
    } catch (const pulldist::UserError& e) {
        EXPECT_STREQ(e.what(),
                     "standard input ended before the answer to \"Enter the fraction (of peak value) for stage 2\" "
                     "was read");
    }
}

std::string atLeastOne(std::int32_t n, const void*) {
    return n < 1 ? "at least 1" : "";
}

TEST(Dialogue, OnATerminalABadAnswerIsAskedAgainAndTheRestOfItsLineDropped) {
    Scripted s("abc 4 5\n0\n6 7\n", true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(s.dialogue->askWhole("N: ", atLeastOne), 6);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(s.dialogue->askWhole("M: "), 7);
    EXPECT_EQ(s.out.text(), "N: N: N: M: ");
    EXPECT_NE(err.find("\"abc\""), std::string::npos);
    EXPECT_NE(err.find("at least 1"), std::string::npos);
}

}  // namespace
