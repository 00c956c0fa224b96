// Reading runs of short trajectory lines in their most common form with the
// processor's vector instructions: the bytes of a line are classified 64 at a
// time, and the numbers of two fields are converted at once.
#pragma once

#include <cstddef>
#include <cstdint>

namespace pulldist {

// Whether this processor has the instructions the vector reader needs
// (AVX2 and BMI2). Without them every line takes the scalar readers.
bool vectorInstructionsAvailable();

// The largest run that readShortPlainLines reads in one call.
constexpr std::size_t shortLineRun = 64;

// The longest line it reads, the line feed included: numpy's %.18e needs 151
// bytes for six numbers. The bytes of a line are classified 64 at a time.
constexpr std::size_t longestVectorLine = 192;

// The layouts of recently read line shapes, kept by the caller from one run
// to the next. A shape is where a line's line feed, white space, dots, minus
// signs, exponent marks and digits lie; lines of a trajectory come in a
// handful of shapes when their numbers have fixed widths (the signs of the
// forces change), in a few hundred to a few thousand when they do not
// (%.10g, %.17g, Python's repr), and a line whose shape was seen before
// reuses the layout worked out for it, reading only its digits.
struct LineShapes {
    struct Shape {
        std::uint32_t feed = ~std::uint32_t{0};  // no line has it: the entry is empty
        std::uint64_t key[3][5] = {};            // the classes of the line's bytes, 64 at a time
        bool refused = false;                    // not a shape the reader takes
        bool exponents = false;                  // whether a word has an exponent
        // How its words convert: scaled by powers of ten two at a time, as
        // integers two at a time (every word an integer without exponent), or
        // number by number (a word of more than fifteen digits: a wide shape).
        enum class Conversion : std::uint8_t { scaled, integers, wide } conversion = Conversion::scaled;
        // Of each of the six words: where the digits that the register takes
        // end, their fraction and whole digits (f | w << 4), its sign, and its
        // decimal exponent (that of the line read first, where a word has an
        // exponent of its own). A word of sixteen to nineteen digits leaves its
        // last eight to be read apart: they end at lowEnd (0 for a shorter
        // word). `start` is where the word's sign or first digit lies.
        struct Words {
            std::uint8_t mantissaEnd[6], digits[6], sign[6];
            std::int8_t exponent[6];
            std::uint8_t lowEnd[6], start[6];
        } words = {};
        std::uint8_t exponentEnd[6] = {}, exponentDigits[6] = {}, exponentNegative[6] = {};
        std::uint8_t fractionDigits[6] = {};  // digits after the dot, 0 for an integer
    };
    // 1024 shapes: a file of numbers of varying widths has hundreds. A shape
    // has two slots, and a new one takes the place of the one of the two
    // used longer ago, so that the common shapes stay.
    static constexpr int slotBits = 10;
    Shape shapes[1 << slotBits];
    std::uint8_t lastUsed[1 << (slotBits - 1)] = {};  // of each pair of slots, the one used last
};

// Reads consecutive lines from `begin` while each one is a short plain line:
// its line feed lies within its first longestVectorLine bytes and before `end`, it holds
// only white space (blanks, tabs, carriage returns, vertical tabs, form
// feeds), signs, dots, digits and exponent marks, and its first six words
// are plain decimals: a sign or none, one to fifteen digits with or without
// a dot among them, and perhaps an exponent mark, a sign and one to three
// digits, with a power of ten up to 10^22 either way once the fraction
// digits are counted. Such numbers convert with one exactly rounded
// division or multiplication. A line may also hold words of sixteen to
// nineteen digits (the full-precision forms, %.17g and Python's repr) whose
// last eight are fraction digits or an integer's, with a power of ten up to
// 10^120 either way: its words are converted one by one, by fast_float's
// exactly rounded 128-bit product. The fields agree bit for
// bit with what strtod gives; words after the sixth are ignored, as strtod
// ignores them. Stops at the first other line, after `most` lines (at most
// shortLineRun), or at `end`. Stores six fields and the length without the
// line feed for each line read, and returns how many it read.
//
// The 16 bytes before `begin` and the longestVectorLine bytes after `end`
// must be readable: numbers are loaded whole, ending where they end, and
// lines 64 bytes at a time, up to longestVectorLine. Call only when vectorInstructionsAvailable().
std::size_t readShortPlainLines(const char* begin, const char* end, double (*fields)[6], std::uint32_t* lengths,
                                std::size_t most, LineShapes& shapes);

}  // namespace pulldist
