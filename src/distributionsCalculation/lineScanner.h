// Streaming a trajectory file line by line in large blocks and reading the six
// numbers of each line, with memory independent of the file and of the length
// of a line.
#pragma once

#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "numberParser.h"
#include "userError.h"
#include "vectorLineReader.h"

namespace pulldist {

constexpr int fieldsPerLine = 6;

// Reads up to six numbers from one line held whole; numbers after the first
// that fails to parse, and all missing ones, are 0.
void parseLineFields(const char* begin, const char* end, double fields[fieldsPerLine]);

// The same for a line that arrives in pieces (a line longer than a block, or
// one that straddles two blocks). It keeps only the text from the current
// parse position on, and only while a number there may still grow: a line of
// any length costs at most one block plus one number.
class LinePieces {
public:
    void start();
    void append(const char* begin, const char* end);
    void finish(double fields[fieldsPerLine]);

private:
    void parsePending(bool lineEnded);

    std::string pending_;
    double values_[fieldsPerLine] = {};
    int count_ = 0;
    bool done_ = false;
    bool scanning_ = false;  // prefix_ and scanned_ describe the number at the front of pending_
    std::size_t scanned_ = 0;
    NumberPrefix prefix_;
};

constexpr std::size_t defaultBlockSize = std::size_t{1} << 20;
constexpr std::size_t blockFront = 16;
constexpr std::size_t blockBack = 128;

// Calls onLine(lengthInBytes, fields) for every line of the open file `fd`:
// a line ends at a line feed that is not part of it, the last one may lack
// it, and a line feed at the very end adds no empty line.
template <class OnLine>
void scanLines(int fd, const std::string& fileName, OnLine&& onLine, std::size_t blockSize = defaultBlockSize) {
    // Zeroed room around the block: the plain-line parser reads whole words
    // up to 7 bytes past a line's end, the vector reader loads 64 bytes from
    // a line's start (128 for a long one) and 16 bytes that end with a number.
    std::vector<char> block(blockFront + blockSize + blockBack);
    LinePieces pieces;
    bool inLine = false;
    std::int64_t lineLength = 0;
    double fields[fieldsPerLine];
    double secondFields[fieldsPerLine];
    const bool vectorLines = vectorLinesSupported();
    double runFields[shortLineRun][fieldsPerLine];
    std::uint32_t runLengths[shortLineRun];
    LineShapes shapes;
    for (;;) {
        const ssize_t n = ::read(fd, block.data() + blockFront, blockSize);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw UserError("cannot read " + fileName + ": " + std::strerror(errno));
        }
        if (n == 0) break;
        const char* p = block.data() + blockFront;
        const char* const end = p + n;
        while (p < end) {
            if (vectorLines && !inLine) {
                // Runs of short lines in the common form, read with vector instructions.
                const std::size_t read = readShortPlainLines(p, end, runFields, runLengths, shortLineRun, shapes);
                for (std::size_t k = 0; k < read; ++k) {
                    onLine(static_cast<std::int64_t>(runLengths[k]), runFields[k]);
                    p += runLengths[k] + 1;
                }
                if (read == shortLineRun) continue;
                if (p >= end) break;
            }
            const char* nl = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            if (!nl) {
                if (!inLine) pieces.start();
                pieces.append(p, end);
                lineLength += end - p;
                inLine = true;
                break;
            }
            if (inLine) {
                pieces.append(p, nl);
                pieces.finish(fields);
                onLine(lineLength + (nl - p), fields);
                inLine = false;
                lineLength = 0;
                p = nl + 1;
                continue;
            }
            // Two whole lines in the block are parsed side by side.
            const char* next = nl + 1;
            const char* nl2 =
                next < end ? static_cast<const char*>(std::memchr(next, '\n', static_cast<std::size_t>(end - next)))
                           : nullptr;
            if (nl2) {
                const int plain = parsePlainLines(p, nl, next, nl2, fields, secondFields);
                if (!(plain & 1)) parseLineFields(p, nl, fields);
                if (!(plain & 2)) parseLineFields(next, nl2, secondFields);
                onLine(static_cast<std::int64_t>(nl - p), fields);
                onLine(static_cast<std::int64_t>(nl2 - next), secondFields);
                p = nl2 + 1;
                continue;
            }
            if (!parsePlainLine(p, nl, fields)) parseLineFields(p, nl, fields);
            onLine(static_cast<std::int64_t>(nl - p), fields);
            p = nl + 1;
        }
    }
    if (inLine) {
        pieces.finish(fields);
        onLine(lineLength, fields);
    }
}

}  // namespace pulldist
