// The log, torven.log in the data folder: one line an event, the UTC time, a
// blank and the text. Best effort: a line that cannot be written is lost quietly.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace torven {

// A log of this size or more is deleted before the next line (more than 256 KiB).
inline constexpr std::uint64_t log_rotate_bytes = 262145;

std::string log_path();
// "YYYY-MM-DD HH:MM:SS UTC" now.
std::string log_time();
// Lines of several threads never interleave: one lock and one appending write per line.
void append_log(std::string_view text);

}  // namespace torven
