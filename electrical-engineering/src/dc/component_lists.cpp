// The check that every list of component values passes before it is combined:
// at least two values, each finite and above zero. The sentences name the
// kind of component, never the offending value or its place.
#include "dc/dc_procedures.hpp"
#include "network/list_formulas.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// "resistors" gives "resistor"; a noun without a final "s" stays as it is.
tn::ValueResult singular_of(const RuntimeValue& noun) {
    TN_TRY(const bool plural, tn::truth(tn::method(noun, "endswith", tn::make_str("s"))));
    if (!plural) return noun;
    return tn::value_slice(noun, std::nullopt, -1, std::nullopt);
}

}  // namespace

tn::Result<void, RuntimeError> require_component_values(const RuntimeValue& values,
                                                        const RuntimeValue& noun) {
    TN_TRY(const bool too_few, tn::truth(length_of(values) < 2));
    if (too_few) {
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
