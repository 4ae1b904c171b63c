// The steady operating point of a permanent-magnet DC motor: V = R I + Ke w
// and Kt I = b w + T solved for the speed and the current, with the speed in
// rpm, the powers and the efficiency. The check puts the answer back into both
// equations, each relative to the largest of its own terms.
#include <cmath>

#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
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
