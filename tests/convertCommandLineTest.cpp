// pulldist-convert's command line on its option table: the rows scoped to
// their sub-commands, and the man page's OPTIONS section made from the same
// rows as --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/convertCommandLine.h"
#include "convert/convertError.h"
#include "errorMessage.h"
#include "manPages.h"

namespace {

using namespace pullconvert;

Request parsed(std::vector<const char*> words) {
    words.insert(words.begin(), "pulldist-convert");
    return parseCommandLine(static_cast<int>(words.size()), words.data());
}

std::string refusal(const std::vector<const char*>& words) {
    return testing_support::messageOf<UsageError>([&] { parsed(words); });
}

TEST(ConvertCommandLine, TheManPageSaysWhatTheTableSays) {
    const std::string rendered = pulldist::renderManOptions(pulldist::textsOf(convertOptions()));
    EXPECT_EQ(testing_support::manPageDrift(rendered, std::string(PULLDIST_MAN_DIR) + "/pulldist-convert.1",
                                            "pulldist-convert.1.OPTIONS"),
              "");
}

TEST(ConvertCommandLine, EachSubCommandTakesItsOwnRows) {
    const struct {
        std::vector<const char*> words;
        const char* refusal;
    } cases[] = {
        {{"plumed", "COLVAR", "--arg", "d", "--bias", "r", "--coord", "2"}, "--coord is not an option of plumed"},
        {{"columns", "t.dat", "--time", "1", "--position", "2", "--cv", "2"}, "--cv is not an option of columns"},
        {{"amber", "smd.txt", "--spring", "7"}, "--spring is not an option of amber"},
        {{"gromacs", "a-pullx.xvg", "--coord", "1", "--coord", "2"}, "the option --coord is given twice"},
        {{"namd-smd", "smd.log", "--velocity"}, "the option --velocity needs V"},
        {{"gromacs", "a-pullx.xvg", "--bogus"}, "unknown option --bogus"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(refusal(c.words), c.refusal) << c.words.front();
    }
    // A value is taken whatever it looks like: a negative velocity, a
    // direction that starts with a minus.
    const Request namd = parsed({"namd-smd", "smd.log", "--velocity", "-0.00002", "--direction", "-1,0,0", "--spring", "7"});
    EXPECT_EQ(namd.namd.velocity, -0.00002);
    EXPECT_EQ(namd.namd.direction[0], -1);
    const Request columns = parsed({"columns", "t.dat", "--time", "1", "--position", "2", "--work", "W_pull"});
    EXPECT_EQ(columns.columns.work, "W_pull");
    EXPECT_TRUE(parsed({"amber", "smd.txt", "--cv", "2", "--work", "total"}).totalWork);
    EXPECT_EQ(parsed({"gromacs", "--pullf", "f.xvg", "--mdp", "run.mdp"}).gromacsFiles,
              (std::vector<std::pair<std::string, std::string>>{{"", "f.xvg"}}));
    EXPECT_EQ(parsed({"gromacs", "--pullx", "x.xvg", "--help"}).action, Request::Action::help);
}

}  // namespace
