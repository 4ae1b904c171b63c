// The answer's JSON text: one writer for the solve entry and the ask entry,
// so that an answer reads the same whichever road led to it.
#pragma once
#include <string>

#include "engine/answer.hpp"

namespace tn {

// Compact JSON, keys in the Answer's field order, optional members only when
// set, rows never; non-finite numbers as null.
std::string answer_json(const Answer& answer);

}  // namespace tn
