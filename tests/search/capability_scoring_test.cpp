#include "search/capability_scoring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "search/reading_index.hpp"

namespace tn {
namespace {

struct Alt {
    const char* word;
    float factor;
};
struct ExpandCase {
    const char* word;
    bool prefix;
    std::vector<Alt> expected;  // in group order
};

// A vocabulary in byte order, as the index keeps it.
const std::vector<std::string> vocabulary = {"bolts", "capacitor", "ohm",       "r",       "ra",     "radius",
                                             "rate",  "resister",  "resistors", "resistr", "rsistr", "volt"};

TEST(ExpandWord, AlternativesAndFactors) {
    const ExpandCase cases[] = {
        {"r", false, {{"r", 1.0f}}},
        {"r", true, {{"r", 1.0f}}},
        {"q", true, {}},
        {"ra", false, {{"ra", 1.0f}}},
        {"ra", true, {{"ra", 1.0f}, {"radius", 0.85f}, {"rate", 0.85f}}},
        {"rat", false, {{"rate", 0.7f}}},
        {"resistor", false, {{"resistors", 0.7f}, {"resister", 0.65f}, {"resistr", 0.65f}, {"rsistr", 0.5f}}},
        {"resistor", true, {{"resistors", 0.85f}, {"resister", 0.65f}, {"resistr", 0.65f}, {"rsistr", 0.5f}}},
        {"ohms", false, {{"ohm", 0.65f}}},
        {"volt", false, {{"volt", 1.0f}}},
        {"vlt", false, {}},  // three characters: no edit distance
    };
    for (const ExpandCase& c : cases) {
        SCOPED_TRACE(std::string(c.word) + (c.prefix ? " prefix" : ""));
        const WordGroup group = expand_word(vocabulary, c.word, c.prefix);
        ASSERT_EQ(group.size(), c.expected.size());
        for (std::size_t i = 0; i < group.size(); ++i) {
            EXPECT_EQ(group[i].word, c.expected[i].word);
            EXPECT_EQ(group[i].factor, c.expected[i].factor);
        }
    }
    EXPECT_TRUE(expand_word({}, "volt", true).empty());
}

TEST(ExpandWord, GroupsKeepTheFortyBest) {
    std::vector<std::string> words;
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b : {'a', 'b'}) words.push_back(std::string("word") + a + b);
    words.push_back("word");
    std::ranges::sort(words);
    const WordGroup group = expand_word(words, "word", false);
    ASSERT_EQ(group.size(), word_group_max);
    EXPECT_EQ(group[0].word, "word");
    EXPECT_EQ(group[1].word, "wordaa");
    EXPECT_EQ(group.back().word, "wordta");  // the 39th prefix word in byte order
}

TEST(ExpandWord, DistanceCountsCharactersNotBytes) {
    const std::vector<std::string> greek = {"\u03c9\u03c9\u03c9\u03c9x"};
    const WordGroup group = expand_word(greek, "\u03c9\u03c9\u03c9\u03c9", false);
    ASSERT_EQ(group.size(), 1u);  // a prefix
    const WordGroup near = expand_word(greek, "\u03c9\u03c9\u03c9\u03c8x", false);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].factor, 0.65f);
}

// Two entries and hand-set weights, so each score is a small sum to check by hand.
ReadingIndex two_entry_index() {
    ReadingIndex index;
    auto entry = [](std::string key, std::vector<WordField> fields) {
        ReadingIndexEntry e;
        e.key = std::move(key);
        e.word_fields = std::move(fields);
        return e;
    };
    index.entries.push_back(entry("b_entry", {{4.0f, {"alpha"}}, {1.0f, {"beta", "gamma"}}}));
    index.entries.push_back(entry("a_entry", {{4.0f, {"beta"}}, {1.0f, {"alpha", "orphan"}}}));
    index.word_weights = {{"alpha", 2.0f}, {"beta", 1.0f}, {"gamma", 0.5f}};
    index.name_words = {{{"alpha"}, 2.0f}, {{"beta"}, 1.0f}};
    index.postings = word_postings(index.entries);
    return index;
}

struct ScoreCase {
    const char* label;
    std::vector<WordGroup> groups;
    std::vector<std::pair<std::size_t, float>> expected;
};

TEST(ScoreCapabilities, SumsOfBestMatchesWithNameBonus) {
    const ReadingIndex index = two_entry_index();
    const ScoreCase cases[] = {
        {"no groups", {}, {}},
        {"unknown word", {{{"delta", 1.0f}}}, {}},
        {"orphan has no weight", {{{"orphan", 1.0f}}}, {}},
        // b: 4*2 + bonus 4*2/2 = 12; a: 1*2 = 2
        {"alpha", {{{"alpha", 1.0f}}}, {{0, 12.0f}, {1, 2.0f}}},
        // a prefix alternative does not count for the name bonus: b 4*0.85*2 = 6.8, a 1*0.85*2 = 1.7
        {"alpha by prefix", {{{"alpha", 0.85f}}}, {{0, 6.8f}, {1, 1.7f}}},
        // one group, two alternatives matching b: the larger product counts once
        {"two alternatives", {{{"alpha", 0.5f}, {"gamma", 1.0f}}}, {{0, 4.0f}, {1, 1.0f}}},
        // b: 8 + 1 + 4 = 13; a: 2 + 4 + 4 = 10
        {"alpha beta", {{{"alpha", 1.0f}}, {{"beta", 1.0f}}}, {{0, 13.0f}, {1, 10.0f}}},
        {"gamma and a weightless word", {{{"gamma", 1.0f}}, {{"orphan", 1.0f}}}, {{0, 0.5f}}},
    };
    for (const ScoreCase& c : cases) {
        SCOPED_TRACE(c.label);
        const auto scored = score_capabilities(index, c.groups);
        ASSERT_EQ(scored.size(), c.expected.size());
        for (std::size_t i = 0; i < scored.size(); ++i) {
            EXPECT_EQ(scored[i].entry, c.expected[i].first);
            EXPECT_FLOAT_EQ(scored[i].score, c.expected[i].second);
        }
    }
}

TEST(ScoreCapabilities, EqualScoresInKeyOrder) {
    ReadingIndex index;
    for (const char* key : {"zeta", "alpha_beta", "alpha"}) {
        ReadingIndexEntry e;
        e.key = key;
        e.word_fields = {{1.0f, {"shared"}}};
        index.entries.push_back(e);
        index.name_words.push_back({});
    }
    index.word_weights = {{"shared", 1.0f}};
    index.postings = word_postings(index.entries);
    const auto scored = score_capabilities(index, {{{"shared", 1.0f}}});
    ASSERT_EQ(scored.size(), 3u);
    EXPECT_EQ(scored[0].entry, 2u);  // "alpha" is a prefix of "alpha_beta"
    EXPECT_EQ(scored[1].entry, 1u);
    EXPECT_EQ(scored[2].entry, 0u);
}

}  // namespace
}  // namespace tn
