#include "parameters/answerText.h"

#include <gtest/gtest.h>

#include <limits>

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

}  // namespace
