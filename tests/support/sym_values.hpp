// Expr and Poly values for the tables of the runtime tests: the symbol x, any
// node, and a polynomial from its integer coefficients, lowest power first.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "pyfrac/rational.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_expr.hpp"
#include "pysym/sym_value.hpp"
#include "tn/runtime_value.hpp"

namespace tn::test {

inline RuntimeValue E(SymExpr e) {
    return make_expr(std::move(e));
}
inline RuntimeValue X() {
    return E(sym_symbol("x"));
}

inline Poly int_poly(std::initializer_list<std::int64_t> coefficients, std::string_view gen = "x") {
    Poly p{{}, sym_symbol(gen), std::nullopt};
    for (std::int64_t c : coefficients) p.coefficients.push_back(rational_from_i64(c));
    return p;
}
inline RuntimeValue P(std::initializer_list<std::int64_t> coefficients, std::string_view gen = "x") {
    return make_poly(int_poly(coefficients, gen));
}

}  // namespace tn::test
