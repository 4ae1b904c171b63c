// Where the process enters the program's own logic: the command line, the
// console modes that print and exit, and otherwise the crash handlers and the
// window. Gives the process's exit status.
#pragma once
#include <string>
#include <vector>

#include "program/exit_status.hpp"

namespace torven {

int run_main(const std::vector<std::string>& arguments);

}  // namespace torven
