#include "common/optionTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errorMessage.h"

namespace {

using pulldist::Option;
using Words = std::vector<std::string>;

// What a parse saw: every option's words in order, and the plain words.
struct Seen {
    std::vector<std::string> uses;
    Words plain;
};

void note(Seen& s, const char* name, const Words& w) {
    std::string use = name;
    for (const std::string& word : w) use += " [" + word + "]";
    s.uses.push_back(use);
}

constexpr unsigned first = 1, second = 2;

const std::vector<Option<Seen>>& table() {
    static const std::vector<Option<Seen>> t = {
        {{"--flag", "-f", "", pulldist::noWords, "", "a flag", "A flag."},
         [](Seen& s, const Words& w) { note(s, "flag", w); }},
        {{"--one", "", "X", pulldist::oneWord, "7", "one word", "One word."},
         [](Seen& s, const Words& w) { note(s, "one", w); }},
        {{"--two", "", "A B", pulldist::twoWords, "", "two words", "Two words."},
         [](Seen& s, const Words& w) { note(s, "two", w); }},
        {{"--list", "", "FILE...", pulldist::wordList, "", "a list", "A list."},
         [](Seen& s, const Words& w) { note(s, "list", w); }},
        {{"--some", "", "A [B]", pulldist::upToWords(2), "", "one or two", "One or two."},
         [](Seen& s, const Words& w) { note(s, "some", w); }},
        {{"--only-second", "", "", pulldist::noWords, "", "of the second", "Of the second."},
         [](Seen& s, const Words& w) { note(s, "only", w); },
         second},
        {{"--once", "", "X", pulldist::oneWord, "", "at most once", "At most once."},
         [](Seen& s, const Words& w) { note(s, "once", w); },
         ~0u,
         true},
    };
    return t;
}

Seen parsed(const Words& words, bool plain = false, unsigned scope = first) {
    Seen s;
    pulldist::parseOptions(table(), words, s,
                           plain ? [](Seen& t, const std::string& w) { t.plain.push_back(w); }
                                 : pulldist::PlainWord<Seen>(nullptr),
                           scope, "first");
    return s;
}

TEST(OptionTable, EachKindTakesItsWords) {
    struct Case {
        Words words;
        std::vector<std::string> uses;
    };
    const Case cases[] = {
        {{"--flag", "-f"}, {"flag", "flag"}},
        // A value is taken whatever it looks like; a list stops at an option.
        {{"--one", "--flag"}, {"one [--flag]"}},
        {{"--two", "-3", "x"}, {"two [-3] [x]"}},
        {{"--list", "a", "-2.5", "b", "--flag"}, {"list [a] [-2.5] [b]", "flag"}},
        {{"--some", "auto", "--flag"}, {"some [auto]", "flag"}},
        {{"--some", "1", "2", "--one", "3"}, {"some [1] [2]", "one [3]"}},
        // Given twice: each use applies in turn unless the option is once only.
        {{"--one", "1", "--one", "2"}, {"one [1]", "one [2]"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parsed(c.words).uses, c.uses) << c.words.front();
    }
}

TEST(OptionTable, WordsOutsideTheTableAreRefusedOrPlain) {
    struct Case {
        Words words;
        const char* message;
    };
    const Case cases[] = {
        {{"--nothing"}, "unknown option --nothing"},
        {{"stray"}, "unknown option stray"},
        {{"--list", "a", "-x"}, "unknown option -x"},
        {{"--one"}, "the option --one needs X"},
        {{"--two", "a"}, "the option --two needs A B"},
        {{"--list"}, "the option --list needs FILE..."},
        {{"--list", "--flag"}, "the option --list needs FILE..."},
        {{"--only-second"}, "--only-second is not an option of first"},
        {{"--once", "1", "--once", "2"}, "the option --once is given twice"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(testing_support::mentions(
            testing_support::messageOf<pulldist::UsageError>([&] { parsed(c.words); }), c.message))
            << c.words.front();
    }
    // With a place for them, words that are no option are plain, and after
    // "--" every word is, options included.
    const Seen s = parsed({"a", "--flag", "-", "-4", "--", "--one", "b"}, true);
    EXPECT_EQ(s.plain, (Words{"a", "-", "-4", "--one", "b"}));
    EXPECT_EQ(s.uses, (std::vector<std::string>{"flag"}));
    EXPECT_EQ(parsed({"--only-second"}, false, second).uses, (std::vector<std::string>{"only"}));
}

// Width 40, text from column 12: every line ends by column 40, the default
// closing the last one.
TEST(OptionTable, HelpWrapsEachOptionBesideItsNameWithItsDefaultAtTheEnd) {
    const std::vector<pulldist::OptionText> texts = {
        {"--one", "", "X", pulldist::oneWord, "7", "one word", ""},
        {"--a-very-long-option-name", "", "VALUES", pulldist::oneWord, "", "its help", ""},
        {"--wrapped", "", "N", pulldist::oneWord, "a default",
         "many words that make this help longer than one line of the width it is wrapped to", ""},
    };
    EXPECT_EQ(pulldist::renderOptionHelp(texts, 12, 40),
              "  --one X   one word                 (7)\n"
              "  --a-very-long-option-name VALUES\n"
              "            its help\n"
              "  --wrapped N\n"
              "            many words that make this\n"
              "            help longer than one line of\n"
              "            the width it is wrapped to\n"
              "                             (a default)\n");
}

TEST(OptionTable, TheManPageHasANameInBoldAndItsValuesInItalics) {
    const std::vector<pulldist::OptionText> texts = {
        {"--time-step", "", "FS", pulldist::oneWord, "", "", "The time step.\n.B Bold"},
        {"--quiet", "-q", "", pulldist::noWords, "", "", "No output.\n"},
    };
    EXPECT_EQ(pulldist::renderManOptions(texts),
              ".TP\n.BI \\-\\-time\\-step \" FS\"\nThe time step.\n.B Bold\n.TP\n.B \\-\\-quiet\nNo output.\n");
}

}  // namespace
