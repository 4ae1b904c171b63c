// Finding one capability entry by its key in a list that the question reader
// keeps: a plain linear scan, exact bytes (no case folding, no trimming).
#pragma once
#include <span>
#include <string_view>

#include "pack/procedure.hpp"

namespace tn {

// The first entry whose key has exactly these bytes, or nullptr.
const Procedure* find_capability(std::span<const Procedure> entries, std::string_view key);

}  // namespace tn
