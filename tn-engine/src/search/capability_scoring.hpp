// Scoring the capabilities of a reading index against the words of a query.
// Each query word is widened into the index words that may stand for it
// (itself, longer words it begins, near misspellings), and every entry is
// scored by its weighted word fields. All arithmetic is in 32-bit floats.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tn {

struct ReadingIndex;

struct WordAlternative {
    std::string word{};   // in normal form
    float factor = 0.0f;  // 1.0 for the word itself, lower for looser matches
};
using WordGroup = std::vector<WordAlternative>;

struct ScoredEntry {
    std::size_t entry = 0;  // position in the index's entries
    float score = 0.0f;
};

inline constexpr std::size_t word_group_max = 40;

// prefix_mode: the word may still be incomplete (the last word of a text being typed).
WordGroup expand_word(const std::vector<std::string>& vocabulary, std::string_view word, bool prefix_mode);
// The same over the index's vocabulary, with its words' characters decoded once.
WordGroup expand_word(const ReadingIndex& index, std::string_view word, bool prefix_mode);
inline constexpr std::size_t distance_chars_max = 40;  // characters compared by the edit distance
std::u32string first_chars(std::string_view word);
// Entries scoring above 0, in the score order.
std::vector<ScoredEntry> score_capabilities(const ReadingIndex& index, const std::vector<WordGroup>& groups);
// The score order: higher first, equal scores by key ascending; stable.
void sort_scored(const ReadingIndex& index, std::vector<ScoredEntry>& scored);

}  // namespace tn
