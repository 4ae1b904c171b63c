// The words of the pack's closed vocabularies, one table per enum, in the order
// of its enumerators so that a value finds its word by position. The loader
// reads a word through the *_from_name entries and messages write it through
// the *_name entries, so each word is written here only.
#include <cstddef>

#include "pack/pack.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

template <class E>
struct Word {
    E value;
    std::string_view text;
};

constexpr Word<InputType> input_type_words[] = {
    {InputType::Number, "number"}, {InputType::Integer, "integer"}, {InputType::Choice, "choice"},
    {InputType::Text, "text"},     {InputType::Boolean, "boolean"}, {InputType::Vector, "vector"},
    {InputType::Matrix, "matrix"}, {InputType::Edges, "edges"},
};

constexpr Word<ConditionOp> condition_op_words[] = {
    {ConditionOp::Greater, ">"},    {ConditionOp::Less, "<"},      {ConditionOp::GreaterEqual, ">="},
    {ConditionOp::LessEqual, "<="}, {ConditionOp::NotEqual, "!="},
};

constexpr Word<SignRule> sign_rule_words[] = {
    {SignRule::Any, "any"},
    {SignRule::Positive, "positive"},
    {SignRule::Nonnegative, "nonnegative"},
};

template <class E, std::size_t N>
constexpr bool in_enumerator_order(const Word<E> (&words)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(words[i].value) != i) return false;
    return true;
}
static_assert(in_enumerator_order(input_type_words));
static_assert(in_enumerator_order(condition_op_words));
static_assert(in_enumerator_order(sign_rule_words));

template <class E, std::size_t N>
std::string_view word_of(const Word<E> (&words)[N], E value, const char* entry) {
    const auto position = static_cast<std::size_t>(value);
    // Only a corrupted value, or an enumerator added without its word, gets past the table.
    if (position >= N) throw Panic(std::string(entry) + ": a value without a word");
    return words[position].text;
}

template <class E, std::size_t N>
std::optional<E> value_of(const Word<E> (&words)[N], std::string_view text) {
    for (const Word<E>& w : words)
        if (w.text == text) return w.value;
    return std::nullopt;
}

}  // namespace

std::string_view input_type_name(InputType type) {
    return word_of(input_type_words, type, "input_type_name");
}

std::optional<InputType> input_type_from_name(std::string_view word) {
    return value_of(input_type_words, word);
}

std::string_view condition_op_name(ConditionOp op) {
    return word_of(condition_op_words, op, "condition_op_name");
}

std::optional<ConditionOp> condition_op_from_name(std::string_view word) {
    return value_of(condition_op_words, word);
}

std::string_view sign_rule_name(SignRule sign) {
    return word_of(sign_rule_words, sign, "sign_rule_name");
}

std::optional<SignRule> sign_rule_from_name(std::string_view word) {
    return value_of(sign_rule_words, word);
}

}  // namespace tn
