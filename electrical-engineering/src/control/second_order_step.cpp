// Step-response specifications of the standard second-order system
// wn^2 / (s^2 + 2 zeta wn s + wn^2), underdamped, from rest: overshoot and
// peak time in closed form; the 10 %, 90 % and exact 2 % settling times by
// bisection on the exact response. The last 2 % crossing lies between the
// last error peak still above the band and the zero of the error after it.
// The check tests each output against the response itself.
#include <cmath>
#include <functional>
#include <optional>

#include "ac/ac_arith.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

using TimeFunction = std::function<V(const V& t)>;

struct Response {
    V s;      // sqrt(1 - zeta^2)
    V wd;     // damped frequency
    V sigma;  // decay rate of the envelope
    TimeFunction y;
};

// y(t) = 1 - E (C + (zeta / s) S), E = exp(-sigma t), C = cos(wd t), S = sin(wd t).
Response step_response(const V& zeta, const V& wn) {
    const V s = tn::math("sqrt", 1 - zeta * zeta);
    const V wd = wn * s;
    const V sigma = zeta * wn;
    TimeFunction y = [sigma, wd, zeta, s](const V& t) {
        const V e = tn::math("exp", -sigma * t);
        return 1 - e * (tn::math("cos", wd * t) + zeta / s * tn::math("sin", wd * t));
    };
    return {s, wd, sigma, std::move(y)};
}

// (lo + hi) / 2, or where lo + hi passes the largest double though both lie below it (ts near 1.8e308),
// lo / 2 + hi / 2.
tn::ValueResult midpoint(const V& lo, const V& hi) {
    const V sum = lo + hi;
    TN_TRY(bool sum_in_range, tn::truth(tn::math("isfinite", sum)));
    if (sum_in_range) return 0.5 * sum;
    return 0.5 * lo + 0.5 * hi;
}

// The crossing of f between lo and hi to the resolution of doubles; f(hi) is never evaluated and a value
// of exactly 0 counts with the negative side.
tn::ValueResult bisect_crossing(const TimeFunction& f, V lo, V hi) {
    TN_TRY(auto flo, f(lo));
    for (int k = 0; k < 300; ++k) {
        TN_TRY(auto mid, midpoint(lo, hi));
        TN_TRY(bool shrunk, tn::truth(mid == lo));
        if (!shrunk) {
            TN_TRY(shrunk, tn::truth(mid == hi));
        }
        if (shrunk) break;
        TN_TRY(auto fm, f(mid));
        TN_TRY(bool mid_positive, tn::truth(0 < V(fm)));
        TN_TRY(bool lo_positive, tn::truth(0 < V(flo)));
        if (mid_positive == lo_positive) {
            lo = mid;
            flo = fm;
        } else {
            hi = mid;
        }
    }
    return midpoint(lo, hi);
}

struct StepSpecifications {
    V mp;  // overshoot
    V tp;  // peak time
    V t10;
    V t90;
    V ts;  // settling time
    V wd;  // damped frequency
};

// The closed forms at zeta and wn in doubled precision, each rounded once: s = sqrt(1 - zeta^2),
// wd = wn s, tp = pi / wd and the overshoot exp(-zeta pi / s), where the runtime's chain rounds each step.
// Nothing where a value leaves the range in which both parts keep their digits or the overshoot's exponent
// passes 700.
struct ClosedForms {
    double overshoot, percent_overshoot, peak_time, damped_frequency;
};

std::optional<ClosedForms> wide_closed_forms(double zeta, double wn) {
    constexpr Wide wide_pi{0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53};
    const Wide s = wide_sqrt(wide_sub(Wide{1.0, 0.0}, two_product(zeta, zeta)));
    const Wide wd = wide_mul(s, wn);
    const Wide tp = wide_quotient(wide_pi, wd);
    const Wide exponent = wide_quotient(wide_mul(wide_pi, -zeta), s);
    if (!keeps_wide_digits(exponent.hi) || !(-700.0 < exponent.hi)) return std::nullopt;
    const Wide overshoot = wide_exponential(exponent);
    const Wide percent = wide_mul(overshoot, 100.0);
    for (const Wide& w : {s, wd, tp, overshoot, percent})
        if (!keeps_wide_digits(w.hi) || w.hi == 0.0) return std::nullopt;
    const double damped = rounded_root(wd, [&] {
        const V z = exact_fraction_of(zeta), w = exact_fraction_of(wn);
        return w * w * (1 - z * z);
    });
    return ClosedForms{overshoot.hi, percent.hi, tp.hi, damped};
}

// The 10 %, 90 % and settling times carried on from the bisection's doubles by Newton steps on the error
// E (C + (zeta / s) S) of the response in doubled precision, against 0.9, 0.1 and the band's 0.02 each
// taken to doubled precision too, and the rise time their difference, each rounded once: the bisection
// ends within an ulp or two of a crossing of the response as the doubles round it. Nothing where a time is
// no normal double, the phase passes a million radians or the decay 700, or a step does not settle.
struct CrossingTimes {
    double t10, t90, rise, ts;
};

std::optional<Wide> wide_crossing(double zeta, double wn, double t, const Wide& level) {
    const Wide s = wide_sqrt(wide_sub(Wide{1.0, 0.0}, two_product(zeta, zeta)));
    const Wide wd = wide_mul(s, wn);
    const Wide sigma = two_product(zeta, wn);
    const Wide ratio = wide_quotient(Wide{zeta, 0.0}, s);
    // One step from the bisection's crossing, which lies within a few ulps: the step squares that error to
    // far below the low part's last place. A larger step finds no such crossing, and nothing is given.
    const Wide phase = wide_mul(wd, t);
    const Wide decay = wide_mul(sigma, -t);
    if (!(std::fabs(phase.hi) < 1e6) || !(-700.0 < decay.hi) || !std::isnormal(t)) return std::nullopt;
    const Wide e = wide_exponential(decay);
    const CosSin turned = wide_cos_sin(phase);
    const Wide error = wide_product(e, wide_add(turned.cos, wide_product(ratio, turned.sin)));
    const double slope = -(wn / s.hi) * e.hi * turned.sin.hi;
    if (!std::isnormal(slope)) return std::nullopt;
    const Wide correction = wide_div(wide_sub(error, level), slope);
    if (!(std::fabs(correction.hi) <= 0x1p-40 * std::fabs(t))) return std::nullopt;
    return wide_sub(Wide{t, 0.0}, correction);
}

std::optional<CrossingTimes> rounded_crossings(double zeta, double wn, double t10, double t90, double ts,
                                               double ts_error) {
    constexpr Wide nine_tenths{0x1.ccccccccccccdp-1, -0x1.999999999999ap-56};
    constexpr Wide one_tenth{0x1.999999999999ap-4, -0x1.999999999999ap-58};
    constexpr Wide band{0x1.47ae147ae147bp-6, -0x1.eb851eb851eb8p-62};
    const auto w10 = wide_crossing(zeta, wn, t10, nine_tenths);
    const auto w90 = wide_crossing(zeta, wn, t90, one_tenth);
    const auto wts = wide_crossing(zeta, wn, ts, ts_error < 0 ? Wide{-band.hi, -band.lo} : band);
    if (!w10 || !w90 || !wts) return std::nullopt;
    return CrossingTimes{w10->hi, w90->hi, wide_sub(*w90, *w10).hi, wts->hi};
}

// The specifications of wn = unit wn 2^e from those of the unit wn: each time over 2^e, the frequency times
// it, exactly wherever the result is a normal double.
tn::ValueResult scaled_specifications(const StepSpecifications& unit, int e,
                                      const std::optional<ClosedForms>& closed, double zeta, double wn) {
    const auto scaled = [](const V& x, int power) -> V {
        return V::apply(
            [power](const RuntimeValue& v) -> tn::ValueResult {
                TN_TRY(double d, tn::value_to_f64(v));
                return RuntimeValue::floating(std::ldexp(d, power));
            },
            x);
    };
    const V t10 = scaled(unit.t10, -e);
    const V t90 = scaled(unit.t90, -e);
    const V ts = scaled(unit.ts, -e);
    if (closed) {
        // The side of the band the settling time meets: the sign of the error 1 - y there, 0.02 in size.
        const double t = number_or_nan(ts);
        const double s = std::sqrt(1.0 - zeta * zeta);
        const double error =
            std::exp(-zeta * wn * t) * (std::cos(wn * s * t) + zeta / s * std::sin(wn * s * t));
        const auto times = rounded_crossings(zeta, wn, number_or_nan(t10), number_or_nan(t90), t, error);
        return named_dict({{"percent_overshoot", closed->percent_overshoot},
                           {"overshoot", closed->overshoot},
                           {"peak_time", closed->peak_time},
                           {"rise_time", times ? V(times->rise) : t90 - t10},
                           {"t10", times ? V(times->t10) : t10},
                           {"t90", times ? V(times->t90) : t90},
                           {"settling_time", times ? V(times->ts) : ts},
                           {"damped_frequency", closed->damped_frequency}});
    }
    return named_dict({{"percent_overshoot", 100 * unit.mp},
                       {"overshoot", unit.mp},
                       {"peak_time", scaled(unit.tp, -e)},
                       {"rise_time", t90 - t10},
                       {"t10", t10},
                       {"t90", t90},
                       {"settling_time", ts},
                       {"damped_frequency", scaled(unit.wd, e)}});
}

tn::Result<StepSpecifications, RuntimeError> unit_step_specifications(const V& zeta, const V& wn) {
    const Response r = step_response(zeta, wn);
    const V tp = control_pi / r.wd;
    const V mp = tn::math("exp", ((-zeta) * control_pi) / r.s);
    const TimeFunction f10 = [&r](const V& t) { return r.y(t) - 0.1; };
    const TimeFunction f90 = [&r](const V& t) { return r.y(t) - 0.9; };
    const TimeFunction fs = [&r](const V& t) { return tn::abs(r.y(t) - 1) - 0.02; };
    TN_TRY(auto t10, bisect_crossing(f10, 0.0, tp));
    TN_TRY(auto t90, bisect_crossing(f90, 0.0, tp));
    const V half_periods = (tn::math("log", 1 / 0.02) * r.wd) / (r.sigma * control_pi);
    // Where the half periods before the band, or the time they end at, pass the largest double (zeta 1e-308
    // at wn 4: k pi is near 4e308 where ts is 1e308) and their count, from s / zeta, is past 2^52, a period
    // lies far below the rounding of ts: the settling time is the envelope's, exp(-sigma ts) / s = 0.02. A
    // ts past the largest double itself is the finish's to refuse as out of range.
    TN_TRY(bool periods_in_range, tn::truth(tn::math("isfinite", (half_periods * control_pi) / r.wd)));
    if (!periods_in_range) {
        TN_TRY(bool beyond_resolution,
               tn::truth(4503599627370496.0 < (tn::math("log", 1 / 0.02) * (r.s / zeta)) / control_pi));
        if (beyond_resolution)
            return StepSpecifications{
                mp, tp, t10, t90, (tn::math("log", 1 / 0.02) - tn::math("log", r.s)) / r.sigma, r.wd};
    }
    TN_TRY(auto k_value, tn::math("floor", half_periods));
    V k = k_value;
    for (;;) {
        TN_TRY(bool above, tn::truth(0 < k));
        if (!above) break;
        TN_TRY(bool within, tn::truth(tn::math("exp", (((-r.sigma) * k) * control_pi) / r.wd) <= 0.02));
        if (!within) break;
        // k is a whole number from floor; past 2^53 a step of one no longer changes it as a double
        // (a damping ratio of 1e-300 puts it near 1e300), so the envelope is the same at both ends
        // of the step and k stands.
        TN_TRY(bool stuck, tn::truth((k - 1) * 1.0 == k * 1.0));
        if (stuck) break;
        k = k - 1;
    }
    const V t_lo = (k * control_pi) / r.wd;
    const V t_hi = ((control_pi / 2 + tn::math("asin", zeta)) + k * control_pi) / r.wd;
    TN_TRY(auto ts, bisect_crossing(fs, t_lo, t_hi));
    return StepSpecifications{mp, tp, t10, t90, ts, r.wd};
}

}  // namespace

tn::ValueResult second_order_step_body(V zeta, V wn) {
    TN_TRY(bool damped, tn::truth(0 < zeta));
    if (damped) {
        TN_TRY(damped, tn::truth(zeta < 1));
    }
    if (!damped)
        return tn::unexpected(
            RuntimeError::value("the damping ratio must be between 0 and 1 (an underdamped system)"));
    TN_TRY(bool positive, tn::truth(0 < wn));
    if (positive) {
        TN_TRY(positive, tn::truth(tn::math("isfinite", wn)));
    }
    if (!positive) return tn::unexpected(RuntimeError::value("the natural frequency must be positive"));
    TN_TRY(auto wn_value, wn);
    TN_TRY(double w, tn::value_to_f64(wn_value));
    const auto closed = wide_closed_forms(number_or_nan(zeta), w);
    const auto at_scale = [&zeta, &closed, w](int e) -> tn::ValueResult {
        TN_TRY(auto unit, unit_step_specifications(zeta, RuntimeValue::floating(std::ldexp(w, -e))));
        return scaled_specifications(unit, e, closed, number_or_nan(zeta), w);
    };
    tn::ValueResult direct = at_scale(0);
    if (direct) return direct;
    // Every time of the response is a time at wn = 1 over wn. Where a step at wn itself leaves the range
    // (wn = 1.7e308 makes sigma pi infinite, wn = 1e-310 the times) the response is found at wn scaled by a
    // power of two into [1, 2), its times and frequency scaled back exactly; a time past the range is then
    // the finish's to refuse.
    const int e = std::ilogb(w);
    if (e == 0) return direct;
    tn::ValueResult scaled = at_scale(e);
    return scaled ? scaled : direct;
}

namespace {

// ||y(ts) - 1| - 0.02|: at the settling time the response lies on the band's edge. Past wd ts = pi 2^52
// (a damping ratio of 1e-30 puts it at 4e30) the doubles next to ts lie more than a period apart, so the
// phase of the response there is rounding, while ts itself is right to far below 1e-9 of its size. The
// error's envelope exp(-sigma ts) / s is then what the response touches within that period, and the
// edge is tested on it: over one period it changes by a share sigma pi / wd below 1e-15.
V phase_unresolved(const Response& r, const V& ts) {
    return 4503599627370496.0 * control_pi < ts * r.wd;
}

V band_edge_error(const Response& r, const V& ts) {
    return V::apply(
        [&r](const RuntimeValue& t, const RuntimeValue& unresolved) -> tn::ValueResult {
            if (!tn::value_truthy(unresolved)) return tn::abs(tn::abs(r.y(t) - 1) - 0.02);
            return tn::abs(tn::math("exp", (-r.sigma) * t) / r.s - 0.02);
        },
        ts, phase_unresolved(r, ts));
}

// How far the next error peak after ts rises above the band. Where the phase is unresolved it lies within
// a half period after ts, which is taken as its time: the count of half periods to ts may pass the
// largest double there (zeta 1e-308 at wn 4) though ts does not.
V next_peak_excess(const Response& r, const V& ts) {
    return V::apply(
        [&r](const RuntimeValue& t, const RuntimeValue& unresolved) -> tn::ValueResult {
            if (tn::value_truthy(unresolved))
                return larger(0.0, tn::math("exp", (-r.sigma) * (t + control_pi / r.wd)) - 0.02);
            const V next_peak = tn::math("floor", (V(t) * r.wd) / control_pi) + 1;
            return larger(0.0, tn::math("exp", (((-r.sigma) * next_peak) * control_pi) / r.wd) - 0.02);
        },
        ts, phase_unresolved(r, ts));
}

}  // namespace

// The largest of eight terms: the peak at the half period, the overshoot, the per cent, the 10 % and
// 90 % times, the rise time, the settling time on the band's edge and the next error peak within it.
tn::ValueResult second_order_step_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V zeta = dict_item(inputs, "zeta");
    const V wn = dict_item(inputs, "wn");
    const Response r = step_response(zeta, wn);
    const V tp = dict_item(outputs, "peak_time");
    const V ts = dict_item(outputs, "settling_time");
    const V overshoot = dict_item(outputs, "overshoot");
    const V t10 = dict_item(outputs, "t10");
    const V t90 = dict_item(outputs, "t90");
    const V terms[] = {
        tn::abs(r.wd * tp - control_pi) / control_pi,
        tn::abs((r.y(tp) - 1) - overshoot),
        tn::abs(dict_item(outputs, "percent_overshoot") - 100 * overshoot) / 100,
        tn::abs(r.y(t10) - 0.1),
        tn::abs(r.y(t90) - 0.9),
        tn::abs(dict_item(outputs, "rise_time") - (t90 - t10)) * wn,
        band_edge_error(r, ts),
        next_peak_excess(r, ts),
    };
    V worst = terms[0];
    for (const V& term : terms) worst = max_keeping_nan(worst, term);
    return worst;
}

}  // namespace ee
