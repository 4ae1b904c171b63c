// The command line as the program reads it: argv without the program's own
// name, each argument checked as UTF-8 with bad bytes replaced by U+FFFD.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torven {

std::vector<std::string> arguments_from_argv(int argc, const char* const* argv);
std::string valid_utf8(std::string_view bytes);

}  // namespace torven
