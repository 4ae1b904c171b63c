// The ask result: one JSON object whose members keep the order in which they
// were written, with its two builders (a question that was read, and one that
// was not) and the lookup of a capability's display name and kind.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/candidate_reading.hpp"
#include "tn/ascii_text.hpp"
#include "tn/subject_model.hpp"

namespace tn {

struct Pack;

class AskResult {
  public:
    // The member's value as JSON text; a member written again keeps its place.
    void set(std::string_view name, std::string json_text);
    void remove(std::string_view name);
    const std::string* find(std::string_view name) const;
    std::string text() const;  // compact JSON

  private:
    std::vector<std::pair<std::string, std::string>> members_{};
};

struct CapabilityNameKind {
    std::string name{};
    std::string kind{};  // "formula", "procedure", or "" for a key in neither list
};

// Text members
std::string json_string(std::string_view text);
std::string json_string_array(const std::vector<std::string>& texts);

// Builders
CapabilityNameKind capability_name_kind(const Pack& pack, std::string_view key);
// One {"capability","name"} item per key, in order, as a JSON array.
std::string alternative_records(const Pack& pack, const std::vector<std::string>& keys);
AskResult outcome_record(std::string_view outcome, std::string_view message);
// Solves the reading when it is complete; the alternatives are written when there is at least one.
AskResult answer_record(const SubjectModel& model, const CandidateReading& reading, std::string_view label,
                        const std::vector<std::string>& alternative_keys);
// "Find the cutoff frequency of an RC filter with R = 1 kohm and C = 100 nF": a reading that lacks
// only inputs its asked result does not need is solved with the results they do not reach; none
// when it lacks more.
std::optional<AskResult> answer_record_without_needs(const SubjectModel& model,
                                                     const CandidateReading& reading);

}  // namespace tn
