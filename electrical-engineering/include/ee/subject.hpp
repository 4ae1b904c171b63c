// The electrical-engineering subject model: the one record through which the
// engine reaches this subject's pack, procedures and figures. The record is
// built once, on first use, and shared read-only by every thread.
#pragma once
#include <string_view>

namespace tn {
struct SubjectModel;
}

namespace ee {

// Builds the record on the first call (later callers wait for that build), then gives it.
const tn::SubjectModel& subject_model();
// The accessor held by the desktop's table of built-in models.
const tn::SubjectModel& subject_model_accessor();
// The model index document (compact JSON) built into the executable.
std::string_view model_index_text();

}  // namespace ee
