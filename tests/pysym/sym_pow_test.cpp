// Canonical powers, exact powers of numbers and their size bounds, and the
// extraction of perfect powers from roots.
#include <gtest/gtest.h>

#include <functional>

#include "sym_builders.hpp"

namespace tn::test {
namespace {

// Takes decimal text because several cases need integers beyond 64 bits. The parse result is
// dereferenced without a check, so the text must be a valid integer; a leading minus is used
// below.
SymExpr big(std::string_view decimal) {
    return sym_number(rational_from_bigint(*bigint_from_decimal(decimal)));
}
// Both parts are parsed as in big and must be valid decimal text. The denominator must not be
// zero.
SymExpr ratio(std::string_view n, std::string_view d) {
    return sym_number(rational_from_bigints(*bigint_from_decimal(n), *bigint_from_decimal(d)));
}

// The order of the rules shows where two of them meet. nan comes before the zero exponent, so
// nan**0 is nan while zoo**0 is 1. A base of 1 comes before a zoo exponent, so 1**zoo is 1. Zero
// with a symbolic exponent stays a power, since its value depends on the sign of the exponent.
TEST(SymPow, Rules) {
    // Nested exponents multiply when the outer one is an integer: (x**(1/2))**2 is x. A fractional
    // outer exponent needs care, because (x**2)**(1/2) is Abs(x) and not x, while (x**4)**(1/2) is
    // x**2, which is never negative for real x. In the same way a product is split into powers of
    // its factors for an integer exponent but not for 1/2: (2x)**-1 splits and (2x)**(1/2) does
    // not.
    const BuiltCase cases[] = {
        {"x**0", [] { return pw(x(), num(0)); }, "1"},
        {"zoo**0", [] { return pw(zoo(), num(0)); }, "1"},
        {"nan**0", [] { return pw(nan_node(), num(0)); }, "nan"},
        {"x**nan", [] { return pw(x(), nan_node()); }, "nan"},
        {"1**x", [] { return pw(num(1), x()); }, "1"},
        {"1**zoo", [] { return pw(num(1), zoo()); }, "1"},
        {"x**1", [] { return pw(x(), num(1)); }, "x"},
        {"E**x", [] { return pw(sym_e(), x()); }, "exp(x)"},
        {"E**2", [] { return pw(sym_e(), num(2)); }, "exp(2)"},
        {"E**0", [] { return pw(sym_e(), num(0)); }, "1"},
        {"E**1", [] { return pw(sym_e(), num(1)); }, "E"},
        {"zoo**2", [] { return pw(zoo(), num(2)); }, "zoo"},
        {"zoo**-1", [] { return pw(zoo(), num(-1)); }, "0"},
        {"zoo**x", [] { return pw(zoo(), x()); }, "nan"},
        {"0**3", [] { return pw(num(0), num(3)); }, "0"},
        {"0**-1", [] { return pw(num(0), num(-1)); }, "zoo"},
        {"0**(1/2)", [] { return pw(num(0), num(1, 2)); }, "0"},
        {"0**(-1/2)", [] { return pw(num(0), num(-1, 2)); }, "zoo"},
        {"0**x", [] { return pw(num(0), x()); }, "Pow(0, x)"},
        {"2**-2", [] { return pw(num(2), num(-2)); }, "1/4"},
        {"(2/3)**3", [] { return pw(num(2, 3), num(3)); }, "8/27"},
        {"(2/3)**-2", [] { return pw(num(2, 3), num(-2)); }, "9/4"},
        {"(-2)**3", [] { return pw(num(-2), num(3)); }, "-8"},
        {"9**(1/2)", [] { return pw(num(9), num(1, 2)); }, "3"},
        {"2**(1/2)", [] { return pw(num(2), num(1, 2)); }, "Pow(2, 1/2)"},
        {"(-4)**(1/2)", [] { return pw(num(-4), num(1, 2)); }, "Pow(-4, 1/2)"},
        {"(-8)**(1/3)", [] { return pw(num(-8), num(1, 3)); }, "Pow(-8, 1/3)"},
        {"2**x", [] { return pw(num(2), x()); }, "Pow(2, x)"},
        {"(x**2)**3", [] { return pw(pw(x(), num(2)), num(3)); }, "Pow(x, 6)"},
        {"(x**(1/2))**2", [] { return pw(pw(x(), num(1, 2)), num(2)); }, "x"},
        {"(x**2)**(1/2)", [] { return pw(pw(x(), num(2)), num(1, 2)); }, "Abs(x)"},
        {"(x**4)**(1/2)", [] { return pw(pw(x(), num(4)), num(1, 2)); }, "Pow(x, 2)"},
        {"(x**-2)**(1/2)", [] { return pw(pw(x(), num(-2)), num(1, 2)); }, "Pow(Pow(x, -2), 1/2)"},
        {"(pi**2)**(1/2)", [] { return pw(pw(pi(), num(2)), num(1, 2)); }, "Pow(Pow(pi, 2), 1/2)"},
        {"(x*y)**2", [] { return pw(x() * y(), num(2)); }, "Mul(Pow(x, 2), Pow(y, 2))"},
        {"(2*x)**-1", [] { return pw(2 * x(), num(-1)); }, "Mul(1/2, Pow(x, -1))"},
        {"(2*x)**(1/2)", [] { return pw(2 * x(), num(1, 2)); }, "Pow(Mul(2, x), 1/2)"},
        {"exp(x)**3", [] { return pw(f(SymFunc::Exp, x()), num(3)); }, "exp(Mul(3, x))"},
        {"Abs(x)**2", [] { return pw(f(SymFunc::Abs, x()), num(2)); }, "Pow(x, 2)"},
        {"Abs(x)**-2", [] { return pw(f(SymFunc::Abs, x()), num(-2)); }, "Pow(x, -2)"},
        {"Abs(x)**3", [] { return pw(f(SymFunc::Abs, x()), num(3)); }, "Pow(Abs(x), 3)"},
        // The merged Abs(x)**2 is x**2, which meets the x**4 beside it.
        {"Abs(x)*(Abs(x)*x**4)",
         [] { return f(SymFunc::Abs, x()) * (f(SymFunc::Abs, x()) * pw(x(), num(4))); }, "Pow(x, 6)"},
        {"Abs(x)*(Abs(x)*x**4*y)*y",
         [] { return f(SymFunc::Abs, x()) * (f(SymFunc::Abs, x()) * pw(x(), num(4)) * y()) * y(); },
         "Mul(Pow(x, 6), Pow(y, 2))"},
        {"(x**y)**2", [] { return pw(pw(x(), y()), num(2)); }, "Pow(x, Mul(2, y))"},
        {"(x**2)**y", [] { return pw(pw(x(), num(2)), y()); }, "Pow(Pow(x, 2), y)"},
        {"(x + 1)**2", [] { return pw(x() + 1, num(2)); }, "Pow(Add(1, x), 2)"},
    };
    expect_trees(cases);
}

// Perfect powers leave the root and the remainder stays under it: 72 is 6**2 * 2, so its square
// root is 6 * 2**(1/2). An exponent outside 0 to 1 gives up its integer part: 2**(-1/2) is 2**-1 *
// 2**(1/2), printed with coefficient 1/2. For the cube root of 2**100, 100 = 3 * 33 + 1, which
// gives 2**33 = 8589934592 times 2**(1/3).
TEST(SymPowNumbers, ExactRoots) {
    const BuiltCase cases[] = {
        {"8**(1/2)", [] { return pw(num(8), num(1, 2)); }, "Mul(2, Pow(2, 1/2))"},
        {"4**(1/2)", [] { return pw(num(4), num(1, 2)); }, "2"},
        {"(3/4)**(1/2)", [] { return pw(num(3, 4), num(1, 2)); }, "Mul(1/2, Pow(3, 1/2))"},
        {"2**(-1/2)", [] { return pw(num(2), num(-1, 2)); }, "Mul(1/2, Pow(2, 1/2))"},
        {"16**(3/4)", [] { return pw(num(16), num(3, 4)); }, "8"},
        {"12**(1/2)", [] { return pw(num(12), num(1, 2)); }, "Mul(2, Pow(3, 1/2))"},
        {"(3/2)**(1/2)", [] { return pw(num(3, 2), num(1, 2)); }, "Mul(Pow(3, 1/2), Pow(2, -1/2))"},
        {"2**(3/2)", [] { return pw(num(2), num(3, 2)); }, "Mul(2, Pow(2, 1/2))"},
        {"27**(-2/3)", [] { return pw(num(27), num(-2, 3)); }, "1/9"},
        {"(1/8)**(1/3)", [] { return pw(num(1, 8), num(1, 3)); }, "1/2"},
        {"(8/3)**(1/3)", [] { return pw(num(8, 3), num(1, 3)); }, "Mul(2, Pow(3, -1/3))"},
        {"72**(1/2)", [] { return pw(num(72), num(1, 2)); }, "Mul(6, Pow(2, 1/2))"},
        {"large prime squared", [] { return pw(big("1000006000009"), num(1, 2)); }, "1000003"},
        {"2**100 cube root", [] { return pw(big("1267650600228229401496703205376"), num(1, 3)); },
         "Mul(8589934592, Pow(2, 1/3))"},
    };
    expect_trees(cases);
}

// GMP aborts the process when an allocation fails, so a power that could pass
// max_exact_bits stays an unevaluated node instead of being computed.
TEST(SymPowNumbers, DeclinesWhatCouldNotBeBounded) {
    // The size is estimated before computing, as bit length times exponent: 2 has 2 bits, and 2 *
    // 2097153 = 4194306 exceeds 4194304. Bases 0, 1 and -1 do not grow, so they are answered even
    // for huge exponents, with -1 going by parity. In a fractional exponent the integer part is
    // bounded too: 2199023255553/2 has the integer part 2**40. Squaring a declined power doubles
    // its exponent without computing anything.
    const BuiltCase cases[] = {
        {"2**(2**21 + 1): 4194306 bits", [] { return pw(num(2), num(2097153)); }, "Pow(2, 2097153)"},
        {"(1/3)**(2**21 + 1) bounds the denominator", [] { return pw(num(1, 3), num(2097153)); },
         "Pow(1/3, 2097153)"},
        {"3**-(2**21 + 1) through the reciprocal", [] { return pw(num(3), num(-2097153)); },
         "Pow(3, -2097153)"},
        {"an exponent beyond 64 bits", [] { return pw(num(2), big("18446744073709551616")); },
         "Pow(2, 18446744073709551616)"},
        {"0 to an exponent beyond 64 bits", [] { return pw(num(0), big("18446744073709551616")); }, "0"},
        {"0 to a negative exponent beyond 64 bits", [] { return pw(num(0), big("-18446744073709551616")); },
         "zoo"},
        {"(-1)**(10**18) does not grow", [] { return pw(num(-1), big("1000000000000000000")); }, "1"},
        {"(-1)**(10**18 + 1)", [] { return pw(num(-1), big("1000000000000000001")); }, "-1"},
        {"a root degree of 2**32", [] { return pw(num(2), ratio("1", "4294967296")); },
         "Pow(2, 1/4294967296)"},
        {"an integer part beyond 64 bits", [] { return pw(num(2), ratio("36893488147419103233", "2")); },
         "Pow(2, 36893488147419103233/2)"},
        {"an integer part too large to compute", [] { return pw(num(2), ratio("2199023255553", "2")); },
         "Pow(2, 2199023255553/2)"},
        {"a declined power stays through a product", [] { return pw(num(2), num(2097153)) * x(); },
         "Mul(x, Pow(2, 2097153))"},
        {"squaring a declined power", [] { return pw(pw(num(2), num(2097153)), num(2)); }, "Pow(2, 4194306)"},
    };
    expect_trees(cases);
}

TEST(SymPowNumbers, ComputesUpToTheBound) {
    // 2**2097152 has 2097153 bits, within the bound of 4194304.
    const SymExpr p = pw(num(2), num(2097152));
    // A fatal assertion, because number() is read next and needs a number node.
    ASSERT_TRUE(p.is_number());
    EXPECT_EQ(p.number().numerator_bits(), 2097153u);
    // The exponent is 524287 + 1/2. The integer part gives 2**1048574 and the square root of 4
    // adds one more factor of 2.
    const SymExpr q = pw(num(4), num(1048575, 2));  // 4**(1048575/2) = 2**1048575
    ASSERT_TRUE(q.is_number());
    EXPECT_EQ(q.number().numerator_bits(), 1048576u);
}

TEST(SymPowNumbers, DeclinedDirectly) {
    // -8 is a perfect cube, but a negative base is not given a real root here. The empty result is
    // what leaves Pow(-8, 1/3) unevaluated in the rules above.
    EXPECT_FALSE(sym_pow_numbers(rational_new(-8, 1), rational_new(1, 3)));
    EXPECT_FALSE(sym_pow_numbers(rational_new(2, 1), rational_new(2097153, 1)));
    // Zero to the integer 0 counts as e < 1 here; sym_pow answers 1 before asking.
    EXPECT_EQ(tree(*sym_pow_numbers(rational_new(0, 1), rational_new(0, 1))), "zoo");
}

// The split satisfies m = a**q * c, with the q-th powers that were found gathered in a: 72 = 6**2
// * 2 gives a = 6 and c = 2. When nothing can be taken out, a is 1 and c is m.
TEST(ExtractPowerFactor, SplitsPerfectPowers) {
    struct Case {
        std::string_view m;
        std::uint64_t q;
        std::string_view a, c;
    };
    // Large prime factors are found through an exact root of what is left: 4000024000036 first
    // yields 2**2, then 1000003**2, and a is 2 * 1000003 = 2000006. The last case is 1000003**2 +
    // 1, one above a perfect square, so a rounded root taken as exact would give a wrong answer
    // there.
    const Case cases[] = {
        {"8", 2, "2", "2"},
        {"72", 2, "6", "2"},
        {"1", 2, "1", "1"},
        {"7", 2, "1", "7"},
        {"16", 4, "2", "1"},
        {"12157665459056928801", 40, "3", "1"},                     // 3**40
        {"1267650600228229401496703205376", 3, "8589934592", "2"},  // 2**100
        {"1000006000009", 2, "1000003", "1"},                       // a prime above the trial bases, squared
        {"4000024000036", 2, "2000006", "1"},                       // 2**2 * 1000003**2
        {"1000009000027000027", 3, "1000003", "1"},
        {"1000006000010", 2, "1", "1000006000010"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m);
        const PowerFactor p = extract_power_factor(*bigint_from_decimal(c.m), c.q);
        // Both parts are compared as decimal text, which keeps values beyond 64 bits exact.
        EXPECT_EQ(bigint_to_decimal(p.a), c.a);
        EXPECT_EQ(bigint_to_decimal(p.c), c.c);
    }
}

// A root degree near 2**32 must not compute 2**q (about 512 MiB) or use a float root.
TEST(ExtractPowerFactor, HugeRootDegreesSkipEveryTrialBase) {
    // The largest degree that fits 32 bits. The number tested is 2**64, with 65 bits, so no base
    // of 2 or more raised to this degree can divide it, and a must stay 1.
    const std::uint64_t q = 4294967295u;
    const PowerFactor p = extract_power_factor(*bigint_from_decimal("18446744073709551616"), q);
    EXPECT_EQ(bigint_to_decimal(p.a), "1");
    EXPECT_EQ(bigint_to_decimal(p.c), "18446744073709551616");
    EXPECT_EQ(tree(pw(num(2), ratio("1", "4294967295"))), "Pow(2, 1/4294967295)");
    // The exponent is 1 + 1/4294967295, so one whole factor 3 comes out and the tiny root stays a
    // power.
    EXPECT_EQ(tree(pw(num(3), ratio("4294967296", "4294967295"))), "Mul(3, Pow(3, 1/4294967295))");
}

// The result is a list with one entry for each factor in the given order, neither sorted nor
// merged. Each entry goes through the power rules: 2**3 is 8, and (y**2)**3 multiplies the
// exponents to y**6.
TEST(SymPowFactors, PowersEachFactorInOrder) {
    const std::vector<SymExpr> factors = list({num(2), x(), pw(y(), num(2))});
    const std::vector<SymExpr> out = sym_pow_factors(factors, num(3));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(tree(out[0]), "8");
    EXPECT_EQ(tree(out[1]), "Pow(x, 3)");
    EXPECT_EQ(tree(out[2]), "Pow(y, 6)");
}

// Division is multiplication by the power -1, so x / x merges the exponents 1 and -1 to 0 and
// gives 1 without asking whether x may be zero. Negation multiplies by -1, which is spread over a
// lone sum and cancels when applied twice.
TEST(SymPow, SmallConstructors) {
    const BuiltCase cases[] = {
        {"x / x", [] { return x() / x(); }, "1"},
        {"-0", [] { return -num(0); }, "0"},
        {"-(-x)", [] { return -(-x()); }, "x"},
        {"x / y", [] { return x() / y(); }, "Mul(x, Pow(y, -1))"},
        {"1 / 2", [] { return num(1) / num(2); }, "1/2"},
        {"sqrt(4)", [] { return sym_sqrt(num(4)); }, "2"},
        {"sqrt(x)", [] { return sym_sqrt(x()); }, "Pow(x, 1/2)"},
        {"-(x + 1)", [] { return -(x() + 1); }, "Add(-1, Mul(-1, x))"},
    };
    expect_trees(cases);
    EXPECT_TRUE(sym_is_one(num(1)));
    // The power has already been reduced to the number 1 when it is built, so the test sees a
    // number and not a power.
    EXPECT_TRUE(sym_is_one(pw(x(), num(0))));
    // A numerator of 1 is not enough; the denominator must be 1 too.
    EXPECT_FALSE(sym_is_one(num(1, 2)));
    EXPECT_FALSE(sym_is_one(x()));
}

}  // namespace
}  // namespace tn::test
