#include "reading/plainLineParser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bitsOf.h"
#include "fullPrecisionNumbers.h"
#include "reading/lineFields.h"

namespace {

// The line as the block reader hands it over: its line feed and then room
// that the parser may read, digits on purpose so that nothing beyond the line
// feed can pass for part of a number.
struct PaddedLine {
    explicit PaddedLine(const std::string& line) : text(line + "\n" + std::string(15, '7')) {}
    const char* begin() const { return text.data(); }
    const char* end() const { return text.data() + text.size() - 16; }
    std::string text;
};

TEST(PlainLineParser, TakesTheCommonFormsAndLeavesTheRest) {
    struct Case {
        const char* line;
        bool plain;
    };
    const Case cases[] = {
        {"1.5 2.25 10 0.5 0.75 -4", true},
        {"20.123456 -3.000001 17 1e3 -2.5e-2 0.0000001", true},
        {"1 2 3 4 5 6 and words after", true},
        {"\t1\t2 \r3 4 5 6\r", true},
        {"-0 -0.0 0 0 0 0", true},
        {"1 2 3", false},                      // missing numbers read 0: the general reader's job
        {"1 2 3 4 5 0x10", false},             // hexadecimal
        {"1 2 3 4 5 inf", false},
        {"-nan 1 2 3 4 5", false},
        {"1 2 3 4 5 0X1p3", false},
        {"1e 2 3 4 5 6", false},               // an e without digits: the next number starts at the e
        {"1 2 3 4 5 6e", true},                // ... which after the sixth is ignored
        // Longer forms, converted by fast_float.
        {"123456789.5 1 2 3 4 5", true},       // nine whole digits
        {"1.12345678 1 2 3 4 5", true},        // eight fraction digits
        {"+1 2 3 4 5 +6.5", true},             // leading plus signs
        {".5 -.25 1. 2 3 4", true},            // no whole digit, no fraction digit
        {"1e400 -1e400 1e-400 4.9e-324 2.2250738585072011e-308 1e0000000000000000000012", true},
        {"2.718281828459045091e+00 -1.234567890123456789e-05 3.000000000000000000e+01 0 0 0", true},  // %.18e
        {"0.30000000000000004 -9007199254740993 1.7976931348623157e308 0.1 5e-324 1e23", true},
        {"12345678901234567890123 0.50000000000000011102230246251565404236316680908203125 1 2 3 4", true},
        {"00000000000000000000001.5 1 2 3 4 5", true},
        {"1.5e+3x 2 3 4 5 6", false},
    };
    for (const Case& c : cases) {
        const PaddedLine line(c.line);
        double plain[6], general[6];
        ASSERT_EQ(pulldist::parsePlainLine(line.begin(), line.end(), plain), c.plain) << c.line;
        if (!c.plain) continue;
        pulldist::parseLineFields(line.begin(), line.end(), general);
        EXPECT_EQ(std::memcmp(plain, general, sizeof plain), 0) << c.line;
    }
}

TEST(PlainLineParser, TwoLinesAtOnceGiveWhatEachGivesAlone) {
    const std::uint64_t seed = 11;
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> value(-999, 999);
    const char* formats[] = {"%.6f", "%.3f", "%.7f", "%.2e", "%.0f", "%.8f", "%.4g", "%.17g", "%.18e", "%+.9f"};
    for (int i = 0; i < 20000; ++i) {
        std::string lines[2];
        for (std::string& line : lines) {
            for (int k = 0; k < 6; ++k) {
                char number[64];
                std::snprintf(number, sizeof number, formats[rng() % 10], value(rng));
                line += number;
                line += k < 5 ? " " : "";
            }
        }
        const PaddedLine a(lines[0]), b(lines[1]);
        double first[6], second[6], alone[6], general[6];
        const int both = pulldist::parsePlainLines(a.begin(), a.end(), b.begin(), b.end(), first, second);
        ASSERT_EQ((both & 1) != 0, pulldist::parsePlainLine(a.begin(), a.end(), alone)) << lines[0];
        if (both & 1) {
            ASSERT_EQ(std::memcmp(first, alone, sizeof alone), 0) << lines[0];
            pulldist::parseLineFields(a.begin(), a.end(), general);
            ASSERT_EQ(std::memcmp(first, general, sizeof general), 0) << "seed " << seed << ": " << lines[0];
        }
        ASSERT_EQ((both & 2) != 0, pulldist::parsePlainLine(b.begin(), b.end(), alone)) << lines[1];
        if (both & 2) {
            ASSERT_EQ(std::memcmp(second, alone, sizeof alone), 0) << lines[1];
        }
    }
}

// The full-precision forms are converted where their digits are read, with
// the 128-bit product for mantissas beyond 2^53: every field must be
// strtod's to the bit.
TEST(PlainLineParser, FullPrecisionFormsAgreeWithStrtod) {
    const std::uint64_t seed = 19;
    std::mt19937_64 rng(seed);
    for (int i = 0; i < 50000; ++i) {
        std::string words[6], line;
        for (int k = 0; k < 6; ++k) line += (words[k] = testing_support::fullPrecisionNumber(rng)) + " ";
        const PaddedLine padded(line);
        double fields[6];
        ASSERT_TRUE(pulldist::parsePlainLine(padded.begin(), padded.end(), fields)) << line;
        for (int k = 0; k < 6; ++k) {
            ASSERT_TRUE(testing_support::sameBits(fields[k], std::strtod(words[k].c_str(), nullptr)))
                << "seed " << seed << ": " << words[k];
        }
    }
}

}  // namespace
