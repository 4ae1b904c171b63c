// Bytes of the program's own data offered to a library that reads only files:
// an anonymous in-memory file, named by a path that lives as long as the process.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace torven {

// None when the system cannot make the file.
std::optional<std::string> memory_file_path(std::string_view name, std::string_view bytes);

}  // namespace torven
