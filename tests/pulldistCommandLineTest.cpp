#include "parameters/pulldistCommandLine.h"

#include <gtest/gtest.h>

#include <vector>

#include "errorMessage.h"
#include "manPages.h"

namespace {

pulldist::CommandLine parsed(std::vector<const char*> words) {
    words.insert(words.begin(), "pulldist");
    return pulldist::parseCommandLine(static_cast<int>(words.size()), words.data());
}

TEST(CommandLine, EveryAnswerAsAnOption) {
    const pulldist::CommandLine c =
        parsed({"--range", "10", "+0", "--bins", "005", "--time-step", "2.5", "--work-bins", "7", "--velocity-bins",
                "9", "--stages", "4", "--fractions", "0.5,6e-1", "--input", "run.log", "--output", "out", "--quiet",
                "--threads", "3", "--temperature", "300", "--energy-unit", "kJ/mol", "--bootstrap", "200", "--seed",
                "18446744073709551615", "--bootstrap-profiles", "--skip-cycles", "+12"});
    EXPECT_EQ(c.given.rangeStart, 10);
    EXPECT_EQ(c.given.rangeEnd, 0);
    EXPECT_EQ(c.given.positionBins, 5);
    EXPECT_EQ(c.given.timeStepFs, 2.5);
    EXPECT_EQ(c.given.workBins, 7);
    EXPECT_EQ(c.given.velocityBins, 9);
    EXPECT_EQ(c.given.stages, 4);
    EXPECT_EQ(c.given.fractions, (std::vector<double>{0.5, 0.6}));
    EXPECT_EQ(c.inputs, (std::vector<std::string>{"run.log"}));
    EXPECT_EQ(c.output, "out");
    EXPECT_TRUE(c.quiet);
    EXPECT_EQ(c.threads, 3u);
    EXPECT_EQ(c.temperature, 300);
    EXPECT_EQ(c.energyUnit, pulldist::EnergyUnit::kJPerMol);
    EXPECT_EQ(c.bootstrap, 200);
    EXPECT_EQ(c.seed, 18446744073709551615u);
    EXPECT_TRUE(c.bootstrapProfiles);
    EXPECT_EQ(c.skipCycles, 12);

    const pulldist::CommandLine none = parsed({});
    EXPECT_FALSE(none.given.rangeStart || none.given.positionBins || none.given.stages || none.given.fractions);
    EXPECT_EQ(none.inputs, (std::vector<std::string>{"FR.txt"}));
    EXPECT_EQ(none.bootstrap, 0);
    EXPECT_FALSE(none.seed);
    EXPECT_FALSE(none.bootstrapProfiles);
    EXPECT_EQ(none.skipCycles, 0);

    // Several logs, in one option or in several, in the order given.
    EXPECT_EQ(parsed({"--input", "a.log", "b.log", "--quiet", "--input", "./--c.log"}).inputs,
              (std::vector<std::string>{"a.log", "b.log", "./--c.log"}));
    EXPECT_EQ(none.output, ".");
    EXPECT_FALSE(none.quiet);
}

TEST(CommandLine, BadOptionsAreRefusedNamingTheOption) {
    struct Case {
        std::vector<const char*> words;
        const char* message;
    };
    const Case cases[] = {
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"--input"}, "the option --input needs FILE..."},
        {{"--bootstrap", "0"}, "\"0\" of --bootstrap is not valid: expected a whole number of resamples from 1 to 1000000"},
        {{"--seed", "-1"}, "\"-1\" of --seed is not valid: expected a whole number from 0 to 18446744073709551615"},
        {{"--seed", "18446744073709551616"}, "of --seed is not valid"},
        {{"--bins"}, "the option --bins needs N"},
        {{"--range"}, "the option --range needs START END"},
        {{"--range", "1"}, "\"1\" of --range is not valid: expected START END, two numbers, or auto"},
        {{"--range", "auto", "auto"}, "expected auto once for both ends"},
        {{"--range", "auto", "x"}, "\"x\" of --range is not valid: expected a finite real number"},
        {{"--bins", "0"}, "\"0\" of --bins is not valid: expected at least 1 position bin"},
        {{"--bins", "2.5"}, "\"2.5\" of --bins is not valid: expected a whole number"},
        {{"--time-step", "-1"}, "\"-1\" of --time-step is not valid: expected a time step above 0 femtoseconds"},
        {{"--time-step", "nan"}, "\"nan\" of --time-step is not valid: expected a finite real number"},
        {{"--work-bins", "0"}, "--work-bins is not valid: expected at least 1 work bin"},
        {{"--velocity-bins", "-3"}, "--velocity-bins is not valid: expected at least 1 velocity bin"},
        {{"--stages", "2"}, "\"2\" of --stages is not valid: expected a whole number of stages from 3 to 1000"},
        {{"--stages", "1001"}, "expected a whole number of stages from 3 to 1000"},
        {{"--fractions", "0.5,,1"}, "\"\" of --fractions is not valid"},
        {{"--stages", "5", "--fractions", "0.5"}, "--fractions gives 1 value: expected 3"},
        {{"--range", "2", "2"}, "the values of --range are not valid: expected a final value different"},
        {{"--range", "-1e308", "1e308", "--bins", "1"}, "of --bins is not valid: expected a bin size that is finite"},
        {{"--range", "1e15", "1000000000000001", "--bins", "100"}, "round to the same number"},
        {{"--bins", "100000", "--work-bins", "100000", "--velocity-bins", "10"}, "for the histograms of both directions"},
        {{"--temperature", "0"}, "expected a temperature from 0.001 to 1e9 K"},
        {{"--temperature", "1e-318"}, "expected a temperature from 0.001 to 1e9 K"},
        {{"--temperature", "1e20"}, "expected a temperature from 0.001 to 1e9 K"},
        {{"--energy-unit", "eV"}, "expected kcal/mol or kJ/mol"},
        {{"--threads", "0"}, "expected a whole number of threads from 1 to 1024"},
        {{"--input", ""}, "of --input is not valid"},
        {{"--skip-cycles", "-1"}, "\"-1\" of --skip-cycles is not valid: expected a whole number of cycles from 0 to 2147483647"},
        {{"--skip-cycles", "1.5"}, "of --skip-cycles is not valid: expected a whole number"},
        {{"--skip-cycles", "99999999999"}, "expected a whole number of cycles from 0 to 2147483647"},
        {{"--bootstrap", "-2147483648"}, "expected a whole number of resamples from 1 to 1000000"},
        {{"--quiet", "extra"}, "unknown option extra"},
        {{"--bootstrap-profiles"}, "--bootstrap-profiles writes the PMFs of a bootstrap: it needs --bootstrap N"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(testing_support::mentions(
            testing_support::messageOf<pulldist::UsageError>([&] { parsed(c.words); }), c.message))
            << c.words.front();
    }
}

TEST(CommandLine, HelpNamesEveryOption) {
    const std::string help = pulldist::usageText();
    for (const char* option : {"--input", "--output", "--range", "--bins", "--time-step", "--work-bins",
                               "--velocity-bins", "--stages", "--fractions", "--temperature", "--energy-unit",
                               "--threads", "--quiet", "--help", "--version", "--bootstrap", "--seed",
                               "--bootstrap-profiles", "--skip-cycles", "Examples:"}) {
        EXPECT_NE(help.find(option), std::string::npos) << option;
    }
    // The defaults that the end of standard input gives, each in its option's rows.
    const auto rowsOf = [&help](const std::string& option) {
        const std::size_t at = help.find("\n  " + option + " ");
        return at == std::string::npos ? std::string() : help.substr(at, help.find("\n  --", at + 1) - at);
    };
    for (const auto& [option, fallback] : {std::pair{"--work-bins", "(50)"}, std::pair{"--velocity-bins", "(20)"},
                                           std::pair{"--stages", "(3)"}, std::pair{"--fractions", "(0 each)"}}) {
        EXPECT_NE(rowsOf(option).find(fallback), std::string::npos) << option << ":" << rowsOf(option);
    }
    EXPECT_TRUE(parsed({"--help"}).help);
    EXPECT_TRUE(parsed({"--version"}).version);
}

// The man page's OPTIONS section is the table's rendering: an option added
// to the table without its man paragraph, or edited in one place only, fails.
TEST(CommandLine, TheManPageSaysWhatTheTableSays) {
    const std::string rendered = pulldist::renderManOptions(pulldist::textsOf(pulldist::pulldistOptions()));
    EXPECT_EQ(testing_support::manPageDrift(rendered, std::string(PULLDIST_MAN_DIR) + "/pulldist.1",
                                            "pulldist.1.OPTIONS"),
              "");
}

}  // namespace
