// Any bytes as number text: the readers must answer without crashing or
// stalling, and where two of them read the same text they must agree: float()
// text and Fraction() text round to the same double, int(x) and int(x, 10) give
// the same answer, and every float read survives its repr. An input that
// starts with '#' and a count byte is repeated to build long digit runs
// (past 4300 digits) that the fuzzer's length limit would never reach.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "py/unicode_props.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"
#include "pyfrac/rational.hpp"
#include "pymath/number_readers.hpp"
#include "tn/builtins.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

constexpr std::size_t max_expanded_bytes = 16 * 1024;

std::string expanded_input(std::string_view raw) {
    if (raw.size() < 2 || raw[0] != '#') return std::string(raw);
    const std::size_t copies = 1 + static_cast<unsigned char>(raw[1]) * 4;
    const std::string_view unit = raw.substr(2);
    std::string out;
    for (std::size_t i = 0; i < copies && out.size() + unit.size() <= max_expanded_bytes; ++i) out += unit;
    return out;
}

std::string clean_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char32_t c : tn::utf8_decode(text)) tn::utf8_encode(c, out);
    return out;
}

bool same_double(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) ||
           std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void check_float_text(std::string_view text) {
    const std::optional<double> x = tn::parse_float_text(text);
    if (!x || !std::isfinite(*x)) return;
    const std::optional<double> again = tn::parse_float_text(tn::float_repr(*x));
    check(again.has_value() && same_double(*again, *x));
}

void check_fraction_text(std::string_view text) {
    const auto q = tn::fraction_from_decimal(text);
    if (!q) return;
    // Both readers round the same exact decimal value; only zero's sign may differ.
    if (text.find('/') == std::string_view::npos)
        if (const std::optional<double> x = tn::parse_float_text(text)) check(tn::rational_to_f64(*q) == *x);
}

void check_int_text(const tn::RuntimeValue& str) {
    const tn::ValueResult by_int = tn::builtin_int(str);
    const tn::ValueResult by_base = tn::builtin_int_base(str, tn::RuntimeValue::integer(10));
    check(by_int.has_value() == by_base.has_value());
    if (!by_int) {
        check(by_int.error() == by_base.error());
        return;
    }
    check(tn::value_eq(*by_int, *by_base));
    const tn::ValueResult by_prefix_base = tn::builtin_int_base(str, tn::RuntimeValue::integer(0));
    if (by_prefix_base) check(tn::value_eq(*by_int, *by_prefix_base));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = expanded_input(std::string_view(reinterpret_cast<const char*>(data), size));
    check_float_text(text);
    check_fraction_text(text);
    const tn::RuntimeValue str = tn::make_str(clean_utf8(text));
    check_int_text(str);
    const tn::ValueResult f = tn::builtin_float(str);
    const std::optional<double> direct = tn::parse_float_text(tn::str_view(str));
    check(f.has_value() == direct.has_value());
    if (f) check(same_double(f->float_value(), *direct));
    for (const std::int64_t base : {2, 8, 16, 36})
        (void)tn::builtin_int_base(str, tn::RuntimeValue::integer(base));
    return 0;
}
