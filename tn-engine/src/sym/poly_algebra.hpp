// The exact algorithms on polynomials with rational coefficients beyond the
// ring operations of pysym/poly.hpp: monic form, derivative, antiderivative,
// long division, gcd and square-free parts. Every entry takes polynomials
// without coefficient expressions and gives a new one in the first operand's
// generator; none fails and none ticks the work counter.
#pragma once
#include <utility>
#include <vector>

#include "py/methods_symbolic.hpp"
#include "pysym/poly.hpp"

namespace tn {

// Construction
Poly poly_from_rationals(std::vector<Rational> coefficients, SymExpr generator);  // trims the zeros on top

// Single polynomials
Poly poly_monic(const Poly& p);      // p over its leading coefficient; zero stays zero
Poly poly_diff(const Poly& p);       // the derivative
Poly poly_integrate(const Poly& p);  // the antiderivative with constant term 0

// Division: the divisor must not be the zero polynomial.
struct PolyDivision {
    Poly quotient;
    Poly remainder;
};
PolyDivision poly_divmod(const Poly& dividend, const Poly& divisor);
Poly poly_gcd(const Poly& a, const Poly& b);  // monic; gcd(0, 0) is 0

// Square-free parts, by Yun's algorithm: monic, pairwise coprime factors by
// increasing multiplicity, with p = coefficient * product of factor**multiplicity.
Poly poly_sqf_part(const Poly& p);  // monic
PolySqfList poly_sqf_list(const Poly& p);

}  // namespace tn
