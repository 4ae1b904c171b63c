// Coercion by declared type: the dispatch, the scalar types "text", "choice",
// "boolean" and "integer", and the reading of one number that every type shares.
#include <fmt/format.h>

#include <charconv>
#include <cmath>

#include "coerce/coerce.hpp"
#include "pack/procedure.hpp"
#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "pyfmt/format.hpp"
#include "pymath/number_readers.hpp"
#include "tn/ascii_text.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// Turns one request value into the typed input that its spec declares, or into an error sentence.
// coerce_input picks the reader from spec.type; text, choice, boolean and integer are read here,
// while edges, vectors and matrices are handed on. Whole numbers try an exact 64-bit reading first
// and go through coerce_number, and so through double, only when the value is not written as plain
// digits. No state is kept between calls, so their order does not matter.
constexpr std::string_view minus_sign = "\u2212";           // the typographic minus that users paste
constexpr double exact_integer_limit = 9007199254740992.0;  // 2**53: past it a double skips integers

// The typographic minus takes three bytes in UTF-8, so a match is skipped whole. Other bytes are
// copied one by one, which leaves other multi-byte characters intact.
std::string replace_minus_sign(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        if (text.substr(i, minus_sign.size()) == minus_sign) {
            out += '-';
            i += minus_sign.size();
        } else {
            out += text[i++];
        }
    }
    return out;
}

// Compares single bytes, so dropped must hold ASCII characters only; a multi-byte character in it
// would tear bytes out of others.
std::string without_chars(std::string_view text, std::string_view dropped) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text)
        if (dropped.find(c) == std::string_view::npos) out += c;
    return out;
}

// Works on the plain text of any kind of value, so a JSON true becomes "true" and an integer 1
// becomes "1" before they are compared with words.
std::string trimmed_lower(const InputValue& value) {
    return uni_lower(text_trim_white_space(input_plain_text(value)));
}

std::string six_digits(double n) {
    // Without a six-digit form the full repr is shown, so a message still names the number.
    auto text = format_significant(n, 6);
    return text ? std::move(*text) : float_repr(n);
}

CoerceResult coerce_text(const InputSpec& spec, const InputValue& value) {
    if (value.kind() != InputValue::Kind::Text)
        return coerce_fail(fmt::format("{}: expected text, got {}", spec.symbol, input_message_text(value)));
    // The length is counted in characters, not bytes: "é" typed as one code point counts as 1
    // though it takes two bytes. White space at the ends counts too, as the text is neither
    // trimmed here nor on return.
    if (auto counted = coerce_check_length(spec, utf8_length(value.as_text()), counted_characters); !counted)
        return coerce_fail(std::move(counted.error()));
    return TypedInput(value.as_text());
}

CoerceResult coerce_choice(const InputSpec& spec, const InputValue& value) {
    const std::string entered = trimmed_lower(value);
    // The first choice that matches wins, and the spec's spelling is returned rather than the
    // user's: " RED " gives "Red" if that is how it is declared. Only the entered text is trimmed,
    // so choices must be declared without outer white space.
    for (const std::string& choice : spec.choices)
        if (uni_lower(choice) == entered) return TypedInput(choice);
    return coerce_fail(
        fmt::format("{}: one of {}; got {}", spec.symbol, text_join(spec.choices, ", "), input_repr(value)));
}

CoerceResult coerce_boolean(const InputSpec& spec, const InputValue& value) {
    if (value.kind() == InputValue::Kind::Bool) return TypedInput(value.as_bool());
    // Numbers arrive here as their decimal text, so the integers 1 and 0 are accepted, and 2 is
    // refused.
    const std::string word = trimmed_lower(value);
    if (word == "true" || word == "yes" || word == "1") return TypedInput(true);
    if (word == "false" || word == "no" || word == "0") return TypedInput(false);
    return coerce_fail(fmt::format("{}: expected true or false, got {}", spec.symbol, input_repr(value)));
}

// A text that looks_like_integer holds for, read exactly; none past 64 bits.
std::optional<std::int64_t> integer_from_text(std::string_view text) {
    // "1,234_567" becomes "1234567", and a typographic minus becomes the ASCII one that from_chars
    // understands.
    std::string digits = without_chars(replace_minus_sign(text_trim_white_space(text)), ",_");
    std::string_view rest = digits;
    // from_chars takes a leading '-' but not a '+', so the plus has to go first.
    if (!rest.empty() && rest.front() == '+') rest.remove_prefix(1);
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), n);
    // Both tests are needed: ec reports no digits or overflow, and end shows whether characters
    // were left unread.
    if (ec != std::errc() || end != rest.data() + rest.size()) return std::nullopt;
    return n;
}

Result<std::int64_t, std::string> whole_number(const InputSpec& spec, const InputValue& value) {
    const auto not_exact = [&] {
        return fmt::format("{}: expected a whole number written exactly, got {}", spec.symbol,
                           input_repr(value));
    };
    switch (value.kind()) {
        case InputValue::Kind::Bool:
            // Refused here so that true does not pass as 1, and so that the message asks for a
            // whole number.
            return tn::unexpected(
                fmt::format("{}: expected a whole number, got {}", spec.symbol, input_message_text(value)));
        case InputValue::Kind::Integer: return value.as_integer();
        case InputValue::Kind::Text:
            // Text written as plain digits never falls back to double. "9223372036854775808", one
            // past the 64-bit maximum, is refused instead of being rounded.
            if (looks_like_integer(value.as_text())) {
                if (const auto n = integer_from_text(value.as_text())) return *n;
                return tn::unexpected(not_exact());
            }
            break;
        case InputValue::Kind::Null:
        case InputValue::Kind::List:
        case InputValue::Kind::Object:
        case InputValue::Kind::Float: break;
    }
    // Text such as "3.0" or "1e3" comes this way, as do floats. Null, lists and objects come too,
    // and leave with coerce_number's error.
    TN_TRY(auto x, coerce_number(value, spec.symbol));
    // 2.5 fails the first test. Past 2**53 a double may already be a rounded neighbour of what was
    // typed, so it is refused, while 2**53 itself passes. The limit also keeps the cast below
    // within 64 bits.
    if (x != std::trunc(x) || std::fabs(x) > exact_integer_limit) return tn::unexpected(not_exact());
    return static_cast<std::int64_t>(x);
}

CoerceResult coerce_integer(const InputSpec& spec, const InputValue& value) {
    auto n = whole_number(spec, value);
    if (!n) return coerce_fail(std::move(n.error()));
    // The double serves the bounds and the messages only; the exact integer is what is returned.
    // Both bounds are inclusive, and messages quote them in the spec's own text.
    const double x = static_cast<double>(*n);
    if (spec.min && spec.min->value > x)
        return coerce_fail(
            fmt::format("{}: must be at least {}, got {}", spec.symbol, spec.min->text, six_digits(x)));
    if (spec.max && x > spec.max->value)
        return coerce_fail(
            fmt::format("{}: must be at most {}, got {}", spec.symbol, spec.max->text, six_digits(x)));
    return TypedInput(*n);
}

}  // namespace

// Both bounds are inclusive, and an absent one is not checked. On success the count is handed back
// unchanged.
Result<std::uint64_t, std::string> coerce_check_length(const InputSpec& spec, std::uint64_t count,
                                                       const CountedAs& counted) {
    // The noun agrees with the bound, not with the count: a minimum of 1 gives "needs at least 1
    // character, got 0".
    const auto named = [&](std::uint64_t bound) { return bound == 1 ? counted.one : counted.many; };
    if (spec.min_length && count < *spec.min_length)
        return tn::unexpected(fmt::format("{}: needs at least {} {}, got {}", spec.symbol, *spec.min_length,
                                          named(*spec.min_length), count));
    if (spec.max_length && count > *spec.max_length)
        return tn::unexpected(fmt::format("{}: allows at most {} {}, got {}", spec.symbol, *spec.max_length,
                                          named(*spec.max_length), count));
    return count;
}

CoerceResult coerce_input(const InputSpec& spec, const InputValue& value) {
    switch (spec.type) {
        case InputType::Text: return coerce_text(spec, value);
        case InputType::Edges: return coerce_edges(spec, value);
        case InputType::Vector: return coerce_vector(spec, value);
        case InputType::Matrix: return coerce_matrix(spec, value);
        case InputType::Choice: return coerce_choice(spec, value);
        case InputType::Integer: return coerce_integer(spec, value);
        case InputType::Boolean: return coerce_boolean(spec, value);
        case InputType::Number:  // read with its unit by the solve pipeline: no type this reader knows
            return coerce_fail(
                fmt::format("{}: unknown input type {}", spec.symbol, str_repr(input_type_name(spec.type))));
    }
    // The switch has no default, so a compiler can warn when a new InputType lacks a case. Only a
    // value outside the enum gets here.
    throw Panic("coerce_input: invalid InputType");
}

// Tests the form only, not the size. After one optional sign the first character must be a digit;
// from there commas and underscores may stand anywhere, so "1,000" and "1_0" pass, while ",5", "-
// 5" and "1.0" do not. integer_from_text relies on this check having been made.
bool looks_like_integer(std::string_view text) {
    std::string_view rest = text_trim_white_space(text);
    if (rest.starts_with('+') || rest.starts_with('-'))
        rest.remove_prefix(1);
    else if (rest.starts_with(minus_sign))
        rest.remove_prefix(minus_sign.size());
    if (rest.empty() || rest.front() < '0' || rest.front() > '9') return false;
    for (const char c : rest)
        if ((c < '0' || c > '9') && c != ',' && c != '_') return false;
    return true;
}

Result<double, std::string> coerce_number(const InputValue& value, std::string_view symbol) {
    switch (value.kind()) {
        case InputValue::Kind::Integer: return static_cast<double>(value.as_integer());
        case InputValue::Kind::Float:
            // A JSON number that overflowed was stored as NaN by input_from_json, and is turned
            // away here.
            if (std::isfinite(value.as_float())) return value.as_float();
            return tn::unexpected(
                fmt::format("{}: {} is not a finite number", symbol, float_repr(value.as_float())));
        case InputValue::Kind::Text: {
            // Only commas are dropped, not underscores as in integer_from_text: "1,234.5" is read
            // as 1234.5.
            const std::optional<double> x =
                parse_float_text(without_chars(replace_minus_sign(value.as_text()), ","));
            if (!x) return tn::unexpected(fmt::format("{}: {} is not a number", symbol, input_repr(value)));
            // A text can parse and still not be finite, so callers can count on a finite result.
            if (!std::isfinite(*x))
                return tn::unexpected(
                    fmt::format("{}: {} is not a finite number", symbol, input_repr(value)));
            return *x;
        }
        case InputValue::Kind::Bool:
            return tn::unexpected(
                fmt::format("{}: expected a number, got {}", symbol, input_message_text(value)));
        case InputValue::Kind::Null:
        case InputValue::Kind::List:
        case InputValue::Kind::Object:
            return tn::unexpected(fmt::format("{}: {} is not a number", symbol, input_message_text(value)));
    }
    throw Panic("coerce_number: invalid InputValue kind");
}

}  // namespace tn
