// Signed whole numbers as n-bit two's complement patterns and back. The
// encode check decodes the pattern on its own; the decode check runs the
// body a second time and counts the digits.
#include <algorithm>
#include <cmath>
#include <limits>

#include "logic/logic_procedures.hpp"
#include "logic/logic_text.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// The widest pattern whose digits fit the unsigned 64-bit value that the decoding works on.
constexpr std::size_t pattern_max_bits = 64;

// The signed value of n digits: the unsigned value less 2^n when the first digit is 1.
std::int64_t signed_value(std::uint64_t u, std::size_t n, bool negative) {
    // At 64 digits the conversion alone gives the signed value, since it wraps modulo 2^64, and a
    // shift by 64 would be undefined.
    if (!negative || n == 64) return static_cast<std::int64_t>(u);
    return static_cast<std::int64_t>(u) - (std::int64_t{1} << n);
}

}  // namespace

tn::ValueResult twos_complement_encode_body(V value, V bits) {
    TN_TRY(auto v, logic_integer(value));
    TN_TRY(auto n, logic_integer(bits));
    // This must come before the shifts below, which rely on a width from 2 to 64.
    if (n < 2 || n > 64) return tn::unexpected(RuntimeError::value("the width must be 2 to 64 bits"));
    // Width 64 takes its limits from the type, because 2^63 does not fit a signed 64-bit integer.
    // For 8 bits the range is -128 to 127.
    const std::int64_t lo =
        n == 64 ? std::numeric_limits<std::int64_t>::min() : -(std::int64_t{1} << (n - 1));
    const std::int64_t hi =
        n == 64 ? std::numeric_limits<std::int64_t>::max() : (std::int64_t{1} << (n - 1)) - 1;
    if (v < lo || v > hi)
        return tn::unexpected(RuntimeError::value(std::to_string(v) + " does not fit in " +
                                                  std::to_string(n) + "-bit two's complement (range " +
                                                  std::to_string(lo) + " to " + std::to_string(hi) + ")"));
    // Width 64 is spelled out because shifting a 64-bit value by 64 is undefined.
    const std::uint64_t mask = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
    // For -5 in 8 bits the mask 255 keeps 251, the pattern 11111011.
    const std::uint64_t u = static_cast<std::uint64_t>(v) & mask;  // v mod 2^n, never negative
    const auto width = static_cast<std::size_t>(n);
    // The hexadecimal width is rounded up to whole digits, so 5 bits take (5 + 3) / 4 = 2. The
    // unsigned value is a double, exact up to 2^53 and rounded where needed beyond.
    return named_dict({{"pattern", tn::make_str(logic_digits(u, 2, width))},
                       {"hexadecimal", tn::make_str(logic_digits(u, 16, (width + 3) / 4))},
                       {"unsigned", static_cast<double>(u)}});
}

tn::ValueResult twos_complement_encode_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto pattern, logic_text(dict_item(outputs, "pattern")));
    TN_TRY(auto n, logic_integer(dict_item(inputs, "bits")));
    // A pattern of the wrong length or with other characters scores a flat 1. Passing this test
    // also means the pattern is not empty, which front() below needs.
    if (n < 1 || pattern.size() != static_cast<std::size_t>(n) || !logic_is_binary(pattern))
        return RuntimeValue::floating(1.0);
    TN_TRY(auto u, logic_read_digits(pattern, 2));
    TN_TRY(auto v, logic_integer(dict_item(inputs, "value")));
    TN_TRY(auto hexadecimal, logic_text(dict_item(outputs, "hexadecimal")));
    TN_TRY(auto hex_value, logic_read_digits(hexadecimal, 16));
    TN_TRY(auto unsigned_value, logic_number(dict_item(outputs, "unsigned")));
    const std::int64_t s = signed_value(u, pattern.size(), pattern.front() == '1');
    // A wrong signed value or hexadecimal text adds 1 each, while the unsigned output adds its
    // distance. u is converted to double as in the body, so both sides round alike.
    return RuntimeValue::floating((s != v ? 1.0 : 0.0) + (hex_value != u ? 1.0 : 0.0) +
                                  std::abs(unsigned_value - static_cast<double>(u)));
}

// Strips the text before measuring it, so surrounding blanks do not count towards the width. A
// single digit is accepted here, though the encoder starts at 2 bits: "1" decodes to 1 - 2 = -1.
tn::ValueResult twos_complement_decode_body(V pattern) {
    TN_TRY(auto text, logic_text(pattern));
    const std::string p = logic_strip_utf8(text);
    if (p.empty() || !logic_is_binary(p) || p.size() > pattern_max_bits)
        return tn::unexpected(RuntimeError::value("the pattern must be 1 to 64 binary digits"));
    TN_TRY(auto u, logic_read_digits(p, 2));
    // The first digit carries the sign: "1011" is 11 - 16 = -5, while "0101" stays 5.
    const std::int64_t value = signed_value(u, p.size(), p.front() == '1');
    return named_dict({{"value", static_cast<double>(value)}, {"bits", static_cast<double>(p.size())}});
}

tn::ValueResult twos_complement_decode_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto value, logic_number(dict_item(outputs, "value")));
    // An input that the body refuses ends the check with the body's error.
    TN_TRY(auto again, twos_complement_decode_body(dict_item(inputs, "pattern")));
    TN_TRY(auto second, logic_number(dict_item(again, "value")));
    // The width is the count of digits that the pattern has once its surrounding blanks are off.
    TN_TRY(auto bits, logic_number(dict_item(outputs, "bits")));
    TN_TRY(auto text, logic_text(dict_item(inputs, "pattern")));
    const auto digits = static_cast<double>(logic_strip_utf8(text).size());
    // The value's error is relative, with a divisor of at least 1 so that a reported 0 does not
    // divide by zero: -4 reported for -5 adds 1 / 4 = 0.25. A wrong width adds its full difference
    // in digits.
    return RuntimeValue::floating(std::abs(value - second) / std::max(1.0, std::abs(value)) +
                                  std::abs(bits - digits));
}

}  // namespace ee
