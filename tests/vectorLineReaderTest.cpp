#include "reading/vectorLineReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "bitsOf.h"
#include "fullPrecisionNumbers.h"
#include "reading/lineFields.h"

namespace {

using pulldist::readShortPlainLines;
using pulldist::shortLineRun;

// Text with the room the vector reader needs on either side of it.
class PaddedText {
public:
    explicit PaddedText(const std::string& text)
        : storage_(std::string(16, '\0') + text + std::string(pulldist::longestVectorLine, '\0')) {}
    const char* begin() const { return storage_.data() + 16; }
    const char* end() const { return begin() + (storage_.size() - 16 - pulldist::longestVectorLine); }

private:
    std::string storage_;
};

struct LineRun {
    std::size_t lines = 0;
    double fields[shortLineRun][6] = {};
    std::uint32_t lengths[shortLineRun] = {};
};

LineRun readRun(const std::string& text, std::size_t most, pulldist::LineShapes& shapes) {
    const PaddedText padded(text);
    LineRun run;
    run.lines = readShortPlainLines(padded.begin(), padded.end(), run.fields, run.lengths, most, shapes);
    return run;
}

LineRun readRun(const std::string& text, std::size_t most = shortLineRun) {
    pulldist::LineShapes shapes;
    return readRun(text, most, shapes);
}

// The vector reader must give, for every line it reads, the fields and the
// length the general line parser gives.
::testing::AssertionResult agreesWithTheLineParser(const std::string& line, const LineRun& run, std::size_t index) {
    const std::size_t feed = line.find('\n');
    double expected[6];
    pulldist::parseLineFields(line.data(), line.data() + feed, expected);
    if (run.lengths[index] != feed) {
        return ::testing::AssertionFailure() << "\"" << line << "\": length " << run.lengths[index] << ", not " << feed;
    }
    if (std::memcmp(run.fields[index], expected, sizeof expected) != 0) {
        return ::testing::AssertionFailure() << "\"" << line << "\": fields differ from the line parser's";
    }
    return ::testing::AssertionSuccess();
}

class VectorLines : public ::testing::Test {
protected:
    void SetUp() override {
        if (!pulldist::vectorInstructionsAvailable()) GTEST_SKIP() << "this processor lacks AVX2 or BMI2";
    }
};

TEST_F(VectorLines, ReadsTheCommonFormAndLeavesEveryOtherForm) {
    const std::string sixNumbers = "0.1 0.2 0.3 0.4 0.5 0.6 ";
    const std::string readable[] = {
        "19.294096 19.295895 -1.102287 17.294096 17.294032 1.102287\n",
        "-0.000000 0.000000 -0.0 1.5 -2.25 3.125\n",                    // the sign of zero is kept
        "  1.5  2.5 3.5   4.5 5.5 6.5  \n",                             // blanks anywhere
        "1.5 2.5 3.5 4.5 5.5 6.5 7.5 8 -.- ..\n",                       // words after the sixth ignored
        "12345678.1234567 1.12345678 99999999.9999999 0.1 0.2 -0.3\n",  // fifteen digits
        sixNumbers + std::string(63 - sixNumbers.size(), '7') + "\n",   // the line feed at byte 63
        sixNumbers + std::string(64 - sixNumbers.size(), '7') + "\n",   // and at byte 64: a long line
        "1.931549e+01 1.932120e+01 2.356238e+00 1.730018e+01 1.730016e+01 -2.356238e+00\n",  // exponents
        "1.5E5 -2.5e-3 3.5e+22 4.5e-21 5.5E0 -6.5e000\n",               // powers up to 10^22, either way
        "1.5e23 2.5 3.5 4.5 5.5 6.5\n",                                 // 15 * 10^22
        "1.5\t2.5 3.5\v4.5\f5.5 6.5\r\n",                               // any white space, as strtod skips it
        "1.5e+1 2.5 3.5e-1 4.5 5.5 6.5 7e 8.5e+-\n",                    // a mixed line; words after the sixth ignored
        sixNumbers + std::string(127 - sixNumbers.size(), '7') + "\n",  // the line feed at byte 127
        sixNumbers + std::string(128 - sixNumbers.size(), '7') + "\n",  // at byte 128: three windows
        sixNumbers + std::string(191 - sixNumbers.size(), '7') + "\n",  // at byte 191, the last it takes
        "-2.718281828459045091e+00 -1.234567890123456789e-05 -3.000000000000000000e+01 "
        "-1.929409633266723400e+01 -1.929589481067920100e+01 -1.102287084954422600e+00\n",  // %.18e, 155 bytes
        "1.5 2.5 3.5 4.5 5.5 6\n",                                      // an integer
        "1 -22 333 4444 -55555 123456789012345\n",                      // integers up to fifteen digits
        "1.5 2.5 3.5 4.5 .5 5.\n",                                      // no whole digit, no fraction digit
        "+1.5 2.5 3.5 4.5 5.5 +6.5\n",                                  // plus signs
        "123456789.5 1.123456789 .123456789012345 4.5 5.5 6.5\n",      // nine whole, nine and fifteen fraction digits
        "19.29409612 19.29589523 -1.102287001 17.29409612 17.29403211 1.102287001\n",  // %.10g
        "1e5 -2E-3 3e+22 4 5 6\n",                                      // integers with exponents
        "1.5\t\t2.5\t3.5\t4.5\t5.5\t6.5\r\n",                          // tabs and CR LF
        // Sixteen to nineteen digits: %.17g, Python's repr, %.18e, integers.
        "19.294096332667234 19.2958948106792 -1.1022870849544226 17.29 -0.77686911493174082 1.5\n",
        "12345678.12345678 1234567890123456 -9007199254740993 900719925.47409925 18446744073.70955161 0.1\n",
        "2.718281828459045091e+00 -1.234567890123456789e-05 3.0000000000000000e+01 0 0 1.5\n",
        "1.7976931348623157e108 2.2250738585072014e-101 4.9406564584124654e-100 -0.0000000000000000 1 2\n",
        "1234567890123456789 0.30000000000000004 0.100000000000000005 1 2 3\n",
    };
    for (const std::string& line : readable) {
        const LineRun run = readRun(line);
        ASSERT_EQ(run.lines, 1u) << line;
        EXPECT_TRUE(agreesWithTheLineParser(line, run, 0));
    }
    EXPECT_TRUE(std::signbit(readRun(readable[1]).fields[0][0]));

    const std::string leftToTheScalarReaders[] = {
        "1.5 2.5 3.5 4.5 5.5\n",                                        // five numbers
        "1.5 2.5 3.5 4.5 5.5 1.5.5\n",                                  // two dots in one word
        "1.5 2.5 3.5 4.5 1.5-2.5 6.5\n",                                // a sign inside a word
        "1.5 2.5 3.5 4.5 5.5 --6.5\n",                                  // two signs
        std::string("1.5 2.5 3.5 4.5 5.5\0 6.5\n", 24),                 // a NUL byte ends the line for strtod
        "12345678.123456789012 2.5 3.5 4.5 5.5 6.5\n",                  // twenty digits
        "12345678901234567890 2.5 3.5 4.5 5.5 6.5\n",                   // an integer of twenty digits
        "123456789012.12345 2.5 3.5 4.5 5.5 6.5\n",                     // sixteen digits, the dot among the last eight
        "1.2345678901234567e137 2.5 3.5 4.5 5.5 6.5\n",                 // beyond 10^120 once the digits count
        "1.2345678901234567e-105 2.5 3.5 4.5 5.5 6.5\n",                // below 10^-120 once the digits count
        "1.5 2.5 3.5 4.5 5.5 +-6.5\n",                                  // two signs
        "1.5 2.5 3.5 4.5 5.5 .\n",                                      // a dot alone
        "1.5 2.5 3.5 4.5 5.5 -\n",                                      // a sign alone
        sixNumbers + std::string(192 - sixNumbers.size(), '7') + "\n",  // the line feed at byte 192
        "1.5e 2.5 3.5 4.5 5.5 6.5\n",                                   // a mark without digits
        "1.5 2.5e+ 3.5 4.5 5.5 6.5\n",                                  // a sign without digits
        "1.5 2.5 3.5e1234 4.5 5.5 6.5\n",                               // four exponent digits
        "1.5 2.5 3.5 4.5e5e5 5.5 6.5\n",                                // two marks
        "1.5 2.5 3.5 4.5 5.5e+-5 6.5\n",                                // two exponent signs
        "1.5 2.5 3.5 4.5 5.5 4.5e-22\n",                                // 10^-23 is no exact double
        "1.5 2.5 3.5 4.5 5.5 1.5e24\n",                                 // nor is 10^23
        "1.5 2.5 3.5 4.5 5.5 1e5.5\n",                                  // the mark before the dot
        "1.5 2.5 3.5 4.5 5.5 6.5e5+\n",                                 // a sign after the exponent
        "1.5 2.5 3.5 4.5 5.5 6.5e5-1\n",                                // a number glued to the exponent
        "1.5 2.5 3.5 4.5 5.5 6.5",                                      // no line feed before the end
        "\n",
    };
    for (const std::string& line : leftToTheScalarReaders) EXPECT_EQ(readRun(line).lines, 0u) << line;
}

TEST_F(VectorLines, ARunEndsAtTheFirstOtherLineOrAtTheLimit) {
    std::string lines[70], text;
    for (int i = 0; i < 70; ++i) {
        lines[i] = std::to_string(i) + ".25 1.5 -2.5 3.5 4.5 -" + std::to_string(i) + ".75\n";
        text += lines[i];
    }
    EXPECT_EQ(readRun(text).lines, shortLineRun);
    EXPECT_EQ(readRun(text, 5).lines, 5u);

    const LineRun run = readRun(lines[0] + lines[1] + lines[2] + "1e3 2 3 4 5 0x10\n" + text);
    ASSERT_EQ(run.lines, 3u);
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(agreesWithTheLineParser(lines[k], run, k));
}

// A shape the reader refused is remembered and refused again at once; it
// leaves the other shapes alone.
TEST_F(VectorLines, ARefusedShapeIsRefusedAgainAndOthersAreStillRead) {
    pulldist::LineShapes shapes;
    const std::string refused = "19.294096123456789012 1.5 2.5 3.5 4.5 5.5\n";  // twenty digits
    const std::string sameShape = "27.000001123456789012 8.5 9.5 1.5 2.5 3.5\n";
    const std::string readable = "19.294096 19.295895 -1.102287 17.294096 17.294032 1.102287\n";
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(readRun(refused, 1, shapes).lines, 0u);
        EXPECT_EQ(readRun(sameShape, 1, shapes).lines, 0u);
        const LineRun run = readRun(readable + readable, 2, shapes);
        ASSERT_EQ(run.lines, 2u);
        EXPECT_TRUE(agreesWithTheLineParser(readable, run, 1));
    }
}

// A line of a shape seen before reuses its layout: the digits still count,
// and so does every byte between the words.
TEST_F(VectorLines, ALineOfAKnownShapeIsCheckedAndConvertedAfresh) {
    pulldist::LineShapes shapes;
    const std::string first = "19.294096 19.295895 -1.102287 17.294096 17.294032 1.102287\n";
    const std::string sameShape = "27.000001 88.999999 -9.500000 10.000000 11.111111 0.000001\n";
    const std::string tabbed = "27.000001\t88.999999 -9.500000 10.000000 11.111111 0.000001\n";
    const std::string glued = "27.000001-88.999999 -9.500000 10.000000 11.111111 0.000001\n";
    const std::string nul = std::string("27.000001 88.999999 -9.500000 10.000000 11.111111") + '\0' + "0.000001\n";
    ASSERT_EQ(readRun(first, 1, shapes).lines, 1u);
    const LineRun again = readRun(sameShape, 1, shapes);
    ASSERT_EQ(again.lines, 1u);
    EXPECT_TRUE(agreesWithTheLineParser(sameShape, again, 0));
    const LineRun tab = readRun(tabbed, 1, shapes);  // white space is white space
    ASSERT_EQ(tab.lines, 1u);
    EXPECT_TRUE(agreesWithTheLineParser(tabbed, tab, 0));
    EXPECT_EQ(readRun(glued, 1, shapes).lines, 0u);
    EXPECT_EQ(readRun(nul, 1, shapes).lines, 0u);
}

// Random lines of six words close to the common form: whole and fraction
// parts of zero to twenty digits, signs, exponents of zero to four digits,
// blanks, and now and then a character that does not belong. Every line the vector reader reads must agree with
// the line parser, and most lines must be of the readable form.
TEST_F(VectorLines, RandomLinesAgreeWithTheLineParser) {
    const std::uint64_t seed = 2026;
    std::mt19937_64 rng(seed);
    const char odd[] = {'e', '+', '-', '.', '\t', 'x', '\r', '0', '\0', '\v'};
    std::size_t read = 0;
    const int lines = 200000;
    pulldist::LineShapes shapes;  // shared, so that lines of a shape seen before take the known layout
    for (int i = 0; i < lines; ++i) {
        std::string line;
        for (int w = 0; w < 6 + static_cast<int>(rng() % 2); ++w) {
            line += std::string(rng() % 8 == 0 ? 2 : 1, ' ');
            if (rng() % 3 == 0) line += "-+"[rng() % 4 == 0];
            const bool usual = rng() % 4 != 0;
            const int whole = usual ? 1 + static_cast<int>(rng() % 3) : static_cast<int>(rng() % 21);
            const int fraction = usual ? 6 + static_cast<int>(rng() % 13) : static_cast<int>(rng() % 21);
            for (int d = 0; d < whole; ++d) line += static_cast<char>('0' + rng() % 10);
            if (rng() % 50 != 0) line += '.';
            for (int d = 0; d < fraction; ++d) line += static_cast<char>('0' + rng() % 10);
            if (rng() % 3 == 0) {
                line += "eE"[rng() % 2];
                if (rng() % 4 != 0) line += "+-"[rng() % 2];
                for (int d = static_cast<int>(rng() % 8 == 0 ? rng() % 5 : 1 + rng() % 2); d > 0; --d) {
                    line += static_cast<char>('0' + rng() % 10);
                }
            }
            if (rng() % 40 == 0) line.insert(line.begin() + static_cast<long>(rng() % line.size()), odd[rng() % 10]);
        }
        line += '\n';
        const LineRun run = readRun(line, 1, shapes);
        if (run.lines == 1) {
            ++read;
            ASSERT_TRUE(agreesWithTheLineParser(line, run, 0)) << "seed " << seed << ", line " << i;
        } else {
            ASSERT_EQ(run.lines, 0u);
        }
    }
    EXPECT_GT(read, static_cast<std::size_t>(lines / 10));
}

// Lines of full-precision numbers, of shapes seen before and new: most are
// read, and every field is strtod's to the bit.
TEST_F(VectorLines, FullPrecisionLinesAgreeWithStrtod) {
    const std::uint64_t seed = 23;
    std::mt19937_64 rng(seed);
    pulldist::LineShapes shapes;
    std::size_t read = 0;
    const int lines = 50000;
    for (int i = 0; i < lines; ++i) {
        std::string words[6], line;
        // Full-precision words, and now and then a short one among them.
        for (int k = 0; k < 6; ++k) {
            words[k] = rng() % 3 == 0 ? std::to_string(static_cast<int>(rng() % 2000) - 1000) + ".25"
                                      : testing_support::fullPrecisionNumber(rng);
            line += words[k] + (k < 5 ? " " : "\n");
        }
        const LineRun run = readRun(line, 1, shapes);
        if (run.lines == 0) continue;
        ++read;
        for (int k = 0; k < 6; ++k) {
            ASSERT_TRUE(testing_support::sameBits(run.fields[0][k], std::strtod(words[k].c_str(), nullptr)))
                << "seed " << seed << ": " << words[k] << " in " << line;
        }
    }
    EXPECT_GT(read, static_cast<std::size_t>(lines / 2));
}

}  // namespace
