// The ideal inverting integrator after a constant input for a time t: the
// straight ramp V0 - Vin t / (R C) and its slope, with no rails, leakage or
// reset. The check puts the output on the line of the reported slope through
// V0 and matches the slope to the input current.
#include <cfloat>
#include <cmath>
#include <optional>

#include "dc/rounded_once.hpp"
#include "dc/scaled_products.hpp"
#include "devices/devices_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// R C past the largest double would leave the output at V0 and the slope at -0.0, which the check rightly
// withholds: the time constant is beyond the range, and the frame says so. Its underflow to 0 raises
// ZeroDivision at the first quotient, which the frame words the same way.
tn::ValueResult time_constant(const V& r, const V& c) {
    TN_TRY(auto rc, r* c);
    TN_TRY(const double size, tn::value_to_f64(rc));
    if (std::isinf(size)) return tn::unexpected(RuntimeError::overflow());
    return rc;
}

struct Ramp {
    double vout, slope;
};

// -Vin / (R C) and V0 - Vin t / (R C), each one quotient in doubled precision rounded once; the plain chain
// rounds R C, the quotient and the difference. Nothing where a value leaves the range in which both parts
// keep their digits.
std::optional<Ramp> wide_ramp(double r, double c, double vin, double t, double v0) {
    const Wide rc = two_product(r, c);
    const Wide slope = wide_quotient(Wide{-vin, 0.0}, rc);
    const Wide charge = two_product(vin, t);
    const Wide ramp = wide_quotient(charge, rc);
    const Wide vout = wide_sub(Wide{v0, 0.0}, ramp);
    for (const Wide& w : {rc, charge, slope, ramp, vout})
        if (!keeps_wide_digits(w.hi)) return std::nullopt;
    if (rc.hi == 0.0 || (slope.hi == 0.0 && vin != 0.0) || (charge.hi == 0.0 && vin != 0.0 && t != 0.0) ||
        !std::isfinite(v0))
        return std::nullopt;
    const auto exact_rc = [&] { return exact_fraction_of(r) * exact_fraction_of(c); };
    return Ramp{rounded_once(vout,
                             [&] {
                                 return exact_fraction_of(v0) -
                                        exact_fraction_of(vin) * exact_fraction_of(t) / exact_rc();
                             }),
                rounded_once(slope, [&] { return -exact_fraction_of(vin) / exact_rc(); })};
}

}  // namespace

tn::ValueResult opamp_integrator_body(V r, V c, V vin, V t, V v0) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"C", c}})));
    TN_TRY(bool negative, tn::truth(t < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the time must be zero or positive"));
    TN_TRY(auto rc, time_constant(r, c));
    V slope = (-vin) / (r * c);
    V ramp = (vin * t) / (r * c);
    // R C below the normal doubles keeps only a few of its digits (1e-310 ohm times 1e-6 F): the slope and
    // the ramp are then taken as fractions and powers of two, rounded once.
    if (is_subnormal(number_or_nan(V(rc)))) {
        const Scaled time_constant = scaled(number_or_nan(r)) * scaled(number_or_nan(c));
        const Scaled input = scaled(number_or_nan(vin));
        slope = -unscaled(input / time_constant);
        ramp = unscaled(input * scaled(number_or_nan(t)) / time_constant);
    } else if (const double charge = number_or_nan(vin * t);
               std::fabs(charge) < DBL_MIN && number_or_nan(vin) != 0.0 && number_or_nan(t) != 0.0) {
        // Vin t below the normal doubles though the ramp need not be (1e-320 V for 5 ms over 1e-306 s):
        // the same, that product's digits kept.
        ramp = unscaled(scaled(number_or_nan(vin)) * scaled(number_or_nan(t)) /
                        (scaled(number_or_nan(r)) * scaled(number_or_nan(c))));
    }
    // A slope below every double comes out as 0, which the check cannot tell from a wrong one.
    TN_TRY(require_not_underflowed("slope", slope, {vin}, {r, c}));
    if (const auto wide = wide_ramp(number_or_nan(r), number_or_nan(c), number_or_nan(vin), number_or_nan(t),
                                    number_or_nan(v0)))
        return named_dict({{"Vout", wide->vout}, {"slope", wide->slope}});
    return named_dict({{"Vout", v0 - ramp}, {"slope", slope}});
}

// The output on the reported line through V0, against the larger of V0 and Vout; the slope times the time
// constant against -Vin: the capacitor carries the current Vin / R.
tn::ValueResult opamp_integrator_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V r = dict_item(inputs, "R");
    const V c = dict_item(inputs, "C");
    const V vin = dict_item(inputs, "Vin");
    const V t = dict_item(inputs, "t");
    const V v0 = dict_item(inputs, "V0");
    const V vout = dict_item(outputs, "Vout");
    const V slope = dict_item(outputs, "slope");
    const V e = (vout - v0) - slope * t;
    const V t1 = tn::abs(e) / max_keeping_nan(max_keeping_nan(tn::abs(v0), tn::abs(vout)), 1e-300);
    // slope R passes the largest double where slope R C does not (C = 1e-310 F): then R C first
    TN_TRY(auto slope_r, slope* r);
    TN_TRY(const double size, tn::value_to_f64(slope_r));
    const V slope_rc = std::isinf(size) ? slope * (r * c) : V(slope_r) * c;
    // A product below the normal doubles keeps too few digits to compare: then as fractions and powers of two
    if (!is_subnormal(number_or_nan(slope_rc))) return t1 + rel_diff(slope_rc, -vin);
    const double drop = number_or_nan(vin);
    const Scaled across = scaled(number_or_nan(slope)) * scaled(number_or_nan(r)) * scaled(number_or_nan(c));
    return t1 + std::fabs(unscaled((across + scaled(drop)) / scaled(drop)));
}

}  // namespace ee
