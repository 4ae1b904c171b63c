// The border readers go through the runtime's str() and int() and keep their
// errors; digit texts are read and written exactly, up to 64 bits.
#include "logic/logic_values.hpp"

#include <algorithm>
#include <limits>

#include "tn/builtins.hpp"
#include "tn/value_expr.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

// Reads runtime values as C++ strings, doubles and 64-bit integers, and converts between unsigned
// words and digit texts. A failed formula or conversion ends a reader early with that error.
// logic_read_digits undoes logic_digits except for the padding zeros, so a caller that needs the
// width has to keep it.
tn::Result<std::string, RuntimeError> logic_text(const tn::ValueExpr& v) {
    TN_TRY(auto text, tn::ValueExpr::apply(tn::value_as_str, v));
    return std::string(tn::str_view(text));
}

tn::Result<double, RuntimeError> logic_number(const tn::ValueExpr& v) {
    TN_TRY(auto value, v);
    return tn::value_to_f64(value);
}

tn::Result<std::int64_t, RuntimeError> logic_integer(const tn::ValueExpr& v) {
    // int() can change the value, so a caller that must refuse fractions compares the result with
    // the original, as is_row does.
    TN_TRY(auto whole, tn::ValueExpr::apply(tn::builtin_int, v));
    return tn::value_to_i64(whole);
}

bool logic_is_binary(std::string_view digits) {
    return std::ranges::all_of(digits, [](char c) { return c == '0' || c == '1'; });
}

std::string logic_digits(std::uint64_t u, unsigned base, std::size_t width) {
    constexpr std::string_view alphabet = "0123456789ABCDEF";
    std::string digits;
    // The loop runs at least once, so zero gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), alphabet[u % base]);
        u /= base;
    } while (u != 0);
    // The width is a minimum: 5 in base 2 becomes "0101" at width 4 but stays "101" at width 2.
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    return digits;
}

tn::Result<std::uint64_t, RuntimeError> logic_read_digits(std::string_view digits, unsigned base) {
    const auto refused = [&] {
        return tn::unexpected(
            RuntimeError::value("cannot read '" + std::string(digits) + "' in base " + std::to_string(base)));
    };
    if (digits.empty()) return refused();
    std::uint64_t u = 0;
    for (const char c : digits) {
        unsigned d = 0;
        if (c >= '0' && c <= '9')
            d = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            d = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            d = static_cast<unsigned>(c - 'A' + 10);
        else
            return refused();
        // The limit is tested before multiplying, since unsigned arithmetic would wrap unnoticed.
        // In base 16, fifteen F digits followed by another F just fit, and a seventeenth digit is
        // refused.
        if (d >= base || u > (std::numeric_limits<std::uint64_t>::max() - d) / base) return refused();
        u = u * base + d;
    }
    return u;
}

}  // namespace ee
