// The arithmetic operator entries (+, -, *, /, //, %, unary -): each a fixed
// sequence of steps in which the first that applies decides, with Python's
// integer promotion and floor rules. Power is in power.cpp.
#include <cmath>
#include <cstdint>
#include <string>

#include "py/bigint_box_pool.hpp"
#include "py/boxes.hpp"
#include "py/operand_kinds.hpp"
#include "py/operator_backends.hpp"
#include "py/operators.hpp"
#include "py/output_bound.hpp"
#include "py/work_limit.hpp"
#include "pympf/mpf.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"

namespace tn {
namespace {

bool is_list_or_set(const RuntimeValue& v) {
    return v.is(ValueKind::List) || v.is(ValueKind::Set);
}

// Bool, Int and Float: the operands of procedure arithmetic that none of the
// exact or complex steps takes, so their float step needs no conversion call.
bool is_plain(const RuntimeValue& v) {
    return is_small_int(v) || v.is(ValueKind::Float);
}
// Call it only after is_plain has accepted the value. Integers beyond 2**53 round in the
// conversion, so 9007199254740993 comes out as 9007199254740992.
double plain_double(const RuntimeValue& v) {
    return v.is(ValueKind::Float) ? v.float_value() : static_cast<double>(small_int_value(v));
}

// A Complex beside a Complex or a Float: the pairs of a phasor or root
// iteration. The later steps decide them by complex_operands, a Float read as
// (x, 0.0); no step before that one takes such a pair, so they are read here
// with the same parts and the same formulas, without the steps' calls.
bool complex_pair(const RuntimeValue& a, const RuntimeValue& b) {
    // A Complex beside an Int or a Bool is not such a pair; it goes on to the complex_operands
    // step.
    const bool a_complex = a.is(ValueKind::Complex);
    const bool b_complex = b.is(ValueKind::Complex);
    return (a_complex && (b_complex || b.is(ValueKind::Float))) || (b_complex && a.is(ValueKind::Float));
}
// Whatever is not a Complex is read as a Float, so complex_pair must have accepted the operands
// first.
ComplexParts complex_part_of(const RuntimeValue& v) {
    return v.is(ValueKind::Complex) ? ComplexParts{v.real(), v.imag()} : ComplexParts{v.float_value(), 0.0};
}

// The last step of the binary entries, reached when no earlier step took the operand kinds. `op`
// goes into the error, so it has to be the operator the user wrote.
ValueResult refuse(std::string_view op) {
    return tn::unexpected(unsupported_operand(op));
}
ValueResult zero_division() {
    return tn::unexpected(RuntimeError::zero_division());
}

// Both back-ends answer "not mine" unless an operand is an Mpf, Expr or Poly
// (the last three tags), so plain numbers skip the two calls.
BackendAnswer family_backends(const RuntimeValue& a, const RuntimeValue& b, std::string_view op) {
    // The test depends on the order of ValueKind: a new kind without a back-end has to stand
    // before Expr, and one with a back-end at Expr or after it. Otherwise its operands would be
    // sent the wrong way here.
    if (a.kind() < ValueKind::Expr && b.kind() < ValueKind::Expr) return std::nullopt;
    // An engaged answer is final even if it holds an error; only an empty one lets the next
    // back-end, and then the caller's later steps, try. The Mpf back-end is asked first when both
    // could apply.
    if (auto r = mpf_binary_op(a, b, op)) return r;
    return sym_binary_op(a, b, op);
}

// The float step: a converted first, then b; the first error is returned.
template <class Op>
ValueResult float_step(const RuntimeValue& a, const RuntimeValue& b, Op op) {
    TN_TRY(const auto x, value_to_f64(a));
    TN_TRY(const auto y, value_to_f64(b));
    return RuntimeValue::floating(op(x, y));
}

// Copies both sides into a new vector, so neither operand changes and a value added to itself
// needs no special case.
template <class Items>
std::vector<RuntimeValue> concatenated(const Items& first, const Items& second) {
    std::vector<RuntimeValue> out;
    out.reserve(first.size() + second.size());
    out.insert(out.end(), first.begin(), first.end());
    out.insert(out.end(), second.begin(), second.end());
    return out;
}

ValueResult concat_str(const RuntimeValue& a, const RuntimeValue& b) {
    const std::string_view x = str_view(a), y = str_view(b);
    // The bound is checked before any memory is taken for the result, as in the other
    // concatenations and repetitions.
    TN_TRY(output_check(y.size(), 1, x.size()));
    std::string joined;
    joined.reserve(x.size() + y.size());
    joined.append(x).append(y);
    return make_str(joined);
}

ValueResult concat_lists(const RuntimeValue& a, const RuntimeValue& b) {
    const ListBox& x = value_list(a);
    const ListBox& y = value_list(b);
    // Both borrows last until the copy is made. They have to be shared ones: in a + a the two
    // sides are the same box and are borrowed twice.
    SharedBorrow read_x(x.borrow);
    SharedBorrow read_y(y.borrow);
    TN_TRY(output_check(x.items.size() + y.items.size(), sizeof(RuntimeValue)));
    return make_list(concatenated(x.items, y.items));
}

ValueResult concat_tuples(const RuntimeValue& a, const RuntimeValue& b) {
    // Tuples cannot change after they are made, so no borrow is taken here as it is for lists.
    const TupleBox& x = value_tuple(a);
    const TupleBox& y = value_tuple(b);
    TN_TRY(output_check(x.items.size() + y.items.size(), sizeof(RuntimeValue)));
    return make_tuple(concatenated(x.items, y.items));
}

ValueResult repeat_str(std::string_view text, std::int64_t n) {
    // A count of zero or less gives the empty text, as in Python, and has to leave before the cast
    // below, which would turn -1 into a huge unsigned count. An empty text leaves too, or a large
    // count would loop for nothing.
    if (n <= 0 || text.empty()) return make_str("");
    const auto times = static_cast<std::uint64_t>(n);
    // Has to come before the reserve, whose product of size and count is bounded only by this
    // check.
    TN_TRY(output_check(times, text.size()));
    std::string out;
    out.reserve(text.size() * times);
    for (std::uint64_t i = 0; i < times; ++i) out.append(text);
    return make_str(out);
}

ValueResult repeat_list(const RuntimeValue& list, std::int64_t n) {
    std::vector<RuntimeValue> items;
    {
        // The items are copied inside this block so that the borrow ends with it; the size check
        // and the repetition then work on the copy.
        const ListBox& box = value_list(list);
        SharedBorrow read(box.borrow);
        items = box.items;
    }
    // Same early exit as in repeat_str: it keeps a negative count from the unsigned cast and an
    // empty list from a useless loop.
    if (n <= 0 || items.empty()) return make_list({});
    const auto times = static_cast<std::uint64_t>(n);
    TN_TRY(output_check(times, sizeof(RuntimeValue) * items.size()));
    std::vector<RuntimeValue> out;
    out.reserve(items.size() * times);
    for (std::uint64_t i = 0; i < times; ++i) out.insert(out.end(), items.begin(), items.end());
    return make_list(std::move(out));
}

// A text or list times an Int (a bool does not count), in either order.
std::optional<ValueResult> repetition(const RuntimeValue& a, const RuntimeValue& b) {
    // Only an Int counts, so a BigInt count is not taken here either. A Tuple is not repeated:
    // every pair outside these four gives an empty answer and value_mul_steps goes on.
    const bool a_count = a.is(ValueKind::Int), b_count = b.is(ValueKind::Int);
    if (a.is(ValueKind::Str) && b_count) return repeat_str(str_view(a), b.int_value());
    if (b.is(ValueKind::Str) && a_count) return repeat_str(str_view(b), a.int_value());
    if (a.is(ValueKind::List) && b_count) return repeat_list(a, b.int_value());
    if (b.is(ValueKind::List) && a_count) return repeat_list(b, a.int_value());
    return std::nullopt;
}

// The reduced product can be smaller than its factors suggest, so the bound
// is applied to the product itself; it is at most the factors' combined size.
ValueResult fraction_product(const Rational& x, const Rational& y) {
    // For example (n/3) * (3/n) reduces to 1 and is accepted however many bits n has.
    Rational p = rational_mul(x, y);
    if (p.numerator_bits() > max_exact_bits || p.denominator_bits() > max_exact_bits)
        return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
    return make_fraction(std::move(p));
}

// Into a pooled box, whose kept limbs spare the allocations of a new rational.
template <class Assign>
RuntimeValue fraction_in_pooled_box(const Rational& x, const Rational& y, Assign op_assign) {
    // The box takes a copy of x and is then changed in place by y. It is a separate box from those
    // of the operands, so x and y may be the same number, as in f - f. adopt_box hands the box
    // over to the returned value.
    FractionBox* box = fraction_box_acquire();
    box->number = x;
    op_assign(box->number, y);
    return RuntimeValue::adopt_box(box);
}

struct FloatDivmod {
    double div;
    double mod;
};

// Python's float floor division and modulo: the remainder takes the divisor's
// sign, and the quotient is rounded so that div * y + mod stays close to x.
Result<FloatDivmod, RuntimeError> float_divmod(double x, double y) {
    if (y == 0.0) return tn::unexpected(RuntimeError::zero_division());
    // fmod takes the sign of x, so the result is corrected when that differs from the sign of y.
    // For -7.0 by 2.0, mod is -1.0 and div is (-7 + 1) / 2 = -3.0; the signs differ, so mod
    // becomes 1.0 and div -4.0.
    double mod = std::fmod(x, y);
    double div = (x - mod) / y;
    if (mod != 0.0) {
        if ((y < 0.0) != (mod < 0.0)) {
            mod += y;
            div -= 1.0;
        }
    } else {
        // A zero remainder takes the divisor's sign too: 4.0 % -2.0 is -0.0, and -4.0 % 2.0 is 0.0
        // although fmod gave -0.0.
        mod = std::copysign(0.0, y);
    }
    double floordiv;
    if (div != 0.0) {
        floordiv = std::floor(div);
        // div should be whole already, but rounding can leave it just under: 2.9999999999999996
        // has the floor 2.0, and the gap of nearly 1 brings it back to 3.0.
        if (div - floordiv > 0.5) floordiv += 1.0;
    } else {
        // A zero quotient still shows the sign of the true one, so -0.0 // 5.0 is -0.0 while 1.0
        // // 2.0 is 0.0.
        floordiv = std::copysign(0.0, x / y);
    }
    return FloatDivmod{floordiv, mod};
}

enum class FloorPart { Quotient, Remainder };

ValueResult small_floor(std::int64_t a, std::int64_t b, FloorPart part) {
    // Comes first because integer division by zero is undefined in C++.
    if (b == 0) return zero_division();
    // Only the most negative integer over -1 overflows; -1 divides everything exactly.
    if (b == -1)
        return part == FloorPart::Quotient ? make_int(bigint_neg(BigInt(a))) : RuntimeValue::integer(0);
    // C++ truncates toward zero where Python floors. For -7 and 2, q is -3 and r is -1; the signs
    // of r and b differ, so they become -4 and 1. For 7 and -2 they go from -3 and 1 to -4 and -1.
    std::int64_t q = a / b;
    std::int64_t r = a % b;
    // r + b rather than a - b * q: near the ends of the range b * q can overflow
    // although the remainder cannot.
    if (r != 0 && ((r < 0) != (b < 0))) {
        --q;
        r += b;
    }
    return RuntimeValue::integer(part == FloorPart::Quotient ? q : r);
}

ValueResult float_floor(double x, double y, FloorPart part) {
    TN_TRY(const auto dm, float_divmod(x, y));
    return RuntimeValue::floating(part == FloorPart::Quotient ? dm.div : dm.mod);
}

ValueResult floor_entry(const RuntimeValue& a, const RuntimeValue& b, FloorPart part) {
    const std::string_view op = part == FloorPart::Quotient ? "//" : "%";
    // Integers are taken before the float step below, which would also accept them but would round
    // large ones and answer with a Float.
    if (is_small_int(a) && is_small_int(b)) return small_floor(small_int_value(a), small_int_value(b), part);
    if (is_plain(a) && is_plain(b)) return float_floor(plain_double(a), plain_double(b), part);
    if (auto ints = bigint_operands(a, b)) {
        if (ints->second().is_zero()) return zero_division();
        return make_int(part == FloorPart::Quotient ? bigint_div_floor(ints->first(), ints->second())
                                                    : bigint_mod_floor(ints->first(), ints->second()));
    }
    if (auto qs = rational_operands(a, b)) {
        if (qs->second.is_zero()) return zero_division();
        // The floor of the exact quotient serves both parts. For 7/2 and 2/3 the quotient is 21/4
        // and its floor 5, so the remainder is 7/2 - 10/3 = 1/6. The `//` result is an integer,
        // while `%` stays a fraction.
        BigInt f = rational_floor(rational_div(qs->first, qs->second));
        if (part == FloorPart::Quotient) return make_int(std::move(f));
        return make_fraction(rational_sub(qs->first, rational_mul(qs->second, rational_from_bigint(f))));
    }
    // The converted pair runs through the steps again from the top.
    if (auto fs = fraction_float_operands(a, b)) return floor_entry(fs->first, fs->second, part);
    // For real pairs that no step above took. Converting can fail, and a's error is returned
    // before b's; a zero divisor is caught later, in float_divmod.
    if (is_real_value(a) && is_real_value(b)) {
        TN_TRY(const auto x, value_to_f64(a));
        TN_TRY(const auto y, value_to_f64(b));
        return float_floor(x, y, part);
    }
    return refuse(op);
}

}  // namespace

// Computes (p + qi) / (r + si) by scaling with the ratio of the divisor's smaller part to its
// larger, so that r*r + s*s, which could overflow, is never formed. For (1 + 2i) / (3 + 4i), g is
// 0.75 and d is 6.25, giving 0.44 + 0.08i.
Result<std::pair<double, double>, RuntimeError> complex_div(double p, double q, double r, double s) {
    const double abs_r = std::fabs(r), abs_s = std::fabs(s);
    if (abs_r >= abs_s) {
        // r is the larger part in this branch, so r == 0.0 means that s is zero as well and the
        // divisor is exactly zero.
        if (r == 0.0) return tn::unexpected(RuntimeError::zero_division());
        const double g = s / r;
        const double d = s * g + r;
        return std::pair{(p + g * q) / d, (q - g * p) / d};
    }
    // Not a plain else: when r or s is a NaN both comparisons are false, and control reaches the
    // NaN result below.
    if (abs_r <= abs_s) {
        const double g = r / s;
        const double d = r * g + s;
        return std::pair{(p * g + q) / d, (q * g - p) / d};
    }
    const double nan = std::nan("");
    return std::pair{nan, nan};
}

// The operator entries' steps after their tick (tn/operators.hpp decides two
// Ints and two Floats before them). A Fraction pair is decided first, read
// where both live: the fraction step would copy them.
ValueResult value_add_steps(const RuntimeValue& a, const RuntimeValue& b) {
    if (complex_pair(a, b)) {
        const ComplexParts x = complex_part_of(a), y = complex_part_of(b);
        return RuntimeValue::complex(x.re + y.re, x.im + y.im);
    }
    if (value_kinds_are(ValueKind::Fraction, a, b))
        return fraction_in_pooled_box(value_fraction(a), value_fraction(b), rational_add_assign);
    if (auto r = family_backends(a, b, "+")) return std::move(*r);
    // Has to stand before the is_plain step, which accepts integers too and would answer with a
    // Float.
    if (is_small_int(a) && is_small_int(b)) {
        std::int64_t sum;
        if (!__builtin_add_overflow(small_int_value(a), small_int_value(b), &sum))
            return RuntimeValue::integer(sum);
        // The sum of two 64-bit integers always fits in 128 bits, so the overflowed case is
        // computed again exactly.
        return make_int_i128(Int128{small_int_value(a)} + small_int_value(b));
    }
    if (is_plain(a) && is_plain(b)) return RuntimeValue::floating(plain_double(a) + plain_double(b));
    if (auto ints = bigint_operands(a, b)) return make_int(bigint_add(ints->first(), ints->second()));
    if (auto zs = complex_operands(a, b))
        return RuntimeValue::complex(zs->first.re + zs->second.re, zs->first.im + zs->second.im);
    if (auto qs = rational_operands(a, b)) return make_fraction(rational_add(qs->first, qs->second));
    // Starts over at value_add, not at these steps, since the pair has changed its kinds.
    if (auto fs = fraction_float_operands(a, b)) return value_add(fs->first, fs->second);
    if (is_real_value(a) && is_real_value(b))
        return float_step(a, b, [](double x, double y) { return x + y; });
    // Both sides must be of the same kind: a list plus a tuple matches none of these lines and is
    // refused.
    if (a.is(ValueKind::Str) && b.is(ValueKind::Str)) return concat_str(a, b);
    if (a.is(ValueKind::List) && b.is(ValueKind::List)) return concat_lists(a, b);
    if (a.is(ValueKind::Tuple) && b.is(ValueKind::Tuple)) return concat_tuples(a, b);
    return refuse("+");
}

ValueResult value_sub_steps(const RuntimeValue& a, const RuntimeValue& b) {
    if (complex_pair(a, b)) {
        const ComplexParts x = complex_part_of(a), y = complex_part_of(b);
        return RuntimeValue::complex(x.re - y.re, x.im - y.im);
    }
    if (value_kinds_are(ValueKind::Fraction, a, b))
        return fraction_in_pooled_box(value_fraction(a), value_fraction(b), rational_sub_assign);
    if (auto r = family_backends(a, b, "-")) return std::move(*r);
    // Under "-" the set back-end answers only for lists and sets on both sides.
    if (is_list_or_set(a) && is_list_or_set(b))
        if (auto r = set_dict_op(a, b, '-')) return std::move(*r);
    if (is_small_int(a) && is_small_int(b)) {
        std::int64_t diff;
        if (!__builtin_sub_overflow(small_int_value(a), small_int_value(b), &diff))
            return RuntimeValue::integer(diff);
        return make_int_i128(Int128{small_int_value(a)} - small_int_value(b));
    }
    if (is_plain(a) && is_plain(b)) return RuntimeValue::floating(plain_double(a) - plain_double(b));
    if (auto ints = bigint_operands(a, b)) return make_int(bigint_sub(ints->first(), ints->second()));
    if (auto zs = complex_operands(a, b))
        return RuntimeValue::complex(zs->first.re - zs->second.re, zs->first.im - zs->second.im);
    if (auto qs = rational_operands(a, b)) return make_fraction(rational_sub(qs->first, qs->second));
    if (auto fs = fraction_float_operands(a, b)) return value_sub(fs->first, fs->second);
    if (is_real_value(a) && is_real_value(b))
        return float_step(a, b, [](double x, double y) { return x - y; });
    return refuse("-");
}

ValueResult value_mul_steps(const RuntimeValue& a, const RuntimeValue& b) {
    if (complex_pair(a, b)) {
        const auto [p, q] = complex_part_of(a);
        const auto [r, s] = complex_part_of(b);
        // For (1 + 2i) * (3 + 4i) the parts are 3 - 8 = -5 and 4 + 6 = 10.
        return RuntimeValue::complex(r * p - s * q, r * q + s * p);
    }
    if (value_kinds_are(ValueKind::Fraction, a, b))
        return fraction_product(value_fraction(a), value_fraction(b));
    if (auto r = family_backends(a, b, "*")) return std::move(*r);
    if (is_small_int(a) && is_small_int(b)) {
        std::int64_t product;
        if (!__builtin_mul_overflow(small_int_value(a), small_int_value(b), &product))
            return RuntimeValue::integer(product);
        // Each factor is at most 2**63 in size, so the product is at most 2**126 and fits in 128
        // bits.
        return make_int_i128(Int128{small_int_value(a)} * small_int_value(b));
    }
    if (is_plain(a) && is_plain(b)) return RuntimeValue::floating(plain_double(a) * plain_double(b));
    // Multiplication uses the bounded constructor where addition and subtraction do not: a product
    // can have as many bits as both factors together, so repeated squaring doubles the size each
    // time.
    if (auto ints = bigint_operands(a, b)) return make_int_bounded(bigint_mul(ints->first(), ints->second()));
    if (auto zs = complex_operands(a, b)) {
        const auto [p, q] = zs->first;
        const auto [r, s] = zs->second;
        // Keep this formula the same as the one at the top of the function, or a Complex times an
        // Int could differ from the same Complex times an equal Float.
        return RuntimeValue::complex(r * p - s * q, r * q + s * p);
    }
    if (auto qs = rational_operands(a, b)) return fraction_product(qs->first, qs->second);
    if (auto fs = fraction_float_operands(a, b)) return value_mul(fs->first, fs->second);
    // The answer is final once a text or list meets an Int count, even if it is the error of the
    // output bound.
    if (auto r = repetition(a, b)) return std::move(*r);
    if (is_real_value(a) && is_real_value(b))
        return float_step(a, b, [](double x, double y) { return x * y; });
    return refuse("*");
}

ValueResult value_truediv(const RuntimeValue& a, const RuntimeValue& b) {
    // Division counts its own work here, while the *_steps functions run after their entry has
    // done so.
    TN_TRY(work_tick());
    if (complex_pair(a, b)) {
        const ComplexParts x = complex_part_of(a), y = complex_part_of(b);
        TN_TRY(const auto quotient, complex_div(x.re, x.im, y.re, y.im));
        return RuntimeValue::complex(quotient.first, quotient.second);
    }
    if (auto r = family_backends(a, b, "/")) return std::move(*r);
    if (is_plain(a) && is_plain(b)) {
        const double y = plain_double(b);
        // Tested by hand because a float division by zero would quietly give an infinity or a NaN.
        // The comparison holds for -0.0 too. Two integers also take this path, so 7 / 2 is 3.5.
        if (y == 0.0) return zero_division();
        return RuntimeValue::floating(plain_double(a) / y);
    }
    if (auto zs = complex_operands(a, b)) {
        TN_TRY(const auto quotient, complex_div(zs->first.re, zs->first.im, zs->second.re, zs->second.im));
        return RuntimeValue::complex(quotient.first, quotient.second);
    }
    if (auto qs = rational_operands(a, b)) {
        if (qs->second.is_zero()) return zero_division();
        return make_fraction(rational_div(qs->first, qs->second));
    }
    if (auto fs = fraction_float_operands(a, b)) return value_truediv(fs->first, fs->second);
    if (auto ints = bigint_operands(a, b)) {
        if (ints->second().is_zero()) return zero_division();
        // The reduced quotient 0/1 has lost the divisor's sign, which Python's
        // 0 / -(2**70) keeps: the result is -0.0, as it is for 0 / -5.
        if (ints->first().is_zero()) return RuntimeValue::floating(ints->second().sign() < 0 ? -0.0 : 0.0);
        // The quotient is formed exactly and rounded to a double only at the end, so 10**400 /
        // 10**399 gives 10.0 although neither operand fits in a double.
        const double x = rational_to_f64(rational_from_bigints(ints->first(), ints->second()));
        // A quotient too large for a double is an error, as in Python, not an infinity.
        if (std::isinf(x)) return tn::unexpected(RuntimeError::overflow());
        return RuntimeValue::floating(x);
    }
    if (is_real_value(a) && is_real_value(b)) {
        // The divisor is converted first, the reverse of float_step, so that a zero divisor is
        // reported even when the dividend itself could not be converted.
        TN_TRY(const auto y, value_to_f64(b));
        if (y == 0.0) return zero_division();
        TN_TRY(const auto x, value_to_f64(a));
        return RuntimeValue::floating(x / y);
    }
    return refuse("/");
}

ValueResult value_floordiv(const RuntimeValue& a, const RuntimeValue& b) {
    return floor_entry(a, b, FloorPart::Quotient);
}

ValueResult value_mod(const RuntimeValue& a, const RuntimeValue& b) {
    return floor_entry(a, b, FloorPart::Remainder);
}

ValueResult value_neg(const RuntimeValue& x) {
    switch (x.kind()) {
        // As in Python, a bool is negated as an integer: -True is -1 and -False is 0.
        case ValueKind::Bool: return RuntimeValue::integer(x.bool_value() ? -1 : 0);
        case ValueKind::Int: {
            std::int64_t n;
            // The subtraction overflows only for the most negative integer, whose negation, 2**63,
            // needs a BigInt.
            if (!__builtin_sub_overflow(std::int64_t{0}, x.int_value(), &n)) return RuntimeValue::integer(n);
            return make_int(bigint_neg(BigInt(x.int_value())));
        }
        case ValueKind::BigInt: return make_int(bigint_neg(value_bigint(x)));
        // Negated directly, not subtracted from zero, so that 0.0 gives -0.0.
        case ValueKind::Float: return RuntimeValue::floating(-x.float_value());
        case ValueKind::Complex: return RuntimeValue::complex(-x.real(), -x.imag());
        case ValueKind::Fraction: return make_fraction(rational_neg(value_fraction(x)));
        case ValueKind::Expr: return make_expr(sym_neg(value_expr(x)));
        case ValueKind::Poly: return make_poly(poly_neg(value_poly(x)));
        case ValueKind::Mpf: return mpf_negated(value_mpf(x));
        // The refused kinds are listed instead of using a default, so that a compiler warning on
        // unhandled enumerators can point here when a kind is added.
        case ValueKind::None:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match: return refuse("unary -");
    }
    // Reached only when the kind holds a value that is none of the enumerators above.
    throw Panic("value_neg: invalid ValueKind");
}

}  // namespace tn
