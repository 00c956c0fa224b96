#include "vectorLineReader.h"

#if defined(__x86_64__) && defined(__GNUC__)
#define PULLDIST_VECTOR_LINES 1
#include <immintrin.h>
#endif

#include <cstring>

namespace pulldist {

#ifdef PULLDIST_VECTOR_LINES

bool vectorLinesSupported() {
    static const bool supported = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
                                  __builtin_cpu_supports("bmi2");
    return supported;
}

namespace {

// Every function that uses the vector instructions carries the target
// attribute and stays in this file, so nothing compiled for them can be
// called on a processor without them.
#define PULLDIST_TARGET __attribute__((target("avx2,bmi,bmi2")))
#define PULLDIST_INLINE PULLDIST_TARGET __attribute__((always_inline)) inline

// The exact powers of ten a fraction of one to eight digits divides by,
// padded to sixteen so that an index masked to four bits stays inside.
alignas(16) constexpr double divisors[16] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1, 1, 1, 1, 1, 1, 1};

// A number is loaded as the 16 bytes that end with its last digit. The mask
// for f fraction digits and w whole digits moves each whole digit one lane
// up, over the dot, so that the digits stand right-aligned without it, and
// clears every lane before them (the sign and the previous word).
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

// Where the numbers of a run of lines end, and how each one is shaped.
struct NumberLayout {
    const char* end;      // one past the last digit
    std::uint32_t shape;  // fraction digits | whole digits << 4
    std::uint64_t sign;   // the sign bit of the field
};

PULLDIST_INLINE std::uint64_t bitsOf(__m256i low, __m256i high) {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(low)) |
           static_cast<std::uint64_t>(static_cast<std::uint32_t>(_mm256_movemask_epi8(high))) << 32;
}

PULLDIST_INLINE std::uint64_t bytesEqual(__m256i low, __m256i high, char c) {
    const __m256i v = _mm256_set1_epi8(c);
    return bitsOf(_mm256_cmpeq_epi8(low, v), _mm256_cmpeq_epi8(high, v));
}

// The line at p: false unless it is a short plain line. `length` is where
// its first line feed lies (64 when there is none), whatever the answer, so
// that the next line's address never waits on the checks.
PULLDIST_INLINE bool layOutLine(const char* p, const char* end, NumberLayout* numbers, unsigned& length,
                                LineShapes& shapes) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const std::uint64_t feeds = bytesEqual(low, high, '\n');
    const std::uint64_t blanks = bytesEqual(low, high, ' ');
    const std::uint64_t dots = bytesEqual(low, high, '.');
    const std::uint64_t minus = bytesEqual(low, high, '-');
    const __m256i lowDigits = _mm256_sub_epi8(low, _mm256_set1_epi8('0'));
    const __m256i highDigits = _mm256_sub_epi8(high, _mm256_set1_epi8('0'));
    const __m256i nine = _mm256_set1_epi8(9);
    const std::uint64_t digits = bitsOf(_mm256_cmpeq_epi8(_mm256_min_epu8(lowDigits, nine), lowDigits),
                                        _mm256_cmpeq_epi8(_mm256_min_epu8(highDigits, nine), highDigits));
    const unsigned feed = static_cast<unsigned>(_tzcnt_u64(feeds));
    length = feed;
    if (feed >= 64 || feed >= static_cast<std::size_t>(end - p)) return false;

    // Every test below adds bits to `odd` instead of taking a branch or a
    // flag: the line is plain when none was set.
    const std::uint64_t line = _bzhi_u64(~0ULL, feed);
    const std::uint64_t words = (dots | minus | digits) & line;
    std::uint64_t odd = ((words | blanks) & line) ^ line;  // anything but blanks, signs, dots and digits

    // A shape seen before: the same layout, and plain unless a byte outside
    // the words is something other than a blank.
    LineShapes::Shape& known = shapes.shapes[((dots ^ minus * 0x9E3779B97F4A7C15ULL) * 0xBF58476D1CE4E5B9ULL) >> 60];
    if (known.feed == feed && known.dots == dots && known.minus == minus && known.words == words) {
#pragma GCC unroll 6
        for (int k = 0; k < 6; ++k) {
            numbers[k].end = p + known.stop[k];
            numbers[k].shape = known.digits[k];
            numbers[k].sign = static_cast<std::uint64_t>(known.sign[k]) << 63;
        }
        return odd == 0;
    }

    const std::uint64_t starts = words & ~(words << 1);
    const std::uint64_t ends = ~words & (words << 1);

    // Word by word: its start, its end and its dot are the lowest bits left
    // of their masks. Signs only where a word starts, and exactly one dot per
    // word: the k-th dot inside the k-th word with a digit on either side.
    std::uint64_t s = starts, e = ends, d = dots & line;
    unsigned stop = 0;
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k) {
        const unsigned start = static_cast<unsigned>(_tzcnt_u64(s));
        const unsigned dot = static_cast<unsigned>(_tzcnt_u64(d));
        stop = static_cast<unsigned>(_tzcnt_u64(e));
        s = _blsr_u64(s);
        e = _blsr_u64(e);
        d = _blsr_u64(d);
        const unsigned sign = static_cast<unsigned>(_bextr_u64(minus, start, 1));
        const unsigned whole = dot - start - sign;  // wraps when the dot lies before the word
        const unsigned fraction = stop - dot - 1;   // wraps when it lies beyond
        // One to eight digits on either side of the dot, fifteen at most.
        odd |= (((whole - 1) | (fraction - 1)) & ~7u) | ((whole + fraction) & ~15u);
        numbers[k].end = p + (stop & 63);
        numbers[k].shape = (fraction & 15) | (whole & 15) << 4;
        numbers[k].sign = static_cast<std::uint64_t>(sign) << 63;
    }
    odd |= static_cast<std::uint64_t>(feed < stop);  // fewer than six words: the missing end reads 64
    const std::uint64_t sixWords = _bzhi_u64(~0ULL, stop);
    odd |= minus & ~starts & sixWords;
    odd |= static_cast<std::uint64_t>(_mm_popcnt_u64(dots & sixWords)) ^ 6;
    if (odd != 0) return false;
    known.feed = feed;
    known.dots = dots;
    known.minus = minus;
    known.words = words;
#pragma GCC unroll 6
    for (int k = 0; k < 6; ++k) {
        known.stop[k] = static_cast<std::uint8_t>(numbers[k].end - p);
        known.digits[k] = static_cast<std::uint8_t>(numbers[k].shape);
        known.sign[k] = static_cast<std::uint8_t>(numbers[k].sign >> 63);
    }
    return true;
}

// The values of two numbers, converted side by side in the two halves of
// the vector registers, stored to out[0] and out[1].
PULLDIST_INLINE void convertPair(const NumberLayout& a, const NumberLayout& b, double* out) {
    const __m256i raw = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a.end - 16))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b.end - 16)), 1);
    const __m256i masks = _mm256_inserti128_si256(
        _mm256_castsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(digitShuffles.lanes[a.shape & 15][a.shape >> 4 & 15]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(digitShuffles.lanes[b.shape & 15][b.shape >> 4 & 15])), 1);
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
    const __m128i both = _mm256_castsi256_si128(_mm256_permute4x64_epi64(mantissas, 0x08));
    // Below 2^52 a mantissa becomes a double exactly by its bits: 2^52 + m - 2^52.
    const __m128i magic = _mm_set1_epi64x(0x4330000000000000LL);
    const __m128d exact = _mm_sub_pd(_mm_castsi128_pd(_mm_or_si128(both, magic)), _mm_castsi128_pd(magic));
    const __m128d powers = _mm_set_pd(divisors[b.shape & 15], divisors[a.shape & 15]);
    const __m128d magnitudes = _mm_div_pd(exact, powers);
    const __m128i signs = _mm_set_epi64x(static_cast<long long>(b.sign), static_cast<long long>(a.sign));
    _mm_storeu_pd(out, _mm_or_pd(magnitudes, _mm_castsi128_pd(signs)));
}

}  // namespace

PULLDIST_TARGET std::size_t readShortPlainLines(const char* begin, const char* end, double (*fields)[6],
                                                std::uint32_t* lengths, std::size_t most, LineShapes& shapes) {
    if (most > shortLineRun) most = shortLineRun;
    // First the layout of every line of the run, whose only chain from line
    // to line is the line feed; then the conversions, all independent.
    NumberLayout numbers[shortLineRun * 6];
    std::size_t lines = 0;
    const char* p = begin;
    while (lines < most && p < end) {
        unsigned length;
        if (!layOutLine(p, end, numbers + 6 * lines, length, shapes)) break;
        lengths[lines++] = length;
        p += length + 1;
    }
    double* out = fields[0];  // the fields of the run, one line after another
    for (std::size_t k = 0; k < 6 * lines; k += 2) convertPair(numbers[k], numbers[k + 1], out + k);
    return lines;
}

#else

bool vectorLinesSupported() {
    return false;
}

std::size_t readShortPlainLines(const char*, const char*, double (*)[6], std::uint32_t*, std::size_t, LineShapes&) {
    return 0;
}

#endif

}  // namespace pulldist
