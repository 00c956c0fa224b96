#include "parameters/dialogue.h"

#include <charconv>
#include <cstdlib>

#include "common/console.h"
#include "common/userError.h"
#include "parameters/answerText.h"

namespace pulldist {

namespace {

bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// A letter of the Latin alphabet or any byte of a multi-byte character (Å,
// µ): what a unit is written with.
bool hasLetter(const std::string& token) {
    for (const char c : token) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u >= 0x80) return true;
    }
    return false;
}

const char* const realForm = "a finite real number such as 12.5 or -3e0";
const char* const wholeForm = "a whole number from -2147483648 to 2147483647";

// A default as the console shows it: a whole number as it is, a real in the
// shortest text that reads back.
std::string defaultText(std::int32_t value) {
    return std::to_string(value);
}
std::string defaultText(double value) {
    char text[32];
    const auto r = std::to_chars(text, text + sizeof text, value);
    return std::string(text, r.ptr);
}

// Questions are named in messages by their prompt, without its trailing blanks.
std::string questionOf(const std::string& prompt) {
    std::size_t end = prompt.size();
    while (end > 0 && (prompt[end - 1] == ' ' || prompt[end - 1] == ':')) --end;
    return "\"" + prompt.substr(0, end) + "\"";
}

// An answer is read whole up to this length; a longer one is refused rather
// than cut, which could read as another number.
constexpr std::size_t longestToken = 4096;

// The answer as a message shows it: at most 40 characters, a NUL byte as \0
// and other control characters as \xHH, so that nothing cuts the message short.
std::string shownAnswer(const std::string& token) {
    std::string shown;
    for (std::size_t i = 0; i < token.size() && i < 40; ++i) {
        const unsigned char c = static_cast<unsigned char>(token[i]);
        if (c == 0) {
            shown += "\\0";
        } else if (c < 0x20 || c == 0x7f) {
            const char hex[] = "0123456789abcdef";
            shown += "\\x";
            shown += hex[c >> 4];
            shown += hex[c & 15];
        } else {
            shown += static_cast<char>(c);
        }
    }
    if (token.size() > 40) shown += "...";
    return shown;
}

// The complaint about an answer that does not pass: what it was, to which
// question, and what is expected instead.
std::string invalidAnswer(const std::string& prompt, const std::string& token, const std::string& expected) {
    return "the answer \"" + shownAnswer(token) + "\" to " + questionOf(prompt) + " is not valid: expected " + expected;
}

}  // namespace

Dialogue::Dialogue(std::FILE* in, std::FILE* out, FindingSink* askedAgain)
    : in_(in), out_(out), askedAgain_(askedAgain) {}

void Dialogue::lineEnd() {
    std::fputc('\n', out_);
    flushConsole(out_);
}

std::optional<std::string> Dialogue::nextToken() {
    flushConsole(out_);
    bool lineEnded = false;
    int c;
    do {
        c = std::getc(in_);
        if (c == '\n') lineEnded = true;
    } while (c != EOF && isSpace(c));
    if (c == EOF) return std::nullopt;
    sameLineAsLast_ = !lineEnded && !lastAnswer_.empty();
    std::string token;
    while (c != EOF && !isSpace(c)) {
        if (token.size() <= longestToken) token.push_back(static_cast<char>(c));
        c = std::getc(in_);
    }
    // The separator stays unread, so that discarding the rest of a line after
    // a bad answer stops at the end of that line.
    if (c != EOF) std::ungetc(c, in_);
    return token;
}

void Dialogue::discardRestOfLine() {
    int c;
    do {
        c = std::getc(in_);
    } while (c != EOF && c != '\n');
}

void Dialogue::refuse(const std::string& message) {
    if (!askedAgain_) throw UserError(message);
    askedAgain_->report(AnswerAskedAgain{message});
    discardRestOfLine();
}

std::string Dialogue::notANumber(const std::string& prompt, const std::string& token, const char* form) const {
    // inf, nan and hexadecimal are numbers in a form answers do not take, not units.
    char* end = nullptr;
    std::strtod(token.c_str(), &end);
    const bool numberOfAnotherForm = !token.empty() && end && *end == '\0';
    const bool startsAsNumber = !token.empty() && (isDigit(token[0]) || token[0] == '.' || token[0] == '+' ||
                                                   token[0] == '-');
    if (numberOfAnotherForm) return invalidAnswer(prompt, token, form);
    if (hasLetter(token) && !startsAsNumber && sameLineAsLast_) {
        return "could not read the word \"" + shownAnswer(token) + "\" after the answer \"" +
               shownAnswer(lastAnswer_) + "\" to " + questionOf(lastPrompt_) +
               ": answers are numbers alone and carry no units";
    }
    std::string message = invalidAnswer(prompt, token, form);
    if (hasLetter(token) && startsAsNumber) message += "; answers are numbers alone and carry no units";
    return message;
}

template <class Value, class Parse, class Check>
Value Dialogue::ask(const std::string& prompt, Parse parse, const char* form, Check check, const void* context,
                    const std::optional<Value>& byDefault) {
    for (;;) {
        std::fputs(prompt.c_str(), out_);
        const std::optional<std::string> next = nextToken();
        if (!next) {
            if (!byDefault) {
                throw UserError("standard input ended before the answer to " + questionOf(prompt) + " was read");
            }
            std::fprintf(out_, "%s (default)", defaultText(*byDefault).c_str());
            lineEnd();
            return *byDefault;
        }
        const std::string& token = *next;
        if (token.size() > longestToken) {
            refuse(invalidAnswer(prompt, token, "an answer of at most " + std::to_string(longestToken) + " characters"));
            continue;
        }
        const std::optional<Value> value = parse(token);
        if (!value) {
            refuse(notANumber(prompt, token, form));
            continue;
        }
        const std::string problem = check ? check(*value, context) : std::string();
        if (problem.empty()) {
            lastAnswer_ = token;
            lastPrompt_ = prompt;
            return *value;
        }
        refuse(invalidAnswer(prompt, token, problem));
    }
}

double Dialogue::askReal(const std::string& prompt, RealCheck check, const void* context) {
    return ask<double>(prompt, parseReal, realForm, check, context, std::nullopt);
}

std::int32_t Dialogue::askWhole(const std::string& prompt, WholeCheck check, const void* context) {
    return ask<std::int32_t>(prompt, parseWholeNumber, wholeForm, check, context, std::nullopt);
}

double Dialogue::askRealOr(const std::string& prompt, double byDefault, RealCheck check, const void* context) {
    return ask<double>(prompt, parseReal, realForm, check, context, byDefault);
}

std::int32_t Dialogue::askWholeOr(const std::string& prompt, std::int32_t byDefault, WholeCheck check,
                                  const void* context) {
    return ask<std::int32_t>(prompt, parseWholeNumber, wholeForm, check, context, byDefault);
}

}  // namespace pulldist
