// The unloaded Wheatstone bridge: the difference of two divider outputs across
// one supply, whether the arms balance, and the R4 that would balance them.
// Only the resistances are checked; a supply of any sign passes.
#include <algorithm>
#include <cmath>
#include <optional>

#include "dc/dc_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "dc/scaled_products.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

// Products within this fraction of R1 R4 count as equal: the bridge is balanced.
constexpr double balance_tolerance = 1e-12;

// Divider ratios that differ by less than this fraction of the larger lose a bit or more to their
// difference, and the roundings of both ratios grow against it: there the difference of the products,
// kept whole by an fma, is the one that stays within a few units of its last place.
constexpr double cancelling_ratios = 0.5;

namespace {

// vs * (r2 / (r1 + r2) - r4 / (r3 + r4)), in this order
V bridge_output(const V& vs, const V& r1, const V& r2, const V& r3, const V& r4) {
    return vs * (r2 / (r1 + r2) - r4 / (r3 + r4));
}

struct Arms {
    double r1, r2, r3, r4;
};

tn::Result<Arms, tn::RuntimeError> arms_of(const V& r1, const V& r2, const V& r3, const V& r4) {
    TN_TRY(const double a, tn::value_to_f64(*r1));
    TN_TRY(const double b, tn::value_to_f64(*r2));
    TN_TRY(const double c, tn::value_to_f64(*r3));
    TN_TRY(const double d, tn::value_to_f64(*r4));
    return Arms{a, b, c, d};
}

// Vout in the plain order where the two ratios keep their digits and differ in enough of them. Near
// balance (R1 = R3 = 1e-300 ohm makes both ratios 1, and Vout 0 for -1e-302 V), or where a ratio or a
// sum leaves the normal doubles, Vs (R2 R3 - R1 R4) / ((R1 + R2)(R3 + R4)) with the difference of the
// products taken whole.
ValueResult output_voltage(const V& vs, const Arms& a, const V& r1, const V& r2, const V& r3, const V& r4) {
    const double left_sum = a.r1 + a.r2, right_sum = a.r3 + a.r4;
    const double left = a.r2 / left_sum, right = a.r4 / right_sum;
    const double larger = std::max(left, right);
    if (std::isfinite(left_sum) && std::isfinite(right_sum) && std::isnormal(larger) &&
        std::fabs(left - right) >= cancelling_ratios * larger)
        return bridge_output(vs, r1, r2, r3, r4);
    TN_TRY(const double supply, tn::value_to_f64(*vs));
    const Scaled numerator = scaled(supply) * difference_of_products(a.r2, a.r3, a.r1, a.r4);
    return RuntimeValue::floating(
        unscaled(numerator / (positive_sum({a.r1, a.r2}) * positive_sum({a.r3, a.r4}))));
}

// abs(R1 R4 - R2 R3) <= 1e-12 R1 R4, the tolerance relative to R1 R4 alone; where a product leaves the
// normal doubles, the same test of their difference over R1 R4 in scaled form.
bool is_balanced(const Arms& a) {
    const double p = a.r1 * a.r4, q = a.r2 * a.r3, tolerance = balance_tolerance * a.r1 * a.r4;
    if (std::isnormal(p) && std::isnormal(q) && std::isnormal(tolerance))
        return std::fabs(p - q) <= tolerance;
    const Scaled off = difference_of_products(a.r1, a.r4, a.r2, a.r3) / (scaled(a.r1) * scaled(a.r4));
    return std::fabs(unscaled(off)) <= balance_tolerance;
}

// A divider's share lower / (upper + lower), its sum in scaled form: two arms of 1e308 ohm pass the
// largest double together.
double divider_share(double upper, double lower) {
    return unscaled(scaled(lower) / positive_sum({upper, lower}));
}

// The share in doubled precision, its sum and quotient each with the error of its rounding.
Wide wide_share(double upper, double lower) {
    const Wide sum = two_sum(upper, lower);
    const double q = lower / sum.hi;
    const double rest = std::fma(-q, sum.hi, lower) - q * sum.lo;
    return normalized(q, rest / sum.hi);
}

// Vs times the difference of the two shares, rounded once: the shares cancel their leading digits, and in
// doubled precision what is left still holds every digit of a double. Nothing where a sum or a share
// leaves the normal doubles.
std::optional<double> recomputed_output(double vs, const Arms& a) {
    const Wide difference = wide_sub(wide_share(a.r1, a.r2), wide_share(a.r3, a.r4));
    const Wide product = wide_mul(difference, vs);
    const double value = product.hi + product.lo;
    const bool normal_shares = std::isnormal(a.r1 + a.r2) && std::isnormal(a.r3 + a.r4) &&
                               std::isnormal(a.r2 / (a.r1 + a.r2)) && std::isnormal(a.r4 / (a.r3 + a.r4));
    if (!normal_shares || !std::isfinite(value)) return std::nullopt;
    return value;
}

struct BridgeOutputs {
    double vout, r4_balance;
};

// Vs (R2 R3 - R1 R4) / ((R1 + R2)(R3 + R4)) and R2 R3 / R1, each one quotient in doubled precision rounded
// once; the difference of the products from exact fractions where it cancels past 2^-40 of them, where
// the doubled precision would keep too few of its digits. Nothing where a value leaves the range in which
// both parts keep their digits.
std::optional<BridgeOutputs> wide_bridge(double vs, const Arms& a) {
    const Wide sums = wide_product(two_sum(a.r1, a.r2), two_sum(a.r3, a.r4));
    const Wide difference = wide_sub(two_product(a.r2, a.r3), two_product(a.r1, a.r4));
    const Wide vout = wide_quotient(wide_mul(difference, vs), sums);
    const Wide balance = wide_div(two_product(a.r2, a.r3), a.r1);
    for (const Wide& w : {sums, balance})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    if (!keeps_wide_digits(vout.hi) || (vout.hi == 0.0 && vs != 0.0 && difference.hi != 0.0))
        return std::nullopt;
    const auto exact_vout = [&] {
        const V r1 = exact_fraction_of(a.r1), r2 = exact_fraction_of(a.r2), r3 = exact_fraction_of(a.r3),
                r4 = exact_fraction_of(a.r4);
        return exact_fraction_of(vs) * (r2 * r3 - r1 * r4) / ((r1 + r2) * (r3 + r4));
    };
    const bool cancels = std::fabs(difference.hi) < 0x1p-40 * std::fabs(a.r2 * a.r3);
    const double output = cancels ? nearest_double(exact_vout()) : rounded_once(vout, exact_vout);
    return BridgeOutputs{output, rounded_once(balance, [&] {
                             return exact_fraction_of(a.r2) * exact_fraction_of(a.r3) /
                                    exact_fraction_of(a.r1);
                         })};
}

}  // namespace

ValueResult wheatstone_bridge_body(V vs, V r1, V r2, V r3, V r4) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}, {"R3", r3}, {"R4", r4}})));
    TN_TRY(const Arms arms, arms_of(r1, r2, r3, r4));
    TN_TRY(auto vout, output_voltage(vs, arms, r1, r2, r3, r4));
    const V r4_balance = product_over(arms.r2, arms.r3, arms.r1);
    // Below every double it comes out as 0, which R4 R1 = R2 R3 would call a fault.
    TN_TRY(require_not_underflowed("R4_balance", r4_balance, {r2, r3}, {r1}));
    TN_TRY(const double supply, tn::value_to_f64(*vs));
    if (const auto wide = std::isfinite(supply) ? wide_bridge(supply, arms) : std::nullopt)
        return named_dict({{"Vout", wide->vout},
                           {"balanced", RuntimeValue::boolean(is_balanced(arms))},
                           {"R4_balance", wide->r4_balance}});
    return named_dict({{"Vout", V(std::move(vout))},
                       {"balanced", RuntimeValue::boolean(is_balanced(arms))},
                       {"R4_balance", r4_balance}});
}

// Vout recomputed from the two shares (in doubled precision where they are normal doubles), against the
// supply, R4_balance by the balance condition R4 R1 = R2 R3 (its products compared in scaled form: at 1e300
// ohm both pass the largest double), and "balanced" against the tolerance test on the inputs.
ValueResult wheatstone_bridge_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V vout, dict_item(outputs, "Vout"));
    TN_TRY(const V r4_balance, dict_item(outputs, "R4_balance"));
    TN_TRY(const V balanced, dict_item(outputs, "balanced"));
    TN_TRY(const V vs, dict_item(inputs, "Vs"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    TN_TRY(const V r3, dict_item(inputs, "R3"));
    TN_TRY(const V r4, dict_item(inputs, "R4"));
    TN_TRY(const Arms arms, arms_of(r1, r2, r3, r4));
    TN_TRY(const double balance_value, tn::value_to_f64(*r4_balance));
    const double balance_term = tn::value_eq(*balanced, RuntimeValue::boolean(is_balanced(arms))) ? 0.0 : 1.0;
    const double r4_term = products_apart(balance_value, arms.r1, arms.r2, arms.r3);
    const auto supply = tn::value_to_f64(*vs);
    const auto wide = supply ? recomputed_output(*supply, arms) : std::nullopt;
    const V recomputed = wide ? V(RuntimeValue::floating(*wide))
                              : vs * (divider_share(arms.r1, arms.r2) - divider_share(arms.r3, arms.r4));
    return relative_to(vout - recomputed, vs) + r4_term + balance_term;
}

}  // namespace ee
