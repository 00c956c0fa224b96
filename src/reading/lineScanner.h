// Streaming a trajectory file line by line in large blocks and reading the six
// numbers of each line, with memory independent of the file and of the length
// of a line.
//
// Which reader takes which line. Every one gives strtod's values to the bit;
// a line that a faster reader refuses goes to the next one down.
//
//   reader                    takes                                              where
//   vector reader             runs of lines up to 192 bytes whose first six     vectorLineReader.h
//                             words are: optional '-' or '+', 1-15 digits with
//                             or without a '.' among them, optional exponent
//                             of 1-3 digits, |power of ten| <= 22; or 16-19
//                             digits, the last eight without the '.', and
//                             |power of ten| <= 120 (by fast_float's 128-bit
//                             product);
//                             words separated by any white space. Refused
//                             shapes are remembered; after a refusal it rests
//                             for 1, 2, 4 ... 64 lines
//   plain-line parser         whole lines whose first six words are decimals:   plainLineParser.h
//                             optional sign, digits with or without '.',
//                             optional exponent; up to 8 whole and 7 fraction
//                             digits with a 3-digit exponent by one exactly
//                             rounded operation, up to 8 whole digits and 19
//                             in all by it or fast_float's 128-bit product,
//                             any other by fast_float's whole conversion
//   number parser, decimals   one decimal of any length: fast_float            numberParser.h
//   number parser, others     hexadecimal, inf, nan(...): strtod itself         numberParser.h
//   line pieces               a line that straddles two blocks or chunks, of    linePieces.h
//                             any length
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "common/userError.h"
#include "reading/lineFields.h"
#include "reading/linePieces.h"
#include "reading/plainLineParser.h"
#include "reading/vectorLineReader.h"

namespace pulldist {

constexpr std::size_t defaultBlockSize = std::size_t{1} << 20;
// Zeroed room around the block: the plain-line parser reads whole words up to
// 7 bytes past a line's end, the vector reader loads 64 bytes from a line's
// start (up to longestVectorLine for a long one) and 16 bytes that end with a number.
constexpr std::size_t blockFront = 16;
constexpr std::size_t blockBack = longestVectorLine;

// Whether runs of short lines go to the vector reader: where the processor
// has its instructions, unless PULLDIST_SCALAR_LINES=1 in the environment
// sends every line to the scalar readers (to compare the two on a file).
bool useVectorReader();

// The fast readers' state, carried from one stretch of lines to the next:
// the line shapes the vector reader knows, and how long it rests after a
// line it refused at the start of a run, so that a file of forms it does not
// take pays for few failed attempts.
struct LineReaders {
    bool vectorLines = useVectorReader();
    std::size_t vectorRest = 0;  // lines left to the scalar readers before the next attempt
    std::size_t restAfterRefusal = 1;
    LineShapes shapes;
};

// Calls onLine(lengthInBytes, fields, numbersRead) for the lines that start
// at p and end with a line feed before `end`, at most `most` of them (at
// least 2), with the fastest reader that takes each line. Returns where it
// stopped: at the start of the first line without a line feed before `end`,
// or after the last line read. The 16 bytes before p and the blockBack after `end`
// must be readable.
template <class OnLine>
const char* readWholeLines(const char* p, const char* end, LineReaders& readers, OnLine&& onLine,
                           std::size_t most = std::numeric_limits<std::size_t>::max()) {
    constexpr std::size_t longestRest = 64;
    double fields[fieldsPerLine];
    double secondFields[fieldsPerLine];
    double runFields[shortLineRun][fieldsPerLine];
    std::uint32_t runLengths[shortLineRun];
    std::size_t lines = 0;
    while (p < end && lines + 1 < most) {
        if (readers.vectorLines && readers.vectorRest == 0) {
            const std::size_t read = readShortPlainLines(p, end, runFields, runLengths,
                                                         std::min(shortLineRun, most - lines), readers.shapes);
            for (std::size_t k = 0; k < read; ++k) {
                onLine(static_cast<std::int64_t>(runLengths[k]), runFields[k], fieldsPerLine);
                p += runLengths[k] + 1;
            }
            lines += read;
            if (read == 0) {
                readers.vectorRest = readers.restAfterRefusal;
                readers.restAfterRefusal = std::min(2 * readers.restAfterRefusal, longestRest);
            } else {
                readers.restAfterRefusal = 1;
            }
            if (read == shortLineRun) continue;
            if (p >= end || lines + 1 >= most) break;
        }
        const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        if (!nl) break;
        // Two whole lines are parsed side by side: the processor overlaps
        // their chains of work.
        const char* next = nl + 1;
        const char* nl2 =
            next < end ? static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)))
                       : nullptr;
        if (nl2) {
            const int plain = parsePlainLines(p, nl, next, nl2, fields, secondFields);
            const int first = plain & 1 ? fieldsPerLine : parseLineFields(p, nl, fields);
            const int second = plain & 2 ? fieldsPerLine : parseLineFields(next, nl2, secondFields);
            onLine(static_cast<std::int64_t>(nl - p), fields, first);
            onLine(static_cast<std::int64_t>(nl2 - next), secondFields, second);
            p = nl2 + 1;
            lines += 2;
            readers.vectorRest -= std::min<std::size_t>(readers.vectorRest, 2);
            continue;
        }
        const int numbers = parsePlainLine(p, nl, fields) ? fieldsPerLine : parseLineFields(p, nl, fields);
        onLine(static_cast<std::int64_t>(nl - p), fields, numbers);
        p = nl + 1;
        lines += 1;
        readers.vectorRest -= std::min<std::size_t>(readers.vectorRest, 1);
    }
    return p;
}

// Calls onLine(lengthInBytes, fields, numbersRead) for every line of the open
// file `fd`, reading at most `byteLimit` bytes of it: a line ends at a line
// feed that is not part of it, the last one may lack it, and a line feed at
// the very end adds no empty line. numbersRead is how many of the six fields
// the line held (the others read 0).
template <class OnLine>
void scanLines(int fd, const std::string& fileName, OnLine&& onLine, std::size_t blockSize = defaultBlockSize,
               std::int64_t byteLimit = std::numeric_limits<std::int64_t>::max()) {
    std::vector<char> block(blockFront + blockSize + blockBack);
    std::int64_t left = byteLimit;
    LinePieces pieces;
    bool inLine = false;
    std::int64_t lineLength = 0;
    double fields[fieldsPerLine];
    LineReaders readers;
    for (;;) {
        const std::size_t want =
            left < static_cast<std::int64_t>(blockSize) ? static_cast<std::size_t>(left) : blockSize;
        if (want == 0) break;
        const ssize_t n = ::read(fd, block.data() + blockFront, want);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UserError("cannot read " + fileName + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        left -= n;
        const char* p = block.data() + blockFront;
        const char* const end = p + n;
        if (inLine) {
            // The line that the previous block left unfinished.
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            pieces.append(p, nl ? nl : end);
            lineLength += (nl ? nl : end) - p;
            if (!nl) continue;
            const int numbers = pieces.finish(fields);
            onLine(lineLength, fields, numbers);
            inLine = false;
            lineLength = 0;
            p = nl + 1;
        }
        p = readWholeLines(p, end, readers, onLine);
        if (p < end) {
            pieces.start();
            pieces.append(p, end);
            lineLength = end - p;
            inLine = true;
        }
    }
    if (inLine) {
        const int numbers = pieces.finish(fields);
        onLine(lineLength, fields, numbers);
    }
}

}  // namespace pulldist
