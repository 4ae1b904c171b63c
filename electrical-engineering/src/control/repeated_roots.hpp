// The roots of a polynomial with a repeated factor, as its exact coefficients
// give them. A root of multiplicity m comes out of the iteration as a cluster
// of m roots about eps^(1/m) apart ((s+1)^2 gives -1 +- 7.2e-9j, (s+1)^3 is off
// by 5e-6): where the polynomial as written, in exact fractions, has a repeated
// factor (Yun's square-free factorisation, exact), each of its square-free
// factors' roots is polished by Newton's method with exact evaluation, and
// shown as many times as its multiplicity; real where the factor changes sign
// across it.
#pragma once
#include "control/transfer_function.hpp"
#include "support/capability_row.hpp"

namespace ee {

// The square-free factors of an exact polynomial (Fractions, highest power first): factors[k] has the
// roots of multiplicity k + 1, each once, monic; a constant where there are none. Empty for a constant.
tn::Result<std::vector<Coefficients>, tn::RuntimeError> square_free_factors(const Coefficients& exact);

// The roots of `characteristic` (Floats) that `roots` holds from the iteration, refined where the exact
// polynomial `written` (the same polynomial as written, Fractions, of the same degree) has a repeated
// factor: each distinct root polished on its square-free factor and repeated by its multiplicity. The
// roots as given where `written` has no repeated factor, where its degree differs, or where a refined
// root would not be a root of `characteristic` to the relative residual 1e-12.
Coefficients refine_repeated_roots(const Coefficients& written, const Coefficients& characteristic,
                                   const Coefficients& roots);

}  // namespace ee
