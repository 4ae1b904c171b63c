// The evaluator's helpers: the constant magnitude behind the exponent bound,
// the undefined test, and substitution as the subs method and the reader's
// callers use it.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "pysym/sym_text.hpp"
#include "symparse/formula_eval.hpp"
#include "symparse/formula_reader.hpp"

namespace tn {
namespace {

// Checks the evaluator's helpers on expressions that are mostly written as formulas and read by
// the real parser. A formula that does not parse throws, which fails the test at once with the
// parser's message. Values the parser refuses to produce, such as complex infinity, are built with
// the sym_ constructors instead. Substitution results are compared as expressions, with both sides
// read the same way.
SymExpr read(std::string_view formula) {
    auto r = parse_symbolic_input(formula);
    if (!r) throw std::runtime_error(r.error());
    return *r;
}

TEST(FormulaEval, MeasuresConstantExponents) {
    struct Magnitude {
        std::string_view formula;
        std::optional<double> magnitude;  // python3: abs(float(...))
    };
    // The result is an absolute value: sqrt(2) - 3 is about -1.586 and measures 1.586. A symbol
    // anywhere means no magnitude, even beside constants as in 2*pi*t.
    const Magnitude cases[] = {
        {"30*pi", 94.24777960769379}, {"-65", 65.0},       {"sqrt(2) - 3", 1.5857864376269049},
        {"e^2", 7.3890560989306495},  {"x", std::nullopt}, {"2*pi*t", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const std::optional<double> m = constant_magnitude(read(c.formula));
        // Must stop the case on a mismatch, because the comparison below dereferences the expected
        // value once m is set.
        ASSERT_EQ(m.has_value(), c.magnitude.has_value());
        if (m) {
            // The tolerance is relative: for 30*pi it is about 9.4e-13.
            EXPECT_NEAR(*m, *c.magnitude, 1e-14 * *c.magnitude);
        }
    }
    EXPECT_FALSE(constant_magnitude(sym_complex_infinity()));
    EXPECT_FALSE(constant_magnitude(sym_nan()));
}

TEST(FormulaEval, FindsUndefinedParts) {
    // 1/x counts as defined although it has no value at 0; only an infinity or nan actually
    // present in the tree counts, at whatever depth, as the rows below show.
    EXPECT_FALSE(sym_is_undefined(read("sin(x)**2 + 1/x")));
    EXPECT_TRUE(sym_is_undefined(sym_complex_infinity()));
    EXPECT_TRUE(sym_is_undefined(sym_add(sym_symbol("x"), sym_func(SymFunc::Sin, sym_nan()))));
    EXPECT_TRUE(sym_is_undefined(sym_pow(sym_symbol("x"), sym_mul(sym_symbol("y"), sym_complex_infinity()))));
}

TEST(FormulaEval, SubstitutesAtOnceAndSimplifies) {
    struct Subs {
        std::string_view formula;
        std::string_view x_by;  // a formula, or empty for no pair
        std::string_view y_by;
        std::string_view result;  // a formula read the same way
    };
    // All pairs apply to the original expression at once. Swapping x and y in x - y gives y - x;
    // replacing x first would give y - y = 0 and lose the second pair. Pairs for symbols that do
    // not occur leave the formula alone.
    const Subs cases[] = {
        {"x**2 + x", "1", "", "2"},
        {"x - y", "y", "x", "y - x"},
        {"x*y**2", "y", "x", "y*x**2"},
        {"sin(x) + z", "pi/2", "", "z + 1"},
        {"x**2", "y + 1", "", "(y + 1)**2"},
        {"exp(x)", "log(y)", "", "y"},
        {"t + x", "t", "", "2t"},
        {"z", "1", "2", "z"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        std::vector<SymSubstitution> pairs;
        if (!c.x_by.empty()) pairs.push_back({"x", read(c.x_by)});
        if (!c.y_by.empty()) pairs.push_back({"y", read(c.y_by)});
        const SymExpr result = sym_subs(read(c.formula), pairs);
        // Compares structure rather than text, so the expected formula may list its terms in
        // another order.
        EXPECT_TRUE(sym_eq(result, read(c.result))) << sym_to_text(result);
    }
}

}  // namespace
}  // namespace tn
