// The wall clock in UTC, as whole seconds and as the log's time text. Both are
// safe inside a signal handler (clock_gettime and arithmetic only).
#pragma once
#include <cstdint>
#include <string_view>

#include "platform/fixed_text.hpp"

namespace torven {

// Whole seconds since 1970-01-01 00:00:00 UTC; a clock set earlier gives 0.
std::int64_t utc_seconds_now();

// "YYYY-MM-DD HH:MM:SS UTC" in the proleptic Gregorian calendar; negative seconds count as 0.
using UtcText = FixedText<32>;
UtcText utc_text(std::int64_t seconds);

}  // namespace torven
