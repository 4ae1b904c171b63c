// The building steps that the formatters share, in a form that appends to a
// caller's text so that the common short results stay in the string's inline
// buffer and no step allocates a temporary.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tn/runtime_value.hpp"

namespace tn {

struct FormatSpec;

RuntimeError precision_too_big();  // Value "precision too big"
RuntimeError width_too_big();      // Value "width too big"

// format_significant for n <= significant_digits_max.
void append_significant(std::string& out, double x, std::uint32_t n);
// text with sep between the groups of three digits of its leading digit run (after an optional '-').
void append_digit_groups(std::string& out, std::string_view text, char sep);
// digits (all of them digits of some base) with sep between groups of group_size counted from the right.
void append_grouped_digits(std::string& out, std::string_view digits, std::size_t group_size, char sep);
void append_padded(std::string& out, const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                   std::string_view digits, char default_align);

}  // namespace tn
