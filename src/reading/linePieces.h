// A trajectory line that arrives in pieces: longer than a block, or
// straddling two blocks.
#pragma once

#include <cstddef>
#include <string>

#include "reading/lineFields.h"
#include "reading/numberPrefix.h"

namespace pulldist {

// Reads the six numbers of a line given piece by piece, with the values
// parseLineFields would give for the whole line. It keeps only the text from
// the current parse position on, and only while a number there may still
// grow: a line of any length costs at most one block plus one number.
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

}  // namespace pulldist
