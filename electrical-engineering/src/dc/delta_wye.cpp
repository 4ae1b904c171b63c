// Delta (triangle) and wye (star) networks of three resistors, converted into
// each other. Both directions share one check: the resistance between each
// pair of terminals, the third open, must be the same in both shapes.
#include <initializer_list>
#include <string_view>

#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

struct NamedResistance {
    std::string_view name;
    const RuntimeValue& value;
};

// 0 < value first, so that NaN is refused at the comparison; then isfinite.
tn::Result<void, RuntimeError> require_positive_resistances(std::initializer_list<NamedResistance> named) {
    for (const auto& [name, value] : named) {
        TN_TRY(auto above, tn::value_lt(RuntimeValue::integer(0), value));
        bool ok = tn::value_truthy(above);
        if (ok) {
            TN_TRY(auto finite, tn::math_call("isfinite", value));
            ok = tn::value_truthy(finite);
        }
        if (!ok) {
            TN_TRY(auto text, tn::format_value(tn::make_str(name), ""));
            return tn::unexpected(
                RuntimeError::value(tn::value_str(text) + " must be a positive resistance"));
        }
    }
    return {};
}

}  // namespace

ValueResult wye_to_delta_body(RuntimeValue ra, RuntimeValue rb, RuntimeValue rc) {
    TN_TRY(require_positive_resistances({{"Ra", ra}, {"Rb", rb}, {"Rc", rc}}));
    TN_TRY(auto p1, tn::value_mul(ra, rb));
    TN_TRY(auto p2, tn::value_mul(rb, rc));
    TN_TRY(auto partial, tn::value_add(p1, p2));
    TN_TRY(auto p3, tn::value_mul(rc, ra));
    TN_TRY(auto products, tn::value_add(partial, p3));
    // Each delta resistance is the sum of the pairwise products over the opposite arm.
    TN_TRY(auto rab, tn::value_truediv(products, rc));
    TN_TRY(auto rbc, tn::value_truediv(products, ra));
    TN_TRY(auto rca, tn::value_truediv(products, rb));
    return named_dict({{"Rab", std::move(rab)}, {"Rbc", std::move(rbc)}, {"Rca", std::move(rca)}});
}

ValueResult delta_to_wye_body(RuntimeValue rab, RuntimeValue rbc, RuntimeValue rca) {
    TN_TRY(require_positive_resistances({{"Rab", rab}, {"Rbc", rbc}, {"Rca", rca}}));
    TN_TRY(auto partial, tn::value_add(rab, rbc));
    TN_TRY(auto total, tn::value_add(partial, rca));
    // Each arm is the product of the two adjacent sides over the sum of all three.
    TN_TRY(auto pa, tn::value_mul(rab, rca));
    TN_TRY(auto ra, tn::value_truediv(pa, total));
    TN_TRY(auto pb, tn::value_mul(rab, rbc));
    TN_TRY(auto rb, tn::value_truediv(pb, total));
    TN_TRY(auto pc, tn::value_mul(rbc, rca));
    TN_TRY(auto rc, tn::value_truediv(pc, total));
    return named_dict({{"Ra", std::move(ra)}, {"Rb", std::move(rb)}, {"Rc", std::move(rc)}});
}

namespace {

// x y / (x + y): the product, the sum, their quotient. Two resistances near
// 1e200 have a product past the double range although their combination is
// not; then x (y / (x + y)), so that the check does not fail a right answer.
ValueResult parallel_of_two(const RuntimeValue& x, const RuntimeValue& y) {
    TN_TRY(auto product, tn::value_mul(x, y));
    TN_TRY(auto sum, tn::value_add(x, y));
    TN_TRY(auto finite, tn::math_call("isfinite", product));
    if (tn::value_truthy(finite)) return tn::value_truediv(product, sum);
    TN_TRY(auto share, tn::value_truediv(y, sum));
    return tn::value_mul(x, share);
}

// Between two terminals of a delta the side that joins them lies in parallel
// with the path through the third terminal.
ValueResult delta_pair(const RuntimeValue& direct, const RuntimeValue& side1, const RuntimeValue& side2) {
    TN_TRY(auto around, tn::value_add(side1, side2));
    return parallel_of_two(direct, around);
}

struct Triple {
    RuntimeValue first, second, third;
};

tn::Result<Triple, RuntimeError> triple_of(const RuntimeValue& dict, std::string_view k1, std::string_view k2,
                                           std::string_view k3) {
    TN_TRY(auto a, dict_item(dict, k1));
    TN_TRY(auto b, dict_item(dict, k2));
    TN_TRY(auto c, dict_item(dict, k3));
    return Triple{std::move(a), std::move(b), std::move(c)};
}

// rel_diff of the delta's and the wye's resistance between one pair of terminals
ValueResult pair_term(const RuntimeValue& direct, const RuntimeValue& side1, const RuntimeValue& side2,
                      const RuntimeValue& arm1, const RuntimeValue& arm2) {
    TN_TRY(auto in_delta, delta_pair(direct, side1, side2));
    TN_TRY(auto in_wye, tn::value_add(arm1, arm2));
    return rel_diff(in_delta, in_wye);
}

}  // namespace

ValueResult delta_wye_check(const RuntimeValue& inputs, const RuntimeValue& outputs,
                            const RuntimeValue& from_delta) {
    Triple delta, wye;
    if (tn::value_truthy(from_delta)) {
        TN_TRY(delta, triple_of(inputs, "Rab", "Rbc", "Rca"));
        TN_TRY(wye, triple_of(outputs, "Ra", "Rb", "Rc"));
    } else {
        TN_TRY(wye, triple_of(inputs, "Ra", "Rb", "Rc"));
        TN_TRY(delta, triple_of(outputs, "Rab", "Rbc", "Rca"));
    }
    const auto& [rab, rbc, rca] = delta;
    const auto& [ra, rb, rc] = wye;
    TN_TRY(auto ab, pair_term(rab, rbc, rca, ra, rb));
    TN_TRY(auto bc, pair_term(rbc, rab, rca, rb, rc));
    TN_TRY(auto ca, pair_term(rca, rab, rbc, rc, ra));
    // A NaN term is a pair the check could not confirm, wherever it stands.
    TN_TRY(auto worst, max_keeping_nan(ab, bc));
    return max_keeping_nan(worst, ca);
}

ValueResult wye_to_delta_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return delta_wye_check(inputs, outputs, RuntimeValue::boolean(false));
}

ValueResult delta_to_wye_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return delta_wye_check(inputs, outputs, RuntimeValue::boolean(true));
}

}  // namespace ee
