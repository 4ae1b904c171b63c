// Delta (triangle) and wye (star) networks of three resistors, converted into
// each other. Both directions share one check: the resistance between each
// pair of terminals, the third open, must be the same in both shapes.
#include <initializer_list>
#include <string_view>

#include "dc/dc_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

struct NamedResistance {
    std::string_view name;
    const V& value;
};

// 0 < value first, so that NaN is refused at the comparison; then isfinite.
tn::Result<void, RuntimeError> require_positive_resistances(std::initializer_list<NamedResistance> named) {
    for (const auto& [name, value] : named) {
        TN_TRY(bool ok, tn::truth(0 < value));
        if (ok) {
            TN_TRY(ok, tn::truth(tn::math("isfinite", value)));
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

ValueResult wye_to_delta_body(V ra, V rb, V rc) {
    TN_TRY(require_positive_resistances({{"Ra", ra}, {"Rb", rb}, {"Rc", rc}}));
    // Each delta resistance is the sum of the pairwise products over the opposite arm.
    const V products = ra * rb + rb * rc + rc * ra;
    return named_dict({{"Rab", products / rc}, {"Rbc", products / ra}, {"Rca", products / rb}});
}

ValueResult delta_to_wye_body(V rab, V rbc, V rca) {
    TN_TRY(require_positive_resistances({{"Rab", rab}, {"Rbc", rbc}, {"Rca", rca}}));
    // Each arm is the product of the two adjacent sides over the sum of all three.
    TN_TRY(const V total, rab + rbc + rca);
    return named_dict({{"Ra", rab * rca / total}, {"Rb", rab * rbc / total}, {"Rc", rbc * rca / total}});
}

namespace {

// x y / (x + y): the product, the sum, their quotient. Two resistances near
// 1e200 have a product past the double range although their combination is
// not; then x (y / (x + y)), so that the check does not fail a right answer.
ValueResult parallel_of_two(const V& x, const V& y) {
    const V product = x * y;
    const V sum = x + y;
    TN_TRY(const bool finite, tn::truth(tn::math("isfinite", product)));
    if (finite) return product / sum;
    return x * (y / sum);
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

// rel_diff of the delta's and the wye's resistance between one pair of terminals. Between two
// terminals of a delta the side that joins them lies in parallel with the path through the third.
V pair_term(const V& direct, const V& side1, const V& side2, const V& arm1, const V& arm2) {
    return rel_diff(parallel_of_two(direct, side1 + side2), arm1 + arm2);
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
    // A NaN term is a pair the check could not confirm, wherever it stands.
    return max_keeping_nan(
        max_keeping_nan(pair_term(rab, rbc, rca, ra, rb), pair_term(rbc, rab, rca, rb, rc)),
        pair_term(rca, rab, rbc, rc, ra));
}

ValueResult wye_to_delta_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return delta_wye_check(inputs, outputs, RuntimeValue::boolean(false));
}

ValueResult delta_to_wye_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return delta_wye_check(inputs, outputs, RuntimeValue::boolean(true));
}

}  // namespace ee
