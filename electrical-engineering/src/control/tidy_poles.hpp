// Raw roots turned into the pole list that the answers show: real roots as
// Floats, each conjugate pair averaged onto one real part and one imaginary
// magnitude with its negative member first, all ordered by real part, then
// imaginary part.
#pragma once
#include "control/transfer_function.hpp"

namespace ee {

// A root counts as real when |imag| <= tolerance * max(1, |root|); its imaginary part is then dropped.
CoefficientsResult tidy_poles(const Coefficients& roots, double tolerance);

}  // namespace ee
