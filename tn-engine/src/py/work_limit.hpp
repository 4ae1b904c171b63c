// The per-thread work counter: the most frequent operator entries tick it
// first, so that callers can measure a solve and stop one that exceeds an
// allowance. Only callers outside the runtime set the limit or clear the mark.
#pragma once
#include <cstdint>
#include <limits>

#include "tn/runtime_value.hpp"

namespace tn {

inline constexpr std::uint64_t work_unlimited = std::numeric_limits<std::uint64_t>::max();

struct WorkSlots {
    std::uint64_t counter = 0;             // ticks so far; only ever incremented
    std::uint64_t limit = work_unlimited;  // the largest counter value a tick may reach
    bool exceeded = false;                 // set by a tick past the limit; cleared by callers
};
WorkSlots& work_slots() noexcept;  // this thread's slots, created on first use

RuntimeError work_limit_error();  // Unsupported "work limit"
[[gnu::cold]] RuntimeError work_tick_exceeded() noexcept;
// One increment and one comparison on the hot path.
inline Result<void, RuntimeError> work_tick() {
    WorkSlots& w = work_slots();
    if (++w.counter <= w.limit) [[likely]]
        return {};
    return tn::unexpected(work_tick_exceeded());
}

}  // namespace tn
