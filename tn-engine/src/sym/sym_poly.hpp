// Expressions read as polynomials in one variable: the dense vector of
// coefficient expressions behind Poly(e, x), the conversion to an exact
// polynomial, and the general conversion that value_to_poly reaches through
// its hook. Not being a polynomial is an answer here, never an error.
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "pysym/poly.hpp"
#include "pysym/sym_expr.hpp"

namespace tn {

// Element k is the coefficient of x**k, free of x; dense and not trimmed.
using CoeffVec = std::vector<SymExpr>;

// Expansion by repeated products stops at this many coefficients (degree 4095):
// past it the expression is taken as not polynomial, so that nested powers
// such as ((x + 1)**2 + 1)**2 ... cannot grow the vector without end.
inline constexpr std::size_t max_coeff_vec_len = 4096;

bool sym_contains_symbol(const SymExpr& e, std::string_view name);
// Nothing when e is not a polynomial in x: a function of x, a power of x with an
// exponent that is not an integer from 0 to 512, a result past max_coeff_vec_len,
// or a work tick past the thread's limit (the limit's mark stays set).
std::optional<CoeffVec> sym_poly_coeffs(const SymExpr& e, std::string_view x);
// The product of the polynomials; nothing past max_coeff_vec_len or the work limit.
std::optional<CoeffVec> coeff_vec_mul(const CoeffVec& a, const CoeffVec& b);

enum class SymToPolyFailure : std::uint8_t { NotPolynomial, InexactCoefficient };
struct SymToPolyResult {
    std::optional<Poly> poly;
    SymToPolyFailure failure = SymToPolyFailure::NotPolynomial;  // when poly is empty
};
SymToPolyResult sym_to_poly(const SymExpr& e, const SymExpr& generator);

// The hook of value_to_poly (pysym/poly.hpp): the exact polynomial, or nothing.
std::optional<Poly> sym_to_exact_poly(const SymExpr& e, const SymExpr& generator);

}  // namespace tn
