// Step-response specifications of the standard second-order system
// wn^2 / (s^2 + 2 zeta wn s + wn^2), underdamped, from rest: overshoot and
// peak time in closed form; the 10 %, 90 % and exact 2 % settling times by
// bisection on the exact response. The last 2 % crossing lies between the
// last error peak still above the band and the zero of the error after it.
// The check tests each output against the response itself.
#include <functional>

#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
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

// The crossing of f between lo and hi to the resolution of doubles; f(hi) is never evaluated and a value
// of exactly 0 counts with the negative side.
tn::ValueResult bisect_crossing(const TimeFunction& f, V lo, V hi) {
    TN_TRY(auto flo, f(lo));
    for (int k = 0; k < 300; ++k) {
        const V mid = 0.5 * (lo + hi);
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
    return 0.5 * (lo + hi);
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
    const Response r = step_response(zeta, wn);
    const V tp = control_pi / r.wd;
    const V mp = tn::math("exp", ((-zeta) * control_pi) / r.s);
    const TimeFunction f10 = [&r](const V& t) { return r.y(t) - 0.1; };
    const TimeFunction f90 = [&r](const V& t) { return r.y(t) - 0.9; };
    const TimeFunction fs = [&r](const V& t) { return tn::abs(r.y(t) - 1) - 0.02; };
    TN_TRY(auto t10, bisect_crossing(f10, 0.0, tp));
    TN_TRY(auto t90, bisect_crossing(f90, 0.0, tp));
    TN_TRY(auto k_value, tn::math("floor", (tn::math("log", 1 / 0.02) * r.wd) / (r.sigma * control_pi)));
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
    return named_dict({{"percent_overshoot", 100 * mp},
                       {"overshoot", mp},
                       {"peak_time", tp},
                       {"rise_time", V(t90) - t10},
                       {"t10", t10},
                       {"t90", t90},
                       {"settling_time", ts},
                       {"damped_frequency", r.wd}});
}

namespace {

// ||y(ts) - 1| - 0.02|: at the settling time the response lies on the band's edge. Past wd ts = pi 2^52
// (a damping ratio of 1e-30 puts it at 4e30) the doubles next to ts lie more than a period apart, so the
// phase of the response there is rounding, while ts itself is right to far below 1e-9 of its size. The
// error's envelope exp(-sigma ts) / s is then what the response touches within that period, and the
// edge is tested on it: over one period it changes by a share sigma pi / wd below 1e-15.
V band_edge_error(const Response& r, const V& ts) {
    const V phase_unresolved = 4503599627370496.0 * control_pi < ts * r.wd;
    return V::apply(
        [&r](const RuntimeValue& t, const RuntimeValue& unresolved) -> tn::ValueResult {
            if (!tn::value_truthy(unresolved)) return tn::abs(tn::abs(r.y(t) - 1) - 0.02);
            return tn::abs(tn::math("exp", (-r.sigma) * t) / r.s - 0.02);
        },
        ts, phase_unresolved);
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
    const V next_peak = tn::math("floor", (ts * r.wd) / control_pi) + 1;
    const V terms[] = {
        tn::abs(r.wd * tp - control_pi) / control_pi,
        tn::abs((r.y(tp) - 1) - overshoot),
        tn::abs(dict_item(outputs, "percent_overshoot") - 100 * overshoot) / 100,
        tn::abs(r.y(t10) - 0.1),
        tn::abs(r.y(t90) - 0.9),
        tn::abs(dict_item(outputs, "rise_time") - (t90 - t10)) * wn,
        band_edge_error(r, ts),
        larger(0.0, tn::math("exp", (((-r.sigma) * next_peak) * control_pi) / r.wd) - 0.02),
    };
    V worst = terms[0];
    for (const V& term : terms) worst = max_keeping_nan(worst, term);
    return worst;
}

}  // namespace ee
