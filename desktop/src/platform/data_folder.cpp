// The rules as a function of an environment lookup, so that tests can give any
// environment; the process's folder applies them once, to the real one.
#include "platform/data_folder.hpp"

#include <filesystem>
#include <system_error>

#include "platform/environment.hpp"

namespace torven {

namespace {

std::optional<std::string> non_empty(const EnvLookup& env, const char* name) {
    auto value = env(name);
    if (!value || value->empty()) return std::nullopt;
    return value;
}

std::string joined(const std::string& folder, const char* name) {
    return (std::filesystem::path(folder) / name).string();
}

}  // namespace

std::string data_folder_for(const EnvLookup& env, const std::string& temp) {
    if (auto local = non_empty(env, "LOCALAPPDATA")) return joined(*local, "TORVEN");
    if (auto roaming = non_empty(env, "APPDATA")) return joined(*roaming, "TORVEN");
    // The XDG rules ignore a relative data home.
    if (auto xdg = non_empty(env, "XDG_DATA_HOME"); xdg && xdg->front() == '/') return joined(*xdg, "torven");
    if (auto home = non_empty(env, "HOME")) return joined(joined(*home, ".local"), "share/torven");
    return joined(temp, "torven");
}

const std::string& app_data_dir() {
    static const std::string folder = [] {
        std::string path = data_folder_for(env_value, temp_folder());
        std::error_code ignored;
        std::filesystem::create_directories(path, ignored);
        return path;
    }();
    return folder;
}

}  // namespace torven
