// The exact polynomial algorithms: long division, gcd and square-free
// decomposition, checked against coefficients computed with python3's
// fractions from polynomials of known factors, and against the identities
// they must satisfy on random polynomials.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "pysym/sym_text.hpp"
#include "sym/poly_algebra.hpp"
#include "sym/poly_gcd_modular.hpp"

namespace tn::test {
namespace {

// The sign goes in the numerator, since the denominator is unsigned: q(-1, 3) is -1/3, and q(5) is
// the integer 5.
Rational q(std::int64_t n, std::uint64_t d = 1) {
    return rational_new(n, d);
}
using Coefficients = std::vector<Rational>;
// Coefficients run by ascending degree, the place being the power: {q(4), q(2)} is 2x + 4. The
// zero polynomial is the empty list, and every polynomial here is in the one symbol x.
Poly poly(Coefficients cs) {
    return poly_from_rationals(std::move(cs), sym_symbol("x"));
}
// Goes through the symbolic tree, so terms print in the order of the tree's printer, not in the
// ascending order of the coefficients: {q(2), q(1)} reads "x + 2".
std::string text(const Poly& p) {
    return sym_to_text(poly_to_sym(p));
}
// An empty result of poly_mul becomes an exception, so a product that is too large ends the test
// there instead of feeding a missing polynomial to later checks.
Poly product(const Poly& a, const Poly& b) {
    std::optional<Poly> p = poly_mul(a, b);
    if (!p) throw std::runtime_error("product past the size bounds");
    return std::move(*p);
}

// The results are computed while the table is built, before any trace is set; the loop only
// compares them.
TEST(PolyAlgebra, SingleOperations) {
    struct Case {
        std::string_view what;
        Poly result;
        std::string_view text;
    };
    // Monic divides by the leading coefficient: for -x**2/3 + 1 that is -1/3, which turns the
    // constant 1 into -3. The square-free part keeps each factor once and drops the constant: x**3
    // - x**2 is x**2 (x - 1), which leaves x(x - 1) = x**2 - x.
    const Case cases[] = {
        {"monic 2x + 4", poly_monic(poly({q(4), q(2)})), "x + 2"},
        {"monic 5", poly_monic(poly({q(5)})), "1"},
        {"monic 0", poly_monic(poly({})), "0"},
        {"monic -x**2/3 + 1", poly_monic(poly({q(1), q(0), q(-1, 3)})), "x**2 - 3"},
        {"diff of a constant", poly_diff(poly({q(7)})), "0"},
        {"diff x**3/3 + x", poly_diff(poly({q(0), q(1), q(0), q(1, 3)})), "x**2 + 1"},
        {"integrate 0", poly_integrate(poly({})), "0"},
        {"integrate 3", poly_integrate(poly({q(3)})), "3*x"},
        {"integrate x", poly_integrate(poly({q(0), q(1)})), "x**2/2"},
        {"integrate 1 + 2x + 3x**2", poly_integrate(poly({q(1), q(2), q(3)})), "x**3 + x**2 + x"},
        {"sqf_part x**3 - x**2", poly_sqf_part(poly({q(0), q(0), q(-1), q(1)})), "x**2 - x"},
        {"sqf_part 4(x + 1)**2", poly_sqf_part(poly({q(4), q(8), q(4)})), "x + 1"},
        {"sqf_part 3", poly_sqf_part(poly({q(3)})), "1"},
        {"sqf_part 0", poly_sqf_part(poly({})), "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(text(c.result), c.text);
        // The text would not show a zero stored above the true degree, so the coefficients are
        // checked directly: the last one is nonzero, or the list is empty for the polynomial 0.
        EXPECT_TRUE(c.result.coefficients.empty() || !c.result.coefficients.back().is_zero());
    }
}

// python3: long division over Fraction, quotient and remainder by ascending degree.
TEST(PolyAlgebra, DivisionMatchesFractions) {
    struct Case {
        Coefficients f, g, quotient, remainder;
    };
    // First case by hand: (x - 1)(x + 1) + 2 = x**2 + 1, so the quotient is x - 1 and the
    // remainder 2. A dividend of lower degree than the divisor, x by x**2, gives an empty quotient
    // and comes back whole as the remainder; an exact division leaves an empty remainder.
    const Case cases[] = {
        {{q(1), q(0), q(1)}, {q(1), q(1)}, {q(-1), q(1)}, {q(2)}},
        {{q(0), q(1)}, {q(0), q(0), q(1)}, {}, {q(0), q(1)}},
        {{q(1, 2), q(-3), q(0), q(0), q(2), q(7)},
         {q(2, 3), q(0), q(5)},
         {q(-4, 75), q(-14, 75), q(2, 5), q(7, 5)},
         {q(241, 450), q(-647, 225)}},
        {{q(-4), q(0), q(0), q(0), q(0), q(0), q(1)},
         {q(-2), q(0), q(0), q(1)},
         {q(2), q(0), q(0), q(1)},
         {}},
        {{q(3), q(1), q(4), q(1), q(5), q(9), q(2), q(6)},
         {q(-1, 7), q(1, 3), q(2)},
         {q(258655, 127008), q(11363, 21168), q(127, 72), q(389, 84), q(1, 2), q(3)},
         {q(2925823, 889056), q(1061117, 2667168)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(poly(c.f)) + " by " + text(poly(c.g)));
        const PolyDivision d = poly_divmod(poly(c.f), poly(c.g));
        // Whole lists are compared, lengths included, so a quotient or remainder padded with zeros
        // fails even when its value is right.
        EXPECT_EQ(d.quotient.coefficients, c.quotient);
        EXPECT_EQ(d.remainder.coefficients, c.remainder);
    }
}

// python3: a = f*g and b = f*h with g and h coprime; the gcd is f made monic.
TEST(PolyAlgebra, GcdOfKnownCommonFactors) {
    struct Case {
        std::string_view what;
        Coefficients a, b, gcd;
    };
    // In the first case a = (x + 1)(x**2 + 2) and b = (x + 1)(x - 3). In the third the common
    // factor 3x**2 - 1/2 is divided by 3, which gives x**2 - 1/6. Coprime operands have the gcd 1,
    // not an empty list.
    const Case cases[] = {
        {"common x + 1", {q(2), q(2), q(1), q(1)}, {q(-3), q(-2), q(1)}, {q(1), q(1)}},
        {"common (x - 2)**2 (x**2 + 1)",
         {q(20), q(-16), q(21), q(-15), q(1), q(1)},
         {q(4), q(0), q(5), q(-3), q(2), q(-3), q(1)},
         {q(4), q(-4), q(5), q(-4), q(1)}},
        {"common 3x**2 - 1/2 scaled",
         {q(-1, 3), q(-1, 2), q(2), q(3)},
         {q(-1, 2), q(0), q(3), q(-1, 2), q(0), q(3)},
         {q(-1, 6), q(0), q(1)}},
        {"coprime", {q(1), q(2), q(3)}, {q(4), q(5)}, {q(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(poly_gcd(poly(c.a), poly(c.b)).coefficients, c.gcd);
        // The gcd does not depend on the order of its operands, so the swapped call must give the
        // same list, also when the degrees differ.
        EXPECT_EQ(poly_gcd(poly(c.b), poly(c.a)).coefficients, c.gcd);
    }
    // Constant factors do not count: 2x**2 - 2 and 4x + 4 share x + 1. With one operand zero the
    // gcd is the other made monic, and of two zeros it is 0, the one result that is not monic.
    EXPECT_EQ(text(poly_gcd(poly({q(-2), q(0), q(2)}), poly({q(4), q(4)}))), "x + 1");
    EXPECT_EQ(text(poly_gcd(poly({q(6), q(3)}), poly({}))), "x + 2");
    EXPECT_EQ(text(poly_gcd(poly({}), poly({}))), "0");
}

// python3: Euclid's algorithm over Fraction, made monic. The operands take the
// modular path (both of degree one or more) or Euclid's (a zero or a constant);
// p0 is the first prime of the modular table, so that the first image of one
// case has too high a degree and the leading coefficients of others vanish
// modulo it (their images there are coprime or of the wrong degree).
TEST(PolyAlgebra, GcdMatchesFractions) {
    struct Case {
        std::string_view what;
        Coefficients a, b, gcd;
    };
    // With p0 = 4611686018427387847, x - p0 is x modulo p0, so both images of that case are x(x +
    // 1), of degree 2 where the true gcd has degree 1. Modulo p0 the factor p0 x + 1 shrinks to 1,
    // so (p0 x + 1)(x + 2) and (p0 x + 1)(x - 1) have the images x + 2 and x - 1, which are
    // coprime although the gcd is x + 1/p0.
    const Case cases[] = {
        {"coprime", {q(5), q(2), q(0), q(1)}, {q(-7), q(0), q(1)}, {q(1)}},
        {"equal", {q(3, 2), q(-6), q(3)}, {q(3, 2), q(-6), q(3)}, {q(1, 2), q(-2), q(1)}},
        {"with content", {q(-12), q(-6), q(6)}, {q(50), q(60), q(10)}, {q(1), q(1)}},
        {"negative leading coefficient",
         {q(3, 2), q(-5, 2), q(-1)},
         {q(-1, 2), q(2), q(-2)},
         {q(-1, 2), q(1)}},
        {"denominators",
         {q(-1, 14), q(-1, 21), q(1, 2), q(1, 3)},
         {q(12, 5), q(11, 5), q(2, 5)},
         {q(3, 2), q(1)}},
        {"a factor of the other",
         {q(-6), q(-4), q(-1), q(-2), q(1)},
         {q(-6), q(2), q(-3), q(1)},
         {q(-6), q(2), q(-3), q(1)}},
        {"(x + 1)x and (x + 1)(x - p0)",
         {q(0), q(1), q(1)},
         {q(-4611686018427387847), q(-4611686018427387846), q(1)},
         {q(1), q(1)}},
        {"(p0 x + 1)(x + 2) and (p0 x + 3)(x + 2)",
         {q(2), q(9223372036854775695), q(4611686018427387847)},
         {q(6), q(9223372036854775697), q(4611686018427387847)},
         {q(2), q(1)}},
        {"(p0 x + 1)(x + 2) and (p0 x + 1)(x - 1)",
         {q(2), q(9223372036854775695), q(4611686018427387847)},
         {q(-1), q(-4611686018427387846), q(4611686018427387847)},
         {q(1, 4611686018427387847), q(1)}},
        {"zero and 2x + 4", {}, {q(4), q(2)}, {q(2), q(1)}},
        {"zero and zero", {}, {}, {}},
        {"constant and x**2 + 1", {q(5)}, {q(1), q(0), q(1)}, {q(1)}},
        {"two constants", {q(1, 3)}, {q(-7)}, {q(1)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(poly_gcd(poly(c.a), poly(c.b)).coefficients, c.gcd);
        EXPECT_EQ(poly_gcd(poly(c.b), poly(c.a)).coefficients, c.gcd);
        // Euclid's answer would hide a fault of the modular path: ask that path itself.
        if (c.a.size() >= 2 && c.b.size() >= 2) {
            // Two or more coefficients mean degree one or more. An empty optional is unequal to
            // any list, so giving up fails here just as a wrong gcd does.
            EXPECT_EQ(poly_gcd_modular(c.a, c.b), c.gcd);
        }
    }
}

// (x + n)(x + 3) and (x + n)(x - 5)(x**2 + 1): the gcd is x + n (python3 agrees).
// A 201-bit n takes several primes; a 2101-bit one outgrows the whole table
// (62 bits a prime), and the answer comes from Euclid's algorithm.
TEST(PolyAlgebra, GcdWithLargeCoefficients) {
    struct Case {
        std::uint64_t power;  // n = 2**power + offset
        std::int64_t offset;
        bool within_primes;
    };
    const Case cases[] = {{200, 7, true}, {2100, 1, false}};
    // Holds the second case to its purpose: if the table grew to 2100 bits or more, this stops the
    // test and asks for a larger power, before the expectation that the primes run out could
    // mislead.
    ASSERT_LT(poly_gcd_prime_count() * 62, 2100u);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.power);
        // n is built as a BigInt because q takes a 64-bit numerator, far too small for 2**200.
        const Rational n = rational_from_bigint(bigint_add(int_pow(BigInt(2), c.power), BigInt(c.offset)));
        const Poly common = poly({n, q(1)});
        const Poly a = product(common, poly({q(3), q(1)}));
        // The cofactors x + 3 and (x - 5)(x**2 + 1) share no root, so nothing beyond x + n can
        // enter the gcd.
        const Poly b = product(product(common, poly({q(-5), q(1)})), poly({q(1), q(0), q(1)}));
        // Both sizes must give the right answer through poly_gcd, whichever algorithm ends up
        // producing it.
        EXPECT_EQ(poly_gcd(a, b).coefficients, common.coefficients);
        EXPECT_EQ(poly_gcd(b, a).coefficients, common.coefficients);
        const auto modular = poly_gcd_modular(a.coefficients, b.coefficients);
        // Asked directly, the modular path must report that it has no answer for the 2101-bit n,
        // not return a gcd built from too few primes.
        EXPECT_EQ(modular.has_value(), c.within_primes);
        if (modular) {
            EXPECT_EQ(*modular, common.coefficients);
        }
    }
}

// python3: p = lc * product of factor**multiplicity, expanded over Fraction.
TEST(PolyAlgebra, SquareFreeDecompositionOfKnownFactors) {
    // Factors are monic; the leading constant stands apart in the case's coefficient.
    struct Factor {
        Coefficients factor;
        std::uint32_t multiplicity;
    };
    struct Case {
        std::string_view what;
        Coefficients p;
        Rational coefficient;
        std::vector<Factor> factors;
    };
    // Factors are listed by rising multiplicity, and multiplicities that do not occur are left
    // out: 2(x + 1)**2 has the single entry x + 1 with 2. A factor need not be linear, so x**2 - 5
    // stays whole. A constant has no factors, and 0 has the coefficient 0.
    const Case cases[] = {
        {"(x - 1)(x - 2)**2(x - 3)**3",
         {q(108), q(-324), q(387), q(-238), q(80), q(-14), q(1)},
         q(1),
         {{{q(-1), q(1)}, 1}, {{q(-2), q(1)}, 2}, {{q(-3), q(1)}, 3}}},
        {"2(x + 1)**2", {q(2), q(4), q(2)}, q(2), {{{q(1), q(1)}, 2}}},
        {"-3/2 (x**2 + 1)(x - 1/2)**4",
         {q(-3, 32), q(3, 4), q(-75, 32), q(15, 4), q(-15, 4), q(3), q(-3, 2)},
         q(-3, 2),
         {{{q(1), q(0), q(1)}, 1}, {{q(-1, 2), q(1)}, 4}}},
        {"x**3 (x**2 - 2)**2",
         {q(0), q(0), q(0), q(4), q(0), q(-4), q(0), q(1)},
         q(1),
         {{{q(-2), q(0), q(1)}, 2}, {{q(0), q(1)}, 3}}},
        {"5 (x**2 + x + 1)**3 (x + 7)**5",
         {q(84035), q(312130), q(701435), q(1002295), q(1034810), q(747535), q(385225), q(127430), q(25585),
          q(3005), q(190), q(5)},
         q(5),
         {{{q(1), q(1), q(1)}, 3}, {{q(7), q(1)}, 5}}},
        {"(x**3 - x - 1)(x**2 + 3)**2 x**6",
         {q(0), q(0), q(0), q(0), q(0), q(0), q(-9), q(-9), q(-6), q(3), q(-1), q(5), q(0), q(1)},
         q(1),
         {{{q(-1), q(-1), q(0), q(1)}, 1}, {{q(3), q(0), q(1)}, 2}, {{q(0), q(1)}, 6}}},
        {"7/3 (x**2 - 5)", {q(-35, 3), q(0), q(7, 3)}, q(7, 3), {{{q(-5), q(0), q(1)}, 1}}},
        {"x", {q(0), q(1)}, q(1), {{{q(0), q(1)}, 1}}},
        {"3", {q(3)}, q(3), {}},
        {"0", {}, q(0), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PolySqfList sqf = poly_sqf_list(poly(c.p));
        EXPECT_EQ(sqf.coefficient, c.coefficient);
        // The loop below indexes both lists by the same i, so a difference in length has to end
        // the test first.
        ASSERT_EQ(sqf.factors.size(), c.factors.size());
        // In the case "0" this is built from a single zero coefficient yet must equal the empty
        // list at the end, so poly has to drop leading zeros.
        Poly rebuilt = poly({c.coefficient});
        for (std::size_t i = 0; i < c.factors.size(); ++i) {
            EXPECT_EQ(sqf.factors[i].first.coefficients, c.factors[i].factor);
            EXPECT_EQ(sqf.factors[i].second, c.factors[i].multiplicity);
            rebuilt = product(rebuilt, *poly_pow(sqf.factors[i].first, sqf.factors[i].second));
        }
        EXPECT_EQ(rebuilt.coefficients, c.p);
    }
}

// p = c * (x - r1) * (x - r2)**2 * (x - r3)**3 with distinct random roots:
// the decomposition must give back exactly these factors.
TEST(PolyAlgebra, SquareFreeDecompositionOfRandomKnownRoots) {
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::int64_t> num(-20, 20);
    std::uniform_int_distribution<std::uint64_t> den(1, 5);
    for (int round = 0; round < 100; ++round) {
        std::vector<Rational> roots;
        // Draws again until three different values are found. With r1 equal to r2 the factors
        // would merge into (x - r1)**3, and the expected multiplicities 1, 2 and 3 would no longer
        // hold.
        while (roots.size() < 3) {
            Rational r = q(num(rng), den(rng));
            if (std::ranges::find(roots, r) == roots.end()) roots.push_back(std::move(r));
        }
        const std::int64_t n = num(rng);
        // A drawn numerator of 0 is replaced by 1, because a zero constant would make p zero and
        // leave no factors to find.
        Poly p = poly({q(n == 0 ? 1 : n, den(rng))});
        for (std::size_t i = 0; i < 3; ++i)
            p = product(p, *poly_pow(poly({rational_neg(roots[i]), q(1)}), i + 1));
        SCOPED_TRACE(text(p));
        const PolySqfList sqf = poly_sqf_list(p);
        // The factors are monic, so the constant split off is exactly the leading coefficient of
        // p.
        EXPECT_EQ(sqf.coefficient, p.coefficients.back());
        ASSERT_EQ(sqf.factors.size(), 3u);
        // Root i was raised to the power i + 1, and the list runs by rising multiplicity, so entry
        // i belongs to root i.
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(sqf.factors[i].first.coefficients, (Coefficients{rational_neg(roots[i]), q(1)}));
            EXPECT_EQ(sqf.factors[i].second, i + 1);
        }
        // Each root is kept once and the constant is dropped, so the part is (x - r1)(x - r2)(x -
        // r3), of degree 3 where p has degree 6.
        const Poly part = poly_sqf_part(p);
        Poly expected = poly({q(1)});
        for (const Rational& r : roots) expected = product(expected, poly({rational_neg(r), q(1)}));
        EXPECT_EQ(part.coefficients, expected.coefficients);
    }
}

// Never returns the zero polynomial: a leading coefficient drawn as 0 becomes 1, which also keeps
// the drawn degree. Lower coefficients may be 0. The tests below rely on this when they divide by
// such products.
Poly random_poly(std::mt19937& rng, int max_degree) {
    std::uniform_int_distribution<int> degree(0, max_degree);
    std::uniform_int_distribution<std::int64_t> num(-9, 9);
    std::uniform_int_distribution<std::uint64_t> den(1, 4);
    Coefficients cs(static_cast<std::size_t>(degree(rng)) + 1);
    for (Rational& c : cs) c = q(num(rng), den(rng));
    if (cs.back().is_zero()) cs.back() = q(1);
    return poly(std::move(cs));
}

// The identities that hold for any operands: f = q*g + r with deg r < deg g;
// the gcd divides both, is monic and leaves coprime cofactors; the square-free part divides p and has
// no repeated root; the decomposition multiplies back to p.
TEST(PolyAlgebra, IdentitiesOnRandomPolynomials) {
    std::mt19937 rng(20261216);
    for (int round = 0; round < 200; ++round) {
        const Poly common = random_poly(rng, 2);
        // The common factor enters f twice and g once, so f has a repeated factor and the gcd is
        // not trivial whenever common has degree one or more.
        const Poly f = product(product(common, common), random_poly(rng, 4));
        const Poly g = product(common, random_poly(rng, 3));
        SCOPED_TRACE(text(f) + " and " + text(g));
        const PolyDivision d = poly_divmod(f, g);
        EXPECT_EQ(poly_add(product(d.quotient, g), d.remainder).coefficients, f.coefficients);
        // Comparing list lengths compares degrees and covers the edge cases: a constant g has
        // length 1, so the remainder must be empty.
        EXPECT_LT(d.remainder.coefficients.size(), g.coefficients.size());
        const Poly h = poly_gcd(f, g);
        // Neither operand is zero, so the gcd cannot be; the check has to come before back() reads
        // the last coefficient.
        ASSERT_FALSE(h.coefficients.empty());
        EXPECT_TRUE(h.coefficients.back().is_one());
        EXPECT_TRUE(poly_divmod(f, h).remainder.coefficients.empty());
        EXPECT_TRUE(poly_divmod(g, h).remainder.coefficients.empty());
        // Dividing both operands is not enough, since 1 does that too; the gcd must also contain
        // the factor that was put into both.
        EXPECT_TRUE(poly_divmod(h, poly_monic(common)).remainder.coefficients.empty());
        EXPECT_EQ(poly_gcd(poly_divmod(f, h).quotient, poly_divmod(g, h).quotient).coefficients,
                  Coefficients{q(1)});
        const Poly s = poly_sqf_part(f);
        EXPECT_TRUE(poly_divmod(f, s).remainder.coefficients.empty());
        // A repeated root of s would also be a root of its derivative, so a gcd of length 1, a
        // constant, rules it out. If s is 1 the derivative is 0, and the gcd of 1 and 0 is still
        // 1.
        EXPECT_EQ(poly_gcd(s, poly_diff(s)).coefficients.size(), 1u);
        const PolySqfList sqf = poly_sqf_list(f);
        Poly rebuilt = poly({sqf.coefficient});
        for (const auto& [factor, m] : sqf.factors) rebuilt = product(rebuilt, *poly_pow(factor, m));
        EXPECT_EQ(rebuilt.coefficients, f.coefficients);
    }
}

}  // namespace
}  // namespace tn::test
