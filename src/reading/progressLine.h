// The progress line of a reading pass on standard output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace pulldist {

// The percentage of the file read so far, rewritten in place after a
// carriage return, rising by at most one per line: a line whose bytes
// (with its line feed) bring `current`, which starts at 1, to a percentage
// of the size above the one shown adds one. Stage 1 shows the bare
// percentage, later stages lead it with their number.
class ProgressLine {
public:
    ProgressLine(std::FILE* out, std::int64_t fileSize, std::int32_t stage);
    void lineRead(std::int64_t lineLength) {
        current_ += lineLength + 1;
        if (current_ >= nextShown_) advance();
    }
    // lineRead(lengthOf(k)) for k from 0 to n - 1, the count kept in a
    // register between lines.
    template <class LengthOf>
    void linesRead(std::size_t n, LengthOf&& lengthOf) {
        std::int64_t current = current_;
        for (std::size_t k = 0; k < n; ++k) {
            current += static_cast<std::int64_t>(lengthOf(k)) + 1;
            if (current >= nextShown_) {
                current_ = current;
                advance();
            }
        }
        current_ = current;
    }

private:
    void advance();
    std::int64_t nextThreshold() const;

    std::FILE* out_;
    std::int64_t fileSize_;
    std::int64_t current_ = 1;
    std::int32_t percent_ = 0;
    std::int64_t nextShown_;  // smallest `current_` whose percentage exceeds `percent_`
    std::int32_t stage_;
};

}  // namespace pulldist
