#include "reading/numberPrefix.h"

#include <gtest/gtest.h>

namespace {

TEST(NumberPrefix, TellsWhetherANumberCanStillGrow) {
    struct Case {
        const char* text;
        bool viable;
    };
    const Case cases[] = {
        {"-", true},     {"+.", true},       {"1e", true},         {"1e+", true},   {"0x", true},   {"0x1.p", true},
        {"infin", true}, {"nan(ab_1", true}, {"123456", true},     {"1e+x", false}, {"--", false},  {"1.2.", false},
        {"nan()", true}, {"nan()x", false},  {"infinityx", false}, {"abc", false},  {"0xg", false}, {"1 ", false},
    };
    for (const Case& c : cases) {
        pulldist::NumberPrefix prefix;
        bool viable = true;
        for (const char* p = c.text; *p && viable; ++p) viable = prefix.accept(*p);
        EXPECT_EQ(viable, c.viable) << c.text;
    }
}

}  // namespace
