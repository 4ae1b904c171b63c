// format(value, spec) by the value's kind. Numbers go to their formatters;
// every other kind knows only the empty format spec, which gives its str text.
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "py/boxes.hpp"
#include "py/value_text.hpp"
#include "pyfmt/format.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// Applies a format spec to a runtime value and gives a string value or an error. format_value
// chooses by kind: booleans share the path of 64-bit integers, while big integers, complex numbers
// and fractions have helpers of their own. The integer and fraction helpers try an exact formatter
// first and convert to double for format_float only when that one declines the spec. Kinds without
// number formatting accept only the empty spec.
RuntimeError spec_not_supported(std::string_view spec) {
    return RuntimeError::unsupported(fmt::format("format spec {} for this value", spec));
}

ValueResult str_result(const Result<std::string, RuntimeError>& text) {
    TN_TRY(const std::string& s, text);
    return make_str(s);
}

ValueResult format_int_value(std::int64_t n, std::string_view spec) {
    if (spec.empty()) {
        // The longest text is INT64_MIN, 20 characters with its sign.
        char buf[24];
        const auto res = std::to_chars(buf, buf + sizeof buf, n);
        return make_str(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    }
    IntFormatOutcome out = format_int(n, spec);
    switch (out.status) {
        case IntFormatStatus::Text: return make_str(out.text);
        // On a refusal, text holds the error message instead of a formatted number.
        case IntFormatStatus::Refused: return tn::unexpected(RuntimeError::value(std::move(out.text)));
        // Types such as 'f' arrive here. Beyond 2^53 the cast may round: 9007199254740993 becomes
        // 9007199254740992 before it is formatted.
        case IntFormatStatus::HandOver: return str_result(format_float(static_cast<double>(n), spec));
    }
    throw Panic("format_int_value: invalid IntFormatStatus");
}

ValueResult format_bigint_value(const BigInt& n, std::string_view spec) {
    // These plain decimal forms skip format_int and use bigint_repr, whose error, if there is one,
    // is passed on.
    if (spec.empty() || spec == "d") return str_result(bigint_repr(n));
    if (spec == "," || spec == ",d") {
        TN_TRY(const std::string text, bigint_repr(n));
        // The grouping steps over a leading minus, so '-1234567' becomes '-1,234,567'.
        return make_str(insert_comma_groups(text));
    }
    IntFormatOutcome out = format_int(n, spec);
    switch (out.status) {
        case IntFormatStatus::Text: return make_str(out.text);
        case IntFormatStatus::Refused: return tn::unexpected(RuntimeError::value(std::move(out.text)));
        case IntFormatStatus::HandOver: {
            const double x = bigint_to_f64(n);
            // bigint_to_f64 signals a number too large for a double by infinity; this turns it
            // into an error instead of formatting the infinity.
            if (std::isinf(x)) return tn::unexpected(RuntimeError::overflow());
            return str_result(format_float(x, spec));
        }
    }
    throw Panic("format_bigint_value: invalid IntFormatStatus");
}

// Each part takes the whole format spec, width included; no parentheses.
ValueResult format_complex_value(double re, double im, std::string_view spec) {
    // Both parts are formatted before anything is joined, so an error in either leaves no partial
    // text. 1.5 and -2 under '.1f' give '1.5-2.0j', the minus of the second part serving as the
    // joint.
    TN_TRY(std::string real, format_float(re, spec));
    TN_TRY(const std::string imag, format_float(im, spec));
    std::string text = std::move(real);
    // A part that already carries its sign (the '+' option) gets no second one.
    if (imag.empty() || (imag.front() != '-' && imag.front() != '+')) text += '+';
    text += imag;
    text += 'j';
    return make_str(text);
}

ValueResult format_fraction_value(const Rational& q, std::string_view spec) {
    // An empty optional means that the spec is not of the '.{n}f' form and may go to the double
    // route; an error, for too large a precision, ends the call here. 1/8 under '.2f' is settled
    // exactly: 12.5 is a tie, goes to the even 12 and gives '0.12'.
    TN_TRY(std::optional<std::string> exact, format_fraction_fixed(q, spec));
    if (exact) return make_str(*exact);
    return str_result(format_float(rational_to_f64(q), spec));
}

}  // namespace

ValueResult format_value(const RuntimeValue& v, std::string_view spec) {
    switch (v.kind()) {
        // A boolean shows its name only under the empty spec; under 'd' True is formatted as the
        // integer 1.
        case ValueKind::Bool:
            if (spec.empty()) return make_str(v.bool_value() ? "True" : "False");
            return format_int_value(v.bool_value() ? 1 : 0, spec);
        case ValueKind::Int: return format_int_value(v.int_value(), spec);
        case ValueKind::BigInt: return format_bigint_value(value_bigint(v), spec);
        case ValueKind::Float:
            if (spec.empty()) return make_str(float_repr(v.float_value()));
            return str_result(format_float(v.float_value(), spec));
        case ValueKind::Complex:
            if (spec.empty()) return make_str(complex_repr(v.real(), v.imag()));
            return format_complex_value(v.real(), v.imag(), spec);
        case ValueKind::Fraction:
            if (spec.empty()) return str_result(value_str_checked(v));
            return format_fraction_value(value_fraction(v), spec);
        case ValueKind::Str:
            if (spec.empty()) return clone_value(v);
            return tn::unexpected(spec_not_supported(spec));
        case ValueKind::None:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf:
            if (spec.empty()) return str_result(value_str_checked(v));
            return tn::unexpected(spec_not_supported(spec));
    }
    // The switch names its kinds and has no default, so a compiler that checks switches can point
    // out a newly added one; only a value outside the enum gets this far.
    throw Panic("format_value: invalid ValueKind");
}

}  // namespace tn
