// The per-thread work slots behind work_tick.
#include "py/work_limit.hpp"

namespace tn {
// Holds each thread's work slots and builds the refusal for a failed tick, setting the exceeded
// mark before the "work limit" error is returned.
constinit thread_local WorkSlots work_thread_slots;

WorkSlots& work_slots() noexcept {
    return work_thread_slots;
}

RuntimeError work_limit_error() {
    return RuntimeError::unsupported("work limit");
}

RuntimeError work_tick_exceeded() noexcept {
    work_slots().exceeded = true;
    return work_limit_error();
}

ValueResult work_tick_failed() {
    return tn::unexpected(work_tick_exceeded());
}

}  // namespace tn
