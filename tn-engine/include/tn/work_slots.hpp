// The per-thread work slots and the tick on them, public because the operator
// entries' common cases tick inline in operators.hpp. The runtime's side of
// the work limit (the error, work_tick) is in the engine's py/work_limit.hpp.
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
WorkSlots& work_slots() noexcept;  // this thread's slots

// Constant-initialised and trivially destructible, so no guard runs on access;
// initial-exec lets the tick reach it with one thread-pointer offset, which
// holds because the engine is a static library linked into the executable.
// Only the tick reads it directly; everything else calls work_slots().
[[gnu::tls_model("initial-exec")]] extern constinit thread_local WorkSlots work_thread_slots;

// One increment and one comparison: false when the tick went past the limit,
// and then work_tick_failed() sets the mark and gives the "work limit" error.
// Unchecked by the sanitizer: g++ 12's null check of a thread-local's address
// inlined into another file reports a null pointer where there is none.
__attribute__((no_sanitize("undefined"))) inline bool work_tick_passed() noexcept {
    WorkSlots& w = work_thread_slots;
    return ++w.counter <= w.limit;
}
[[gnu::cold, gnu::noinline]] ValueResult work_tick_failed();

}  // namespace tn
