// Which input or shown value a clause names: by its symbol as the page shows
// it (R1, VCC, a lone C only when typed as C) or by the stems of its meaning
// ("the load resistance"); a switch or choice said in words; and the small
// texts the value readers share.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "action/action.hpp"
#include "intent/clause_result.hpp"
#include "intent/intent_page.hpp"
#include "intent/tokens.hpp"

namespace torven {

// An input the words name; none; or, when several fit, the message that lists them.
struct NamedInput {
    const PageInput* input = nullptr;
    std::optional<std::string> message;
};
NamedInput find_named_input(const std::vector<PageInput>& inputs, TokenSpan tokens);

// The shown values whose meaning holds every stem, and those whose meaning's stems are exactly these.
std::vector<const PageValue*> values_with_all_stems(const std::vector<PageValue>& values,
                                                    const std::vector<std::string>& stems);
std::vector<const PageValue*> values_with_exact_stems(const std::vector<PageValue>& values,
                                                      const std::vector<std::string>& stems);
const PageValue* find_value_by_all_stems(const std::vector<PageValue>& values,
                                         const std::vector<std::string>& stems);
const PageValue* find_value_by_exact_stems(const std::vector<PageValue>& values,
                                           const std::vector<std::string>& stems);

// "Collector current IC is 2.5 mA."
std::string describe_answer_value(const PageValue& value);
// The symbols joined with ", ", in page order.
std::string join_input_symbols(const std::vector<PageInput>& inputs);
// One token that reads as a written symbol: at most 6 bytes, with a digit or all capitals (two or more).
bool is_symbol_word(TokenSpan tokens);
// R1, VCC, x_2 and Q3b; not R, Vcc, mV or MHz.
bool symbol_like_word(const Token& token);
// The symbol-like words of the clauses after `current`, as typed, in order.
std::vector<std::string> later_clause_symbols(const std::vector<Tokens>& clauses, std::size_t current);

// The choice (or "true"/"false" for a switch) that the words name.
std::optional<std::string> choice_from_words(const PageInput& input, TokenSpan tokens);
// A setting clause that names no input: the one choice input its words fit.
ClauseResult set_choice_by_word(bool verb_first, const std::vector<PageInput>& inputs, TokenSpan tokens,
                                std::size_t start);
act::Set make_set_action(std::string_view symbol, std::string value, std::optional<std::string> unit);
std::string division_by_zero();

}  // namespace torven
