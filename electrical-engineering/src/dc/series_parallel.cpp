// Resistors, inductors and capacitors in series or in parallel: one procedure
// with the list symbol, noun and rule of each member. Inductances and
// capacitances stay in the unit the user wrote, which is handed back.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "dc/dc_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "network/list_formulas.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/panic.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// Sum: the values add up. Reciprocal: the reciprocals add up to the reciprocal.
enum class CombinationRule : std::uint8_t { Sum, Reciprocal };

struct Combination {
    std::string_view symbol;
    std::string_view noun;
    CombinationRule rule;
    bool returns_unit;
};

constexpr Combination series_resistance{"R", "resistors", CombinationRule::Sum, false};
constexpr Combination parallel_resistance{"R", "resistors", CombinationRule::Reciprocal, false};
constexpr Combination series_inductance{"L", "inductors", CombinationRule::Sum, true};
constexpr Combination parallel_inductance{"L", "inductors", CombinationRule::Reciprocal, true};
constexpr Combination series_capacitance{"C", "capacitors", CombinationRule::Reciprocal, true};
constexpr Combination parallel_capacitance{"C", "capacitors", CombinationRule::Sum, true};

constexpr std::string_view unknown_unit = "the unit of the inputs";

// The reciprocal rule once 1/v has overflowed. Positive values whose result still rounds to 0 (5e-324
// twice: 2.5e-324 is half the smallest double) lie below every double, which no check can confirm:
// refused in the range words, the size from the smallest value over the sum of the shares.
ValueResult reciprocal_sum_refusing_zero(const std::vector<RuntimeValue>& items) {
    TN_TRY(auto equivalent, reciprocal_sum_scaled(items));
    if (!equivalent.is(tn::ValueKind::Float) || equivalent.float_value() != 0.0) return equivalent;
    std::vector<double> sizes;
    sizes.reserve(items.size());
    for (const RuntimeValue& item : items) {
        TN_TRY(const double size, tn::value_to_f64(item));
        sizes.push_back(size);
    }
    const double smallest = *std::ranges::min_element(sizes);
    double shares = 0.0;
    for (const double size : sizes) shares += smallest / size;
    const long exponent = std::lround(std::log10(smallest) - std::log10(shares));
    return tn::unexpected(tn::RuntimeError::value(underflow_sentence_at("equivalent", exponent)));
}

// 1 / (1/v1 + 1/v2 + ...) with each reciprocal and the sum in doubled precision, rounded once; from exact
// fractions where it lies near a midpoint. Nothing where an item is no normal double or a value leaves
// the range in which both parts keep their digits.
std::optional<double> wide_reciprocal_sum(const std::vector<RuntimeValue>& items) {
    std::vector<double> sizes;
    sizes.reserve(items.size());
    Wide total{0.0, 0.0};
    for (const RuntimeValue& item : items) {
        const auto size = tn::value_to_f64(item);
        if (!size || !std::isnormal(*size)) return std::nullopt;
        sizes.push_back(*size);
        const Wide share = wide_quotient(Wide{1.0, 0.0}, Wide{*size, 0.0});
        if (!keeps_wide_digits(share.hi)) return std::nullopt;
        total = wide_add(total, share);
    }
    const Wide equivalent = wide_quotient(Wide{1.0, 0.0}, total);
    if (!keeps_wide_digits(total.hi) || !keeps_wide_digits(equivalent.hi) || equivalent.hi == 0.0)
        return std::nullopt;
    return rounded_once(equivalent, [&] {
        V sum = exact_fraction_of(0.0);
        for (const double size : sizes) sum = sum + 1 / exact_fraction_of(size);
        return 1 / sum;
    });
}

ValueResult equivalent_of(const Combination& c, const RuntimeValue& values) {
    switch (c.rule) {
        case CombinationRule::Sum: return sum_of(values);
        case CombinationRule::Reciprocal: {
            TN_TRY(auto items, tn::value_collect(values));
            TN_TRY(auto total, sum_of(ratios_of(1.0, items)));
            if (is_float_infinite(total)) return reciprocal_sum_refusing_zero(items);
            if (const auto wide = wide_reciprocal_sum(items)) return RuntimeValue::floating(*wide);
            return 1.0 / V(total);
        }
    }
    throw tn::Panic("equivalent_of: invalid CombinationRule");
}

// The "unit" input as given, or the fallback when it is absent or empty.
ValueResult unit_output(const RuntimeValue& inputs) {
    TN_TRY(auto unit, tn::method(inputs, "get", tn::make_str("unit")));
    if (tn::value_truthy(unit)) return unit;
    return tn::make_str(unknown_unit);
}

ValueResult combination_body(const Combination& c, const RuntimeValue& inputs) {
    TN_TRY(auto values, dict_item(inputs, c.symbol));
    TN_TRY(require_component_values(values, tn::make_str(c.noun)));
    const V equivalent = equivalent_of(c, values);
    const V count = float_of(length_of(values));
    if (!c.returns_unit) return named_dict({{"equivalent", equivalent}, {"count", count}});
    return named_dict({{"equivalent", equivalent}, {"count", count}, {"unit", unit_output(inputs)}});
}

// Sum: against the exact sum. Reciprocal: the ratios eq / v must add up to 1.
ValueResult rule_term(const Combination& c, const RuntimeValue& equivalent, const RuntimeValue& values) {
    switch (c.rule) {
        case CombinationRule::Sum: return tn::abs(equivalent - fsum_of(values)) / fsum_of(values);
        case CombinationRule::Reciprocal: {
            TN_TRY(auto items, tn::value_collect(values));
            return tn::abs(fsum_of(ratios_of(equivalent, items)) - 1.0);
        }
    }
    throw tn::Panic("rule_term: invalid CombinationRule");
}

ValueResult combination_check(const Combination& c, const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto values, dict_item(inputs, c.symbol));
    TN_TRY(auto equivalent, dict_item(outputs, "equivalent"));
    const V count = length_of(values);
    return rule_term(c, equivalent, values) + tn::abs(dict_item(outputs, "count") - count);
}

}  // namespace

ValueResult series_resistance_body(V inputs) {
    return combination_body(series_resistance, *inputs);
}
ValueResult parallel_resistance_body(V inputs) {
    return combination_body(parallel_resistance, *inputs);
}
ValueResult series_inductance_body(V inputs) {
    return combination_body(series_inductance, *inputs);
}
ValueResult parallel_inductance_body(V inputs) {
    return combination_body(parallel_inductance, *inputs);
}
ValueResult series_capacitance_body(V inputs) {
    return combination_body(series_capacitance, *inputs);
}
ValueResult parallel_capacitance_body(V inputs) {
    return combination_body(parallel_capacitance, *inputs);
}

ValueResult series_resistance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return combination_check(series_resistance, inputs, outputs);
}
ValueResult parallel_resistance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return combination_check(parallel_resistance, inputs, outputs);
}
ValueResult series_inductance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return combination_check(series_inductance, inputs, outputs);
}
ValueResult parallel_inductance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return combination_check(parallel_inductance, inputs, outputs);
}
ValueResult series_capacitance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return combination_check(series_capacitance, inputs, outputs);
}
ValueResult parallel_capacitance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return combination_check(parallel_capacitance, inputs, outputs);
}

}  // namespace ee
