// Each formula lifts one runtime builtin over ValueExpr, so that an operand's
// error passes through before the builtin runs.
#include "network/list_formulas.hpp"

#include <utility>
#include <vector>

#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueExpr;
using tn::ValueResult;

ValueExpr length_of(const ValueExpr& x) {
    return ValueExpr::apply(tn::builtin_len, x);
}

ValueExpr float_of(const ValueExpr& x) {
    return ValueExpr::apply(tn::builtin_float, x);
}

// The index is wrapped as an operand of its own because apply takes expressions; no bounds are
// checked here, so a bad index is left to value_getitem.
ValueExpr item_at(const ValueExpr& x, std::int64_t index) {
    return ValueExpr::apply(tn::value_getitem, x, ValueExpr(index));
}

ValueExpr sum_of(const ValueExpr& iterable) {
    // The lambda hands builtin_sum the iterable alone, with no start value.
    return ValueExpr::apply([](const RuntimeValue& v) { return tn::builtin_sum(v); }, iterable);
}

ValueExpr fsum_of(const ValueExpr& iterable) {
    return ValueExpr::apply(tn::math_fsum, iterable);
}

ValueExpr ratios_of(const ValueExpr& numerator, std::span<const RuntimeValue> values) {
    // The values are a plain span, so apply is not used and the numerator's error is passed on by
    // hand, even when the span is empty.
    if (!numerator.has_value()) return numerator;
    std::vector<RuntimeValue> out;
    out.reserve(values.size());
    for (const RuntimeValue& v : values) {
        ValueResult ratio = tn::value_truediv(*numerator, v);
        // Ratios already gathered are dropped: 6 over 2, 0, 3 stores one, fails at 0 and never
        // tries 3.
        if (!ratio) return std::move(ratio).error();
        out.push_back(*std::move(ratio));
    }
    return tn::make_list(std::move(out));
}

}  // namespace ee
