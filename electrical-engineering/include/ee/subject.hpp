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
// The documents built into the executable: the model index (compact JSON), and
// the model pack that the engine reads into the record.
std::string_view model_index_text();
std::string_view model_pack_text();

}  // namespace ee
