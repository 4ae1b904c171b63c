// How a question is laid out on the page, read before its words: symbols
// with their subscripts typed after an underscore, and the homework layout
// "Given: ... Find: ...".
#pragma once
#include <vector>

#include "search/question_tokens.hpp"

namespace tn {

struct Pack;

// "R_1", "V_in", "I_1": a symbol typed with its subscript after an underscore is the pack's symbol R1,
// Vin or I1 (the typed text kept), unless the underscored word is itself one ("IC_mA", "pf_initial"). A colon
// right after a request verb that opens a sentence ("Find: the output voltage") goes: the asked words follow
// the verb as they would without it.
void read_question_layout(std::vector<QuestionToken>& tokens, const Pack& pack);

}  // namespace tn
