// The ideal inverting summing amplifier: each input voltage through its own
// resistor into the virtual ground, Vout = -Rf sum(V_k / R_k) as the exactly
// rounded sum of the terms. The check balances the currents at the virtual
// ground and compares each gain with -Rf / R_k.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "dc/scaled_products.hpp"
#include "devices/devices_procedures.hpp"
#include "network/wide_numbers.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

using Values = std::vector<RuntimeValue>;

tn::Result<Values, RuntimeError> items_of(const V& list) {
    TN_TRY(const RuntimeValue& value, list);
    return tn::value_collect(value);
}

// The (a_k, b_k) pairs of two lists, as far as the shorter reaches.
std::vector<std::array<RuntimeValue, 2>> paired(const Values& a, const Values& b) {
    std::vector<std::array<RuntimeValue, 2>> pairs;
    for (std::size_t k = 0; k < a.size() && k < b.size(); ++k) pairs.push_back({a[k], b[k]});
    return pairs;
}

V fsum_of(Values items) {
    return tn::math_fsum(tn::make_list(std::move(items)));
}

// -Rf / R_k for every resistor, in order.
tn::Result<Values, RuntimeError> gains_of(const V& rf, const Values& resistors) {
    Values gains;
    for (const RuntimeValue& r : resistors) {
        TN_TRY(auto g, (-rf) / V(r));
        gains.push_back(std::move(g));
    }
    return gains;
}

// Every resistor is tested before the refusal, then Rf; one sentence for all.
tn::Result<void, RuntimeError> require_positive_resistances(const Values& resistors, const V& rf) {
    bool any_not_positive = false;
    for (const RuntimeValue& r : resistors) {
        TN_TRY(bool not_positive, tn::truth(V(r) <= 0));
        any_not_positive = any_not_positive || not_positive;
    }
    if (!any_not_positive) {
        TN_TRY(bool positive, tn::truth(rf > 0));
        any_not_positive = !positive;
    }
    if (any_not_positive) return tn::unexpected(RuntimeError::value("resistances must be positive"));
    return {};
}

// An output below the normal doubles keeps too few of its digits for the balance at the virtual ground to
// tell its rounding from a fault (Rf = 1e-320 ohm): refused as effectively zero, sized by its largest
// term, unless the terms are of normal size and cancel.
tn::Result<void, RuntimeError> require_normal_output(const V& vout, const Values& v, const Values& r,
                                                     const V& rf) {
    const double out = number_or_nan(vout);
    if (out != 0.0 && !is_subnormal(out)) return {};
    double largest = -std::numeric_limits<double>::infinity();
    for (const auto& [vk, rk] : paired(v, r)) {
        const double x = number_or_nan(V(vk));
        if (x == 0.0) continue;
        largest = std::max(largest, std::log10(number_or_nan(rf)) + std::log10(std::fabs(x)) -
                                        std::log10(number_or_nan(V(rk))));
    }
    // no input voltage at all gives exactly 0
    if (std::isinf(largest) || largest >= std::log10(std::numeric_limits<double>::min())) return {};
    return tn::unexpected(RuntimeError::value(underflow_sentence_at("Vout", std::lround(largest))));
}

// The power of two that brings every input current V_k / R_k within the doubles, 0 where each already is:
// where one passes the largest double though the output need not (1 V through 1e-310 ohm into 1e-300 ohm),
// the check's currents are all taken through their resistances times 2**shift, which changes no balance.
int current_shift(const Values& v, const Values& r) {
    int shift = 0;
    for (const auto& [vk, rk] : paired(v, r)) {
        const double x = number_or_nan(V(vk)), y = number_or_nan(V(rk));
        if (x == 0.0 || y == 0.0 || !std::isfinite(x) || !std::isfinite(y) || std::isfinite(x / y)) continue;
        shift = std::max(shift, std::ilogb(x) - std::ilogb(y) + 1 - 1000);
    }
    return shift;
}

}  // namespace

tn::ValueResult summing_amplifier_body(V voltages, V resistors, V rf) {
    TN_TRY(const Values v, items_of(voltages));
    TN_TRY(const Values r, items_of(resistors));
    if (v.size() != r.size())
        return tn::unexpected(RuntimeError::value("give one input resistor for every input voltage"));
    TN_TRY(require_positive_resistances(r, rf));
    Values terms;
    for (const auto& [vk, rk] : paired(v, r)) {
        TN_TRY(auto term, (rf / V(rk)) * V(vk));
        // Rf / R_k past the largest double where the term need not be (1e-30 V through 1e-310 ohm), or
        // below the normal doubles, its digits gone, where the term need not be (1e30 V into 1e-320 ohm):
        // the term as fractions and powers of two, rounded once.
        const double gain_size = std::fabs(number_or_nan(rf / V(rk)));
        if (std::isinf(gain_size) || gain_size < std::numeric_limits<double>::min())
            term = RuntimeValue::floating(unscaled(scaled(number_or_nan(rf)) / scaled(number_or_nan(V(rk))) *
                                                   scaled(number_or_nan(V(vk)))));
        terms.push_back(std::move(term));
    }
    TN_TRY(auto gains, gains_of(rf, r));
    V vout = -fsum_of(std::move(terms));
    // Inputs of both signs cancel in the sum, and each term keeps the two roundings of (Rf / R_k) V_k: the
    // terms and their sum in doubled precision, rounded once.
    Wide sum{0.0, 0.0};
    bool keeps_digits = true;
    for (const auto& [vk, rk] : paired(v, r)) {
        const Wide gain = wide_div(Wide{number_or_nan(rf), 0.0}, number_or_nan(V(rk)));
        const Wide term = wide_mul(gain, number_or_nan(V(vk)));
        keeps_digits = keeps_digits && keeps_wide_digits(term.hi) &&
                       !(std::fabs(gain.hi) < std::numeric_limits<double>::min());
        sum = wide_add(sum, term);
    }
    if (keeps_digits && keeps_wide_digits(sum.hi) && sum.hi != 0.0) vout = -sum.hi;
    // Where the input currents cancel to a millionth of their sizes, the doubles' own rounding of the
    // inputs is all that is left (0.3 V through 3 kohm against -0.1 V through 1 kohm gave 9.3e-17 V): the
    // sum on the values as written, rounded once, 0 V where they cancel exactly. The doubles where a value
    // has no fraction or the result leaves the normal doubles.
    V written_sum = written_fraction(0);
    V written_size = written_fraction(0);
    for (const auto& [vk, rk] : paired(v, r)) {
        const V current = written_fraction(vk) / written_fraction(rk);
        written_sum = written_sum + current;
        written_size = written_size + tn::abs(current);
    }
    const V cancels = tn::abs(written_sum) < written_size / 1000000;
    if (cancels.has_value() && tn::value_truthy(*cancels)) {
        const V exact_out = V::apply(tn::builtin_float, -written_fraction(rf) * written_sum);
        const double out = number_or_nan(exact_out);
        if (out == 0.0 || std::isnormal(out)) vout = out;
    }
    TN_TRY(require_normal_output(vout, v, r, rf));
    return named_dict({{"Vout", vout}, {"gains", tn::make_list(std::move(gains))}});
}

// Kirchhoff's current law at the virtual ground, the feedback current last, against the sum of the currents'
// sizes (1 when all are zero); and the largest deviation of a gain from -Rf / R_k, NaN kept.
tn::ValueResult summing_amplifier_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(const Values v, items_of(dict_item(inputs, "V")));
    TN_TRY(const Values r, items_of(dict_item(inputs, "R")));
    const V rf = dict_item(inputs, "Rf");
    TN_TRY(rf);
    Values currents;
    Values sizes;
    const int shift = current_shift(v, r);
    const auto through = [shift](const V& resistance) {
        return shift == 0 ? resistance : resistance * std::ldexp(1.0, shift);
    };
    for (const auto& [vk, rk] : paired(v, r)) {
        TN_TRY(auto current, V(vk) / through(V(rk)));
        currents.push_back(current);
        TN_TRY(auto size, tn::abs(current));
        sizes.push_back(std::move(size));
    }
    TN_TRY(auto feedback, dict_item(outputs, "Vout") / through(rf));
    TN_TRY(auto feedback_size, tn::abs(feedback));
    currents.push_back(std::move(feedback));
    sizes.push_back(std::move(feedback_size));
    TN_TRY(auto scale, fsum_of(std::move(sizes)));
    if (!tn::value_truthy(scale)) scale = RuntimeValue::floating(1.0);
    const V balance = tn::abs(fsum_of(std::move(currents))) / V(scale);

    TN_TRY(auto expected, gains_of(rf, r));
    TN_TRY(auto taken, tn::method(outputs, "get", tn::make_str("gains"), tn::make_list(std::move(expected))));
    TN_TRY(const Values gains, items_of(taken));
    const auto pairs = paired(gains, r);
    // max() of no deviations raises, as it would for an empty list of gains.
    if (pairs.empty()) return tn::builtin_min_max(std::array{tn::make_list({})}, true);
    V worst = tn::abs(V(pairs[0][0]) + rf / V(pairs[0][1]));
    for (const auto& [gk, rk] : pairs) worst = max_keeping_nan(worst, tn::abs(V(gk) + rf / V(rk)));
    return balance + worst;
}

}  // namespace ee
