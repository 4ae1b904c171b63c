// The per-user data folder of the log, the crash reports and the renderer
// memory. On this system: LOCALAPPDATA or APPDATA (each joined with "TORVEN")
// when set and not empty, else the XDG data home joined with "torven", else the
// temporary folder joined with "torven".
#pragma once
#include <functional>
#include <optional>
#include <string>

namespace torven {

using EnvLookup = std::function<std::optional<std::string>(const char* name)>;

// The folder the rules above give for an environment; creates nothing.
std::string data_folder_for(const EnvLookup& env, const std::string& temp);
// The process's folder: worked out once, created with its parents (a failure is
// ignored: the writers meet it themselves), then shared read-only.
const std::string& app_data_dir();

}  // namespace torven
