// Answering a reading that lacks only inputs its asked result does not need.
#pragma once
#include <optional>

#include "ask/candidate_reading.hpp"
#include "tn/answer.hpp"
#include "tn/subject_model.hpp"

namespace tn {

// The solved answer with the results the missing inputs do not reach, or none when the reading
// lacks more than inputs, asks no result, or its result depends on what it lacks.
std::optional<Answer> answer_without_needs(const SubjectModel& model, const CandidateReading& reading);

}  // namespace tn
