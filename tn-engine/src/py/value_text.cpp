// str() and repr() of every kind, with Python's texts.
#include "py/value_text.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "num/float_digits.hpp"
#include "py/boxes.hpp"
#include "py/family_bridge.hpp"
#include "py/output_bound.hpp"

namespace tn {

// Turns runtime values into text in the form of Python's repr() and str(). value_repr picks a
// formatter by kind, and containers go through sequence_repr, which calls value_repr again for
// their elements. Two thread-local variables carry state through that recursion: the stack of
// containers being printed, which stops cycles, and a pointer to a failure slot. The checked entry
// points estimate the size, install the slot, run the plain formatter and discard its text if the
// slot was filled.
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

// The bit length alone refuses the largest numbers, so the costly conversion runs only up to 14288
// bits.
Result<std::string, RuntimeError> bigint_repr(const BigInt& n) {
    // 14284 bits hold at most 4300 digits and 14289 bits at least 4302, so
    // only the four bit lengths between need the digits to be counted.
    const std::uint64_t bits = n.bit_length();
    if (bits >= 14289) return tn::unexpected(int_str_limit_error());
    std::string text = bigint_to_decimal(n);
    if (bits >= 14285) {
        // The minus sign is not a digit: a negative number of 4300 digits has 4301 characters and
        // is still accepted.
        const std::size_t digits = text.size() - (n.sign() < 0 ? 1 : 0);
        if (digits > int_max_str_digits) return tn::unexpected(int_str_limit_error());
    }
    return text;
}

// Special values are settled before any digits are asked for. The exponent then chooses the
// notation: 0.0001 has exponent -4 and stays fixed, 0.00001 becomes 1e-05, and 1e16 becomes 1e+16.
std::string float_repr(double x) {
    if (std::isnan(x)) return "nan";
    if (std::isinf(x)) return x > 0 ? "inf" : "-inf";
    // The two zeros compare equal, so only the sign bit tells them apart.
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
    const FloatDigits d = float_shortest_digits(x);
    std::string out = std::signbit(x) ? "-" : "";
    if (d.exponent < -4 || d.exponent >= 16) {
        out += d.digits[0];
        // A single digit takes no point: digits "1" with exponent 22 give 1e+22, digits "15" with
        // exponent -7 give 1.5e-07.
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

// Drops the ".0" of whole numbers: 3.0 gives 3 and -0.0 gives -0, while 2.5, 1e+16 and inf pass
// unchanged.
std::string complex_part_repr(double x) {
    std::string text = float_repr(x);
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, ".0") == 0) text.resize(text.size() - 2);
    return text;
}

std::string complex_repr(double re, double im) {
    const std::string imag = complex_part_repr(im);
    // Only a positive zero real part is left out: 0.0 and 2.0 give 2j, but -0.0 and 2.0 give
    // (-0+2j).
    if (re == 0.0 && !std::signbit(re)) return imag + "j";
    std::string out = "(" + complex_part_repr(re);
    // A negative imaginary part brings its own sign, as in (1-2j); nan and inf need the plus.
    if (imag.empty() || imag[0] != '-') out += '+';
    return out + imag + "j)";
}

namespace {

// The first failure of a checked text on this thread; watched only while
// value_repr_checked or value_str_checked runs, so that the texts of
// messages cost no test.
thread_local std::optional<RuntimeError>* repr_failure = nullptr;

bool repr_failed() {
    return repr_failure != nullptr && repr_failure->has_value();
}

// The first error wins, and outside a checked call the error is dropped.
void repr_fail(RuntimeError error) {
    if (repr_failure != nullptr && !repr_failure->has_value()) *repr_failure = std::move(error);
}

// A checked text stops growing once past the output bound; what it holds then is thrown away.
bool repr_too_long(const std::string& out) {
    if (repr_failure == nullptr || out.size() <= output_bytes_max) return false;
    repr_fail(RuntimeError::overflow());
    return true;
}

// Must mirror the escapes that str_repr writes, or the measured size and the built text disagree.
// The starting 2 is the pair of quotes: an a followed by a newline gives 2 + 1 + 2 = 5, the length
// of 'a\n'.
std::size_t escaped_size(std::string_view text, char quote) {
    std::size_t size = 2;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '\t' || c == '\n' || c == '\r' || c == '\\' || c == static_cast<unsigned char>(quote))
            size += 2;
        else if (c < 32 || c == 127)
            size += 4;
        else
            size += 1;
    }
    return size;
}

}  // namespace

std::string str_repr(std::string_view text) {
    const bool has_single = text.find('\'') != std::string_view::npos;
    const bool has_double = text.find('"') != std::string_view::npos;
    // Double quotes are used only where they save escaping; a text with both kinds gets single
    // quotes, and its own single quotes are escaped.
    const char quote = has_single && !has_double ? '"' : '\'';
    // Escapes can make the text four times as long: a checked text that could pass the bound is
    // measured before anything is allocated.
    if (repr_failure != nullptr && text.size() > (output_bytes_max - 2) / 4 &&
        escaped_size(text, quote) > output_bytes_max) {
        // The empty string is only a placeholder; the recorded failure is what makes checked_text
        // refuse.
        repr_fail(RuntimeError::overflow());
        return {};
    }
    // A byte is plain exactly when the switch below has no escape for it. It is taken as unsigned
    // because a negative char would compare as less than 32.
    const auto plain = [quote](unsigned char c) {
        return c >= 32 && c != 127 && c != '\\' && c != static_cast<unsigned char>(quote);
    };
    std::string out;
    out.reserve(text.size() + 2);
    out += quote;
    std::size_t i = 0;
    while (i < text.size()) {
        // Runs of bytes that stay as they are, every byte of a non-ASCII character among them, go in whole.
        std::size_t run = i;
        while (run < text.size() && plain(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text, i, run - i);
        if (run == text.size()) break;
        const auto c = static_cast<unsigned char>(text[run]);
        switch (c) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (c == static_cast<unsigned char>(quote)) {
                    out += '\\';
                    out += text[run];
                } else {
                    static constexpr char hex[] = "0123456789abcdef";
                    out += "\\x";
                    // High half first: byte 0x1b gives \x1b. Only bytes below 32 and 127 get here.
                    out += hex[c >> 4];
                    out += hex[c & 15];
                }
        }
        i = run + 1;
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

// Marks a container as being printed for the length of one sequence_repr call. As the destructor
// removes the mark, a list that occurs twice side by side is printed both times; only one nested
// in itself is shortened.
class ReprEnter {
  public:
    explicit ReprEnter(const BoxHeader* box) {
        entered_ = repr_active.size() < max_repr_depth &&
                   std::find(repr_active.begin(), repr_active.end(), box) == repr_active.end();
        if (entered_) repr_active.push_back(box);
    }
    ~ReprEnter() {
        // A refused entry pushed nothing, so popping then would remove the mark of an enclosing
        // container.
        if (entered_) repr_active.pop_back();
    }
    bool entered() const { return entered_; }

  private:
    bool entered_;
};

// Each item is built apart, so a failure deeper down is seen before it is joined. After an early
// return the caller still adds its closing bracket to the partial text, which checked_text
// discards.
void append_joined(std::string& out, const std::vector<RuntimeValue>& items) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string item = value_repr(items[i]);
        if (repr_failed()) return;  // the text is thrown away: copy none of it
        if (i) out += ", ";
        out += item;
        if (repr_too_long(out)) return;
    }
}

std::string sequence_repr(const RuntimeValue& v) {
    // The guard comes before any borrow, so a container met inside itself returns its short form
    // without borrowing its box again.
    ReprEnter guard(v.box());
    switch (v.kind()) {
        case ValueKind::List: {
            if (!guard.entered()) return "[...]";
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            std::string out = "[";
            append_joined(out, l.items);
            out += "]";
            return out;
        }
        case ValueKind::Tuple: {
            if (!guard.entered()) return "(...)";
            const auto& items = value_tuple(v).items;
            std::string out = "(";
            append_joined(out, items);
            // The comma marks a tuple of one item, as in (1,); an empty tuple gives ().
            out += items.size() == 1 ? ",)" : ")";
            return out;
        }
        case ValueKind::Set: {
            if (!guard.entered()) return "set(...)";
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            // {} would read as an empty dict.
            if (s.items.empty()) return "set()";
            std::string out = "{";
            append_joined(out, s.items);
            out += "}";
            return out;
        }
        case ValueKind::Dict: {
            if (!guard.entered()) return "{...}";
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            std::string out = "{";
            for (std::size_t i = 0; i < d.items.size(); ++i) {
                std::string key = value_repr(d.items[i].first);
                std::string value = value_repr(d.items[i].second);
                // One test serves both texts, since either the key or the value may have failed.
                if (repr_failed()) break;
                if (i) out += ", ";
                out += key;
                out += ": ";
                out += value;
                if (repr_too_long(out)) break;
            }
            out += "}";
            return out;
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

// Calls bigint_to_decimal directly, so the 4300-digit limit is not applied to either part.
std::string fraction_repr(const Rational& q) {
    return fmt::format("Fraction({}, {})", bigint_to_decimal(q.numerator()),
                       bigint_to_decimal(q.denominator()));
}

}  // namespace

// Has no error result: inside a checked call, failures go to the slot, and the returned text
// counts only if that is still empty.
std::string value_repr(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::None: return "None";
        case ValueKind::Bool: return v.bool_value() ? "True" : "False";
        case ValueKind::Int: return i64_to_decimal(v.int_value());
        case ValueKind::BigInt: {
            const BigInt& n = value_bigint(v);
            auto text = bigint_repr(n);
            // The digit limit is not passed to repr_fail, so a checked text also succeeds with
            // this replacement.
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

// Differs from value_repr at the top level only: a string comes back without quotes, but inside a
// list it keeps them.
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

namespace {

// A floor under the length of a value's text, from the lengths of its texts and the counts of its
// containers a few levels down: the usual way past the bound, one long text many times over, is
// refused before anything is built. What lies deeper counts as one byte.
std::uint64_t repr_size_floor(const RuntimeValue& v, int depth);

// Two bytes for the brackets and two for each separator: three items start at 2 + 2 * 2 = 6. The
// empty case is split off because size() - 1 would wrap around.
std::uint64_t items_size_floor(const std::vector<RuntimeValue>& items, int depth) {
    std::uint64_t size = 2 + 2 * (items.empty() ? 0 : items.size() - 1);
    for (const RuntimeValue& item : items) {
        if (size > output_bytes_max) break;
        size += repr_size_floor(item, depth - 1);
    }
    return size;
}

std::uint64_t repr_size_floor(const RuntimeValue& v, int depth) {
    // Also ends the recursion for a container that holds itself.
    if (depth == 0) return 1;
    switch (v.kind()) {
        case ValueKind::Str: return str_view(v).size() + 2;
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            return items_size_floor(l.items, depth);
        }
        case ValueKind::Tuple: return items_size_floor(value_tuple(v).items, depth);
        case ValueKind::Set: {
            const SetBox& set = value_set(v);
            SharedBorrow read(set.borrow);
            return items_size_floor(set.items, depth);
        }
        case ValueKind::Dict: {
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            std::uint64_t size = 2;
            for (const auto& [key, value] : d.items) {
                if (size > output_bytes_max) break;
                size += 4 + repr_size_floor(key, depth - 1) + repr_size_floor(value, depth - 1);
            }
            return size;
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return 1;
    }
    throw Panic("repr_size_floor: invalid ValueKind");
}

// The value itself is level 3, its items 2 and their items 1. A long string inside two lists is
// still measured; inside three it counts as one byte.
constexpr int repr_floor_depth = 3;

// Refuses in two stages: by the estimate before anything is built, then by the failure slot for
// what the estimate could not see.
template <class Text>
Result<std::string, RuntimeError> checked_text(const RuntimeValue& v, Text text) {
    if (repr_size_floor(v, repr_floor_depth) > output_bytes_max)
        return tn::unexpected(RuntimeError::overflow());
    std::optional<RuntimeError> failure;
    // The slot lives in this frame, so the pointer has to be put back before returning. Saving the
    // outer one lets checked calls nest with separate failures.
    std::optional<RuntimeError>* const outer = repr_failure;
    repr_failure = &failure;
    std::string out = text(v);
    repr_failure = outer;
    if (failure) return tn::unexpected(std::move(*failure));
    return out;
}

}  // namespace

Result<std::string, RuntimeError> value_repr_checked(const RuntimeValue& v) {
    return checked_text(v, [](const RuntimeValue& x) { return value_repr(x); });
}

Result<std::string, RuntimeError> value_str_checked(const RuntimeValue& v) {
    return checked_text(v, [](const RuntimeValue& x) { return value_str(x); });
}

// Gives one text for each value, in order. It installs no slot, so the output bound applies only
// if a checked call is already running on this thread.
std::vector<std::string> repr_each(std::span<const RuntimeValue> values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (const RuntimeValue& v : values) out.push_back(value_repr(v));
    return out;
}

}  // namespace tn
