#include "reading/vectorLineReader.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define PULLDIST_VECTOR_LINES 1
#include <immintrin.h>
#endif

#include <cstring>

#include <fast_float/fast_float.h>

#include "reading/decimalDigits.h"

namespace pulldist {

#ifdef PULLDIST_VECTOR_LINES

bool vectorInstructionsAvailable() {
    static const bool available =
        __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
    return available;
}

namespace {

// Every function that uses the vector instructions carries the target
// attribute and stays in this file, so nothing compiled for them can be
// called on a processor without them.
#define PULLDIST_TARGET __attribute__((target("avx2,bmi,bmi2")))
#define PULLDIST_INLINE PULLDIST_TARGET __attribute__((always_inline)) inline

// A mantissa is loaded as the 16 bytes that end with its last digit. The
// mask for f fraction digits and w whole digits moves each whole digit one
// lane up, over the dot, so that the digits stand right-aligned without it,
// and clears every lane before them (the sign and the previous word).
struct DigitShuffles {
    alignas(16) std::uint8_t lanes[16][16][16];
    constexpr DigitShuffles() : lanes() {
        for (int f = 0; f < 16; ++f) {
            for (int w = 0; w < 16; ++w) {
                const int dotLane = 15 - f;
                for (int lane = 0; lane < 16; ++lane) {
                    const int source = lane > dotLane ? lane : lane - 1;
                    const bool digit = lane > dotLane || source >= dotLane - w;
                    lanes[f][w][lane] = digit && source >= 0 ? static_cast<std::uint8_t>(source) : 0x80;
                }
            }
        }
    }
};
constexpr DigitShuffles digitShuffles;

// A line of a run: where it starts and how its six words are laid out.
struct LineLayout {
    const char* start;
    LineShapes::Shape::Words words;
    LineShapes::Shape::Conversion conversion;
};

PULLDIST_INLINE std::uint64_t bitsOf(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

PULLDIST_INLINE std::uint64_t bytesEqual(__m256i low, __m256i high, char c) {
    const __m256i v = _mm256_set1_epi8(c);
    return bitsOf(_mm256_cmpeq_epi8(low, v), _mm256_cmpeq_epi8(high, v));
}

// The classes of 64 bytes of a line, one bit per byte.
struct Classes {
    std::uint64_t feeds, blanks, dots, minus, plus, marks, digits;
};

PULLDIST_INLINE Classes classify(const char* p) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i lower = _mm256_set1_epi8(0x20), e = _mm256_set1_epi8('e');  // 'E' | 0x20 is 'e'
    const __m256i zero = _mm256_set1_epi8('0'), nine = _mm256_set1_epi8(9);
    const __m256i lowDigits = _mm256_sub_epi8(low, zero), highDigits = _mm256_sub_epi8(high, zero);
    Classes c;
    c.feeds = bytesEqual(low, high, '\n');
    // White space as strtod skips it: blanks, tabs, carriage returns, vertical
    // tabs and form feeds (9 to 13; the line feed among them ends the line).
    const __m256i tab = _mm256_set1_epi8('\t'), four = _mm256_set1_epi8(4);
    const __m256i lowControl = _mm256_sub_epi8(low, tab), highControl = _mm256_sub_epi8(high, tab);
    c.blanks = bytesEqual(low, high, ' ') | bitsOf(_mm256_cmpeq_epi8(_mm256_min_epu8(lowControl, four), lowControl),
                                                   _mm256_cmpeq_epi8(_mm256_min_epu8(highControl, four), highControl));
    c.dots = bytesEqual(low, high, '.');
    c.minus = bytesEqual(low, high, '-');
    c.plus = bytesEqual(low, high, '+');
    c.marks =
        bitsOf(_mm256_cmpeq_epi8(_mm256_or_si256(low, lower), e), _mm256_cmpeq_epi8(_mm256_or_si256(high, lower), e));
    c.digits = bitsOf(_mm256_cmpeq_epi8(_mm256_min_epu8(lowDigits, nine), lowDigits),
                      _mm256_cmpeq_epi8(_mm256_min_epu8(highDigits, nine), highDigits));
    return c;
}

// White space other than the line feed.
PULLDIST_INLINE bool isBlank(char c) {
    return c != '\n' && isNumberSpace(c);
}

// The first position from `from` on whose bit is set in the three windows
// of `mask`, or longestVectorLine when there is none.
PULLDIST_INLINE unsigned nextSet(const std::uint64_t (&mask)[3], unsigned from) {
    unsigned window = from >> 6;
    if (window >= 3) return longestVectorLine;
    std::uint64_t bits = mask[window] & (~std::uint64_t{0} << (from & 63));
    while (!bits) {
        if (++window == 3) return longestVectorLine;
        bits = mask[window];
    }
    return 64 * window + static_cast<unsigned>(_tzcnt_u64(bits));
}

// The layout of the line at p, whose line feed is at `feed` and whose
// bytes' classes are `key`, for a shape not seen before: false unless its
// first six words are decimals of one to nineteen digits, an optional
// sign, whole digits, an optional dot and fraction digits, then perhaps an
// exponent mark, a sign and one to three digits. Fifteen digits keep the
// mantissa below 2^53 and within the sixteen lanes of a register, the dot
// included; nineteen keep it below 2^64, with the last eight read apart.
// The runs of blanks and digits are found from the masks, a word at a time,
// so that a file of hundreds of shapes pays little for each new one.
PULLDIST_INLINE bool layOutShape(const char* p, unsigned feed, const std::uint64_t (&key)[3][5],
                                 LineShapes::Shape& shape) {
    std::uint64_t words[3], notDigits[3];
    for (unsigned w = 0; w < 3; ++w) {
        const unsigned from = 64 * w;
        const std::uint64_t line = feed >= from + 64 ? ~0ULL : feed <= from ? 0 : _bzhi_u64(~0ULL, feed - from);
        words[w] = line & ~key[w][0];
        notDigits[w] = ~key[w][4];  // the line feed and everything after it among them
    }
    unsigned at = 0;
    shape.exponents = false;
    bool wide = false, integers = true;
    for (int k = 0; k < 6; ++k) {
        at = nextSet(words, at);
        if (at >= feed) return false;
        const unsigned wordStart = at;
        const unsigned sign = p[at] == '-';
        at += sign | (p[at] == '+');
        const unsigned wholeStart = at;
        at = nextSet(notDigits, at);
        const unsigned wholeDigits = at - wholeStart;
        const bool dotted = p[at] == '.';
        unsigned fractionDigits = 0;
        if (dotted) {
            const unsigned fractionStart = ++at;
            at = nextSet(notDigits, at);
            fractionDigits = at - fractionStart;
        }
        if (wholeDigits + fractionDigits < 1 || wholeDigits + fractionDigits > 19) return false;
        // The digit lanes: an integer's digits stand right-aligned as they
        // are, with no dot to step over, as a fraction's digits do.
        const unsigned whole = dotted ? wholeDigits : 0;
        const unsigned fraction = dotted ? fractionDigits : wholeDigits;
        // Beyond fifteen digits the last eight are read apart, and must hold
        // no dot; the register takes the rest (at most eleven digits and the dot).
        const bool wideWord = wholeDigits + fractionDigits > 15;
        if (wideWord && fraction < 8) return false;
        const unsigned apart = wideWord ? 8 : 0;
        wide |= wideWord;
        integers &= !dotted;
        shape.words.lowEnd[k] = static_cast<std::uint8_t>(wideWord ? at : 0);
        shape.words.start[k] = static_cast<std::uint8_t>(wordStart);
        shape.words.mantissaEnd[k] = static_cast<std::uint8_t>(at - apart);
        shape.words.digits[k] = static_cast<std::uint8_t>((fraction - apart) | whole << 4);
        shape.words.sign[k] = static_cast<std::uint8_t>(sign);
        shape.words.exponent[k] = static_cast<std::int8_t>(-static_cast<int>(fractionDigits));
        shape.fractionDigits[k] = static_cast<std::uint8_t>(fractionDigits);
        shape.exponentEnd[k] = 4;  // an exponent of no digits: four bytes from the line's start
        shape.exponentDigits[k] = 0;
        shape.exponentNegative[k] = 0;
        if ((p[at] | 0x20) == 'e') {
            ++at;
            shape.exponentNegative[k] = p[at] == '-';
            if (p[at] == '+' || p[at] == '-') ++at;
            const unsigned digitsStart = at;
            at = nextSet(notDigits, at);
            const unsigned digits = at - digitsStart;
            if (digits < 1 || digits > 3) return false;
            shape.exponentEnd[k] = static_cast<std::uint8_t>(at);
            shape.exponentDigits[k] = static_cast<std::uint8_t>(digits);
            shape.exponents = true;
            integers = false;
        }
        // A word ends at a blank, the sixth also at the line feed.
        if (!((at < feed && isBlank(p[at])) || (k == 5 && at == feed))) return false;
    }
    using Conversion = LineShapes::Shape::Conversion;
    shape.conversion = wide ? Conversion::wide : integers ? Conversion::integers : Conversion::scaled;
    return true;
}

// The value of the zero to three exponent digits that end at `end`.
PULLDIST_INLINE unsigned exponentValue(const char* end, unsigned digits) {
    std::uint32_t t;
    std::memcpy(&t, end - 4, sizeof t);  // the last digit in the top byte
    t ^= 0x30303030u;
    t &= static_cast<std::uint32_t>(~std::uint64_t{0} << (32 - 8 * digits));
    return (t >> 24) + 10 * (t >> 16 & 0xFF) + 100 * (t >> 8 & 0xFF);
}

// The line at p: false unless it is a short plain line. `length` is where
// its first line feed lies (longestVectorLine when it lies beyond the
// windows), whatever the answer, so that the next line's address never waits
// on the checks.
PULLDIST_INLINE bool layOutLine(const char* p, const char* end, LineLayout& layout, unsigned& length,
                                LineShapes& shapes) {
    // The classes of the line's bytes, in one, two or three windows of 64;
    // the bytes after the line feed belong to the next line and are cleared.
    Classes window[3];
    window[0] = classify(p);
    unsigned feed;
    if (window[0].feeds) {
        feed = static_cast<unsigned>(_tzcnt_u64(window[0].feeds));
    } else {
        window[1] = classify(p + 64);
        if (window[1].feeds) {
            feed = 64 + static_cast<unsigned>(_tzcnt_u64(window[1].feeds));
        } else {
            window[2] = classify(p + 128);
            feed = 128 + static_cast<unsigned>(_tzcnt_u64(window[2].feeds));  // 192 when there is none
        }
    }
    length = feed;
    if (feed >= longestVectorLine || feed >= static_cast<std::size_t>(end - p)) return false;
    // The shape is where the line feed, the blanks, dots, minus signs,
    // exponent marks and digits lie; every other byte is then a plus sign.
    // Its two slots: from the blanks and minus signs of each window, which
    // set a trajectory's shapes apart (the widths of the numbers, their signs
    // and the signs of their exponents). A shape has one length, so the
    // windows it takes are always the same.
    constexpr std::uint64_t mixers[3][2] = {{0x9E3779B97F4A7C15ULL, 0x94D049BB133111EBULL},
                                            {0xD6E8FEB86659FD93ULL, 0xC2B2AE3D27D4EB4FULL},
                                            {0x165667B19E3779F9ULL, 0x27D4EB2F165667C5ULL}};
    const unsigned windows = feed / 64 + 1;
    std::uint64_t key[3][5] = {};
    std::uint64_t odd = 0, mixed = 0;
    for (unsigned w = 0; w < windows; ++w) {
        const unsigned from = 64 * w;
        const std::uint64_t line = feed >= from + 64 ? ~0ULL : _bzhi_u64(~0ULL, feed - from);
        const Classes& c = window[w];
        key[w][0] = c.blanks & line;
        key[w][1] = c.dots & line;
        key[w][2] = c.minus & line;
        key[w][3] = c.marks & line;
        key[w][4] = c.digits & line;
        // Every byte of the line is a blank, a digit, a dot, a sign or an exponent mark.
        odd |= line & ~(key[w][0] | key[w][1] | key[w][2] | key[w][3] | key[w][4] | c.plus);
        mixed ^= key[w][0] * mixers[w][0] ^ key[w][2] * mixers[w][1];
    }
    const std::size_t slot = ((mixed ^ mixed >> 29) * 0xBF58476D1CE4E5B9ULL) >> (64 - LineShapes::slotBits);
    const auto differsFrom = [&](const LineShapes::Shape& shape) {
        // A short line has nothing in the later windows, nor has a known shape of its length.
        std::uint64_t differs = shape.feed ^ feed;
        for (unsigned w = 0; w < windows; ++w) {
            for (int c = 0; c < 5; ++c) differs |= shape.key[w][c] ^ key[w][c];
        }
        return differs != 0;
    };
    LineShapes::Shape* found = &shapes.shapes[slot];
    bool differs = differsFrom(*found);
    if (differs) {
        LineShapes::Shape* const other = &shapes.shapes[slot ^ 1];
        if (!differsFrom(*other)) {
            found = other;
            differs = false;
        } else if (shapes.lastUsed[slot >> 1] == (slot & 1)) {
            found = other;  // a new shape takes the place of the one of the two used longer ago
        }
    }
    LineShapes::Shape& known = *found;
    shapes.lastUsed[slot >> 1] = static_cast<std::uint8_t>(found - shapes.shapes) & 1;
    if (!differs && known.refused) return false;
    if (differs) {
        if (odd) return false;
        // A shape is judged once: a refused one is remembered as well, so that
        // its later lines go straight to the scalar readers.
        known.refused = !layOutShape(p, feed, key, known);
        known.feed = feed;
        std::memcpy(known.key, key, sizeof key);
        if (known.refused) return false;
    }
    // The layout of the shape; exponents are read from this line's digits.
    layout.start = p;
    layout.words = known.words;
    layout.conversion = known.conversion;
    if (known.exponents) {
        // Beyond the exact powers of ten a short shape is refused; a wide one,
        // converted number by number, takes powers that its exponents can hold.
        const int widest = known.conversion == LineShapes::Shape::Conversion::wide ? 120 : 22;
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            const int fraction = known.fractionDigits[k];
            const int magnitude = static_cast<int>(exponentValue(p + known.exponentEnd[k], known.exponentDigits[k]));
            const int exponent = (known.exponentNegative[k] ? -magnitude : magnitude) - fraction;
            odd |= static_cast<unsigned>(exponent + widest) > static_cast<unsigned>(2 * widest);
            layout.words.exponent[k] = static_cast<std::int8_t>(exponent);
        }
    }
    return odd == 0;
}

// The mantissas that the register holds of words k and k + 1 of a line:
// their digits without the dot, but for the last eight of a wide word.
PULLDIST_INLINE __m128i pairMantissas(const LineLayout& line, int k) {
    const LineShapes::Shape::Words& w = line.words;
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(line.start + w.mantissaEnd[k] - 16))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.start + w.mantissaEnd[k + 1] - 16)), 1);
    const __m256i masks = _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(digitShuffles.lanes[w.digits[k] & 15][w.digits[k] >> 4]))),
        _mm_load_si128(
            reinterpret_cast<const __m128i*>(digitShuffles.lanes[w.digits[k + 1] & 15][w.digits[k + 1] >> 4])),
        1);
    // Digit values, right-aligned, most significant first, zeros before them.
    const __m256i values = _mm256_shuffle_epi8(_mm256_subs_epu8(raw, _mm256_set1_epi8('0')), masks);
    // Pairs, fours, then eights of digits: [high 8, low 8] in each half.
    const __m256i pairs = _mm256_maddubs_epi16(values, _mm256_set1_epi16(0x010A));
    const __m256i fours = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x00010064));
    const __m256i packed = _mm256_packus_epi32(fours, fours);
    const __m256i eights = _mm256_madd_epi16(packed, _mm256_set1_epi32(0x00012710));
    // high * 10^8 + low in the 64-bit elements 0 and 2, then moved together.
    const __m256i mantissas =
        _mm256_add_epi64(_mm256_mul_epu32(eights, _mm256_set1_epi64x(100000000)), _mm256_srli_epi64(eights, 32));
    return _mm256_castsi256_si128(_mm256_permute4x64_epi64(mantissas, 0x08));
}

// The values of words k and k + 1 of a line of fifteen digits or fewer a
// word, converted side by side in the two halves of the vector registers,
// stored to out[0] and out[1].
template <bool integers>
PULLDIST_INLINE void convertPair(const LineLayout& line, int k, double* out) {
    const LineShapes::Shape::Words& w = line.words;
    const __m128i both = pairMantissas(line, k);
    // Below 2^52 a mantissa becomes a double exactly by its bits: 2^52 + m - 2^52.
    const __m128i magic = _mm_set1_epi64x(0x4330000000000000LL);
    const __m128d exact = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(both, magic)), _mm_castsi128_pd(magic));
    // One exactly rounded operation with an exact power of ten: a division,
    // or a multiplication for a positive decimal exponent.
    // Integers need neither: the divider is the slowest unit on the way.
    __m128d magnitudes = exact;
    if (!integers) {
        const int a = w.exponent[k], b = w.exponent[k + 1];
        const __m128d scales =
            _mm_set_pd(exactPowersOfTen[(b < 0 ? -b : b) & 31], exactPowersOfTen[(a < 0 ? -a : a) & 31]);
        magnitudes = _mm_div_pd(exact, scales);
        if (a > 0 || b > 0) {
            const __m128d enlarge = _mm_castsi128_pd(_mm_set_epi64x(b > 0 ? -1 : 0, a > 0 ? -1 : 0));
            magnitudes = _mm_blendv_pd(magnitudes, _mm_mul_pd(exact, scales), enlarge);
        }
    }
    const __m128i signs = _mm_set_epi64x(static_cast<long long>(std::uint64_t{w.sign[k + 1]} << 63),
                                         static_cast<long long>(std::uint64_t{w.sign[k]} << 63));
    _mm_storeu_pd(out, _mm_or_pd(magnitudes, _mm_castsi128_pd(signs)));
}

// The value of word k of a wide line, whose mantissa the register gave
// but for the last eight digits of a wide word: fast_float's 128-bit product
// of Eisel and Lemire, which rounds exactly (for the words of such a line
// that the exact division would take, too: one way for every word spares a
// branch that the mix of widths would mispredict), or, for the rare
// products too close to a halfway point for 128 bits to decide, fast_float's
// whole conversion of the word.
PULLDIST_INLINE double wideValue(const LineLayout& line, int k, std::uint64_t mantissa) {
    const LineShapes::Shape::Words& w = line.words;
    if (w.lowEnd[k]) mantissa = mantissa * 100000000 + eightDigits(line.start + w.lowEnd[k] - 8);
    const int power = w.exponent[k];
    double magnitude;
    const fast_float::adjusted_mantissa rounded =
        fast_float::compute_float<fast_float::binary_format<double>>(power, mantissa);
    if (rounded.power2 >= 0) {
        fast_float::to_float(false, rounded, magnitude);
    } else {
        const char* number = line.start + w.start[k] + (w.sign[k] | (line.start[w.start[k]] == '+'));
        fast_float::from_chars(number, line.start + longestVectorLine, magnitude);
    }
    return w.sign[k] ? -magnitude : magnitude;
}

PULLDIST_INLINE void convertWideLine(const LineLayout& line, double* out) {
    for (int k = 0; k < 6; k += 2) {
        alignas(16) std::uint64_t mantissas[2];
        _mm_store_si128(reinterpret_cast<__m128i*>(mantissas), pairMantissas(line, k));
        out[k] = wideValue(line, k, mantissas[0]);
        out[k + 1] = wideValue(line, k + 1, mantissas[1]);
    }
}

}  // namespace

PULLDIST_TARGET std::size_t readShortPlainLines(const char* begin, const char* end, double (*fields)[6],
                                                std::uint32_t* lengths, std::size_t most, LineShapes& shapes) {
    if (most > shortLineRun) most = shortLineRun;
    // First the layout of every line of the run, whose only chain from line
    // to line is the line feed; then the conversions, all independent.
    LineLayout layouts[shortLineRun];
    std::size_t lines = 0;
    const char* p = begin;
    while (lines < most && p < end) {
        unsigned length;
        if (!layOutLine(p, end, layouts[lines], length, shapes)) break;
        lengths[lines++] = length;
        p += length + 1;
    }
    for (std::size_t line = 0; line < lines; ++line) {
        switch (layouts[line].conversion) {
            case LineShapes::Shape::Conversion::scaled:
                for (int k = 0; k < 6; k += 2) convertPair<false>(layouts[line], k, fields[line] + k);
                break;
            case LineShapes::Shape::Conversion::integers:
                for (int k = 0; k < 6; k += 2) convertPair<true>(layouts[line], k, fields[line] + k);
                break;
            case LineShapes::Shape::Conversion::wide:
                convertWideLine(layouts[line], fields[line]);
                break;
        }
    }
    return lines;
}

#else

bool vectorInstructionsAvailable() {
    return false;
}

std::size_t readShortPlainLines(const char*, const char*, double (*)[6], std::uint32_t*, std::size_t, LineShapes&) {
    return 0;
}

#endif

}  // namespace pulldist
