// Delta (triangle) and wye (star) networks of three resistors, converted into
// each other. Both directions share one check: the resistance between each
// pair of terminals, the third open, must be the same in both shapes.
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "dc/dc_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "dc/scaled_products.hpp"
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

struct Resistances {
    double first, second, third;
};

tn::Result<Resistances, RuntimeError> doubles_of(const V& x, const V& y, const V& z) {
    TN_TRY(const double a, tn::value_to_f64(*x));
    TN_TRY(const double b, tn::value_to_f64(*y));
    TN_TRY(const double c, tn::value_to_f64(*z));
    return Resistances{a, b, c};
}

struct Converted {
    double first, second, third;
};

// n / d rounded once, n and d in doubled precision; exact() the fraction n / d stands for.
template <class Exact>
std::optional<double> quotient_rounded_once(const Wide& n, const Wide& d, Exact exact) {
    const Wide q = wide_quotient(n, d);
    if (!keeps_wide_digits(n.hi) || !keeps_wide_digits(d.hi) || !keeps_wide_digits(q.hi) || q.hi == 0.0)
        return std::nullopt;
    return rounded_once(q, exact);
}

// The delta sides (a b + b c + c a) / c, / a and / b, each one quotient rounded once.
std::optional<Converted> wide_delta(double a, double b, double c) {
    const Wide products = wide_add(wide_add(two_product(a, b), two_product(b, c)), two_product(c, a));
    const auto side = [&](double opposite) {
        return quotient_rounded_once(products, Wide{opposite, 0.0}, [&] {
            const V fa = exact_fraction_of(a), fb = exact_fraction_of(b), fc = exact_fraction_of(c);
            return (fa * fb + fb * fc + fc * fa) / exact_fraction_of(opposite);
        });
    };
    const auto ab = side(c), bc = side(a), ca = side(b);
    if (!ab || !bc || !ca) return std::nullopt;
    return Converted{*ab, *bc, *ca};
}

// The wye arms ab ca / (ab + bc + ca) and its turns, each one quotient rounded once.
std::optional<Converted> wide_wye(double ab, double bc, double ca) {
    const Wide total = wide_add(two_sum(ab, bc), Wide{ca, 0.0});
    const auto arm = [&](double x, double y) {
        return quotient_rounded_once(two_product(x, y), total, [&] {
            return exact_fraction_of(x) * exact_fraction_of(y) /
                   (exact_fraction_of(ab) + exact_fraction_of(bc) + exact_fraction_of(ca));
        });
    };
    const auto a = arm(ab, ca), b = arm(ab, bc), c = arm(bc, ca);
    if (!a || !b || !c) return std::nullopt;
    return Converted{*a, *b, *c};
}

}  // namespace

ValueResult wye_to_delta_body(V ra, V rb, V rc) {
    TN_TRY(require_positive_resistances({{"Ra", ra}, {"Rb", rb}, {"Rc", rc}}));
    // Each delta resistance is the sum of the pairwise products over the opposite arm.
    const V products = ra * rb + rb * rc + rc * ra;
    TN_TRY(const double size, tn::value_to_f64(*products));
    if (std::isnormal(size)) {
        TN_TRY(const Resistances arms, doubles_of(ra, rb, rc));
        if (const auto wide = wide_delta(arms.first, arms.second, arms.third))
            return named_dict({{"Rab", wide->first}, {"Rbc", wide->second}, {"Rca", wide->third}});
    }
    if (std::isnormal(size))
        return named_dict({{"Rab", products / rc}, {"Rbc", products / ra}, {"Rca", products / rb}});
    // The sum left the normal doubles where the sides need not (1e300 ohm beside 1e30 ohm passes
    // 1.8e308, arms of 1e-300 ohm fall below 2.2e-308): each side as the two arms it joins and their
    // product over the third, Rab = Ra + Rb + Ra Rb / Rc.
    TN_TRY(const Resistances wye, doubles_of(ra, rb, rc));
    const auto& [a, b, c] = wye;
    return named_dict({{"Rab", a + b + product_over(a, b, c)},
                       {"Rbc", b + c + product_over(b, c, a)},
                       {"Rca", c + a + product_over(c, a, b)}});
}

ValueResult delta_to_wye_body(V rab, V rbc, V rca) {
    TN_TRY(require_positive_resistances({{"Rab", rab}, {"Rbc", rbc}, {"Rca", rca}}));
    // Each arm is the product of the two adjacent sides over the sum of all three; a product past the
    // largest double (1e300 ohm beside 1e30 ohm) is taken in scaled form, as a sum past it is.
    TN_TRY(const Resistances delta, doubles_of(rab, rbc, rca));
    const auto& [ab, bc, ca] = delta;
    if (const auto wide = wide_wye(ab, bc, ca))
        return named_dict({{"Ra", wide->first}, {"Rb", wide->second}, {"Rc", wide->third}});
    const Scaled total = positive_sum({ab, bc, ca});
    return named_dict({{"Ra", product_over(ab, ca, total)},
                       {"Rb", product_over(ab, bc, total)},
                       {"Rc", product_over(bc, ca, total)}});
}

namespace {

tn::Result<Resistances, RuntimeError> triple_of(const RuntimeValue& dict, std::string_view k1,
                                                std::string_view k2, std::string_view k3) {
    TN_TRY(const V a, dict_item(dict, k1));
    TN_TRY(const V b, dict_item(dict, k2));
    TN_TRY(const V c, dict_item(dict, k3));
    return doubles_of(a, b, c);
}

// How far the delta's resistance between two terminals, P, lies from the wye's, S: |P - S| / max(P, S).
// In the delta the side that joins them lies in parallel with the path through the third, direct
// (side1 + side2) / (direct + side1 + side2); in the wye two arms are in series. Both in scaled form:
// at 1e300 ohm the products pass the largest double, at 1e-300 ohm they fall below the smallest.
double pair_term(double direct, double side1, double side2, double arm1, double arm2) {
    const Scaled delta = scaled(direct) * positive_sum({side1, side2}) / positive_sum({direct, side1, side2});
    const double ratio = unscaled(delta / positive_sum({arm1, arm2}));
    return ratio <= 1.0 ? 1.0 - ratio : 1.0 - 1.0 / ratio;
}

}  // namespace

ValueResult delta_wye_check(const RuntimeValue& inputs, const RuntimeValue& outputs,
                            const RuntimeValue& from_delta) {
    Resistances delta{}, wye{};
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
    return RuntimeValue::floating(
        max_keeping_nan(max_keeping_nan(pair_term(rab, rbc, rca, ra, rb), pair_term(rbc, rab, rca, rb, rc)),
                        pair_term(rca, rab, rbc, rc, ra)));
}

ValueResult wye_to_delta_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return delta_wye_check(inputs, outputs, RuntimeValue::boolean(false));
}

ValueResult delta_to_wye_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return delta_wye_check(inputs, outputs, RuntimeValue::boolean(true));
}

}  // namespace ee
