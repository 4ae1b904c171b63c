/*
 * Linear key lookup whose result points into the caller's span, not a copy.
 */
#include "py/capability_lookup.hpp"

namespace tn {

const Procedure* find_capability(std::span<const Procedure> entries, std::string_view key) {
    for (const Procedure& entry : entries)
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace tn
