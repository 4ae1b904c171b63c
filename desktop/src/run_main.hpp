// Where the process enters the program's own logic: the command line, the
// console modes that print and exit, and otherwise the crash handlers and the
// window. Gives the process's exit status.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace torven {

// The status the process ends with after the window closes; automation sets it.
extern std::atomic<std::uint32_t> exit_status;

int run_main(const std::vector<std::string>& arguments);

}  // namespace torven
