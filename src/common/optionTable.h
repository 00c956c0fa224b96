// The options of a program as one table: each row holds everything there is
// to say of one option (its name, the words it takes, its rule, its default,
// its line of --help and its paragraph of the man page), so that the parser,
// --help and the man page are made from the same row and cannot drift. A new
// option is one row and its use.
#pragma once

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "common/usageError.h"

namespace pulldist {

// How many words follow an option's name. A list takes the words up to the
// next word that looks like an option (it starts with "--", or with "-" and a
// letter), so that a negative number can be one of its words; the others
// take their words whatever they look like.
struct OptionWords {
    int fewest = 0;
    int most = 0;
    bool untilOption = false;
};
constexpr OptionWords noWords{0, 0, false};
constexpr OptionWords oneWord{1, 1, false};
constexpr OptionWords twoWords{2, 2, false};
constexpr OptionWords wordList{1, INT_MAX, true};
constexpr OptionWords upToWords(int most) {
    return OptionWords{1, most, true};
}

// What --help and the man page say of an option.
struct OptionText {
    const char* name;      // "--input"
    const char* alias;     // another name that the parser takes ("-q"), or ""
    const char* values;    // the words as --help names them ("FILE..."); "" for a flag
    OptionWords words;
    const char* fallback;  // the default, shown in --help in parentheses; "" for none
    const char* help;      // the text of --help, one paragraph, wrapped to the width
    const char* manual;    // the option's paragraph in the man page's OPTIONS section, roff
};

template <class Target>
struct Option {
    OptionText text;
    // The option's rule: checks the words and sets the target; throws a
    // UsageError that names the option.
    void (*apply)(Target& target, const std::vector<std::string>& words);
    // The sub-commands that take the option, a bit each (every one by default).
    unsigned scope = ~0u;
    // Given twice, the option is refused; otherwise each use applies in turn.
    bool once = false;
};

// The text rows of a table, for the renderers.
template <class Target>
std::vector<OptionText> textsOf(const std::vector<Option<Target>>& table) {
    std::vector<OptionText> texts;
    texts.reserve(table.size());
    for (const Option<Target>& o : table) texts.push_back(o.text);
    return texts;
}

// The options of --help: "  NAME VALUES" and the help text beside it from
// `column`, wrapped within `width`, the default in parentheses at the right
// end of its last line.
std::string renderOptionHelp(const std::vector<OptionText>& options, std::size_t column = 25,
                             std::size_t width = 79);

// The man page's OPTIONS section from its first .TP on: for each option
// ".TP", its name in bold and its values in italics, then its paragraph.
std::string renderManOptions(const std::vector<OptionText>& options);

// Whether a word is an option's name rather than a value: "--" and a letter,
// or "-" and a letter (so "-3" and "-" are values).
bool looksLikeOption(const std::string& word);

// Where the words of the command line go that belong to no option (the files
// of a sub-command); without it such a word is refused.
template <class Target>
using PlainWord = void (*)(Target& target, const std::string& word);

// Reads `words` by the table into `target`. `scope` is the bit of the
// sub-command under way (its options alone are taken; `scopeName` names it
// when another's is given). With `plain`, a word "--" ends the options and
// every word after it is plain. Throws UsageError naming the option.
template <class Target>
void parseOptions(const std::vector<Option<Target>>& table, const std::vector<std::string>& words, Target& target,
                  PlainWord<Target> plain = nullptr, unsigned scope = ~0u, const std::string& scopeName = "") {
    std::set<const Option<Target>*> given;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (plain && (optionsEnded || !looksLikeOption(word))) {
            if (!optionsEnded && word == "--") {
                optionsEnded = true;
                continue;
            }
            plain(target, word);
            continue;
        }
        const Option<Target>* option = nullptr;
        for (const Option<Target>& o : table) {
            if (word == o.text.name || (*o.text.alias && word == o.text.alias)) option = &o;
        }
        if (!option) throw UsageError("unknown option " + word);
        if ((option->scope & scope) == 0) throw UsageError(word + " is not an option of " + scopeName);
        if (!given.insert(option).second && option->once) {
            throw UsageError("the option " + std::string(option->text.name) + " is given twice");
        }
        const OptionWords& count = option->text.words;
        std::vector<std::string> values;
        while (static_cast<int>(values.size()) < count.most && i + 1 < words.size() &&
               !(count.untilOption && looksLikeOption(words[i + 1]))) {
            values.push_back(words[++i]);
        }
        if (static_cast<int>(values.size()) < count.fewest) {
            const std::string what = *option->text.values ? option->text.values : "a value";
            throw UsageError("the option " + word + " needs " + what);
        }
        option->apply(target, values);
    }
}

}  // namespace pulldist
