// The small word services of the value placer: the words that describe an
// input, the weighted words around a stated value and their score against an
// input, the one-to-one assignment of values to inputs by those scores, and
// the tests that set specific words apart from generic ones.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "search/question_tokens.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {

struct InputSpec;
struct Pack;

// One flag per token, a byte each: the readers test them token by token for every reading, where
// packed bits cost a shift and a mask at every test.
using TokenFlags = std::vector<std::uint8_t>;

// A list of items for each token, all in one block: a question's word tokens have a few words each,
// which a list per token would hold in as many allocations. Filled token by token, in order.
template <typename T>
class PerToken {
  public:
    void clear() {
        items_.clear();
        ends_.clear();
    }
    // Room for that many tokens and items, which a question's lists would otherwise reach by growing.
    void reserve(std::size_t tokens, std::size_t items) {
        ends_.reserve(tokens);
        items_.reserve(items);
    }
    void push(T item) { items_.push_back(std::move(item)); }
    void end_token() { ends_.push_back(items_.size()); }  // the next token's items follow
    std::size_t size() const { return ends_.size(); }     // the tokens ended
    std::span<const T> operator[](std::size_t token) const {
        const std::size_t begin = token == 0 ? 0 : ends_[token - 1];
        return {items_.data() + begin, ends_[token] - begin};
    }

  private:
    std::vector<T> items_{};
    std::vector<std::size_t> ends_{};  // per token, one past its last item
};

// The words of a question, read once and then only looked up: kept in one block in the order first
// given, each once, with an open table of their hashes, where a hash set would hold each word in a
// node of its own.
class QuestionWordSet {
  public:
    QuestionWordSet() = default;
    explicit QuestionWordSet(const std::vector<std::string>& words);
    explicit QuestionWordSet(std::vector<std::string>&& words);  // the words are moved in
    bool contains(std::string_view word) const;
    std::vector<std::string>::const_iterator begin() const { return words_.begin(); }
    std::vector<std::string>::const_iterator end() const { return words_.end(); }
    std::size_t size() const { return words_.size(); }

  private:
    template <typename Words>
    void fill(Words&& words);
    std::vector<std::string> words_{};
    // The open table's slot_count_ slots (a power of two), each a word's place plus one or 0 for an
    // empty slot, then the words' hashes, parallel to words_: one block for both.
    std::vector<std::size_t> table_{};
    std::size_t slot_count_ = 0;
};

struct ContextWord {
    std::string word{};  // in normal form
    float weight = 0.0f;
};

struct ScoreAssignment {
    std::vector<std::pair<std::size_t, std::size_t>> pairs{};  // (row, column) in the order made
    std::vector<std::size_t> open_rows{};
    std::vector<std::size_t> open_columns{};
};
// The scores of values (rows) against inputs (columns), in one block: every reading makes a few.
class ScoreMatrix {
  public:
    ScoreMatrix() = default;
    ScoreMatrix(std::size_t rows, std::size_t columns)
        : rows_(rows), columns_(columns), cells_(rows * columns, 0.0f) {}
    // Rows written out, as many columns as the first has; a shorter row is filled with zeros.
    ScoreMatrix(std::initializer_list<std::initializer_list<float>> rows);
    std::size_t size() const { return rows_; }
    std::size_t columns() const { return columns_; }
    std::span<float> operator[](std::size_t row) { return {cells_.data() + row * columns_, columns_}; }
    std::span<const float> operator[](std::size_t row) const {
        return {cells_.data() + row * columns_, columns_};
    }

  private:
    std::size_t rows_ = 0;
    std::size_t columns_ = 0;
    std::vector<float> cells_{};
};

// Context scores (the words of an input are the reading index's input_words)
// The words before the value (at most 6) and after its `extra` tokens (at most 3), nearest first.
std::vector<ContextWord> value_context_words(const std::vector<QuestionToken>& tokens, std::size_t first,
                                             std::size_t extra);
// The same from each token's context words, read once per question. The words before the value
// end at a flagged token of value_nouns, when given: the noun of a value before ("5.1 V Zener").
std::vector<ContextWord> value_context_words(const std::vector<QuestionToken>& tokens,
                                             const PerToken<std::string>& token_words, std::size_t first,
                                             std::size_t extra, const TokenFlags* value_nouns = nullptr);
// A token's words as a context: its pieces between hyphens in normal form, stop words left out.
std::vector<std::string> context_words_of(const QuestionToken& token);
float context_score(const std::vector<ContextWord>& context, const WordSet& words,
                    const WordWeights& weights);
// The same over the words that none of the rivals holds.
float context_score_apart(const std::vector<ContextWord>& context, const WordSet& words,
                          std::span<const WordSet* const> rivals, const WordWeights& weights);
std::size_t shared_word_count(const WordSet& a, const WordSet& b);
bool entry_has_word(const std::vector<ReadingIndexEntry>& entries, std::size_t entry, std::string_view word);

// A pair is made only when it beats every other score of its row and column by `ratio`.
ScoreAssignment assign_by_score(const ScoreMatrix& scores, float ratio);

// Specific words
// Every choice whose normalised words stand together in the normalised question words, in choice order.
// "parabolic" of "parabola", "sinusoidal" of "sinusoid": the adjective a noun's stem makes.
bool is_adjective_of(std::string_view word, std::string_view noun);
std::vector<std::string> find_stated_choices(const std::vector<std::string>& choices,
                                             const std::vector<std::string>& question_words);
bool contains_run(const std::vector<std::string>& words, const std::vector<std::string>& run);
std::optional<std::string> first_specific_word(const std::vector<std::string>& words,
                                               const QuestionWordSet& avoid);
void add_specific_word(WordSet& set, std::string_view word);

}  // namespace tn
