#include "program/exit_status.hpp"

namespace torven {

std::atomic<std::uint32_t> exit_status{0};

}  // namespace torven
