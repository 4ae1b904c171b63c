// cmath module functions by name. Each complex function is written out on real
// doubles with the branch cuts and the scaling of Python's cmath, so results do
// not depend on std::complex: large arguments are halved or logged before they
// could overflow, tiny ones scaled up by 2**53 before they could underflow.
#include <fmt/format.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>

#include "py/operators.hpp"
#include "py/value_compare.hpp"
#include "pymath/math_errors.hpp"
#include "pymath/name_table.hpp"
#include "tn/math.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Evaluates cmath functions on pairs of doubles, chosen by name at run time. The entry point at
// the end looks the name up, checks the argument count, converts the operands and dispatches to
// one routine. Square root, modulus logarithm and the hyperbolic family do the numerical work,
// while sin, tan, asin and atan rotate their argument by i, call the hyperbolic partner and rotate
// back. Failures travel back as a RuntimeError in the result. The complex routines refuse infinite
// and nan parts up front, so the formulas behind them may assume finite input; phase, polar and
// isnan accept such parts.
struct Complex {
    double re;
    double im;
};
using ComplexResult = Result<Complex, RuntimeError>;

constexpr double large_double = 4.4942328371557893e307;  // a quarter of the largest double
// Square root of large_double: beyond it, squaring an argument comes close to overflow.
constexpr double sqrt_large_double = 6.703903964971298e153;
// Square root of min_normal: below it, a square is no longer a normal number.
constexpr double sqrt_min_double = 1.4916681462400413e-154;
// Natural log of large_double. exp overflows only near 709.78, so the switch to the scaled
// formulas happens with some margin.
constexpr double log_large_double = 708.3964185322641;
constexpr double ln2 = 0.6931471805599453;
constexpr double two_ln2 = 1.3862943611198906;
constexpr double ln10 = 2.302585092994046;
constexpr double min_normal = 2.2250738585072014e-308;
// Restores the factor removed when exp, sinh or cosh is taken one unit closer to zero.
constexpr double e_constant = 2.718281828459045;
constexpr double half_pi = std::numbers::pi / 2.0;

bool is_finite(Complex z) {
    return std::isfinite(z.re) && std::isfinite(z.im);
}
bool is_large(Complex z) {
    // False for a nan, so callers test is_finite first.
    return std::fabs(z.re) > large_double || std::fabs(z.im) > large_double;
}
bool has_infinite_part(Complex z) {
    return std::isinf(z.re) || std::isinf(z.im);
}

RuntimeError non_finite_argument(std::string_view fn) {
    return RuntimeError::unsupported(fmt::format("cmath.{} of an infinite or nan argument", fn));
}

// The principal square root of a finite z.
Complex sqrt_finite(Complex z) {
    // Keeps the sign of a zero imaginary part, and keeps s from being zero in the division below.
    if (z.re == 0.0 && z.im == 0.0) return {0.0, z.im};
    const double ax = std::fabs(z.re), ay = std::fabs(z.im);
    double s = 0.0;
    if (ax < min_normal && ay < min_normal) {
        const double sx = std::ldexp(ax, 53), sy = std::ldexp(ay, 53);
        // The 2^53 under the root comes out as 2^26.5; the remaining 2^-0.5 is the halving in s =
        // sqrt((|x| + |z|) / 2), which together give 2^-27.
        s = std::ldexp(std::sqrt(sx + std::hypot(sx, sy)), -27);
    } else {
        const double x8 = ax / 8.0;
        // The same s, with the parts divided by 8 so that neither hypot nor the sum overflows. For
        // 3+4i: 0.375 + 0.625 = 1, so s = 2, d = 1 and the root is 2+1i.
        s = 2.0 * std::sqrt(x8 + std::hypot(x8, ay / 8.0));
    }
    const double d = ay / (2.0 * s);
    if (z.re >= 0.0) return {s, std::copysign(d, z.im)};
    // In the left half plane the two magnitudes trade places: -3+4i gives 1+2i. The real part
    // stays non-negative, and the sign of z.im, even on a zero, picks the side of the cut.
    return {d, std::copysign(s, z.im)};
}

// log of the modulus, large and tiny arguments scaled first; the real part of log z.
Result<double, RuntimeError> log_modulus(Complex z) {
    const double ax = std::fabs(z.re), ay = std::fabs(z.im);
    // Halving keeps hypot finite, and adding ln2 undoes it in the log.
    if (ax > large_double || ay > large_double) return std::log(std::hypot(ax / 2.0, ay / 2.0)) + ln2;
    if (ax < min_normal && ay < min_normal) {
        // The log of zero has no value; complex_log and everything built on it inherit this domain
        // error.
        if (ax == 0.0 && ay == 0.0) return tn::unexpected(math_domain_error());
        // Scaling lifts subnormal parts to full precision; the subtraction takes the 2^53 out
        // again.
        return std::log(std::hypot(std::ldexp(ax, 53), std::ldexp(ay, 53))) - 53.0 * ln2;
    }
    const double h = std::hypot(ax, ay);
    if (0.71 <= h && h <= 1.73) {
        // Near the unit circle log(h) loses the digits that log1p keeps.
        const double am = ax > ay ? ax : ay, an = ax > ay ? ay : ax;
        // The argument is h*h - 1, factored so that the larger part loses no digits. For 0.6+0.8i
        // it is -0.2 * 1.8 + 0.36, about 0, which is the log of modulus 1.
        return std::log1p((am - 1.0) * (am + 1.0) + an * an) / 2.0;
    }
    return std::log(h);
}

ComplexResult complex_sqrt(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("sqrt"));
    return sqrt_finite(z);
}

ComplexResult complex_exp(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("exp"));
    Complex r{};
    if (z.re > log_large_double) {
        // A product can fit where exp(x) alone does not: at x = 710, y = pi/4, both parts are near
        // 1.58e308 although exp(710) overflows.
        const double l = std::exp(z.re - 1.0);
        r = {l * std::cos(z.im) * e_constant, l * std::sin(z.im) * e_constant};
    } else {
        const double l = std::exp(z.re);
        r = {l * std::cos(z.im), l * std::sin(z.im)};
    }
    // Testing both parts matters: an infinite l times a zero sine is nan, but the cosine part is
    // then infinite and still reports the overflow.
    if (has_infinite_part(r)) return tn::unexpected(RuntimeError::overflow());
    return r;
}

ComplexResult complex_log(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("log"));
    TN_TRY(const auto re, log_modulus(z));
    // atan2 honours signed zeros, so -1+0i has imaginary part pi and -1-0i has -pi.
    return Complex{re, std::atan2(z.im, z.re)};
}

ComplexResult complex_acos(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("acos"));
    if (is_large(z)) {
        // Equals log(2|z|): the halving takes out one ln2, and two_ln2 puts back that one and the
        // factor 2 of the asymptotic form.
        const double l = std::fabs(std::log(std::hypot(z.re / 2.0, z.im / 2.0)) + two_ln2);
        return Complex{std::atan2(std::fabs(z.im), z.re), std::copysign(l, -z.im)};
    }
    // s1 and s2 are the roots of 1 - z and 1 + z. Negating z.im directly carries the sign of a
    // zero into the root, which decides the side of the branch cut. For z = 0 both roots are 1 and
    // the real part is 2 * atan2(1, 1) = pi/2.
    const Complex s1 = sqrt_finite({1.0 - z.re, -z.im});
    const Complex s2 = sqrt_finite({1.0 + z.re, z.im});
    return Complex{2.0 * std::atan2(s1.re, s2.re), std::asinh(s2.re * s1.im - s2.im * s1.re)};
}

ComplexResult complex_asinh(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("asinh"));
    if (is_large(z)) {
        // Again log(2|z|); the result is odd in z, so its real part takes the sign of z.re.
        const double l = std::fabs(std::log(std::hypot(z.re / 2.0, z.im / 2.0)) + two_ln2);
        return Complex{std::copysign(l, z.re), std::atan2(z.im, std::fabs(z.re))};
    }
    // The roots of 1 - iz and 1 + iz. Their product is the root of 1 + z*z, whose real part feeds
    // the atan2 without z ever being squared.
    const Complex s1 = sqrt_finite({1.0 + z.im, -z.re});
    const Complex s2 = sqrt_finite({1.0 - z.im, z.re});
    return Complex{std::asinh(s1.re * s2.im - s1.im * s2.re),
                   std::atan2(z.im, s1.re * s2.re - s1.im * s2.im)};
}

ComplexResult complex_acosh(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("acosh"));
    if (is_large(z))
        return Complex{std::log(std::hypot(z.re / 2.0, z.im / 2.0)) + two_ln2, std::atan2(z.im, z.re)};
    // The roots of z - 1 and z + 1 are taken separately, which puts the cut on the real axis left
    // of 1. For z = 0 they are i and 1, giving 0 and pi/2.
    const Complex s1 = sqrt_finite({z.re - 1.0, z.im});
    const Complex s2 = sqrt_finite({z.re + 1.0, z.im});
    return Complex{std::asinh(s1.re * s2.re + s1.im * s2.im), 2.0 * std::atan2(s1.im, s2.re)};
}

// z finite. atanh is odd, so the left half plane is the mirror of the right.
ComplexResult atanh_finite(Complex z) {
    if (z.re < 0.0) {
        // The negated argument has a positive real part, so the recursion is one level deep. A
        // real part of -0.0 is not below zero and goes straight on.
        const auto r = atanh_finite({-z.re, -z.im});
        if (!r) return r;
        return Complex{-r->re, -r->im};
    }
    const double x = z.re, y = z.im, ay = std::fabs(y);
    if (x > sqrt_large_double || ay > sqrt_large_double) {
        const double h = std::hypot(x / 2.0, y / 2.0);
        // For large z the real part tends to x / |z|^2 and the imaginary part to pi/2 with y's
        // sign. Since h is |z|/2, x / 4 / h / h is that quotient, and dividing twice avoids
        // overflow in h * h.
        return Complex{x / 4.0 / h / h, std::copysign(half_pi, y)};
    }
    // Beside the pole at 1, ay * ay in the general formula would drop out of the normal range, so
    // the log is built from square roots. The pole itself is a domain error, and -1 arrives here
    // through the mirror.
    if (x == 1.0 && ay < sqrt_min_double) {
        if (ay == 0.0) return tn::unexpected(math_domain_error());
        return Complex{-std::log(std::sqrt(ay) / std::sqrt(std::hypot(ay, 2.0))),
                       std::copysign(std::atan2(2.0, -ay) / 2.0, y)};
    }
    // At x = 0.5, y = 0 the quotient is 2 / 0.25 = 8, and log(9) / 4 = 0.549 is atanh(0.5). log1p
    // keeps the digits when x is tiny.
    return Complex{std::log1p(4.0 * x / ((1.0 - x) * (1.0 - x) + ay * ay)) / 4.0,
                   -std::atan2(-2.0 * y, (1.0 - x) * (1.0 + x) - ay * ay) / 2.0};
}

ComplexResult complex_atanh(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("atanh"));
    return atanh_finite(z);
}

// Past log_large_double, cosh and sinh of x overflow before the product with
// cos y or sin y could come back into range: they are taken of x - 1, then times e.
ComplexResult complex_sinh(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("sinh"));
    const double x = z.re, y = z.im;
    Complex r{};
    if (std::fabs(x) > log_large_double) {
        // Moves x one unit toward zero for either sign: -710 becomes -709. This far out the
        // dropped exponential is negligible, so multiplying by e restores the value.
        const double xm = x - std::copysign(1.0, x);
        r = {std::cos(y) * std::sinh(xm) * e_constant, std::sin(y) * std::cosh(xm) * e_constant};
    } else {
        r = {std::cos(y) * std::sinh(x), std::sin(y) * std::cosh(x)};
    }
    // With y = 0 and a huge x the imaginary part may be nan from zero times infinity; the infinite
    // real part still turns this into an overflow.
    if (has_infinite_part(r)) return tn::unexpected(RuntimeError::overflow());
    return r;
}

ComplexResult complex_cosh(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("cosh"));
    const double x = z.re, y = z.im;
    Complex r{};
    if (std::fabs(x) > log_large_double) {
        const double xm = x - std::copysign(1.0, x);
        // As in complex_sinh, but the real part uses cosh and is even in x, while the imaginary
        // part keeps the sign of xm through sinh.
        r = {std::cos(y) * std::cosh(xm) * e_constant, std::sin(y) * std::sinh(xm) * e_constant};
    } else {
        r = {std::cos(y) * std::cosh(x), std::sin(y) * std::sinh(x)};
    }
    if (has_infinite_part(r)) return tn::unexpected(RuntimeError::overflow());
    return r;
}

ComplexResult complex_tanh(Complex z) {
    if (!is_finite(z)) return tn::unexpected(non_finite_argument("tanh"));
    const double x = z.re, y = z.im;
    // Here the real part has settled at 1 with x's sign, and the imaginary part is its leading
    // term, which may fade to zero. No overflow can arise, so there is no check for it.
    if (std::fabs(x) > log_large_double)
        return Complex{std::copysign(1.0, x),
                       4.0 * std::sin(y) * std::cos(y) * std::exp(-2.0 * std::fabs(x))};
    // Works from tanh x, tan y and 1/cosh x, so no large sinh and cosh are divided by each other.
    // For x = 0 this reduces to i * tan y.
    const double tx = std::tanh(x), ty = std::tan(y), cx = 1.0 / std::cosh(x);
    const double txty = tx * ty;
    const double den = 1.0 + txty * txty;
    return Complex{tx * (1.0 + ty * ty) / den, ty / den * cx * cx};
}

// The circular functions through the hyperbolic ones of iz = -y + ix: sin z = -i sinh(iz) and so on.
Complex times_i(Complex z) {
    // Swapping and negating keeps signed zeros: 1+0i becomes -0+1i, while multiplying out would
    // give +0 and could change the side of a cut.
    return {-z.im, z.re};
}
Complex times_minus_i(Complex z) {
    return {z.im, -z.re};
}
ComplexResult rotated_back(ComplexResult w) {
    if (!w) return w;
    // Undoes the rotation on success; an error passes through unchanged.
    return times_minus_i(*w);
}

ComplexResult complex_log10(Complex z) {
    const auto l = complex_log(z);
    if (!l) return l;
    // Dividing by the real ln10 scales both parts: 100 gives 4.605 / 2.303 = 2.
    return Complex{l->re / ln10, l->im / ln10};
}

ComplexResult complex_log_base(Complex z, Complex base) {
    // The quotient of two logs: 8 to base 2 is 2.079 / 0.693 = 3. The argument is taken first, so
    // if both logs fail its error is the one returned.
    const auto num = complex_log(z);
    if (!num) return num;
    const auto den = complex_log(base);
    if (!den) return den;
    TN_TRY(const auto q, complex_div(num->re, num->im, den->re, den->im));
    return Complex{q.first, q.second};
}

// A new function needs an enumerator here, a name in the table below and a case in
// call_on_complex. Rect is listed so that its name resolves, though it is served outside that
// switch.
enum class CmathFn : std::uint8_t {
    Sqrt,
    Exp,
    Log,
    Log10,
    Sin,
    Cos,
    Tan,
    Asin,
    Acos,
    Atan,
    Sinh,
    Cosh,
    Tanh,
    Asinh,
    Acosh,
    Atanh,
    Phase,
    Polar,
    Rect,
    Isnan,
};

constexpr NameEntry<CmathFn> cmath_functions_by_name[] = {
    {"acos", CmathFn::Acos},   {"acosh", CmathFn::Acosh}, {"asin", CmathFn::Asin}, {"asinh", CmathFn::Asinh},
    {"atan", CmathFn::Atan},   {"atanh", CmathFn::Atanh}, {"cos", CmathFn::Cos},   {"cosh", CmathFn::Cosh},
    {"exp", CmathFn::Exp},     {"isnan", CmathFn::Isnan}, {"log", CmathFn::Log},   {"log10", CmathFn::Log10},
    {"phase", CmathFn::Phase}, {"polar", CmathFn::Polar}, {"rect", CmathFn::Rect}, {"sin", CmathFn::Sin},
    {"sinh", CmathFn::Sinh},   {"sqrt", CmathFn::Sqrt},   {"tan", CmathFn::Tan},   {"tanh", CmathFn::Tanh},
};
constexpr NameTable<CmathFn, 64> cmath_functions(cmath_functions_by_name);

std::optional<CmathFn> find_cmath_function(std::string_view name) {
    return cmath_functions.find(name);
}

// cmath_call indexes its arguments on the strength of this test: rect has two, and the others have
// at least one. The second argument of log is the optional base.
bool takes_argument_count(CmathFn fn, std::size_t count) {
    if (fn == CmathFn::Rect) return count == 2;
    if (fn == CmathFn::Log) return count >= 1;
    return count == 1;
}

ValueResult complex_value(ComplexResult r) {
    TN_TRY(const auto z, std::move(r));
    return RuntimeValue::complex(z.re, z.im);
}

ValueResult cmath_polar(Complex z) {
    const double modulus = math_hypot(z.re, z.im);
    // Two finite parts can still have a modulus out of range: 1.5e308 in both gives about 2.1e308.
    // An infinite part is no overflow and keeps its infinite modulus.
    if (std::isinf(modulus) && is_finite(z)) return tn::unexpected(RuntimeError::overflow());
    return make_tuple({RuntimeValue::floating(modulus), RuntimeValue::floating(std::atan2(z.im, z.re))});
}

ValueResult cmath_rect(const RuntimeValue& r_value, const RuntimeValue& phi_value) {
    TN_TRY(const auto r, value_to_f64(r_value));
    TN_TRY(const auto phi, value_to_f64(phi_value));
    if (!std::isfinite(r) || !std::isfinite(phi)) return tn::unexpected(non_finite_argument("rect"));
    // At angle zero the real part is r itself, and r * phi gives a zero that carries the signs of
    // both: r = 2 with phi = -0.0 gives -0.0.
    if (phi == 0.0) return RuntimeValue::complex(r, r * phi);
    return RuntimeValue::complex(r * std::cos(phi), r * std::sin(phi));
}

// No default label, so a compiler can warn about an enumerator without a case. Rect leaves the
// switch and panics, because it takes two real numbers and cmath_call handles it earlier.
ValueResult call_on_complex(CmathFn fn, Complex z) {
    switch (fn) {
        case CmathFn::Sqrt: return complex_value(complex_sqrt(z));
        case CmathFn::Exp: return complex_value(complex_exp(z));
        case CmathFn::Log: return complex_value(complex_log(z));
        case CmathFn::Log10: return complex_value(complex_log10(z));
        case CmathFn::Sin: return complex_value(rotated_back(complex_sinh(times_i(z))));
        // cos z equals cosh(iz) exactly, so unlike sin and tan it needs no rotation back.
        case CmathFn::Cos: return complex_value(complex_cosh(times_i(z)));
        case CmathFn::Tan: return complex_value(rotated_back(complex_tanh(times_i(z))));
        case CmathFn::Asin: return complex_value(rotated_back(complex_asinh(times_i(z))));
        case CmathFn::Acos: return complex_value(complex_acos(z));
        case CmathFn::Atan: return complex_value(rotated_back(complex_atanh(times_i(z))));
        case CmathFn::Sinh: return complex_value(complex_sinh(z));
        case CmathFn::Cosh: return complex_value(complex_cosh(z));
        case CmathFn::Tanh: return complex_value(complex_tanh(z));
        case CmathFn::Asinh: return complex_value(complex_asinh(z));
        case CmathFn::Acosh: return complex_value(complex_acosh(z));
        case CmathFn::Atanh: return complex_value(complex_atanh(z));
        case CmathFn::Phase: return RuntimeValue::floating(std::atan2(z.im, z.re));
        case CmathFn::Polar: return cmath_polar(z);
        case CmathFn::Isnan: return RuntimeValue::boolean(std::isnan(z.re) || std::isnan(z.im));
        case CmathFn::Rect: break;
    }
    throw Panic("cmath_call: invalid CmathFn");
}

std::optional<Complex> complex_argument(const RuntimeValue& v) {
    const auto z = value_as_complex(v);
    if (!z) return std::nullopt;
    return Complex{z->re, z->im};
}

}  // namespace

ValueResult cmath_call(std::string_view name, std::span<const RuntimeValue> args) {
    // An unknown name and a wrong argument count give the same unsupported error.
    const std::optional<CmathFn> fn = find_cmath_function(name);
    if (!fn || !takes_argument_count(*fn, args.size()))
        return tn::unexpected(RuntimeError::unsupported("cmath." + std::string(name)));
    // Handled before the complex conversion because rect reads its operands as real numbers.
    if (*fn == CmathFn::Rect) return cmath_rect(args[0], args[1]);
    const auto z = complex_argument(args[0]);
    if (!z) return tn::unexpected(unsupported_operand(name));
    // Only log with a base is dealt with here; log of a single argument goes on to the switch.
    if (*fn == CmathFn::Log && args.size() >= 2) {
        const auto base = complex_argument(args[1]);
        if (!base) return tn::unexpected(unsupported_operand(name));
        return complex_value(complex_log_base(*z, *base));
    }
    return call_on_complex(*fn, *z);
}

}  // namespace tn
