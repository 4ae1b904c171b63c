#include "search/capability_scoring.hpp"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_set>

#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

constexpr std::size_t distance_chars_max = 40;

// The first 40 characters of a word, on the stack: the edit distance runs for many vocabulary
// words. Only the first `size` characters are ever read, so nothing else is initialised.
struct FirstChars {
    std::array<char32_t, distance_chars_max> chars;
    std::size_t size = 0;
    explicit FirstChars(std::string_view word) {
        std::size_t pos = 0;
        while (pos < word.size() && size < distance_chars_max) {
            const auto byte = static_cast<unsigned char>(word[pos]);
            chars[size++] = byte < 0x80 ? (++pos, char32_t{byte}) : utf8_next(word, pos);
        }
    }
};

// Levenshtein distance within the limit; gives up once every value of a row is past it.
std::optional<std::size_t> distance_within(const FirstChars& a, const FirstChars& b, std::size_t limit) {
    std::array<std::size_t, distance_chars_max + 1> row;
    std::array<std::size_t, distance_chars_max + 1> next;
    for (std::size_t j = 0; j <= b.size; ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size; ++i) {
        next[0] = i;
        std::size_t row_min = i;
        const char32_t c = a.chars[i - 1];
        for (std::size_t j = 1; j <= b.size; ++j) {
            const std::size_t substitute = row[j - 1] + (c == b.chars[j - 1] ? 0 : 1);
            const std::size_t value = std::min(std::min(row[j], next[j - 1]) + 1, substitute);
            next[j] = value;
            row_min = std::min(row_min, value);
        }
        if (row_min > limit) return std::nullopt;
        row.swap(next);
    }
    if (row[b.size] > limit) return std::nullopt;
    return row[b.size];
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
    const FirstChars word_chars(n >= 4 ? word : std::string_view());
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
            v_length > word_chars.size ? v_length - word_chars.size : word_chars.size - v_length;
        if (gap > limit) continue;
        if (const auto d = distance_within(word_chars, FirstChars(v), limit))
            group.push_back({v, *d < 2 ? 0.65f : 0.5f});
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
    // Through the postings, an alternative touches only the entries that hold its word. The best
    // match of an entry is at its heaviest field holding the word: every factor is positive.
    const std::size_t n = index.entries.size();
    std::vector<float> totals(n, 0.0f);
    std::vector<float> best(n, 0.0f);
    std::vector<std::size_t> touched;
    for (const WordGroup& group : groups) {
        for (const WordAlternative& a : group) {
            const auto postings = index.postings.find(a.word);
            if (postings == index.postings.end()) continue;
            const float w = weight_of(index, a.word);
            for (const WordPosting& p : postings->second) {
                if (p.entry >= n) continue;
                if (best[p.entry] == 0.0f) touched.push_back(p.entry);
                best[p.entry] = std::max(best[p.entry], (p.field_weight * a.factor) * w);
            }
        }
        for (std::size_t e : touched) {
            totals[e] = totals[e] + best[e];
            best[e] = 0.0f;
        }
        touched.clear();
    }
    for (std::size_t i = 0; i < n; ++i)
        if (totals[i] > 0.0f) scored.push_back({i, totals[i]});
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
