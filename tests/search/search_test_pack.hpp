// A small pack for the search tests, shaped like the subject's records, so
// that the tests do not move when the built-in pack grows.
#pragma once
#include <string_view>

#include "tn/subject_model.hpp"

namespace tn::test {

std::string_view search_pack_text();
// Built once; its address is the model's identity in the index cache.
const SubjectModel& search_model();

}  // namespace tn::test
