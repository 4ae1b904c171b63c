// An atomic, because it is set where a run ends (the automation's verdict, a
// window that failed to start), possibly off the main thread, and read by main
// after the window has closed.
#include "program/exit_status.hpp"

namespace torven {

std::atomic<std::uint32_t> exit_status{0};

}  // namespace torven
