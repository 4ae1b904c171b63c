// Completeness and the ranking of readings: score descending, ties broken by
// key, so that the order never depends on how the readings were made.
#include "ask/candidate_reading.hpp"

#include <algorithm>

namespace tn {

bool is_complete(const CandidateReading& reading) {
    return reading.needs.empty() && reading.unplaced == 0 && reading.doubts.empty();
}

void sort_readings(std::vector<CandidateReading>& readings) {
    // Their places are sorted, and the readings moved along each cycle of places, in their own list:
    // place j takes the reading at order[j].
    std::vector<std::size_t> order(readings.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) {
        if (readings[a].score != readings[b].score) return readings[a].score > readings[b].score;
        return readings[a].key < readings[b].key;
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == i) continue;
        CandidateReading first = std::move(readings[i]);
        std::size_t j = i;
        while (order[j] != i) {
            const std::size_t from = order[j];
            readings[j] = std::move(readings[from]);
            order[j] = j;
            j = from;
        }
        readings[j] = std::move(first);
        order[j] = j;
    }
}

}  // namespace tn
