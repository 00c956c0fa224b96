// The console dialogue: prompts on standard output, answers read as white-
// space separated numbers from standard input, several to a line if the user
// likes. A bad answer is asked again on a terminal and ends a scripted run
// with a message naming the question. A question with a default takes it
// when standard input has ended.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "report/findings.h"

namespace pulldist {

class Dialogue {
public:
    // On a terminal a bad answer goes to `askedAgain` (an AnswerAskedAgain)
    // and its question is asked again; with none (a scripted run) it ends
    // the run with a UserError.
    Dialogue(std::FILE* in, std::FILE* out, FindingSink* askedAgain);

    // A validator returns an empty string to accept a value, or what is expected.
    using RealCheck = std::string (*)(double value, const void* context);
    using WholeCheck = std::string (*)(std::int32_t value, const void* context);

    // Writes the prompt, flushes, and reads one answer; the end of standard
    // input before it is a UserError naming the question.
    double askReal(const std::string& prompt, RealCheck check = nullptr, const void* context = nullptr);
    std::int32_t askWhole(const std::string& prompt, WholeCheck check = nullptr, const void* context = nullptr);
    // The same, but at the end of standard input the default is taken and
    // shown after the prompt, as "50 (default)" and a line end.
    double askRealOr(const std::string& prompt, double byDefault, RealCheck check = nullptr,
                     const void* context = nullptr);
    std::int32_t askWholeOr(const std::string& prompt, std::int32_t byDefault, WholeCheck check = nullptr,
                            const void* context = nullptr);

    // A line end: a line feed and a flush.
    void lineEnd();
    std::FILE* out() const { return out_; }

private:
    // Asks until an answer parses and passes the check (or, off a terminal,
    // until the first refusal).
    template <class Value, class Parse, class Check>
    Value ask(const std::string& prompt, Parse parse, const char* form, Check check, const void* context,
              const std::optional<Value>& byDefault);
    // The next answer, or nothing at the end of standard input.
    std::optional<std::string> nextToken();
    void discardRestOfLine();
    // On a terminal: the complaint, and the caller asks again. Otherwise a UserError.
    void refuse(const std::string& message);
    // The complaint about text that is no number: a word after an answer on
    // the same line, or glued to a number, is a unit, which answers never carry.
    std::string notANumber(const std::string& prompt, const std::string& token, const char* form) const;

    std::FILE* in_;
    std::FILE* out_;
    FindingSink* askedAgain_;
    // The last answer taken, its question, and whether the token read now
    // stood on the same line as it.
    std::string lastAnswer_;
    std::string lastPrompt_;
    bool sameLineAsLast_ = false;
};

}  // namespace pulldist
