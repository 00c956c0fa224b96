#include "reading/numberParser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace {

using pulldist::parseNumber;

// Compares parseNumber on [text, text + size) with strtod on a NUL-terminated
// copy: the value bits and the stopping point must agree.
::testing::AssertionResult agreesWithStrtod(const std::string& text) {
    const std::string copy = text;  // c_str() ends where strtod must stop
    char* expectedEnd = nullptr;
    double expected = std::strtod(copy.c_str(), &expectedEnd);
    std::size_t expectedStop = static_cast<std::size_t>(expectedEnd - copy.c_str());
    if (expectedStop == 0) expected = 0.0;
    double actual = -1;
    const char* stop = parseNumber(text.data(), text.data() + text.size(), actual);
    const std::size_t actualStop = static_cast<std::size_t>(stop - text.data());
    if (actualStop == expectedStop && std::memcmp(&actual, &expected, sizeof actual) == 0) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "\"" << text << "\": strtod gives " << expected << " stopping at "
                                         << expectedStop << ", parseNumber " << actual << " at " << actualStop;
}

TEST(NumberParser, TrickyTokensReadAsStrtodReadsThem) {
    const char* tokens[] = {
        "",
        " ",
        "\t\v\f\r ",
        "1.5",
        "  -2.25",
        "+3",
        "+-3",
        "-+3",
        "- 3",
        "+",
        "-",
        ".",
        "-.",
        ".5",
        "5.",
        "-0",
        "+0.0",
        "0",
        "007",
        "1e5",
        "1E-5",
        "1e",
        "1e+",
        "1e-x",
        "1.5e+3x",
        "2.e1",
        ".e1",
        "1e0000000000000000000012",
        "1e400",
        "-1e400",
        "1e-400",
        "4.9e-324",
        "2.4703282292062327e-324",
        "2.4703282292062328e-324",
        "1.7976931348623157e308",
        "1.7976931348623159e308",
        "2.2250738585072011e-308",
        "0.1",
        "0.30000000000000004",
        "9007199254740993",
        "9007199254740992.5",
        "123456789012345678901234567890",
        "0.50000000000000011102230246251565404236316680908203125",
        "0.5000000000000001110223024625156540423631668090820312500000000001",
        "-1.49999999999999988897769753748434595763683319091796874999999999999",
        "0x1.8p1",
        "0X1P-2",
        "0x",
        "0xg",
        "-0x10",
        "0x.8",
        "0x1p",
        "0x1.p+",
        "0x1p99999",
        "inf",
        "INF",
        "-Infinity",
        "infinit",
        "infinityx",
        "in",
        "nan",
        "-NaN",
        "nan()",
        "nan(123)",
        "nan(abc_9)",
        "nan(",
        "nan(x",
        "nan(1 2)",
        "nanx",
        "1,5",
        "1;2",
        "abc",
        "12abc",
        "1.5\r",
        "-0.875-0.75",
        "00000.000000000000000000000000000",
        "1e1e1",
        "20.957090",
        "-9.810139",
        "1.000000e+01",
        "-3.141593E-02",
        // The forms analysis scripts write, and the limits of the exact 64-bit mantissa.
        "+.5",
        "+1.e5",
        "+1e+308",
        "2.718281828459045091e+00",
        "-1.234567890123456789e-05",
        "9999999999999999999",
        "18446744073709551615",
        "18446744073709551616",
        "9007199254740993.0000000000001",
        "9007199254740992.9999999999999",
        ".000000000000000000000000000000001e33",
        "1.00000000000000011102230246251565404236316680908203125",
        "7.2057594037927933e16",
        "1e-3250000000",
        "1e+3250000000",
        "0e999999999999",
    };
    for (const char* t : tokens) EXPECT_TRUE(agreesWithStrtod(t));
}

TEST(NumberParser, EndOfTheRangeActsAsTheEndOfTheString) {
    // "12345" with the range ending after "12": the rest must stay unseen.
    const char text[] = "12345 1e5";
    double v = 0;
    EXPECT_EQ(parseNumber(text, text + 2, v), text + 2);
    EXPECT_EQ(v, 12);
    EXPECT_EQ(parseNumber(text + 6, text + 8, v), text + 7);  // "1e": the e is not read
    EXPECT_EQ(v, 1);
    EXPECT_EQ(parseNumber(text + 5, text + 6, v), text + 5);  // only white space: no advance
    EXPECT_EQ(v, 0);
}

// Random tokens built from the pieces numbers are made of, and random junk.
std::string randomToken(std::mt19937_64& rng) {
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<std::uint64_t>(n)); };
    auto digits = [&](int most) {
        std::string d;
        const int n = pick(most + 1);
        for (int i = 0; i < n; ++i) d.push_back(static_cast<char>('0' + pick(10)));
        return d;
    };
    std::string t;
    const char* spaces[] = {"", "", " ", "\t", "  ", "\v", "\f", "\r"};
    t += spaces[pick(8)];
    const char* signs[] = {"", "", "-", "+", "+-"};
    t += signs[pick(5)];
    switch (pick(10)) {
        case 0: {
            const char* words[] = {"inf", "infinity", "nan",     "nan(12ab)", "InFiNiTy", "NAN(",
                                   "0x",  "0x1.8p3",  "0x.ap-2", "i",         "n"};
            t += words[pick(11)];
            break;
        }
        case 1: {
            std::string junk;
            const char alphabet[] = "0123456789.eE+-xXpPinfaINFA(), \t";
            const int n = pick(12);
            for (int i = 0; i < n; ++i) junk.push_back(alphabet[pick(static_cast<int>(sizeof alphabet - 1))]);
            t += junk;
            break;
        }
        case 2:
            t += digits(400);  // long digit strings
            if (pick(2)) t += "." + digits(400);
            break;
        default:
            t += digits(pick(3) == 0 ? 25 : 9);
            if (pick(3)) t += "." + digits(pick(2) ? 8 : 20);
            if (pick(3) == 0) {
                const char* marks[] = {"e", "E", "e+", "e-", "E-"};
                t += marks[pick(5)];
                t += digits(pick(4) == 0 ? 4 : 2);
            }
    }
    const char* tails[] = {"", "", " 1", "x", "e", ",2", "\r", ".5", "-1"};
    t += tails[pick(9)];
    return t;
}

TEST(NumberParser, RandomTokensAgreeWithStrtod) {
    const std::uint64_t seed = 20261222;
    std::mt19937_64 rng(seed);
    int failures = 0;
    for (int i = 0; i < 2000000 && failures < 10; ++i) {
        const std::string t = randomToken(rng);
        const auto result = agreesWithStrtod(t);
        if (!result) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ", token " << i << ": " << result.message();
        }
    }
}

TEST(NumberParser, RandomDoublesPrintedInEveryFormReadBackExactly) {
    const std::uint64_t seed = 7;
    std::mt19937_64 rng(seed);
    const char* formats[] = {"%.17g", "%.6f",  "%.3e", "%.20e", "%a",   "%.0f",
                             "%.12g", "%.18e", "%.9f", "%+.10g", "%.19g", "%.16g"};
    int failures = 0;
    for (int i = 0; i < 300000 && failures < 10; ++i) {
        std::uint64_t bits = rng();
        double x;
        std::memcpy(&x, &bits, sizeof x);
        if (i % 2) x = std::ldexp(static_cast<double>(rng() >> 11), -static_cast<int>(rng() % 60));
        char text[512];
        std::snprintf(text, sizeof text, formats[i % 12], x);
        const auto result = agreesWithStrtod(text);
        if (!result) {
            ++failures;
            ADD_FAILURE() << "seed " << seed << ": " << result.message();
        }
    }
}

}  // namespace
