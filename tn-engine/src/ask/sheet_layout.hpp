// How exam and homework sheets lay a question out around what it asks, read
// before its words: a part's number ahead of it, the unit and precision the
// answer is wanted in, a value set off by commas after its component, the
// time of a value said by the event it follows. Each is rewritten into the
// plain wording the reader reads; a question without them keeps its tokens.
#pragma once
#include <vector>

#include "search/question_tokens.hpp"

namespace tn {

struct Pack;

// "1. A series RLC ...", "Problem 2: ...": the part's number goes.
// "Work out ...", "Required: ...": a request, as "Find" is.
// "to 3 significant figures", "correct to two decimal places", "Give your answer in kHz.": what the
// answer is rounded to, or a sentence that asks nothing but the answer's unit, goes.
// "the peak time in milliseconds": the unit the answer is wanted in goes, unless a result of the pack is
// given in it ("the current in mA" keeps I_mA).
// "the voltage 2 ms after the switch is closed": "after 2 ms".
// "a resistor, 220 Ω, ...": "a 220 Ω resistor"; "R1, 1 kΩ, ...": "R1 = 1 kΩ"; "another 330 Ω resistor":
// "a 330 Ω resistor". "the energy it stores": "the energy". "whose feedback resistor is 90 kΩ":
// "with feedback resistor of 90 kΩ".
void read_sheet_layout(std::vector<QuestionToken>& tokens, const Pack& pack);

}  // namespace tn
