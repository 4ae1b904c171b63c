// The documented questions of a pack read into forms with value slots: which
// token of the worded question carries which input's value, and how it is
// read. Reading a form happens once, when the reading index is built;
// matching a user's question against a form happens on every question.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/request.hpp"
#include "search/question_tokens.hpp"
#include "tn/json_value.hpp"

namespace tn {

struct Pack;

// How a slot's token gives the input's value.
enum class SlotReadingKind : std::uint8_t {
    Plain,          // the number itself; integral: the form wrote an integer literal
    Percent,        // the number over 100 (a "%" follows)
    WrittenUnit,    // the number and its written unit, as text; negated: opposite sign
    ConvertedUnit,  // the number converted to SI through its written unit
    ListElement,    // one number of a list token
    WholeList,      // the list token as a JSON array
    ListText,       // the list token as text; bracketed: the form's text has its own brackets
};

struct SlotReading {
    SlotReadingKind kind = SlotReadingKind::Plain;
    bool integral = false;    // Plain, ListElement
    std::string unit_text{};  // WrittenUnit, ConvertedUnit
    bool negated = false;     // WrittenUnit
    std::size_t element = 0;  // ListElement
    bool bracketed = false;   // ListText
};

struct FormSlot {
    std::size_t token = 0;
    SlotReading reading{};
};

// An input of a form: a fixed documented value, or a slot of the question.
struct FormInput {
    std::string name{};
    std::variant<JsonValue, FormSlot> source = JsonValue::null();
};

struct DocumentedQuestion {
    std::vector<QuestionToken> tokens{};  // the request slice of the form's question
    std::vector<bool> unit_marks{};       // the unit tokens written after a slot's number
    std::string outcome{};                // "SOLVED", another outcome, or empty
    std::string key{};                    // solved forms only
    std::vector<FormInput> inputs{};      // solved forms only, in the form's order
    std::optional<std::string> target{};
};

// The request slice [first, second): leading request phrases and final ".", "?", "!" cut off.
std::pair<std::size_t, std::size_t> strip_request_words(const std::vector<QuestionToken>& tokens);

// One member of the pack's "forms"; none when the form is refused.
std::optional<DocumentedQuestion> read_documented_form(const JsonValue& form, const Pack& pack);

// The form's inputs with the values read from q at its slots; none when q is worded otherwise.
std::optional<std::vector<NamedInput>> match_documented_form(const DocumentedQuestion& form,
                                                             std::span<const QuestionToken> q);
bool looks_like_symbol(const QuestionToken& token);

}  // namespace tn
