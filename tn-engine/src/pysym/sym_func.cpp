// Function application with its exact values and symmetries, the sign test
// and negated form that drive the symmetries, and the exact sine table.
#include "pysym/sym_expr.hpp"

#include "pysym/sym_canonical.hpp"
#include "tn/panic.hpp"

namespace tn {

// The k of an argument k*pi: pi itself, a product of a number and pi, or the number 0.
std::optional<Rational> sym_pi_multiple(const SymExpr& arg) {
    // pi gives 1, 2/3*pi gives 2/3 and 0 gives 0; 2*pi*x has three factors and gives nothing.
    if (arg.is(SymKind::Pi)) return rational_from_i64(1);
    if (arg.is(SymKind::Mul)) {
        const auto ops = arg.operands();
        // Number sorts before Pi, so only this order of the two factors can occur.
        if (ops.size() == 2 && ops[0].is_number() && ops[1].is(SymKind::Pi)) return ops[0].number();
    }
    if (sym_is_number(arg, 0)) return rational_from_i64(0);
    return std::nullopt;
}

namespace {

Rational half() {
    return rational_new(1, 2);
}

SymExpr pi_times(Rational c) {
    // Goes through sym_mul so that the result is a canonical product.
    return sym_mul(sym_number(std::move(c)), sym_pi());
}

// A quotient whose divisor is the number 0 is the complex infinity.
SymExpr exact_quotient(SymExpr a, SymExpr b) {
    // Must come before the division: tan(pi/2) has the cosine 0 and becomes zoo here.
    if (sym_is_number(b, 0)) return sym_complex_infinity();
    return sym_div(std::move(a), std::move(b));
}

std::optional<SymExpr> trig_exact(SymFunc f, const SymExpr& arg) {
    const auto k = sym_pi_multiple(arg);
    if (!k) return std::nullopt;
    auto s = sin_of_pi_multiple(*k);
    // cos(t) is sin(t + pi/2), so one sine table serves all six functions. For k = 1/3 the sine is
    // sqrt(3)/2, and the cosine is looked up at 5/6, which gives 1/2.
    auto c = sin_of_pi_multiple(rational_add(*k, half()));
    // The shift by 1/2 maps the known angles onto each other, so sine and cosine are either both
    // known or both missing.
    if (!s || !c) return std::nullopt;
    switch (f) {
        case SymFunc::Sin: return std::move(*s);
        case SymFunc::Cos: return std::move(*c);
        case SymFunc::Tan: return exact_quotient(std::move(*s), std::move(*c));
        case SymFunc::Sec: return exact_quotient(sym_integer(1), std::move(*c));
        case SymFunc::Csc: return exact_quotient(sym_integer(1), std::move(*s));
        case SymFunc::Cot: return exact_quotient(std::move(*c), std::move(*s));
        case SymFunc::Asin:
        case SymFunc::Acos:
        case SymFunc::Atan:
        case SymFunc::Sinh:
        case SymFunc::Cosh:
        case SymFunc::Tanh:
        case SymFunc::Exp:
        case SymFunc::Log:
        case SymFunc::Abs: throw Panic("trig_exact: not a trigonometric function");
    }
    throw Panic("trig_exact: invalid SymFunc");
}

// An empty result means that no exact value is listed, and sym_func goes on to the symmetries. zoo
// and nan arguments have been dealt with before this call.
std::optional<SymExpr> exact_value(SymFunc f, const SymExpr& arg) {
    switch (f) {
        case SymFunc::Sin:
        case SymFunc::Cos:
        case SymFunc::Tan:
        case SymFunc::Sec:
        case SymFunc::Csc:
        case SymFunc::Cot: return trig_exact(f, arg);
        case SymFunc::Asin:
            if (sym_is_number(arg, 0)) return sym_integer(0);
            if (sym_is_number(arg, 1)) return pi_times(half());
            if (sym_is_number(arg, -1)) return pi_times(rational_new(-1, 2));
            return std::nullopt;
        case SymFunc::Atan:
            if (sym_is_number(arg, 0)) return sym_integer(0);
            if (sym_is_number(arg, 1)) return pi_times(rational_new(1, 4));
            if (sym_is_number(arg, -1)) return pi_times(rational_new(-1, 4));
            return std::nullopt;
        case SymFunc::Acos:
            if (sym_is_number(arg, 0)) return pi_times(half());
            if (sym_is_number(arg, 1)) return sym_integer(0);
            if (sym_is_number(arg, -1)) return sym_pi();
            return std::nullopt;
        case SymFunc::Sinh:
        case SymFunc::Tanh:
            if (sym_is_number(arg, 0)) return sym_integer(0);
            return std::nullopt;
        case SymFunc::Cosh:
            if (sym_is_number(arg, 0)) return sym_integer(1);
            return std::nullopt;
        case SymFunc::Exp:
            if (sym_is_number(arg, 0)) return sym_integer(1);
            if (sym_is_number(arg, 1)) return sym_e();
            if (arg.is(SymKind::Func) && arg.func() == SymFunc::Log) return arg.argument();
            return std::nullopt;
        case SymFunc::Log:
            if (sym_is_number(arg, 1)) return sym_integer(0);
            if (sym_is_number(arg, 0)) return sym_complex_infinity();
            if (arg.is(SymKind::E)) return sym_integer(1);
            if (arg.is(SymKind::Func) && arg.func() == SymFunc::Exp) return arg.argument();
            return std::nullopt;
        case SymFunc::Abs:
            if (arg.is_number()) return sym_number(rational_abs(arg.number()));
            if (arg.is(SymKind::Func) && arg.func() == SymFunc::Abs) return arg;
            // An even integer power is its own absolute value, so Abs(x**2) becomes x**2 while
            // Abs(x**3) stays. The integer test must precede the parity test: 2/3 also has an even
            // numerator.
            if (arg.is(SymKind::Pow) && arg.exponent().is_number() && arg.exponent().number().is_integer() &&
                !arg.exponent().number().numerator().is_odd())
                return arg;
            return std::nullopt;
    }
    throw Panic("exact_value: invalid SymFunc");
}

enum class Symmetry { None, Odd, Even };

// Odd means f(-y) = -f(y), even means f(-y) = f(y). Acos has neither, since acos(-y) is pi -
// acos(y).
Symmetry symmetry_of(SymFunc f) {
    switch (f) {
        case SymFunc::Sin:
        case SymFunc::Tan:
        case SymFunc::Csc:
        case SymFunc::Cot:
        case SymFunc::Asin:
        case SymFunc::Atan:
        case SymFunc::Sinh:
        case SymFunc::Tanh: return Symmetry::Odd;
        case SymFunc::Cos:
        case SymFunc::Sec:
        case SymFunc::Cosh:
        case SymFunc::Abs: return Symmetry::Even;
        case SymFunc::Acos:
        case SymFunc::Exp:
        case SymFunc::Log: return Symmetry::None;
    }
    throw Panic("symmetry_of: invalid SymFunc");
}

}  // namespace

SymExpr sym_func(SymFunc f, SymExpr arg) {
    // Infinity and nan are answered first, so no zoo or nan argument reaches the node built at the
    // end.
    if (arg.is(SymKind::ComplexInfinity))
        return f == SymFunc::Log || f == SymFunc::Abs ? sym_complex_infinity() : sym_nan();
    if (arg.is(SymKind::NaN)) return sym_nan();
    if (auto exact = exact_value(f, arg)) return std::move(*exact);
    const Symmetry symmetry = symmetry_of(f);
    if (symmetry != Symmetry::None) {
        // sin(-2*x) becomes -sin(2*x), and cos(-2*x) becomes cos(2*x). The recursive call checks
        // the exact values again for the negated argument, and ends because sym_extract_minus will
        // not turn its own result back.
        if (auto y = sym_extract_minus(arg)) {
            SymExpr fy = sym_func(f, std::move(*y));
            return symmetry == Symmetry::Odd ? sym_neg(std::move(fy)) : fy;
        }
    }
    return sym_checked(sym_func_node(f, std::move(arg)), "sym_func");
}

// Tests the written sign, not the value: a plain symbol x does not read as negative, whatever it
// may stand for. A product is judged by its leading coefficient.
bool sym_reads_negative(const SymExpr& x) {
    if (x.is_number()) return x.number().sign() < 0;
    if (x.is(SymKind::Mul) && x.operands()[0].is_number()) return x.operands()[0].number().sign() < 0;
    if (!x.is(SymKind::Add)) return false;
    // The numeric term of a sum is skipped: -3 + x does not read as negative.
    for (const SymExpr& t : x.operands()) {
        if (t.is_number()) continue;
        // The first term that is not a number decides for the whole sum: -3 - x reads as negative
        // because -x has the coefficient -1.
        return t.is(SymKind::Mul) && t.operands()[0].is_number() && t.operands()[0].number().sign() < 0;
    }
    return false;
}

std::optional<SymExpr> sym_extract_minus(const SymExpr& x) {
    if (!sym_reads_negative(x)) return std::nullopt;
    SymExpr n = sym_neg(x);
    // Both forms reading negative: only the one earlier in the canonical order is taken, so
    // f(-y) -> -f(y) cannot flip back and forth.
    if (sym_reads_negative(n) && sym_cmp(n, x) > 0) return std::nullopt;
    return n;
}

// Reduces the angle to [0, 1/2] by period and symmetry, keeps the sign apart and looks up five
// angles. For q = -1/3, r becomes 5/3, then 2/3 with sign -1, then 1/3, and the result is
// -sqrt(3)/2.
std::optional<SymExpr> sin_of_pi_multiple(const Rational& q) {
    // r = q mod 2 in [0, 2): the truncated remainder, moved up by 2 when negative.
    const Rational two = rational_from_i64(2);
    Rational r = rational_sub(q, rational_mul(two, rational_to_integer(rational_div(q, two))));
    if (r.sign() < 0) r = rational_add(r, two);
    std::int64_t sign = 1;
    // sin(t + pi) = -sin(t): 7/6 becomes 1/6 with the sign -1. Afterwards r is in [0, 1).
    if (rational_cmp(r, rational_from_i64(1)) >= 0) {
        sign = -1;
        r = rational_sub(r, rational_from_i64(1));
    }
    // sin(pi - t) = sin(t), so 5/6 becomes 1/6. This must follow the half-turn step, which leaves
    // r below 1; otherwise 1 - r could be negative.
    if (rational_cmp(r, half()) > 0) r = rational_sub(rational_from_i64(1), r);

    std::optional<SymExpr> value;
    if (r.is_zero())
        value = sym_integer(0);
    else if (r == rational_new(1, 6))
        value = sym_number(half());
    else if (r == rational_new(1, 4))
        value =
            sym_mul(sym_pow(sym_integer(2), sym_number(half())), sym_pow(sym_integer(2), sym_integer(-1)));
    else if (r == rational_new(1, 3))
        value =
            sym_mul(sym_pow(sym_integer(3), sym_number(half())), sym_pow(sym_integer(2), sym_integer(-1)));
    else if (r == half())
        value = sym_integer(1);
    // Angles outside the table, such as pi/5, give nothing, so the caller keeps the function
    // symbolic.
    if (!value) return std::nullopt;
    // The sign is multiplied in canonically, so -1 times 1/2 folds to the number -1/2.
    return sym_mul(sym_integer(sign), std::move(*value));
}

}  // namespace tn
