// The process environment and the folders the system names: what the data
// folder and the renderer choice read. Values are taken as the system holds them.
#pragma once
#include <optional>
#include <string>

namespace torven {

// The value of an environment variable, or none when it is not set (an empty value is a value).
std::optional<std::string> env_value(const char* name);
// The system's temporary folder: TMPDIR when set and not empty, else /tmp.
std::string temp_folder();

}  // namespace torven
