// Voltage and current dividers: two resistors in series across a source, and
// in parallel fed by a current. Only the resistances are checked; a supply of
// any sign passes, and a non-finite one fails the check instead.
#include <cmath>
#include <limits>
#include <optional>

#include "dc/dc_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "dc/scaled_products.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

bool is_normal_number(const V& v) {
    if (!v.has_value()) return false;
    const auto x = tn::value_to_f64(*v);
    return x.has_value() && std::isnormal(*x);
}

// source * r / (r1 + r2), the product first. Where the product leaves the normal range although the
// share does not (every input at 1e-300 made it 0, at 1e300 infinite), source * (r / (r1 + r2)): the
// ratio lies in (0, 1), so the share keeps its digits. Where the ratio is itself below the normal doubles
// and the product past the largest (1.7e308 A through 1.7e308 ohm beside 2 ohm), (source / (r1 + r2)) * r,
// whose quotient is then of ordinary size.
ValueResult share_of(const V& source, const V& r, const V& r1, const V& r2) {
    TN_TRY(const V product, source* r);
    TN_TRY(const double size, tn::value_to_f64(*product));
    TN_TRY(const double factor, tn::value_to_f64(*source));
    const double magnitude = std::fabs(size);
    if ((std::isfinite(size) && magnitude >= std::numeric_limits<double>::min()) || factor == 0.0)
        return product / (r1 + r2);
    const V share = r / (r1 + r2);
    if (std::isinf(size) && !is_normal_number(share)) return source / (r1 + r2) * r;
    return source * share;
}

// Two resistors of 1.7e308 ohm add up past the largest double: no share can be taken of their sum.
tn::Result<void, tn::RuntimeError> require_finite_sum(const V& r1, const V& r2) {
    TN_TRY(const V sum, r1 + r2);
    if (is_float_infinite(*sum)) return tn::unexpected(tn::RuntimeError::value(overflow_sentence("R1 + R2")));
    return {};
}

// The voltages across the two branches, compared in units of R1 + R2, whose products with the currents
// underflow at 1e-300 A through 1e-300 ohm. Where a branch's share of that sum is not a normal number
// (1e-310 ohm beside 1e5 ohm), it has lost its digits, and the plain products i1 * r1 and i2 * r2 are
// compared: both are then about I * R of the smaller resistor. Where those pass the largest double (1.7e308
// A into 1.7e308 ohm beside 2 ohm), they are compared as fractions and powers of two.
V branch_voltages_apart(const V& i1, const V& i2, const V& r1, const V& r2) {
    const V loop = r1 + r2;
    const V share1 = r1 / loop, share2 = r2 / loop;
    if (is_normal_number(share1) && is_normal_number(share2)) return rel_diff(i1 * share1, i2 * share2);
    const V across1 = i1 * r1, across2 = i2 * r2;
    if (std::isfinite(number_or_nan(across1)) && std::isfinite(number_or_nan(across2)))
        return rel_diff(across1, across2);
    return products_apart(number_or_nan(i1), number_or_nan(r1), number_or_nan(i2), number_or_nan(r2));
}

// source r / (r1 + r2) in doubled precision, rounded once; nothing where a value leaves the range in which
// both parts keep their digits.
std::optional<double> wide_share_of(double source, double r, double r1, double r2) {
    const Wide sum = two_sum(r1, r2);
    const Wide share = wide_quotient(two_product(source, r), sum);
    if (!keeps_wide_digits(sum.hi) || !keeps_wide_digits(share.hi) || (share.hi == 0.0 && source != 0.0))
        return std::nullopt;
    return rounded_once(share, [&] {
        return exact_fraction_of(source) * exact_fraction_of(r) /
               (exact_fraction_of(r1) + exact_fraction_of(r2));
    });
}

// A share rounded once where wide_share_of has it, the plain one otherwise.
V share_rounded_once(const V& plain, const V& source, const V& r, const V& r1, const V& r2) {
    const auto wide =
        wide_share_of(number_or_nan(source), number_or_nan(r), number_or_nan(r1), number_or_nan(r2));
    return wide ? V(*wide) : plain;
}

}  // namespace

ValueResult voltage_divider_body(V vin, V r1, V r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    TN_TRY(require_finite_sum(r1, r2));
    const V vout = share_of(vin, r2, r1, r2), current = vin / (r1 + r2);
    // Below every double they come out as 0, which Kirchhoff's law around the divider calls a fault
    // (1e-300 V across 1e-300 ohm and 1e300 ohm drives 1e-600 A): refused, as past the largest.
    TN_TRY(require_not_underflowed("Vout", vout, {vin, r2}, {r1 + r2}));
    TN_TRY(require_not_underflowed("I", current, {vin}, {r1 + r2}));
    // Vin R2 / (R1 + R2) as one quotient: the plain product and quotient round twice.
    return named_dict({{"Vout", share_rounded_once(vout, vin, r2, r1, r2)},
                       {"I", share_rounded_once(current, vin, 1.0, r1, r2)}});
}

ValueResult current_divider_body(V i, V r1, V r2) {
    TN_TRY(require_positive(named_dict({{"R1", r1}, {"R2", r2}})));
    TN_TRY(require_finite_sum(r1, r2));
    const V i1 = share_of(i, r2, r1, r2), i2 = share_of(i, r1, r1, r2);
    // A branch current below every double comes out as 0, and the check could not tell it from a fault.
    TN_TRY(require_not_underflowed("I1", i1, {i, r2}, {r1 + r2}));
    TN_TRY(require_not_underflowed("I2", i2, {i, r1}, {r1 + r2}));
    return named_dict(
        {{"I1", share_rounded_once(i1, i, r2, r1, r2)}, {"I2", share_rounded_once(i2, i, r1, r1, r2)}});
}

// Kirchhoff's voltage law around the divider, against the supply, and Ohm's law on R2, against the
// output's own size: against the supply it could not see a wrong output of a divider whose R2 is a
// small part of R1 + R2.
ValueResult voltage_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V vout, dict_item(outputs, "Vout"));
    TN_TRY(const V current, dict_item(outputs, "I"));
    TN_TRY(const V vin, dict_item(inputs, "Vin"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    return relative_to(current * r1 + vout - vin, vin) + rel_diff(vout, current * r2);
}

// Kirchhoff's current law at the pair, against the total, and one voltage across both branches,
// against its own size, which sees the smaller branch current as well.
ValueResult current_divider_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const V i1, dict_item(outputs, "I1"));
    TN_TRY(const V i2, dict_item(outputs, "I2"));
    TN_TRY(const V total, dict_item(inputs, "I"));
    TN_TRY(const V r1, dict_item(inputs, "R1"));
    TN_TRY(const V r2, dict_item(inputs, "R2"));
    return relative_to(i1 + i2 - total, total) + branch_voltages_apart(i1, i2, r1, r2);
}

}  // namespace ee
