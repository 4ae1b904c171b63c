// Every query word is compared with the whole vocabulary, so the edit distance
// runs only after two cheap lower bounds, and only on a band of its table.
#include "search/capability_scoring.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_set>

#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"

namespace tn {
namespace {

// Two lower bounds of the edit distance, the cheap one first: an edit changes the counts of at
// most two characters, and so the presence of at most two. Characters are taken in 64 buckets,
// which merges some of them and only weakens the bounds.
bool presence_allows(std::u32string_view a, std::u32string_view b, std::size_t limit) {
    std::uint64_t in_a = 0;
    std::uint64_t in_b = 0;
    for (char32_t c : a) in_a |= std::uint64_t{1} << (c & 63);
    for (char32_t c : b) in_b |= std::uint64_t{1} << (c & 63);
    return (static_cast<std::size_t>(std::popcount(in_a ^ in_b)) + 1) / 2 <= limit;
}

bool counts_allow(std::u32string_view a, std::u32string_view b, std::size_t limit) {
    std::array<int, 64> counts{};
    for (char32_t c : a) ++counts[c & 63];
    for (char32_t c : b) --counts[c & 63];
    std::size_t differing = 0;
    for (int n : counts) differing += static_cast<std::size_t>(n < 0 ? -n : n);
    return (differing + 1) / 2 <= limit;
}

// Levenshtein distance within the limit, computed only on the band of cells that can stay
// within it; gives up once every value of a row is past the limit.
std::optional<std::size_t> distance_within(std::u32string_view a, std::u32string_view b, std::size_t limit) {
    const std::size_t gap = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (gap > limit || !presence_allows(a, b, limit) || !counts_allow(a, b, limit)) return std::nullopt;
    const std::size_t past = limit + 1;  // any value beyond the limit
    std::array<std::size_t, distance_chars_max + 1> row;
    std::array<std::size_t, distance_chars_max + 1> next;
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = std::min(j, past);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        const std::size_t from = i > limit ? i - limit : 1;
        const std::size_t to = std::min(b.size(), i + limit);
        next[from - 1] = from == 1 ? std::min(i, past) : past;
        std::size_t row_min = next[from - 1];
        const char32_t c = a[i - 1];
        for (std::size_t j = from; j <= to; ++j) {
            const std::size_t substitute = row[j - 1] + (c == b[j - 1] ? 0 : 1);
            const std::size_t value = std::min({row[j] + 1, next[j - 1] + 1, substitute, past});
            next[j] = value;
            row_min = std::min(row_min, value);
        }
        if (to < b.size()) next[to + 1] = past;
        if (row_min > limit) return std::nullopt;
        row.swap(next);
    }
    if (row[b.size()] > limit) return std::nullopt;
    return row[b.size()];
}

// The vocabulary is sorted, so the word itself and the words it begins are one range found by
// bisection; only the edit distance visits the rest, and only from four characters on.
template <typename CharsOf>
WordGroup expand_over(const std::vector<std::string>& vocabulary, CharsOf chars_of, std::string_view word,
                      bool prefix_mode) {
    WordGroup group;
    if (vocabulary.empty()) return group;
    const std::size_t n = utf8_length(word);
    const std::size_t limit = n < 7 ? 1 : 2;
    const float prefix_factor = prefix_mode ? 0.85f : 0.7f;
    const auto size = vocabulary.size();
    const std::size_t lo =
        static_cast<std::size_t>(std::ranges::lower_bound(vocabulary, word) - vocabulary.begin());
    std::size_t first = lo;
    if (lo < size && vocabulary[lo] == word) {
        group.push_back({vocabulary[lo], 1.0f});
        ++first;
    }
    std::size_t hi = first;
    if (n >= 3 || (n == 2 && prefix_mode)) {
        for (; hi < size && vocabulary[hi].starts_with(word); ++hi)
            group.push_back({vocabulary[hi], prefix_factor});
    }
    if (n >= 4) {
        const std::u32string word_chars = first_chars(word);
        for (std::size_t i = 0; i < size; ++i) {
            if (i == lo) i = hi;  // the word and its prefix range are taken
            if (i >= size) break;
            if (const auto d = distance_within(word_chars, chars_of(i), limit))
                group.push_back({vocabulary[i], *d < 2 ? 0.65f : 0.5f});
        }
    }
    if (group.size() >= 2)
        std::ranges::stable_sort(group, [](const WordAlternative& x, const WordAlternative& y) {
            if (x.factor != y.factor) return x.factor > y.factor;
            return x.word < y.word;
        });
    if (group.size() > word_group_max) group.resize(word_group_max);
    return group;
}

float weight_of(const ReadingIndex& index, std::string_view word) {
    const auto it = index.word_weights.find(word);
    return it == index.word_weights.end() ? 0.0f : it->second;
}

// The word's place and weight. An index put together by hand, without its words filed, is read by
// bisection and in the weights' table.
VocabularyWord vocabulary_word(const ReadingIndex& index, std::string_view word) {
    const std::vector<std::string>& vocabulary = index.vocabulary;
    if (index.vocabulary_words.size() == vocabulary.size() &&
        vocabulary.size() == index.word_weights.size()) {
        const auto found = index.vocabulary_words.find(word);
        return found == index.vocabulary_words.end() ? VocabularyWord{} : found->second;
    }
    const auto place = std::ranges::lower_bound(vocabulary, word);
    const bool held = place != vocabulary.end() && *place == word;
    return {held ? static_cast<std::size_t>(place - vocabulary.begin()) : no_place, weight_of(index, word)};
}

// Names filed with their words' places and weights, as build_reading_index files them.
bool names_placed(const ReadingIndex& index) {
    return std::ranges::all_of(index.name_words, [](const NameWords& name) {
        return name.places.size() == name.words.size() && name.weights.size() == name.words.size();
    });
}

// The words of a name that the query says exactly raise its entry by their share of the name's weight.
// A name word outside the vocabulary weighs nothing, so only the vocabulary's words are marked.
// exact: with placed names, a byte per vocabulary word, set for the query's exact words.
void add_name_bonus(const ReadingIndex& index, const std::vector<WordGroup>& groups, bool placed,
                    const std::vector<std::uint8_t>& exact, std::vector<ScoredEntry>& scored) {
    std::unordered_set<std::string_view> exact_words;  // for names read without their places
    if (!placed)
        for (const WordGroup& group : groups)
            for (const WordAlternative& a : group)
                if (a.factor >= 1.0f) exact_words.insert(a.word);
    for (ScoredEntry& s : scored) {
        const NameWords& name = index.name_words[s.entry];
        if (!(name.total > 0.0f)) continue;
        float covered = 0.0f;
        for (std::size_t i = 0; i < name.words.size(); ++i) {
            if (placed ? name.places[i] != no_place && exact[name.places[i]]
                       : exact_words.contains(name.words[i]))
                covered += placed ? name.weights[i] : weight_of(index, name.words[i]);
        }
        s.score = (covered * 4.0f) / name.total + s.score;
    }
}

}  // namespace

std::u32string first_chars(std::string_view word) {
    std::u32string chars;
    std::size_t pos = 0;
    while (pos < word.size() && chars.size() < distance_chars_max) chars.push_back(utf8_next(word, pos));
    return chars;
}

WordGroup expand_word(const std::vector<std::string>& vocabulary, std::string_view word, bool prefix_mode) {
    return expand_over(
        vocabulary, [&](std::size_t i) { return first_chars(vocabulary[i]); }, word, prefix_mode);
}

WordGroup expand_word(const ReadingIndex& index, std::string_view word, bool prefix_mode) {
    return expand_over(
        index.vocabulary, [&](std::size_t i) -> const std::u32string& { return index.vocabulary_chars[i]; },
        word, prefix_mode);
}

void sort_scored(const ReadingIndex& index, std::vector<ScoredEntry>& scored) {
    // The keys' ranks in byte order stand for the keys themselves: equal scores are common.
    const bool ranked = index.key_ranks.size() == index.entries.size();
    std::ranges::stable_sort(scored, [&](const ScoredEntry& a, const ScoredEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        if (ranked) return index.key_ranks[a.entry] < index.key_ranks[b.entry];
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
    touched.reserve(n);
    const bool placed = names_placed(index);
    std::vector<std::uint8_t> exact(placed ? index.vocabulary.size() : 0, 0);  // for the name bonus
    for (const WordGroup& group : groups) {
        for (const WordAlternative& a : group) {
            const VocabularyWord word = vocabulary_word(index, a.word);
            if (placed && a.factor >= 1.0f && word.place != no_place) exact[word.place] = 1;
            const auto postings = index.postings.find(a.word);
            if (postings == index.postings.end()) continue;
            const float w = word.weight;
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
    scored.reserve(static_cast<std::size_t>(std::ranges::count_if(totals, [](float t) { return t > 0.0f; })));
    for (std::size_t i = 0; i < n; ++i)
        if (totals[i] > 0.0f) scored.push_back({i, totals[i]});
    add_name_bonus(index, groups, placed, exact, scored);
    // One sort in the score order, with the order before the name bonus (the score order of the
    // totals, entries ascending) for the ties: that is the order that sorting before and after the
    // bonus gives.
    const bool ranked = index.key_ranks.size() == index.entries.size();
    const auto positive = [](float x) { return x > 0.0f && x <= std::numeric_limits<float>::max(); };
    if (ranked && n <= std::numeric_limits<std::uint32_t>::max() &&
        std::ranges::all_of(scored, [&](const ScoredEntry& e) { return positive(e.score); })) {
        // The same order as two numbers each: a positive float's bits rise with it, so the bits
        // complemented fall, and the key's rank and the entry fill the low halves.
        struct Keyed {
            std::uint64_t high;
            std::uint64_t low;
            ScoredEntry entry;
        };
        const auto falling = [](float x) { return std::uint64_t{~std::bit_cast<std::uint32_t>(x)} << 32; };
        std::vector<Keyed> keyed;
        keyed.reserve(scored.size());
        for (const ScoredEntry& e : scored)
            keyed.push_back(
                {falling(e.score) | index.key_ranks[e.entry], falling(totals[e.entry]) | e.entry, e});
        std::ranges::sort(keyed, [](const Keyed& a, const Keyed& b) {
            return a.high != b.high ? a.high < b.high : a.low < b.low;
        });
        for (std::size_t i = 0; i < keyed.size(); ++i) scored[i] = keyed[i].entry;
        return scored;
    }
    std::ranges::stable_sort(scored, [&](const ScoredEntry& a, const ScoredEntry& b) {
        if (a.score != b.score) return a.score > b.score;
        if (ranked ? index.key_ranks[a.entry] != index.key_ranks[b.entry]
                   : index.entries[a.entry].key != index.entries[b.entry].key)
            return ranked ? index.key_ranks[a.entry] < index.key_ranks[b.entry]
                          : index.entries[a.entry].key < index.entries[b.entry].key;
        if (totals[a.entry] != totals[b.entry]) return totals[a.entry] > totals[b.entry];
        return a.entry < b.entry;
    });
    return scored;
}

}  // namespace tn
