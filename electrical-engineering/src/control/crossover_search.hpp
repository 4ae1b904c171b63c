// The crossings of G(jw) that the stability margins need, found without a
// frequency grid: the crossing condition as a real polynomial in w, its
// positive real roots from the root finder, each then polished by Newton
// steps on a smooth function of G(jw) itself. Where the coefficients as
// written make a crossing exact, the exact form of G(jw) in w^2 finds it.
#pragma once
#include <functional>
#include <optional>

#include "control/transfer_function.hpp"

namespace ee {

// A function of the frequency, evaluated through G(jw); its errors pass up.
using CrossingFunction = std::function<tn::ValueResult(const tn::RuntimeValue& w)>;

// p[i] * 1j ** (n - i): the coefficients of p(jw) in the real variable w, each purely real or imaginary.
CoefficientsResult jw_coefficients(const Coefficients& p);
// The product polynomial, entry i + k receiving a[i] * b[k] with i outer, from Float zeros.
CoefficientsResult coefficient_product(const Coefficients& a, const Coefficients& b);
// The real parts above 1e-9 * scale of the roots that are real within 1e-7 of their modulus,
// ascending, a root within 1e-7 of the last one kept dropped.
CoefficientsResult positive_real_roots(const Coefficients& coefficients, double scale);
// min(1, a lower bound on the moduli of p's roots other than 0): Fujiwara's bound on the reversed
// polynomial, 1 / (2 max |p[l - k] / p[l]|^(1/k)) with p[l] the last coefficient that is not 0, in
// logarithms so that no ratio leaves the range. The scale for positive_real_roots, so that a crossover
// at 1e-10 is not taken for a root at 0.
double root_scale(const Coefficients& p);
// At most 30 Newton steps with the central difference over h = 1e-7 x; a step to w <= 0 is not taken,
// nor one beyond 1e-12 x that fails to halve |f|, nor a smaller one that fails to lessen it; a step
// within 1e-16 x ends the polish.
tn::ValueResult newton_polish(const CrossingFunction& f, tn::RuntimeValue x);
// Im G(jw) / |G(jw)|, the sine of the phase: zero at a phase crossing.
CrossingFunction phase_crossing_fn(Coefficients num, Coefficients den);
// |G(jw)| - 1.0: zero at a gain crossing.
CrossingFunction gain_crossing_fn(Coefficients num, Coefficients den);

// G(jw) on the coefficients as written (each one's shortest decimal as an exact fraction), in r = w^2:
// N(jw) = en(r) + j w on(r) and D(jw) = ed(r) + j w od(r), each polynomial of Fractions lowest power first.
using ExactPolynomial = std::vector<V>;
struct WrittenResponse {
    ExactPolynomial en, on, ed, od;
};
std::optional<WrittenResponse> written_response(const Coefficients& num, const Coefficients& den);
ExactPolynomial exact_add(const ExactPolynomial& a, const ExactPolynomial& b);
ExactPolynomial exact_sub(const ExactPolynomial& a, const ExactPolynomial& b);
ExactPolynomial exact_mul(const ExactPolynomial& a, const ExactPolynomial& b);
ExactPolynomial times_r(const ExactPolynomial& p);
V exact_at(const ExactPolynomial& p, const V& r);
// The fractions h/k within 1e-14 of w^2 and within 1e-4 / k^2 of it, k up to 1e6, as Fractions: the
// convergents of w^2's continued fraction, taken in doubles, that a rational root at w^2 would be (a root
// h/k lies within 1/(2 k^2) of w^2 only as one of them).
std::vector<V> fractions_near_square(double w);

}  // namespace ee
