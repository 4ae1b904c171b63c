// Polynomials in one generator with exact-rational coefficients: the payload
// of Poly values, the ring operations that the operators use, and the
// conversions between values, polynomials and expressions. Division,
// derivatives, square-free parts and integration belong to the symbolic algebra.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "py/operators.hpp"
#include "pyfrac/rational.hpp"
#include "pysym/sym_expr.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

struct Poly {
    std::vector<Rational> coefficients;  // by ascending degree; the zero polynomial has none
    SymExpr generator;                   // a Symbol node: its name is the generator's shared text
    // Present exactly when some coefficient is not rational, by ascending degree.
    std::optional<std::vector<SymExpr>> coefficient_exprs;

    std::string_view generator_name() const noexcept { return generator.symbol_name(); }
};

struct PolyBox : BoxHeader {
    Poly poly;
    explicit PolyBox(Poly p) noexcept : BoxHeader(ValueKind::Poly), poly(std::move(p)) {}
};

// Values
RuntimeValue make_poly(Poly p);
// The value must be of kind Poly.
inline const Poly& value_poly(const RuntimeValue& v) {
    return static_cast<const PolyBox*>(v.box())->poly;
}

// Ring operations. Results take a's generator and have no coefficient
// expressions, except poly_neg, which negates them too. Products and powers
// answer nothing when the result could pass the size bounds (a coefficient
// beyond max_exact_bits of py/operators.hpp, or the whole beyond max_poly_bits).
inline constexpr std::uint64_t max_poly_bits = 8 * max_exact_bits;
Poly poly_add(const Poly& a, const Poly& b);
Poly poly_neg(const Poly& a);
std::optional<Poly> poly_mul(const Poly& a, const Poly& b);
std::optional<Poly> poly_pow(const Poly& a, std::uint64_t n);
Poly poly_constant(Rational c, SymExpr generator);

// The expression a polynomial stands for: the sum of c_k * x**k over its rational coefficients.
SymExpr poly_to_sym(const Poly& p);
// The same over the coefficient expressions when the polynomial has them.
SymExpr poly_expression(const Poly& p);

// Conversions
// A Poly in `generator` (a Symbol node) with rational coefficients gives a copy
// of itself; another value is taken through its exact expression node; nothing
// for a Poly in another generator or with coefficient expressions, a value
// without an exact node (a float), or a node that is not a polynomial in it.
std::optional<Poly> value_to_poly(const RuntimeValue& v, const SymExpr& generator);
Result<SymExpr, RuntimeError> value_to_sym(const RuntimeValue& v);  // Type "cannot use {} as an expression"
Result<std::string, RuntimeError> value_to_variable(const RuntimeValue& v);  // Type "a variable is expected"
RuntimeError make_type_error(std::string_view message);

// The symbolic algebra registers the general conversion of an expression into
// a polynomial in a generator here. Until it does (or when it answers
// nothing), value_to_poly converts only numbers (constant polynomials) and the
// generator's own symbol. Registered once, before any thread computes.
using SymToPolyHook = std::optional<Poly> (*)(const SymExpr& node, const SymExpr& generator);
void set_value_to_poly_hook(SymToPolyHook hook) noexcept;

}  // namespace tn
