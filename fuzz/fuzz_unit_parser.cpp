// Any bytes as a unit text and as a ratio text: the readers must answer
// without crashing, every exponent they give must be reduced with a positive
// denominator, every refusal must be one of the unit reader's messages, and a
// unit read alone must read the same inside parentheses.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>

#include "py/unicode_props.hpp"
#include "units/units.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_reduced(const tn::Ratio& r) {
    check(r.den > 0);
    check(r.num == 0 ? r.den == 1 : std::gcd(r.num, r.den) == 1);
}

bool is_unit_message(std::string_view m) {
    return m == "empty or oversized unit" || m == "unbalanced parenthesis" ||
           m == "an offset unit cannot be raised to a power" ||
           m == "an offset unit cannot be combined with another unit" || m.starts_with("not a unit: ") ||
           m.starts_with("unknown unit: ");
}

bool same_bits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void check_unit(std::string_view text) {
    const auto unit = tn::parse_unit(text);
    if (!unit) {
        check(is_unit_message(unit.error()));
        if (unit.error().starts_with("not a unit: ")) check(unit.error().substr(12) == text);
        return;
    }
    for (const tn::Ratio& r : unit->dimension.exponents) check_reduced(r);
    check(unit->offset == 0.0 || unit->offset == 273.15);
    // Two more characters keep it within the length limit only when it is short.
    if (tn::utf8_length(text) > 40) return;
    const auto grouped = tn::parse_unit("(" + std::string(text) + ")");
    check(grouped.has_value());
    check(grouped->dimension == unit->dimension);
    check(same_bits(grouped->scale, unit->scale) && grouped->offset == unit->offset);
    check(grouped->power_of_ten == unit->power_of_ten);
}

void check_ratio(std::string_view text) {
    if (const std::optional<tn::Ratio> r = tn::parse_ratio(text)) check_reduced(*r);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_unit(text);
    check_ratio(text);
    return 0;
}
