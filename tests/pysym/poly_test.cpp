// Polynomial values: ring operations and their size bounds, the expression a
// polynomial stands for, the conversions of values, and the Poly and Expr
// answers to the generic value entries.
#include <gtest/gtest.h>

#include "py/boxes.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"
#include "sym_builders.hpp"
#include "sym_values.hpp"

namespace tn::test {
namespace {

// Builds polynomials with rational coefficients, lowest degree first, so {1, 2, 1} reads 1 + 2x +
// x**2, and checks the ring operations, the conversions and the generic value entries on them.
// Many cases are rows of a table, with a label, a builder and the expected text. Results are
// turned into an expression and then into text, so a comparison covers the operation and that
// conversion together. Products and powers come back as optionals, where an empty one means the
// work was declined. One test installs a process-wide conversion hook and must take it out again.
Poly poly_of(std::vector<Rational> cs, std::string_view gen = "x") {
    return Poly{std::move(cs), sym(gen), std::nullopt};
}
// The text shows neither coefficient_exprs nor, for a constant, the generator, so tests that care
// about those look at them directly.
std::string text(const Poly& p) {
    return sym_to_text(poly_to_sym(p));
}
// The result has k + 1 bits: two_to(3) is 8, binary 1000. The size limits below depend on that
// extra bit.
Rational two_to(std::uint64_t k) {
    return rational_from_bigint(bigint_shl(BigInt(1), k));
}

TEST(PolyRing, Operations) {
    struct Case {
        std::string_view what;
        // A function rather than a ready value, so the operation runs inside the row's
        // SCOPED_TRACE and a failure carries its label.
        std::function<Poly()> build;
        std::string_view text;
    };
    const Case cases[] = {
        {"(1 + 2x) + (3 - 2x) drops the zero",
         [] {
             // The sums are 1 + 3 = 4 and 2 - 2 = 0, so the linear term vanishes and a constant is
             // left.
             return poly_add(int_poly({1, 2}), int_poly({3, -2}));
         },
         "4"},
        {"over the longer length",
         [] {
             // The operands have one and three coefficients; the shorter one counts as zero past
             // its end, which gives {1, 0, 5}.
             return poly_add(int_poly({1}), int_poly({0, 0, 5}));
         },
         "5*x**2 + 1"},
        {"a + (-a) is zero",
         [] {
             return poly_add(int_poly({1, 2}), poly_neg(int_poly({1, 2})));
         },
         "0"},
        {"-(1 - 2x)",
         [] {
             return poly_neg(int_poly({1, -2}));
         },
         "2*x - 1"},
        {"(1 + x)(1 - x)",
         [] {
             // The result is dereferenced unchecked, which is valid only because inputs this small
             // are never declined.
             return *poly_mul(int_poly({1, 1}), int_poly({1, -1}));
         },
         "-x**2 + 1"},
        {"times zero",
         [] {
             return *poly_mul(int_poly({1, 1}), int_poly({}));
         },
         "0"},
        {"(x + 1)**0",
         [] {
             return *poly_pow(int_poly({1, 1}), 0);
         },
         "1"},
        {"(x + 1)**3",
         [] {
             return *poly_pow(int_poly({1, 1}), 3);
         },
         "x**3 + 3*x**2 + 3*x + 1"},
        {"0**0", [] { return *poly_pow(int_poly({}), 0); }, "1"},
        {"0**2", [] { return *poly_pow(int_poly({}), 2); }, "0"},
        {"(x/2 + 1/3)**2",
         [] {
             // Squaring 1/3 + x/2 gives 1/9, then 2 * 1/6 = 1/3 for x, then 1/4 for x**2, all as
             // exact fractions.
             return *poly_pow(poly_of({rational_new(1, 3), rational_new(1, 2)}), 2);
         },
         "x**2/4 + x/3 + 1/9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(c.build()), c.text);
    }
}

// The ring operations do not compare generators: an x polynomial added to a t polynomial is read
// as one in t. A caller that must keep the two apart has to compare them first.
TEST(PolyRing, ResultsTakeTheLeftGenerator) {
    EXPECT_EQ(poly_add(int_poly({1}, "t"), int_poly({0, 1}, "x")).generator_name(), "t");
    EXPECT_EQ(poly_mul(int_poly({0, 1}, "t"), int_poly({0, 1}, "x"))->generator_name(), "t");
    EXPECT_EQ(poly_pow(int_poly({0, 1}, "t"), 2)->generator_name(), "t");
    EXPECT_EQ(poly_neg(int_poly({0, 1}, "t")).generator_name(), "t");
}

TEST(PolyRing, NegatesCoefficientExpressions) {
    // The rational coefficients and the expressions set next are separate data, and nothing here
    // requires them to agree.
    Poly p = int_poly({0, 1});
    p.coefficient_exprs = list({sym_sqrt(num(2)), num(1)});
    const Poly n = poly_neg(p);
    ASSERT_TRUE(n.coefficient_exprs);
    EXPECT_EQ(sym_to_text((*n.coefficient_exprs)[0]), "-sqrt(2)");
    EXPECT_EQ(sym_to_text((*n.coefficient_exprs)[1]), "-1");
    // Addition drops the coefficient expressions even when both operands carry them; negation
    // keeps them and negates each.
    EXPECT_FALSE(poly_add(p, p).coefficient_exprs);
}

// GMP aborts the process when an allocation fails: a product whose size could
// pass the bounds is declined instead of computed.
TEST(PolyRing, DeclinesWhatCouldPassTheBounds) {
    const Poly big = poly_of({two_to(2097152), rational_from_i64(1)});  // a coefficient of 2097153 bits
    // The square's constant term would be 2**4194304, which has 4194305 bits.
    EXPECT_FALSE(poly_mul(big, big));
    EXPECT_FALSE(poly_pow(big, 2));
    // The bound is on the result and not on the operand: a wide coefficient times 1 + x stays
    // within it.
    EXPECT_TRUE(poly_mul(big, int_poly({1, 1})));
    // The result would have 2**40 + 1 coefficients, so the decision has to come from the exponent,
    // before any multiplication.
    EXPECT_FALSE(poly_pow(int_poly({1, 1}), std::uint64_t{1} << 40));
    // The largest 64-bit exponent: a size estimate that adds 1 to it would wrap to 0 and look
    // small.
    EXPECT_FALSE(poly_pow(int_poly({1, 1}), ~std::uint64_t{0}));
    // 4096 * 2048 coefficient products pass the work bound.
    const Poly wide = poly_of(std::vector<Rational>(4096, rational_from_i64(1)));
    // 4096 * 2048 is 8388608 products of coefficients, though each coefficient is only 1.
    const Poly half_wide = poly_of(std::vector<Rational>(2048, rational_from_i64(1)));
    EXPECT_FALSE(poly_mul(wide, half_wide));
    // Here the work is 4096 * 2 = 8192 products, so length alone does not cause a refusal.
    EXPECT_TRUE(poly_mul(wide, int_poly({1, 1})));
}

TEST(PolyToSym, Terms) {
    EXPECT_EQ(text(int_poly({1, 2, 1})), "x**2 + 2*x + 1");
    EXPECT_EQ(text(int_poly({})), "0");
    EXPECT_EQ(text(int_poly({0, 1})), "x");
    // The zero coefficient of t leaves no term, and the terms print from the highest power down.
    EXPECT_EQ(text(int_poly({-1, 0, 3}, "t")), "3*t**2 - 1");
    EXPECT_EQ(text(poly_of({rational_new(1, 2)})), "1/2");
}

TEST(ValueToPoly, Conversions) {
    const SymExpr gx = x();
    struct Case {
        std::string_view what;
        std::function<RuntimeValue()> value;
        // The zero polynomial prints as "0", so an empty text cannot be mistaken for it.
        std::string_view text;  // empty: nothing
        std::string_view generator = "x";
    };
    const Case cases[] = {
        {"a Poly in the generator",
         [] {
             return make_poly(int_poly({1, 1}));
         },
         "x + 1"},
        {"a Poly in another generator",
         [] {
             return make_poly(int_poly({1, 1}, "t"));
         },
         ""},
        {"a float", [] { return RuntimeValue::floating(0.5); }, ""},
        {"an int", [] { return RuntimeValue::integer(3); }, "3"},
        {"zero", [] { return RuntimeValue::integer(0); }, "0"},
        {"a bool", [] { return RuntimeValue::boolean(true); }, "1"},
        {"a Fraction", [] { return make_fraction(rational_new(1, 2)); }, "1/2"},
        {"the generator", [] { return make_expr(x()); }, "x"},
        {"a number expression", [] { return make_expr(num(2, 3)); }, "2/3"},
        {"another symbol", [] { return make_expr(y()); }, ""},
        {"a sum (no algebra registered)", [] { return make_expr(x() + 1); }, ""},
        {"a str", [] { return make_str("x"); }, ""},
        {"None", [] { return RuntimeValue::none(); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The requested generator is x in each row; a polynomial in t is turned down, not renamed.
        const std::optional<Poly> p = value_to_poly(c.value(), gx);
        if (c.text.empty()) {
            EXPECT_FALSE(p);
            continue;
        }
        // The optional must hold a value before the next lines dereference it.
        ASSERT_TRUE(p);
        EXPECT_EQ(text(*p), c.text);
        // A constant such as 3 prints without a generator, so this is what shows that it took x.
        EXPECT_EQ(p->generator_name(), c.generator);
    }
}

std::optional<Poly> sum_hook(const SymExpr& node, const SymExpr& generator) {
    if (!node.is(SymKind::Add)) return std::nullopt;
    return Poly{{rational_from_i64(1), rational_from_i64(1)}, generator, std::nullopt};
}

TEST(ValueToPoly, AskTheRegisteredAlgebra) {
    set_value_to_poly_hook(sum_hook);
    const std::optional<Poly> p = value_to_poly(make_expr(x() + 1), x());
    const std::optional<Poly> q = value_to_poly(make_expr(f(SymFunc::Sin, x())), x());
    // The hook is shared by the whole process, so it is removed before the assertions: a failing
    // ASSERT returns at once and would otherwise leave it set for later tests.
    set_value_to_poly_hook(nullptr);
    ASSERT_TRUE(p);
    EXPECT_EQ(text(*p), "x + 1");
    EXPECT_FALSE(q);
    // The same sum that converted a moment ago now gives nothing, which shows that the hook is
    // really gone.
    EXPECT_FALSE(value_to_poly(make_expr(x() + 1), x()));
}

TEST(ValueToSym, Conversions) {
    EXPECT_EQ(sym_to_text(*value_to_sym(make_poly(int_poly({1, 0, 1})))), "x**2 + 1");
    EXPECT_EQ(sym_to_text(*value_to_sym(RuntimeValue::integer(-4))), "-4");
    EXPECT_EQ(sym_to_text(*value_to_sym(make_expr(x() * y()))), "x*y");
    // The message names the value by its Python type, so None appears as NoneType below.
    EXPECT_EQ(value_to_sym(make_str("x")).error(), RuntimeError::type("cannot use str as an expression"));
    EXPECT_EQ(value_to_sym(RuntimeValue::none()).error(),
              RuntimeError::type("cannot use NoneType as an expression"));
    EXPECT_EQ(value_to_sym(make_list({})).error(), RuntimeError::type("cannot use list as an expression"));
}

// A variable may be given as a str or as a bare symbol; a sum or an int gets the same error.
TEST(ValueToVariable, Conversions) {
    EXPECT_EQ(*value_to_variable(make_str("x")), "x");
    EXPECT_EQ(*value_to_variable(make_expr(sym("omega"))), "omega");
    EXPECT_EQ(value_to_variable(make_expr(x() + 1)).error(), RuntimeError::type("a variable is expected"));
    EXPECT_EQ(value_to_variable(RuntimeValue::integer(1)).error(),
              RuntimeError::type("a variable is expected"));
    EXPECT_EQ(make_type_error("subs() arguments"), RuntimeError::type("subs() arguments"));
}

TEST(PolyValue, GenericEntries) {
    const RuntimeValue p = make_poly(int_poly({1, 2, 1}));
    EXPECT_EQ(value_repr(p), "Poly(x**2 + 2*x + 1, x, domain='QQ')");
    EXPECT_EQ(value_str(p), "Poly(x**2 + 2*x + 1, x, domain='QQ')");
    // The zero polynomial still prints its generator, which the coefficient list alone could not
    // supply.
    EXPECT_EQ(value_repr(make_poly(int_poly({}))), "Poly(0, x, domain='QQ')");
    EXPECT_TRUE(value_truthy(p));
    EXPECT_FALSE(value_truthy(make_poly(int_poly({}))));
    EXPECT_TRUE(value_eq(p, make_poly(int_poly({1, 2, 1}))));
    // Equality covers the generator as well as the coefficients.
    EXPECT_FALSE(value_eq(p, make_poly(int_poly({1, 2, 1}, "t"))));
    EXPECT_FALSE(value_eq(p, make_poly(int_poly({1, 2}))));
    Poly with_exprs = int_poly({1, 2, 1});
    // These expressions equal the rational coefficients 1, 2, 1, yet having them on one side only
    // makes the two values unequal.
    with_exprs.coefficient_exprs = list({num(1), num(2), num(1)});
    EXPECT_FALSE(value_eq(p, make_poly(with_exprs)));
    EXPECT_TRUE(value_eq(make_poly(with_exprs), make_poly(with_exprs)));
    // A Poly does not equal the expression it stands for, whereas a number expression does equal
    // the matching int.
    EXPECT_FALSE(value_eq(p, make_expr(poly_to_sym(value_poly(p)))));
}

TEST(ExprValue, GenericEntries) {
    EXPECT_EQ(value_repr(make_expr(x() + 1)), "x + 1");
    EXPECT_EQ(value_str(make_expr(num(-1, 2))), "-1/2");
    EXPECT_FALSE(value_truthy(make_expr(num(0))));
    EXPECT_TRUE(value_truthy(make_expr(x())));
    // Complex infinity counts as true; of the expressions here only 0 is false.
    EXPECT_TRUE(value_truthy(make_expr(zoo())));
    EXPECT_EQ(*value_to_f64(make_expr(pi())), 3.141592653589793);
    // A free symbol and zoo have no float value, and both give the same type error instead of a
    // nan or an infinity.
    EXPECT_EQ(value_to_f64(make_expr(x())).error(), RuntimeError::type("Cannot convert expression to float"));
    EXPECT_EQ(value_to_f64(make_expr(zoo())).error(),
              RuntimeError::type("Cannot convert expression to float"));
    EXPECT_TRUE(value_eq(make_expr(num(2)), RuntimeValue::integer(2)));
}

}  // namespace
}  // namespace tn::test
