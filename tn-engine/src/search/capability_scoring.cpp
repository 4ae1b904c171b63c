#include "search/capability_scoring.hpp"

#include <algorithm>
#include <numeric>
#include <unordered_set>

#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

constexpr std::size_t distance_chars_max = 40;

// Levenshtein distance, or none once every value of a row is past the limit.
bool within_distance(std::u32string_view a, std::u32string_view b, std::size_t limit, std::size_t& distance) {
    std::vector<std::size_t> row(b.size() + 1);
    std::iota(row.begin(), row.end(), std::size_t{0});
    std::vector<std::size_t> next(b.size() + 1);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        next[0] = i;
        std::size_t row_min = next[0];
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t substitute = row[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            next[j] = std::min({row[j] + 1, next[j - 1] + 1, substitute});
            row_min = std::min(row_min, next[j]);
        }
        if (row_min > limit) return false;
        row.swap(next);
    }
    distance = row[b.size()];
    return distance <= limit;
}

std::u32string first_chars(std::string_view word) {
    std::u32string chars = utf8_decode(word);
    if (chars.size() > distance_chars_max) chars.resize(distance_chars_max);
    return chars;
}

float weight_of(const ReadingIndex& index, std::string_view word) {
    const auto it = index.word_weights.find(word);
    return it == index.word_weights.end() ? 0.0f : it->second;
}

}  // namespace

WordGroup expand_word(const std::vector<std::string>& vocabulary, std::string_view word, bool prefix_mode) {
    WordGroup group;
    if (vocabulary.empty()) return group;
    const std::size_t n = utf8_length(word);
    const std::size_t limit = n < 7 ? 1 : 2;
    const float prefix_factor = prefix_mode ? 0.85f : 0.7f;
    const std::u32string word_chars = n >= 4 ? first_chars(word) : std::u32string();
    for (const std::string& v : vocabulary) {
        if (v == word) {
            group.push_back({v, 1.0f});
            continue;
        }
        if (n <= 1 || (n == 2 && !prefix_mode)) continue;
        if (v.starts_with(word)) {
            group.push_back({v, prefix_factor});
            continue;
        }
        if (n <= 3) continue;
        // The length test comes before decoding: most of the vocabulary fails it.
        const std::size_t v_length = std::min(utf8_length(v), distance_chars_max);
        const std::size_t gap =
            v_length > word_chars.size() ? v_length - word_chars.size() : word_chars.size() - v_length;
        if (gap > limit) continue;
        std::size_t d = 0;
        if (within_distance(word_chars, first_chars(v), limit, d)) group.push_back({v, d < 2 ? 0.65f : 0.5f});
    }
    if (group.size() >= 2)
        std::ranges::stable_sort(group, [](const WordAlternative& a, const WordAlternative& b) {
            if (a.factor != b.factor) return a.factor > b.factor;
            return a.word < b.word;
        });
    if (group.size() > word_group_max) group.resize(word_group_max);
    return group;
}

void sort_scored(const ReadingIndex& index, std::vector<ScoredEntry>& scored) {
    std::ranges::stable_sort(scored, [&](const ScoredEntry& a, const ScoredEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        return index.entries[a.entry].key < index.entries[b.entry].key;
    });
}

std::vector<ScoredEntry> score_capabilities(const ReadingIndex& index, const std::vector<WordGroup>& groups) {
    std::vector<ScoredEntry> scored;
    if (index.entries.empty() || groups.empty()) return scored;
    for (std::size_t i = 0; i < index.entries.size(); ++i) {
        float total = 0.0f;
        for (const WordGroup& group : groups) {
            float best = 0.0f;
            for (const WordAlternative& a : group) {
                const float w = weight_of(index, a.word);
                for (const WordField& f : index.entries[i].word_fields)
                    if (f.words.contains(a.word)) best = std::max(best, (f.weight * a.factor) * w);
            }
            total = total + best;
        }
        if (total > 0.0f) scored.push_back({i, total});
    }
    sort_scored(index, scored);
    std::unordered_set<std::string_view> exact;
    for (const WordGroup& group : groups)
        for (const WordAlternative& a : group)
            if (a.factor >= 1.0f) exact.insert(a.word);
    for (ScoredEntry& s : scored) {
        const NameWords& name = index.name_words[s.entry];
        if (!(name.total > 0.0f)) continue;
        float covered = 0.0f;
        for (const std::string& h : name.words)
            if (exact.contains(h)) covered += weight_of(index, h);
        s.score = (covered * 4.0f) / name.total + s.score;
    }
    sort_scored(index, scored);
    return scored;
}

}  // namespace tn
