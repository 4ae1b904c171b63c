// The set/dict back-end of |, &, ^ and -, and the operand classifiers that the
// operator entries share. The mpf and symbolic back-ends live with their
// families (pympf/, pysym/).
#include <algorithm>
#include <span>

#include "py/boxes.hpp"
#include "py/containers.hpp"
#include "py/operator_backends.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// Computes |, &, ^ and - on sets, lists and dicts, and sorts operand pairs into numeric families
// for the operator entries. A back-end or classifier answers nullopt when the pair is not its own,
// which lets the caller try the next step. Set operations work on copies of both operands, and a
// dict merge writes only to a new dict. The pair classifiers require at least one operand of their
// own family and then bring the other to the same form.
bool is_integer_kind(ValueKind k) {
    return k == ValueKind::Bool || k == ValueKind::Int || k == ValueKind::BigInt;
}
bool is_list_or_set(const RuntimeValue& v) {
    return v.is(ValueKind::List) || v.is(ValueKind::Set);
}

// The lambda returns a copy made while the shared borrow is held, and the borrow ends with the
// call, so the later comparisons run on private vectors with neither operand borrowed.
std::vector<RuntimeValue> cloned_elements(const RuntimeValue& v) {
    const auto copy = [](const auto& box) {
        SharedBorrow read(box.borrow);
        return box.items;
    };
    return v.is(ValueKind::List) ? copy(value_list(v)) : copy(value_set(v));
}

// Membership compares with the stored element first, as every lookup does.
void append_absent(std::vector<RuntimeValue>& out, std::span<const RuntimeValue> from,
                   std::span<const RuntimeValue> other) {
    KeyIndex in_other;
    for (const RuntimeValue& x : from)
        if (!in_other.find(other, x)) out.push_back(x);
}

ValueResult merged_dicts(const RuntimeValue& a, const RuntimeValue& b) {
    DictItems first;
    {
        // The inner scope ends the borrow of a before the update starts; only b stays borrowed
        // while its items are read.
        const DictBox& d = value_dict(a);
        SharedBorrow read(d.borrow);
        first = d.items;  // a's keys are distinct already, so updating an empty dict would only copy them
    }
    RuntimeValue merged = make_dict_of(std::move(first));
    const DictBox& later = value_dict(b);
    SharedBorrow read(later.borrow);
    TN_TRY(dict_update(merged, later.items));
    return merged;
}

// With {1, 2, 3} and {2, 3, 4}, | collects 1, 2, 3, 4, & collects 2, 3, - collects 1, and ^
// collects 1 and then 4.
RuntimeValue set_operation(const RuntimeValue& a, const RuntimeValue& b, char op) {
    const std::vector<RuntimeValue> xs = cloned_elements(a);
    const std::vector<RuntimeValue> ys = cloned_elements(b);
    std::vector<RuntimeValue> out;
    switch (op) {
        case '|':
            out = xs;
            append_absent(out, ys, xs);
            break;
        case '&': {
            KeyIndex in_ys;
            // The elements kept are those of a, which matters when equal elements differ in kind,
            // such as 1 and 1.0.
            for (const RuntimeValue& x : xs)
                if (in_ys.find(ys, x)) out.push_back(x);
            break;
        }
        case '-': append_absent(out, xs, ys); break;
        case '^':
            append_absent(out, xs, ys);
            append_absent(out, ys, xs);
            break;
        default: throw Panic("set_dict_op: operator character outside | & ^ -");
    }
    // A list operand may repeat elements, so [1, 1] | [2] leaves 1, 1, 2 in out; building the set
    // is what merges them.
    return builtin_set(std::move(out));
}

}  // namespace

BackendAnswer set_dict_op(const RuntimeValue& a, const RuntimeValue& b, char op) {
    if (a.is(ValueKind::Dict) && b.is(ValueKind::Dict)) {
        // Dicts support only the merge; the other operators are declined, not answered with an
        // error.
        if (op != '|') return std::nullopt;
        return merged_dicts(a, b);
    }
    if (is_list_or_set(a) && is_list_or_set(b)) return set_operation(a, b, op);
    return std::nullopt;
}

// Returns an owned number, copying a BigInt; bigint_operands avoids that copy for a pair.
std::optional<BigInt> value_as_bigint(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return BigInt(v.bool_value() ? 1 : 0);
        case ValueKind::Int: return BigInt(v.int_value());
        case ValueKind::BigInt: return value_bigint(v);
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
        case ValueKind::Mpf: return std::nullopt;
    }
    throw Panic("value_as_bigint: invalid ValueKind");
}

namespace {
// The result points either into v or at widened, so both must outlive its use.
const BigInt* in_place_or_widened(const RuntimeValue& v, BigInt& widened) {
    if (v.is(ValueKind::BigInt)) return &value_bigint(v);
    widened = BigInt(v.is(ValueKind::Bool) ? std::int64_t{v.bool_value()} : v.int_value());
    return &widened;
}
}  // namespace

// The initializers write to the widened members, which works because those are declared before the
// pointers and so are constructed first. The pointers may refer to the object's own members, so a
// memberwise copy would point into the source.
BigIntOperands::BigIntOperands(const RuntimeValue& a, const RuntimeValue& b)
    : first_(in_place_or_widened(a, widened_first_)), second_(in_place_or_widened(b, widened_second_)) {}

std::optional<BigIntOperands> bigint_operands(const RuntimeValue& a, const RuntimeValue& b) {
    // Two small integers are declined, which leaves them to the 64-bit paths.
    if (!a.is(ValueKind::BigInt) && !b.is(ValueKind::BigInt)) return std::nullopt;
    if (!is_integer_kind(a.kind()) || !is_integer_kind(b.kind())) return std::nullopt;
    // Built in place because BigIntOperands can be neither copied nor moved.
    return std::optional<BigIntOperands>(std::in_place, a, b);
}

// An Int 2 beside 1+2j gives the pairs (2, 0) and (1, 2).
std::optional<std::pair<ComplexParts, ComplexParts>> complex_operands(const RuntimeValue& a,
                                                                      const RuntimeValue& b) {
    if (!a.is(ValueKind::Complex) && !b.is(ValueKind::Complex)) return std::nullopt;
    auto x = value_as_complex(a);
    if (!x) return std::nullopt;
    auto y = value_as_complex(b);
    if (!y) return std::nullopt;
    return std::pair{*x, *y};
}

// Fraction 1/2 beside Int 3 gives 1/2 and 3/1.
std::optional<std::pair<Rational, Rational>> rational_operands(const RuntimeValue& a, const RuntimeValue& b) {
    if (!a.is(ValueKind::Fraction) && !b.is(ValueKind::Fraction)) return std::nullopt;
    auto x = value_to_rational(a);
    if (!x) return std::nullopt;
    auto y = value_to_rational(b);
    if (!y) return std::nullopt;
    return std::pair{std::move(*x), std::move(*y)};
}

// Fraction 1/4 beside 0.5 gives the floats 0.25 and 0.5; two operands of the same kind are
// declined.
std::optional<std::pair<RuntimeValue, RuntimeValue>> fraction_float_operands(const RuntimeValue& a,
                                                                             const RuntimeValue& b) {
    const bool mixed = (a.is(ValueKind::Fraction) && b.is(ValueKind::Float)) ||
                       (a.is(ValueKind::Float) && b.is(ValueKind::Fraction));
    if (!mixed) return std::nullopt;
    // A Fraction's double is its nearest one (an infinity beyond the range), never an error.
    const auto as_float = [](const RuntimeValue& v) {
        return v.is(ValueKind::Float) ? v : RuntimeValue::floating(rational_to_f64(value_fraction(v)));
    };
    return std::pair{as_float(a), as_float(b)};
}

}  // namespace tn
