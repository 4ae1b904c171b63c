// A small pack with one formula and its reading vocabulary (terms and
// labels), for the wording reader: the built-in pack has no formulas.
#pragma once
#include "tn/subject_model.hpp"

namespace tn::test {

const SubjectModel& formula_model();

}  // namespace tn::test
