// Completeness and the ranking of readings: score descending, ties broken by
// key, so that the order never depends on how the readings were made.
#include "ask/candidate_reading.hpp"

#include <algorithm>

namespace tn {

bool is_complete(const CandidateReading& reading) {
    return reading.needs.empty() && reading.unplaced == 0 && reading.doubts.empty();
}

void sort_readings(std::vector<CandidateReading>& readings) {
    std::ranges::stable_sort(readings, [](const CandidateReading& a, const CandidateReading& b) {
        if (a.score != b.score) return a.score > b.score;
        return a.key < b.key;
    });
}

}  // namespace tn
