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

// A reading whose score, so many times over, reaches the score of the best complete reading rivals
// it where both ask for the same quantity (choose_answer); the reader reads no reading that cannot.
inline constexpr float same_quantity_factor = 2.0f;

// Only a complete reading is solved.
bool is_complete(const CandidateReading& reading);
// Score descending, then key ascending by bytes; stable.
void sort_readings(std::vector<CandidateReading>& readings);

}  // namespace tn
