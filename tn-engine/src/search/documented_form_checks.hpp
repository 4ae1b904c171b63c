// The reworded checks of a documented form decide which of its value slots
// stay: a slot stays only when a check that changes that one token, and that
// input alone, reads back the check's documented value there.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "search/documented_question.hpp"

namespace tn {

struct Pack;
struct Relation;
struct QuantityKind;

// Input name -> its slot in the form's tokens.
using SlotMap = std::map<std::string, FormSlot>;

inline constexpr std::size_t form_checks_max = 32;
inline constexpr double check_tolerance = 1e-6;

// The slots that the checks confirm and no check refutes.
SlotMap confirm_slots(SlotMap slots, const std::vector<QuestionToken>& form_tokens,
                      const JsonValue& form_inputs, const JsonValue& checks, const std::string& key,
                      bool is_formula, const Pack& pack);
bool documented_values_equal(const JsonValue& a, const JsonValue& b, bool is_formula);
// The quantity kind of a relation's symbol (the first symbol of that name), or nullptr.
const QuantityKind* relation_symbol_kind(const Relation& relation, std::string_view symbol, const Pack& pack);

// The question's tokens from the form's "q": its request slice.
std::vector<QuestionToken> request_slice(std::string_view question);

}  // namespace tn
