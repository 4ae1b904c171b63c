// Builders for the symbolic tests: operators over the canonical constructors,
// and a structural text that shows a tree exactly as stored, e.g.
// Mul(1/2, Pow(3, 1/2)), so that tables can state the canonical form.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "pysym/sym_expr.hpp"
#include "pysym/sym_text.hpp"

namespace tn::test {

// Gives the symbolic tests short ways to write expressions and to see how they are stored. The
// builders and operators go through the canonical constructors, so their results are already
// simplified, while tree prints the stored nodes without rearranging them. expect_trees joins the
// two: it builds each row and compares the tree text.
inline SymExpr num(std::int64_t n, std::uint64_t d = 1) {
    return sym_number(rational_new(n, d));
}
inline SymExpr sym(std::string_view name) {
    return sym_symbol(name);
}
inline SymExpr x() {
    return sym_symbol("x");
}
inline SymExpr y() {
    return sym_symbol("y");
}
inline SymExpr pi() {
    return sym_pi();
}
inline SymExpr zoo() {
    return sym_complex_infinity();
}
inline SymExpr nan_node() {
    return sym_nan();
}
inline SymExpr f(SymFunc fn, SymExpr a) {
    return sym_func(fn, std::move(a));
}
inline SymExpr pw(SymExpr b, SymExpr e) {
    return sym_pow(std::move(b), std::move(e));
}

// Operands are taken by value and moved on, so a temporary passes its node along. As the
// constructors simplify, x() - x() is already 0 on return.
inline SymExpr operator+(SymExpr a, SymExpr b) {
    return sym_add(std::move(a), std::move(b));
}
inline SymExpr operator-(SymExpr a, SymExpr b) {
    return sym_sub(std::move(a), std::move(b));
}
inline SymExpr operator*(SymExpr a, SymExpr b) {
    return sym_mul(std::move(a), std::move(b));
}
inline SymExpr operator/(SymExpr a, SymExpr b) {
    return sym_div(std::move(a), std::move(b));
}
inline SymExpr operator-(SymExpr a) {
    return sym_neg(std::move(a));
}
inline SymExpr operator+(SymExpr a, std::int64_t n) {
    return std::move(a) + num(n);
}
inline SymExpr operator-(SymExpr a, std::int64_t n) {
    return std::move(a) - num(n);
}
// A plain integer is accepted only on the left of *, and there is no integer form of /, so tests
// write num(3) or num(2) in those places.
inline SymExpr operator*(std::int64_t n, SymExpr a) {
    return num(n) * std::move(a);
}
inline SymExpr operator+(std::int64_t n, SymExpr a) {
    return num(n) + std::move(a);
}
inline SymExpr operator-(std::int64_t n, SymExpr a) {
    return num(n) - std::move(a);
}

// The elements of an initializer list are const, so they are copied into the vector and not moved.
inline std::vector<SymExpr> list(std::initializer_list<SymExpr> items) {
    return std::vector<SymExpr>(items);
}

inline std::string tree(const SymExpr& e) {
    auto children = [](std::string head, std::span<const SymExpr> ops) {
        head += "(";
        // The separator goes before every operand but the first, so Add with operands 1 and x
        // prints as Add(1, x).
        for (std::size_t i = 0; i < ops.size(); ++i) head += (i ? ", " : "") + tree(ops[i]);
        return head + ")";
    };
    switch (e.kind()) {
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::Symbol:
        case SymKind::ComplexInfinity:
        // Leaves have no structure to show and use the ordinary text, which also ends the
        // recursion.
        case SymKind::NaN: return sym_to_text(e);
        case SymKind::Add: return children("Add", e.operands());
        case SymKind::Mul: return children("Mul", e.operands());
        case SymKind::Pow: return "Pow(" + tree(e.base()) + ", " + tree(e.exponent()) + ")";
        case SymKind::Func: return std::string(sym_func_name(e.func())) + "(" + tree(e.argument()) + ")";
    }
    // Reached only if the kind is none of the enumerators above.
    return "?";
}

// A row of the tables that state the canonical form of what a builder makes.
struct BuiltCase {
    std::string_view what;
    std::function<SymExpr()> build;
    // Compared character by character, so the order of operands in the text matters.
    std::string_view tree;
};

inline void expect_trees(std::span<const BuiltCase> cases) {
    for (const BuiltCase& c : cases) {
        SCOPED_TRACE(c.what);
        // EXPECT lets the remaining rows run after a mismatch.
        EXPECT_EQ(tree(c.build()), c.tree);
    }
}

}  // namespace tn::test
