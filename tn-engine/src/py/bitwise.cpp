// The bitwise and shift entries: Python's integer semantics, with bools kept
// as bools among themselves and big integers as infinite two's complement.
// On lists, sets and dicts |, & and ^ are set and dict operations.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "py/boxes.hpp"
#include "py/operand_kinds.hpp"
#include "py/operator_backends.hpp"
#include "py/operators.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

bool is_collection(const RuntimeValue& v) {
    return v.is(ValueKind::List) || v.is(ValueKind::Set) || v.is(ValueKind::Dict);
}

enum class BitOp : char { Or = '|', And = '&', Xor = '^' };

template <class T>
T apply(BitOp op, T x, T y) {
    switch (op) {
        case BitOp::Or: return x | y;
        case BitOp::And: return x & y;
        case BitOp::Xor: return x ^ y;
    }
    throw Panic("bitwise: invalid BitOp");
}

BigInt apply_big(BitOp op, const BigInt& x, const BigInt& y) {
    switch (op) {
        case BitOp::Or: return bigint_or(x, y);
        case BitOp::And: return bigint_and(x, y);
        case BitOp::Xor: return bigint_xor(x, y);
    }
    throw Panic("bitwise: invalid BitOp");
}

ValueResult bitwise_entry(const RuntimeValue& a, const RuntimeValue& b, BitOp op) {
    const char c = static_cast<char>(op);
    if (is_collection(a) && is_collection(b))
        if (auto r = set_dict_op(a, b, c)) return std::move(*r);
    if (a.is(ValueKind::Bool) && b.is(ValueKind::Bool))
        return RuntimeValue::boolean(apply(op, a.bool_value(), b.bool_value()));
    if (auto ints = bigint_operands(a, b)) return make_int(apply_big(op, ints->first(), ints->second()));
    if (is_small_int(a) && is_small_int(b))
        return RuntimeValue::integer(apply(op, small_int_value(a), small_int_value(b)));
    return tn::unexpected(unsupported_operand(std::string_view(&c, 1)));
}

// The shift count: not negative; a positive big integer counts as the largest 64-bit integer.
Result<std::int64_t, RuntimeError> shift_count(const RuntimeValue& count, std::string_view op) {
    switch (count.kind()) {
        case ValueKind::Bool: return std::int64_t{count.bool_value()};
        case ValueKind::Int:
            if (count.int_value() >= 0) return count.int_value();
            break;
        case ValueKind::BigInt:
            if (value_bigint(count).sign() > 0) return std::numeric_limits<std::int64_t>::max();
            break;
        case ValueKind::None:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(unsupported_operand(op));
    }
    return tn::unexpected(RuntimeError::value("negative shift count"));
}

struct ShiftOperands {
    BigInt x;
    std::int64_t n;
};

// The shifted operand is examined before the count, so a wrong one is
// reported even when the count is wrong too.
Result<ShiftOperands, RuntimeError> shift_operands(const RuntimeValue& x, const RuntimeValue& count,
                                                   std::string_view op) {
    auto big = value_as_bigint(x);
    if (!big) return tn::unexpected(unsupported_operand(op));
    TN_TRY(const auto n, shift_count(count, op));
    return ShiftOperands{std::move(*big), n};
}

}  // namespace

ValueResult value_or(const RuntimeValue& a, const RuntimeValue& b) {
    return bitwise_entry(a, b, BitOp::Or);
}
ValueResult value_and(const RuntimeValue& a, const RuntimeValue& b) {
    return bitwise_entry(a, b, BitOp::And);
}
ValueResult value_xor(const RuntimeValue& a, const RuntimeValue& b) {
    return bitwise_entry(a, b, BitOp::Xor);
}

ValueResult value_invert(const RuntimeValue& x) {
    if (!is_integer_value(x)) return tn::unexpected(unsupported_operand("unary ~"));
    const auto negated = value_neg(x);
    if (!negated) return negated;
    return value_sub(*negated, RuntimeValue::integer(1));
}

// The shifted number is always 1, a valid operand, so only the count needs checking.
ValueResult value_lshift(const RuntimeValue& count) {
    TN_TRY(const auto n, shift_count(count, "<<"));
    const auto bits = static_cast<std::uint64_t>(n);
    if (bits < 63) return RuntimeValue::integer(std::int64_t{1} << bits);
    // The result's bit length is 1 + n; n < 2**63, so the sum cannot wrap.
    if (bits + 1 > max_exact_bits)
        return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
    return make_int(bigint_shl(BigInt(1), bits));
}

ValueResult value_rshift(const RuntimeValue& x, const RuntimeValue& count) {
    // Small operands stay in 64 bits: >> on a signed integer rounds toward minus
    // infinity, and a count of 63 or more leaves only the sign.
    if (is_small_int(x) &&
        (count.is(ValueKind::Bool) || (count.is(ValueKind::Int) && count.int_value() >= 0)))
        return RuntimeValue::integer(small_int_value(x) >>
                                     std::min<std::int64_t>(small_int_value(count), 63));
    TN_TRY(const auto operands, shift_operands(x, count, ">>"));
    const BigInt& number = operands.x;
    const auto n = static_cast<std::uint64_t>(operands.n);
    if (n < number.bit_length()) return make_int(bigint_shr_floor(number, n));
    return RuntimeValue::integer(number.sign() < 0 ? -1 : 0);
}

}  // namespace tn
