#include "parameters/dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "common/userError.h"
#include "errorMessage.h"
#include "testFiles.h"

namespace {

// A dialogue over the given input text, with prompts going to a captured stream.
struct Scripted {
    explicit Scripted(const std::string& input, bool interactive) : in(std::tmpfile()) {
        std::fputs(input.c_str(), in);
        std::rewind(in);
        dialogue = std::make_unique<pulldist::Dialogue>(in, out.get(), interactive ? &askedAgain : nullptr);
    }
    ~Scripted() { std::fclose(in); }
    std::FILE* in;
    testing_support::CapturedStream out;
    pulldist::FindingList askedAgain;  // what a terminal is told before a question is asked again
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
    EXPECT_EQ(testing_support::messageOf<pulldist::UserError>(
                  [&] { s.dialogue->askWhole("How many bins do you want?  "); }),
              "the answer \"3.5\" to \"How many bins do you want?\" is not valid: expected a whole number "
              "from -2147483648 to 2147483647");
}

TEST(Dialogue, EndOfInputNamesTheQuestion) {
    Scripted s("  \n", false);
    EXPECT_EQ(testing_support::messageOf<pulldist::UserError>(
                  [&] { s.dialogue->askReal("Enter the fraction (of peak value) for stage 2 : "); }),
              "standard input ended before the answer to \"Enter the fraction (of peak value) for stage 2\" "
              "was read");
}

std::string atLeastOne(std::int32_t n, const void*) {
    return n < 1 ? "at least 1" : "";
}

TEST(Dialogue, OnATerminalABadAnswerIsAskedAgainAndTheRestOfItsLineDropped) {
    Scripted s("abc 4 5\n0\n6 7\n", true);
    EXPECT_EQ(s.dialogue->askWhole("N: ", atLeastOne), 6);
    EXPECT_EQ(s.dialogue->askWhole("M: "), 7);
    EXPECT_EQ(s.out.text(), "N: N: N: M: ");
    // Each refusal is said once, in order, before its question comes again.
    ASSERT_EQ(s.askedAgain.findings.size(), 2u);
    EXPECT_NE(std::get<pulldist::AnswerAskedAgain>(s.askedAgain.findings[0]).problem.find("\"abc\""),
              std::string::npos);
    EXPECT_NE(std::get<pulldist::AnswerAskedAgain>(s.askedAgain.findings[1]).problem.find("at least 1"),
              std::string::npos);
}

TEST(Dialogue, AQuestionWithADefaultTakesItWhenTheInputHasEnded) {
    Scripted s("7\n", false);
    EXPECT_EQ(s.dialogue->askWholeOr("A: ", 50), 7);
    EXPECT_EQ(s.dialogue->askWholeOr("B: ", 50), 50);
    EXPECT_EQ(s.dialogue->askRealOr("C: ", 0), 0);
    EXPECT_EQ(s.dialogue->askRealOr("D: ", 0.25), 0.25);
    // The default stands after its prompt, as an answer typed there would.
    EXPECT_EQ(s.out.text(), "A: B: 50 (default)\nC: 0 (default)\nD: 0.25 (default)\n");
    // A question without a default still stops the run.
    EXPECT_THROW(s.dialogue->askWhole("E: "), pulldist::UserError);
}

// A unit after an answer is not blamed on the next question: the message
// quotes the word and names the answer it followed.
TEST(Dialogue, AWordAfterAnAnswerIsAUnitThatAnswersDoNotCarry) {
    struct Case {
        const char* input;
        const char* message;
    };
    const Case cases[] = {
        {"2 fs 50", "could not read the word \"fs\" after the answer \"2\" to \"Time step (in femtoseconds)\": "
                    "answers are numbers alone and carry no units"},
        {"2 \xc3\x85", "could not read the word \"\xc3\x85\" after the answer \"2\""},  // Å
        {"2fs", "the answer \"2fs\" to \"Time step (in femtoseconds)\" is not valid: expected a finite real number "
                "such as 12.5 or -3e0; answers are numbers alone and carry no units"},
        // A word at the start of a line, or a number of another form, is the
        // next question's bad answer.
        {"2\nfs", "the answer \"fs\" to \"Work bins\" is not valid: expected a whole number from"},
        {"2 inf", "the answer \"inf\" to \"Work bins\" is not valid: expected a whole number from -2147483648 to "
                  "2147483647"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        Scripted s(c.input, false);
        try {
            s.dialogue->askReal("Time step (in femtoseconds): ");
            s.dialogue->askWhole("Work bins: ");
            ADD_FAILURE() << "accepted";
        } catch (const pulldist::UserError& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(c.message, 0), 0u) << what;
            if (std::string(c.input) == "2 inf" || std::string(c.input) == "2\nfs") {
                EXPECT_EQ(what.find("units"), std::string::npos) << what;
            }
        }
    }
    // On a terminal the time step stands, and the next question is asked again.
    Scripted s("2 fs\n40\n", true);
    EXPECT_EQ(s.dialogue->askReal("Time step (in femtoseconds): "), 2);
    EXPECT_EQ(s.dialogue->askWhole("Work bins: "), 40);
    ASSERT_EQ(s.askedAgain.findings.size(), 1u);
    const auto* asked = std::get_if<pulldist::AnswerAskedAgain>(&s.askedAgain.findings[0]);
    ASSERT_NE(asked, nullptr);
    EXPECT_NE(asked->problem.find("carry no units"), std::string::npos) << asked->problem;
}

}  // namespace
