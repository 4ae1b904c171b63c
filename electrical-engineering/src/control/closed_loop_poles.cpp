// The poles of K G(s) / (1 + K G(s)) under unity negative feedback: the roots
// of den(s) + K num(s), tidied, their largest real part and the verdict. The
// check rebuilds the characteristic polynomial from the inputs and measures
// each pole's residual against the sum of the magnitudes of its terms.
#include <algorithm>
#include <cmath>

#include "control/coefficient_roots.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "control/repeated_roots.hpp"
#include "control/tidy_poles.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// read_coefficients(den + [K * c for c of num]).
CoefficientsResult characteristic_of(const Coefficients& num, const Coefficients& den, const V& k) {
    Coefficients kn;
    kn.reserve(num.size());
    for (const RuntimeValue& c : num) {
        TN_TRY(auto product, k* c);
        kn.push_back(std::move(product));
    }
    TN_TRY(auto sum, add_coefficients(den, kn));
    return coefficient_items(tn::make_list(std::move(sum)));
}

// den + K num as written: each coefficient's shortest decimal as an exact fraction, summed exactly and
// aligned at the constant term, the leading zeros dropped; an error where a value has no fraction.
CoefficientsResult written_characteristic(const Coefficients& num, const Coefficients& den, const V& k) {
    TN_TRY(auto gain, k);
    TN_TRY(auto written_gain, written_fraction(gain));
    const std::size_t n = std::max(num.size(), den.size());
    Coefficients sum;
    sum.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        V term = written_fraction(RuntimeValue::integer(0));
        if (i + den.size() >= n) term = term + written_fraction(den[i + den.size() - n]);
        if (i + num.size() >= n) term = term + V(written_gain) * written_fraction(num[i + num.size() - n]);
        TN_TRY(auto c, term);
        sum.push_back(std::move(c));
    }
    std::size_t first = 0;
    while (first + 1 < sum.size() && tn::value_eq(sum[first], RuntimeValue::integer(0))) ++first;
    sum.erase(sum.begin(), sum.begin() + static_cast<std::ptrdiff_t>(first));
    return sum;
}

// The iteration's roots, with a repeated root of the polynomial as written refined onto its exact value
// ((s+1)^2 gives -1 twice, not -1 +- 7.2e-9j) and a root on the imaginary axis as written put on it
// (K = 6 for 1/(s(s+1)(s+2)) has +-j sqrt(2), not 3.3e-18 +- 1.414j); as they came where the written
// values have no fraction; each simple root the nearest doubles to its exact value (s^2 + 3s + 2 has
// -1, not -1.0000000000000002).
Coefficients refined_roots(const Coefficients& num, const Coefficients& den, const V& k,
                           const Coefficients& characteristic, const Coefficients& roots) {
    const auto written = written_characteristic(num, den, k);
    if (!written) return roots;
    return round_simple_roots(
        *written, characteristic,
        place_axis_roots(*written, characteristic, refine_repeated_roots(*written, characteristic, roots)));
}

// max(complex(p).real for p in poles); the empty list's error when there is none.
tn::ValueResult largest_real_part(const Coefficients& poles) {
    Coefficients parts;
    parts.reserve(poles.size());
    for (const RuntimeValue& p : poles) {
        TN_TRY(auto z, tn::builtin_complex(p));
        TN_TRY(auto re, tn::attr_real(z));
        parts.push_back(std::move(re));
    }
    const RuntimeValue list = tn::make_list(std::move(parts));
    return tn::builtin_min_max(std::span(&list, 1), true);
}

// Roots that come out as 0 where the characteristic's constant is not 0 lie below every double (s^2 +
// 1e300 s + 1e-300 has -1e300 and -1e-600): refused, with their size from the product of all the roots,
// which is the constant over the leading coefficient. A pole of 0 would read as a loop on the edge of
// stability.
tn::Result<void, RuntimeError> require_poles_in_range(const Coefficients& characteristic,
                                                      const Coefficients& roots) {
    const auto size_log10 = [](const RuntimeValue& x) {
        const auto parts = tn::value_as_complex(x);
        return parts ? std::log10(std::hypot(parts->re, parts->im)) : NAN;
    };
    const double constant_log10 = size_log10(characteristic.back());
    if (!std::isfinite(constant_log10)) return {};
    double rest = constant_log10 - size_log10(characteristic.front());
    int underflowed = 0;
    for (const RuntimeValue& r : roots) {
        const double log10_size = size_log10(r);
        if (std::isinf(log10_size) && log10_size < 0)
            ++underflowed;
        else
            rest -= log10_size;
    }
    if (underflowed == 0 || !std::isfinite(rest)) return {};
    return tn::unexpected(
        RuntimeError::value(underflow_sentence_at("poles", std::lround(rest / underflowed))));
}

}  // namespace

tn::ValueResult closed_loop_poles_body(V num, V den, V k) {
    TN_TRY(auto num_value, num);
    TN_TRY(auto den_value, den);
    TN_TRY(auto g, check_transfer_function(num_value, den_value));
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", k)));
    if (!finite) return tn::unexpected(RuntimeError::value("the gain K must be finite"));
    TN_TRY(auto characteristic, characteristic_of(g.num, g.den, k));
    if (characteristic.size() < 2)
        return tn::unexpected(RuntimeError::value("the closed-loop characteristic polynomial has no roots"));
    TN_TRY(auto roots, coefficient_roots(tn::make_list(characteristic)));
    TN_TRY(require_poles_in_range(characteristic, roots));
    TN_TRY(auto poles,
           tidy_poles(refined_roots(g.num, g.den, k, characteristic, roots), 1e-9, &characteristic));
    TN_TRY(auto max_real, largest_real_part(poles));
    return named_dict({{"poles", list_value(std::move(poles))},
                       {"max_real_part", max_real},
                       {"stable", V(max_real) < 0},
                       {"characteristic", list_value(std::move(characteristic))}});
}

// The largest |sum of terms| / sum |terms| of the characteristic polynomial at each pole, then the
// largest real part and the verdict against the poles reported; 1.0 for a list of another length.
tn::ValueResult closed_loop_poles_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto num, coefficients_of(dict_item(inputs, "num")));
    TN_TRY(auto den, coefficients_of(dict_item(inputs, "den")));
    const V k = tn::method(inputs, "get", tn::make_str("K"), 1.0);
    TN_TRY(auto ch, characteristic_of(num, den, k));
    TN_TRY(auto poles, items_of(dict_item(outputs, "poles")));
    if (poles.size() + 1 != ch.size()) return RuntimeValue::floating(1.0);
    const auto degree = static_cast<std::int64_t>(ch.size()) - 1;
    V worst = 0.0;
    for (const RuntimeValue& p : poles) {
        TN_TRY(auto z, tn::builtin_complex(p));
        // A pole whose powers leave the range (-3e300 of 1e-300 s^2 + 3 s + 1, or -3.8e-301 of 1e300 s^2
        // + 3 s + 1e-300, whose square is 0 in doubles) is measured on terms scaled by its own size.
        const auto parts = tn::value_as_complex(z);
        const double size = parts ? std::hypot(parts->re, parts->im) : 0.0;
        const double power = std::pow(size, static_cast<double>(degree));
        if (parts && std::isfinite(parts->re) && std::isfinite(parts->im) && size != 0.0 &&
            !std::isnormal(power)) {
            worst = max_keeping_nan(worst, scaled_relative_residual(ch, parts->re, parts->im));
            continue;
        }
        V sum = 0;
        V scale = 0;
        for (std::int64_t i = 0; i <= degree; ++i) {
            TN_TRY(auto term, ch[static_cast<std::size_t>(i)] * tn::pow(z, degree - i));
            sum = sum + term;
            scale = scale + tn::abs(term);
        }
        TN_TRY(bool zero_scale, tn::truth(scale == 0));
        if (zero_scale) scale = 1.0;
        worst = max_keeping_nan(worst, tn::abs(sum) / scale);
    }
    TN_TRY(auto m, largest_real_part(poles));
    const V verdict = dict_item(outputs, "stable") != (V(m) < 0);
    return worst + tn::abs(dict_item(outputs, "max_real_part") - m) + verdict;
}

}  // namespace ee
