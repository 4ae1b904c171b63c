// The one-time build of the subject model record from a loaded pack. A pack
// that did not load is a defect of the build, so the process stops.
#pragma once
#include <memory>
#include <string>

#include "figures/schematics.hpp"
#include "tn/result.hpp"
#include "tn/subject_model.hpp"

namespace ee {

void build_subject_model(tn::SubjectModel& model,
                         tn::Result<std::shared_ptr<const tn::Pack>, std::string> loaded);
// The fatal message for a pack that failed to load with `error`.
std::string bundled_data_invalid_message(const std::string& error);

}  // namespace ee
