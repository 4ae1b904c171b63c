// The largest phase lead of the compensator (s + z)/(s + p) with z below p, at
// the geometric mean of its corners, and its gain there, each taken on the
// corners as written and rounded once. The check confirms the lead from two
// arc tangents, the maximum from the vanishing slope of the phase and the gain
// from the two factors' magnitudes.
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "network/wide_functions.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

// sqrt(z p), or sqrt(z) sqrt(p) where the product leaves the range although its root does not
// (1e-300 by 1e-30 rad/s underflows to 0, 1e30 by 1e300 rad/s overflows; the mean is 1e-165 or 1e165).
V geometric_mean(const V& z, const V& p) {
    const V product = z * p;
    if (is_normal_value(product)) return tn::math("sqrt", product);
    return tn::math("sqrt", z) * tn::math("sqrt", p);
}

// 10 log10(z / p), or 10 (log10 z - log10 p) where the ratio underflows (1e-300 over 1e30 rad/s is
// -3300 dB, not a logarithm of 0).
V gain_db(const V& z, const V& p) {
    const V ratio = z / p;
    if (is_normal_value(ratio)) return 10 * tn::math("log10", ratio);
    return 10 * (tn::math("log10", z) - tn::math("log10", p));
}

// The three outputs on z and p as written, each in doubled precision and rounded once: the lead
// atan2(p - z, 2 sqrt(z p)), the root sqrt(z p) and 10 log10(z / p) (z = 1, p = 9 leads by
// 53.13010235415598 degrees, where asin and degrees of the double 0.8 give a last digit more). Each is the
// doubles' own value where a result leaves the normal doubles, and all three are where a corner is below
// them: 1e-320 is written so but held as 9.99988671826831e-321.
struct RoundedOutputs {
    V phase_max_deg;
    V w_max;
    V gain_at_w_max_db;
};

RoundedOutputs lead_outputs_as_written(const V& z_value, const V& p_value, RoundedOutputs rounded) {
    if (!is_normal_value(z_value) || !is_normal_value(p_value)) return rounded;
    const auto z = wide_of(written_fraction(z_value));
    const auto p = wide_of(written_fraction(p_value));
    if (!z || !p) return rounded;
    const Wide product = wide_product(*z, *p);
    if (!keeps_wide_digits(product.hi)) return rounded;
    const Wide mean = wide_sqrt(product);
    rounded.phase_max_deg =
        tn::RuntimeValue::floating(rounded_degrees(wide_atan2(wide_sub(*p, *z), wide_mul(mean, 2.0))));
    if (std::isnormal(mean.hi)) rounded.w_max = tn::RuntimeValue::floating(mean.hi);
    if (const auto db = rounded_decibels(wide_quotient(*z, *p), 10.0))
        rounded.gain_at_w_max_db = tn::RuntimeValue::floating(*db);
    return rounded;
}

}  // namespace

tn::ValueResult lead_compensator_body(V z, V p) {
    TN_TRY(require_positive(named_dict({{"z", z}, {"p", p}})));
    TN_TRY(bool ordered, tn::truth(z < p));
    if (!ordered)
        return tn::unexpected(RuntimeError::value("a lead compensator has its zero below its pole (p > z)"));
    const RoundedOutputs out = lead_outputs_as_written(
        z, p,
        {tn::math("degrees", tn::math("asin", (p - z) / (p + z))), geometric_mean(z, p), gain_db(z, p)});
    return named_dict({{"phase_max_deg", out.phase_max_deg},
                       {"w_max", out.w_max},
                       {"gain_at_w_max_db", out.gain_at_w_max_db}});
}

// Lead over a quarter turn, the slope of the phase times w, and the gain against max(1, |dB|), added.
// The slope's two terms z w / (z^2 + w^2) and p w / (p^2 + w^2) are taken as 1 / (z/w + w/z) and the
// gain from the magnitudes' logarithms, so that no square leaves the range (p = 1e300 rad/s squares
// past 1.8e308 where every output is representable).
tn::ValueResult lead_compensator_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V z = dict_item(inputs, "z");
    const V p = dict_item(inputs, "p");
    const V w = dict_item(outputs, "w_max");
    const V db = dict_item(outputs, "gain_at_w_max_db");
    const V lead = tn::math("degrees", tn::math("atan", w / z) - tn::math("atan", w / p));
    const V t1 = tn::abs(lead - dict_item(outputs, "phase_max_deg")) / 90;
    const V t2 = tn::abs(1 / (z / w + w / z) - 1 / (p / w + w / p));
    const V gain_db = 20 * (tn::math("log10", tn::abs(complex_parts(z, w))) -
                            tn::math("log10", tn::abs(complex_parts(p, w))));
    const V t3 = tn::abs(db - gain_db) / larger(1.0, tn::abs(db));
    return t1 + t2 + t3;
}

}  // namespace ee
