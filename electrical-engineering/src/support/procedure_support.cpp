// The shared helpers on runtime values take the runtime's abs, max and division,
// errors included; the debug reports are written only when TN_DEBUG is set.
#include "support/procedure_support.hpp"

#include <unistd.h>

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <system_error>

#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "tn/math.hpp"
#include "tn/operators.hpp"
#include "tn/panic.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

// Builds the dict in the order of the list and stops at the first item that holds an error, which
// becomes the result; later items are then not looked at.
tn::ValueExpr named_dict(std::initializer_list<std::pair<std::string_view, tn::ValueExpr>> items) {
    std::vector<tn::DictItem> pairs;
    pairs.reserve(items.size());
    for (const auto& [key, value] : items) {
        if (!value.has_value()) return value.error();
        pairs.emplace_back(tn::make_str(key), *value);
    }
    return tn::make_dict(std::move(pairs));
}

tn::ValueExpr dict_item(const RuntimeValue& dict, std::string_view key) {
    return tn::value_getitem_str(dict, key);
}

namespace {

// Takes the deviation's size before the scale's, so when both would fail the error reported is the
// deviation's. A deviation of 2 on a scale of -8 gives 0.25.
ValueResult relative_to_values(const RuntimeValue& deviation, const RuntimeValue& scale) {
    TN_TRY(auto size, tn::builtin_abs(deviation));
    TN_TRY(auto abs_scale, tn::builtin_abs(scale));
    // The floor keeps the quotient defined when the scale is zero. The scale stands first because
    // the runtime's max skips a NaN only in a later place: a NaN scale must stay in the
    // denominator and show in the result.
    const std::array<RuntimeValue, 2> bounds{std::move(abs_scale), RuntimeValue::floating(1e-300)};
    TN_TRY(auto denominator, tn::builtin_min_max(bounds, true));
    return tn::value_truediv(size, denominator);
}

// Divides the size of the difference by the larger of the two magnitudes, so the result does not
// depend on the order of a and b: 10 and 8 give 2 / 10 = 0.2 either way.
ValueResult rel_diff_values(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(auto d, tn::value_sub(a, b));
    TN_TRY(auto n, tn::builtin_abs(d));
    TN_TRY(auto abs_a, tn::builtin_abs(a));
    TN_TRY(auto abs_b, tn::builtin_abs(b));
    // The floor may stand first here: a NaN in a or b has already reached the numerator through
    // the subtraction, so the quotient is NaN whichever scale wins.
    const std::array<RuntimeValue, 3> scales{RuntimeValue::floating(1e-300), std::move(abs_a),
                                             std::move(abs_b)};
    TN_TRY(auto m, tn::builtin_min_max(scales, true));
    return tn::value_truediv(n, m);
}

}  // namespace

tn::ValueExpr relative_to(const tn::ValueExpr& deviation, const tn::ValueExpr& scale) {
    return tn::ValueExpr::apply(relative_to_values, deviation, scale);
}

tn::ValueExpr rel_diff(const tn::ValueExpr& a, const tn::ValueExpr& b) {
    return tn::ValueExpr::apply(rel_diff_values, a, b);
}

namespace {

bool is_float_nan(const RuntimeValue& v) {
    return v.is(tn::ValueKind::Float) && std::isnan(v.float_value());
}

}  // namespace

tn::ValueExpr max_keeping_nan(const tn::ValueExpr& a, const tn::ValueExpr& b) {
    return tn::ValueExpr::apply(
        [](const RuntimeValue& x, const RuntimeValue& y) -> ValueResult {
            // The NaN tests come before the library's max and hand back the operand itself.
            // Operands of other kinds go on to that max, which also decides what is an error.
            if (is_float_nan(x)) return x;
            if (is_float_nan(y)) return y;
            const std::array<RuntimeValue, 2> pair{x, y};
            return tn::builtin_min_max(pair, true);
        },
        a, b);
}

double max_keeping_nan(double a, double b) {
    // Needed for a NaN in b: the comparison below is false for it and would return a.
    if (std::isnan(a) || std::isnan(b)) return std::nan("");
    return a < b ? b : a;
}

// An error and a failed conversion both end as NaN, so a caller cannot tell them apart and must
// use the expression itself where the error has to be reported.
double number_or_nan(const tn::ValueExpr& x) {
    if (!x.has_value()) return std::nan("");
    return tn::value_to_f64(*x).value_or(std::nan(""));
}

bool is_float_infinite(const RuntimeValue& value) {
    return value.is(tn::ValueKind::Float) && std::isinf(value.float_value());
}

tn::ValueExpr written_fraction(const tn::ValueExpr& x) {
    return tn::ValueExpr::apply(
        [](const tn::RuntimeValue& v) -> tn::ValueResult {
            switch (v.kind()) {
                case tn::ValueKind::Float:
                    // Tested before the text is made, since an infinity or a NaN has no decimal
                    // digits to read back as a fraction.
                    if (!std::isfinite(v.float_value()))
                        return tn::unexpected(tn::RuntimeError::value("a finite value is required"));
                    // The detour through the text is what drops the binary rounding: 0.1 becomes
                    // "0.1" and then 1/10, where converting the double directly would keep its
                    // exact binary value.
                    return tn::builtin_fraction(tn::make_str(tn::float_repr(v.float_value())));
                case tn::ValueKind::Bool:
                case tn::ValueKind::Int:
                case tn::ValueKind::BigInt:
                case tn::ValueKind::Fraction: return tn::builtin_fraction(v);
                // The refused kinds are named rather than left to a default, so a compiler that
                // warns about unhandled enumerators can point here when a kind is added.
                case tn::ValueKind::None:
                case tn::ValueKind::Complex:
                case tn::ValueKind::Str:
                case tn::ValueKind::List:
                case tn::ValueKind::Tuple:
                case tn::ValueKind::Dict:
                case tn::ValueKind::Set:
                case tn::ValueKind::Function:
                case tn::ValueKind::Pattern:
                case tn::ValueKind::Match:
                case tn::ValueKind::Expr:
                case tn::ValueKind::Poly:
                case tn::ValueKind::Mpf: break;
            }
            return tn::unexpected(tn::RuntimeError::type("a real number is required"));
        },
        x);
}

// False for zero as well as for normal numbers, so a result that has vanished entirely needs a
// test of its own, as in require_not_underflowed.
bool is_subnormal(double x) {
    return std::fpclassify(x) == FP_SUBNORMAL;
}

std::string overflow_sentence(std::string_view what) {
    return "with these inputs, " + std::string(what) +
           " is beyond the range of numbers this program can represent (about 1.8e308)";
}

// Needs a finite x other than zero, because the exponent comes from its logarithm; the sign of x
// is dropped.
std::string underflow_sentence(std::string_view what, double x, std::string_view unit_suffix) {
    // the nearest power of ten: 9.99988671826831e-321, the double nearest 1e-320, is "about 1e-320"
    return underflow_sentence_at(what, std::lround(std::log10(std::fabs(x))), unit_suffix);
}

// Takes the exponent instead of the value because the size may lie below every double: -400 gives
// "about 1e-400".
std::string underflow_sentence_at(std::string_view what, long exponent, std::string_view unit_suffix) {
    return "with these inputs, " + std::string(what) + " comes out at about 1e" + std::to_string(exponent) +
           std::string(unit_suffix) +
           ", smaller than the smallest number this program can represent (about 1e-308): it is effectively "
           "zero";
}

namespace {

tn::Result<double, RuntimeError> double_of(const tn::ValueExpr& v) {
    if (!v.has_value()) return tn::unexpected(v.error());
    return tn::value_to_f64(*v);
}

// The sum of log10 |x| over the values, or nothing when one of them is zero or not finite.
tn::Result<std::optional<double>, RuntimeError> log_magnitude(std::initializer_list<tn::ValueExpr> values) {
    // Logarithms are added because the product itself could underflow: 1e-200 twice gives -400. An
    // empty list gives 0, the logarithm of 1, so leaving out the divisors does not change the
    // size.
    double sum = 0.0;
    for (const tn::ValueExpr& value : values) {
        TN_TRY(const double x, double_of(value));
        if (x == 0.0 || !std::isfinite(x)) return std::optional<double>{};
        sum += std::log10(std::fabs(x));
    }
    return std::optional<double>{sum};
}

}  // namespace

tn::Result<void, RuntimeError> require_not_underflowed(std::string_view what, const tn::ValueExpr& result,
                                                       std::initializer_list<tn::ValueExpr> factors,
                                                       std::initializer_list<tn::ValueExpr> divisors) {
    TN_TRY(const double value, double_of(result));
    // NaN also leaves here, as it compares unequal to zero; -0.0 counts as zero and goes on.
    if (value != 0.0) return {};
    TN_TRY(const auto above, log_magnitude(factors));
    TN_TRY(const auto below, log_magnitude(divisors));
    // Without a finite logarithm on both sides the zero is not taken for an underflow: a zero
    // factor or an infinite divisor gives an exact 0.
    if (!above || !below) return {};
    // Factors 1e-200 and 1e-150 over a divisor 1e10 give -350 - 10, reported as about 1e-360.
    return tn::unexpected(RuntimeError::value(underflow_sentence_at(what, std::lround(*above - *below))));
}

// For 3 and 6 the smallest is 3, the shares are 1 and 0.5, their sum is 1.5 and the result is 3 /
// 1.5 = 2, the same as 1 / (1/3 + 1/6).
ValueResult reciprocal_sum_scaled(const std::vector<RuntimeValue>& values) {
    // An empty list has no smallest value; it is treated as a mistake of the caller and thrown,
    // not returned as an error the user would read.
    if (values.empty()) throw tn::Panic("reciprocal_sum_scaled: no values");
    const std::array<RuntimeValue, 1> all{tn::make_list(values)};  // one argument: min of its items
    TN_TRY(auto smallest, tn::builtin_min_max(all, false));
    std::vector<RuntimeValue> shares;
    shares.reserve(values.size());
    for (const RuntimeValue& v : values) {
        // With positive values no share exceeds 1, and the smallest value's own share is 1, so the
        // total lies between 1 and about the number of values and cannot overflow.
        TN_TRY(auto share, tn::value_truediv(smallest, v));
        shares.push_back(std::move(share));
    }
    TN_TRY(auto total, tn::math_fsum(tn::make_list(std::move(shares))));
    return tn::value_truediv(smallest, total);
}

tn::Result<bool, RuntimeError> is_positive_number(const RuntimeValue& value) {
    TN_TRY(auto finite, tn::math_call("isfinite", value));
    // This test is what turns away positive infinity, which would pass the comparison with zero.
    if (!tn::value_truthy(finite)) return false;
    TN_TRY(auto above, tn::value_lt(RuntimeValue::integer(0), value));
    return tn::value_truthy(above);
}

tn::Result<void, RuntimeError> require_positive(const tn::ValueExpr& named_values) {
    if (!named_values.has_value()) return tn::unexpected(named_values.error());
    // A wrong kind of argument is a programming mistake and panics, while an error already held by
    // the argument is returned above as an ordinary one.
    if (!named_values->is(tn::ValueKind::Dict))
        throw tn::Panic("require_positive: the named values are not a dict");
    // Stops at the first value that fails, so the message names a single quantity even when
    // several are wrong.
    for (const auto& [name, value] : tn::dict_pairs(*named_values)) {
        TN_TRY(auto positive, is_positive_number(value));
        if (!positive) return tn::unexpected(RuntimeError::value(tn::value_str(name) + " must be positive"));
    }
    return {};
}

namespace {

void append_escaped(std::string& out, char c) {
    switch (c) {
        case '"': out += "\\\""; return;
        case '\\': out += "\\\\"; return;
        case '\n': out += "\\n"; return;
        case '\r': out += "\\r"; return;
        case '\t': out += "\\t"; return;
        case '\0': out += "\\0"; return;
        default: break;
    }
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // below. As unsigned they fall through and are copied unchanged, which keeps UTF-8 text
    // intact.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7f) {
        static constexpr char hex[] = "0123456789abcdef";
        out += "\\u{";
        if (byte >= 0x10) out += hex[byte >> 4];
        out += hex[byte & 0xf];
        out += '}';
        return;
    }
    out += c;
}

}  // namespace

std::string debug_quoted(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (char c : text) append_escaped(out, c);
    out += '"';
    return out;
}

std::string runtime_error_debug(const RuntimeError& error) {
    // Indexed by the numeric value of the error's kind, so the names must stay in the order of
    // tn::ErrorKind; a kind added there needs its name here, at the same place.
    static constexpr std::string_view names[] = {"Value", "ZeroDivision", "Overflow",    "Type",
                                                 "Key",   "Index",        "Unsupported", "Other"};
    std::string out(names[static_cast<int>(error.kind)]);
    switch (error.kind) {
        case tn::ErrorKind::ZeroDivision:
        case tn::ErrorKind::Overflow:
        // These kinds are written as the bare name and their message is left out.
        case tn::ErrorKind::Index: return out;
        case tn::ErrorKind::Value:
        case tn::ErrorKind::Type:
        case tn::ErrorKind::Key:
        case tn::ErrorKind::Unsupported:
        case tn::ErrorKind::Other: break;
    }
    out += '(';
    out += debug_quoted(error.message);
    out += ')';
    return out;
}

std::string residual_text(double residual) {
    if (std::isnan(residual)) return "NaN";
    if (std::isinf(residual)) return residual < 0 ? "-inf" : "inf";
    // The shortest digits that read back, then placed by their exponent without one.
    std::array<char, 32> buf{};
    const auto [end, ec] =
        std::to_chars(buf.data(), buf.data() + buf.size(), residual, std::chars_format::scientific);
    if (ec != std::errc()) return "NaN";  // cannot happen: 32 characters hold any double
    const std::string_view sci(buf.data(), static_cast<std::size_t>(end - buf.data()));
    const std::size_t e_pos = sci.find('e');
    std::string_view mantissa = sci.substr(0, e_pos);
    int exponent = 0;
    // from_chars reads a minus sign but not a plus, so a '+' after the 'e' is stepped over;
    // otherwise the exponent would stay 0.
    std::from_chars(sci.data() + e_pos + 1 + (sci[e_pos + 1] == '+' ? 1 : 0), sci.data() + sci.size(),
                    exponent);
    std::string out;
    // The sign is written first and taken off, so that the zeros and the point added below land
    // after it.
    if (mantissa.front() == '-') {
        out += '-';
        mantissa.remove_prefix(1);
    }
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    // 12.5 is 1.25e+01: digits "125", exponent 1, so the point goes after 2 digits.
    const int point = exponent + 1;  // digits before the decimal point
    const int count = static_cast<int>(digits.size());
    // 2e-06 has point -5, giving "0.", five zeros and "2". In the next branch 1e+03 has point 4
    // and one digit, so three zeros follow it; zero itself comes out as "0".
    if (point <= 0) {
        out += "0.";
        out.append(static_cast<std::size_t>(-point), '0');
        out += digits;
    } else if (point >= count) {
        out += digits;
        out.append(static_cast<std::size_t>(point - count), '0');
    } else {
        out.append(digits, 0, static_cast<std::size_t>(point));
        out += '.';
        out.append(digits, static_cast<std::size_t>(point));
    }
    return out;
}

bool debug_reports_enabled() {
    return std::getenv("TN_DEBUG") != nullptr;
}

void debug_report(std::string_view line) {
    std::string text(line);
    text += '\n';
    // One write per report, so that reports of concurrent solves never interleave within a line.
    std::size_t done = 0;
    // write may accept only part of the text, so the loop goes on from the first byte not yet
    // taken.
    while (done < text.size()) {
        const ssize_t n = ::write(STDERR_FILENO, text.data() + done, text.size() - done);
        // A failed write drops the rest of the report without a word to the caller, so diagnostics
        // do not change a solve's outcome.
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace ee
