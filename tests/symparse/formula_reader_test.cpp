// Typed formulas read end to end: the canonical text of the result, its value
// at a point against python3 evaluating the same formula written in Python,
// and every refusal with its exact message.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pysym/sym_text.hpp"
#include "pysym/sym_walk.hpp"
#include "symparse/formula_reader.hpp"

namespace tn {
namespace {

// Puts both outcomes into one string, so a bounds test can state an accepted formula and a refused
// one with the same EXPECT_EQ. The prefix keeps a refusal from being mistaken for the text of an
// expression.
std::string read_text(std::string_view formula) {
    const auto r = parse_symbolic_input(formula);
    return r ? sym_to_text(*r) : "refused: " + r.error();
}

// A typed formula and the printed form of what it reads to. The text is compared exactly, so it
// pins the order of terms and factors as well as the mathematics: x²·y must print as y*x**2.
struct ReadText {
    std::string_view formula;
    std::string_view text;
};
// Numbers stay exact: 0.1 + 0.2 is 3/10, and 1.5e-3x is 15/10000 of x, printed as 3*x/2000. 2**64
// is one more than an unsigned 64-bit integer holds, so it also shows that integers do not wrap.
// Simplification is limited: a number is multiplied into a sum, as (x+1)2 gives 2*x + 2, but
// (x+1)(x-1) stays a product and sin(x)**2 + cos(x)**2 is not turned into 1. x**(2**6) sits
// exactly on the exponent limit of 64.
constexpr ReadText read_texts[] = {
    {"2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
    {"x²·y", "y*x**2"},
    {"2π", "2*pi"},
    {"sin^2(x)", "sin(x)**2"},
    {"sin²(x)", "sin(x)**2"},
    {"sin ^ 2 (x) + 1", "sin(x)**2 + 1"},
    {"cos^2(x+(y))", "cos(x + y)**2"},
    {"xy", "x*y"},
    {"2xy", "2*x*y"},
    {"x(x+1)", "x*(x + 1)"},
    {"xyz(1)", "x*y*z"},
    {"e(2)", "2*E"},
    {"pi(2)", "2*pi"},
    {"(x+1)(x-1)", "(x - 1)*(x + 1)"},
    {"(x+1) (x-1)", "(x - 1)*(x + 1)"},
    {"(x+1)2", "2*x + 2"},
    {"2e3", "2000"},
    {"2e", "2*E"},
    {"ex", "E*x"},
    {"1.5e-3x", "3*x/2000"},
    {"[x+1]", "x + 1"},
    {"{x+1}", "x + 1"},
    {"0.1 + 0.2", "3/10"},
    {"2**64", "18446744073709551616"},
    {"2**-64", "1/18446744073709551616"},
    {"(1/2)**64", "1/18446744073709551616"},
    {"2**x", "2**x"},
    {"x**y", "x**y"},
    {"sqrt(x)", "sqrt(x)"},
    {"ln(x)", "log(x)"},
    {"log(x)", "log(x)"},
    {"-x", "-x"},
    {"+x", "x"},
    {"x + 1 # the load", "x + 1"},
    {"x + 1\n# the load\n", "x + 1"},
    {"(x +\n 1)", "x + 1"},
    {"x + \\\n 1", "x + 1"},
    {"  x  ", "x"},
    {"x**(2**6)", "x**64"},
    {"sin(x)**2 + cos(x)**2", "sin(x)**2 + cos(x)**2"},
    {"exp(log(x))", "x"},
    {"x - x + y", "y"},
};

TEST(FormulaReading, GivesTheCanonicalExpression) {
    for (const auto& c : read_texts) {
        // Names the formula in the failure output, since all rows share the one assertion below.
        SCOPED_TRACE(c.formula);
        // A mismatch is recorded without stopping the loop, so one run reports every row that
        // prints differently.
        EXPECT_EQ(read_text(c.formula), c.text);
    }
}

// Used by three tables, so a row added to any of them must be computed at the same point as the
// values that point() returns.
struct ReadValue {
    std::string_view formula;
    double value;  // python3 at x = 0.7, y = -1.3, z = 2.1, t = 0.4
};
// The comment on each row is the formula as given to python3, needed because ^ means exclusive or
// there and implicit products do not exist. Several rows fix precedence: -x**2 is -(0.7**2), about
// -0.49, and 2**3**2 groups from the right as 2**9 = 512, where grouping from the left would give
// 64.
constexpr ReadValue read_values[] = {
    {"2x^2 + 3x - 1", 2.0799999999999996},                              // 2*x**2+3*x-1
    {"x²·y", -0.6369999999999999},                                      // x**2*y
    {"2π", 6.283185307179586},                                          // 2*pi
    {"sin^2(x)", 0.41501642854987947},                                  // sin(x)**2
    {"sin²(x) + cos²(x)", 1.0},                                         // sin(x)**2+cos(x)**2
    {"xy", -0.9099999999999999},                                        // x*y
    {"2xy", -1.8199999999999998},                                       // 2*x*y
    {"x(x+1)", 1.19},                                                   // x*(x+1)
    {"e(2)", 5.43656365691809},                                         // e*2
    {"pi(2)", 6.283185307179586},                                       // pi*2
    {"(x+1)(x-1)", -0.51},                                              // (x+1)*(x-1)
    {"(x+1)2", 3.4},                                                    // (x+1)*2
    {"2e3", 2000.0},                                                    // 2e3
    {"2e", 5.43656365691809},                                           // 2*e
    {"1.5e-3x", 0.00105},                                               // 1.5e-3*x
    {"[x+1]{y-2}", -5.609999999999999},                                 // (x+1)*(y-2)
    {"x−y×z", 3.4300000000000006},                                      // x-y*z
    {"3x³ − 2x + 7", 6.629},                                            // 3*x**3-2*x+7
    {"xyz(1)", -1.9109999999999998},                                    // x*y*z*1
    {"ex", 1.9027972799213315},                                         // e*x
    {"2 (x+1)", 3.4},                                                   // 2*(x+1)
    {"sqrt(x^2+1)", 1.2206555615733703},                                // sqrt(x**2+1)
    {"ln(x) + log(t)", -1.2729656758128876},                            // log(x)+log(t)
    {"exp(-t/2)cos(3t)", 0.29667343720633327},                          // exp(-t/2)*cos(3*t)
    {"tan^3(x) - sec(x)", -0.7098980075392568},                         // tan(x)**3-sec(x)
    {"csc(z) cot(z)", -0.6775271782904114},                             // csc(z)*cot(z)
    {"asin(t) + arccos(t) + atan(x) + arctan(y)", 1.2664215906307446},  // asin(t)+acos(t)+atan(x)+atan(y)
    {"sinh(x) cosh(y) / tanh(z)", 1.5406259253464827},                  // sinh(x)*cosh(y)/tanh(z)
    {"x^-2 + 2**-x", 2.6563885332030703},                               // x**-2+2**-x
    {"-x**2", -0.48999999999999994},                                    // -x**2
    {"2**3**2", 512.0},                                                 // 2**3**2
    {"(1 + x)^(1/2) / (1 - t)^3", 6.036298523335787},                   // (1+x)**0.5/(1-t)**3
    {"0.1 + 0.2 - 0.3x", 0.09000000000000005},                          // 0.1+0.2-0.3*x
    {"sin(pi/6) + cos(pi/3)", 1.0},                                     // sin(pi/6)+cos(pi/3)
    {"e^(x*y)", 0.402524224033636},                                     // e**(x*y)
    {"1/(x+1) - 1/(x-1)", 3.9215686274509802},                          // 1/(x+1)-1/(x-1)
    {"(x+y+z+t)^3", 6.858999999999999},                                 // (x+y+z+t)**3
    {"x^z^t", 0.618838729207044},                                       // x**z**t
    {"1_000 x + .5 + 5.", 705.5},                                       // 1000*x+0.5+5.
    {"5/7 + 1/3", 1.0476190476190477},                                  // 5/7+1/3
    {"sinh^2(y) - cosh^2(y)", -1.0},                                    // sinh(y)**2-cosh(y)**2
};

// Each function name raised to a power, against python3's math module.
constexpr ReadValue function_power_values[] = {
    {"arcsin^2(x/2)", 0.12785709416226823}, {"arccos^2(x/2)", 1.4719154420858782},
    {"arctan^2(x/2)", 0.11334993400908536}, {"sinh^2(x/2)", 0.1275845028154715},
    {"cosh^2(x/2)", 1.1275845028154712},    {"tanh^2(x/2)", 0.11314850682756379},
    {"asin^2(x/2)", 0.12785709416226823},   {"acos^2(x/2)", 1.4719154420858782},
    {"atan^2(x/2)", 0.11334993400908536},   {"sqrt^2(x/2)", 0.35},
    {"sin^2(x/2)", 0.11757890635775578},    {"cos^2(x/2)", 0.8824210936422442},
    {"tan^2(x/2)", 0.13324580203816527},    {"sec^2(x/2)", 1.1332458020381653},
    {"csc^2(x/2)", 8.504926869767893},      {"cot^2(x/2)", 7.504926869767893},
    {"exp^2(x/2)", 2.013752707470476},      {"log^2(x/2)", 1.1021264930869175},
    {"ln^2(x/2)", 1.1021264930869175},
};

// Random trees written twice by a python3 script: once as typed here (implicit
// products, ^ and **, function powers, superscripts, Unicode signs), once in
// Python syntax, which python3 evaluated at the same point.
constexpr ReadValue random_values[] = {
    {"(z*((π + 6)*(xz)))/(csc((t + y) + (z + t)))", 28.208063558306435},
    {"(((z + π) + x) + t) + ((y + t)/3)", 6.0415926535897935},
    {"pi + ((sinh(2 + t)) - ((pi + 2)³))", -127.3151930626476},
    {"(6 + (y·(1/z)))/(((1.25 + t)×x)*((e/y)×0.5))", -4.45611130967511},
    {"((exp(3 + 3)) - (cot((8)**4))) + (5 + (9(pi*y)))", 373.0242177097661},
    {"t + (cot((e - 2) + 5))", -1.177780999565246},
    {"(((t + t) + (9×9)) + 3) - 6", 78.8},
    {"1.25 + (0.1 + (1/6))", 1.5166666666666666},
    {"(tanh^4(e * x)) + (((t·7) + z) + ((cot(4)) + (log(t))))", 5.684345273322092},
    {"(t − z)/((tanh(x + 1)) (atan(x + t)))", -2.1817857957452937},
    {"(((7 * 7) + t)·e) + e", 137.0014041543359},
    {"(((z + 6) + (4*4))/y) (t + y)", 16.684615384615388},
    {"(0.5 * ((z/y)^3)) − 2.5", -4.607646791078744},
    {"(3 - 5)/(z + ((9 + x) * (x + 3)))", -0.052645433008686494},
    {"(((e/6) ((0.1)**4)) * ((t**2) * t)) − (((sinh(x))(π + 1)) - (sin(y + 8)))", -2.736891866554346},
    {"9(((1.25 + t) - (2.5 + t)) - t)", -14.85},
    {"t/((((1.25)**4) + 9)×(sec(y * x)))", 0.02145700401080721},
    {"((t + (tanh(t)))**4)/(sec(pi))", -0.3700536892529007},
    {"(((5 + 6)**4)((cosh(pi)) + (2 + t))) + ((sqrt(sinh(pi)))×9)", 204886.77299948747},
    {"(((pi + t) + (tanh(5))) − (csc(0.5×9))) + (((7 + 6) + (2 - t)) * 0.5)", 12.864488241523691},
    {"((sin(y/t)) + ((xz) - (e·1.25))) + (cot(z))", -2.4045049575031623},
    {"((1 + 0.5) + (tanh(sinh(x)))) − (((9×9) * 3)·t)", -95.05975802479662},
    {"((sqrt(t)) + ((x²)(4 * 1))) + (((2 + 9) * y) + ((t·y) (tan(y))))", -9.834451195022977},
    {"(((t²) + (t/pi)) + ((6 + π) + (4/z))) + 6", 17.333678512825216},
    {"((3t) - ((t×3) ((8)³)))²", 376014.24000000005},
    {"(((2.5 + 6)/2) + ((e×z) + pi))/((t + (z * 1)) + ((log(t)) + (5 + x)))", 1.798532040629419},
    {"(((pi − 2.5)³) - (5*4))(atan(9))", -28.817150720471194},
    {"((8)^4) (((y * pi)*(csc(z))) − t)", -21017.6528303733},
    {"(1.25×((5 - 1.25)²))(x * ((log(7))(y*x)))", -21.788872821355685},
    {"(((atan(4))(y**2)) + (cot(x + y)))**3", 0.47261246130672535},
    {"t - (((y + e)^4) + (y/(x·5)))", -3.274797595798497},
    {"e + (((e + 0.1)/(sin(y)))**2)", 11.273142694746292},
    {"((y + (x*z))(7 - pi)) + x", 1.3559292488897348},
    {"(((6 + 0.1)·(tt)) + (1 - (8 + x)))/(tan((t*e) - e))", -0.4050907378443314},
    {"(((t·8) + (x + 9))((z**2) + (exp(0.5))))**3", 477432.5790569139},
    {"(y − ((z - t) - (x + t))) - 5", -6.9},
    {"(((z + x) + (y + 5))(0.5 + (0.5 + 1))) - (((sin(3)) - (z − x))/(sec((2)^2)))", 12.177141123835497},
    {"tanh(((1.25)**2) ((0.5x)*2))", 0.7982427545398869},
    {"z + (cosh(x×4))", 10.352728416861133},
    {"(z + z) + (((2 + y)(y − 5))^2)", 23.648099999999992},
    {"((cot(y + t)) − (acos**3(x))) + (z * (0.5 * (0.5z)))", -0.19426761421841232},
    {"(((y + 7) + (ty)) + (sqrt(z))) - (e − ((7·e)/(x + 9)))", 5.872502526491169},
    {"(z + ((z/z) - 5))/((z + (y + 9)) + ((5/t) + (4 - z)))", -0.07851239669421486},
    {"(9 + ((8 + pi) − (t·x))) + z", 21.961592653589797},
    {"tanh(((sin(z)) + (sin(y))) ((2x)·(y + z)))", -0.1119198288159252},
    {"(1.25t) − (((5 + 1) + z)/(y/(4 + x)))", 29.784615384615382},
    {"(((cos(e)) + (x + t)) ((x + pi)*x))/(((y**2) (sin(t)))/(y + (t + 2)))", 0.8461961032328488},
    {"(sinh(pi)) (((7 − z)/(6 + x))(cosh(7t)))", 69.70331140530773},
    {"(((t + 1.25)*(5/1.25)) + y)*2.5", 13.25},
    {"(((1/t)/(2.5/e)) + 1) + y", 2.418281828459045},
    {"((cot(t·8)) + (sinh(y/7))) * 3", 50.74463012755675},
    {"t*(((0.1 + 4)(8/t))**2)", 2689.6000000000004},
    {"((tan(0.5z)) (8(0.1 + 2))) + ((tanh(t))((4z) + 9))", 35.89880915095818},
    {"x + (((6)³) + (csc(z - 6)))", 218.15398255881982},
    {"(((tanh(z))/z)×4)/(((z + y) + (0.1 + 4)) - (sec(y/t)))", 0.31298842141626027},
    {"((((6)**4) + (4 + 1.25))×z) + (((cos(2))^2)((t/9)/(t·4)))", 2732.6298105052656},
    {"cosh(tan((x/3)**2))", 1.0014854001049383},
    {"(((zy)(y + x)) ((8 - t)(1 − z))) − (((tan(x)) + (4/t)) - ((t + t) + (1/x)))", -22.307396951891654},
    {"(x + x) − (((z×π) + (z + x))/(tan(z**2)))", -1.5315558596401426},
    {"(((6 + 8) (y*1.25)) + ((t − t)**4))((exp(1)) + ((6 + π)^3))", -17441.729858190476},
};

// Supplies the coordinates the expected values were computed at; changing one invalidates the
// three value tables. y lies below -1, so a new row with sqrt(y), log(y) or asin(y) would have no
// real value to compare with.
std::optional<double> point(std::string_view name) {
    if (name == "x") return 0.7;
    if (name == "y") return -1.3;
    if (name == "z") return 2.1;
    if (name == "t") return 0.4;
    // Other names get no value. pi and e have no entry here either, so rows such as 2π pass only
    // because the evaluator knows those constants itself.
    return std::nullopt;
}

TEST(FormulaReading, EvaluatesAsPythonDoes) {
    // The rows are copied, but their string_views still point at string literals, which live as
    // long as the program.
    std::vector<ReadValue> cases(std::begin(read_values), std::end(read_values));
    cases.insert(cases.end(), std::begin(function_power_values), std::end(function_power_values));
    cases.insert(cases.end(), std::begin(random_values), std::end(random_values));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        const auto r = parse_symbolic_input(c.formula);
        // Stops the whole test at the first refusal, because the next step dereferences r. The
        // message is built only on failure, which is when r holds an error to read.
        ASSERT_TRUE(r) << r.error();
        const std::optional<double> v = sym_to_f64(*r, point);
        // An evaluation without a value must stop here too, before v is dereferenced.
        ASSERT_TRUE(v);
        // The canonical form may add and multiply in another order than Python did, so the last
        // digits can differ and exact equality would be too strict. The tolerance is absolute up
        // to a magnitude of 1 and relative above it: 0.00105 is held to 1e-11, while 477432.579 is
        // allowed about 4.8e-6.
        EXPECT_NEAR(*v, c.value, 1e-11 * std::max(1.0, std::fabs(c.value)));
    }
}

// Shared by the rows that type the Greek letter and the row that spells it out: the letter has
// become the word theta before names are checked, so the message quotes the word.
constexpr std::string_view theta_refused = "unknown name 'theta' (this capability uses x, y, z, t)";
// A formula that must be refused, with the whole message it must give.
struct Refusal {
    std::string_view formula;
    // Where the message quotes the formula, it is the text as typed, outer spaces included, not
    // the rewritten form. A newline shows as \n, a backslash is doubled, and the quotes become
    // double ones when the text itself holds a single quote.
    std::string_view message;
};
// Text that does not parse gives "cannot read", while text that parses into a form outside the
// formula language, such as a comparison or a tuple, gives "unsupported syntax". A space between
// two names is no product, so x y is refused although (x+1) (x-1) is read. The exponent limit
// looks at the exponent, not the result: 1**65 is refused, and so is 30*pi, about 94.2. Zero is
// found exactly: sin(pi) counts as 0 in 1/(sin(pi)), where doubles would leave about 1.2e-16.
constexpr Refusal refusals[] = {
    {"", "the expression is missing or too long"},
    {"   \t ", "the expression is missing or too long"},
    {"\u2003", "the expression is missing or too long"},
    {"sin^2(x)+cos^2(x)+sin^2(y)+cos^2(y)+sin^2(z)", "unknown name 'sin' (this capability uses x, y, z, t)"},
    {"sinx", "unknown name 'sinx' (this capability uses x, y, z, t)"},
    {"expx", "unknown name 'expx' (this capability uses x, y, z, t)"},
    {"θ", theta_refused},
    {"sin²(θ)", theta_refused},
    {"theta", theta_refused},
    {"X", "unknown name 'X' (this capability uses x, y, z, t)"},
    {"E + Pi", "unknown name 'E' (this capability uses x, y, z, t)"},
    {"x, y", "unsupported syntax in 'x, y'"},
    {"x,", "unsupported syntax in 'x,'"},
    {"x)", "cannot read the expression 'x)'"},
    {"(x", "cannot read the expression '(x'"},
    {"x\u00a0+ 1", "cannot read the expression 'x\u00a0+ 1'"},
    {"x + 1\ny", "cannot read the expression 'x + 1\\ny'"},
    {"(x+1)\n(x-1)", "cannot read the expression '(x+1)\\n(x-1)'"},
    {" x +", "cannot read the expression ' x +'"},
    {"x $ y", "cannot read the expression 'x $ y'"},
    {"√x", "cannot read the expression '√x'"},
    {"30°", "cannot read the expression '30°'"},
    {"it's", "cannot read the expression \"it's\""},
    {"x\\", "cannot read the expression 'x\\\\'"},
    {"1/(x-x)", "division by zero in the expression"},
    {"1/0", "division by zero in the expression"},
    {"1/0.0", "division by zero in the expression"},
    {"1/(sin(pi))", "division by zero in the expression"},
    {"2**65", "exponents are limited to 64 in size"},
    {"1**65", "exponents are limited to 64 in size"},
    {"x**(-65)", "exponents are limited to 64 in size"},
    {"x**100", "exponents are limited to 64 in size"},
    {"x**(30*pi)", "exponents are limited to 64 in size"},
    {"sin^65(x)", "exponents are limited to 64 in size"},
    {"x^65", "exponents are limited to 64 in size"},
    {"log(x, 2)", "unsupported syntax in 'log(x, 2)'"},
    {"sin(x=1)", "unsupported syntax in 'sin(x=1)'"},
    {"sin()", "unsupported syntax in 'sin()'"},
    {"foo(x)", "unsupported syntax in 'foo(x)'"},
    {"1e999", "unsupported syntax in '1e999'"},
    {"2j", "unknown name 'j' (this capability uses x, y, z, t)"},
    {"x y", "cannot read the expression 'x y'"},
    {"'x'", "unsupported syntax in \"'x'\""},
    {"x if y else z", "unsupported syntax in 'x if y else z'"},
    {" x // 2 ", "unsupported syntax in ' x // 2 '"},
    {"x < y", "unsupported syntax in 'x < y'"},
    {"log(0)", "the expression is undefined"},
    {"tan(pi/2)", "the expression is undefined"},
    {"0**-1", "the expression is undefined"},
};

TEST(FormulaReading, RefusesWithItsMessage) {
    for (const auto& c : refusals) {
        SCOPED_TRACE(c.formula);
        const auto r = parse_symbolic_input(c.formula);
        // If a formula is accepted by mistake, its canonical text shows what it was read as. *r is
        // evaluated only in that case, when there is a value.
        ASSERT_FALSE(r) << sym_to_text(*r);
        EXPECT_EQ(r.error(), c.message);
    }
}

// Builds long inputs from count copies of unit followed by last once, so repeated("x+", 39, "x")
// has 40 terms. A count of 0 gives last alone.
std::string repeated(std::string_view unit, std::size_t count, std::string_view last = {}) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) out += unit;
    out += last;
    return out;
}

TEST(FormulaReading, BoundsLengthSizeAndNesting) {
    // One letter and 299 spaces make 300 characters, the longest input that is let through.
    const std::string padded = "x" + std::string(299, ' ');
    EXPECT_EQ(read_text(padded), "x");
    // The 301st character is only a space, yet the input is refused, so length is measured before
    // outer spaces are dropped.
    EXPECT_EQ(read_text(padded + " "), "refused: the expression is missing or too long");
    // Characters are code points, not bytes: 300 Greek pi signs pass the gate.
    const std::string pis = repeated("π", 300);
    // 300 signs take 600 bytes in UTF-8, so a limit counted in bytes would refuse them. Only the
    // length refusal is ruled out here; what the run of signs reads to is left open.
    EXPECT_NE(read_text(pis), "refused: the expression is missing or too long");
    EXPECT_EQ(read_text(pis + "π"), "refused: the expression is missing or too long");
    // x+x+...+x: 40 terms are size 158, 41 terms size 162.
    EXPECT_EQ(read_text(repeated("x+", 39, "x")), "40*x");
    // Each further term adds 4 to the size, so this is the first sum of this shape past the bound.
    // The size belongs to the formula as typed: collected, it would be just 41*x. At 81 characters
    // it is far from the length limit.
    EXPECT_EQ(read_text(repeated("x+", 40, "x")), "refused: the expression is too complex");
    // Brackets leave no node, so only the nesting bound stops these.
    EXPECT_EQ(read_text(repeated("(", 140, "x") + repeated(")", 140)), "x");
    // 256 signs over x make a tree 257 levels deep.
    EXPECT_EQ(read_text(repeated("-", 255, "x")), "refused: the expression is too complex");
    // One sign fewer gets the complexity refusal above, so nesting is checked first and its
    // message wins when a formula breaks both bounds.
    EXPECT_EQ(read_text(repeated("-", 256, "x")), "refused: the expression is nested too deeply");
    // 149 pairs around one letter are 299 characters, the deepest balanced nesting that fits the
    // length limit. Square brackets are turned into round ones, so they nest like the round ones
    // above.
    EXPECT_EQ(read_text(repeated("[", 149, "x") + repeated("]", 149)), "x");
    // Unlike brackets, calls do remain in the expression. 52 of them take 261 characters, pass the
    // bounds and print exactly as they were typed.
    EXPECT_EQ(read_text(repeated("sin(", 52, "x") + repeated(")", 52)),
              repeated("sin(", 52, "x") + repeated(")", 52));
}

// Checks the text stage alone. It works on characters and reports no errors, so unknown names and
// unbalanced brackets pass through it and are left for the later stages to refuse.
TEST(FormulaReading, RewritesNotationBeforeTokens) {
    struct Rewrite {
        std::string_view typed;
        // The result is not always valid Python: sin^2(x becomes sin**2*(x, still missing its
        // bracket.
        std::string_view python;
    };
    // A function power moves behind the call only if the name stands alone and its bracket closes,
    // so xsin^2(x) and sin^2(x get plain ** and * instead. The closing bracket is found by
    // matching, which lets tan^3(x(y+1)) keep its inner pair. An e after digits belongs to the
    // number only when an exponent follows: 2E-3 is kept, 2e becomes 2*e. Hexadecimal is not
    // recognised, so 0x1F splits into 0*x1*F.
    constexpr Rewrite rewrites[] = {
        {"2x^2 + 3x - 1", "2*x**2 + 3*x - 1"},
        {"x²·y", "x**2*y"},
        {"a×b−c", "a*b-c"},
        {"2π", "2*pi"},
        {"sin^2(x)", "(sin(x))**2"},
        {"sin **2 (x)+1", "(sin(x))**2+1"},
        {"tan^3(x(y+1))", "(tan(x*(y+1)))**3"},
        {"sin^2(x", "sin**2*(x"},
        {"asin^2(x)", "(asin(x))**2"},
        {"xsin^2(x)", "xsin**2*(x)"},
        {"xy(1)", "x*y*(1)"},
        {"pi(2)e(3)", "pi*(2)*e*(3)"},
        {"2e5 + 2E-3 + 2e", "2e5 + 2E-3 + 2*e"},
        {"[x]{y}", "(x)*(y)"},
        {"0x1F", "0*x1*F"},
    };
    for (const auto& c : rewrites) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rewrite_typed_notation(c.typed), c.python);
    }
}

// The first four powers from the left are moved behind their calls. The fifth gets only the
// ordinary ** and *, which leaves sin as a bare name; that is why the same formula is refused with
// unknown name 'sin' in the refusals table.
TEST(FormulaReading, RewritesAtMostFourFunctionPowers) {
    EXPECT_EQ(rewrite_typed_notation("sin^2(x)+cos^2(x)+sin^2(y)+cos^2(y)+sin^2(z)"),
              "(sin(x))**2+(cos(x))**2+(sin(y))**2+(cos(y))**2+sin**2*(z)");
}

TEST(FormulaReading, ReplacesThroughTheRuntimesSubstitution) {
    // \1 in the replacement stands for what the first group matched. The digits are taken as whole
    // runs, so 22 is wrapped once and not digit by digit.
    EXPECT_EQ(regex_replace_all("a1b22", "(\\d+)", "<\\1>"), "a<1>b<22>");
    EXPECT_EQ(regex_replace_all("abc", "x", "y"), "abc");
    // The input comes back unchanged, just as when nothing matches, so the result alone does not
    // tell a bad pattern from an absent match.
    EXPECT_EQ(regex_replace_all("abc", "(", "y"), "abc");  // a pattern that does not compile
}

}  // namespace
}  // namespace tn
