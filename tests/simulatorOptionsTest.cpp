// The option table of pulldist-simulate against its man page, and the rules
// of its rows as the parser applies them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "manPages.h"
#include "simulate/simulatorOptions.h"

namespace {

pullsim::Settings parsed(std::vector<const char*> words) {
    words.insert(words.begin(), "pulldist-simulate");
    return pullsim::parseOptions(static_cast<int>(words.size()), words.data());
}

// The man page's OPTIONS section is the table's rendering: an option added
// to the table without its man paragraph, or edited in one place only, fails.
TEST(SimulatorOptions, TheManPageSaysWhatTheTableSays) {
    const std::string rendered = pulldist::renderManOptions(pulldist::textsOf(pullsim::simulatorOptions()));
    EXPECT_EQ(testing_support::manPageDrift(rendered, std::string(PULLDIST_MAN_DIR) + "/pulldist-simulate.1",
                                            "pulldist-simulate.1.OPTIONS"),
              "");
}

// Each option sets its own field, a later use of one replaces the earlier,
// --format adds to the list, and --help leaves the rules that join values
// alone (--to below --from would be refused).
TEST(SimulatorOptions, EachRowSetsItsValue) {
    const pullsim::Settings s = parsed({"--from",
                                        "2",
                                        "--to",
                                        "8",
                                        "--speed",
                                        "3",
                                        "--speed",
                                        "40",
                                        "--reverse-speed",
                                        "20",
                                        "--position-digits",
                                        "2",
                                        "--hidden-coordinate",
                                        "5",
                                        "--hidden-from",
                                        "4.5",
                                        "--hidden-start",
                                        "-1",
                                        "--format",
                                        "plumed",
                                        "--format",
                                        "amber",
                                        "--dir",
                                        "out",
                                        "--seed",
                                        "18446744073709551615",
                                        "--substeps",
                                        "4"});
    EXPECT_EQ(s.pulling.from, 2);
    EXPECT_EQ(s.pulling.to, 8);
    EXPECT_EQ(s.pulling.speed, 40);
    EXPECT_EQ(s.pulling.reverseSpeed, 20);
    EXPECT_EQ(s.pulling.positionDigits, 2);
    EXPECT_EQ(s.pulling.hidden.relaxationPs, 5);
    EXPECT_EQ(s.pulling.hidden.from, 4.5);
    EXPECT_EQ(s.pulling.hidden.startShift, -1);
    EXPECT_EQ(s.formats,
              (std::vector<pullsim::EngineFormat>{pullsim::EngineFormat::plumed, pullsim::EngineFormat::amber}));
    EXPECT_EQ(s.dir, "out");
    EXPECT_EQ(s.pulling.seed, UINT64_MAX);
    EXPECT_FALSE(s.help);
    EXPECT_TRUE(parsed({"--from", "5", "--to", "1", "-h"}).help);
    EXPECT_THROW(parsed({"--from", "5", "--to", "1"}), pulldist::UsageError);
}

}  // namespace
