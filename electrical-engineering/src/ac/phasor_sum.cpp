// Sinusoids of one frequency added as phasors A e^(j phi). The check does not
// repeat the phasor arithmetic: it samples the sum of the sinusoids at eight
// instants and compares it with the one resultant sinusoid, in both its forms.
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

constexpr double cancel_tolerance = 1e-12;
constexpr std::int64_t sample_count = 8;

tn::Result<void, RuntimeError> require_phasor_lists(const V& amplitudes, const V& phases) {
    TN_TRY(auto count, V::apply(tn::builtin_len, amplitudes));
    TN_TRY(bool same_length, tn::truth(V(count) == V::apply(tn::builtin_len, phases)));
    if (!same_length) return tn::unexpected(RuntimeError::value("give one phase for every amplitude"));
    TN_TRY(bool too_few, tn::truth(V(count) < 2));
    if (too_few) return tn::unexpected(RuntimeError::value("give at least two phasors"));
    TN_TRY(auto items, tn::value_collect(*amplitudes));
    bool negative = false;
    for (const RuntimeValue& a : items) {
        TN_TRY(bool below, tn::truth(a < V(0)));
        negative = negative || below;
    }
    if (negative) return tn::unexpected(RuntimeError::value("amplitudes must not be negative"));
    return {};
}

// a exp(j radians(p))
V phasor(const V& a, const V& p) {
    return a * tn::cmath("exp", imaginary_unit() * angle_radians(p));
}

// The (a, p) pairs of the two lists, in order.
tn::Result<std::vector<std::array<RuntimeValue, 2>>, RuntimeError> amplitude_phase_pairs(const V& amplitudes,
                                                                                         const V& phases) {
    TN_TRY(auto a_list, amplitudes);
    TN_TRY(auto p_list, phases);
    const std::array<RuntimeValue, 2> lists{a_list, p_list};
    TN_TRY(auto zipped, tn::builtin_zip(lists));
    TN_TRY(auto tuples, tn::value_collect(zipped));
    std::vector<std::array<RuntimeValue, 2>> pairs;
    for (const RuntimeValue& t : tuples) {
        TN_TRY(auto a, tn::value_getitem(t, RuntimeValue::integer(0)));
        TN_TRY(auto p, tn::value_getitem(t, RuntimeValue::integer(1)));
        pairs.push_back({std::move(a), std::move(p)});
    }
    return pairs;
}

struct PhasorTotal {
    double amplitude, phase, real, imag;
};

// The sum's parts as the sums of a cos(p) and a sin(p) in doubled precision, each sine and cosine of the
// degrees as written, and the amplitude and phase from them, each rounded once; the runtime's complex
// exponentials round the angle's radians and every product. Nothing where a value leaves the range in
// which both parts keep their digits.
std::optional<PhasorTotal> wide_phasor_total(const std::vector<std::array<RuntimeValue, 2>>& pairs) {
    Wide re{0.0, 0.0};
    Wide im{0.0, 0.0};
    for (const auto& [a, p] : pairs) {
        const double amplitude = number_or_nan(V(a));
        const double degrees = number_or_nan(within_one_turn(V(p)));
        if (!std::isfinite(amplitude) || !std::isfinite(degrees)) return std::nullopt;
        const CosSin turned = cos_sin_of_degrees(degrees);
        re = wide_add(re, wide_mul(turned.cos, amplitude));
        im = wide_add(im, wide_mul(turned.sin, amplitude));
    }
    const Wide squares = wide_add(wide_product(re, re), wide_product(im, im));
    const auto phase = wide_phase_degrees(re, im);
    if (!phase || !keeps_wide_digits(squares.hi) || squares.hi == 0.0 || !keeps_wide_digits(re.hi) ||
        !keeps_wide_digits(im.hi))
        return std::nullopt;
    return PhasorTotal{wide_sqrt(squares).hi, phase->hi + 0.0, re.hi + 0.0, im.hi + 0.0};
}

}  // namespace

tn::ValueResult phasor_sum_body(V amplitudes, V phases_deg) {
    TN_TRY(require_phasor_lists(amplitudes, phases_deg));
    TN_TRY(auto pairs, amplitude_phase_pairs(amplitudes, phases_deg));
    std::vector<RuntimeValue> phasors;
    for (const auto& [a, p] : pairs) {
        TN_TRY(auto z, phasor(a, p));
        phasors.push_back(std::move(z));
    }
    TN_TRY(auto total, tn::builtin_sum(tn::make_list(std::move(phasors))));
    const V size = tn::abs(total);
    const V largest = V::apply(
        [](const RuntimeValue& list) {
            const std::array<RuntimeValue, 1> one_list{list};
            return tn::builtin_min_max(one_list, true);
        },
        amplitudes);
    TN_TRY(bool cancels, tn::truth(size <= cancel_tolerance * largest));
    if (cancels) return named_dict({{"amplitude", 0.0}, {"phase_deg", 0.0}, {"real", 0.0}, {"imag", 0.0}});
    if (const auto wide = wide_phasor_total(pairs))
        return named_dict({{"amplitude", wide->amplitude},
                           {"phase_deg", wide->phase},
                           {"real", wide->real},
                           {"imag", wide->imag}});
    return named_dict({{"amplitude", size},
                       {"phase_deg", degrees_of_phase(total)},
                       {"real", tn::real(total)},
                       {"imag", tn::imag(total)}});
}

namespace {

// a cos(t + radians(p)) for one sinusoid
V sinusoid_at(const V& a, const V& p, const V& t) {
    return a * tn::math("cos", t + angle_radians(p));
}

// 0.1 + 2 pi k / 8: eight instants over one period, off the zeros of cos.
V sample_instant(std::int64_t k) {
    return 2 * pi * k / sample_count + 0.1;
}

}  // namespace

// The largest deviation of the summed sinusoids from the resultant, relative to the sum of the amplitudes:
// the resultant as amplitude and phase, and as its parts, real cos t - imag sin t.
tn::ValueResult phasor_sum_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V amplitude = dict_item(outputs, "amplitude");
    const V real = dict_item(outputs, "real");
    const V imag = dict_item(outputs, "imag");
    const V phi = tn::math("radians", dict_item(outputs, "phase_deg"));
    TN_TRY(phi);
    const V amplitudes = dict_item(inputs, "amplitudes");
    TN_TRY(auto scale, V::apply([](const RuntimeValue& list) { return tn::builtin_sum(list); }, amplitudes));
    if (!tn::value_truthy(scale)) scale = RuntimeValue::floating(1.0);
    TN_TRY(auto pairs, amplitude_phase_pairs(amplitudes, dict_item(inputs, "phases_deg")));
    V worst = 0.0;
    for (std::int64_t k = 0; k < sample_count; ++k) {
        const V t = sample_instant(k);
        std::vector<RuntimeValue> terms;
        for (const auto& [a, p] : pairs) {
            TN_TRY(auto term, sinusoid_at(a, p, t));
            terms.push_back(std::move(term));
        }
        TN_TRY(auto direct, tn::math_fsum(tn::make_list(std::move(terms))));
        TN_TRY(worst,
               max_keeping_nan(worst, tn::abs(V(direct) - amplitude * tn::math("cos", t + phi)) / scale));
        const V from_parts = real * tn::math("cos", t) - imag * tn::math("sin", t);
        TN_TRY(worst, max_keeping_nan(worst, tn::abs(V(direct) - from_parts) / scale));
    }
    return worst;
}

}  // namespace ee
