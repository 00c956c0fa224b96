#include "parameters/dialogue.h"

#include "common/console.h"
#include "common/userError.h"
#include "parameters/answerText.h"

namespace pulldist {

namespace {

bool isSpace(int c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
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

}  // namespace

Dialogue::Dialogue(std::FILE* in, std::FILE* out, bool interactive) : in_(in), out_(out), interactive_(interactive) {}

void Dialogue::lineEnd() {
    std::fputc('\n', out_);
    flushConsole(out_);
}

std::string Dialogue::nextToken(const std::string& prompt) {
    flushConsole(out_);
    int c;
    do {
        c = std::getc(in_);
    } while (c != EOF && isSpace(c));
    if (c == EOF) {
        throw UserError("standard input ended before the answer to " + questionOf(prompt) + " was read");
    }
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

void Dialogue::refuse(const std::string& prompt, const std::string& token, const std::string& expected) {
    const std::string message =
        "the answer \"" + shownAnswer(token) + "\" to " + questionOf(prompt) + " is not valid: expected " + expected;
    if (!interactive_) throw UserError(message);
    std::fprintf(stderr, "pulldist: %s; please answer again\n", message.c_str());
    discardRestOfLine();
}

template <class Value, class Parse, class Check>
Value Dialogue::ask(const std::string& prompt, Parse parse, const char* form, Check check, const void* context) {
    for (;;) {
        std::fputs(prompt.c_str(), out_);
        const std::string token = nextToken(prompt);
        if (token.size() > longestToken) {
            refuse(prompt, token, "an answer of at most " + std::to_string(longestToken) + " characters");
            continue;
        }
        const std::optional<Value> value = parse(token);
        if (!value) {
            refuse(prompt, token, form);
            continue;
        }
        const std::string problem = check ? check(*value, context) : std::string();
        if (problem.empty()) return *value;
        refuse(prompt, token, problem);
    }
}

double Dialogue::askReal(const std::string& prompt, RealCheck check, const void* context) {
    return ask<double>(prompt, parseReal, "a finite real number such as 12.5 or -3e0", check, context);
}

std::int32_t Dialogue::askWhole(const std::string& prompt, WholeCheck check, const void* context) {
    return ask<std::int32_t>(prompt, parseWholeNumber, "a whole number from -2147483648 to 2147483647", check,
                             context);
}

}  // namespace pulldist
