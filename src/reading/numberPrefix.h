// Whether a text could still grow into a longer number, for a reader that
// sees a block end in the middle of one.
#pragma once

namespace pulldist {

// Whether a text could still grow into a longer number: a prefix, taken
// character by character, of some complete number that strtod accepts. A
// reader that sees a block end in the middle of a number uses it to decide
// whether the next block can change what the number reads.
class NumberPrefix {
public:
    void reset() { state_ = 0; }
    // Extends the prefix by c; false once no number can begin with it.
    bool accept(char c);

private:
    int state_ = 0;
};

}  // namespace pulldist
