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
// Constant-initialised and trivially destructible, so no guard runs on access;
// initial-exec lets the tick reach it with one thread-pointer offset, which
// holds because the engine is a static library linked into the executable.
[[gnu::tls_model("initial-exec")]] extern constinit thread_local WorkSlots work_thread_slots;
inline WorkSlots& work_slots() noexcept {  // this thread's slots
    return work_thread_slots;
}

RuntimeError work_limit_error();  // Unsupported "work limit"
[[gnu::cold]] RuntimeError work_tick_exceeded() noexcept;
// One increment and one comparison on the hot path.
inline Result<void, RuntimeError> work_tick() {
    WorkSlots& w = work_slots();
    if (++w.counter <= w.limit) [[likely]]
        return {};
    return tn::unexpected(work_tick_exceeded());
}
// work_tick for the hottest entries, whose failure path is out of line: false
// when the tick went past the limit, and then work_tick_failed() is the error.
inline bool work_tick_passed() noexcept {
    WorkSlots& w = work_slots();
    return ++w.counter <= w.limit;
}
[[gnu::cold, gnu::noinline]] ValueResult work_tick_failed();

}  // namespace tn
