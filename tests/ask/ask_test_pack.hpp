// A small pack for the ask tests with its own documented forms, solved by
// formulas of the pack, so that the tests do not move when the built-in
// pack grows.
#pragma once
#include "tn/subject_model.hpp"

namespace tn::test {

// Built once; its address is the model's identity in the index cache.
const SubjectModel& ask_model();

}  // namespace tn::test
