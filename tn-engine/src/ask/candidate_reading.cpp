// Completeness and the ranking of readings: score descending, ties broken by
// key, so that the order never depends on how the readings were made.
#include "ask/candidate_reading.hpp"

#include <algorithm>

namespace tn {

bool is_complete(const CandidateReading& reading) {
    return reading.needs.empty() && reading.unplaced == 0 && reading.doubts.empty();
}

void sort_readings(std::vector<CandidateReading>& readings) {
    // Their places are sorted, and each reading moved once to its own.
    std::vector<std::size_t> order(readings.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (readings[a].score != readings[b].score) return readings[a].score > readings[b].score;
        return readings[a].key < readings[b].key;
    });
    if (std::ranges::is_sorted(order)) return;
    std::vector<CandidateReading> sorted;
    sorted.reserve(readings.size());
    for (std::size_t i : order) sorted.push_back(std::move(readings[i]));
    readings = std::move(sorted);
}

}  // namespace tn
