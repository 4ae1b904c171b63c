// Word forms for searching: plural endings taken off (ohms, batteries, not glass or radius), Greek
// letters by name, the content words of a text with its hyphenated parts, and the stop-word table,
// which matches no word one edit away from a stop word.
#include "search/word_forms.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tn {
namespace {

struct NormalCase {
    const char* word;
    const char* normal;
};
constexpr NormalCase normal_cases[] = {
    {"ohms", "ohm"},
    {"volts", "volt"},
    {"batteries", "battery"},
    {"series", "sery"},
    {"ties", "tie"},
    {"bias", "bia"},
    {"glass", "glass"},
    {"radius", "radius"},
    {"analysis", "analysis"},
    {"plus", "plus"},
    {"gas", "gas"},
    {"is", "is"},
    {"times", "times"},
    {"lines", "line"},
    {"\u03a9", "\u03a9"},
    {"\u03c9", "omega"},
    {"\u00b5", "mu"},
    {"\u03bc", "mu"},
    {"\u0394", "delta"},
    {"\u03b4", "delta"},
    {"\u03c3", "sigma"},
    {"\u03bb", "lambda"},
    {"\u03b1", "alpha"},
    {"\u03b2", "beta"},
    {"\u03c1", "rho"},
    {"\u03b8", "theta"},
    {"\u03c0", "pi"},
    {"\u03c9\u03c9", "\u03c9\u03c9"},
    {"", ""},
    {"abcs", "abc"},
    {"k\u03a9s", "k\u03a9s"},
    {"caf\u00e9s", "caf\u00e9"},
    // Spellings of one meaning: the decibel's symbol, the MOSFETs named by their channel.
    {"db", "decibel"},
    {"nmos", "mosfet"},
    {"pmos", "mosfet"},
    {"cmos", "cmo"},
    {"percentage", "percent"},
};

TEST(WordForms, NormalForms) {
    for (const NormalCase& c : normal_cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(normalise_word(c.word), c.normal);
    }
}

struct ContentCase {
    const char* text;
    std::vector<std::string> words;
};

TEST(WordForms, ContentWords) {
    const ContentCase cases[] = {
        {"The voltage-divider's outputs", {"voltage-divider", "voltage", "divider", "output"}},
        {"what's", {}},
        {"value result values", {}},
        {"x-y", {"x-y", "x", "y"}},
        {"phase-shift high-pass", {"phase-shift", "phase", "shift", "high-pass", "high", "pass"}},
        {"12 V", {"v"}},
        {"the-end of-ohms", {"the-end", "end", "of-ohm", "ohm"}},
        {"", {}},
        {"Batteries IN Series", {"battery", "sery"}},
    };
    for (const ContentCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(content_words(c.text), c.words);
    }
}

TEST(WordForms, StopWordTable) {
    const std::set<std::string_view> distinct(stop_words.begin(), stop_words.end());
    EXPECT_EQ(distinct.size(), stop_words.size());
    for (std::string_view w : {"the", "what's", "whats", "answer", "please", "a"})
        EXPECT_TRUE(is_stop_word(w)) << w;
    for (std::string_view w : {"The", "values", "thevenin", ""}) EXPECT_FALSE(is_stop_word(w)) << w;
    // Every stop word is found, and no word one edit away from one: a prefix, one letter more, one
    // letter changed, a longer word that ends or begins alike, the length past the longest.
    for (std::string_view w : stop_words) EXPECT_TRUE(is_stop_word(w)) << w;
    for (std::string_view w : {"th", "thee", "thes", "an'", "whats'", "determines", "calculated", "considers",
                               "determinex", "b", "z", "wo", "amongst", "x\xffy", "answers", "resultant"})
        EXPECT_FALSE(is_stop_word(w)) << w;
}

// A word table holds its words and no other: checked against a search of the word list itself,
// for tables whose words share their length and the bytes the slots are chosen by ("abcd", "aXcd"),
// hold the empty word, repeat a word, or hold none.
TEST(WordForms, WordTableHoldsItsWordsAlone) {
    const std::vector<std::vector<std::string_view>> tables = {
        {stop_words.begin(), stop_words.end()},
        {"abcd", "aXcd", "aYcd", "abcd", "aZcd", "abXd"},
        {"", "x"},
        {},
        {"set", "data", "list", "item", "value", "measurement", "observation"},
    };
    for (const std::vector<std::string_view>& words : tables) {
        const WordTable table(words);
        std::set<std::string> probes = {"", "q", "zzzzzzzzzzzzzzzzzzzz", "x\xffy"};
        for (std::string_view w : words) {
            const std::string word(w);
            probes.insert(word);
            probes.insert(word + "s");
            for (std::size_t i = 0; i < word.size(); ++i) {
                probes.insert(word.substr(0, i));
                std::string changed = word;
                changed[i] = changed[i] == 'Q' ? 'R' : 'Q';
                probes.insert(changed);
            }
        }
        for (const std::string& p : probes) {
            SCOPED_TRACE(p);
            EXPECT_EQ(table.contains(p), std::ranges::find(words, p) != words.end());
        }
    }
}

}  // namespace
}  // namespace tn
