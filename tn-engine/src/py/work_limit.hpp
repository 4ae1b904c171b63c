// The per-thread work counter: the most frequent operator entries tick it
// first, so that callers can measure a solve and stop one that exceeds an
// allowance. Only callers outside the runtime set the limit or clear the mark.
#pragma once
#include "tn/runtime_value.hpp"
#include "tn/work_slots.hpp"

namespace tn {

RuntimeError work_limit_error();  // Unsupported "work limit"
[[gnu::cold]] RuntimeError work_tick_exceeded() noexcept;
inline Result<void, RuntimeError> work_tick() {
    if (work_tick_passed()) [[likely]]
        return {};
    return tn::unexpected(work_tick_exceeded());
}

}  // namespace tn
