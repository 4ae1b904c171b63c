// The placer's word services. Words next to a value weigh more than those
// further off, and a value goes to an input only when its score clearly beats
// every rival in its row and column.
#include "ask/word_scores.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <type_traits>

#include "ask/question_phrases.hpp"
#include "pack/pack.hpp"
#include "pack/procedure.hpp"
#include "py/unicode_props.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

// Both limits count Word tokens, not the words they yield: a hyphenated token takes one place even
// if it gives two words, and a stop word takes a place though it may give none.
constexpr std::size_t backward_words_max = 6;
constexpr std::size_t forward_words_max = 3;

// Words beyond another number, a list, sentence punctuation or "and" are taken to belong to
// something else. Other symbols, such as "=" or a bracket, do not end the context; the callers
// step over them because they are not Word tokens.
bool ends_context(const QuestionToken& t) {
    if (t.kind == TokenKind::Number || t.kind == TokenKind::List) return true;
    if (t.kind == TokenKind::Symbol && t.text.size() == 1 &&
        std::string_view(".?!;,").find(t.text[0]) != std::string_view::npos)
        return true;
    return t.lower == "and";
}

bool is_preposition(std::string_view word) {
    static constexpr std::string_view prepositions[] = {"across", "at", "in", "of", "on", "through"};
    return std::ranges::find(prepositions, word) != std::end(prepositions);
}

// "R2 = 6 ohm": a symbol that is assigned names the value after it, not one before it.
bool is_assigned(const std::vector<QuestionToken>& tokens, std::size_t p) {
    return p + 1 < tokens.size() && tokens[p].kind == TokenKind::Word &&
           (tokens[p + 1].text == "=" || tokens[p + 1].text == ":");
}

// Append(position, weight, out) adds the words of the Word token at position.
// A flagged token in `stops` ends the words before the value there.
template <typename Append>
std::vector<ContextWord> context_around(const std::vector<QuestionToken>& tokens, std::size_t first,
                                        std::size_t extra, Append append, const TokenFlags* stops = nullptr) {
    // Words before the value come first, nearest first, then those after it in reading order.
    // score_of_held depends on this order when a word occurs twice.
    std::vector<ContextWord> out;
    std::size_t taken = 0;
    // p stays one past the token looked at, so the unsigned index cannot wrap below zero, and a
    // value at the start of the question has no words before it.
    for (std::size_t p = first; p > 0 && taken < backward_words_max; --p) {
        const QuestionToken& t = tokens[p - 1];
        if (ends_context(t) || (stops != nullptr && (*stops)[p - 1])) break;
        // "A Zener regulator has an input of 15 V": what comes before "has" is the thing that has the
        // values, not a word about this one.
        if (t.lower == "has" || t.lower == "have") break;
        if (t.kind != TokenKind::Word) continue;
        // The two nearest Word tokens weigh 1.0 and the next four 0.8. In "resistance of 5", "of"
        // is the first and "resistance" the second, so both fall in the heavier band.
        append(p - 1, taken < 2 ? 1.0f : 0.8f, out);
        ++taken;
    }
    // After the value a preposition does not use up the reach: "500 turns on the primary" names its
    // winding in the phrase that the preposition opens, where "4 ohm feeds a variable load" has moved
    // on to another thing. The word just after weighs most, a preposition or not.
    taken = 0;
    bool just_after = true;
    // extra is the number of tokens after first that still belong to the value, so they are not
    // read as its context. For "500 turns on the primary" with extra 0, "turns" weighs 1.5 and
    // takes one place, "on" takes none, and "the" and "primary" take the other two at 0.5. Were
    // "on" counted, the reach would end before "primary".
    for (std::size_t p = first + extra + 1; p < tokens.size() && taken < forward_words_max; ++p) {
        const QuestionToken& t = tokens[p];
        if (ends_context(t) || is_assigned(tokens, p)) break;
        if (t.kind != TokenKind::Word) continue;
        append(p, just_after ? 1.5f : 0.5f, out);
        just_after = false;
        if (!is_preposition(t.lower)) ++taken;
    }
    return out;
}

}  // namespace

// Builds an open-addressing hash set in one vector. The first capacity entries are slots holding a
// word's 1-based place in words_, with 0 for an empty slot; the hashes follow in the order of
// words_. With 16 slots, the third word's slot holds 3 and its hash is at table_[18].
template <typename Words>
void QuestionWordSet::fill(Words&& words) {
    if (words.empty()) return;  // most questions write no hyphened word: no table for them
    // A power of two lets hash & (capacity - 1) pick the slot. At least twice as many slots as
    // words keeps half of them empty, which is what ends every probe: five words get 16 slots.
    std::size_t capacity = 8;
    while (capacity < 2 * words.size()) capacity *= 2;
    slot_count_ = capacity;
    table_.assign(capacity, 0);
    table_.reserve(capacity + words.size());
    words_.reserve(words.size());
    for (auto& w : words) {
        const std::size_t hash = text_hash(w);
        std::size_t slot = hash & (capacity - 1);
        for (; table_[slot] != 0; slot = (slot + 1) & (capacity - 1))
            if (table_[capacity + table_[slot] - 1] == hash && words_[table_[slot] - 1] == w) break;
        // The probe stopped at a filled slot only because it holds an equal word, so the repeat is
        // dropped and the first one kept.
        if (table_[slot] != 0) continue;
        // The constness of the elements decides between copying and moving: a const source stays
        // intact, a mutable one gives up its strings. The hash is taken before the move.
        if constexpr (std::is_const_v<std::remove_reference_t<decltype(w)>>)
            words_.push_back(w);
        else
            words_.push_back(std::move(w));
        // The hash and the word must be appended together, and only for a new word, or the hashes
        // would no longer line up with words_. After the push, words_.size() is the new word's
        // 1-based place.
        table_.push_back(hash);
        table_[slot] = words_.size();
    }
}

QuestionWordSet::QuestionWordSet(const std::vector<std::string>& words) {
    fill(words);
}

// The named parameter is an lvalue, but not const, so fill deduces mutable elements and moves them
// out.
QuestionWordSet::QuestionWordSet(std::vector<std::string>&& words) {
    fill(words);
}

// Follows the same probe sequence as fill, up to the word or the first empty slot. An empty set
// has no table, so it must return before the mask is formed. Comparing the stored hashes first
// spares most string comparisons.
bool QuestionWordSet::contains(std::string_view word) const {
    if (words_.empty()) return false;
    const std::size_t hash = text_hash(word);
    const std::size_t mask = slot_count_ - 1;
    for (std::size_t slot = hash & mask; table_[slot] != 0; slot = (slot + 1) & mask)
        if (table_[slot_count_ + table_[slot] - 1] == hash && words_[table_[slot] - 1] == word) return true;
    return false;
}

// Each hyphen-separated piece is brought to its normal form before the stop word test, so the
// result can be empty, or hold several words that then share the token's weight.
std::vector<std::string> context_words_of(const QuestionToken& token) {
    std::vector<std::string> words;
    for_each_piece(token.lower, '-', [&](std::string_view piece) {
        std::string w = normalise_word(without_apostrophes(piece));
        if (!is_stop_word(w)) words.push_back(std::move(w));
    });
    return words;
}

// Works out the words of each token in reach as it goes, and sets no stops before the value.
std::vector<ContextWord> value_context_words(const std::vector<QuestionToken>& tokens, std::size_t first,
                                             std::size_t extra) {
    return context_around(tokens, first, extra,
                          [&](std::size_t p, float weight, std::vector<ContextWord>& out) {
                              for (std::string& w : context_words_of(tokens[p]))
                                  out.push_back(ContextWord{std::move(w), weight});
                          });
}

// Takes the words already worked out for each token, so token_words must be indexed by the same
// positions as tokens. The words are copied, since the caller's table serves other values too.
// value_nouns may be null; its flags cut only the words before the value.
std::vector<ContextWord> value_context_words(const std::vector<QuestionToken>& tokens,
                                             const PerToken<std::string>& token_words, std::size_t first,
                                             std::size_t extra, const TokenFlags* value_nouns) {
    return context_around(
        tokens, first, extra,
        [&](std::size_t p, float weight, std::vector<ContextWord>& out) {
            for (const std::string& w : token_words[p]) out.push_back(ContextWord{w, weight});
        },
        value_nouns);
}

namespace {

// Sums factor times position weight over the distinct context words that holds accepts. A repeated
// word keeps the weight of its first entry: one found both before the value and just after it
// counts 1.0 or 0.8, not 1.5.
template <typename Holds>
float score_of_held(const std::vector<ContextWord>& context, Holds holds, const WordWeights& weights) {
    float score = 0.0f;
    for (std::size_t i = 0; i < context.size(); ++i) {
        const ContextWord& c = context[i];
        // A word counts once: an earlier equal word was held by the words as well.
        const auto earlier = context.begin() + static_cast<std::ptrdiff_t>(i);
        if (!holds(c.word) ||
            std::any_of(context.begin(), earlier, [&](const ContextWord& e) { return e.word == c.word; }))
            continue;
        // A word without a listed weight counts in full, and a listed one is never scaled below
        // 0.5. A word just after the value with a listed weight of 0.2 thus adds 0.5 * 1.5 = 0.75.
        const auto weight = weights.find(c.word);
        const float factor = weight == weights.end() ? 1.0f : std::max(weight->second, 0.5f);
        score += factor * c.weight;
    }
    return score;
}

}  // namespace

float context_score(const std::vector<ContextWord>& context, const WordSet& words,
                    const WordWeights& weights) {
    return score_of_held(
        context, [&](const std::string& w) { return words.contains(w); }, weights);
}

// Scores only the words that set this candidate apart, as a word that any rival also has adds
// nothing. The rivals must be non-null and must not include words itself, which would make every
// score zero. Without rivals the result equals context_score.
float context_score_apart(const std::vector<ContextWord>& context, const WordSet& words,
                          std::span<const WordSet* const> rivals, const WordWeights& weights) {
    return score_of_held(
        context,
        [&](const std::string& w) {
            return words.contains(w) &&
                   std::ranges::none_of(rivals, [&](const WordSet* r) { return r->contains(w); });
        },
        weights);
}

std::size_t shared_word_count(const WordSet& a, const WordSet& b) {
    return static_cast<std::size_t>(
        std::ranges::count_if(a, [&](const std::string& w) { return b.contains(w); }));
}

// entry is not checked against the size of entries, so the caller must pass a valid index.
bool entry_has_word(const std::vector<ReadingIndexEntry>& entries, std::size_t entry, std::string_view word) {
    return std::ranges::any_of(entries[entry].word_fields,
                               [&](const WordField& f) { return f.words.contains(word); });
}

// The first row sets the number of columns; shorter rows are filled up with 0 and longer ones cut.
// {{1, 2, 3}, {4}} gives a second row of 4, 0, 0. cells_ is sized from rows_ and columns_, so both
// must stay declared before it.
ScoreMatrix::ScoreMatrix(std::initializer_list<std::initializer_list<float>> rows)
    : rows_(rows.size()),
      columns_(rows.size() == 0 ? 0 : rows.begin()->size()),
      cells_(rows_ * columns_, 0.0f) {
    std::size_t r = 0;
    for (const std::initializer_list<float>& row : rows) {
        std::ranges::copy_n(row.begin(), static_cast<std::ptrdiff_t>(std::min(row.size(), columns_)),
                            (*this)[r].begin());
        ++r;
    }
}

// Greedy matching: the highest open cell is taken each time, and its row and column are paired
// only if no rival times ratio exceeds it. With ratio 1.2 and rows {3, 2.8} and {0, 1}, the 3
// fails against 2.8 * 1.2 = 3.36, so row 0 is held; the 1 then fails against the same 2.8 in its
// column, so column 1 is held. Nothing is paired.
ScoreAssignment assign_by_score(const ScoreMatrix& scores, float ratio) {
    const std::size_t m = scores.size();
    const std::size_t n = scores.columns();
    ScoreAssignment result;
    if (m == 0) return result;
    // Each row's and then each column's state, on the stack for the usual few: every value is read
    // against every candidate procedure, most of them with few values and few inputs.
    enum : std::uint8_t { open, held, paired };
    // Up to 64 rows and columns together use the array, and the vector stays empty. The array's
    // zeroes mean open, the first value of the enum, so that value must stay first.
    constexpr std::size_t kept_states = 64;
    std::array<std::uint8_t, kept_states> kept{};
    std::vector<std::uint8_t> more(m + n > kept_states ? m + n : 0, open);
    const std::span<std::uint8_t> state =
        m + n > kept_states ? std::span<std::uint8_t>(more) : std::span<std::uint8_t>(kept.data(), m + n);
    const auto row = [&](std::size_t r) -> std::uint8_t& { return state[r]; };
    const auto column = [&](std::size_t c) -> std::uint8_t& { return state[m + c]; };
    // Each pass closes one row or one column, so m + n passes are enough.
    for (std::size_t pass = 0; pass < m + n && n > 0; ++pass) {
        // Starting at 0 with a strict comparison leaves zero and negative cells unpaired. Among
        // equal cells the first by row, then by column, is picked.
        float best = 0.0f;
        std::optional<std::pair<std::size_t, std::size_t>> cell;
        for (std::size_t r = 0; r < m; ++r) {
            if (row(r) != open) continue;
            for (std::size_t c = 0; c < n; ++c)
                if (column(c) == open && scores[r][c] > best) {
                    best = scores[r][c];
                    cell = {r, c};
                }
        }
        if (!cell) break;
        const auto [r, c] = *cell;
        // Rivals are sought among all cells of the row and column, including those already held or
        // paired. A weak leftover cell therefore cannot win just because its stronger rival has
        // been closed.
        float row_rival = 0.0f;
        float column_rival = 0.0f;
        for (std::size_t j = 0; j < n; ++j)
            if (j != c && scores[r][j] > row_rival) row_rival = scores[r][j];
        for (std::size_t i = 0; i < m; ++i)
            if (i != r && scores[i][c] > column_rival) column_rival = scores[i][c];
        // The row is tested first. If both tests fail, only the row is held, and the column stays
        // open to other rows.
        if (row_rival * ratio > best) {
            row(r) = held;
        } else if (column_rival * ratio > best) {
            column(c) = held;
        } else {
            if (result.pairs.empty()) result.pairs.reserve(std::min(m, n));
            result.pairs.emplace_back(r, c);
            row(r) = paired;
            column(c) = paired;
        }
    }
    // Each list is sized once: every reading makes several assignments.
    result.open_rows.reserve(m - result.pairs.size());
    result.open_columns.reserve(n - result.pairs.size());
    // Held rows and columns are reported as open too: they were only kept out of further picks and
    // received no partner.
    for (std::size_t r = 0; r < m; ++r)
        if (row(r) != paired) result.open_rows.push_back(r);
    for (std::size_t c = 0; c < n; ++c)
        if (column(c) != paired) result.open_columns.push_back(c);
    return result;
}

// std::search finds an empty run at the start of any list, so without the first test a choice that
// yields no words would count as stated.
bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
    return !run.empty() && std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

// question_words must already be in normal form, as only the choices are normalised here. Choices
// come back as written and in their own order, and one whose words lie within another stated
// choice is returned along with it.
std::vector<std::string> find_stated_choices(const std::vector<std::string>& choices,
                                             const std::vector<std::string>& question_words) {
    std::vector<std::string> stated;
    for (const std::string& choice : choices) {
        std::vector<std::string> words = phrase_words(choice);
        for (std::string& w : words) w = normalise_word(w);
        if (contains_run(question_words, words)) stated.push_back(choice);
    }
    return stated;
}

bool is_adjective_of(std::string_view word, std::string_view noun) {
    // The word must be longer than the whole noun, not just its stem: "cubic" passes for "cube",
    // with stem "cub" and ending "ic".
    if (noun.size() < 4 || word.size() <= noun.size() || noun.find('_') != std::string_view::npos)
        return false;
    // "parabola" and "parabolic": a final vowel gives way to the ending.
    const std::string_view stem = std::string_view("aeo").find(noun.back()) != std::string_view::npos
                                      ? noun.substr(0, noun.size() - 1)
                                      : noun;
    // Only a final a, e or o is dropped, so "symmetric" is not matched to "symmetry", whose stem
    // keeps its y.
    if (!word.starts_with(stem)) return false;
    const std::string_view ending = word.substr(stem.size());
    return ending == "ic" || ending == "al" || ending == "ical";
}

// The order of words decides which one is returned. They are looked up in avoid as they stand, so
// both must be in the same form.
std::optional<std::string> first_specific_word(const std::vector<std::string>& words,
                                               const QuestionWordSet& avoid) {
    for (const std::string& w : words)
        if (is_specific_word(w) && !avoid.contains(w)) return w;
    return std::nullopt;
}

// Both filters judge the normal form, which is also what the set stores, so lookups in the set
// must use normalised words.
void add_specific_word(WordSet& set, std::string_view word) {
    std::string w = normalise_word(word);
    if (is_stop_word(w) || is_generic_noun(w)) return;
    set.insert(std::move(w));
}

}  // namespace tn
