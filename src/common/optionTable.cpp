#include "common/optionTable.h"

#include <cctype>
#include <sstream>

namespace pulldist {

namespace {

std::vector<std::string> wordsOf(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Lines of at most `room` characters, broken between words.
std::vector<std::string> wrapped(const char* text, std::size_t room) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& w : wordsOf(text)) {
        if (!line.empty() && line.size() + 1 + w.size() > room) {
            lines.push_back(line);
            line.clear();
        }
        line += (line.empty() ? "" : " ") + w;
    }
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

// A name as roff prints it: every "-" as "\-", so that it is never
// hyphenated or shown as a dash.
std::string roffName(const char* name) {
    std::string text;
    for (const char* c = name; *c; ++c) {
        if (*c == '-') text += '\\';
        text += *c;
    }
    return text;
}

}  // namespace

bool looksLikeOption(const std::string& word) {
    if (word.size() < 2 || word[0] != '-') return false;
    const std::size_t letter = word[1] == '-' ? 2 : 1;
    return letter < word.size() && std::isalpha(static_cast<unsigned char>(word[letter]));
}

std::string renderOptionHelp(const std::vector<OptionText>& options, std::size_t column, std::size_t width) {
    std::string text;
    const std::string indent(column, ' ');
    for (const OptionText& o : options) {
        std::string head = std::string("  ") + o.name + (*o.values ? std::string(" ") + o.values : "");
        std::vector<std::string> lines = wrapped(o.help, width - column);
        if (*o.fallback) {
            const std::string fallback = std::string("(") + o.fallback + ")";
            if (lines.back().size() + 2 + fallback.size() <= width - column) {
                lines.back() += std::string(width - column - lines.back().size() - fallback.size(), ' ') + fallback;
            } else {
                lines.push_back(std::string(width - column - fallback.size(), ' ') + fallback);
            }
        }
        std::size_t first = 0;
        if (head.size() + 1 < column) {
            text += head + std::string(column - head.size(), ' ') + lines.front() + "\n";
            first = 1;
        } else {
            text += head + "\n";
        }
        for (std::size_t i = first; i < lines.size(); ++i) text += indent + lines[i] + "\n";
    }
    return text;
}

std::string renderManOptions(const std::vector<OptionText>& options) {
    std::string text;
    for (const OptionText& o : options) {
        text += ".TP\n";
        if (*o.values) {
            text += ".BI " + roffName(o.name) + " \" " + o.values + "\"\n";
        } else {
            text += ".B " + roffName(o.name) + "\n";
        }
        text += o.manual;
        if (text.back() != '\n') text += '\n';
    }
    return text;
}

}  // namespace pulldist
