#include "reading/longNumber.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

// Feeds `text` to a LongNumber up to the first character it refuses, and
// checks the outcome against strtod on the whole text: the same value to the
// bit, a number exactly where strtod finds one, and a tail exactly where
// strtod stops before the characters the LongNumber took.
::testing::AssertionResult agreesWithStrtod(const std::string& text) {
    pulldist::LongNumber n;
    std::size_t taken = 0;
    while (taken < text.size() && n.accept(text[taken])) ++taken;
    char* stop = nullptr;
    const double expected = std::strtod(text.c_str(), &stop);
    const std::size_t read = static_cast<std::size_t>(stop - text.c_str());
    const std::string shown = text.size() > 60 ? text.substr(0, 30) + "..." + text.substr(text.size() - 30) : text;
    if (n.complete() != (read > 0)) return ::testing::AssertionFailure() << "completeness differs on " << shown;
    if (read == 0) return ::testing::AssertionSuccess();
    const double actual = n.value();
    if (std::memcmp(&actual, &expected, sizeof actual) != 0) {
        return ::testing::AssertionFailure() << std::hexfloat << actual << " instead of " << expected << " on "
                                             << shown;
    }
    if (n.hasTail() != (read < taken)) {
        return ::testing::AssertionFailure() << "tail " << n.hasTail() << " but strtod read " << read << " of "
                                             << taken << " on " << shown;
    }
    return ::testing::AssertionSuccess();
}

std::string repeat(const std::string& s, std::size_t times) {
    std::string r;
    for (std::size_t i = 0; i < times; ++i) r += s;
    return r;
}

TEST(LongNumber, LongFormsReadAsStrtodReadsThem) {
    const std::string cases[] = {
        "1" + repeat("0", 5000),                                    // a whole number beyond any double
        "1" + repeat("0", 300) + "e-300",                           // its digits cancelled by the exponent
        "0." + repeat("0", 400) + "1" + repeat("7", 2000),          // leading zeros of the fraction
        "-" + repeat("0", 3000) + "2.5",                            // leading zeros of the whole part
        "1." + repeat("9", 3000),                                   // rounds up to 2
        "2.2250738585072011" + repeat("0", 900) + "1e-308",         // a halfway subnormal decided by a late digit
        "2.2250738585072011" + repeat("0", 900) + "e-308",
        "9007199254740993" + repeat("0", 1000) + "e-1000",          // 2^53 + 1: ties to even unless a digit follows
        "9007199254740993" + repeat("0", 1000) + "1e-1001",
        "1e" + repeat("9", 3000),                                   // an exponent beyond any double
        "1e-" + repeat("9", 3000),
        "5" + repeat("0", 2000) + "e",                              // an exponent mark without digits: a tail
        "5" + repeat("0", 2000) + "e+",
        "0x1" + repeat("0", 2000) + "p-8000",                       // hexadecimal
        "0x" + repeat("f", 3000) + ".8p-12000",
        "-0x0." + repeat("0", 500) + "1p2000",
        "0x1." + repeat("0", 40) + "1p0",                           // a late bit beyond the kept digits
        "0x1" + repeat("0", 1000) + "p",
        "nan(" + repeat("a", 5000) + ")",                           // a tag strtoull cannot read: no payload
        "nan(" + repeat("1", 5000) + ")",                           // decimal, saturating
        "-nan(0x" + repeat("0", 3000) + "7ff)",                     // hexadecimal with leading zeros
        "nan(0" + repeat("7", 20) + ")",                            // octal
        "nan(08)",                                                  // not octal
        "nan(0x)",                                                  // 0x without a digit
        "nan()",
        "nan(" + repeat("9", 3000),                                 // never closed: nan and a tail
        "infinity", "-inf", "INFINITx", "nanx", "+.5e3", "0x.8", "0x", "0xg", "-", ".", "e5",
    };
    for (const std::string& text : cases) EXPECT_TRUE(agreesWithStrtod(text));
}

// The line reader keeps a number that a block cut off while the next block can
// still extend it: exactly while every character so far was accepted.
TEST(LongNumber, TellsWhetherANumberCanStillGrow) {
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
        pulldist::LongNumber number;
        bool viable = true;
        for (const char* p = c.text; *p && viable; ++p) viable = number.accept(*p);
        EXPECT_EQ(viable, c.viable) << c.text;
    }
}

TEST(LongNumber, RandomLongTextsAgreeWithStrtod) {
    const std::uint64_t seed = 23;
    std::mt19937_64 rng(seed);
    const char* heads[] = {"", "-", "+", "0x", "-0x", "nan(", "0", "."};
    const char* pieces[] = {"0", "1", "5", "9", "00000", "99999", ".", "e", "e-", "e+", "p", "p-", "a", "f", "x", ")",
                            "_", "7"};
    for (int round = 0; round < 3000; ++round) {
        std::string text = heads[rng() % 8];
        const std::size_t n = 1 + rng() % 400;
        for (std::size_t i = 0; i < n; ++i) {
            const char* piece = pieces[rng() % 18];
            // Runs of digits long enough to pass the kept digits.
            text += rng() % 4 == 0 ? repeat(piece, 1 + rng() % 60) : piece;
        }
        ASSERT_TRUE(agreesWithStrtod(text)) << "seed " << seed << ", round " << round;
    }
}

}  // namespace
