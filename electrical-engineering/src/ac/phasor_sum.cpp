// Sinusoids of one frequency added as phasors A e^(j phi). The check does not
// repeat the phasor arithmetic: it samples the sum of the sinusoids at eight
// instants and compares it with the one resultant sinusoid.
#include <array>
#include <vector>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

constexpr double cancel_tolerance = 1e-12;
constexpr std::int64_t sample_count = 8;

tn::Result<void, RuntimeError> require_phasor_lists(const RuntimeValue& amplitudes,
                                                    const RuntimeValue& phases) {
    TN_TRY(auto count, tn::builtin_len(amplitudes));
    TN_TRY(auto phase_count, tn::builtin_len(phases));
    if (!tn::value_eq(count, phase_count))
        return tn::unexpected(RuntimeError::value("give one phase for every amplitude"));
    TN_TRY(bool too_few, is_less(count, int_of(2)));
    if (too_few) return tn::unexpected(RuntimeError::value("give at least two phasors"));
    TN_TRY(auto items, tn::value_collect(amplitudes));
    bool negative = false;
    for (const RuntimeValue& a : items) {
        TN_TRY(bool below, is_less(a, int_of(0)));
        negative = negative || below;
    }
    if (negative) return tn::unexpected(RuntimeError::value("amplitudes must not be negative"));
    return {};
}

// a exp(j radians(p))
ValueResult phasor(const RuntimeValue& a, const RuntimeValue& p) {
    TN_TRY(auto theta, angle_radians(p));
    TN_TRY(auto j_theta, tn::value_mul(RuntimeValue::complex(0.0, 1.0), theta));
    const std::array<RuntimeValue, 1> args{j_theta};
    TN_TRY(auto turn, tn::cmath_call("exp", args));
    return tn::value_mul(a, turn);
}

// The (a, p) pairs of the two lists, in order.
tn::Result<std::vector<std::array<RuntimeValue, 2>>, RuntimeError> amplitude_phase_pairs(
    const RuntimeValue& amplitudes, const RuntimeValue& phases) {
    const std::array<RuntimeValue, 2> lists{amplitudes, phases};
    TN_TRY(auto zipped, tn::builtin_zip(lists));
    TN_TRY(auto tuples, tn::value_collect(zipped));
    std::vector<std::array<RuntimeValue, 2>> pairs;
    for (const RuntimeValue& t : tuples) {
        TN_TRY(auto a, tn::value_getitem(t, int_of(0)));
        TN_TRY(auto p, tn::value_getitem(t, int_of(1)));
        pairs.push_back({std::move(a), std::move(p)});
    }
    return pairs;
}

ValueResult cancelled_sum() {
    return named_dict({{"amplitude", float_of(0.0)},
                       {"phase_deg", float_of(0.0)},
                       {"real", float_of(0.0)},
                       {"imag", float_of(0.0)}});
}

}  // namespace

ValueResult phasor_sum_body(RuntimeValue amplitudes, RuntimeValue phases_deg) {
    TN_TRY(require_phasor_lists(amplitudes, phases_deg));
    TN_TRY(auto pairs, amplitude_phase_pairs(amplitudes, phases_deg));
    std::vector<RuntimeValue> phasors;
    for (const auto& [a, p] : pairs) {
        TN_TRY(auto z, phasor(a, p));
        phasors.push_back(std::move(z));
    }
    TN_TRY(auto total, tn::builtin_sum(tn::make_list(std::move(phasors))));
    TN_TRY(auto size, tn::builtin_abs(total));
    const std::array<RuntimeValue, 1> amplitude_list{amplitudes};
    TN_TRY(auto largest, tn::builtin_min_max(amplitude_list, true));
    TN_TRY(auto bound, tn::value_mul(float_of(cancel_tolerance), largest));
    TN_TRY(bool cancels, is_at_most(size, bound));
    if (cancels) return cancelled_sum();
    TN_TRY(auto phase_deg, degrees_of_phase(total));
    TN_TRY(auto real, tn::attr_real(total));
    TN_TRY(auto imag, tn::attr_imag(total));
    return named_dict({{"amplitude", std::move(size)},
                       {"phase_deg", std::move(phase_deg)},
                       {"real", std::move(real)},
                       {"imag", std::move(imag)}});
}

namespace {

// a cos(t + radians(p)) for one sinusoid
ValueResult sinusoid_at(const RuntimeValue& a, const RuntimeValue& p, const RuntimeValue& t) {
    TN_TRY(auto shift, angle_radians(p));
    TN_TRY(auto angle, tn::value_add(t, shift));
    TN_TRY(auto cosine, math_of("cos", angle));
    return tn::value_mul(a, cosine);
}

// 0.1 + 2 pi k / 8: eight instants over one period, off the zeros of cos.
ValueResult sample_instant(std::int64_t k) {
    TN_TRY(auto two_pi, tn::value_mul(int_of(2), float_of(pi_value)));
    TN_TRY(auto turn, tn::value_mul(two_pi, int_of(k)));
    TN_TRY(auto step, tn::value_truediv(turn, int_of(sample_count)));
    return tn::value_add(step, float_of(0.1));
}

}  // namespace

// The largest deviation of the summed sinusoids from the resultant, relative to the sum of the amplitudes.
ValueResult phasor_sum_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto amplitude, dict_item(outputs, "amplitude"));
    TN_TRY(auto phase_deg, dict_item(outputs, "phase_deg"));
    TN_TRY(auto phi, math_of("radians", phase_deg));
    TN_TRY(auto amplitudes, dict_item(inputs, "amplitudes"));
    TN_TRY(auto phases, dict_item(inputs, "phases_deg"));
    TN_TRY(auto scale, tn::builtin_sum(amplitudes));
    if (!tn::value_truthy(scale)) scale = float_of(1.0);
    TN_TRY(auto pairs, amplitude_phase_pairs(amplitudes, phases));
    RuntimeValue worst = float_of(0.0);
    for (std::int64_t k = 0; k < sample_count; ++k) {
        TN_TRY(auto t, sample_instant(k));
        std::vector<RuntimeValue> terms;
        for (const auto& [a, p] : pairs) {
            TN_TRY(auto term, sinusoid_at(a, p, t));
            terms.push_back(std::move(term));
        }
        TN_TRY(auto direct, tn::math_fsum(tn::make_list(std::move(terms))));
        TN_TRY(auto angle, tn::value_add(t, phi));
        TN_TRY(auto cosine, math_of("cos", angle));
        TN_TRY(auto resultant, tn::value_mul(amplitude, cosine));
        TN_TRY(auto deviation, abs_diff(direct, resultant));
        TN_TRY(auto relative, tn::value_truediv(deviation, scale));
        TN_TRY(worst, larger_of(worst, relative));
    }
    return worst;
}

}  // namespace ee
