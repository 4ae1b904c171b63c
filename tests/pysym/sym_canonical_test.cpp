// The canonical-form check: every tree the constructors build passes it, each
// rule rejects a hand-built node that breaks it, and in debug and sanitizer
// builds the constructors throw when they would build such a node.
#include "pysym/sym_canonical.hpp"

#include <gtest/gtest.h>

#include <functional>

#include "sym_builders.hpp"
#include "tn/panic.hpp"

namespace tn::test {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace sym_canonical_test {
namespace {

using enum SymFunc;

// Checks the canonical-form rules from both sides. Expressions made by the public constructors
// must pass sym_is_canonical, while nodes assembled by the raw node functions, which keep what
// they are given, must be reported by sym_node_fault with the message of the rule they break. The
// first check reads a whole tree and the second only the node it is given, a difference that has
// its own test. The last test expects the constructors themselves to throw, and is skipped when
// the build leaves their checks out.
SymExpr big(std::string_view decimal) {
    return sym_number(rational_from_bigint(*bigint_from_decimal(decimal)));
}
// The parse results are dereferenced unchecked, so both texts must be valid decimal integers.
SymExpr ratio(std::string_view n, std::string_view d) {
    return sym_number(rational_from_bigints(*bigint_from_decimal(n), *bigint_from_decimal(d)));
}
// Takes the exact binary value: 2.5 becomes 5/2, but 0.1 becomes
// 3602879701896397/36028797018963968 and not 1/10.
SymExpr exact_float(double v) {
    return sym_number(rational_from_finite_f64(v));
}
// Goes through the constructors, so pi_times(1, 5) is a product with coefficient 1/5.
SymExpr pi_times(std::int64_t n, std::uint64_t d) {
    return num(n, d) * pi();
}
// A number of max_exact_bits bits: no product coefficient can take it in.
SymExpr widest_number() {
    // 2**4194303 has 4194304 bits, one more than its exponent.
    return sym_number(rational_pow(rational_from_i64(2), 4194303));
}

// Differs from the struct of this name in the shared builders, which also holds an expected tree;
// the enclosing namespace keeps the two apart. Here only the pass or fail of the check matters.
struct BuiltCase {
    std::string_view what;
    std::function<SymExpr()> build;
};

TEST(SymCanonical, AcceptsWhatTheConstructorsBuild) {
    // Rows with huge exponents must stay unevaluated powers. In 2**(2199023255553/2) the exponent
    // is 2**40 + 1/2, so taking out the whole part would need a number of over a trillion bits.
    const BuiltCase cases[] = {
        {"atoms",
         [] {
             return sym_sum(list({x(), pi(), sym_e(), num(-1), num(0), num(1)}));
         }},
        {"2*x + 3*y - x + 1/2", [] { return 2 * x() + 3 * y() - x() + num(1, 2); }},
        {"exact floats", [] { return exact_float(0.1) * x() + exact_float(2.5) * y() - exact_float(1e300); }},
        {"x*y*x/z", [] { return x() * y() * x() / sym("z"); }},
        {"(x + 1)*(y - 2)*3", [] { return (x() + 1) * (y() - 2) * num(3); }},
        {"3*(x + 1)", [] { return num(3) * (x() + 1); }},
        {"(x*y)**3", [] { return pw(x() * y(), num(3)); }},
        {"(2*x)**(1/2)", [] { return sym_sqrt(2 * x()); }},
        {"(x + 1)**-2", [] { return pw(x() + 1, num(-2)); }},
        {"x**y * x**z", [] { return pw(x(), y()) * pw(x(), sym("z")); }},
        {"sqrt(x**2)", [] { return sym_sqrt(pw(x(), num(2))); }},
        {"Abs(x)**3", [] { return pw(f(Abs, x()), num(3)); }},
        {"0**x", [] { return pw(num(0), x()); }},
        {"sqrt(12)", [] { return sym_sqrt(num(12)); }},
        {"(3/2)**(1/2), a fraction root", [] { return pw(num(3, 2), num(1, 2)); }},
        {"(2/3)**(1/2), already in order", [] { return pw(num(2, 3), num(1, 2)); }},
        {"5 * (3/2)**(1/2)", [] { return num(5) * pw(num(3, 2), num(1, 2)); }},
        {"x * (3/2)**(1/2)", [] { return x() * pw(num(3, 2), num(1, 2)); }},
        {"(1/2)**(1/2)", [] { return pw(num(1, 2), num(1, 2)); }},
        {"72**(5/3)", [] { return pw(num(72), num(5, 3)); }},
        {"(-8)**(1/3)", [] { return pw(num(-8), num(1, 3)); }},
        {"2**(1/2**32)", [] { return pw(num(2), ratio("1", "4294967296")); }},
        {"3**(2**32/(2**32 - 1))", [] { return pw(num(3), ratio("4294967296", "4294967295")); }},
        {"2**(2**21 + 1) * x", [] { return pw(num(2), num(2097153)) * x(); }},
        {"2**(2199023255553/2)", [] { return pw(num(2), ratio("2199023255553", "2")); }},
        {"2**(2**64)", [] { return pw(num(2), big("18446744073709551616")); }},
        {"a number too wide for the coefficient", [] { return widest_number() * x(); }},
        {"exp(x) * E * exp(y)", [] { return f(Exp, x()) * sym_e() * f(Exp, y()); }},
        {"exp(log(x) + 1)", [] { return f(Exp, f(Log, x()) + 1); }},
        {"sin(-x) + cos(-x) + tan(1 - x)", [] { return f(Sin, -x()) + f(Cos, -x()) + f(Tan, 1 - x()); }},
        {"acos(-x)", [] { return f(Acos, -x()); }},
        {"Abs(-2*x)", [] { return f(Abs, -2 * x()); }},
        {"sin(pi/5) * cos(pi/12)", [] { return f(Sin, pi_times(1, 5)) * f(Cos, pi_times(1, 12)); }},
        {"sin(pi/4) + tan(pi/3)", [] { return f(Sin, pi_times(1, 4)) + f(Tan, pi_times(1, 3)); }},
        {"log(x*y) - log(E*x)", [] { return f(Log, x() * y()) - f(Log, sym_e() * x()); }},
        {"sin(cos(x) + 1) * exp(x/2)", [] { return f(Sin, f(Cos, x()) + 1) * f(Exp, x() / num(2)); }},
        {"expand((x + y + 1)**3)", [] { return sym_expand(pw(x() + y() + 1, num(3))); }},
        {"expand((sqrt(2)*x + 1)*(sqrt(2)*x - 1))",
         [] { return sym_expand((sym_sqrt(num(2)) * x() + 1) * (sym_sqrt(num(2)) * x() - 1)); }},
        {"x*y + z with x = y + 1",
         [] {
             // Replacing x by y + 1 makes the product y*(y + 1), so the nodes above the replaced
             // symbol have to be rebuilt in canonical form.
             const SymSubstitution pairs[] = {{"x", y() + 1}};
             return sym_subs(x() * y() + sym("z"), pairs);
         }},
        {"a shared subtree",
         [] {
             // The same node is used three times below, as a base, as an argument and as a term,
             // so the check meets it on several paths.
             const SymExpr s = f(Sin, x()) + 1;
             return pw(s, num(2)) * f(Cos, s) + s;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SymExpr e = c.build();
        // The tree is printed on failure, since the ordinary text could hide the part of the
        // structure that is wrong.
        EXPECT_TRUE(sym_is_canonical(e)) << tree(e);
    }
}

// A node of one of the immortal kinds that is not the shared one; it is never freed.
SymExpr unshared_pi() {
    // Static storage keeps the node alive after the function returns, as the returned handle goes
    // on pointing to it.
    static SymNode node(SymKind::Pi);
    // Every call hands out the same object, so the count is set afresh to stand for the handle
    // being returned.
    node.refs = 1;
    return SymExpr::adopt(&node);
}
// Stores the terms as given, without sorting, merging or flattening. The + operator would repair
// the very faults the table needs.
SymExpr add(std::initializer_list<SymExpr> terms) {
    return sym_list_node(SymKind::Add, list(terms));
}
// The product counterpart of add: factors stay in the order given, and coefficients of 0 and 1 are
// kept.
SymExpr mul(std::initializer_list<SymExpr> factors) {
    return sym_list_node(SymKind::Mul, list(factors));
}
// Skips the folding that pw does, so Pow(2, 3) stays a power instead of becoming 8.
SymExpr raw_pow(SymExpr b, SymExpr e) {
    return sym_pow_node(std::move(b), std::move(e));
}
// Skips the exact values and sign rules that f applies, so sin(0) and sin(-x) remain as nodes.
SymExpr raw_func(SymFunc fn, SymExpr a) {
    return sym_func_node(fn, std::move(a));
}

struct RawCase {
    std::string_view what;
    std::function<SymExpr()> build;
    // Compared in full with the text from sym_node_fault, so rewording a message there means
    // changing it here too.
    std::string_view fault;
};

TEST(SymCanonical, EachRuleRejectsTheNodeThatBreaksIt) {
    // The operands are well formed, so the fault lies in the top node. For radicals, 12 = 2**2 * 3
    // still holds a square, as sqrt(12) is 2*sqrt(3), and 8 = 2**3 makes Pow(8, -1/3) exactly 1/2.
    // For functions, cos(pi/3) is 1/2 and exp(log(x)) is x.
    const RawCase cases[] = {
        {"an unshared 0", [] { return SymExpr::adopt(new SymNumberNode(rational_from_i64(0))); },
         "0, 1 and -1 are the shared nodes"},
        {"an unshared -1", [] { return SymExpr::adopt(new SymNumberNode(rational_from_i64(-1))); },
         "0, 1 and -1 are the shared nodes"},
        {"an unshared pi", unshared_pi, "a constant is the shared node"},

        {"Add(x)", [] { return add({x()}); }, "a sum has two terms or more"},
        {"Add(x, Add(y, z))",
         [] {
             // The inner sum is in order and valid by itself; only its place inside another sum is
             // wrong.
             return add({x(), add({y(), sym("z")})});
         },
         "a sum holds no sum"},
        {"Add(x, zoo)",
         [] {
             return add({x(), zoo()});
         },
         "a sum holds no nan or zoo"},
        {"Add(x, 2)",
         [] {
             // The number is not 0 but comes second. The next row has it first but equal to 0, and
             // both break the same rule.
             return add({x(), num(2)});
         },
         "a sum's number is its first term and not 0"},
        {"Add(0, x)",
         [] {
             return add({num(0), x()});
         },
         "a sum's number is its first term and not 0"},
        {"Add(y, x)",
         [] {
             return add({y(), x()});
         },
         "a sum's terms are in canonical order"},
        {"Add(x, x)",
         [] {
             // The order is strict, so two equal neighbours are reported as an order fault and not
             // as like terms.
             return add({x(), x()});
         },
         "a sum's terms are in canonical order"},
        {"Add(x, Mul(2, x))",
         [] {
             // The order is accepted here; the fault is that 2*x and x differ only in their
             // coefficient and should be the single term 3*x.
             return add({x(), 2 * x()});
         },
         "a sum has no two like terms"},
        {"Add(Mul(2, x, y), Mul(x, y))",
         [] {
             // Like terms are found with the coefficient set aside, also when x*y is spread over
             // several factors: 2*x*y and x*y share the rest x*y.
             return add({2 * (x() * y()), x() * y()});
         },
         "a sum has no two like terms"},

        {"Mul(x)", [] { return mul({x()}); }, "a product has two factors or more"},
        {"Mul(1, x)",
         [] {
             return mul({num(1), x()});
         },
         "a product's coefficient is not 0 or 1"},
        {"Mul(0, x)",
         [] {
             return mul({num(0), x()});
         },
         "a product's coefficient is not 0 or 1"},
        {"Mul(2, x, 3)",
         [] {
             // The leading 2 is in its proper place; the second number, 3, is what breaks the
             // rule, as the two should be one coefficient 6.
             return mul({num(2), x(), num(3)});
         },
         "a product's number is its first factor"},
        {"Mul(x, Mul(y, z))",
         [] {
             return mul({x(), mul({y(), sym("z")})});
         },
         "a product holds no product"},
        {"Mul(x, nan)",
         [] {
             return mul({x(), nan_node()});
         },
         "a product holds no nan or zoo"},
        {"Mul(2, Add(1, x))",
         [] {
             // A number times a sum has to be multiplied into its terms, which makes this 2*x + 2.
             // A symbol times a sum may stay a product.
             return mul({num(2), x() + 1});
         },
         "a coefficient times a sum is distributed"},
        {"Mul(y, x)",
         [] {
             return mul({y(), x()});
         },
         "a product's factors are in canonical order"},
        {"Mul(Pow(3, 1/2), Pow(2, -1/3)): not one root",
         [] {
             // raw_pow keeps the exponent -1/3 exactly as written. The two roots have different
             // bases, and the fault reported is their order.
             return mul({pw(num(3), num(1, 2)), raw_pow(num(2), num(-1, 3))});
         },
         "a product's factors are in canonical order"},
        {"Mul(x, Pow(x, 2))",
         [] {
             // A bare x counts as x**1, so both factors have the base x and should be the single
             // power x**3.
             return mul({x(), pw(x(), num(2))});
         },
         "a product has no two factors with one base"},
        {"Mul(E, exp(x))",
         [] {
             // E counts as exp(1), so it shares its base with exp(x) and the two should be exp(x +
             // 1).
             return mul({sym_e(), f(Exp, x())});
         },
         "a product has no two factors with one base"},

        {"Pow(x, nan)", [] { return raw_pow(x(), nan_node()); }, "a power of or to nan is nan"},
        {"Pow(x, 0)", [] { return raw_pow(x(), num(0)); }, "x**0 is 1"},
        {"Pow(x, 1)", [] { return raw_pow(x(), num(1)); }, "x**1 is x"},
        {"Pow(1, x)", [] { return raw_pow(num(1), x()); }, "1**x is 1"},
        {"Pow(E, x)", [] { return raw_pow(sym_e(), x()); }, "a power of E is exp"},
        {"Pow(zoo, 2)", [] { return raw_pow(zoo(), num(2)); }, "a power of zoo is folded"},
        {"Pow(0, 2)", [] { return raw_pow(num(0), num(2)); }, "a power of 0 is folded"},
        {"Pow(2, 3)", [] { return raw_pow(num(2), num(3)); }, "an exact power of numbers is folded"},
        {"Pow(2, 3/2)", [] { return raw_pow(num(2), num(3, 2)); }, "an exact power of numbers is folded"},
        {"Pow(3/2, 1/2)", [] { return raw_pow(num(3, 2), num(1, 2)); },
         "a root of a fraction is split into radicals"},
        {"Pow(12, 1/2)", [] { return raw_pow(num(12), num(1, 2)); }, "a radical has no perfect power left"},
        {"Pow(8, -1/3)", [] { return raw_pow(num(8), num(-1, 3)); }, "a radical has no perfect power left"},
        {"Pow(Abs(x), 2)", [] { return raw_pow(f(Abs, x()), num(2)); }, "Abs(x)**(2k) is x**(2k)"},
        {"Pow(Pow(x, 2), 1/2)", [] { return raw_pow(pw(x(), num(2)), num(1, 2)); },
         "sqrt(x**(2k)) is Abs(x)**k"},
        {"Pow(Pow(x, y), 2)", [] { return raw_pow(pw(x(), y()), num(2)); },
         "an integer power of a power, product or exp is folded"},
        {"Pow(Mul(x, y), -1)", [] { return raw_pow(x() * y(), num(-1)); },
         "an integer power of a power, product or exp is folded"},
        {"Pow(exp(x), 2)", [] { return raw_pow(f(Exp, x()), num(2)); },
         "an integer power of a power, product or exp is folded"},

        {"sin(zoo)", [] { return raw_func(Sin, zoo()); }, "a function of nan or zoo is folded"},
        {"sin(0)", [] { return raw_func(Sin, num(0)); }, "a function's exact value is taken"},
        {"cos(pi/3)", [] { return raw_func(Cos, pi_times(1, 3)); }, "a function's exact value is taken"},
        {"tan(pi)", [] { return raw_func(Tan, pi()); }, "a function's exact value is taken"},
        {"acos(-1)", [] { return raw_func(Acos, num(-1)); }, "a function's exact value is taken"},
        {"cosh(0)", [] { return raw_func(Cosh, num(0)); }, "a function's exact value is taken"},
        {"exp(1)", [] { return raw_func(Exp, num(1)); }, "a function's exact value is taken"},
        {"exp(log(x))", [] { return raw_func(Exp, f(Log, x())); }, "a function's exact value is taken"},
        {"log(E)", [] { return raw_func(Log, sym_e()); }, "a function's exact value is taken"},
        {"log(exp(x))", [] { return raw_func(Log, f(Exp, x())); }, "a function's exact value is taken"},
        {"Abs(-2)", [] { return raw_func(Abs, num(-2)); }, "a function's exact value is taken"},
        {"Abs(Abs(x))", [] { return raw_func(Abs, f(Abs, x())); }, "a function's exact value is taken"},
        {"Abs(x**-2)", [] { return raw_func(Abs, pw(x(), num(-2))); }, "a function's exact value is taken"},
        {"sin(-x)", [] { return raw_func(Sin, -x()); }, "an odd or even function takes out a minus sign"},
        {"cos(1 - x)", [] { return raw_func(Cos, 1 - x()); },
         "an odd or even function takes out a minus sign"},
        {"Abs(-x)", [] { return raw_func(Abs, -x()); }, "an odd or even function takes out a minus sign"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SymExpr e = c.build();
        // A node without a fault yields the text "no fault", so a rule that fails to fire shows up
        // as a readable mismatch.
        EXPECT_EQ(sym_node_fault(e).value_or("no fault"), c.fault);
        // The check of the whole tree must agree: a fault in the top node is enough to reject it.
        EXPECT_FALSE(sym_is_canonical(e));
    }
}

TEST(SymCanonical, ReadsEveryNodeBelow) {
    // The terms y, x are out of order, and the raw node function leaves them so.
    const SymExpr inner = sym_list_node(SymKind::Add, list({y(), x()}));
    // The ordinary constructors wrap the faulty sum without looking inside it, so the two nodes
    // above it are well formed.
    const SymExpr outer = f(Sin, inner) * pw(x(), num(2));
    // No fault is found in the product itself, as this function does not go down into the
    // operands.
    EXPECT_FALSE(sym_node_fault(outer));
    // The full check does go down, through the product and the sine, and finds the misordered sum.
    EXPECT_FALSE(sym_is_canonical(outer));
}

TEST(SymCanonical, ConstructorsRefuseToBuildANonCanonicalNode) {
#ifndef TN_CHECK_CANONICAL
    // Without the macro the constructors do not check their nodes and no Panic would come, so the
    // test is skipped instead of failing.
    GTEST_SKIP() << "the constructors check their nodes in debug and sanitizer builds only";
#else
    // A hand-built product of x alone is a like term of x that sym_sum cannot see.
    const SymExpr lone = sym_list_node(SymKind::Mul, list({x()}));
    // The like term is to be x + Mul(x): the two mean the same, but sym_sum does not merge them,
    // so its result breaks a rule.
    try {
        (void)sym_add(x(), lone);
        // Reached only when sym_add returns normally, which would mean that the check did not
        // fire.
        ADD_FAILURE() << "no Panic";
    } catch (const Panic& p) {
        // The message names sym_sum although sym_add was called, then the kind of node, then the
        // same fault text as in the table above.
        EXPECT_STREQ(p.what(), "sym_sum built a non-canonical Add: a sum has no two like terms");
    }
#endif
}

}  // namespace
}  // namespace sym_canonical_test
}  // namespace tn::test
