// The console dialogue: prompts on standard output, answers read as white-
// space separated numbers from standard input, several to a line if the user
// likes. A bad answer is asked again on a terminal and ends a scripted run
// with a message naming the question.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace pulldist {

class Dialogue {
public:
    Dialogue(std::FILE* in, std::FILE* out, bool interactive);

    // A validator returns an empty string to accept a value, or what is expected.
    using RealCheck = std::string (*)(double value, const void* context);
    using WholeCheck = std::string (*)(std::int32_t value, const void* context);

    // Writes the prompt, flushes, and reads one answer.
    double askReal(const std::string& prompt, RealCheck check = nullptr, const void* context = nullptr);
    std::int32_t askWhole(const std::string& prompt, WholeCheck check = nullptr, const void* context = nullptr);

    // A line end: a line feed and a flush.
    void lineEnd();
    std::FILE* out() const { return out_; }

private:
    // Asks until an answer parses and passes the check (or, off a terminal,
    // until the first refusal).
    template <class Value, class Parse, class Check>
    Value ask(const std::string& prompt, Parse parse, const char* form, Check check, const void* context);
    std::string nextToken(const std::string& prompt);
    void discardRestOfLine();
    // On a terminal: the complaint, and the caller asks again. Otherwise a UserError.
    void refuse(const std::string& prompt, const std::string& token, const std::string& expected);

    std::FILE* in_;
    std::FILE* out_;
    bool interactive_;
};

}  // namespace pulldist
