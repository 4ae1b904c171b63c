// The formulas that the control capabilities share: the imaginary unit, the
// phase in degrees, the larger of two values and lists of values; and the
// functions of exact fractions in doubled precision, rounded once, for answers
// that an exact textbook value determines.
#pragma once
#include <complex>
#include <optional>

#include "network/wide_numbers.hpp"

#include "control/transfer_function.hpp"
#include "support/capability_row.hpp"

namespace ee {

inline const V control_pi = 3.141592653589793;

V unit_j();                                 // 1j
V complex_parts(const V& re, const V& im);  // complex(re, im), the zeros' signs kept
V phase_degrees(const V& z);                // degrees(cmath.phase(z))
V larger(const V& a, const V& b);           // max(a, b), the first kept on ties
bool is_normal_value(const V& v);           // a number, finite, not 0 and not below the normal doubles
bool holds_exactly(
    const V& condition);  // a comparison of exact values that is true, an error counting as false
tn::ValueResult larger_value(const tn::RuntimeValue& a, const tn::RuntimeValue& b);  // the same on values
V list_value(Coefficients items);                                                    // a new List
CoefficientsResult items_of(const V& sequence);         // the items of a List or any iterable
CoefficientsResult coefficients_of(const V& sequence);  // coefficient_items of the formula's value
// p(z) as sum times 2^exponent, with scale the sum of the magnitudes of its terms on the same footing:
// every term is scaled by the power of two of the largest, so that none leaves the range (z = -3e300 or
// -3.8e-301 in a quadratic); a NaN sum where a coefficient is no number.
struct ScaledSum {
    std::complex<double> sum;
    double scale = 0.0;
    int exponent = 0;
};
ScaledSum scaled_polynomial_value(const Coefficients& p, double re, double im);
// |p(z)| over the sum of the magnitudes of p's terms at z, scaled as above; NaN where a coefficient is no
// number.
double scaled_relative_residual(const Coefficients& p, double re, double im);

// Functions of exact fractions (Fractions or Ints) in doubled precision: hi + lo rounded once is the
// answer's double. None where a value or the result leaves the normal doubles.
std::optional<Wide> wide_of(const V& exact);         // the fraction to about 2^-106 of itself
std::optional<double> rounded_sqrt(const V& exact);  // the double nearest the root of a positive fraction
std::optional<Wide> wide_log(const Wide& x);         // the natural logarithm of a positive x
std::optional<double> rounded_decibels(const Wide& x, double per_decade);  // per_decade log10 x, 10 or 20
Wide wide_atan2(const Wide& y, const Wide& x);  // y and x of ordinary size, not both 0
double rounded_degrees(const Wide& radians);

}  // namespace ee
