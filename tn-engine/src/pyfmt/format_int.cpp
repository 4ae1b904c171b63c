// Integers of any size in decimal, binary, octal, hexadecimal and as a
// character, with sign, base prefix, digit groups and padding.
#include <charconv>
#include <cstring>

#include <fmt/format.h>

#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "pyfmt/format.hpp"
#include "pyfmt/format_append.hpp"
#include "pyfrac/gmp_access.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

// Turns an integer of any size and a format spec into a text, a refusal carrying its message, or a
// hand-over that leaves the spec to the caller. Both format_int overloads keep one order: parse
// the spec, map its type to an IntStyle, settle hand-over and the character case, apply
// refuse_spec, write bare digits, and let finish add groups, sign, prefix and padding. The BigInt
// overload passes whatever fits 64 bits to the other one, so its own path sees only larger
// magnitudes.
constexpr std::string_view msg_char_range = "%c arg not in range(0x110000)";
constexpr std::string_view msg_int_precision = "Precision not allowed in integer format specifier";

enum class IntStyle : std::uint8_t { Decimal, Binary, Octal, Hex, HexUpper, Char, NotMine };

// A spec without a type counts as decimal, and 'n' is treated exactly like 'd'. Types outside the
// list, such as 'f' or 'e', become NotMine, which both callers turn into a hand-over.
IntStyle style_of(char32_t type) {
    switch (type) {
        case format_no_type:
        case U'd':
        case U'n': return IntStyle::Decimal;
        case U'b': return IntStyle::Binary;
        case U'o': return IntStyle::Octal;
        case U'x': return IntStyle::Hex;
        case U'X': return IntStyle::HexUpper;
        case U'c': return IntStyle::Char;
        default: return IntStyle::NotMine;
    }
}

int base_of(IntStyle style) {
    switch (style) {
        case IntStyle::Binary: return 2;
        case IntStyle::Octal: return 8;
        case IntStyle::Hex:
        case IntStyle::HexUpper: return 16;
        case IntStyle::Decimal:
        case IntStyle::Char:
        case IntStyle::NotMine: return 10;
    }
    return 10;
}

std::string_view prefix_of(IntStyle style) {
    switch (style) {
        case IntStyle::Binary: return "0b";
        case IntStyle::Octal: return "0o";
        case IntStyle::Hex: return "0x";
        case IntStyle::HexUpper: return "0X";
        case IntStyle::Decimal:
        case IntStyle::Char:
        case IntStyle::NotMine: return "";
    }
    return "";
}

IntFormatOutcome hand_over() {
    return {IntFormatStatus::HandOver, {}};
}
IntFormatOutcome refused(std::string_view message) {
    return {IntFormatStatus::Refused, std::string(message)};
}

// The refusals that do not depend on the number; nullopt when the format spec passes.
std::optional<IntFormatOutcome> refuse_spec(const FormatSpec& spec, IntStyle style) {
    // Precision is tested first, so ',.3x', which breaks both rules, gets the precision message.
    if (spec.precision) return refused(msg_int_precision);
    // Only ',' is confined to decimal; '_' passes here, and finish groups it by four in the other
    // bases.
    if (spec.grouping == ',' && style != IntStyle::Decimal) {
        std::string type;
        utf8_append(type, spec.type);
        return refused(fmt::format("Cannot specify ',' with '{}'.", type));
    }
    return std::nullopt;
}

// Surrogates are refused along with values past 0x10FFFF, since they have no valid UTF-8 form. A
// character is left-aligned by default, where numbers are right-aligned.
IntFormatOutcome format_char(const FormatSpec& spec, std::int64_t n) {
    if (n < 0 || n > 0x10FFFF || (n >= 0xD800 && n <= 0xDFFF)) return refused(msg_char_range);
    std::string code_point;
    utf8_append(code_point, static_cast<char32_t>(n));
    return {IntFormatStatus::Text, pad_number(spec, "", "", code_point, '<')};
}

// Expects digits without a sign, which arrives separately in negative. 703710 under '#_x' comes in
// as 'abcde', is grouped to 'a_bcde' and leaves as '0xa_bcde'.
IntFormatOutcome finish(const FormatSpec& spec, IntStyle style, bool negative, std::string_view digits) {
    std::string grouped;
    if (spec.grouping != 0) {
        append_grouped_digits(grouped, digits, style == IntStyle::Decimal ? 3 : 4, spec.grouping);
        // digits now views the local string, which must stay alive until pad_number has built its
        // own text.
        digits = grouped;
    }
    const std::string_view sign = negative ? "-" : spec.sign == '+' ? "+" : spec.sign == ' ' ? " " : "";
    const std::string_view prefix = spec.alternate ? prefix_of(style) : "";
    return {IntFormatStatus::Text, pad_number(spec, sign, prefix, digits, '>')};
}

// std::to_chars writes lower-case letters, so HexUpper needs this extra pass.
void upper_case_hex(char* first, char* last) {
    for (char* p = first; p != last; ++p) *p = ascii_upper(*p);
}

// 14284 bits hold at most 4300 decimal digits and 14289 bits at least 4302.
constexpr std::uint64_t digit_limit_sure_bits = 14284;
// Between the two bounds the bit length cannot decide, so format_int counts the digits it has
// written.
constexpr std::uint64_t digit_limit_refused_bits = 14289;

IntFormatOutcome unreadable_spec(std::string_view spec_text) {
    if (format_width_too_big(spec_text)) return refused(width_too_big().message);
    return hand_over();
}

}  // namespace

IntFormatOutcome format_int(std::int64_t n, std::string_view spec_text) {
    const std::optional<FormatSpec> spec = parse_format_spec(spec_text);
    if (!spec) return unreadable_spec(spec_text);
    const IntStyle style = style_of(spec->type);
    // This must come before refuse_spec, or '.2f' would be refused for its precision instead of
    // being handed over.
    if (style == IntStyle::NotMine) return hand_over();
    if (style == IntStyle::Char) return format_char(*spec, n);
    if (auto refusal = refuse_spec(*spec, style)) return std::move(*refusal);
    // The magnitude as unsigned, so that INT64_MIN has one too.
    const std::uint64_t magnitude = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
    // The longest case is the magnitude of INT64_MIN in binary, 64 digits; to_chars adds no
    // terminator, and finish supplies the sign.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, magnitude, base_of(style));
    if (style == IntStyle::HexUpper) upper_case_hex(buf, res.ptr);
    return finish(*spec, style, n < 0, std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
}

IntFormatOutcome format_int(const BigInt& n, std::string_view spec_text) {
    if (n.fits_i64()) return format_int(n.to_i64(), spec_text);
    const std::optional<FormatSpec> spec = parse_format_spec(spec_text);
    if (!spec) return unreadable_spec(spec_text);
    const IntStyle style = style_of(spec->type);
    if (style == IntStyle::NotMine) return hand_over();
    if (style == IntStyle::Char)
        return refused(msg_char_range);  // beyond 64 bits, so beyond 0x10FFFF or negative
    if (auto refusal = refuse_spec(*spec, style)) return std::move(*refusal);
    // Testing the bit length first refuses a hopelessly long number before the costly conversion
    // to decimal.
    const std::uint64_t bits = n.bit_length();
    if (style == IntStyle::Decimal && bits >= digit_limit_refused_bits)
        return refused(int_str_limit_error().message);
    // GMP writes upper-case letters for a negative base.
    const int base = style == IntStyle::HexUpper ? -16 : base_of(style);
    // The two extra bytes are for a minus sign and the terminating null. The size is asked with
    // base_of because mpz_sizeinbase takes no negative base.
    std::string text(mpz_sizeinbase(mpz(n), base_of(style)) + 2, '\0');
    mpz_get_str(text.data(), base, mpz(n));
    // mpz_sizeinbase may overestimate by one, so the real end is found by the null that GMP wrote.
    std::string_view digits(text.data(), std::strlen(text.data()));
    if (digits.front() == '-') digits.remove_prefix(1);
    if (style == IntStyle::Decimal && bits > digit_limit_sure_bits && digits.size() > int_max_str_digits)
        return refused(int_str_limit_error().message);
    return finish(*spec, style, n.sign() < 0, digits);
}

}  // namespace tn
