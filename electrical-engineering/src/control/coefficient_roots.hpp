// Every root of a polynomial, real and complex, with multiplicity: the
// Aberth-Ehrlich simultaneous iteration on the monic polynomial, roots at 0
// split off first, then two Newton steps on each root. The roots come raw:
// Complex values in the order of their starting points, then a Float 0.0 for
// each root at 0; callers that present them tidy them themselves.
#pragma once
#include "control/transfer_function.hpp"

namespace ee {

// As many roots as the degree once the leading zeros are dropped; fewer than
// two coefficients give none. Errors of reading, a ZeroDivision of the
// correction and an Overflow of a runaway iterate pass up.
CoefficientsResult coefficient_roots(const tn::RuntimeValue& coefficients);
// a[i] * (m - i) for i < m, highest power first; [0.0] for a constant.
CoefficientsResult differentiate_coefficients(const Coefficients& a);

// The sweeps that the last call on this thread made: the benchmark reports them.
int last_root_sweeps();

}  // namespace ee
