// A whole number written in base 2, 8, 10 or 16, given in all four. Prefixes,
// underscores and inner spaces are allowed; the check reads every output back.
#include <algorithm>
#include <cmath>

#include "logic/logic_procedures.hpp"
#include "logic/logic_text.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"
#include "tn/find_by_key.hpp"
#include "tn/unicode_text.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Reads typed digits into one 64-bit integer and writes that integer out in the supported bases.
// The body and the check both go through read_value, which looks up the base, cleans the text and
// adds up the digits, so either refuses the same inputs. That order matters: supported_value does
// not test its characters and relies on clean_digits having lowered and vetted them. The check
// compares the outputs with an integer read anew from the inputs.
struct NamedBase {
    std::string_view key;
    unsigned base;
};
// The order is that of text, not of numbers, so "16" stands before "2".
constexpr NamedBase base_table[] = {{"10", 10}, {"16", 16}, {"2", 2}, {"8", 8}};  // by key
constexpr NamedBase prefix_table[] = {{"0b", 2}, {"0o", 8}, {"0x", 16}};
// Below 2^53 a double holds each whole number exactly, and the decimal output is a double.
constexpr std::uint64_t supported_limit = std::uint64_t{1} << 53;

// The declared choices keep other texts away; one that still comes is no refusal but a defect.
tn::Result<unsigned, RuntimeError> table_base(const V& base) {
    TN_TRY(auto text, logic_text(base));
    const NamedBase* entry = tn::find_by_key(base_table, text);
    if (entry == nullptr) return tn::unexpected(RuntimeError::key("'" + text + "'"));
    return entry->base;
}

char32_t lower_ascii(char32_t c) {
    return tn::ascii_lower(c);
}

bool is_digit_of(char32_t c, unsigned base) {
    // A digit's place in the alphabet is its value: 'A' is found at 10, which base 16 accepts and
    // base 10 refuses.
    constexpr std::u32string_view alphabet = U"0123456789abcdef";
    const std::size_t at = alphabet.find(lower_ascii(c));
    return at != std::u32string_view::npos && at < base;
}

// The digits in lower case without prefix, separators or surrounding white space.
tn::Result<std::string, RuntimeError> clean_digits(std::string_view text, unsigned base) {
    const std::u32string points = tn::utf8_decode(text);
    std::u32string s(logic_strip(points));
    // Separators go before the prefix is looked for, so "0 x1F" still counts as prefixed.
    std::erase(s, U'_');
    std::erase(s, U' ');
    // Only this copy is lowered; s keeps the letters as typed for the refusal below.
    std::u32string head = s.substr(0, 2);
    std::ranges::transform(head, head.begin(), lower_ascii);
    for (const NamedBase& prefix : prefix_table) {
        if (tn::utf8_decode(prefix.key) != head) continue;
        // A leading 0b counts as a prefix in base 16 too, although b is a digit there: "0b1" is
        // refused, not read as 177.
        if (prefix.base != base)
            return tn::unexpected(RuntimeError::value("the prefix " + tn::utf8_encode(s.substr(0, 2)) +
                                                      " does not match base " + std::to_string(base)));
        // head is not refreshed, so at most one prefix is removed; a second one fails the digit
        // test on its x, o or b.
        s.erase(0, 2);
    }
    // all_of accepts an empty string, so a bare "0x" needs the separate empty test.
    if (s.empty() || !std::ranges::all_of(s, [&](char32_t c) { return is_digit_of(c, base); }))
        return tn::unexpected(RuntimeError::value("'" + std::string(text) +
                                                  "' is not a whole number in base " + std::to_string(base)));
    std::ranges::transform(s, s.begin(), lower_ascii);
    return tn::utf8_encode(s);
}

// The value of accepted digits, refused from 2^53 on; leading zeros make it no larger.
tn::Result<std::uint64_t, RuntimeError> supported_value(std::string_view digits, unsigned base) {
    std::uint64_t n = 0;
    for (const char c : digits) {
        const auto d = static_cast<std::uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        n = n * base + d;
        // Testing after each digit rules out wrapping: n was below 2^53, so n * 16 + 15 stays
        // below 2^57.
        if (n >= supported_limit)
            return tn::unexpected(RuntimeError::value("values up to 2^53 - 1 are supported"));
    }
    return n;
}

tn::Result<std::uint64_t, RuntimeError> read_value(const V& value, const V& base) {
    TN_TRY(auto b, table_base(base));
    TN_TRY(auto text, logic_text(value));
    TN_TRY(auto digits, clean_digits(text, b));
    return supported_value(digits, b);
}

}  // namespace

tn::ValueResult base_conversion_body(V value, V base) {
    TN_TRY(auto n, read_value(value, base));
    return named_dict({{"decimal", static_cast<double>(n)},
                       {"binary", tn::make_str(logic_digits(n, 2))},
                       {"octal", tn::make_str(logic_digits(n, 8))},
                       {"hexadecimal", tn::make_str(logic_digits(n, 16))}});
}

tn::ValueResult base_conversion_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto value, dict_item(inputs, "value"));
    TN_TRY(auto base, dict_item(inputs, "base"));
    TN_TRY(auto n, read_value(value, base));
    TN_TRY(auto decimal, logic_number(dict_item(outputs, "decimal")));
    const auto exact = static_cast<double>(n);
    // The floor of 1 in the divisor avoids dividing by zero when the value is 0.
    double r = std::abs(decimal - exact) / std::max(1.0, exact);
    constexpr NamedBase written[] = {{"binary", 2}, {"octal", 8}, {"hexadecimal", 16}};
    for (const NamedBase& w : written) {
        TN_TRY(auto text, logic_text(dict_item(outputs, w.key)));
        TN_TRY(auto read_back, logic_read_digits(text, w.base));
        // Each text that reads back differently adds a whole 1 to the residual.
        r += read_back != n ? 1.0 : 0.0;
    }
    return RuntimeValue::floating(r);
}

}  // namespace ee
