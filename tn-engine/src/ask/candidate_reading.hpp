// One way of reading a question as a request to one capability, and the
// order in which the readings of one question compete.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/request.hpp"

namespace tn {

struct CandidateReading {
    std::string key{};
    std::vector<NamedInput> inputs{};  // in the order the maker placed them
    std::vector<std::string> needs{};  // input symbols the question gives no value for
    std::vector<std::string> doubts{};
    std::optional<std::string> target{};
    std::size_t unplaced = 0;  // stated values placed on no input
    float score = 0.0f;
    float placement_score = 0.0f;
    // The last head word of the capability's name where the question says it ("divider"); a view of
    // the reading index's texts.
    std::string_view said_name{};
};

// Only a complete reading is solved.
bool is_complete(const CandidateReading& reading);
// Score descending, then key ascending by bytes; stable.
void sort_readings(std::vector<CandidateReading>& readings);

}  // namespace tn
