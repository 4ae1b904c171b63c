// A series RLC circuit at rest switched onto a DC step V: the capacitor voltage
// and the loop current at time t in closed form by the roots of
// L C s^2 + R C s + 1 = 0. Near the step, where 1 - (...) would cancel, the
// capacitor voltage comes from its power series in t; the overdamped forms go
// through expm1 and take the slow root as omega0^2 / s2, so that a strongly
// damped circuit keeps the digits of its slow mode. The check differentiates
// the body's own answers at neighbouring times and tests V = R i + L di/dt + vC
// and i = C dvC/dt.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

#include "ac/ac_arith.hpp"
#include "dc/rounded_once.hpp"
#include "network/wide_functions.hpp"
#include "support/procedure_support.hpp"
#include "transients/transients_procedures.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

constexpr double smallest_normal = 2.2250738585072014e-308;
constexpr double ln_two = 0.6931471805599453;
// Beyond a phase of a million radians (with the oscillation not yet died away) the roundings of
// omega_d t and of the check's neighbouring times no longer leave the phase to compute.
constexpr double largest_followed_phase = 1e6;

constexpr std::string_view step_sentence = "the step voltage must be finite and the time zero or positive";
constexpr std::string_view phase_sentence =
    "at this time the oscillation has gone through too many cycles to compute its phase: give an earlier time";

struct Damping {
    V alpha;   // R / (2L)
    V omega0;  // 1 / sqrt(LC)
    V zeta;    // alpha / omega0
};

// A product L C or a quotient R / (2L) outside the normal doubles leaves no frequency to work with: the
// frame's refusal of values beyond the range of numbers.
tn::Result<Damping, RuntimeError> computed_damping(const V& r, const V& l, const V& c) {
    const V lc = l * c;
    TN_TRY(bool in_range, tn::truth(tn::math("isfinite", lc)));
    if (in_range) {
        TN_TRY(in_range, tn::truth(smallest_normal <= lc));
    }
    // 2L past the largest double (L above 9e307) would leave alpha at 0; halving R instead is exact.
    const V twice_l = 2 * l;
    const V alpha = std::isinf(number_or_nan(twice_l)) ? (r / 2) / l : r / twice_l;
    if (in_range) {
        TN_TRY(in_range, tn::truth(tn::math("isfinite", alpha)));
    }
    if (!in_range) return tn::unexpected(RuntimeError::overflow());
    const V omega0 = 1 / tn::math("sqrt", lc);
    // An alpha below the normal doubles has lost its digits where zeta need not have: (R / 2) sqrt(C / L).
    TN_TRY(bool alpha_normal, tn::truth(smallest_normal <= alpha));
    if (!alpha_normal) return Damping{alpha, omega0, (r / 2) * (tn::math("sqrt", c) / tn::math("sqrt", l))};
    return Damping{alpha, omega0, alpha / omega0};
}

// The bits of R, L and C when all three are floats, which fix their damping exactly; none otherwise.
std::optional<std::array<std::uint64_t, 3>> damping_key(const V& r, const V& l, const V& c) {
    std::array<std::uint64_t, 3> key{};
    const V* parts[] = {&r, &l, &c};
    for (std::size_t i = 0; i < key.size(); ++i) {
        if (!parts[i]->has_value() || !(*parts[i])->is(tn::ValueKind::Float)) return std::nullopt;
        key[i] = std::bit_cast<std::uint64_t>((*parts[i])->float_value());
    }
    return key;
}

// The damping of the thread's last R, L and C kept: a solve takes it in the body, in the check and at
// each of the check's neighbouring times, and a figure's solves most often keep R, L and C as given.
tn::Result<Damping, RuntimeError> damping_of(const V& r, const V& l, const V& c) {
    struct Kept {
        std::array<std::uint64_t, 3> key;
        Damping damping;
    };
    thread_local std::optional<Kept> kept;
    const std::optional<std::array<std::uint64_t, 3>> key = damping_key(r, l, c);
    if (key && kept && kept->key == *key) return kept->damping;
    TN_TRY(Damping d, computed_damping(r, l, c));
    if (key) kept = Kept{*key, d};
    return d;
}

enum class Regime { Critical, Under, Over };

tn::Result<Regime, RuntimeError> regime_of(const Damping& d) {
    TN_TRY(bool critical, tn::truth(tn::abs(d.zeta - 1) <= 1e-9));
    if (critical) return Regime::Critical;
    TN_TRY(bool under, tn::truth(d.zeta < 1));
    return under ? Regime::Under : Regime::Over;
}

struct Roots {
    V slow;  // omega0^2 / fast, without the cancellation of -alpha + beta
    V fast;  // -alpha - beta
};

tn::Result<Roots, RuntimeError> overdamped_roots(const Damping& d) {
    const V product = (d.alpha - d.omega0) * (d.alpha + d.omega0);
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", product)));
    V beta = 0.0;
    if (finite) {
        beta = tn::math("sqrt", product);
    } else {
        // alpha^2 past the range: alpha sqrt(1 - (omega0/alpha)^2) instead
        const V ratio = d.omega0 / d.alpha;
        beta = d.alpha * tn::math("sqrt", (1 - ratio) * (1 + ratio));
    }
    const V fast = (-d.alpha) - beta;
    TN_TRY(finite, tn::truth(tn::math("isfinite", fast)));
    if (!finite) return tn::unexpected(RuntimeError::overflow());
    return Roots{(d.omega0 * d.omega0) / fast, fast};
}

// vC near the step, while max(alpha, omega0) t <= 1: the power series of
// y'' + 2 alpha y' + omega0^2 y = omega0^2 from y(0) = y'(0) = 0, each term relative to the first,
// (omega0 t)^2 / 2, which is taken out so that none of the terms leaves the range.
tn::ValueResult rising_from_rest(const Damping& d, const V& v, const V& t) {
    const V a = d.alpha * t;
    const V w = d.omega0 * t;
    const V w2 = w * w;
    V previous = 0.0;
    V current = 1.0;
    V total = 1.0;
    for (int k = 2; k < 80; ++k) {
        const V next = (-((2 * a) * k * current + w2 * previous)) / ((k + 1) * k);
        total = total + next;
        previous = current;
        current = next;
        const V negligible = 1e-17 * tn::abs(total);
        TN_TRY(bool done, tn::truth(tn::abs(current) <= negligible));
        if (done) {
            TN_TRY(done, tn::truth(tn::abs(previous) <= negligible));
        }
        if (done) break;
    }
    return (((v * w) * w) / 2) * total;
}

struct Response {
    V vc;
    V i;
    std::string_view name;
    std::optional<double> i_ma = std::nullopt;  // 1000 i rounded once, where i was carried wide
};

// -(a + b)
Wide negated_sum(const Wide& a, const Wide& b) {
    const Wide sum = wide_add(a, b);
    return {-sum.hi, -sum.lo};
}

tn::Result<Response, RuntimeError> critical_response(const Damping& d, const V& l, const V& v, const V& t,
                                                     bool early) {
    const V e = tn::math("exp", (-d.alpha) * t);
    TN_TRY(bool settled, tn::truth(e == 0.0));
    // alpha t may be past the range there, and (1 + alpha t) e with it
    if (settled) return Response{v, v * e, "critically damped"};
    const V vc = early ? V(rising_from_rest(d, v, t)) : v * (1 - (1 + d.alpha * t) * e);
    return Response{vc, ((v / l) * t) * e, "critically damped"};
}

tn::Result<Response, RuntimeError> underdamped_response(const Damping& d, const V& l, const V& v, const V& t,
                                                        bool early) {
    const V wd = tn::math("sqrt", (d.omega0 - d.alpha) * (d.omega0 + d.alpha));
    const V e = tn::math("exp", (-d.alpha) * t);
    const V phase = wd * t;
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", phase)));
    bool followed = finite;
    if (finite) {
        TN_TRY(followed, tn::truth(phase * e <= largest_followed_phase));
    }
    if (!followed) {
        // Died away, the oscillation's phase no longer matters: cos and sin are not needed.
        TN_TRY(bool settled, tn::truth(e == 0.0));
        if (settled) return Response{v, 0.0, "underdamped"};
        if (!finite) return tn::unexpected(RuntimeError::overflow());
        return tn::unexpected(RuntimeError::value(std::string(phase_sentence)));
    }
    const V sine = tn::math("sin", phase);
    const V vc =
        early ? V(rising_from_rest(d, v, t)) : v * (1 - e * (tn::math("cos", phase) + (d.alpha / wd) * sine));
    return Response{vc, ((v / (wd * l)) * e) * sine, "underdamped"};
}

tn::Result<Response, RuntimeError> overdamped_response(const Damping& d, const V& l, const V& v, const V& t,
                                                       bool early) {
    TN_TRY(const Roots roots, overdamped_roots(d));
    const V& s1 = roots.slow;
    const V& s2 = roots.fast;
    const V g1 = tn::math("expm1", s1 * t);
    const V g2 = tn::math("expm1", s2 * t);
    // 1 + (s2 e1 - s1 e2) / (s1 - s2) with each e as 1 + expm1
    const V vc = early ? V(rising_from_rest(d, v, t)) : v * ((s2 * g1 - s1 * g2) / (s1 - s2));
    // e1 - e2: as a difference of expm1 while both are near 1, of exp once the fast mode has gone
    TN_TRY(bool fast_gone, tn::truth(s2 * t < -ln_two));
    const V gap = fast_gone ? tn::math("exp", s1 * t) - tn::math("exp", s2 * t) : g1 - g2;
    return Response{vc, (v / (l * (s1 - s2))) * gap, "overdamped"};
}

tn::Result<Response, RuntimeError> plain_response_at(Regime regime, bool early, const Damping& d, const V& l,
                                                     const V& v, const V& t) {
    switch (regime) {
        case Regime::Critical: return critical_response(d, l, v, t, early);
        case Regime::Under: return underdamped_response(d, l, v, t, early);
        case Regime::Over: return overdamped_response(d, l, v, t, early);
    }
    return tn::unexpected(RuntimeError::other("series_rlc_step: invalid regime"));
}

// The closed forms past the step again in doubled precision, each value rounded once at the end. Past a
// few time constants and cycles the exponents alpha t and s t and the phase omega_d t run to hundreds and
// thousands, and each carries its rounding into the answer that many times over; near a peak of a lightly
// damped oscillation, 1 - e^(-alpha t) (cos + alpha / omega_d sin) cancels. Underdamped vC / V is
// 2 sin^2(omega_d t / 2) - expm1(-alpha t) cos - (alpha / omega_d) e^(-alpha t) sin, which cancels nothing.
// Nothing where a value leaves the normal doubles: the plain forms meet that as they do.
struct WideResponse {
    double vc, i, i_ma;
};

// exp(x) and exp(x) - 1 of a decay in doubled precision; a decay past the doubles' exponents is all gone.
Wide decayed(const Wide& x) {
    return x.hi < -746.0 ? Wide{0.0, 0.0} : wide_exponential(x);
}
Wide decayed_less_one(const Wide& x) {
    return x.hi < -746.0 ? Wide{-1.0, 0.0} : wide_exponential_less_one(x);
}

// R / (2L) in doubled precision; 2L past the largest double halves R instead.
Wide wide_alpha(double r, double l) {
    return std::isinf(2.0 * l) ? wide_div(Wide{r / 2.0, 0.0}, l) : wide_div(Wide{r, 0.0}, 2.0 * l);
}

// The power series of rising_from_rest again in doubled precision, with the current from the same terms:
// vC = V (omega0 t)^2 / 2 sum(u_k) and i = C dvC/dt = (V t / (2L)) sum(k u_k). Where max(alpha, omega0) t
// <= 1 the terms fall off as 1 / k!, so that the sum cancels nothing and is its terms' rounding only.
std::optional<WideResponse> wide_rising_from_rest(double r, double l, double c, double v, double t) {
    const Wide a = wide_mul(wide_alpha(r, l), t);
    const Wide w2 = wide_quotient(two_product(t, t), two_product(l, c));
    Wide previous{0.0, 0.0}, current{1.0, 0.0}, total{1.0, 0.0}, weighted{2.0, 0.0};
    for (int k = 2; k < 80; ++k) {
        const Wide next =
            wide_div(wide_add(wide_product(wide_mul(a, 2.0 * k), current), wide_product(w2, previous)),
                     -static_cast<double>((k + 1) * k));
        total = wide_add(total, next);
        weighted = wide_add(weighted, wide_mul(next, k + 1.0));
        previous = current;
        current = next;
        const double negligible = 0x1p-112 * std::fabs(total.hi);
        if (std::fabs(current.hi) <= negligible && std::fabs(previous.hi) <= negligible) break;
    }
    const double vc = wide_product(wide_mul(wide_mul(w2, v), 0.5), total).hi;
    const Wide i = wide_product(wide_div(two_product(v, t), 2.0 * l), weighted);
    const double i_ma = wide_mul(i, 1000.0).hi;
    for (const double x : {a.hi, w2.hi, vc, i.hi, i_ma})
        if (!keeps_wide_digits(x)) return std::nullopt;
    return WideResponse{vc, i.hi, i_ma};
}

std::optional<WideResponse> wide_response(Regime regime, double r, double l, double c, double v, double t) {
    const Wide omega0_squared = wide_quotient(Wide{1.0, 0.0}, two_product(l, c));
    const Wide alpha = wide_alpha(r, l);
    const Wide decay = wide_mul(alpha, -t);
    Wide vc_over_v, i_times_l_over_v;  // vC / V and i L / V
    if (regime == Regime::Critical) {
        const Wide e = decayed(decay);
        vc_over_v = wide_sub(Wide{1.0, 0.0}, wide_product(wide_sub(Wide{1.0, 0.0}, decay), e));
        i_times_l_over_v = wide_mul(e, t);
    } else if (regime == Regime::Under) {
        const Wide omega_d = wide_sqrt(wide_sub(omega0_squared, wide_product(alpha, alpha)));
        const Wide phase = wide_mul(omega_d, t);
        const CosSin turned = wide_cos_sin(phase);
        const Wide half_sine = wide_cos_sin(Wide{phase.hi / 2.0, phase.lo / 2.0}).sin;
        const Wide im = wide_product(decayed(decay), turned.sin);
        const Wide re = wide_sub(wide_product(decayed_less_one(decay), turned.cos),
                                 wide_mul(wide_product(half_sine, half_sine), 2.0));
        vc_over_v = negated_sum(re, wide_product(wide_quotient(alpha, omega_d), im));
        i_times_l_over_v = wide_quotient(im, omega_d);
    } else {
        const Wide beta = wide_sqrt(wide_sub(wide_product(alpha, alpha), omega0_squared));
        const Wide fast = wide_sub(Wide{-alpha.hi, -alpha.lo}, beta);
        const Wide slow = wide_quotient(omega0_squared, fast);
        const Wide g1 = decayed_less_one(wide_mul(slow, t)), g2 = decayed_less_one(wide_mul(fast, t));
        const Wide apart = wide_sub(slow, fast);
        vc_over_v = wide_quotient(wide_sub(wide_product(fast, g1), wide_product(slow, g2)), apart);
        const Wide gap = fast.hi * t < -ln_two
                             ? wide_sub(decayed(wide_mul(slow, t)), decayed(wide_mul(fast, t)))
                             : wide_sub(g1, g2);
        i_times_l_over_v = wide_quotient(gap, apart);
    }
    const Wide i_over_v = wide_div(i_times_l_over_v, l);
    const double vc = wide_mul(vc_over_v, v).hi;
    const Wide i = wide_mul(i_over_v, v);
    const double i_ma = wide_mul(i, 1000.0).hi;
    for (const double x : {omega0_squared.hi, alpha.hi, vc_over_v.hi, i_over_v.hi, vc, i.hi, i_ma})
        if (!keeps_wide_digits(x)) return std::nullopt;
    return WideResponse{vc, i.hi, i_ma};
}

// wide: whether the response is carried in doubled precision and rounded once. The check's difference
// quotients and its repeat at t take the plain forms, which agree with those to far below what it allows.
tn::Result<Response, RuntimeError> response_at(const Damping& d, const V& r, const V& l, const V& c,
                                               const V& v, const V& t, bool wide) {
    TN_TRY(const Regime regime, regime_of(d));
    TN_TRY(const bool early, tn::truth(max_keeping_nan(d.alpha, d.omega0) * t <= 1));
    TN_TRY(const Response plain, plain_response_at(regime, early, d, l, v, t));
    if (!wide) return plain;
    // A response that has settled or died away keeps its plain form, which says so.
    if (!std::isnormal(number_or_nan(plain.vc)) || !std::isnormal(number_or_nan(plain.i))) return plain;
    const double rd = number_or_nan(r), ld = number_or_nan(l), cd = number_or_nan(c);
    const double vd = number_or_nan(v), td = number_or_nan(t);
    const auto carried =
        early ? wide_rising_from_rest(rd, ld, cd, vd, td) : wide_response(regime, rd, ld, cd, vd, td);
    if (!carried) return plain;
    return Response{carried->vc, carried->i, plain.name, carried->i_ma};
}

// The step of the difference quotients: 1e-4 of the fastest time scale, or of the slow mode's once the
// fast one has died away at t (|s2| t past 30), whose rounding would otherwise drown the slow one. The
// central quotient needs t - h on the same side of that point; else the one-sided quotient from t.
struct DifferenceStep {
    V h;
    bool central;
};

tn::Result<DifferenceStep, RuntimeError> difference_step(const Damping& d, const V& t) {
    V h = 1e-4 / max_keeping_nan(d.alpha, d.omega0);
    TN_TRY(bool central, tn::truth(h <= t));
    TN_TRY(const Regime regime, regime_of(d));
    if (regime != Regime::Over) return DifferenceStep{h, central};
    TN_TRY(const Roots roots, overdamped_roots(d));
    const V fast = tn::abs(roots.fast);
    TN_TRY(bool fast_gone, tn::truth(30 < fast * t));
    if (fast_gone) {
        TN_TRY(fast_gone, tn::truth(roots.slow != 0.0));
    }
    if (!fast_gone) return DifferenceStep{h, central};
    h = 1e-4 / tn::abs(roots.slow);
    TN_TRY(central, tn::truth(h <= t));
    if (central) {
        TN_TRY(central, tn::truth(30 < fast * (t - h)));
    }
    return DifferenceStep{h, central};
}

// g(r): a finite-difference residual at or below 1e-5 is truncation, not a fault
V gated(const V& r) {
    return V::apply(
        [](const RuntimeValue& x) -> tn::ValueResult {
            TN_TRY(auto counts, tn::value_lt(RuntimeValue::floating(1e-5), x));
            return tn::value_truthy(counts) ? x : RuntimeValue::floating(0.0);
        },
        r);
}

// A finite step, and a time neither infinite, NaN nor before the step (-0.0 passes).
tn::Result<void, RuntimeError> require_usable_step(const V& v, const V& t) {
    TN_TRY(bool usable, tn::truth(tn::math("isfinite", v)));
    if (usable) {
        TN_TRY(usable, tn::truth(tn::math("isfinite", t)));
    }
    if (usable) {
        TN_TRY(usable, tn::truth(0 <= t));
    }
    if (!usable) return tn::unexpected(RuntimeError::value(std::string(step_sentence)));
    return {};
}

// A capacitor voltage that came out as 0 after a step, though from rest it is positive at every later time:
// it lies below every double. Its size, for the refusal, from the leading terms of the response, V (omega0
// t)^2 / 2 near the step and V t / (R C) on the slow mode, whichever is smaller.
tn::Result<void, RuntimeError> require_representable_vc(const V& vc, const V& r, const V& l, const V& c,
                                                        const V& v, const V& t) {
    TN_TRY(bool zero, tn::truth(vc == 0.0));
    if (zero) {
        TN_TRY(zero, tn::truth(v != 0.0));
    }
    if (zero) {
        TN_TRY(zero, tn::truth(0 < t));
    }
    if (!zero) return {};
    TN_TRY(const double rd, tn::value_to_f64(*r));
    TN_TRY(const double ld, tn::value_to_f64(*l));
    TN_TRY(const double cd, tn::value_to_f64(*c));
    TN_TRY(const double vd, tn::value_to_f64(*v));
    TN_TRY(const double td, tn::value_to_f64(*t));
    const double log_t = std::log10(td);
    const double near_step = 2 * (log_t - (std::log10(ld) + std::log10(cd)) / 2) - std::log10(2.0);
    const double slow_mode = log_t - std::log10(rd) - std::log10(cd);
    const double size = std::log10(std::fabs(vd)) + std::min(near_step, slow_mode);
    return tn::unexpected(RuntimeError::value(underflow_sentence_at("vC", std::lround(size))));
}

// omega0 = 1 / sqrt(L C) and zeta = sqrt(R^2 C / (4 L)) as roots of their squares in doubled precision,
// each rounded once, where 1 / sqrt of the rounded product and (R / 2) sqrt(C / L) round three times.
// Nothing where a square or a root leaves the range in which both parts keep their digits.
struct RoundedFrequencies {
    double omega0, zeta;
};

std::optional<RoundedFrequencies> rounded_frequencies(double r, double l, double c) {
    const Wide omega0_squared = wide_quotient(Wide{1.0, 0.0}, two_product(l, c));
    const Wide zeta_squared = wide_mul(wide_div(wide_mul(two_product(r, r), c), l), 0.25);
    for (const double x : {omega0_squared.hi, zeta_squared.hi})
        if (x == 0.0 || !keeps_wide_digits(x)) return std::nullopt;
    const auto fraction = [](double x) { return exact_fraction_of(x); };
    const double omega0 =
        rounded_root(wide_sqrt(omega0_squared), [&] { return 1 / (fraction(l) * fraction(c)); });
    const double zeta = rounded_root(
        wide_sqrt(zeta_squared), [&] { return fraction(r) * fraction(r) * fraction(c) / (4 * fraction(l)); });
    return RoundedFrequencies{omega0, zeta};
}

}  // namespace

tn::Result<SeriesRlcState, RuntimeError> SeriesRlcAtTime::operator()(const V& x) const {
    const V time = max_keeping_nan(x, 0.0);
    TN_TRY(require_usable_step(v, time));
    TN_TRY(const Damping d, damping_of(r, l, c));
    TN_TRY(const Response response, response_at(d, r, l, c, v, time, false));
    return SeriesRlcState{response.vc, response.i};
}

tn::ValueResult series_rlc_step_body(V r, V l, V c, V v, V t) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"L", l}, {"C", c}})));
    TN_TRY(require_usable_step(v, t));
    TN_TRY(const Damping d, damping_of(r, l, c));
    TN_TRY(const Response response, response_at(d, r, l, c, v, t, true));
    TN_TRY(require_representable_vc(response.vc, r, l, c, v, t));
    const auto rounded = rounded_frequencies(number_or_nan(r), number_or_nan(l), number_or_nan(c));
    return named_dict({{"vC", response.vc},
                       {"i", response.i},
                       {"i_mA", response.i_ma ? V(*response.i_ma) : response.i * 1000.0},
                       {"alpha", d.alpha},
                       {"omega0", rounded ? V(rounded->omega0) : d.omega0},
                       {"zeta", rounded ? V(rounded->zeta) : d.zeta},
                       {"response", tn::make_str(response.name)}});
}

struct LoopTerms {
    V r, l, c, v, t, out_i, out_vc, scale;
};

// |V - R i - L di/dt - vC| / |V| and R |C dvC/dt - i| / |V| on difference quotients of the body's own
// answers, each voltage and current divided first by unit, a power of two, which is exact.
tn::Result<std::pair<V, V>, RuntimeError> loop_and_capacitor_laws(const SeriesRlcAtTime& at,
                                                                  const DifferenceStep& step,
                                                                  const LoopTerms& x, double unit) {
    const V& h = step.h;
    const V out_i = x.out_i / unit;
    const V out_vc = x.out_vc / unit;
    V di = 0.0;
    V dvc = 0.0;
    if (step.central) {
        TN_TRY(const auto lo, at(x.t - h));
        TN_TRY(const auto hi, at(x.t + h));
        di = (hi.i / unit - lo.i / unit) / (2 * h);
        dvc = (hi.vc / unit - lo.vc / unit) / (2 * h);
    } else {
        TN_TRY(const auto hi, at(x.t + h));
        TN_TRY(const auto far, at(x.t + 2 * h));
        di = ((4 * (hi.i / unit) - 3 * out_i) - far.i / unit) / (2 * h);
        dvc = ((4 * (hi.vc / unit) - 3 * out_vc) - far.vc / unit) / (2 * h);
    }
    const V v = x.v / unit;
    const V scale = x.scale / unit;
    const V r1 = tn::abs(((v - x.r * out_i) - x.l * di) - out_vc) / scale;
    const V r2 = (tn::abs(x.c * dvc - out_i) * x.r) / scale;
    return std::pair<V, V>{r1, r2};
}

// The loop law and the capacitor law on difference quotients of the body's own answers at neighbouring
// times (central, or of second order from t forward where t - h would fall before the step or inside the
// fast mode), the repeat at t itself, and the derived outputs against their definitions.
tn::ValueResult series_rlc_step_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V r = dict_item(inputs, "R");
    const V l = dict_item(inputs, "L");
    const V c = dict_item(inputs, "C");
    const V v = dict_item(inputs, "V");
    const V t = dict_item(inputs, "t");
    TN_TRY(const Damping d, damping_of(r, l, c));
    TN_TRY(const DifferenceStep step, difference_step(d, t));
    const SeriesRlcAtTime at{r, l, c, v};
    const V out_i = dict_item(outputs, "i");
    const V out_vc = dict_item(outputs, "vC");
    TN_TRY(bool zero_step, tn::truth(v == 0));
    const V scale = zero_step ? V(1.0) : tn::abs(v);
    const LoopTerms terms{r, l, c, v, t, out_i, out_vc, scale};
    TN_TRY(auto laws, loop_and_capacitor_laws(at, step, terms, 1.0));
    // A step near the largest double: L di/dt, about V, is in range where di/dt alone need not be.
    if (!std::isfinite(number_or_nan(laws.first + laws.second)) && 1.0 < number_or_nan(scale)) {
        TN_TRY(laws,
               loop_and_capacitor_laws(at, step, terms, std::ldexp(1.0, std::ilogb(number_or_nan(scale)))));
    }
    const V& r1 = laws.first;
    const V& r2 = laws.second;
    TN_TRY(const auto same, at(t));
    // zeta by its definition, alpha / omega0, or R sqrt(C) / (2 sqrt(L)) where alpha has lost its digits
    TN_TRY(const bool alpha_normal, tn::truth(smallest_normal <= d.alpha));
    const V zeta = alpha_normal ? d.alpha / d.omega0 : (r * tn::math("sqrt", c)) / (2 * tn::math("sqrt", l));
    const V r0 = tn::abs(same.vc - out_vc) / scale + (tn::abs(same.i - out_i) * r) / scale;
    return r0 + gated(r1) + gated(r2) + rel_diff(dict_item(outputs, "alpha"), d.alpha) +
           rel_diff(dict_item(outputs, "omega0"), d.omega0) + rel_diff(dict_item(outputs, "zeta"), zeta) +
           rel_diff(dict_item(outputs, "i_mA"), out_i * 1000.0);
}

}  // namespace ee
