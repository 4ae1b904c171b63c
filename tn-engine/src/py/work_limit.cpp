// The per-thread work slots behind work_tick.
#include "py/work_limit.hpp"

namespace tn {
namespace {

// Constant-initialised and trivially destructible, so no guard runs on access;
// initial-exec lets the tick reach it with one thread-pointer offset, which
// holds because the engine is a static library linked into the executable.
[[gnu::tls_model("initial-exec")]] constinit thread_local WorkSlots thread_work_slots;

}  // namespace

WorkSlots& work_slots() noexcept {
    return thread_work_slots;
}

RuntimeError work_limit_error() {
    return RuntimeError::unsupported("work limit");
}

RuntimeError work_tick_exceeded() noexcept {
    work_slots().exceeded = true;
    return work_limit_error();
}

}  // namespace tn
