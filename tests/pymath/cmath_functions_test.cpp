// The cmath functions against python3's repr of the same calls: roots, exponentials and logarithms
// with the signs of zeros, the circular and hyperbolic functions, phase, polar and rect, and the
// refusals of non-finite arguments, unknown names and wrong arguments.
#include <gtest/gtest.h>

#include <vector>

#include "test_values.hpp"
#include "tn/math.hpp"

namespace tn {
namespace {
using namespace tn::test;

// Calls complex math functions by name through cmath_call and compares the printed outcome with
// the wanted text, so results and errors go through one path. Each test fills a table of names,
// arguments and texts and hands it to one loop, and the rows share no state. Because the
// comparison is textual, the last digit and the sign of a zero both count.
struct CmathCase {
    const char* name;
    std::vector<RuntimeValue> args;
    std::string_view want;  // python3: repr(cmath.<name>(*args)), or the error
};

// The trace shows just the first argument and must guard against an empty list, because indexing
// an empty vector is undefined and one row calls log with no arguments. A failed EXPECT doesn't
// stop the loop, so the later rows still run.
void expect_cmath(std::span<const CmathCase> cases) {
    for (const CmathCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "(" + (c.args.empty() ? "" : value_repr(c.args[0])) + ")");
        EXPECT_EQ(outcome(cmath_call(c.name, c.args)), c.want);
    }
}

// With two arguments log is the quotient of two logarithms: log(8)/log(2) gives 3, base 1 divides
// by log(1) = 0 and gives ZeroDivision, and a zero first argument is a domain error. A third
// argument is ignored, even a string.
TEST(CmathCall, SquareRootsExponentialsAndLogarithms) {
    // On the negative real axis the sign of the zero imaginary part picks the side of the cut,
    // hence 1j against -1j for the root of -1. The rows near 1e308 and 1e-310 need scaling: for
    // 1e308+1e308j the modulus 1.41e308 still fits, but adding the real part to it overflows. The
    // logarithm of 0.8+0.6j has a real part near 2.8e-17, which is lost if the modulus is first
    // rounded to 1.
    const CmathCase cases[] = {
        {"sqrt", {I(-1)}, "1j"},
        {"sqrt", {C(-1, -0.0)}, "-1j"},
        {"sqrt", {C(0.0, 0.0)}, "0j"},
        {"sqrt", {C(-0.0, -0.0)}, "-0j"},
        {"sqrt", {C(3, 4)}, "(2+1j)"},
        {"sqrt", {C(-3, 4)}, "(1+2j)"},
        {"sqrt", {F(-4.0)}, "2j"},
        {"sqrt", {C(1e-310, 1e-310)}, "(1.0986841134678082e-155+4.550898605622267e-156j)"},
        {"sqrt", {C(1e308, 1e308)}, "(1.09868411346781e+154+4.5508986056222734e+153j)"},
        {"exp", {C(1, 1)}, "(1.4686939399158851+2.2873552871788423j)"},
        {"exp", {C(709.5, 0.5)}, "(1.1891123654305422e+308+6.496150459387445e+307j)"},
        {"exp", {I(0)}, "(1+0j)"},
        {"exp", {C(710, 0)}, "Overflow"},
        {"log", {C(0, 1)}, "1.5707963267948966j"},
        {"log", {I(-1)}, "3.141592653589793j"},
        {"log", {C(3, 4)}, "(1.6094379124341003+0.9272952180016122j)"},
        {"log", {C(1e308, 1e308)}, "(709.542782232446+0.7853981633974483j)"},
        {"log", {C(1e-310, 0)}, "(-713.8013788281542+0j)"},
        {"log", {C(0.8, 0.6)}, "(2.7755575615628914e-17+0.6435011087932844j)"},
        {"log", {C(1.2, 0.1)}, "(0.1857817782162415+0.08314123188844123j)"},
        {"log", {I(0)}, "Value(\"math domain error\")"},
        {"log", {I(8), I(2)}, "(3+0j)"},
        {"log", {C(0, 1), C(1, 1)}, "(1.6740320278365401+0.7387021222729507j)"},
        {"log", {I(-1), I(10)}, "1.3643763538418412j"},
        {"log", {I(8), I(2), S("ignored")}, "(3+0j)"},
        {"log", {I(2), I(1)}, "ZeroDivision"},
        {"log", {I(0), I(2)}, "Value(\"math domain error\")"},
        {"log10", {I(100)}, "(2+0j)"},
        {"log10", {I(-10)}, "(1+1.3643763538418412j)"},
    };
    expect_cmath(cases);
}

TEST(CmathCall, CircularAndHyperbolicFunctions) {
    // Several rows have a result that fits although a step toward it overflows: cosh(710.5) is
    // past the largest double, but times sin(0.5) it gives 8.8e307, and tan(800j) tends to 1j
    // while sinh(800) and cosh(800) both overflow. For sinh(711+1j) the imaginary part itself,
    // about 2.55e308, is too large, so Overflow is right. atanh has poles at 1 and -1, yet
    // 1+1e-160j must stay finite, and its square 1e-320 has already lost digits as a subnormal.
    const CmathCase cases[] = {
        {"sin", {C(1, 1)}, "(1.2984575814159773+0.6349639147847361j)"},
        {"cos", {C(1, 1)}, "(0.8337300251311491-0.9888977057628651j)"},
        {"tan", {C(1, 1)}, "(0.2717525853195118+1.0839233273386946j)"},
        {"tan", {C(0, 800)}, "1j"},
        {"sin", {C(0.5, 710.5)}, "(8.829183874344385e+307+1.6161712674728972e+308j)"},
        {"asin", {I(2)}, "(1.5707963267948966+1.3169578969248166j)"},
        {"asin", {C(0, 0.5)}, "0.48121182505960347j"},
        {"asin", {C(-1e308, 2)}, "(-1.5707963267948966+709.889355822726j)"},
        {"acos", {I(2)}, "-1.3169578969248166j"},
        {"acos", {C(1e308, 1e308)}, "(0.7853981633974483-710.235929413006j)"},
        {"atan", {C(1, 2)}, "(1.3389725222944935+0.40235947810852507j)"},
        {"sinh", {C(1, 1)}, "(0.6349639147847361+1.2984575814159773j)"},
        {"cosh", {C(1, -1)}, "(0.8337300251311491-0.9888977057628651j)"},
        {"tanh", {C(1, 1)}, "(1.0839233273386946+0.2717525853195118j)"},
        {"tanh", {C(800, 1)}, "(1+0j)"},
        {"tanh", {C(-800, 1)}, "(-1+0j)"},
        {"sinh", {C(709.9, 0.1)}, "(1.005651732770266e+308+1.0090173683966976e+307j)"},
        {"cosh", {C(-709.9, 0.1)}, "(1.005651732770266e+308-1.0090173683966976e+307j)"},
        {"sinh", {C(711, 1)}, "Overflow"},
        {"asinh", {C(1, 1)}, "(1.0612750619050357+0.6662394324925153j)"},
        {"asinh", {C(1e308, -1e308)}, "(710.235929413006-0.7853981633974483j)"},
        {"acosh", {F(0.5)}, "1.0471975511965979j"},
        {"acosh", {I(2)}, "(1.3169578969248166+0j)"},
        {"acosh", {C(-1e308, 1)}, "(709.889355822726+3.141592653589793j)"},
        {"atanh", {F(0.5)}, "(0.5493061443340549+0j)"},
        {"atanh", {C(-0.5, 0.25)}, "(-0.5003700000525311+0.3143981432077165j)"},
        {"atanh", {C(1, 1e-160)}, "(184.55338102980363+0.7853981633974483j)"},
        {"atanh", {C(1e200, 1)}, "(1e-200+1.5707963267948966j)"},
        {"atanh", {I(2)}, "(0.5493061443340549+1.5707963267948966j)"},
        {"atanh", {C(-2, -0.0)}, "(-0.5493061443340549-1.5707963267948966j)"},
        {"atanh", {I(1)}, "Value(\"math domain error\")"},
        {"atanh", {I(-1)}, "Value(\"math domain error\")"},
    };
    expect_cmath(cases);
}

TEST(CmathCall, PhasePolarRectAndIsnan) {
    // polar passes infinities and NaN through, with an infinite part giving an infinite modulus
    // even beside a NaN, whereas rect refuses them even for radius 0. Finite parts can still
    // overflow: 1.5e308 in both gives a modulus of about 2.12e308. rect also refuses a complex
    // argument whose imaginary part is 0. The tiny real part of rect(-2, 1.57...) is expected,
    // because that double is not exactly half of pi.
    const CmathCase cases[] = {
        {"phase", {I(-1)}, "3.141592653589793"},
        {"phase", {C(-1, -0.0)}, "-3.141592653589793"},
        {"phase", {C(0, 1)}, "1.5707963267948966"},
        {"polar", {C(3, 4)}, "(5.0, 0.9272952180016122)"},
        {"polar", {C(inf, nan)}, "(inf, nan)"},
        {"polar", {C(nan, 1)}, "(nan, nan)"},
        {"polar", {C(1e-320, 1e-320)}, "(1.414e-320, 0.7853981633974483)"},
        {"polar", {C(1.5e308, 1.5e308)}, "Overflow"},
        {"rect", {I(1), F(0.0)}, "(1+0j)"},
        {"rect", {F(2.0), F(-0.0)}, "(2-0j)"},
        {"rect", {I(-2), F(1.5707963267948966)}, "(-1.2246467991473532e-16-2j)"},
        {"rect", {I(1), F(1.0)}, "(0.5403023058681398+0.8414709848078965j)"},
        {"rect", {I(0), F(inf)}, "Unsupported(\"cmath.rect of an infinite or nan argument\")"},
        {"rect", {F(nan), I(0)}, "Unsupported(\"cmath.rect of an infinite or nan argument\")"},
        {"rect", {C(1, 0), I(0)}, "Type(\"a number is required\")"},
        {"isnan", {C(1, nan)}, "True"},
        {"isnan", {I(1)}, "False"},
    };
    expect_cmath(cases);
}

TEST(CmathCall, RefusesNonFiniteArgumentsByFunctionName) {
    // One non-finite part is enough for a refusal, and log checks its base as well as its first
    // argument. The name in the message is that of the function doing the work, so log10 reports
    // itself as log.
    const CmathCase cases[] = {
        {"exp", {C(inf, 0)}, "Unsupported(\"cmath.exp of an infinite or nan argument\")"},
        {"sqrt", {C(0, nan)}, "Unsupported(\"cmath.sqrt of an infinite or nan argument\")"},
        {"log", {F(-inf)}, "Unsupported(\"cmath.log of an infinite or nan argument\")"},
        {"log10", {F(inf)}, "Unsupported(\"cmath.log of an infinite or nan argument\")"},
        {"log", {I(2), F(nan)}, "Unsupported(\"cmath.log of an infinite or nan argument\")"},
        {"acos", {C(nan, 0)}, "Unsupported(\"cmath.acos of an infinite or nan argument\")"},
        {"acosh", {F(inf)}, "Unsupported(\"cmath.acosh of an infinite or nan argument\")"},
        {"cosh", {F(inf)}, "Unsupported(\"cmath.cosh of an infinite or nan argument\")"},
        {"tanh", {F(nan)}, "Unsupported(\"cmath.tanh of an infinite or nan argument\")"},
        // The circular functions are the hyperbolic ones of i z, and say so.
        {"sin", {C(inf, 0)}, "Unsupported(\"cmath.sinh of an infinite or nan argument\")"},
        {"cos", {C(inf, 0)}, "Unsupported(\"cmath.cosh of an infinite or nan argument\")"},
        {"tan", {C(0, inf)}, "Unsupported(\"cmath.tanh of an infinite or nan argument\")"},
        {"asin", {F(nan)}, "Unsupported(\"cmath.asinh of an infinite or nan argument\")"},
        {"atan", {F(inf)}, "Unsupported(\"cmath.atanh of an infinite or nan argument\")"},
    };
    expect_cmath(cases);
}

TEST(CmathCall, RefusesNamesCountsAndArguments) {
    // An unknown name and a wrong argument count give the same Unsupported error carrying the
    // called name, while an argument of the wrong kind gives a Type error. For log this holds for
    // the second argument too.
    const CmathCase cases[] = {
        {"sqrt", {I(1), I(2)}, "Unsupported(\"cmath.sqrt\")"},
        {"rect", {I(1)}, "Unsupported(\"cmath.rect\")"},
        {"log", {}, "Unsupported(\"cmath.log\")"},
        {"isinf", {I(1)}, "Unsupported(\"cmath.isinf\")"},
        {"sqrt", {S("1")}, "Type(\"unsupported operand for sqrt\")"},
        {"phase", {RuntimeValue::none()}, "Type(\"unsupported operand for phase\")"},
        {"log", {I(2), S("e")}, "Type(\"unsupported operand for log\")"},
    };
    expect_cmath(cases);
}

}  // namespace
}  // namespace tn
