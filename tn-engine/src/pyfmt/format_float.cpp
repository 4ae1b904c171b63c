// Floats in general ('g'), fixed ('f', '%') and exponent ('e') notation, and
// the two readers of a float format spec: the layout path for format specs that pad, and
// the short reader for the common '.3f', '+,.2f', 'e', '.1%' and the like.
// Every digit is std::to_chars's, correctly rounded from the double's exact
// value with ties to even.
#include <charconv>
#include <cmath>

#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "pyfmt/format.hpp"
#include "pyfmt/format_append.hpp"
#include "tn/ascii_text.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// Room for the short results without touching the heap; longer ones (a
// large precision, 'f' of a large number) take a heap buffer of max_size.
constexpr std::size_t stack_text_size = 128;

void append_to_chars(std::string& out, std::size_t max_size, double x, std::chars_format form,
                     int precision) {
    char buf[stack_text_size];
    if (const auto res = std::to_chars(buf, buf + sizeof buf, x, form, precision); res.ec == std::errc{}) {
        out.append(buf, res.ptr);
        return;
    }
    const std::size_t old_size = out.size();
    out.resize(old_size + max_size);
    const auto res = std::to_chars(out.data() + old_size, out.data() + out.size(), x, form, precision);
    if (res.ec != std::errc{}) throw Panic("append_to_chars: buffer too small");
    out.resize(static_cast<std::size_t>(res.ptr - out.data()));
}

// Enough for a sign, 309 integer digits, a point, an exponent and its sign.
constexpr std::size_t number_frame_size = 320;

void append_fixed(std::string& out, double x, std::uint32_t p, char grouping) {
    if (!std::isfinite(x)) {
        append_significant(out, x, 6);
        return;
    }
    if (grouping == 0) {
        append_to_chars(out, number_frame_size + p, x, std::chars_format::fixed, static_cast<int>(p));
        return;
    }
    std::string plain;
    append_to_chars(plain, number_frame_size + p, x, std::chars_format::fixed, static_cast<int>(p));
    append_digit_groups(out, plain, grouping);
}

void append_exponent(std::string& out, double x, std::uint32_t p) {
    if (!std::isfinite(x)) {
        append_significant(out, x, 6);
        return;
    }
    append_to_chars(out, number_frame_size + p, x, std::chars_format::scientific, static_cast<int>(p));
}

Result<void, RuntimeError> append_significant_grouped(std::string& out, double x, std::uint64_t n,
                                                      char grouping) {
    if (n > significant_digits_max) return tn::unexpected(precision_too_big());
    if (grouping == 0) {
        append_significant(out, x, static_cast<std::uint32_t>(n));
        return {};
    }
    std::string plain;
    append_significant(plain, x, static_cast<std::uint32_t>(n));
    append_digit_groups(out, plain, grouping);
    return {};
}

// What the short reader takes from a format spec text: a leading '+', then ',' or
// '_', then a prefix up to the first ASCII letter or '%', which holds the
// precision only when it is '.', an optional '+' and digits; the rest is the type.
struct ShortSpec {
    bool plus = false;
    char grouping = 0;
    std::optional<std::uint64_t> precision;
    std::string_view type;
};

std::optional<std::uint64_t> read_short_precision(std::string_view prefix) {
    if (prefix.empty() || prefix.front() != '.') return std::nullopt;
    prefix.remove_prefix(1);
    if (!prefix.empty() && prefix.front() == '+') prefix.remove_prefix(1);
    std::uint64_t n = 0;
    const auto res = std::from_chars(prefix.data(), prefix.data() + prefix.size(), n);
    if (res.ec != std::errc{} || res.ptr != prefix.data() + prefix.size()) return std::nullopt;
    return n;
}

ShortSpec read_short_spec(std::string_view text) {
    ShortSpec s;
    if (!text.empty() && text.front() == '+') {
        s.plus = true;
        text.remove_prefix(1);
    }
    if (!text.empty() && (text.front() == ',' || text.front() == '_')) {
        s.grouping = text.front();
        text.remove_prefix(1);
    }
    std::size_t type_at = 0;
    while (type_at < text.size() && !ascii_is_letter(text[type_at]) && text[type_at] != '%') ++type_at;
    s.precision = read_short_precision(text.substr(0, type_at));
    s.type = text.substr(type_at);
    return s;
}

Result<void, RuntimeError> append_by_type(std::string& out, double x, const ShortSpec& s) {
    const std::string_view type = s.type;
    if (type.empty()) return append_significant_grouped(out, x, s.precision.value_or(12), s.grouping);
    if (type.size() > 1) {
        out += float_repr(x);
        return {};
    }
    const std::uint64_t p = s.precision.value_or(6);
    switch (type.front()) {
        case 'g':
        case 'G': return append_significant_grouped(out, x, p, s.grouping);
        case 'e':
        case 'E':
            if (p > fraction_digits_max) return tn::unexpected(precision_too_big());
            append_exponent(out, x, static_cast<std::uint32_t>(p));
            return {};
        case 'f':
        case 'F':
            if (p > fraction_digits_max) return tn::unexpected(precision_too_big());
            append_fixed(out, x, static_cast<std::uint32_t>(p), s.grouping);
            return {};
        case '%':
            if (p > fraction_digits_max) return tn::unexpected(precision_too_big());
            append_fixed(out, x * 100.0, static_cast<std::uint32_t>(p), s.grouping);
            out += '%';
            return {};
        default: out += float_repr(x); return {};
    }
}

Result<std::string, RuntimeError> format_float_short(double x, std::string_view spec_text) {
    const ShortSpec s = read_short_spec(spec_text);
    std::string out;
    TN_TRY(append_by_type(out, x, s));
    if (s.plus && (out.empty() || out.front() != '-')) out.insert(out.begin(), '+');
    return out;
}

// The short reader cannot see a width, an alignment or the space sign, and it
// reads no precision past a '#', 'z' or explicit '-', so such format specs are laid out
// from the full reader's fields instead.
bool takes_layout_path(std::string_view text, const FormatSpec& spec) {
    if (spec.width != 0 || spec.align != 0 || spec.sign == ' ' || spec.alternate) return true;
    // With no alignment the text starts at the sign, and a 'z' right after it is the flag.
    if (text.front() == '-') return true;
    const std::size_t z_at = text.front() == '+' ? 1 : 0;
    return z_at < text.size() && text[z_at] == 'z';
}

Result<std::string, RuntimeError> format_float_layout(double x, const FormatSpec& spec) {
    std::string
        inner;  // '+', grouping, '.' and precision, type: within the inline buffer for common format specs
    if (spec.sign == '+') inner += '+';
    if (spec.grouping != 0) inner += spec.grouping;
    if (spec.precision) {
        char digits[24];
        const auto res = std::to_chars(digits, digits + sizeof digits, *spec.precision);
        inner += '.';
        inner.append(digits, res.ptr);
    }
    if (spec.type != format_no_type) utf8_append(inner, spec.type);
    Result<std::string, RuntimeError> text =
        inner.empty() ? Result<std::string, RuntimeError>(float_repr(x)) : format_float_short(x, inner);
    if (!text) return text;
    std::string_view digits = *text;
    std::string_view sign = spec.sign == ' ' ? " " : "";
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        sign = digits.substr(0, 1);
        digits.remove_prefix(1);
    }
    return pad_number(spec, sign, "", digits, '>');
}

// '+', ',' or '_', '.' and digits, and a type letter other than 'z', each
// optional: the common format specs, which the full reader would never lay out.
bool is_plain_short_spec(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && text[pos] == '+') ++pos;
    if (pos < text.size() && (text[pos] == ',' || text[pos] == '_')) ++pos;
    if (pos < text.size() && text[pos] == '.') {
        const std::size_t digits_at = ++pos;
        while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        if (pos == digits_at) return false;
    }
    if (pos < text.size() && ((ascii_is_letter(text[pos]) && text[pos] != 'z') || text[pos] == '%')) ++pos;
    return pos == text.size();
}

}  // namespace

RuntimeError precision_too_big() {
    return RuntimeError::value("precision too big");
}
RuntimeError width_too_big() {
    return RuntimeError::value("width too big");
}

void append_significant(std::string& out, double x, std::uint32_t n) {
    if (std::isnan(x)) {  // whatever its sign bit
        out += "nan";
        return;
    }
    const std::uint32_t p = n == 0 ? 1 : n;
    append_to_chars(out, number_frame_size + p, x, std::chars_format::general, static_cast<int>(p));
}

Result<std::string, RuntimeError> format_significant(double x, std::uint64_t n) {
    if (n > significant_digits_max) return tn::unexpected(precision_too_big());
    std::string out;
    append_significant(out, x, static_cast<std::uint32_t>(n));
    return out;
}

Result<std::string, RuntimeError> format_fixed(double x, std::uint64_t p, char grouping) {
    if (p > fraction_digits_max) return tn::unexpected(precision_too_big());
    std::string out;
    append_fixed(out, x, static_cast<std::uint32_t>(p), grouping);
    return out;
}

Result<std::string, RuntimeError> format_float(double x, std::string_view spec_text) {
    if (spec_text.empty()) return float_repr(x);
    if (is_plain_short_spec(spec_text)) return format_float_short(x, spec_text);
    const std::optional<FormatSpec> spec = parse_format_spec(spec_text);
    if (spec && takes_layout_path(spec_text, *spec)) return format_float_layout(x, *spec);
    // The short reader would skip the width, and the text would come back unpadded.
    if (!spec && format_width_too_big(spec_text)) return tn::unexpected(width_too_big());
    return format_float_short(x, spec_text);
}

}  // namespace tn
