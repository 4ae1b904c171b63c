// Raw roots turned into the pole list that the answers show: real roots as
// Floats, each conjugate pair averaged onto one real part and one imaginary
// magnitude with its negative member first, all ordered by real part, then
// imaginary part.
#pragma once
#include "control/transfer_function.hpp"

namespace ee {

// A root counts as real when |imag| <= tolerance * max(1, |root|); its imaginary part is then dropped.
// Given the polynomial, only where its real part is a root as well, to the relative residual
// `tolerance`: the pair +-1e-15j beside -1 of s^3 + s^2 + 1e-30 is no rounding of a real root.
CoefficientsResult tidy_poles(const Coefficients& roots, double tolerance,
                              const Coefficients* polynomial = nullptr);

}  // namespace ee
