// The readers and writers of the action language's arguments: each reader
// takes a piece of text and gives a value or the sentence that tells the
// script's author what to write instead. White space is Unicode's White_Space
// set; lower-casing changes the ASCII letters only.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "action/action.hpp"
#include "tn/ascii_text.hpp"
#include "tn/result.hpp"

namespace torven {

template <class T>
using ArgResult = tn::Result<T, std::string>;

// The White_Space character that starts at text[at], by its length in bytes; 0 when none does.
std::size_t white_space_length(std::string_view text, std::size_t at);
bool has_white_space(std::string_view text);
std::string_view trim_white(std::string_view text);
std::string_view trim_white_start(std::string_view text);
using tn::ascii_equal_folded;
using tn::ascii_lower;
// Well-formed UTF-8: no stray, overlong or surrogate sequences.
bool is_valid_utf8(std::string_view text);
// The text with every White_Space character taken out.
std::string remove_white_space(std::string_view text);

// A float in the usual decimal syntax, or inf, infinity or nan in any case; nothing around it.
std::optional<float> read_float(std::string_view text);
std::optional<double> read_double(std::string_view text);
// The shortest decimal that reads back to the same float, never with an exponent, no ".0".
std::string shortest_float(float value);
// The same for a double.
std::string shortest_double(double value);

// The first word, quoted or not, and the rest with its leading white space removed.
std::pair<std::string, std::string_view> split_first_word(std::string_view text);
// "3s", "1500ms": 0 to 600 seconds; anything else is no value.
std::optional<float> parse_seconds(std::string_view text);
struct TextWithSeconds {
    std::string text;
    std::optional<float> seconds;
};
ArgResult<TextWithSeconds> parse_text_with_seconds(std::string_view text);
ArgResult<std::string> require_text_arg(std::string_view text, std::string_view description);
ArgResult<std::uint32_t> parse_fps(std::string_view text);
ArgResult<ShowChoice> parse_on_off(std::string_view text);
ArgResult<ThemeChoice> parse_theme_word(std::string_view text);
ArgResult<PageTab> parse_tab_name(std::string_view text);
ArgResult<std::pair<float, float>> parse_window_size(std::string_view text);
ArgResult<std::uint64_t> parse_duration_ms(std::string_view text);
ArgResult<std::string> parse_region_name(std::string_view text);
ArgResult<ScrollTarget> parse_scroll_target(std::string_view text);
ArgResult<ItemRef> parse_item_ref(std::string_view text);
// Decimal digits with one optional leading "+", within 64 bits.
std::optional<std::uint64_t> parse_u64(std::string_view text);
std::string quote_if_spaced(std::string_view text);
// " 3s", or empty without seconds.
std::string seconds_suffix(std::optional<float> seconds);

// Casts a float to a whole number without undefined behaviour: NaN gives none,
// values beyond the range clamp to its ends.
std::optional<std::uint32_t> saturate_u32(double value);
std::optional<std::int64_t> saturate_i64(double value);

}  // namespace torven
