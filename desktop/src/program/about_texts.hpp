// The About window's own sentences: where the program can be had, who makes
// it and under which terms. The addresses are of the reserved example domain:
// the program names no real site or mailbox.
#pragma once
#include <string_view>

namespace torven {

// Follows "{} capabilities in {} topics (model version {})." in the same label.
inline constexpr std::string_view about_download_sentence =
    " The program with every model of its makers is at https://torven.example.";
inline constexpr std::string_view about_maker_line = "https://torven.example · support@torven.example";
inline constexpr std::string_view about_licence_line =
    "Made by the Torven authors. Distributed under the terms that come with the program.";

}  // namespace torven
