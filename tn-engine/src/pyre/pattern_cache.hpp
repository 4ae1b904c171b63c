// The thread's PatternCache: every re.Pattern compiled in this thread, by
// (pattern text, flags), kept for the life of the thread. Procedures compile
// the same few patterns on every run, so a compile after the first is one lookup.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace tn {

const RuntimeValue* pattern_cache_find(std::string_view pattern, std::int64_t flags);  // null when absent
void pattern_cache_insert(std::string_view pattern, std::int64_t flags, const RuntimeValue& compiled);
std::size_t pattern_cache_size();

}  // namespace tn
