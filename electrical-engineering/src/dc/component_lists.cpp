// The check that every list of component values passes before it is combined:
// at least two values, each finite and above zero. The sentences name the
// kind of component, never the offending value or its place.
#include <array>

#include "dc/dc_procedures.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// "resistors" gives "resistor"; a noun without a final "s" stays as it is.
tn::ValueResult singular_of(const RuntimeValue& noun) {
    const std::array<RuntimeValue, 1> suffix{tn::make_str("s")};
    TN_TRY(auto plural, tn::call_method(noun, "endswith", suffix));
    if (!tn::value_truthy(plural)) return noun;
    return tn::value_slice(noun, std::nullopt, -1, std::nullopt);
}

}  // namespace

tn::Result<void, RuntimeError> require_component_values(const RuntimeValue& values,
                                                        const RuntimeValue& noun) {
    TN_TRY(auto count, tn::builtin_len(values));
    TN_TRY(auto too_few, tn::value_lt(count, RuntimeValue::integer(2)));
    if (tn::value_truthy(too_few)) {
        TN_TRY(auto noun_text, tn::format_value(noun, ""));
        return tn::unexpected(RuntimeError::value("give at least two " + tn::value_str(noun_text)));
    }
    TN_TRY(auto items, tn::value_iter(values));
    while (auto v = items.next()) {
        TN_TRY(auto ok, is_positive_number(*v));
        if (ok) continue;
        TN_TRY(auto singular, singular_of(noun));
        return tn::unexpected(
            RuntimeError::value("every " + tn::value_str(singular) + " must be a positive finite number"));
    }
    return {};
}

}  // namespace ee
