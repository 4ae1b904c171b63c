// str() and repr() of every kind, with Python's texts.
#include "py/value_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "num/float_digits.hpp"
#include "py/boxes.hpp"
#include "py/family_bridge.hpp"

namespace tn {

std::string i64_to_decimal(std::int64_t n) {
    char buf[24];
    const auto res = std::to_chars(buf, buf + sizeof buf, n);
    return std::string(buf, res.ptr);
}

RuntimeError int_str_limit_error() {
    return RuntimeError::value(fmt::format(
        "Exceeds the limit ({} digits) for integer string conversion; use sys.set_int_max_str_digits() to "
        "increase the limit",
        int_max_str_digits));
}

Result<std::string, RuntimeError> bigint_repr(const BigInt& n) {
    // 14284 bits hold at most 4300 digits and 14289 bits at least 4302, so
    // only the four bit lengths between need the digits to be counted.
    const std::uint64_t bits = n.bit_length();
    if (bits >= 14289) return tn::unexpected(int_str_limit_error());
    std::string text = bigint_to_decimal(n);
    if (bits >= 14285) {
        const std::size_t digits = text.size() - (n.sign() < 0 ? 1 : 0);
        if (digits > int_max_str_digits) return tn::unexpected(int_str_limit_error());
    }
    return text;
}

std::string float_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
    const FloatDigits d = float_shortest_digits(x);
    std::string out = std::signbit(x) ? "-" : "";
    if (d.exponent < -4 || d.exponent >= 16) {
        out += d.digits[0];
        if (d.digits.size() > 1) {
            out += '.';
            out.append(d.digits, 1);
        }
        out += d.exponent < 0 ? "e-" : "e+";
        const int e = std::abs(d.exponent);
        if (e < 10) out += '0';
        out += i64_to_decimal(e);
        return out;
    }
    return out + float_digits_fixed(d);
}

std::string complex_part_repr(double x) {
    std::string text = float_repr(x);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return text;
}

std::string complex_repr(double re, double im) {
    const std::string imag = complex_part_repr(im);
    if (re == 0.0 && !std::signbit(re)) return imag + "j";
    std::string out = "(" + complex_part_repr(re);
    if (imag.empty() || imag[0] != '-') out += '+';
    return out + imag + "j)";
}

std::string str_repr(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    const char quote = has_single && !has_double ? '"' : '\'';
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c == static_cast<unsigned char>(quote)) {
                    out += '\\';
                    out += ch;
                } else if (c < 32 || c == 127) {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\x";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += ch;  // every byte of a non-ASCII character stays as it is
                }
        }
    }
    out += quote;
    return out;
}

namespace {

// Containers being printed on this thread: one met again is printed as
// "[...]" the way Python prints a list that holds itself, and so is anything
// nested deeper than Python's recursion limit.
thread_local std::vector<const BoxHeader*> repr_active;
constexpr std::size_t max_repr_depth = 1000;

class ReprEnter {
  public:
    explicit ReprEnter(const BoxHeader* box) {
        entered_ = repr_active.size() < max_repr_depth &&
                   std::find(repr_active.begin(), repr_active.end(), box) == repr_active.end();
        if (entered_) repr_active.push_back(box);
    }
    ~ReprEnter() {
        if (entered_) repr_active.pop_back();
    }
    bool entered() const { return entered_; }

  private:
    bool entered_;
};

void append_joined(std::string& out, const std::vector<RuntimeValue>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ", ";
        out += value_repr(items[i]);
    }
}

std::string sequence_repr(const RuntimeValue& v) {
    ReprEnter guard(v.box());
    switch (v.kind()) {
        case ValueKind::List: {
            if (!guard.entered()) return "[...]";
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            std::string out = "[";
            append_joined(out, l.items);
            return out + "]";
        }
        case ValueKind::Tuple: {
            if (!guard.entered()) return "(...)";
            const auto& items = value_tuple(v).items;
            std::string out = "(";
            append_joined(out, items);
            return out + (items.size() == 1 ? ",)" : ")");
        }
        case ValueKind::Set: {
            if (!guard.entered()) return "set(...)";
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            if (s.items.empty()) return "set()";
            std::string out = "{";
            append_joined(out, s.items);
            return out + "}";
        }
        case ValueKind::Dict: {
            if (!guard.entered()) return "{...}";
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            std::string out = "{";
            for (std::size_t i = 0; i < d.items.size(); ++i) {
                if (i) out += ", ";
                out += value_repr(d.items[i].first);
                out += ": ";
                out += value_repr(d.items[i].second);
            }
            return out + "}";
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: throw Panic("sequence_repr: not a container");
    }
    throw Panic("sequence_repr: invalid ValueKind");
}

std::string fraction_repr(const Rational& q) {
    return fmt::format("Fraction({}, {})", bigint_to_decimal(q.numerator()),
                       bigint_to_decimal(q.denominator()));
}

}  // namespace

std::string value_repr(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::None: return "None";
        case ValueKind::Bool: return v.bool_value() ? "True" : "False";
        case ValueKind::Int: return i64_to_decimal(v.int_value());
        case ValueKind::BigInt: {
            const BigInt& n = value_bigint(v);
            auto text = bigint_repr(n);
            if (!text) return fmt::format("<int of {} bits>", n.bit_length());
            return std::move(*text);
        }
        case ValueKind::Float: return float_repr(v.float_value());
        case ValueKind::Complex: return complex_repr(v.real(), v.imag());
        case ValueKind::Fraction: return fraction_repr(value_fraction(v));
        case ValueKind::Str: return str_repr(str_view(v));
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set: return sequence_repr(v);
        case ValueKind::Function: return "<function>";
        case ValueKind::Pattern: return "re.compile(" + str_repr(value_pattern(v).source) + ")";
        case ValueKind::Match: {
            const MatchBox& m = value_match(v);
            return fmt::format("<re.Match object; span=({}, {}), match={}>", m.start_chars, m.end_chars,
                               str_repr(m.matched));
        }
        case ValueKind::Expr: return expr_repr(v);
        case ValueKind::Poly: return poly_repr(v);
        case ValueKind::Mpf: return mpf_repr(v);
    }
    throw Panic("value_repr: invalid ValueKind");
}

std::string value_str(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Str: return std::string(str_view(v));
        case ValueKind::Fraction: {
            const Rational& q = value_fraction(v);
            if (q.is_integer()) return bigint_to_decimal(q.numerator());
            return bigint_to_decimal(q.numerator()) + "/" + bigint_to_decimal(q.denominator());
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return value_repr(v);
    }
    throw Panic("value_str: invalid ValueKind");
}

std::vector<std::string> repr_each(std::span<const RuntimeValue> values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const RuntimeValue& v : values) out.push_back(value_repr(v));
    return out;
}

}  // namespace tn
