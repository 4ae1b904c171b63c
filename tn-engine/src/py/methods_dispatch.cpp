// call_method: the receiver's kind picks the family, the family the method.
#include <string>

#include "py/methods.hpp"
#include "py/methods_symbolic.hpp"
#include "pyre/re_api.hpp"

namespace tn {

// Hands out a clone rather than a reference, because args is only borrowed and callers may move
// the result into a container. The message is built on the failure path alone: with no arguments,
// take_arg(args, 0, "pop") gives "pop() missing an argument".
ValueResult take_arg(std::span<const RuntimeValue> args, std::size_t i, std::string_view method) {
    if (i < args.size()) return clone_value(args[i]);
    std::string message(method);
    message += "() missing an argument";
    return tn::unexpected(RuntimeError::type(std::move(message)));
}

// Returns the bare error, so the caller wraps it in tn::unexpected. The name is put in as given:
// "foo" gives "method .foo".
RuntimeError no_such_method(std::string_view name) {
    std::string message = "method .";
    message += name;
    return RuntimeError::unsupported(std::move(message));
}

// The name is tested before the kind, so an unknown name is an Unsupported error whatever the
// receiver, and the Panic below needs the name "conjugate" and a receiver that is not a number.
ValueResult number_method(const RuntimeValue& number, std::string_view name) {
    if (name != "conjugate") return tn::unexpected(no_such_method(name));
    switch (number.kind()) {
        // A Bool becomes an integer here, so True gives 1 and False gives 0.
        case ValueKind::Bool: return RuntimeValue::integer(number.bool_value() ? 1 : 0);
        // Negation flips the sign bit, so 2 + 0j gives -0.0 and 2 - 0j gives +0.0.
        case ValueKind::Complex: return RuntimeValue::complex(number.real(), -number.imag());
        // A real number is its own conjugate, so the result is a clone of the same kind.
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Fraction: return clone_value(number);
        case ValueKind::None:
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
        case ValueKind::Mpf: throw Panic("number_method: not a number");
    }
    throw Panic("number_method: invalid ValueKind");
}

// The switch has no default label, so a compiler that warns about unhandled enumerators points
// here when ValueKind grows.
ValueResult call_method(const RuntimeValue& receiver, std::string_view name,
                        std::span<const RuntimeValue> args) {
    switch (receiver.kind()) {
        case ValueKind::Str:
            // Has to come before str_method, whose tables do not list translate and would answer
            // with an Unsupported error.
            if (name == "translate") return str_translate(str_view(receiver), args);
            return str_method(receiver, name, args);
        case ValueKind::List: return list_method(receiver, name, args);
        case ValueKind::Tuple: return tuple_method(receiver, name, args);
        case ValueKind::Dict: return dict_method(receiver, name, args);
        case ValueKind::Set: return set_method(receiver, name, args);
        case ValueKind::Pattern: return pattern_method(receiver, name, args);
        case ValueKind::Match: return match_method(receiver, name, args);
        case ValueKind::Expr: return expr_method(receiver, name, args);
        case ValueKind::Poly: return poly_method(receiver, name, args);
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Fraction:
        case ValueKind::Complex: return number_method(receiver, name);
        // These kinds have no methods here. The script gets an ordinary error for them, not a
        // Panic.
        case ValueKind::None:
        case ValueKind::Function:
        case ValueKind::Mpf: return tn::unexpected(no_such_method(name));
    }
    throw Panic("call_method: invalid ValueKind");
}

}  // namespace tn
