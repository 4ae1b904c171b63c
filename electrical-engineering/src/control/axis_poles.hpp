// Whether a denominator has a pole exactly on the imaginary axis at a given
// frequency, decided on exact fractions: den(jw) = E(w) + j O(w) vanishes
// where both real polynomials do, so its poles on the axis are the real roots
// of gcd(E, O). No rounding puts a pole 1e-30 off the axis onto it, and none
// takes one on the axis off it.
#pragma once
#include "control/transfer_function.hpp"

namespace ee {

// Whether den has a pole at j w0 with w0 within a relative 1e-6 of w (w > 0).
tn::Result<bool, tn::RuntimeError> pole_on_axis_near(const Coefficients& den, const tn::RuntimeValue& w);

}  // namespace ee
