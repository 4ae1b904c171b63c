// Phase and gain margins of a unity-feedback loop around G(s). The gain
// crossover is the one positive real root of |N(jw)|^2 - |D(jw)|^2, the phase
// crossover the one of Im(N(jw) conj D(jw)) where G is negative real; each is
// polished on G itself. Zero or several crossings are refused with their count.
// Where that search fails, it runs again on G with the frequency and both
// polynomials scaled by powers of two, whose terms stay in range. Where the
// coefficients as written put the crossing at an exact w^2, the answer is
// taken there in fractions and rounded once. The checks evaluate G at the
// reported frequency.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "control/axis_poles.hpp"
#include "control/complex_fractions.hpp"
#include "control/control_arith.hpp"
#include "control/control_procedures.hpp"
#include "control/crossover_search.hpp"
#include "network/wide_functions.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/subject_model.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

CoefficientsResult conjugates(const Coefficients& list) {
    Coefficients out;
    out.reserve(list.size());
    for (const RuntimeValue& c : list) {
        TN_TRY(auto z, tn::method(c, "conjugate"));
        out.push_back(std::move(z));
    }
    return out;
}

// The real or imaginary part of every coefficient.
CoefficientsResult parts(const Coefficients& list, bool imaginary) {
    Coefficients out;
    out.reserve(list.size());
    for (const RuntimeValue& c : list) {
        TN_TRY(auto x, imaginary ? tn::imag(c) : tn::real(c));
        out.push_back(std::move(x));
    }
    return out;
}

// The coefficients of |P(jw)|^2 in w.
CoefficientsResult squared_magnitude(const Coefficients& p) {
    TN_TRY(auto pw, jw_coefficients(p));
    TN_TRY(auto conj, conjugates(pw));
    TN_TRY(auto product, coefficient_product(pw, conj));
    return parts(product, false);
}

CoefficientsResult polished(const Coefficients& candidates, const CrossingFunction& f) {
    Coefficients crossings;
    crossings.reserve(candidates.size());
    for (const RuntimeValue& w0 : candidates) {
        TN_TRY(auto w, newton_polish(f, w0));
        crossings.push_back(std::move(w));
    }
    return crossings;
}

tn::Result<TransferFunction, RuntimeError> transfer_function_of(const V& num, const V& den) {
    TN_TRY(auto n, num);
    TN_TRY(auto d, den);
    return check_transfer_function(n, d);
}

// The candidates at which |G| is within a half of 1. A pair of roots that the rounding of the crossing
// polynomial's coefficients has joined into a real double root (num 4, den 1 2 1e30: 1e60 - 16 is 1e60)
// is no crossing: |G| stays near 2e-15 there, and no polishing brings it to 1.
CoefficientsResult true_gain_crossings(const Coefficients& candidates, const TransferFunction& g) {
    Coefficients kept;
    for (const RuntimeValue& w : candidates) {
        // where G cannot be evaluated the candidate stays, to be counted as the search counts it
        const auto near_one = tn::truth(tn::abs(tn::abs(eval_transfer_at(g.num, g.den, w)) - 1.0) <= 0.5);
        if (!near_one || *near_one) kept.push_back(w);
    }
    return kept;
}

// N(jw) conj D(jw) as a polynomial in w: its imaginary part vanishes at a phase crossing, and there its
// real part over |N|^2 is the margin 1/|G|.
CoefficientsResult crossing_product(const TransferFunction& g) {
    TN_TRY(auto nw, jw_coefficients(g.num));
    TN_TRY(auto dw, jw_coefficients(g.den));
    TN_TRY(auto conj, conjugates(dw));
    return coefficient_product(nw, conj);
}

// |p(w)| over the sum of the magnitudes of its terms: the rounding of p at a root is about 1e-16. Where
// w's powers leave the range (w = 2.2e150 or 2.2e-150 in a cubic) the terms are scaled by w's own size.
tn::ValueResult relative_residual(const Coefficients& p, const RuntimeValue& w) {
    TN_TRY(double x, tn::value_to_f64(w));
    const auto power = std::pow(std::fabs(x), static_cast<double>(p.size()) - 1);
    if (std::isfinite(x) && (!std::isfinite(power) || (x != 0.0 && !std::isnormal(power))))
        return RuntimeValue::floating(scaled_relative_residual(p, x, 0.0));
    const auto degree = static_cast<std::int64_t>(p.size()) - 1;
    V sum = 0.0;
    V scale = 0.0;
    for (std::int64_t i = 0; i <= degree; ++i) {
        TN_TRY(auto term, V(p[static_cast<std::size_t>(i)]) * tn::pow(V(w), degree - i));
        sum = sum + term;
        scale = scale + tn::abs(term);
    }
    TN_TRY(bool zero_scale, tn::truth(scale == 0));
    if (zero_scale) return RuntimeValue::floating(0.0);
    return tn::abs(sum) / scale;
}

// p times 2^-e, e the binary exponent of its largest coefficient: exact, and no product of two such
// polynomials' coefficients leaves the range where the margin does not (num 1e-300 over den 1 1e-30 5 0
// makes Re(N conj D) -5e-330 at the crossing, though the margin is 5e270).
struct NormalisedPolynomial {
    Coefficients p;
    int exponent = 0;
};

tn::Result<NormalisedPolynomial, RuntimeError> normalised(const Coefficients& p) {
    double largest = 0.0;
    for (const RuntimeValue& c : p) {
        TN_TRY(double x, tn::value_to_f64(c));
        largest = std::max(largest, std::fabs(x));
    }
    if (!(largest > 0.0) || !std::isfinite(largest)) return NormalisedPolynomial{p, 0};
    const int e = std::ilogb(largest);
    NormalisedPolynomial out{{}, e};
    out.p.reserve(p.size());
    for (const RuntimeValue& c : p) {
        TN_TRY(double x, tn::value_to_f64(c));
        out.p.push_back(RuntimeValue::floating(std::ldexp(x, -e)));
    }
    return out;
}

// A margin as a value of normal size times a power of two, which may lie outside the doubles.
struct ScaledMargin {
    V mantissa;
    int exponent = 0;
};

// 1/|G| at the phase crossing w, where G resolves as real there. Where it does not (den 1 1e-30 5 0:
// at the double nearest sqrt(5), Im D cancels to its rounding of 1e-15 beside Re D = -5e-30), the
// margin is |D|/|N| at the true crossing within that rounding: |Re(N conj D)(w)| / |N(jw)|^2, whose
// terms do not cancel, on N and D normalised; likewise |D(jw)| / |N(jw)| normalised where |G| itself
// is past the range of doubles or below it.
tn::Result<ScaledMargin, RuntimeError> margin_at(const TransferFunction& g, const V& at_crossing,
                                                 const RuntimeValue& w) {
    TN_TRY(bool resolved, tn::truth(tn::abs(tn::imag(at_crossing)) <= 1e-8 * tn::abs(at_crossing)));
    const V size_of_g = tn::abs(at_crossing);
    if (resolved && is_normal_value(size_of_g) && is_normal_value(1.0 / size_of_g))
        return ScaledMargin{1.0 / size_of_g, 0};
    TN_TRY(auto num, normalised(g.num));
    TN_TRY(auto den, normalised(g.den));
    const int exponent = den.exponent - num.exponent;
    TN_TRY(auto s, tn::value_mul(RuntimeValue::complex(0.0, 1.0), w));
    TN_TRY(auto n, poly_eval(num.p, s));
    const V size = tn::abs(n);
    if (resolved) {
        TN_TRY(auto d, poly_eval(den.p, s));
        return ScaledMargin{tn::abs(d) / size, exponent};
    }
    TN_TRY(auto x, crossing_product(TransferFunction{num.p, den.p}));
    TN_TRY(auto real_part, parts(x, false));
    TN_TRY(auto re, poly_eval(real_part, w));
    if (!is_normal_value(re) || !is_normal_value(size)) {
        // Re(N conj D) or N below the normal doubles at a crossover whose powers leave them (num 1e30 over
        // den 1e300 6 5 0 at 2.2e-150): both as a sum of terms scaled by powers of two
        TN_TRY(double frequency, tn::value_to_f64(w));
        const ScaledSum r = scaled_polynomial_value(real_part, frequency, 0.0);
        const ScaledSum m = scaled_polynomial_value(num.p, 0.0, frequency);
        const double mantissa = std::abs(r.sum) / std::norm(m.sum);
        if (std::isnormal(mantissa)) return ScaledMargin{mantissa, exponent + r.exponent - 2 * m.exponent};
    }
    return ScaledMargin{tn::abs(re) / size / size, exponent};
}

// The margin's double. A margin below the normal doubles is refused with its size: 0 would read as a
// crossing on a pole, and a subnormal one keeps only a few of its digits.
tn::ValueResult margin_value(const ScaledMargin& margin) {
    TN_TRY(auto mantissa_value, margin.mantissa);
    TN_TRY(double mantissa, tn::value_to_f64(mantissa_value));
    const double value = std::ldexp(mantissa, margin.exponent);
    if (std::isfinite(value) && !std::isnormal(value) && mantissa != 0.0) {
        const double log10_size = std::log10(mantissa) + margin.exponent * std::log10(2.0);
        return tn::unexpected(
            RuntimeError::value(underflow_sentence_at("gain_margin", std::lround(log10_size))));
    }
    if (margin.exponent == 0) return mantissa_value;
    return RuntimeValue::floating(value);
}

// Whether G is negative real at a root w of the crossing condition: Re G < 0, or where Re G comes out as 0
// or below the normal doubles (num 1e-300 over den 2 1e-200 5 0: 1e-300 times Re D = -2.5e-200), the
// sign of Re(N conj D)(w), which is Re G times |D|^2, on N and D normalised and its terms scaled.
tn::Result<bool, RuntimeError> negative_real_at(const TransferFunction& g, const RuntimeValue& w) {
    TN_TRY(auto at, eval_transfer_at(g.num, g.den, w));
    TN_TRY(auto re, tn::real(at));
    TN_TRY(double x, tn::value_to_f64(re));
    if (x != 0.0 && (std::isnormal(x) || !std::isfinite(x))) return tn::truth(V(re) < 0);
    TN_TRY(auto num, normalised(g.num));
    TN_TRY(auto den, normalised(g.den));
    TN_TRY(auto product, crossing_product(TransferFunction{num.p, den.p}));
    TN_TRY(auto real_part, parts(product, false));
    TN_TRY(double at_w, tn::value_to_f64(w));
    return scaled_polynomial_value(real_part, at_w, 0.0).sum.real() < 0.0;
}

// Whether N(jw) is zero within the rounding of its terms: there G passes
// through the origin (num 2 0 1 at w = 1/sqrt(2)), where its phase jumps a
// half turn without crossing the negative real axis, and no margin is 1/|G|.
tn::Result<bool, RuntimeError> numerator_vanishes(const TransferFunction& g, const RuntimeValue& w) {
    TN_TRY(const double x, tn::value_to_f64(w));
    return scaled_relative_residual(g.num, 0.0, x) <= 1e-13;
}

// (phase in degrees % 360.0) - 180.0: no unwrapping, the margin lies in [-180, 180]. Below 10 degrees,
// where a turn of 360 beside the phase would cost the margin its last digits (1 / (s^2 + 1e-10 s) has
// 5.7e-9 degrees, which the turn leaves right to 6 digits), it is the phase of -G itself, +0.0 for the
// sign of a zero.
V wrapped_margin(const V& g) {
    const V margin = phase_degrees(g) % 360.0 - 180.0;
    const auto small = tn::truth(tn::abs(margin) < 10.0);
    if (!small || !*small) return margin;
    return phase_degrees(-g) + 0.0;
}

// float(x) of an exact fraction
V as_float(const V& x) {
    return V::apply(tn::builtin_float, x);
}

// G(2^t x) = 2^gain N(x) / D(x): G itself at w = 2^t x, exactly where no coefficient leaves the normal
// doubles, with N and D times powers of two that bring their largest terms to 1. Every coefficient 1e-300
// (1e-300 over 2e-300 1e-300 5e-300 0) or a crossover at 1e-200 (1e-200 over s), whose squares and powers
// leave the range, become those of a loop of normal size.
struct BalancedLoop {
    TransferFunction g;
    int t = 0;
    bool changed = false;
    int gain = 0;
    TransferFunction given;  // G as given, where changed
};

struct Term {
    double c;
    int power;
    int exponent;
};

// The coefficients of num and den with their powers of x and binary exponents, num first.
tn::Result<std::vector<Term>, RuntimeError> terms_of(const TransferFunction& g) {
    std::vector<Term> terms;
    for (const Coefficients* p : {&g.num, &g.den})
        for (std::size_t i = 0; i < p->size(); ++i) {
            TN_TRY(double c, tn::value_to_f64((*p)[i]));
            const int power = static_cast<int>(p->size() - 1 - i);
            terms.push_back({c, power, c != 0.0 && std::isfinite(c) ? std::ilogb(c) : 0});
        }
    return terms;
}

// The largest binary exponent of terms [first, last) at 2^t x.
int top_exponent(const std::vector<Term>& terms, std::size_t first, std::size_t last, int t) {
    int top = std::numeric_limits<int>::min();
    for (std::size_t k = first; k < last; ++k)
        if (terms[k].c != 0.0) top = std::max(top, terms[k].exponent + t * terms[k].power);
    return top == std::numeric_limits<int>::min() ? 0 : top;
}

// G at 2^t x, N and D both divided by the power of two of the largest term, or each by its own, the
// difference kept as the gain.
BalancedLoop scaled_loop(const TransferFunction& g, const std::vector<Term>& terms, int t, bool own_powers) {
    const std::size_t split = g.num.size();
    int e_num = top_exponent(terms, 0, split, t);
    int e_den = top_exponent(terms, split, terms.size(), t);
    if (!own_powers) e_num = e_den = std::max(e_num, e_den);
    BalancedLoop out{{}, t, true, e_num - e_den, g};
    for (std::size_t k = 0; k < terms.size(); ++k) {
        const int e = k < split ? e_num : e_den;
        (k < split ? out.g.num : out.g.den)
            .push_back(RuntimeValue::floating(std::ldexp(terms[k].c, t * terms[k].power - e)));
    }
    return out;
}

// t makes the binary exponents of the coefficients' terms as close together as it can (ties to the t
// nearest 0); N and D share one power of two, so that the gain is 1.
tn::Result<BalancedLoop, RuntimeError> balanced(const TransferFunction& g) {
    TN_TRY(auto terms, terms_of(g));
    const auto spread_at = [&](int t) {
        int low = std::numeric_limits<int>::max();
        int high = std::numeric_limits<int>::min();
        for (const Term& term : terms) {
            if (term.c == 0.0) continue;
            low = std::min(low, term.exponent + t * term.power);
            high = std::max(high, term.exponent + t * term.power);
        }
        return std::pair{high - low, high};
    };
    int best = 0;
    for (int size = 1; size <= 2200; ++size)
        for (const int t : {-size, size})
            if (spread_at(t).first < spread_at(best).first) best = t;
    if (best == 0 && spread_at(0).second == 0) return BalancedLoop{g, 0, false};
    return scaled_loop(g, terms, best, false);
}

// 2^t x, the frequency of a balanced loop at its own x, refused where it leaves the normal doubles.
tn::ValueResult frequency_at(const RuntimeValue& x, int t, std::string_view what) {
    if (t == 0) return x;
    TN_TRY(double u, tn::value_to_f64(x));
    const double w = std::ldexp(u, t);
    if (!std::isfinite(w)) return tn::unexpected(RuntimeError::value(overflow_sentence(what)));
    if (!std::isnormal(w))
        return tn::unexpected(RuntimeError::value(
            underflow_sentence_at(what, std::lround(std::log10(u) + t * std::log10(2.0)))));
    return RuntimeValue::floating(w);
}

// A range of terms: those of N or those of D.
struct TermRange {
    std::size_t first;
    std::size_t last;
};

// Loops at t for each cluster of roots of a crossing polynomial in w, from the binary exponents its
// coefficients would have: at each power of the parity kept, the largest product of a term of one range
// with a term of the other, the upper hull of these points giving the clusters' sizes by its edges.
std::vector<BalancedLoop> loops_at_root_clusters(
    const TransferFunction& g, const std::vector<Term>& terms,
    std::initializer_list<std::pair<TermRange, TermRange>> products, int parity, bool own_powers) {
    std::map<int, int> top;  // power of w -> the largest exponent of a product there
    for (const auto& [a, b] : products)
        for (std::size_t i = a.first; i < a.last; ++i)
            for (std::size_t k = b.first; k < b.last; ++k) {
                const int power = terms[i].power + terms[k].power;
                if (terms[i].c == 0.0 || terms[k].c == 0.0 || power % 2 != parity) continue;
                const int exponent = terms[i].exponent + terms[k].exponent;
                const auto found = top.find(power);
                if (found == top.end() || found->second < exponent) top[power] = exponent;
            }
    std::vector<std::pair<int, int>> hull;  // the upper hull of (power, exponent)
    for (const auto& point : top) {
        while (hull.size() >= 2) {
            const auto& [p1, e1] = hull[hull.size() - 2];
            const auto& [p2, e2] = hull.back();
            // the last point stays where it lies above the chord from the one before it to the new point
            if (static_cast<long>(e2 - e1) * (point.first - p1) >
                static_cast<long>(point.second - e1) * (p2 - p1))
                break;
            hull.pop_back();
        }
        hull.push_back(point);
    }
    std::vector<BalancedLoop> loops;
    for (std::size_t k = 1; k < hull.size(); ++k) {
        const auto t = static_cast<int>(std::lround(static_cast<double>(hull[k - 1].second - hull[k].second) /
                                                    (hull[k].first - hull[k - 1].first)));
        if (t != 0 && std::ranges::none_of(loops, [t](const BalancedLoop& loop) { return loop.t == t; }))
            loops.push_back(scaled_loop(g, terms, t, own_powers));
    }
    return loops;
}

// |N(jw)|^2 - |D(jw)|^2, whose coefficients at even powers come from products within N and within D; N and
// D share one power of two. A crossover at 3e-301 (1e-300 over 2e-300 s^2 + 3 s) lies 1e600 below the
// cluster of the s^2 term, which decides the balance of the coefficients alone.
tn::Result<std::vector<BalancedLoop>, RuntimeError> balanced_at_gain_crossings(const TransferFunction& g) {
    TN_TRY(auto terms, terms_of(g));
    const TermRange num{0, g.num.size()};
    const TermRange den{g.num.size(), terms.size()};
    return loops_at_root_clusters(g, terms, {{num, num}, {den, den}}, 0, false);
}

// Im(N(jw) conj D(jw)), whose coefficients at odd powers come from products of N with D; N and D each keep
// their own power of two.
tn::Result<std::vector<BalancedLoop>, RuntimeError> balanced_at_phase_crossings(const TransferFunction& g) {
    TN_TRY(auto terms, terms_of(g));
    const TermRange num{0, g.num.size()};
    const TermRange den{g.num.size(), terms.size()};
    return loops_at_root_clusters(g, terms, {{num, den}}, 1, true);
}

using LoopsAtClusters = tn::Result<std::vector<BalancedLoop>, RuntimeError> (*)(const TransferFunction&);

// G balanced by the spread of its coefficients' exponents, then at each cluster of a crossing polynomial's
// roots.
tn::Result<std::vector<BalancedLoop>, RuntimeError> balanced_loops(const TransferFunction& g,
                                                                   LoopsAtClusters at_clusters) {
    TN_TRY(auto loop, balanced(g));
    TN_TRY(auto loops, at_clusters(g));
    loops.insert(loops.begin(), std::move(loop));
    return loops;
}

// A search on G as given; where it fails, the same search on G balanced each way in turn, whose powers and
// products stay in range where those of G do not: the first answer is given, or a refusal that is a
// result out of range, else the first refusal. A count of several crossings stands: a balanced loop
// keeps the crossings of one range of frequencies and may lose the others below the doubles.
template <class Search>
tn::ValueResult searched_balanced_too(const V& num, const V& den, Search search,
                                      LoopsAtClusters at_clusters) {
    TN_TRY(auto g, transfer_function_of(num, den));
    tn::ValueResult first = search(BalancedLoop{g, 0, false});
    if (first || first.error().message.find(" times: this capability needs exactly one") != std::string::npos)
        return first;
    TN_TRY(auto loops, balanced_loops(g, at_clusters));
    for (const BalancedLoop& loop : loops) {
        if (!loop.changed) continue;
        tn::ValueResult again = search(loop);
        if (again || again.error().message.find("this program can represent") != std::string::npos)
            return again;
    }
    return first;
}

// The root threshold of a search: 1e-9 on G as given, where a smaller root is taken for one at 0, and
// 1e-9 of the bound on its roots on G balanced, whose roots that are not 0 keep clear of it.
double threshold_scale(const BalancedLoop& loop, const Coefficients& p) {
    return loop.changed ? root_scale(p) : 1.0;
}

// The phase margin of the loop at 2^t x, x found on its G.
tn::ValueResult phase_margin_search(const BalancedLoop& loop) {
    const TransferFunction& g = loop.g;
    TN_TRY(auto p, squared_magnitude(g.num));
    TN_TRY(auto q, squared_magnitude(g.den));
    Coefficients minus_q;
    minus_q.reserve(q.size());
    for (const RuntimeValue& c : q) {
        TN_TRY(auto x, -V(c));
        minus_q.push_back(std::move(x));
    }
    TN_TRY(auto sum, add_coefficients(p, minus_q));
    TN_TRY(auto r, coefficient_items(tn::make_list(std::move(sum))));
    TN_TRY(auto candidates, positive_real_roots(r, threshold_scale(loop, r)));
    TN_TRY(auto polished_candidates, polished(candidates, gain_crossing_fn(g.num, g.den)));
    TN_TRY(auto crossings, true_gain_crossings(polished_candidates, g));
    if (crossings.size() != 1)
        return tn::unexpected(RuntimeError::value(
            "|G(jw)| crosses 1 " +
            (crossings.empty() ? std::string("nowhere") : std::to_string(crossings.size()) + " times") +
            ": this capability needs exactly one gain crossover"));
    TN_TRY(auto at_crossing, eval_transfer_at(g.num, g.den, crossings[0]));
    TN_TRY(auto w, frequency_at(crossings[0], loop.t, "gain_crossover"));
    return named_dict({{"phase_margin", wrapped_margin(at_crossing)}, {"gain_crossover", w}});
}

// Re(A(jw) conj B(jw)) as sum times 2^exponent, each term a[i] b[k] Re(j^(p - q)) w^(p + q) taken as its
// mantissas' product times the sum of its powers of two: no term leaves the range, however far apart the
// coefficients lie (den 2 1e-300 5e150 0, whose Re D = -1e-300 w^2 at w = 1.6e75 is lost below the
// doubles once D is scaled by its largest term).
struct ScaledProduct {
    double sum = 0.0;
    int exponent = 0;
};

tn::Result<ScaledProduct, RuntimeError> real_product_at(const Coefficients& a, const Coefficients& b,
                                                        double w) {
    struct Part {
        double mantissa;
        int exponent;
    };
    int w_exponent = 0;
    const double w_mantissa = std::frexp(w, &w_exponent);
    std::vector<Part> parts_of_terms;
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t k = 0; k < b.size(); ++k) {
            const auto p = static_cast<int>(a.size() - 1 - i);
            const auto q = static_cast<int>(b.size() - 1 - k);
            if ((p - q) % 2 != 0) continue;
            TN_TRY(double x, tn::value_to_f64(a[i]));
            TN_TRY(double y, tn::value_to_f64(b[k]));
            if (x == 0.0 || y == 0.0) continue;
            int ex = 0;
            int ey = 0;
            double mantissa = std::frexp(x, &ex) * std::frexp(y, &ey) * (((p - q) / 2) % 2 == 0 ? 1.0 : -1.0);
            for (int n = 0; n < p + q; ++n) mantissa *= w_mantissa;
            parts_of_terms.push_back({mantissa, ex + ey + w_exponent * (p + q)});
        }
    ScaledProduct out;
    if (parts_of_terms.empty()) return out;
    out.exponent = std::ranges::max_element(parts_of_terms, {}, &Part::exponent)->exponent;
    for (const Part& part : parts_of_terms)
        out.sum += std::ldexp(part.mantissa, part.exponent - out.exponent);
    return out;
}

// On a balanced loop, G's sign at 2^t x and its margin from G as given where the loop's own coefficients
// have lost them below the doubles: Re(N conj D) < 0, and |Re(N conj D)| / |N|^2.
tn::Result<bool, RuntimeError> negative_real_as_given(const BalancedLoop& loop, const RuntimeValue& x) {
    TN_TRY(double u, tn::value_to_f64(x));
    TN_TRY(auto product, real_product_at(loop.given.num, loop.given.den, std::ldexp(u, loop.t)));
    return product.sum < 0.0;
}

tn::Result<ScaledMargin, RuntimeError> margin_as_given(const BalancedLoop& loop, const RuntimeValue& x) {
    TN_TRY(double u, tn::value_to_f64(x));
    const double w = std::ldexp(u, loop.t);
    TN_TRY(auto product, real_product_at(loop.given.num, loop.given.den, w));
    TN_TRY(auto size, real_product_at(loop.given.num, loop.given.num, w));
    return ScaledMargin{std::fabs(product.sum) / size.sum, product.exponent - size.exponent};
}

// The margin at x on the loop's G, or on a balanced loop from G as given where its own G cannot be
// evaluated there or gives a margin of no normal size.
tn::Result<ScaledMargin, RuntimeError> margin_on_loop(const BalancedLoop& loop, const RuntimeValue& x) {
    auto at_crossing = eval_transfer_at(loop.g.num, loop.g.den, x);
    if (!at_crossing && !loop.changed) return tn::unexpected(at_crossing.error());
    if (at_crossing) {
        TN_TRY(auto margin, margin_at(loop.g, *at_crossing, x));
        margin.exponent -= loop.gain;
        if (!loop.changed || is_normal_value(margin.mantissa)) return margin;
    }
    return margin_as_given(loop, x);
}

// The gain margin of the loop at 2^t x, x found on its G.
tn::ValueResult gain_margin_search(const BalancedLoop& loop) {
    const TransferFunction& g = loop.g;
    TN_TRY(auto x, crossing_product(g));
    TN_TRY(auto imaginary, parts(x, true));
    TN_TRY(auto polynomial, coefficient_items(tn::make_list(std::move(imaginary))));
    Coefficients kept;
    if (polynomial.size() >= 2) {
        TN_TRY(auto candidates, positive_real_roots(polynomial, threshold_scale(loop, polynomial)));
        for (const RuntimeValue& w : candidates) {
            TN_TRY(bool through_zero, numerator_vanishes(g, w));
            if (through_zero) continue;
            TN_TRY(bool negative, negative_real_at(g, w));
            if (!negative && loop.changed) {
                TN_TRY(negative, negative_real_as_given(loop, w));
            }
            if (negative) kept.push_back(w);
        }
    }
    TN_TRY(auto polished_crossings, polished(kept, phase_crossing_fn(g.num, g.den)));
    Coefficients crossings;
    for (const RuntimeValue& w : polished_crossings) {
        TN_TRY(bool through_zero, numerator_vanishes(g, w));
        if (!through_zero) crossings.push_back(w);
    }
    if (crossings.empty())
        return tn::unexpected(RuntimeError::value(
            "the phase never reaches -180 degrees, so the gain margin is infinite: this capability needs exactly "
            "one phase crossover"));
    if (crossings.size() > 1)
        return tn::unexpected(
            RuntimeError::value("the phase crosses -180 degrees " + std::to_string(crossings.size()) +
                                " times: this capability needs exactly one phase crossover"));
    TN_TRY(auto scaled_margin, margin_on_loop(loop, crossings[0]));
    TN_TRY(auto margin, margin_value(scaled_margin));
    // A margin of 0 is D(jw) = 0 where N(jw) is not: the crossing sits on a pole of the imaginary axis
    // (den 1 1 5 5 at sqrt(5)), where G is infinite and has no margin in decibels.
    TN_TRY(bool on_pole, tn::truth(V(margin) == 0));
    if (on_pole) return tn::unexpected(RuntimeError::value(std::string(msg_pole_on_axis)));
    const V gm = margin;
    TN_TRY(auto w, frequency_at(crossings[0], loop.t, "phase_crossover"));
    return named_dict(
        {{"gain_margin", gm}, {"gain_margin_db", 20 * tn::math("log10", gm)}, {"phase_crossover", w}});
}

// The crossover found, where the crossing condition as written has an exact root r = w^2 there: w is then
// sqrt(r) correctly rounded, and G there is A(r) + j w B(r) times a positive factor, with A = Re(N conj D)
// and B = Im(N conj D) / w exact. The search's double crossover misses sqrt(r) by its last digits
// (0.02/(s+0.1)^2 crosses 1 at 0.09999999999999999, not 0.1), and G there by as many.
struct ExactCrossing {
    V r;
    double w = 0.0;
    V a;          // Re(N conj D)(sqrt r)
    V b;          // Im(N conj D)(sqrt r) / sqrt r
    V size_of_n;  // |N(j sqrt r)|^2
};

std::optional<ExactCrossing> exact_crossing(const RuntimeValue& num, const RuntimeValue& den,
                                            const RuntimeValue& crossover, bool at_gain_crossing) {
    const auto w = tn::value_to_f64(crossover);
    if (!w) return std::nullopt;
    const std::vector<V> candidates = fractions_near_square(*w);
    if (candidates.empty()) return std::nullopt;
    const auto n = coefficients_of(num);
    const auto d = coefficients_of(den);
    if (!n || !d) return std::nullopt;
    const auto g = written_response(*n, *d);
    if (!g) return std::nullopt;
    const ExactPolynomial size_of_n = exact_add(exact_mul(g->en, g->en), times_r(exact_mul(g->on, g->on)));
    const ExactPolynomial imaginary = exact_sub(exact_mul(g->on, g->ed), exact_mul(g->en, g->od));
    const ExactPolynomial condition =
        at_gain_crossing
            ? exact_sub(size_of_n, exact_add(exact_mul(g->ed, g->ed), times_r(exact_mul(g->od, g->od))))
            : imaginary;
    // a condition that holds at every w (an all-pass |G| = 1) has no crossing of its own
    if (std::ranges::all_of(condition, [](const V& c) { return holds_exactly(c == 0); })) return std::nullopt;
    const auto root = std::ranges::find_if(
        candidates, [&](const V& r) { return holds_exactly(exact_at(condition, r) == 0); });
    if (root == candidates.end()) return std::nullopt;
    const V& r = *root;
    const auto w_exact = rounded_sqrt(r);
    if (!w_exact) return std::nullopt;
    const ExactPolynomial real = exact_add(exact_mul(g->en, g->ed), times_r(exact_mul(g->on, g->od)));
    return ExactCrossing{r, *w_exact, exact_at(real, r), exact_at(imaginary, r), exact_at(size_of_n, r)};
}

// Sums and products of wide polynomials, lowest power first, to the low parts' last places.
using WidePolynomial = std::vector<Wide>;

WidePolynomial wide_poly_add(const WidePolynomial& a, const WidePolynomial& b, double sign = 1.0) {
    WidePolynomial out(std::max(a.size(), b.size()));
    for (std::size_t k = 0; k < out.size(); ++k) {
        const Wide x = k < a.size() ? a[k] : Wide{};
        const Wide y = k < b.size() ? b[k] : Wide{};
        out[k] = wide_add(x, Wide{sign * y.hi, sign * y.lo});
    }
    return out;
}

WidePolynomial wide_poly_mul(const WidePolynomial& a, const WidePolynomial& b) {
    if (a.empty() || b.empty()) return {};
    WidePolynomial out(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j)
            out[i + j] = wide_add(out[i + j], wide_product(a[i], b[j]));
    return out;
}

WidePolynomial wide_poly_times_r(WidePolynomial p) {
    p.insert(p.begin(), Wide{});
    return p;
}

// P(jw) = even(r) + j w odd(r) in r = w^2 as written_response splits it, each coefficient the decimal
// written to doubled precision: a whole number below 2^53 is its own double, any other through its
// fraction. False where a coefficient is no normal double or leaves the doubles.
bool wide_written_parts(const Coefficients& p, WidePolynomial& even, WidePolynomial& odd) {
    if (p.empty()) return false;
    const std::size_t n = p.size() - 1;
    even.assign(n / 2 + 1, Wide{});
    odd.assign((n + 1) / 2, Wide{});
    for (std::size_t i = 0; i <= n; ++i) {
        const std::size_t k = n - i;  // the power of s; j^k is 1, j, -1, -j in turn
        const auto held = tn::value_to_f64(p[i]);
        if (!held || (*held != 0.0 && !std::isnormal(*held))) return false;
        Wide c{*held, 0.0};
        if (std::nearbyint(*held) != *held || !(std::fabs(*held) < 0x1p53)) {
            const auto written = wide_of(written_fraction(p[i]));
            if (!written) return false;
            c = *written;
        }
        if (k % 4 >= 2) c = Wide{-c.hi, -c.lo};
        (k % 2 == 0 ? even[k / 2] : odd[k / 2]) = c;
    }
    return true;
}

Wide wide_value_at(const std::vector<Wide>& p, const Wide& r) {
    Wide value{0.0, 0.0};
    for (auto c = p.rbegin(); c != p.rend(); ++c) value = wide_add(wide_product(value, r), *c);
    return value;
}

double slope_at(const std::vector<Wide>& p, double r) {
    double slope = 0.0;
    for (std::size_t k = p.size(); k-- > 1;) slope = slope * r + static_cast<double>(k) * p[k].hi;
    return slope;
}

// The gain crossing where its w^2 is no fraction: the root r of |N|^2 - |D|^2 as written, carried on from
// the search's w^2 by Newton steps in doubled precision, w its root and Re and Im / w of N conj D there.
// The search's w and G there each miss the crossing's own by their last digits. Nothing where a value
// leaves the doubles or the steps do not settle.
struct WideCrossing {
    Wide w;
    Wide a, b;  // Re(N conj D) and Im(N conj D) / w at the crossing
};

std::optional<WideCrossing> wide_gain_crossing(const RuntimeValue& num, const RuntimeValue& den,
                                               const RuntimeValue& crossover) {
    const auto w = tn::value_to_f64(crossover);
    if (!w || !std::isnormal(*w)) return std::nullopt;
    const auto n = coefficients_of(num);
    const auto d = coefficients_of(den);
    if (!n || !d) return std::nullopt;
    WidePolynomial en, on, ed, od;
    if (!wide_written_parts(*n, en, on) || !wide_written_parts(*d, ed, od)) return std::nullopt;
    const auto size_of = [](const WidePolynomial& even, const WidePolynomial& odd) {
        return wide_poly_add(wide_poly_mul(even, even), wide_poly_times_r(wide_poly_mul(odd, odd)));
    };
    const WidePolynomial c = wide_poly_add(size_of(en, on), size_of(ed, od), -1.0);
    const WidePolynomial real =
        wide_poly_add(wide_poly_mul(en, ed), wide_poly_times_r(wide_poly_mul(on, od)));
    const WidePolynomial imaginary = wide_poly_add(wide_poly_mul(on, ed), wide_poly_mul(en, od), -1.0);
    Wide r = two_product(*w, *w);
    double last_step = INFINITY;
    // from the doubles' crossing a step squares the error, the second confirms it
    for (int step = 0; step < 2; ++step) {
        const double slope = slope_at(c, r.hi);
        if (!std::isnormal(slope)) return std::nullopt;
        const Wide correction = wide_div(wide_value_at(c, r), slope);
        r = wide_sub(r, correction);
        last_step = std::fabs(correction.hi);
    }
    if (!(last_step <= 0x1p-90 * r.hi) || !keeps_wide_digits(r.hi)) return std::nullopt;
    return WideCrossing{wide_sqrt(r), wide_value_at(real, r), wide_value_at(imaginary, r)};
}

// The phase margin where the crossing's w^2 is no fraction: the phase of -G, -sign(A) - j w B / |A|, in
// doubled precision as at an exact crossing, rounded once.
tn::ValueResult wide_phase_margin(const RuntimeValue& num, const RuntimeValue& den, const RuntimeValue& found,
                                  const RuntimeValue& answer) {
    const auto crossing = wide_gain_crossing(num, den, found);
    if (!crossing || crossing->a.hi == 0.0 || crossing->b.hi == 0.0) return answer;
    const Wide& a = crossing->a;
    const Wide size_of_a = a.hi < 0.0 ? Wide{-a.hi, -a.lo} : a;
    const Wide ratio = wide_quotient(Wide{-crossing->b.hi, -crossing->b.lo}, size_of_a);
    if (!keeps_wide_digits(ratio.hi)) return answer;
    const Wide y = wide_product(crossing->w, ratio);
    const double margin = rounded_degrees(wide_atan2(y, {a.hi < 0.0 ? 1.0 : -1.0, 0.0}));
    if (!std::isfinite(margin)) return answer;
    return named_dict({{"phase_margin", RuntimeValue::floating(margin)},
                       {"gain_crossover", RuntimeValue::floating(crossing->w.hi)}});
}

// The phase margin at an exact gain crossing, or carried on in doubled precision where the crossing's w^2
// is no fraction. The answer as found where anything leaves the doubles.
tn::ValueResult exact_phase_margin(const RuntimeValue& num, const RuntimeValue& den,
                                   const RuntimeValue& answer) {
    const auto found = dict_item(answer, "gain_crossover");
    if (!found.has_value()) return answer;
    const auto crossing = exact_crossing(num, den, *found, true);
    if (!crossing) return wide_phase_margin(num, den, *found, answer);
    const V& a = crossing->a;
    const V& b = crossing->b;
    double margin = 0.0;
    if (holds_exactly(b == 0)) {
        if (holds_exactly(a == 0)) return answer;
        margin = holds_exactly(a < 0) ? 0.0 : -180.0;
    } else if (holds_exactly(a == 0)) {
        margin = holds_exactly(0 < b) ? -90.0 : 90.0;
    } else {
        // -G's parts over |A|: -sign(A) and -w B / |A|, of ordinary size where the margin is
        const auto r = wide_of(crossing->r);
        const auto ratio = wide_of(-b / tn::abs(a));
        if (!r || !ratio) return answer;
        const Wide y = wide_product(wide_sqrt(*r), *ratio);
        margin = rounded_degrees(wide_atan2(y, {holds_exactly(a < 0) ? 1.0 : -1.0, 0.0}));
    }
    return named_dict({{"phase_margin", RuntimeValue::floating(margin)},
                       {"gain_crossover", RuntimeValue::floating(crossing->w)}});
}

// The gain margin at an exact phase crossing: |D| / |N| = -A / |N|^2 there, a fraction rounded once, and
// its decibels in doubled precision. The answer as found where G is not negative real at the exact
// crossing or a value leaves the normal doubles.
tn::ValueResult exact_gain_margin(const RuntimeValue& num, const RuntimeValue& den,
                                  const RuntimeValue& answer) {
    const auto found = dict_item(answer, "phase_crossover");
    if (!found.has_value()) return answer;
    const auto crossing = exact_crossing(num, den, *found, false);
    if (!crossing || !holds_exactly(crossing->a < 0) || !holds_exactly(crossing->size_of_n != 0))
        return answer;
    const V margin = -crossing->a / crossing->size_of_n;
    const V margin_value = V::apply(tn::builtin_float, margin);
    const auto wide_margin = wide_of(margin);
    const auto db = wide_margin ? rounded_decibels(*wide_margin, 20.0) : std::nullopt;
    if (!is_normal_value(margin_value) || !db) return answer;
    return named_dict({{"gain_margin", margin_value},
                       {"gain_margin_db", RuntimeValue::floating(*db)},
                       {"phase_crossover", RuntimeValue::floating(crossing->w)}});
}

}  // namespace

tn::ValueResult phase_margin_body(V num, V den) {
    TN_TRY(auto num_value, num);
    TN_TRY(auto den_value, den);
    TN_TRY(auto answer,
           searched_balanced_too(num_value, den_value, phase_margin_search, balanced_at_gain_crossings));
    return exact_phase_margin(num_value, den_value, answer);
}

// Where G's gain at the crossover cannot be taken at any double w (den 1 1e-30 5 0 under num 3550 30:
// the crossing lies within 1e-28 of the pole at sqrt(5) j, and G there swings through many decades
// between neighbouring doubles), the margin found disagrees with G at the w reported; such an answer
// is refused in words instead of left to the check to withhold.
constexpr std::string_view msg_unresolved_crossover =
    "the gain at the phase crossover cannot be resolved: G(s) has a pole too close to the imaginary axis "
    "there";

namespace {

// The crossing condition Im(N conj D) at w against its terms, measured on N and D normalised, whose
// product's terms stay in range where the inputs' would not (num 1e300 over den 1e-30 6 5 0: 1e270 w^3 at
// w = 2.2e15).
tn::Result<double, RuntimeError> normalised_crossing_residual(const Coefficients& n, const Coefficients& d,
                                                              const RuntimeValue& w) {
    TN_TRY(auto num_normalised, normalised(n));
    TN_TRY(auto den_normalised, normalised(d));
    TN_TRY(auto x, crossing_product(TransferFunction{num_normalised.p, den_normalised.p}));
    TN_TRY(auto imaginary, parts(x, true));
    TN_TRY(auto condition_value, relative_residual(imaginary, w));
    return tn::value_to_f64(condition_value);
}

constexpr std::string_view msg_no_phase_crossover =
    "the phase never reaches -180 degrees, so the gain margin is infinite: this capability needs exactly one "
    "phase crossover";

// Whether G's phase, or the crossing condition Im(N conj D) on N and D normalised, vanishes at w within
// 1e-6 of its terms. Where neither does, the search's crossover is no crossing: the polish carried a double
// root of the condition at a double pole on the axis ((6 s^2 + 1)^2 under 21 s^2 + 5 s + 1, which turns the
// phase a whole turn there, so that it never reaches -180 degrees) to where the phase is 162 degrees.
tn::Result<bool, RuntimeError> crosses_at(const RuntimeValue& num, const RuntimeValue& den,
                                          const RuntimeValue& w) {
    TN_TRY(auto n, coefficients_of(num));
    TN_TRY(auto d, coefficients_of(den));
    TN_TRY(double condition, normalised_crossing_residual(n, d, w));
    if (!(condition > 1e-6)) return true;
    auto g = eval_transfer_at(n, d, w);
    if (!g) return true;  // on a pole: the other sentences are the ones to tell
    TN_TRY(auto sine_value, tn::abs(tn::imag(V(*g))) / tn::abs(V(*g)));
    TN_TRY(double sine, tn::value_to_f64(sine_value));
    return !(sine > 1e-6);
}

}  // namespace

tn::ValueResult gain_margin_body(V num, V den) {
    TN_TRY(auto num_value, num);
    TN_TRY(auto den_value, den);
    TN_TRY(auto answer,
           searched_balanced_too(num_value, den_value, gain_margin_search, balanced_at_phase_crossings));
    // A margin past the range, and a check that cannot be taken, are the pipeline's to tell.
    TN_TRY(bool finite, tn::truth(tn::math("isfinite", dict_item(answer, "gain_margin"))));
    if (!finite) return answer;
    const RuntimeValue inputs =
        tn::make_dict({{tn::make_str("num"), num_value}, {tn::make_str("den"), den_value}});
    const tn::ValueResult residual = gain_margin_check(inputs, answer);
    if (!residual) return answer;
    TN_TRY(bool resolved, tn::truth(V(*residual) <= tn::solved_residual_limit));
    if (resolved) return exact_gain_margin(num_value, den_value, answer);
    // A crossing at a pole on the axis itself (num 21 5 1 over 6 0 1, at 1/sqrt(6)) is told as such: no
    // double w lies on the pole, so the margin never came out 0 there.
    TN_TRY(auto den_coefficients, coefficients_of(den_value));
    TN_TRY(auto crossover, dict_item(answer, "phase_crossover"));
    TN_TRY(bool on_axis, pole_on_axis_near(den_coefficients, crossover));
    if (on_axis) return tn::unexpected(RuntimeError::value(std::string(msg_pole_on_axis)));
    TN_TRY(bool crossing, crosses_at(num_value, den_value, crossover));
    if (!crossing) return tn::unexpected(RuntimeError::value(std::string(msg_no_phase_crossover)));
    return tn::unexpected(RuntimeError::value(std::string(msg_unresolved_crossover)));
}

// |G| against 1 at the reported crossover, and the margin against the one G gives there over a half turn.
tn::ValueResult phase_margin_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto n, coefficients_of(dict_item(inputs, "num")));
    TN_TRY(auto d, coefficients_of(dict_item(inputs, "den")));
    TN_TRY(auto w, dict_item(outputs, "gain_crossover"));
    // G at 2^t x with 2^t the size of w, N and D sharing one power of two: exact where G's own powers
    // stay in range, and where they do not the terms that decide |G| = 1 at w stay within it
    TN_TRY(double frequency, tn::value_to_f64(w));
    const TransferFunction given{n, d};
    TN_TRY(auto terms, terms_of(given));
    const int size = frequency > 0.0 && std::isfinite(frequency) ? std::ilogb(frequency) : 0;
    const BalancedLoop loop = scaled_loop(given, terms, size, false);
    TN_TRY(auto g_value,
           eval_transfer_at(loop.g.num, loop.g.den, RuntimeValue::floating(std::ldexp(frequency, -loop.t))));
    const V g = g_value;
    return tn::abs(tn::abs(g) - 1.0) +
           tn::abs(dict_item(outputs, "phase_margin") - wrapped_margin(g)) / 180.0;
}

namespace {

// What the gain margin's check takes from N, D and w alone: 1/G at w as fractions, and the smallest
// residual of the crossing condition.
struct CrossingTerms {
    RuntimeValue inverse_re;
    RuntimeValue inverse_im;
    double condition = 0.0;
};

tn::Result<CrossingTerms, RuntimeError> crossing_terms(const Coefficients& n, const Coefficients& d,
                                                       const RuntimeValue& w) {
    const ComplexFraction s{exact_fraction(0), exact_fraction(w)};
    const ComplexFraction inverse = polynomial_at(d, s) / polynomial_at(n, s);
    TN_TRY(auto inverse_re, inverse.re);
    TN_TRY(auto inverse_im, inverse.im);
    TN_TRY(double condition, normalised_crossing_residual(n, d, w));
    // and on G balanced as the searches balance it, where N and D normalised alone leave a coefficient
    // below the doubles (den 2e-300 1e-300 5e150 0 over 5e150): the smallest of these residuals
    TN_TRY(auto loops, balanced_loops(TransferFunction{n, d}, balanced_at_phase_crossings));
    TN_TRY(double frequency, tn::value_to_f64(w));
    for (const BalancedLoop& loop : loops) {
        if (!loop.changed) continue;
        TN_TRY(auto product, crossing_product(loop.g));
        TN_TRY(auto balanced_imaginary, parts(product, true));
        TN_TRY(auto residual,
               relative_residual(balanced_imaginary, RuntimeValue::floating(std::ldexp(frequency, -loop.t))));
        TN_TRY(double r, tn::value_to_f64(residual));
        if (r < condition) condition = r;
    }
    return CrossingTerms{std::move(inverse_re), std::move(inverse_im), condition};
}

// The bits of N, D and w when all are floats, which fix the terms exactly; none otherwise.
std::optional<std::vector<std::uint64_t>> crossing_key(const Coefficients& n, const Coefficients& d,
                                                       const RuntimeValue& w) {
    std::vector<std::uint64_t> key;
    key.reserve(n.size() + d.size() + 3);
    for (const Coefficients* p : {&n, &d}) {
        key.push_back(p->size());
        for (const RuntimeValue& c : *p) {
            if (!c.is(tn::ValueKind::Float)) return std::nullopt;
            key.push_back(std::bit_cast<std::uint64_t>(c.float_value()));
        }
    }
    if (!w.is(tn::ValueKind::Float)) return std::nullopt;
    key.push_back(std::bit_cast<std::uint64_t>(w.float_value()));
    return key;
}

// The terms of the thread's last check kept: the body checks its search's answer, and the finish checks
// the answer again, most often at the same w, where the fractions and the balanced loops are most of a
// solve's work. Only the gain margin and its decibels differ between the two.
tn::Result<CrossingTerms, RuntimeError> kept_crossing_terms(const Coefficients& n, const Coefficients& d,
                                                            const RuntimeValue& w) {
    struct Kept {
        std::vector<std::uint64_t> key;
        std::optional<CrossingTerms> terms;
    };
    thread_local Kept kept;
    std::optional<std::vector<std::uint64_t>> key = crossing_key(n, d, w);
    if (key && kept.terms && kept.key == *key) return *kept.terms;
    TN_TRY(CrossingTerms terms, crossing_terms(n, d, w));
    if (key) kept = Kept{std::move(*key), terms};
    return terms;
}

}  // namespace

// The phase error, 1 unless G is negative real, the margin against the one G gives and the decibels
// against the reported ratio, added, with G taken exactly at the reported w as 1/G = D(jw) / N(jw) in
// fractions: in doubles its parts underflow (num 1e-300 over den 2 1e-30 5 0: |G|^2 is 1e-568 there).
// The phase error is |Im(1/G)| over |Re(1/G)| + |Im(1/G)|, within a factor sqrt(2) of the sine of G's
// phase, or where that is smaller the residual of the crossing condition Im(N conj D) at w against its
// terms: at a crossover that lies within the rounding of w, G's phase is not resolved but the condition
// is. The margin is measured as |Re(1/G)|, which is 1/|G| where the phase is resolved and |D|/|N| at the
// true crossing where Re D is resolved alone.
tn::ValueResult gain_margin_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto n, coefficients_of(dict_item(inputs, "num")));
    TN_TRY(auto d, coefficients_of(dict_item(inputs, "den")));
    TN_TRY(auto w, dict_item(outputs, "phase_crossover"));
    TN_TRY(const CrossingTerms terms, kept_crossing_terms(n, d, w));
    const RuntimeValue& inverse_re = terms.inverse_re;
    const RuntimeValue& inverse_im = terms.inverse_im;
    const V gm = dict_item(outputs, "gain_margin");
    const V db = dict_item(outputs, "gain_margin_db");
    const V sine = as_float(tn::abs(inverse_im) / (tn::abs(inverse_re) + tn::abs(inverse_im)));
    const V t1 =
        -max_keeping_nan(-sine, -V(RuntimeValue::floating(terms.condition)));  // the smaller, a NaN kept
    const V t2 = 0 <= V(inverse_re);
    const V t3 = as_float(rel_diff(exact_fraction(gm), tn::abs(inverse_re)));
    const V t4 = tn::abs(db - 20 * tn::math("log10", gm)) / larger(1.0, tn::abs(db));
    return t1 + t2 + t3 + t4;
}

}  // namespace ee
