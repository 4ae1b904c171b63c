// The steady-state error of a unity-feedback loop for a unit step, ramp or
// parabola, with the system type and the error constant, once the closed loop
// is known to be stable. The check recomputes the error by the final-value
// theorem in exact fractions, from the lowest powers of D and s^k (D + N).
#include <cmath>
#include <limits>
#include <optional>
#include <string_view>

#include "control/coefficient_roots.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

std::size_t trailing_zeros(const Coefficients& c) {
    std::size_t count = 0;
    while (count < c.size() && tn::value_eq(c[c.size() - 1 - count], int_zero)) ++count;
    return count;
}

// Whether every closed-loop pole lies left of -1e-9 * max(1, largest modulus).
tn::Result<bool, RuntimeError> closed_loop_stable(const Coefficients& ch) {
    TN_TRY(auto poles, coefficient_roots(tn::make_list(ch)));
    V max_real = tn::real(tn::builtin_complex(poles[0]));
    V scale = 1.0;
    for (const RuntimeValue& p : poles) {
        TN_TRY(auto z, tn::builtin_complex(p));
        max_real = larger(max_real, tn::real(z));
        scale = larger(scale, tn::abs(z));
    }
    return tn::truth(max_real < -1e-9 * scale);
}

// The error as one quotient of the lowest coefficients, D0 / (D0 + N0) for a step and D0 / N0 beyond it,
// in doubled precision and rounded once, in fractions where it lies near a midpoint, where
// 1 / (1 + N0 / D0) and 1 / (N0 / D0) round twice (10/(s^2+5s+6) leaves 0.375 of a step, not
// 0.37499999999999994). Nothing where a coefficient or the quotient is no normal double.
std::optional<double> rounded_error(const RuntimeValue& num_low, const RuntimeValue& den_low, bool step) {
    const auto n = tn::value_to_f64(num_low);
    const auto d = tn::value_to_f64(den_low);
    if (!n || !d || !std::isnormal(*n) || !std::isnormal(*d)) return std::nullopt;
    const Wide divisor = step ? two_sum(*d, *n) : Wide{*n, 0.0};
    if (!std::isnormal(divisor.hi)) return std::nullopt;
    const Wide share = wide_quotient(Wide{*d, 0.0}, divisor);
    const double error = rounded_once(share, [&] {
        const V exact_n = exact_fraction_of(*n), exact_d = exact_fraction_of(*d);
        return step ? exact_d / (exact_d + exact_n) : exact_d / exact_n;
    });
    if (!std::isnormal(error) || !keeps_wide_digits(error)) return std::nullopt;
    return error;
}

}  // namespace

// The power k of s in the error constant of each test input, 1/s^(k+1).
const RuntimeValue& input_kind_powers() {
    thread_local const RuntimeValue table = tn::make_dict({
        {tn::make_str("step"), RuntimeValue::integer(0)},
        {tn::make_str("ramp"), RuntimeValue::integer(1)},
        {tn::make_str("parabola"), RuntimeValue::integer(2)},
    });
    return table;
}

tn::ValueResult steady_state_error_body(V num, V den, V input) {
    TN_TRY(auto num_value, num);
    TN_TRY(auto den_value, den);
    TN_TRY(auto g, check_transfer_function(num_value, den_value));
    TN_TRY(auto sum, add_coefficients(g.den, g.num));
    TN_TRY(auto ch, coefficient_items(tn::make_list(std::move(sum))));
    if (ch.size() < 2)
        return tn::unexpected(RuntimeError::value("the closed-loop characteristic polynomial has no roots"));
    TN_TRY(bool stable, closed_loop_stable(ch));
    if (!stable)
        return tn::unexpected(
            RuntimeError::value("the closed loop is not stable, so there is no steady-state error"));
    TN_TRY(auto input_value, input);
    TN_TRY(auto k_value, tn::value_getitem(input_kind_powers(), input_value));
    const std::int64_t k = k_value.int_value();
    const std::size_t z_den = trailing_zeros(g.den);
    const std::size_t z_num = trailing_zeros(g.num);
    const auto type = static_cast<std::int64_t>(z_den) - static_cast<std::int64_t>(z_num);
    const RuntimeValue& num_low = g.num[g.num.size() - 1 - z_num];
    const RuntimeValue& den_low = g.den[g.den.size() - 1 - z_den];
    const V infinite = std::numeric_limits<double>::infinity();
    V constant = 0.0;
    if (type == k) constant = V(num_low) / den_low;
    if (type > k) constant = infinite;
    TN_TRY(bool unbounded, tn::truth(constant == infinite));
    V error = 0.0;
    if (!unbounded) {
        // N0 / D0 is the constant only where the type is the input's power; below it the constant is 0
        const bool own_power = type == k;
        if (k == 0) {
            const auto rounded = own_power ? rounded_error(num_low, den_low, true) : std::nullopt;
            error = rounded ? V(*rounded) : 1.0 / (1.0 + constant);
        } else {
            TN_TRY(bool none, tn::truth(constant == 0));
            const auto rounded = none || !own_power ? std::nullopt : rounded_error(num_low, den_low, false);
            error = none ? V(tn::make_str("infinite")) : rounded ? V(*rounded) : 1.0 / constant;
        }
    }
    return named_dict({{"steady_state_error", error},
                       {"error_constant", unbounded ? V(tn::make_str("infinite")) : constant},
                       {"system_type", static_cast<double>(type)}});
}

// lim D(s) / (s^k (D(s) + N(s))) as s -> 0 in exact fractions, against the output: 0 or 1 for an infinite
// error, else the difference over max(1, |expected|).
tn::ValueResult steady_state_error_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const auto exact = [](const V& list) -> CoefficientsResult {
        TN_TRY(auto floats, coefficients_of(list));
        Coefficients low_first;
        for (auto it = floats.rbegin(); it != floats.rend(); ++it) {
            TN_TRY(auto f, tn::builtin_fraction(*it));
            low_first.push_back(std::move(f));
        }
        return low_first;
    };
    TN_TRY(auto nr, exact(dict_item(inputs, "num")));
    TN_TRY(auto p, exact(dict_item(inputs, "den")));
    TN_TRY(auto input_value, dict_item(inputs, "input"));
    TN_TRY(auto k_value, tn::value_getitem(input_kind_powers(), input_value));
    Coefficients q(static_cast<std::size_t>(k_value.int_value()), RuntimeValue::integer(0));
    for (std::size_t i = 0; i < std::max(p.size(), nr.size()); ++i) {
        TN_TRY(auto c, V(i < p.size() ? p[i] : int_zero) + (i < nr.size() ? nr[i] : int_zero));
        q.push_back(std::move(c));
    }
    const auto first_nonzero = [](const Coefficients& c) -> tn::Result<std::size_t, RuntimeError> {
        for (std::size_t i = 0; i < c.size(); ++i)
            if (!tn::value_eq(c[i], int_zero)) return i;
        return tn::unexpected(RuntimeError::other("StopIteration"));
    };
    TN_TRY(auto i0, first_nonzero(p));
    TN_TRY(auto j0, first_nonzero(q));
    TN_TRY(auto out, dict_item(outputs, "steady_state_error"));
    const bool out_text = out.is(tn::ValueKind::Str);
    if (j0 > i0) return RuntimeValue::floating(out_text && tn::str_view(out) == "infinite" ? 0.0 : 1.0);
    if (out_text) return RuntimeValue::floating(1.0);
    const V expected = j0 < i0 ? V(tn::builtin_fraction(RuntimeValue::integer(0))) : V(p[i0]) / q[j0];
    const V expected_float = tn::ValueExpr::apply(tn::builtin_float, expected);
    return tn::abs(V(out) - expected_float) / larger(1.0, tn::abs(expected_float));
}

}  // namespace ee
