// "with no load", "neglecting friction", "a sine wave with no DC offset": what a question rules out,
// and the inputs that ruling out sets to zero.
#pragma once
#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace tn {

struct InputSpec;
struct PlacerState;
struct Procedure;

// The things that "no" (or "neglect", "ignoring") at i rules out, up to the phrase's end; empty for
// another word, and where the words open with a doing ("no rounding"), which changes the answer
// whatever the capability.
std::span<const std::string> ruled_out_words(const std::vector<std::string>& words, std::size_t i);
// The procedure's inputs whose meaning the first ruled-out word names, where ruling one out gives it
// zero: a load torque, a current, a friction, an offset. A load resistance ruled out is an open
// circuit, no zero, and is never among them.
std::vector<const InputSpec*> zeroed_inputs(const Procedure& procedure,
                                            std::span<const std::string> ruled_out);
// Every such input of the question that is not placed yet gets zero in its kind's unit.
void place_ruled_out_inputs(PlacerState& s);

}  // namespace tn
