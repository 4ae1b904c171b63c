// Libraries of the program's own that it loads while it runs, from the folder
// that holds the program file.
#pragma once
#include <string>

#include "tn/result.hpp"

namespace torven {

// The library `file` beside the program, every symbol bound at once (a missing
// one is an error now, not a fault later); it stays loaded until the process ends.
tn::Result<void*, std::string> load_library_beside_program(const std::string& file);
// The address of `name` in a loaded library, or the reason it has none.
tn::Result<void*, std::string> library_symbol(void* library, const char* name);

}  // namespace torven
