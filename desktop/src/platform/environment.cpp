// The environment read as it stands: an empty variable is still a value, and
// only the temporary folder treats it as unset.
#include "platform/environment.hpp"

#include <cstdlib>

namespace torven {

std::optional<std::string> env_value(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string temp_folder() {
    auto tmpdir = env_value("TMPDIR");
    if (tmpdir && !tmpdir->empty()) return *tmpdir;
    return "/tmp";
}

}  // namespace torven
