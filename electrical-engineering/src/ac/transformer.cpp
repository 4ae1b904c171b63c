// An ideal transformer with a resistive load: the secondary voltage and
// current, the primary current and the load seen from the primary. Turn counts
// are any positive numbers; the primary voltage may have any sign.
#include <cmath>
#include <optional>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "dc/scaled_products.hpp"
#include "support/procedure_support.hpp"

namespace ee {

namespace {

// RL (Np / Ns)^2 in the plain order while the squared ratio is a normal double; past it (Np = 1e-300
// beside Ns = 50 squares to 0 although RL = 1e300 ohm keeps Rin at 4e-304 ohm, Np = 1e300 squares past
// the range although RL = 1e-300 ohm brings Rin back) as RL Np Np / (Ns Ns) on fractions and powers of
// two. A Rin past the largest double is left to the plain square, whose overflow is refused.
tn::ValueResult reflected_resistance(const V& rl, const V& np, const V& ns) {
    const V ratio = np / ns;
    const V plain = rl * tn::pow(ratio, 2);
    if (std::isnormal(number_or_nan(ratio * ratio))) return plain;
    const Scaled turns = scaled(number_or_nan(np)) / scaled(number_or_nan(ns));
    const double rin = unscaled(scaled(number_or_nan(rl)) * turns * turns);
    if (std::isinf(rin)) return plain;
    return tn::RuntimeValue::floating(rin);
}

struct TransformerOutputs {
    double vs, is, ip, rin;
};

// Vs = Vp Ns / Np, Is = Vp Ns / (Np RL), Ip = Vp Ns^2 / (Np^2 RL) and Rin = RL Np^2 / Ns^2 in doubled
// precision, each rounded once where the chain through Vs and Is rounds at every step. Nothing where a
// value leaves the range in which both parts keep their digits.
std::optional<TransformerOutputs> wide_transformer(double np, double ns, double vp, double rl) {
    const Wide vs = wide_div(two_product(vp, ns), np);
    const Wide is = wide_div(vs, rl);
    const Wide ip = wide_div(wide_mul(is, ns), np);
    const Wide np_squared = two_product(np, np);
    const Wide ns_squared = two_product(ns, ns);
    const Wide rin = wide_quotient(wide_mul(np_squared, rl), ns_squared);
    for (const Wide& w : {np_squared, ns_squared, rin})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    for (const Wide& w : {vs, is, ip})
        if (!keeps_wide_digits(w.hi) || (w.hi == 0.0 && vp != 0.0)) return std::nullopt;
    return TransformerOutputs{vs.hi, is.hi, ip.hi, rin.hi};
}

}  // namespace

// The turns ratio carries voltage one way and current the other. Each product over a turn count keeps
// its plain order where the product is a normal double, and is scaled where it is not (1e-300 V on
// 1e300 turns is 1e-300 V times 2e297); a result below every double is refused, not shown as 0.
tn::ValueResult transformer_body(V np, V ns, V vp, V rl) {
    TN_TRY(require_positive(named_dict({{"Np", np}, {"Ns", ns}, {"RL", rl}})));
    TN_TRY(const double primary_voltage, tn::value_to_f64(*vp));
    const V vs =
        tn::RuntimeValue::floating(product_over(primary_voltage, number_or_nan(ns), number_or_nan(np)));
    const V is = vs / rl;
    TN_TRY(const double secondary_current, tn::value_to_f64(*is));
    const V ip =
        tn::RuntimeValue::floating(product_over(secondary_current, number_or_nan(ns), number_or_nan(np)));
    const V rin = reflected_resistance(rl, np, ns);
    TN_TRY(require_not_underflowed("Vs", vs, {vp, ns}, {np}));
    TN_TRY(require_not_underflowed("Is", is, {vs}, {rl}));
    TN_TRY(require_not_underflowed("Ip", ip, {is, ns}, {np}));
    TN_TRY(require_not_underflowed("Rin", rin, {rl, np, np}, {ns, ns}));
    if (const auto wide =
            wide_transformer(number_or_nan(np), number_or_nan(ns), primary_voltage, number_or_nan(rl)))
        return named_dict({{"Vs", wide->vs},
                           {"Is", wide->is},
                           {"Ip", wide->ip},
                           {"Rin", wide->rin},
                           {"turns_ratio", np / ns}});
    return named_dict({{"Vs", vs}, {"Is", is}, {"Ip", ip}, {"Rin", rin}, {"turns_ratio", np / ns}});
}

namespace {

// abs(a - b) / max(abs(b), 1e-300): the floor keeps a zero primary voltage from dividing by zero.
V deviation_from(const V& a, const V& b) {
    return relative_to(a - b, b);
}

// The deviation of two products as plain doubles where both are normal ones; otherwise how far apart
// they are, on fractions and powers of two (Vp = 6.5e297 V on 2e170 turns passes the largest double
// although Vs does not).
V products_deviation(const V& first, const V& second, const V& a, const V& b, const V& c, const V& d) {
    if (std::isnormal(number_or_nan(first)) && std::isnormal(number_or_nan(second)))
        return deviation_from(first, second);
    return tn::RuntimeValue::floating(
        products_apart(number_or_nan(a), number_or_nan(b), number_or_nan(c), number_or_nan(d)));
}

// |Vp Ip - Vs Is| / |Vs Is|, the voltages taken in units of the larger: at Vp = 1e300 V both powers
// pass the double range although every output is in it. No voltage at all balances trivially.
tn::ValueResult power_balance_error(const V& vp, const V& ip, const V& vs, const V& is) {
    TN_TRY(const V scale, larger_of(tn::abs(vp), tn::abs(vs)));
    TN_TRY(bool no_voltage, tn::truth(scale == 0));
    if (no_voltage) return tn::RuntimeValue::floating(0.0);
    return products_deviation(vp / scale * ip, vs / scale * is, vp, ip, vs, is);
}

}  // namespace

// The voltage ratio, Ohm's law on the load, the power balance, the reflected resistance and the turns
// ratio, which turns Ns back into Np.
tn::ValueResult transformer_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V vs = dict_item(outputs, "Vs");
    const V is = dict_item(outputs, "Is");
    const V ip = dict_item(outputs, "Ip");
    const V rin = dict_item(outputs, "Rin");
    const V np = dict_item(inputs, "Np");
    const V ns = dict_item(inputs, "Ns");
    const V vp = dict_item(inputs, "Vp");
    const V rl = dict_item(inputs, "RL");
    return products_deviation(vs * np, vp * ns, vs, np, vp, ns) + deviation_from(is * rl, vs) +
           power_balance_error(vp, ip, vs, is) + rel_diff(rin * ip, vp) +
           rel_diff(dict_item(outputs, "turns_ratio") * ns, np);
}

}  // namespace ee
