// Whole files as text, for the files a user names (scripts); the error is the system's reason.
#pragma once
#include <string>

#include "tn/result.hpp"

namespace torven {

tn::Result<std::string, std::string> read_whole_file(const std::string& path);
// The running program's own file, as the system names it (/proc/self/exe).
tn::Result<std::string, std::string> own_program_path();
// Writes to a closed pipe fail with an error instead of ending the process.
void ignore_broken_pipe();

}  // namespace torven
