// The formulas that the AC capabilities share: pi and the angular frequency,
// complex numbers and their phase, the larger of two values, and an angle in
// degrees taken to radians after its whole turns come off.
#pragma once
#include <optional>

#include "dc/rounded_once.hpp"
#include "network/wide_functions.hpp"
#include "support/capability_row.hpp"

namespace ee {

inline const V pi = 3.141592653589793;

V angular_frequency(const V& f);  // (2 * pi) * f, Int 2
// angular_frequency(f) x; where 2 pi f alone passes the largest double (f above 2.9e307 Hz) while the product
// need not, (2 pi) (f x) instead, so that a reactance 2 pi f L of 5e307 ohm is not lost to the frequency;
// where 2 pi f is a subnormal double, with f scaled as in wide_angular_frequency_times.
V angular_frequency_times(const V& f, const V& x);
// 2 pi f in doubled precision, for the answers that cancel the leading digits of its products (a reactance
// near resonance, the difference of two reactive powers over w V^2).
Wide wide_angular_frequency(const V& f);
// 2 pi f x in doubled precision. Where 2 pi f alone falls below the normal doubles (f under 3.5e-309) it
// would lose its digits there while the product need not: f goes up by 2^600 and the product comes back
// down, both exactly.
Wide wide_angular_frequency_times(const V& f, double x);
bool angular_frequency_is_subnormal(const V& f);  // whether 2 pi f is a subnormal double
inline constexpr double subnormal_scale_up = 0x1p600;
inline constexpr double subnormal_scale_down = 0x1p-600;
V imaginary_unit();                      // 1j
V complex_of(const V& re, const V& im);  // complex(re, im)
V phase_of(const V& z);                  // cmath.phase, radians
V degrees_of_phase(const V& z);          // degrees(phase(z))
V larger_of(const V& a, const V& b);     // max(a, b), the first kept on ties
// sqrt(squares), where squares is a^2 + b^2 as the caller writes it (a weighted k x^2 counts as the square
// of sqrt(k) x); when that sum is no normal double (a square overflowed, or underflowed to nothing or to
// a few digits), hypot(a, b), which scales its operands.
V root_sum_of_squares(const V& squares, const V& a, const V& b);
// An angle in degrees without its whole turns, taken off exactly and keeping the sign: 1e10 gives 280
// and -370 gives -10; an angle within one turn is returned as it is.
V within_one_turn(const V& angle_deg);
// radians of within_one_turn(angle): 1e10 degrees keeps the accuracy of 280 degrees instead of losing it
// in the product with pi / 180.
V angle_radians(const V& angle_deg);

// cos and sin of (a - b) degrees, a and b each within one turn, each in doubled precision: the difference
// keeps its rounding error, its whole quarter turns come off exactly, and the rest of at most 45 degrees
// goes to radians with pi / 180 in two parts and through the power series. Near a quarter turn the small
// one is then the sine of a small angle, not what is left of pi / 2 less its rounding; and sin 30 degrees
// is 0.5, where the sine of radians(30) is 0.49999999999999994.
CosSin cos_sin_of_degrees(double a, double b = 0.0);
// m sin((a - b) degrees) where a - b is not 0 and its radians fall below the normal doubles, for m the
// product of the inputs: the sine is the angle in radians to every digit there, and an angle among the
// subnormal doubles keeps few of them, so it goes up by 2^600 before pi / 180 and comes down after the
// product with m. Nothing for any other angle.
std::optional<double> tiny_angle_sine_times(double a, double b, const Wide& m);
// atan(y) in degrees, in doubled precision: the double's arc corrected once by (y - tan(arc)) / (1 + y^2),
// the tangent from the power series; past 45 degrees as 90 less the arc of 1 / y, so that the degrees of a
// steep angle keep the digits of its small complement.
Wide wide_arctan_degrees(const Wide& y);
// exp(a) for |a| below 700, in doubled precision: a less its whole multiples of ln 2 through the power
// series, the powers of two put back after, where the double's exp is off by up to an ulp of its own.
Wide wide_exponential(const Wide& a);
// exp(a) - 1 the same way, by the series without its 1 where |a| is small, so that a fraction of 1e-10
// keeps its own digits.
Wide wide_exponential_less_one(const Wide& a);
// log10(x) for a positive normal x.hi, in doubled precision: the double's logarithm corrected once by
// log(x / exp(it)), the exponential from its power series, where log10 of the double alone is off by up to
// an ulp of its own.
Wide wide_log10(const Wide& x);
// log10(1 + t) for t > -1 in doubled precision, by the power series of log(1 + t) where t is small: 1 + t
// alone would cut t's own low digits off.
Wide wide_log10_one_plus(const Wide& t);
// The angle of x + jy in degrees in doubled precision: the arc of y / x, turned by a half turn where x is
// negative (to +180 or -180 by y's sign), a quarter turn where x is 0, where the degrees of the double's
// phase round twice. Nothing for 0 itself or where y / x leaves the range in which both parts keep their
// digits.
std::optional<Wide> wide_phase_degrees(const Wide& x, const Wide& y);
// x m rounded once.
double product_of(const Wide& x, double m);

}  // namespace ee
