// The math functions against python3's repr of the same calls: real functions, logarithms of
// integers past the double range, rounding that keeps integers exact, gamma and lgamma, domain and
// range errors, refusals, and the vector norm behind hypot.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "test_values.hpp"
#include "tn/math.hpp"

namespace tn {
namespace {
using namespace tn::test;

// Runs tables of one-argument calls through math_call and compares the text that outcome makes of
// each result, so a value and an error share one column. A row holds a function name, an argument
// and the wanted text, and expect_math walks the rows for the tests. Comparing repr text pins a
// double to its last bit and tells -0.0 from 0.0 and an integer 2 from 2.0. The last test leaves
// math_call and drives vector_norm and math_hypot with raw doubles, where the caller of
// vector_norm must first work out a maximum and a NaN flag.
struct MathCase {
    const char* name;
    // Not a plain double, because the kind of number matters: the integer 10**400 has no double,
    // yet its logarithm is wanted, and floor of an integer or a Fraction must stay exact.
    RuntimeValue x;
    std::string_view want;  // python3: repr(math.<name>(x)), or the error
};

// The tests' arrays convert to the span without their size being passed. A failing row does not
// stop the loop, so one run reports every wrong row.
void expect_math(std::span<const MathCase> cases) {
    for (const MathCase& c : cases) {
        // Names the call in a failure, for instance sqrt(2.0), since the check below sits on the
        // same line for every row.
        SCOPED_TRACE(std::string(c.name) + "(" + value_repr(c.x) + ")");
        EXPECT_EQ(outcome(math_call(c.name, c.x)), c.want);
    }
}

// Integers, booleans and fractions are taken next to floats: sqrt of the integer 4 gives 2.0 and
// sqrt of True gives 1.0. Underflow is a normal result, so exp(-1000.0) is 0.0, while the opposite
// end, exp(1000), is an error in DomainAndRangeErrors.
TEST(MathCall, RealFunctionsMatchPython) {
    const MathCase cases[] = {
        {"sqrt", F(2.0), "1.4142135623730951"},
        {"sqrt", F(-0.0), "-0.0"},
        {"sqrt", F(nan), "nan"},
        {"sqrt", F(inf), "inf"},
        {"sqrt", I(4), "2.0"},
        {"sqrt", B(true), "1.0"},
        {"exp", F(1.0), "2.718281828459045"},
        {"exp", F(-1000.0), "0.0"},
        {"exp", F(inf), "inf"},
        {"exp", F(-inf), "0.0"},
        {"exp", F(nan), "nan"},
        {"expm1", F(1e-10), "1.00000000005e-10"},
        {"log", I(10), "2.302585092994046"},
        {"log", F(nan), "nan"},
        {"log", F(inf), "inf"},
        {"log2", I(8), "3.0"},
        {"log10", I(1000), "3.0"},
        {"log1p", F(1e-15), "9.999999999999995e-16"},
        {"log1p", F(-0.5), "-0.6931471805599453"},
        {"sin", F(1.0), "0.8414709848078965"},
        {"cos", F(1.0), "0.5403023058681398"},
        {"tan", F(1.0), "1.5574077246549023"},
        {"sin", F(nan), "nan"},
        {"asin", F(0.5), "0.5235987755982989"},
        {"acos", I(-1), "3.141592653589793"},
        {"atan", F(1e300), "1.5707963267948966"},
        {"sinh", F(1.0), "1.1752011936438014"},
        {"cosh", F(-2.0), "3.7621956910836314"},
        {"tanh", F(0.5), "0.46211715726000974"},
        {"asinh", F(-3.0), "-1.8184464592320668"},
        {"acosh", F(1.0), "0.0"},
        {"atanh", F(0.5), "0.5493061443340548"},
        {"acosh", F(nan), "nan"},
        {"atanh", F(nan), "nan"},
        {"erf", F(0.5), "0.5204998778130465"},
        {"erfc", F(3.0), "2.2090496998585438e-05"},
        {"fabs", I(-2), "2.0"},
        {"radians", I(180), "3.141592653589793"},
        {"degrees", F(3.141592653589793), "180.0"},
        {"isnan", F(nan), "True"},
        {"isinf", F(-inf), "True"},
        {"isfinite", I(1), "True"},
        {"isfinite", F(inf), "False"},
        {"isnan", I(2), "False"},
        {"isfinite", Q(1, 3), "True"},
    };
    expect_math(cases);
}

// 10**400 lies past the largest double, about 1.8e308, so a conversion first would end in
// Overflow, as sqrt(10**400) does in RefusesArgumentsAndNames. The logarithm has to come from the
// integer itself: 400 * 2.302585 = 921.034. A negative integer is a domain error whatever its
// size, so -(10**400) must not be reported as Overflow.
TEST(MathCall, LogarithmsOfHugeIntegers) {
    const MathCase cases[] = {
        {"log", Pow10(400), "921.0340371976182"},
        {"log10", Pow10(400), "400.0"},
        {"log2", Big("1" + std::string(603, '0')), "2003.1226412170795"},
        // Within the double range the argument is converted first.
        {"log", Pow2(1023), "709.0895657128241"},
        // Rounds to 2**1024 as a double: the leading bits carry into the next power of two.
        {"log", make_int(bigint_sub(bigint_shl(BigInt(1), 1024), BigInt(1))), "709.782712893384"},
        {"log", Pow10(400, true), "Value(\"math domain error\")"},
        {"log2", Pow10(400, true), "Value(\"math domain error\")"},
        {"log", Big("-9223372036854775809"), "Value(\"math domain error\")"},
    };
    expect_math(cases);
}

// The results are integers, so the wanted texts have no decimal point and floor(-0.0) loses its
// sign. 1e300 and 10**30 would be spoilt by a 64-bit integer on the way. For -7/2, which is -3.5,
// floor goes down to -4 while ceil and trunc both give -3. NaN and infinity have no integer, and
// each has its own error.
TEST(MathCall, RoundingKeepsIntegersExact) {
    const MathCase cases[] = {
        {"floor", F(2.5), "2"},
        {"floor", F(-2.5), "-3"},
        {"ceil", F(2.5), "3"},
        {"trunc", F(-2.5), "-2"},
        {"floor", F(-0.0), "0"},
        {"ceil", F(1e300),
         "100000000000000005250476025520442024870446858110815915491585411551180245798890819578637137508044786"
         "40437044"
         "438328838781769425232353604305756447921847867069828483872009265758037378302337947880900593689532349"
         "70799945"
         "081119038967640880074652742780142494579258788820056842838115669472196386865459400540160"},
        {"floor", F(-1e19), "-10000000000000000000"},
        {"floor", B(true), "1"},
        {"floor", Pow10(30), "1000000000000000000000000000000"},
        {"ceil", I(-7), "-7"},
        {"floor", Q(-7, 2), "-4"},
        {"ceil", Q(-7, 2), "-3"},
        {"trunc", Q(-7, 2), "-3"},
        {"ceil", Q(7, 2), "4"},
        {"trunc", Q(7, 2), "3"},
        {"floor", F(nan), "Value(\"cannot convert float NaN to integer\")"},
        {"ceil", F(inf), "Overflow"},
        {"trunc", F(-inf), "Overflow"},
    };
    expect_math(cases);
}

// For whole numbers gamma(n) is (n-1)!, so gamma(5) is 24. The upper edge lies between 171.5,
// which still fits as 9.48e307, and 171.7, which overflows. Near zero the result is about 1/x, so
// 1e-320 would need 1e320 and overflows with either sign. Below zero the sign flips from one pole
// to the next and must survive underflow: -200.5 gives -0.0 and -201.5 gives 0.0. The poles
// themselves, zero and the negative integers, are domain errors.
TEST(MathCall, GammaMatchesPython) {
    const MathCase cases[] = {
        {"gamma", I(5), "24.0"},
        {"gamma", I(23), "1.1240007277776077e+21"},
        {"gamma", F(22.0), "5.109094217170944e+19"},
        {"gamma", I(24), "2.585201673888497e+22"},
        {"gamma", F(0.5), "1.7724538509055159"},
        {"gamma", F(-0.5), "-3.544907701811032"},
        {"gamma", F(3.7), "4.170651783796603"},
        {"gamma", F(4.9), "20.667385961857857"},
        {"gamma", F(5.5), "52.34277778455352"},
        {"gamma", F(6.0000001), "120.00002047341393"},
        {"gamma", F(7.5), "1871.2543057977882"},
        {"gamma", F(139.9), "5.868674318263198e+238"},
        {"gamma", F(141.0), "1.3462012475717526e+241"},
        {"gamma", F(150.5), "4.661072627097377e+261"},
        {"gamma", F(171.5), "9.483367566824801e+307"},
        {"gamma", F(1e-20), "1.0000000000000002e+20"},
        {"gamma", F(2e-20), "5.000000000000001e+19"},
        {"gamma", F(1e-21), "1.0000000000000001e+21"},
        {"gamma", F(-1e-21), "-1.0000000000000001e+21"},
        // Negative arguments: every branch of the reduction in sin(pi x).
        {"gamma", F(-0.1), "-10.686287021193193"},
        {"gamma", F(-1.1), "9.714806382902898"},
        {"gamma", F(-2.25), "-1.7428148657282527"},
        {"gamma", F(-3.5), "0.27008820585226917"},
        {"gamma", F(-1.75), "2.762369453883358"},
        {"gamma", F(-150.5), "-4.478447658150641e-264"},
        {"gamma", F(-171.5), "1.9316265431712e-310"},
        {"gamma", F(-200.5), "-0.0"},
        {"gamma", F(-201.3), "0.0"},
        {"gamma", F(-201.5), "0.0"},
        {"gamma", F(-250.25), "-0.0"},
        {"gamma", F(inf), "inf"},
        {"gamma", F(nan), "nan"},
        {"gamma", I(0), "Value(\"math domain error\")"},
        {"gamma", F(-0.0), "Value(\"math domain error\")"},
        {"gamma", I(-3), "Value(\"math domain error\")"},
        {"gamma", F(-inf), "Value(\"math domain error\")"},
        {"gamma", I(172), "Overflow"},
        {"gamma", F(171.7), "Overflow"},
        {"gamma", F(1e-320), "Overflow"},
        {"gamma", F(-1e-320), "Overflow"},
    };
    expect_math(cases);
}

TEST(MathCall, LgammaMatchesPython) {
    const MathCase cases[] = {
        {"lgamma", I(1), "0.0"},
        {"lgamma", I(2), "0.0"},
        {"lgamma", F(3.0), "0.693147180559945"},
        {"lgamma", F(5.0), "3.178053830347945"},
        {"lgamma", F(0.5), "0.5723649429247004"},
        {"lgamma", F(7.5), "7.534364236758734"},
        {"lgamma", F(100.25), "360.2845596377643"},
        {"lgamma", F(171.7), "710.1716129403749"},
        {"lgamma", F(1e-25), "57.564627324851145"},
        {"lgamma", F(1e-320), "736.8272408909739"},
        {"lgamma", F(-1e-320), "736.8272408909739"},
        {"lgamma", F(-0.5), "1.265512123484645"},
        {"lgamma", F(-0.1), "2.3689613327287886"},
        {"lgamma", F(-1.1), "2.273651152924464"},
        {"lgamma", F(-1.75), "1.0160888092144358"},
        {"lgamma", F(-2.25), "0.5555015450206473"},
        {"lgamma", F(-2.5), "-0.05624371649767457"},
        {"lgamma", F(-3.5), "-1.3090066849930417"},
        {"lgamma", F(-171.5), "-713.1430164116848"},
        {"lgamma", F(-201.3), "-868.7705871952498"},
        {"lgamma", F(inf), "inf"},
        {"lgamma", F(-inf), "inf"},
        {"lgamma", F(nan), "nan"},
        {"lgamma", I(0), "Value(\"math domain error\")"},
        {"lgamma", I(-2), "Value(\"math domain error\")"},
        {"lgamma", F(-1e300), "Value(\"math domain error\")"},
        {"lgamma", F(1e306), "Overflow"},
    };
    expect_math(cases);
}

// Value means the argument lies outside the domain or on a pole, as with log(0) and atanh(1),
// where no infinity is returned. Overflow here marks a finite argument whose result outgrows a
// double: e**1000 is about 1e434. An infinite argument to exp is no error, as
// RealFunctionsMatchPython shows.
TEST(MathCall, DomainAndRangeErrors) {
    const MathCase cases[] = {
        {"sqrt", I(-1), "Value(\"math domain error\")"},
        {"sqrt", F(-inf), "Value(\"math domain error\")"},
        {"log", I(0), "Value(\"math domain error\")"},
        {"log", F(-0.0), "Value(\"math domain error\")"},
        {"log2", I(-1), "Value(\"math domain error\")"},
        {"log10", F(0.0), "Value(\"math domain error\")"},
        {"log1p", I(-1), "Value(\"math domain error\")"},
        {"sin", F(inf), "Value(\"math domain error\")"},
        {"cos", F(-inf), "Value(\"math domain error\")"},
        {"tan", F(inf), "Value(\"math domain error\")"},
        {"asin", F(nan), "Value(\"math domain error\")"},
        {"asin", F(1.5), "Value(\"math domain error\")"},
        {"acos", I(-2), "Value(\"math domain error\")"},
        {"acosh", F(0.5), "Value(\"math domain error\")"},
        {"atanh", I(1), "Value(\"math domain error\")"},
        {"atanh", I(-1), "Value(\"math domain error\")"},
        {"exp", I(1000), "Overflow"},
        {"expm1", I(1000), "Overflow"},
        {"sinh", I(1000), "Overflow"},
        {"cosh", I(-1000), "Overflow"},
    };
    expect_math(cases);
}

// The name is judged before the argument: hypot with a string reports the unsupported name, while
// sqrt with a string reports the type. sqrt(10**400) fails later still, because its argument is a
// number but has no double.
TEST(MathCall, RefusesArgumentsAndNames) {
    const MathCase cases[] = {
        {"sqrt", S("4"), "Type(\"a number is required\")"},
        {"isfinite", C(1.0, 0.0), "Type(\"a number is required\")"},
        {"isfinite", RuntimeValue::none(), "Type(\"a number is required\")"},
        {"sqrt", Pow10(400), "Overflow"},
        {"hypot", F(1.0), "Unsupported(\"math.hypot\")"},
        {"Sqrt", F(1.0), "Unsupported(\"math.Sqrt\")"},
        {"hypot", S("x"), "Unsupported(\"math.hypot\")"},
        // A name is its whole text: a prefix, a longer name or one byte off is another.
        {"si", F(0.0), "Unsupported(\"math.si\")"},
        {"sinx", F(0.0), "Unsupported(\"math.sinx\")"},
        {"sim", F(0.0), "Unsupported(\"math.sim\")"},
        {"", F(0.0), "Unsupported(\"math.\")"},
        {"sinh", F(0.0), "0.0"},
        {"log1p", F(0.0), "0.0"},
    };
    expect_math(cases);
    // Kept in a named vector because a span owns nothing, so the values must outlive the calls
    // below.
    const std::vector<RuntimeValue> two = {F(1.0), F(2.0)};
    // A wrong argument count is answered as an unsupported call, not as a type error.
    EXPECT_EQ(outcome(math_call("sqrt", two)), "Unsupported(\"math.sqrt\")");
    // The same buffer cut to one element succeeds, so the refusal above comes from the count and
    // not from passing a list.
    EXPECT_EQ(outcome(math_call("sqrt", std::span(two).first(1))), "1.0");
}

TEST(VectorNorm, AccurateAndScaled) {
    struct Case {
        std::vector<double> xs;
        std::string_view want;  // python3: repr(math.hypot(*xs))
    };
    const Case cases[] = {
        {{3.0, 4.0}, "5.0"},
        {{1e308, 1e308}, "1.4142135623730951e+308"},
        {{1e300, 1e300}, "1.4142135623730952e+300"},
        {{1e-320, 1e-320}, "1.414e-320"},
        {{5e-324, 5e-324}, "5e-324"},
        {{0.0, 0.0}, "0.0"},
        {{1.0, 1e-17}, "1.0"},
        {{0.1, 0.2, 0.3}, "0.3741657386773941"},
        {{inf, nan}, "inf"},
        {{nan, 1.0}, "nan"},
        {{2.5}, "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        std::vector<double> xs = c.xs;
        // Starts at zero and compares the values without taking their absolute value, so new rows
        // must hold no negative numbers: {-5.0, 3.0} would pass 3.0 as the maximum.
        double max = 0.0;
        bool found_nan = false;
        for (const double x : xs) {
            found_nan |= std::isnan(x);
            // A comparison with NaN is false, so NaN does not become the maximum. For {nan, 1.0}
            // max ends as 1.0 and found_nan alone tells of the NaN.
            if (x > max) max = x;
        }
        EXPECT_EQ(float_repr(vector_norm(xs, max, found_nan)), c.want);
    }
    // Negative arguments are tried here, through the two-argument form, which needs no maximum
    // from its caller.
    EXPECT_EQ(float_repr(math_hypot(-3.0, 4.0)), "5.0");
    // An infinity of either sign wins over NaN, and the result is positive.
    EXPECT_EQ(float_repr(math_hypot(nan, -inf)), "inf");
}

}  // namespace
}  // namespace tn
