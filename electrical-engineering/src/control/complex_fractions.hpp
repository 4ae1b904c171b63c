// Complex numbers whose parts are the runtime's exact fractions, for checks
// that must not round: sums, products, quotients, the determinant of a square
// matrix of them and a polynomial's value at one. Every double is a fraction
// exactly, so nothing here loses a digit or leaves a range.
#pragma once
#include <vector>

#include "control/transfer_function.hpp"
#include "support/capability_row.hpp"

namespace ee {

struct ComplexFraction {
    V re;
    V im;
};
using ComplexFractionMatrix = std::vector<std::vector<ComplexFraction>>;

// Construction
V exact_fraction(const V& x);            // Fraction(x): an Int or a finite Float, exactly
ComplexFraction exact_real(const V& x);  // x + 0j
ComplexFraction exact_ratio(int re, int im, int denominator);  // (re + im j) / denominator

// Arithmetic
ComplexFraction operator+(const ComplexFraction& a, const ComplexFraction& b);
ComplexFraction operator-(const ComplexFraction& a, const ComplexFraction& b);
ComplexFraction operator*(const ComplexFraction& a, const ComplexFraction& b);
ComplexFraction operator/(const ComplexFraction& a, const ComplexFraction& b);  // ZeroDivision by 0
V taxicab_size(const ComplexFraction& z);  // |re| + |im|, within a factor sqrt(2) of |z| and exact

// Matrices and polynomials
tn::Result<ComplexFraction, tn::RuntimeError> determinant(ComplexFractionMatrix m);  // by elimination
// p(z) by Horner's rule, the coefficients highest power first, each taken exactly.
ComplexFraction polynomial_at(const Coefficients& p, const ComplexFraction& z);

}  // namespace ee
