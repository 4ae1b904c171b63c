// Each operation is the schoolbook formula on the parts, so that the runtime's
// fractions carry it out exactly and pass their first error on.
#include "control/complex_fractions.hpp"

#include <utility>

#include "tn/builtins.hpp"

namespace ee {

// Carries exact complex arithmetic from single values up to a determinant and a polynomial's
// value. An operand that holds an error passes through the formulas as a value, so the operators
// need no checks; determinant unwraps it where it must branch or return.
V exact_fraction(const V& x) {
    return V::apply(tn::builtin_fraction, x);
}

ComplexFraction exact_real(const V& x) {
    return {exact_fraction(x), exact_fraction(0)};
}

// Each part becomes a fraction before the division, so 1 over 3 stays exact instead of being cut
// to an int.
ComplexFraction exact_ratio(int re, int im, int denominator) {
    return {exact_fraction(re) / denominator, exact_fraction(im) / denominator};
}

ComplexFraction operator+(const ComplexFraction& a, const ComplexFraction& b) {
    return {a.re + b.re, a.im + b.im};
}

ComplexFraction operator-(const ComplexFraction& a, const ComplexFraction& b) {
    return {a.re - b.re, a.im - b.im};
}

ComplexFraction operator*(const ComplexFraction& a, const ComplexFraction& b) {
    return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re};
}

ComplexFraction operator/(const ComplexFraction& a, const ComplexFraction& b) {
    const V size = b.re * b.re + b.im * b.im;
    return {(a.re * b.re + a.im * b.im) / size, (a.im * b.re - a.re * b.im) / size};
}

V taxicab_size(const ComplexFraction& z) {
    return tn::abs(z.re) + tn::abs(z.im);
}

namespace {

// The sum of magnitudes is 0 just when both parts are, and unlike the modulus it needs no square
// root, which would leave the fractions.
tn::Result<bool, tn::RuntimeError> is_zero(const ComplexFraction& z) {
    TN_TRY(bool zero, tn::truth(taxicab_size(z) == 0));
    return zero;
}

}  // namespace

// Takes its own copy, which the elimination overwrites. Rows need at least n entries; an empty
// matrix gives 1.
tn::Result<ComplexFraction, tn::RuntimeError> determinant(ComplexFractionMatrix m) {
    const std::size_t n = m.size();
    ComplexFraction product = exact_real(1);
    for (std::size_t k = 0; k < n; ++k) {
        // exact arithmetic needs no pivoting for accuracy: any entry that is not 0 will do
        std::size_t pivot = k;
        while (pivot < n) {
            TN_TRY(bool zero, is_zero(m[pivot][k]));
            if (!zero) break;
            ++pivot;
        }
        if (pivot == n) return exact_real(0);
        if (pivot != k) {
            std::swap(m[pivot], m[k]);
            // A row swap flips the sign: for [[0, 1], [1, 0]] the product becomes -1 and both
            // pivots are 1, giving -1.
            product = exact_real(0) - product;
        }
        product = product * m[k][k];
        for (std::size_t i = k + 1; i < n; ++i) {
            const ComplexFraction factor = m[i][k] / m[k][k];
            // Column k below the pivot keeps its old entries, since no later step reads them.
            for (std::size_t j = k + 1; j < n; ++j) m[i][j] = m[i][j] - factor * m[k][j];
        }
    }
    TN_TRY(auto re, product.re);
    TN_TRY(auto im, product.im);
    return ComplexFraction{re, im};
}

// For 1, 2, 3 at z = j, acc runs 1, 2 + j, 2 + 2j; no coefficients give 0.
ComplexFraction polynomial_at(const Coefficients& p, const ComplexFraction& z) {
    ComplexFraction acc = exact_real(0);
    for (const tn::RuntimeValue& c : p) acc = acc * z + exact_real(c);
    return acc;
}

}  // namespace ee
