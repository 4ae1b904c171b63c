// Resistors, inductors and capacitors in series or in parallel: one procedure
// with the list symbol, noun and rule of each member. Inductances and
// capacitances stay in the unit the user wrote, which is handed back.
#include <array>
#include <cstdint>

#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"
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

// [numerator / v for v in values]
ValueResult ratios(const RuntimeValue& numerator, const RuntimeValue& values) {
    TN_TRY(auto items, tn::value_collect(values));
    std::vector<RuntimeValue> out;
    out.reserve(items.size());
    for (const RuntimeValue& v : items) {
        TN_TRY(auto ratio, tn::value_truediv(numerator, v));
        out.push_back(std::move(ratio));
    }
    return tn::make_list(std::move(out));
}

ValueResult equivalent_of(const Combination& c, const RuntimeValue& values) {
    switch (c.rule) {
        case CombinationRule::Sum: return tn::builtin_sum(values);
        case CombinationRule::Reciprocal: {
            TN_TRY(auto reciprocals, ratios(RuntimeValue::floating(1.0), values));
            TN_TRY(auto total, tn::builtin_sum(reciprocals));
            if (is_float_infinite(total)) {
                TN_TRY(auto items, tn::value_collect(values));
                return reciprocal_sum_scaled(items);
            }
            return tn::value_truediv(RuntimeValue::floating(1.0), total);
        }
    }
    throw tn::Panic("equivalent_of: invalid CombinationRule");
}

// The "unit" input as given, or the fallback when it is absent or empty.
ValueResult unit_output(const RuntimeValue& inputs) {
    const std::array<RuntimeValue, 1> key{tn::make_str("unit")};
    TN_TRY(auto unit, tn::call_method(inputs, "get", key));
    if (tn::value_truthy(unit)) return unit;
    return tn::make_str(unknown_unit);
}

ValueResult combination_body(const Combination& c, const RuntimeValue& inputs) {
    TN_TRY(auto values, dict_item(inputs, c.symbol));
    TN_TRY(require_component_values(values, tn::make_str(c.noun)));
    TN_TRY(auto equivalent, equivalent_of(c, values));
    TN_TRY(auto count, tn::builtin_len(values));
    TN_TRY(auto count_float, tn::builtin_float(count));
    TN_TRY(auto outputs,
           named_dict({{"equivalent", std::move(equivalent)}, {"count", std::move(count_float)}}));
    if (c.returns_unit) {
        TN_TRY(auto unit, unit_output(inputs));
        TN_TRY(tn::value_setitem(outputs, tn::make_str("unit"), std::move(unit)));
    }
    return outputs;
}

// Sum: against the exact sum. Reciprocal: the ratios eq / v must add up to 1.
ValueResult rule_term(const Combination& c, const RuntimeValue& equivalent, const RuntimeValue& values) {
    switch (c.rule) {
        case CombinationRule::Sum: {
            TN_TRY(auto exact, tn::math_fsum(values));
            TN_TRY(auto deviation, tn::value_sub(equivalent, exact));
            TN_TRY(auto size, tn::builtin_abs(deviation));
            TN_TRY(auto scale, tn::math_fsum(values));
            return tn::value_truediv(size, scale);
        }
        case CombinationRule::Reciprocal: {
            TN_TRY(auto shares, ratios(equivalent, values));
            TN_TRY(auto total, tn::math_fsum(shares));
            TN_TRY(auto deviation, tn::value_sub(total, RuntimeValue::floating(1.0)));
            return tn::builtin_abs(deviation);
        }
    }
    throw tn::Panic("rule_term: invalid CombinationRule");
}

ValueResult combination_check(const Combination& c, const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto values, dict_item(inputs, c.symbol));
    TN_TRY(auto equivalent, dict_item(outputs, "equivalent"));
    TN_TRY(auto rel, rule_term(c, equivalent, values));
    TN_TRY(auto length, tn::builtin_len(values));
    const std::array<RuntimeValue, 2> count_key{tn::make_str("count"), length};
    TN_TRY(auto count, tn::call_method(outputs, "get", count_key));
    TN_TRY(auto count_error, tn::value_sub(count, length));
    TN_TRY(auto count_term, tn::builtin_abs(count_error));
    return tn::value_add(rel, count_term);
}

}  // namespace

ValueResult series_resistance_body(RuntimeValue inputs) {
    return combination_body(series_resistance, inputs);
}
ValueResult parallel_resistance_body(RuntimeValue inputs) {
    return combination_body(parallel_resistance, inputs);
}
ValueResult series_inductance_body(RuntimeValue inputs) {
    return combination_body(series_inductance, inputs);
}
ValueResult parallel_inductance_body(RuntimeValue inputs) {
    return combination_body(parallel_inductance, inputs);
}
ValueResult series_capacitance_body(RuntimeValue inputs) {
    return combination_body(series_capacitance, inputs);
}
ValueResult parallel_capacitance_body(RuntimeValue inputs) {
    return combination_body(parallel_capacitance, inputs);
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
