// "solve for R2", "find the load resistance", "work out Vout": the quantity to
// solve for, on a page that offers a choice of target. A clause that gives a
// value is no such request.
#include "intent/clause_readers.hpp"
#include "intent/named_input.hpp"
#include "intent/words.hpp"

namespace torven {

ClauseResult read_solve_for(TokenSpan tokens, const IntentPage& page) {
    const std::size_t m =
        longest_opener(tokens, {"solve for", "find", "calculate", "compute", "get", "work out"});
    if (m == 0) return NotMine{};
    const TokenSpan rest = tokens.subspan(m);
    for (const Token& t : rest)
        if (is_number_text(t.lower) || t.lower == "=") return NotMine{};
    if (!page.has_find || rest.empty()) return NotMine{};
    const NamedInput named = find_named_input(page.inputs, rest);
    if (named.input == nullptr) return NotMine{};
    return plan_of(act::Find{named.input->symbol});
}

}  // namespace torven
