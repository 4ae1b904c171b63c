// The roots of a polynomial with a repeated factor, as its exact coefficients
// give them. A root of multiplicity m comes out of the iteration as a cluster
// of m roots about eps^(1/m) apart ((s+1)^2 gives -1 +- 7.2e-9j, (s+1)^3 is off
// by 5e-6): where the polynomial as written, in exact fractions, has a repeated
// factor (Yun's square-free factorisation, exact), each of its square-free
// factors' roots is polished by Newton's method with exact evaluation, and
// shown as many times as its multiplicity; real where the factor changes sign
// across it. Roots on the imaginary axis as written are put on it exactly.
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

// The roots with those on the imaginary axis as written put on it: the real roots w of gcd(E, O), where
// written(jw) = E(w) + j O(w), are its roots jw, each with its multiplicity; the nearest iterated roots
// become exactly 0 + jw (s^3 + 0.1 s^2 + 0.3 s + 0.03 has +-j sqrt(0.3), which the iteration left at
// -8.5e-18 +- 0.548j, a stable verdict for a loop on the edge). The roots as given where the written
// polynomial has no such roots, or where one would not be a root of `characteristic` to 1e-12.
Coefficients place_axis_roots(const Coefficients& written, const Coefficients& characteristic,
                              const Coefficients& roots);

// The roots with each simple one the nearest doubles to the root of the written polynomial: the iteration
// leaves such a root a unit or two of its last digit off (s^2 + 3s + 2 gave -1.0000000000000002,
// s^3 + 4s^2 + 5s + 1 the imaginary part 0.7448617666197441 for ...442). A real root is the one across
// which the written polynomial changes sign within four steps of its last digit; a pair's upper member is
// polished by Newton's method evaluated exactly, the lower one its conjugate. All are kept as given where
// two real ones would round onto one, a cluster stands for a repeated root, or a polished root misses
// the Float polynomial.
Coefficients round_simple_roots(const Coefficients& written, const Coefficients& characteristic,
                                const Coefficients& roots);

}  // namespace ee
