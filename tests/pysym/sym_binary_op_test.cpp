// The symbolic operator back-end: polynomial arithmetic while both operands
// are polynomials, canonical expressions otherwise, and its refusals.
#include <gtest/gtest.h>

#include "py/boxes.hpp"
#include "py/operator_backends.hpp"
#include "py/value_text.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"
#include "sym_builders.hpp"
#include "sym_values.hpp"

namespace tn::test {
namespace {

// Passes pairs of runtime values and an operator to sym_binary_op and reads its layered answer:
// empty when the back-end leaves the operation to others, otherwise a result or an error. Result
// tables run through expect_results, which checks the kind as well as the text, because the kind
// tells whether the arithmetic stayed polynomial or fell back to an expression. Refusals compare
// the complete error. A separate case follows a product too large for a polynomial into the
// expression that replaces it.
RuntimeValue Q(std::int64_t n, std::uint64_t d) {
    return make_fraction(rational_new(n, d));
}

// The operands are builders, so each row makes fresh values when it runs, within its own trace.
struct OpCase {
    std::string_view what;
    std::function<RuntimeValue()> a;
    std::string_view op;
    std::function<RuntimeValue()> b;
    // Needed beside the text: 2x / 2 must come out as an expression, although a polynomial could
    // hold the result x.
    ValueKind kind;  // of the result
    std::string_view repr;
};

// A failed ASSERT returns from this helper, so the rows after it do not run; a failed EXPECT lets
// them go on.
void expect_results(std::span<const OpCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BackendAnswer answer = sym_binary_op(c.a(), c.b(), c.op);
        // The outer layer says whether the back-end took the operation at all. It must be checked
        // before the inner one is read.
        ASSERT_TRUE(answer);
        // The inner layer holds either the result or the error; on failure the error's own text is
        // printed.
        ASSERT_TRUE(answer->has_value()) << answer->error().debug_text();
        EXPECT_EQ((*answer)->kind(), c.kind);
        EXPECT_EQ(value_repr(**answer), c.repr);
    }
}

TEST(SymBinaryOp, Expressions) {
    constexpr ValueKind E = ValueKind::Expr;
    // Ints, bools, Fractions and big ints enter as exact numbers, so True + x is x + 1 and 2**64
    // keeps all its digits. Division by zero, 0 / 0 included, gives zoo and not an error.
    const OpCase cases[] = {
        {"x + 1", X, "+", [] { return RuntimeValue::integer(1); }, E, "x + 1"},
        {"1 + x", [] { return RuntimeValue::integer(1); }, "+", X, E, "x + 1"},
        {"x - x", X, "-", X, E, "0"},
        {"2 - x", [] { return RuntimeValue::integer(2); }, "-", X, E, "-x + 2"},
        {"x / 0", X, "/", [] { return RuntimeValue::integer(0); }, E, "zoo"},
        {"x / False", X, "/", [] { return RuntimeValue::boolean(false); }, E, "zoo"},
        {"0 / 0", [] { return make_expr(num(0)); }, "/", [] { return RuntimeValue::integer(0); }, E, "zoo"},
        {"x / 2", X, "/", [] { return RuntimeValue::integer(2); }, E, "x/2"},
        {"Fraction(1, 2) * x", [] { return Q(1, 2); }, "*", X, E, "x/2"},
        {"True + x", [] { return RuntimeValue::boolean(true); }, "+", X, E, "x + 1"},
        {"2**64 * x", [] { return make_bigint_value(bigint_shl(BigInt(1), 64)); }, "*", X, E,
         "18446744073709551616*x"},
        {"x ** 2", X, "**", [] { return RuntimeValue::integer(2); }, E, "x**2"},
        {"2 ** x", [] { return RuntimeValue::integer(2); }, "**", X, E, "2**x"},
        {"x ** x", X, "**", X, E, "x**x"},
        {"x * x", X, "*", X, E, "x**2"},
    };
    expect_results(cases);
}

TEST(SymBinaryOp, Polynomials) {
    constexpr ValueKind PK = ValueKind::Poly;
    constexpr ValueKind E = ValueKind::Expr;
    // A result stays a polynomial for +, - and * when both sides are polynomials in one generator,
    // and for ** with a whole exponent from 0 to 512. Division gives an expression.
    const OpCase cases[] = {
        {"Poly * Poly",
         [] {
             return P({1, 1});
         },
         "*",
         [] {
             // {1, 1} times {-1, 1} gives -1, then -1 + 1 = 0 for x, then 1 for x**2, so the
             // middle term drops out.
             return P({-1, 1});
         },
         PK, "Poly(x**2 - 1, x, domain='QQ')"},
        {"Poly + 1",
         [] {
             return P({0, 1});
         },
         "+", [] { return RuntimeValue::integer(1); }, PK, "Poly(x + 1, x, domain='QQ')"},
        {"2 - Poly takes its generator", [] { return RuntimeValue::integer(2); }, "-",
         [] {
             // The int on the left has no generator of its own, so the result takes t from the
             // right operand.
             return P({0, 1}, "t");
         },
         PK, "Poly(-t + 2, t, domain='QQ')"},
        {"Poly + x", [] { return P({1}); }, "+", X, PK, "Poly(x + 1, x, domain='QQ')"},
        {"Poly * Fraction",
         [] {
             return P({0, 1});
         },
         "*", [] { return Q(1, 2); }, PK, "Poly(x/2, x, domain='QQ')"},
        {"different generators give an expression",
         [] {
             return P({0, 1}, "t");
         },
         "+",
         [] {
             // The ring operations would silently read both sides in the left generator, so
             // differing generators must lead to an expression.
             return P({1, 1}, "x");
         },
         E, "t + x + 1"},
        {"Poly ** 2",
         [] {
             return P({1, 1});
         },
         "**", [] { return RuntimeValue::integer(2); }, PK, "Poly(x**2 + 2*x + 1, x, domain='QQ')"},
        {"Poly ** 0",
         [] {
             return P({1, 1});
         },
         "**", [] { return RuntimeValue::integer(0); }, PK, "Poly(1, x, domain='QQ')"},
        {"Poly ** 512",
         [] {
             // 512 is the largest exponent that keeps the polynomial form; the next row, one
             // higher, gives an expression.
             return P({0, 1});
         },
         "**", [] { return RuntimeValue::integer(512); }, PK, "Poly(x**512, x, domain='QQ')"},
        {"Poly ** 513",
         [] {
             return P({0, 1});
         },
         "**", [] { return RuntimeValue::integer(513); }, E, "x**513"},
        {"Poly ** -1",
         [] {
             // A negative power is no polynomial, so the base becomes an expression and the result
             // is its reciprocal.
             return P({1, 1});
         },
         "**", [] { return RuntimeValue::integer(-1); }, E, "1/(x + 1)"},
        {"Poly ** Fraction(1, 2)",
         [] {
             return P({1, 1});
         },
         "**", [] { return Q(1, 2); }, E, "sqrt(x + 1)"},
        {"Poly ** Fraction(2, 1)",
         [] {
             // A Fraction with denominator 1 counts as the whole exponent 2, unlike the 1/2 in the
             // row before.
             return P({0, 1});
         },
         "**", [] { return Q(2, 1); }, PK, "Poly(x**2, x, domain='QQ')"},
        {"2 ** Poly", [] { return RuntimeValue::integer(2); }, "**",
         [] {
             // Only the base can keep the polynomial form; with the polynomial in the exponent the
             // result is an expression.
             return P({0, 1});
         },
         E, "2**x"},
        {"Poly / 2",
         [] {
             return P({0, 2});
         },
         "/", [] { return RuntimeValue::integer(2); }, E, "x"},
        {"Poly / 0",
         [] {
             return P({0, 1});
         },
         "/", [] { return RuntimeValue::integer(0); }, E, "zoo"},
        {"Poly + y is an expression",
         [] {
             // The symbol y is not a polynomial in x, so the sum leaves the polynomial form
             // instead of failing.
             return P({0, 1});
         },
         "+", [] { return make_expr(y()); }, E, "x + y"},
        {"Poly * y",
         [] {
             // The polynomial enters the product as the sum x + 1 and is not multiplied out.
             return P({1, 1});
         },
         "*", [] { return make_expr(y()); }, E, "y*(x + 1)"},
    };
    expect_results(cases);
}

// A product whose coefficients could pass max_exact_bits is not computed as a
// polynomial; the expression it falls back to keeps the oversized number apart.
TEST(SymBinaryOp, OversizedProductsFallBackToExpressions) {
    // The polynomial is 2**2097152 * x, with a zero constant term.
    Poly big{{Rational(), rational_from_bigint(bigint_shl(BigInt(1), 2097152))}, x(), std::nullopt};
    const RuntimeValue p = make_poly(std::move(big));
    // The square would need the coefficient 2**4194304, which has 4194305 bits.
    const BackendAnswer answer = sym_binary_op(p, p, "*");
    ASSERT_TRUE(answer && answer->has_value());
    ASSERT_TRUE((*answer)->is(ValueKind::Expr));
    const SymExpr& e = value_expr(**answer);
    ASSERT_TRUE(e.is(SymKind::Mul));
    // The three factors are one copy of the number, the other copy as a power, and x**2.
    ASSERT_EQ(e.operands().size(), 3u);
    // 2097153 bits is the size of a single original coefficient, so the two numbers were not
    // multiplied together.
    EXPECT_EQ(e.operands()[0].number().numerator_bits(), 2097153u);
    EXPECT_TRUE(e.operands()[1].is(SymKind::Pow));
    // An exponent of 1 normally folds away. Here it stays, since a plain number may stand only as
    // the first factor of a product.
    EXPECT_TRUE(sym_is_one(e.operands()[1].exponent()));
    EXPECT_EQ(tree(e.operands()[2]), "Pow(x, 2)");
}

TEST(SymBinaryOp, Refusals) {
    struct Case {
        std::string_view what;
        std::function<RuntimeValue()> a;
        std::string_view op;
        std::function<RuntimeValue()> b;
        // The wording depends on the symbolic operand: an Expr reports the operator, a Poly
        // reports the type that cannot become an expression.
        RuntimeError error;
    };
    const Case cases[] = {
        {"x + 1.5", X, "+", [] { return RuntimeValue::floating(1.5); },
         RuntimeError::type("unsupported operand for +")},
        {"1.5 * x", [] { return RuntimeValue::floating(1.5); }, "*", X,
         RuntimeError::type("unsupported operand for *")},
        {"complex * x", [] { return RuntimeValue::complex(1, 1); }, "*", X,
         RuntimeError::type("unsupported operand for *")},
        {"x ** str", X, "**", [] { return make_str("a"); }, RuntimeError::type("unsupported operand for **")},
        {"x / None", X, "/", [] { return RuntimeValue::none(); },
         RuntimeError::type("unsupported operand for /")},
        {"Poly + str",
         [] {
             return P({0, 1});
         },
         "+", [] { return make_str("a"); }, RuntimeError::type("cannot use str as an expression")},
        {"list * Poly", [] { return make_list({}); }, "*",
         [] {
             // The symbolic operand may be on either side: a list on the left is refused here just
             // as a str on the right is.
             return P({0, 1});
         },
         RuntimeError::type("cannot use list as an expression")},
        {"Poly + 1.5",
         [] {
             return P({0, 1});
         },
         "+", [] { return RuntimeValue::floating(1.5); },
         RuntimeError::type("cannot use float as an expression")},
        {"Poly ** 2.0",
         [] {
             // The float 2.0 is refused although its value is whole, while Fraction(2, 1) is
             // accepted as an exponent.
             return P({0, 1});
         },
         "**", [] { return RuntimeValue::floating(2.0); },
         RuntimeError::type("cannot use float as an expression")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const BackendAnswer answer = sym_binary_op(c.a(), c.b(), c.op);
        // A refusal is still an answer: the back-end claims the operation and reports the error
        // itself.
        ASSERT_TRUE(answer);
        // error() may be read only when no value is held, so this has to stop the test first.
        ASSERT_FALSE(answer->has_value());
        EXPECT_EQ(answer->error(), c.error);
    }
}

// With no symbolic operand the answer is empty, not an error, even for a Fraction times a float or
// for two strs.
TEST(SymBinaryOp, NotMine) {
    EXPECT_FALSE(sym_binary_op(RuntimeValue::integer(1), RuntimeValue::integer(2), "+"));
    EXPECT_FALSE(sym_binary_op(Q(1, 2), RuntimeValue::floating(1.0), "*"));
    EXPECT_FALSE(sym_binary_op(make_str("a"), make_str("b"), "+"));
}

}  // namespace
}  // namespace tn::test
