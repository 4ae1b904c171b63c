// Scoring capabilities against a question's words: a word's alternatives in the vocabulary with
// their factors, checked against the plain rules and a full edit-distance table, and the sums of
// best matches with the name bonus, ties in key order.
#include "search/capability_scoring.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "ee/subject.hpp"
#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

// Follows a question's words through two stages. expand_word turns a word into a group of
// vocabulary words, each with a factor for how closely it matches, and score_capabilities adds up,
// for each entry, the best match from each group and a bonus for words of the entry's name. The
// expansion is checked by hand-made tables and by a slower second implementation over random
// words; the scoring by small indexes with round weights and by the built-in pack. Hand-made
// indexes must keep their parallel lists in step and build the postings from the finished entries.
struct Alt {
    const char* word;
    float factor;
};
struct ExpandCase {
    const char* word;
    // Raises the factor of words that continue this one from 0.7 to 0.85, and lets a two-character
    // word find such continuations at all.
    bool prefix;
    std::vector<Alt> expected;  // in group order
};

// A vocabulary in byte order, as the index keeps it.
const std::vector<std::string> vocabulary = {"bolts", "capacitor", "ohm",       "r",       "ra",     "radius",
                                             "rate",  "resister",  "resistors", "resistr", "rsistr", "volt"};

TEST(ExpandWord, AlternativesAndFactors) {
    // "resistor" has eight characters, so two edits are allowed: "resister" and "resistr" are one
    // edit away and get 0.65, "rsistr" is two away and gets 0.5. "resistors" is also one edit away
    // but counts as a continuation, at 0.7. "volt" has four characters and is allowed one edit,
    // which keeps out "bolts" at distance two.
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
            // Exact comparison works because a factor is one of a few fixed constants, not a
            // computed sum.
            EXPECT_EQ(group[i].factor, c.expected[i].factor);
        }
    }
    EXPECT_TRUE(expand_word(std::vector<std::string>{}, "volt", true).empty());
}

TEST(ExpandWord, GroupsKeepTheFortyBest) {
    std::vector<std::string> words;
    // This gives 26 * 2 = 52 continuations, and with "word" itself 53 candidates, more than a
    // group may hold.
    for (char a = 'a'; a <= 'z'; ++a)
        for (char b : {'a', 'b'}) words.push_back(std::string("word") + a + b);
    words.push_back("word");
    std::ranges::sort(words);
    const WordGroup group = expand_word(words, "word", false);
    ASSERT_EQ(group.size(), word_group_max);
    EXPECT_EQ(group[0].word, "word");
    EXPECT_EQ(group[1].word, "wordaa");
    // The exact word takes one place and leaves 39. The letters a to s fill 38 of them, so the
    // last is the first word with t.
    EXPECT_EQ(group.back().word, "wordta");  // the 39th prefix word in byte order
}

TEST(ExpandWord, DistanceCountsCharactersNotBytes) {
    // Omega takes two bytes in UTF-8, so this word has five characters in nine bytes.
    const std::vector<std::string> greek = {"\u03c9\u03c9\u03c9\u03c9x"};
    const WordGroup group = expand_word(greek, "\u03c9\u03c9\u03c9\u03c9", false);
    ASSERT_EQ(group.size(), 1u);  // a prefix
    // A psi replaces the fourth omega, so the stored word no longer continues the query and is
    // found by its single edit.
    const WordGroup near = expand_word(greek, "\u03c9\u03c9\u03c9\u03c8x", false);
    ASSERT_EQ(near.size(), 1u);
    EXPECT_EQ(near[0].factor, 0.65f);
}

// The rules written out plainly, with a full edit-distance table, as a second method.
WordGroup plain_expansion(const std::vector<std::string>& vocabulary, const std::string& word, bool prefix) {
    const std::u32string w = first_chars(word);
    const std::size_t n = utf8_length(word);
    // The length comes from the whole word, while the table below compares just the characters
    // that first_chars keeps.
    const std::size_t limit = n < 7 ? 1 : 2;
    WordGroup group;
    for (const std::string& v : vocabulary) {
        if (v == word) {
            group.push_back({v, 1.0f});
        } else if (n >= 3 || (n == 2 && prefix)) {
            // Tested before the distance, so a continuation one edit away gets the prefix factor
            // and not 0.65.
            if (v.starts_with(word)) {
                group.push_back({v, prefix ? 0.85f : 0.7f});
            } else if (n >= 4) {
                const std::u32string u = first_chars(v);
                // d[i][j] is the fewest edits that turn the first i characters of w into the first
                // j of u.
                std::vector<std::vector<std::size_t>> d(w.size() + 1, std::vector<std::size_t>(u.size() + 1));
                // The borders are the cases with one side empty: i deletions here, j insertions in
                // the next loop.
                for (std::size_t i = 0; i <= w.size(); ++i) d[i][0] = i;
                for (std::size_t j = 0; j <= u.size(); ++j) d[0][j] = j;
                // A cell needs its upper, left and diagonal neighbours, so rows and columns are
                // filled in rising order. The diagonal step costs nothing when the characters
                // agree.
                for (std::size_t i = 1; i <= w.size(); ++i)
                    for (std::size_t j = 1; j <= u.size(); ++j)
                        d[i][j] = std::min(
                            {d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (w[i - 1] != u[j - 1])});
                const std::size_t distance = d[w.size()][u.size()];
                // The lower bound includes 0, which two different words reach when their kept
                // characters are the same.
                if (distance <= limit) group.push_back({v, distance < 2 ? 0.65f : 0.5f});
            }
        }
    }
    // The word breaks ties between factors. As the vocabulary holds no duplicates, this fixes one
    // order even though the sort is not stable.
    std::ranges::sort(group, [](const WordAlternative& a, const WordAlternative& b) {
        return a.factor != b.factor ? a.factor > b.factor : a.word < b.word;
    });
    // Cutting has to wait for the sort, or a good match late in the vocabulary could be lost.
    if (group.size() > word_group_max) group.resize(word_group_max);
    return group;
}

std::string random_word(std::mt19937& random, std::size_t min_length, std::size_t max_length) {
    // Six letters make near matches frequent, and the two non-ASCII ones keep byte and character
    // counts apart.
    static constexpr const char* letters[] = {"a", "b", "c", "d", "\u03c9", "\u00e9"};
    std::string out;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(min_length, max_length)(random);
    for (std::size_t i = 0; i < length; ++i) out += letters[std::uniform_int_distribution<int>(0, 5)(random)];
    return out;
}

TEST(ExpandWord, AgreesWithThePlainRules) {
    // A fixed seed repeats the same words on each run with the same standard library, so a failure
    // can be reproduced.
    std::mt19937 random(12);
    ReadingIndex index;
    for (int i = 0; i < 400; ++i) index.vocabulary.push_back(random_word(random, 1, 12));
    index.vocabulary.push_back(std::string(45, 'a'));  // beyond the 40 characters compared
    index.vocabulary.push_back(std::string(44, 'a') + "b");
    // Sorting must precede unique, which removes only neighbouring duplicates, and it also gives
    // the byte order in which the index keeps its words.
    std::ranges::sort(index.vocabulary);
    index.vocabulary.erase(std::unique(index.vocabulary.begin(), index.vocabulary.end()),
                           index.vocabulary.end());
    // Filled after sorting and removing duplicates, so that place i here belongs to word i of the
    // vocabulary.
    for (const std::string& v : index.vocabulary) index.vocabulary_chars.push_back(first_chars(v));
    // The first query begins both long words added above; the other two have four characters, the
    // shortest length for which edits are considered.
    std::vector<std::string> queries = {std::string(43, 'a'), "abca", "aaaa"};
    for (int i = 0; i < 300; ++i) queries.push_back(random_word(random, 1, 10));
    for (const std::string& q : queries)
        for (bool prefix : {false, true}) {
            SCOPED_TRACE(q + (prefix ? " prefix" : ""));
            const WordGroup expected = plain_expansion(index.vocabulary, q, prefix);
            // One overload gets the bare vocabulary, the other an index with its characters
            // already decoded. Both must agree with the plain rules.
            for (const WordGroup& group :
                 {expand_word(index.vocabulary, q, prefix), expand_word(index, q, prefix)}) {
                ASSERT_EQ(group.size(), expected.size());
                for (std::size_t i = 0; i < group.size(); ++i) {
                    EXPECT_EQ(group[i].word, expected[i].word);
                    EXPECT_EQ(group[i].factor, expected[i].factor);
                }
            }
        }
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
    // "orphan" is left out on purpose: it occurs in an entry's field but has no weight, so it must
    // add nothing.
    index.word_weights = {{"alpha", 2.0f}, {"beta", 1.0f}, {"gamma", 0.5f}};
    // Place i belongs to entry i and holds the words of its name with their summed weight, by
    // which the bonus is divided.
    index.name_words = {{{"alpha"}, 2.0f}, {{"beta"}, 1.0f}};
    // Comes last because the postings are derived from the entries' fields.
    index.postings = word_postings(index.entries);
    return index;
}

// The expected pairs give an entry's index and its score, best first. Entries that match nothing
// are absent from the list, not present with 0.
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
            // Products such as 4 * 0.85 * 2 are rounded in float, so a few units in the last place
            // are tolerated here.
            EXPECT_FLOAT_EQ(scored[i].score, c.expected[i].second);
        }
    }
}

TEST(ScoreCapabilities, EqualScoresInKeyOrder) {
    ReadingIndex index;
    // The keys are added in descending order, so an implementation that left ties in index order
    // would fail.
    for (const char* key : {"zeta", "alpha_beta", "alpha"}) {
        ReadingIndexEntry e;
        e.key = key;
        e.word_fields = {{1.0f, {"shared"}}};
        index.entries.push_back(e);
        // The empty item keeps name_words in step with the entries and grants no bonus.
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

// Two entries of one key that the name bonus brings to one score keep the order of their scores
// before it: 2 + 4 and 6 + 0.
TEST(ScoreCapabilities, ATieAfterTheNameBonusKeepsTheOrderBeforeIt) {
    ReadingIndex index;
    // Entry 0 scores 1 * 2 = 2 from its field and entry 1 scores 3 * 2 = 6, before any bonus.
    for (const float field : {1.0f, 3.0f}) {
        ReadingIndexEntry e;
        e.key = "same";
        e.word_fields = {{field, {"alpha"}}};
        index.entries.push_back(e);
    }
    index.word_weights = {{"alpha", 2.0f}};
    // Only entry 0 has a name word. Its bonus is 4 * 2/2 = 4, which lifts it from 2 to 6 and makes
    // the tie.
    index.name_words = {{{"alpha"}, 2.0f}, {}};
    index.postings = word_postings(index.entries);
    const auto scored = score_capabilities(index, {{{"alpha", 1.0f}}});
    ASSERT_EQ(scored.size(), 2u);
    EXPECT_FLOAT_EQ(scored[0].score, 6.0f);
    EXPECT_FLOAT_EQ(scored[1].score, 6.0f);
    // Entry 1 leads because it was ahead before the bonus. The equal keys cannot decide, and index
    // order would give the opposite result.
    EXPECT_EQ(scored[0].entry, 1u);
    EXPECT_EQ(scored[1].entry, 0u);
}

// The index files each vocabulary word's place and weight; an index without them finds both by
// bisection and in the weights' table. Over the built-in pack the two give the same scores, name
// bonus and order, for exact words, looser alternatives and words the vocabulary lacks.
TEST(ScoreCapabilities, FiledWordsScoreAsTheWordsLookedUp) {
    const ReadingIndex filed = build_reading_index(*ee::subject_model().pack);
    ASSERT_EQ(filed.vocabulary_words.size(), filed.vocabulary.size());
    for (std::size_t place = 0; place < filed.vocabulary.size(); ++place) {
        // A word that was not filed makes at() throw, which fails the test.
        const VocabularyWord& w = filed.vocabulary_words.at(filed.vocabulary[place]);
        EXPECT_EQ(w.place, place);
        EXPECT_EQ(w.weight, filed.word_weights.at(filed.vocabulary[place]));
    }
    ReadingIndex looked_up = filed;
    // Emptying the table in the copy forces the lookup route there, while the original keeps its
    // filed words for the comparison.
    looked_up.vocabulary_words.clear();
    const std::vector<std::vector<WordGroup>> queries = {
        {{{"voltage", 1.0f}}, {{"divider", 1.0f}}, {{"resistor", 1.0f}}},
        {{{"thevenin", 1.0f}}, {{"equivalent", 1.0f}}, {{"circuit", 1.0f}}},
        {{{"capacitor", 1.0f}, {"capacitance", 0.85f}}, {{"reactance", 0.65f}}, {{"frequency", 1.0f}}},
        {{{"minimal", 1.0f}}, {{"sum", 1.0f}}, {{"product", 1.0f}}},
        {{{"zzzz", 1.0f}}, {{"power", 1.0f}}, {{"factor", 0.5f}}},
        {{{"zzzz", 1.0f}}},
    };
    for (const std::vector<WordGroup>& groups : queries) {
        // Each query needs a first group with at least one word, since that word labels the trace.
        SCOPED_TRACE(groups.front().front().word);
        const std::vector<ScoredEntry> a = score_capabilities(filed, groups);
        const std::vector<ScoredEntry> b = score_capabilities(looked_up, groups);
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].entry, b[i].entry);
            // Compared exactly, not within a tolerance: finding a word by another route must not
            // change a single bit of the score.
            EXPECT_EQ(a[i].score, b[i].score);
        }
    }
}

}  // namespace
}  // namespace tn
