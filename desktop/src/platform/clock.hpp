// The wall clock in UTC, as whole seconds and as the log's time text. Both are
// safe inside a signal handler (clock_gettime and arithmetic only).
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

namespace torven {

// Whole seconds since 1970-01-01 00:00:00 UTC; a clock set earlier gives 0.
std::int64_t utc_seconds_now();

// "YYYY-MM-DD HH:MM:SS UTC" in the proleptic Gregorian calendar; negative seconds count as 0.
struct UtcText {
    std::array<char, 32> chars{};
    std::size_t length = 0;
    std::string_view view() const { return {chars.data(), length}; }
};
UtcText utc_text(std::int64_t seconds);

}  // namespace torven
