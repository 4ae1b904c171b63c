// The attributes real and imag, the is operator and calling a function value.
#include "py/boxes.hpp"
#include "py/builtins.hpp"

namespace tn {

// A Bool gives the Int 1 or 0, so the result is a plain number and not a truth value. Int, BigInt
// and Float are their own real part and come back with their kind unchanged, while a Complex gives
// its real part as a Float. The switch names its kinds without a default, so a compiler can warn
// here when a kind is added.
ValueResult attr_real(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return RuntimeValue::integer(v.bool_value() ? 1 : 0);
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float: return v;
        case ValueKind::Complex: return RuntimeValue::floating(v.real());
        case ValueKind::None:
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
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type("object has no attribute 'real'"));
    }
    throw Panic("attr_real: invalid ValueKind");
}

// The zero follows the kind of the number: 7 gives the Int 0, while 7.0 gives the Float 0.0, and
// so does a NaN.
ValueResult attr_imag(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt: return RuntimeValue::integer(0);
        case ValueKind::Float: return RuntimeValue::floating(0.0);
        case ValueKind::Complex: return RuntimeValue::floating(v.imag());
        case ValueKind::None:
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
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type("object has no attribute 'imag'"));
    }
    throw Panic("attr_imag: invalid ValueKind");
}

// Kinds are compared first, so True is 1 and 1 is 1.0 are both false although the values are
// equal.
bool value_is(const RuntimeValue& a, const RuntimeValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case ValueKind::None: return true;
        case ValueKind::Bool: return a.bool_value() == b.bool_value();
        // Python keeps one object for each of the small integers only.
        case ValueKind::Int:
            // Two Ints of 256 are identical and two of 257 are not; at the lower end -5 passes and
            // -6 does not.
            return a.int_value() == b.int_value() && a.int_value() >= -5 && a.int_value() <= 256;
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        // Two lists with equal items in separate boxes are not identical. The contents are not
        // looked at, so no borrow is taken.
        case ValueKind::Set: return a.same_box(b);
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return false;  // these kinds make a new object for each result
    }
    throw Panic("value_is: invalid ValueKind");
}

ValueResult value_call(const RuntimeValue& f, std::span<const RuntimeValue> args) {
    return function_call(f, args);
}

}  // namespace tn
