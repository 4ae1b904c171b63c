// The status the process ends with after the window closes; automation sets it.
#pragma once
#include <atomic>
#include <cstdint>

namespace torven {

extern std::atomic<std::uint32_t> exit_status;

}  // namespace torven
