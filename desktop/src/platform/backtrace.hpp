// The calling thread's stack as text, one frame per line, for panic reports.
#pragma once
#include <string>

namespace torven {

std::string current_backtrace();

}  // namespace torven
