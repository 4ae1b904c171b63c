// The steady operating point of a permanent-magnet DC motor: V = R I + Ke w
// and Kt I = b w + T solved for the speed and the current, with the speed in
// rpm, the powers and the efficiency. The check puts the answer back into both
// equations, each relative to the largest of its own terms.
#include <cmath>
#include <optional>

#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

// The two equations' determinant Kt Ke + R b, and the numerators over it, each divided by m = max(Kt, R)
// where the determinant leaves the range although the speed and current do not (R = 1e30 ohm beside
// b = 1e300 makes it 1e330, and the speed -2e-302 rad/s came out as 0).
struct MotorSolution {
    V determinant;
    V speed_numerator;    // Kt V - R T
    V current_numerator;  // b V + Ke T
};

tn::Result<MotorSolution, RuntimeError> motor_solution(const V& v, const V& r, const V& kt, const V& ke,
                                                       const V& t, const V& b) {
    MotorSolution plain{kt * ke + r * b, kt * v - r * t, b * v + ke * t};
    TN_TRY(const V determinant, plain.determinant);
    if (!is_float_infinite(*determinant)) return plain;
    const V m = larger(kt, r);
    return MotorSolution{(kt / m) * ke + (r / m) * b, (kt / m) * v - (r / m) * t, (b / m) * v + (ke / m) * t};
}

// The current the torque balance requires, (T + b w) / Kt. Where T and b w cancel to a few of their
// digits (R = 1e30 ohm leaves I about 2e-29 A from T = 0.02 N*m and b w = -0.02 N*m; Kt = 1e-30 divides
// the residue by almost nothing), the same current from Cramer's rule, (b V + Ke T) / (Kt Ke + R b),
// which does not take the speed's rounding with it.
tn::ValueResult motor_current(const MotorSolution& solution, const V& kt, const V& t, const V& b,
                              const V& w) {
    const V balance = t + b * w;
    TN_TRY(bool cancelled, tn::truth(tn::abs(balance) < 1e-6 * larger(tn::abs(t), tn::abs(b * w))));
    if (!cancelled) return balance / kt;
    // R = 1e30 ohm beside b = 1e300 at V = 0: I = Ke T / (R b) is about 1e-333 A, below every double.
    TN_TRY(V current, solution.current_numerator / solution.determinant);
    TN_TRY(require_not_underflowed("current", current, {solution.current_numerator}, {solution.determinant}));
    return current;
}

struct MotorOutputs {
    double speed, rpm, current, input_power, output_power, efficiency;
};

// The outputs as single quotients of the inputs' doubles by Cramer's rule, numerators and determinant in
// doubled precision: w = (Kt V - R T) / D and I = (b V + Ke T) / D with D = Kt Ke + R b, the powers
// V (b V + Ke T) / D and T (Kt V - R T) / D, each rounded once (from exact fractions at a midpoint); the
// chain through the rounded speed and current rounds each step. Nothing where a value leaves the range in
// which both parts keep their digits.
std::optional<MotorOutputs> wide_motor(double v, double r, double kt, double ke, double t, double b,
                                       bool drawing) {
    constexpr Wide two_pi{0x1.921fb54442d18p2, 0x1.1a62633145c07p-52};
    const Wide d = wide_add(two_product(kt, ke), two_product(r, b));
    const Wide nw = wide_sub(two_product(kt, v), two_product(r, t));
    const Wide ni = wide_add(two_product(b, v), two_product(ke, t));
    const Wide w = wide_quotient(nw, d);
    const Wide i = wide_quotient(ni, d);
    const Wide power_in = wide_quotient(wide_mul(ni, v), d);
    const Wide power_out = wide_quotient(wide_mul(nw, t), d);
    const Wide rpm = wide_quotient(wide_mul(w, 60.0), two_pi);
    const Wide efficiency = drawing ? wide_quotient(wide_mul(nw, t), wide_mul(ni, v)) : Wide{0.0, 0.0};
    for (const Wide& x : {d, nw, ni, w, i, power_in, power_out, rpm, efficiency})
        if (!keeps_wide_digits(x.hi)) return std::nullopt;
    if (d.hi == 0.0 || (w.hi == 0.0 && nw.hi != 0.0) || (i.hi == 0.0 && ni.hi != 0.0)) return std::nullopt;
    const auto f = [](double x) { return exact_fraction_of(x); };
    const auto exact_d = [&] { return f(kt) * f(ke) + f(r) * f(b); };
    const auto exact_nw = [&] { return f(kt) * f(v) - f(r) * f(t); };
    const auto exact_ni = [&] { return f(b) * f(v) + f(ke) * f(t); };
    return MotorOutputs{
        rounded_once(w, [&] { return exact_nw() / exact_d(); }),
        rpm.hi,
        rounded_once(i, [&] { return exact_ni() / exact_d(); }),
        rounded_once(power_in, [&] { return f(v) * exact_ni() / exact_d(); }),
        rounded_once(power_out, [&] { return f(t) * exact_nw() / exact_d(); }),
        drawing ? rounded_once(efficiency, [&] { return f(t) * exact_nw() / (f(v) * exact_ni()); }) : 0.0};
}

}  // namespace

tn::ValueResult dc_motor_body(V v, V r, V kt, V ke, V t, V b) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"Kt", kt}, {"Ke", ke}})));
    TN_TRY(bool negative, tn::truth(b < 0));
    if (negative) return tn::unexpected(RuntimeError::value("the friction coefficient must not be negative"));
    TN_TRY(const MotorSolution solution, motor_solution(v, r, kt, ke, t, b));
    TN_TRY(V w, solution.speed_numerator / solution.determinant);
    // Where Kt V and R T cancel to a millionth of their size, the speed on the values as written, rounded
    // once: a load torque that stalls the motor exactly (V = 12 V, R = 1 ohm, Kt = 0.05, T = 0.6 N*m) gives
    // 0 rad/s, where the doubles' 0.05 * 12 - 0.6 left 4.3e-14 rad/s, and one a ten-millionth short of it
    // keeps its digits (the rounding of 0.05 * 12 is 1e-9 of 0.05 * 12 - 0.6000001). The doubles elsewhere,
    // and where a value has no fraction or the quotient leaves the normal doubles.
    const V kt_v = written_fraction(kt) * written_fraction(v);
    const V r_t = written_fraction(r) * written_fraction(t);
    const V written_numerator = kt_v - r_t;
    const V cancels = tn::abs(written_numerator) < larger(tn::abs(kt_v), tn::abs(r_t)) / 1000000;
    if (cancels.has_value() && tn::value_truthy(*cancels)) {
        const V written_speed =
            V::apply(tn::builtin_float, written_numerator / (written_fraction(kt) * written_fraction(ke) +
                                                             written_fraction(r) * written_fraction(b)));
        const double written_w = number_or_nan(written_speed);
        if (tn::value_eq(*written_numerator, tn::RuntimeValue::integer(0)))
            w = 0.0;
        else if (std::isnormal(written_w))
            w = written_w;
    }
    const bool stalled = tn::value_eq(*w, tn::RuntimeValue::floating(0.0)) && written_numerator.has_value() &&
                         tn::value_eq(*written_numerator, tn::RuntimeValue::integer(0));
    if (!stalled) {
        TN_TRY(require_not_underflowed("speed", w, {solution.speed_numerator}, {solution.determinant}));
    }
    TN_TRY(V i, motor_current(solution, kt, t, b, w));
    TN_TRY(bool drawing, tn::truth(0 < v * i));
    const V efficiency = drawing ? (t * w) / (v * i) : V(0.0);
    const bool near_stall = cancels.has_value() && tn::value_truthy(*cancels);
    if (const auto wide = near_stall
                              ? std::nullopt
                              : wide_motor(number_or_nan(v), number_or_nan(r), number_or_nan(kt),
                                           number_or_nan(ke), number_or_nan(t), number_or_nan(b), drawing))
        return named_dict({{"speed", wide->speed},
                           {"rpm", wide->rpm},
                           {"current", wide->current},
                           {"input_power", wide->input_power},
                           {"output_power", wide->output_power},
                           {"efficiency", wide->efficiency}});
    return named_dict({{"speed", w},
                       {"rpm", (w * 60) / (2 * control_pi)},
                       {"current", i},
                       {"input_power", v * i},
                       {"output_power", t * w},
                       {"efficiency", efficiency}});
}

// Each equation's residue against the largest of its terms, so that V = 0 or T = 0 still has a scale;
// the rpm back in rad/s and the input power, added.
tn::ValueResult dc_motor_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V v = dict_item(inputs, "V");
    const V r = dict_item(inputs, "R");
    const V kt = dict_item(inputs, "Kt");
    const V ke = dict_item(inputs, "Ke");
    const V t = dict_item(inputs, "T");
    const V b = dict_item(inputs, "b");
    const V w = dict_item(outputs, "speed");
    const V i = dict_item(outputs, "current");
    const V e1 = tn::abs((v - r * i) - ke * w) /
                 larger(larger(larger(tn::abs(v), tn::abs(r * i)), tn::abs(ke * w)), 1e-300);
    const V e2 = tn::abs((kt * i - b * w) - t) / larger(larger(tn::abs(kt * i), tn::abs(t)), 1e-300);
    const V e3 = rel_diff(((dict_item(outputs, "rpm") * 2) * control_pi) / 60, w);
    const V e4 = relative_to(dict_item(outputs, "input_power") - v * i, v * i);
    return e1 + e2 + e3 + e4;
}

}  // namespace ee
