// A number past the double range still reads (as an infinity or a zero), and a
// target text resolves only when exactly one symbol fits it.
#include "engine/input_quantities.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/decimal_text.hpp"
#include "units/units.hpp"

namespace tn {

namespace {

// Whether each ASCII byte is white space, as uni_is_white_space tells it.
const std::array<bool, 128>& ascii_white_space() {
    // The table is filled once, on the first call. C++ makes the initialisation of a local static
    // thread-safe, so threads may share it without a lock.
    static const std::array<bool, 128> table = [] {
        std::array<bool, 128> t{};
        for (char32_t c = 0; c < t.size(); ++c) t[c] = uni_is_white_space(c);
        return t;
    }();
    return table;
}

// The white space at the character from pos on, and where the character ends. A
// re-solve reads its swept text again, and the Unicode test per byte was most
// of that reading.
bool white_space_at(std::string_view text, std::size_t& pos) {
    const auto b = static_cast<unsigned char>(text[pos]);
    // In UTF-8 a byte below 0x80 is a whole character, so one step forward is enough and the table
    // index stays below 128.
    if (b < 0x80) {
        ++pos;
        return ascii_white_space()[b];
    }
    return uni_is_white_space(utf8_next(text, pos));
}

// Works in whole UTF-8 characters and returns a view into the caller's text, so that text must
// outlive the result. A text of white space alone gives an empty view.
std::string_view trim_white_space(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        std::size_t pos = begin;
        if (!white_space_at(text, pos)) break;
        begin = pos;
    }
    std::size_t end = begin;
    // UTF-8 is decoded forwards, so the end is found by walking the rest and remembering where the
    // last character that is not white space stopped. For " 4 V " begin is 1 and end becomes 2,
    // then 4, which gives "4 V".
    for (std::size_t pos = begin; pos < text.size();) {
        if (!white_space_at(text, pos)) end = pos;
    }
    return text.substr(begin, end - begin);
}

// The decimal float reader of plain numbers: an optional sign, then what
// from_chars reads in full ("inf" and "nan" included).
std::optional<double> read_float(std::string_view text) {
    std::string_view body = text;
    bool negative = false;
    if (!body.empty() && (body.front() == '+' || body.front() == '-')) {
        negative = body.front() == '-';
        body.remove_prefix(1);
    }
    // from_chars accepts a leading minus itself, so without this test "--3" would lose one sign
    // here, the other there, and read as 3.
    if (body.empty() || body.front() == '+' || body.front() == '-') return std::nullopt;
    double x = 0.0;
    auto [end, ec] = std::from_chars(body.data(), body.data() + body.size(), x, std::chars_format::general);
    // Out of range still reads: past the range is ±infinity, below it ±0.
    if (end != body.data() + body.size()) return std::nullopt;
    // from_chars leaves x untouched when the number is out of range, so the infinity or zero has
    // to be worked out from the digits. The body carries no sign at this point; it is applied on
    // return.
    if (ec == std::errc::result_out_of_range) {
        x = decimal_beyond_range(body);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -x : x;
}

// The common spelling for comparing phrases: " Electric_Charge" becomes "electric charge".
std::string lower_key(std::string_view text) {
    std::string key = uni_lower(trim_white_space(text));
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

}  // namespace

// Numbers take the default unit and leave number_text empty, which later tells quantity_si that
// there is no typed decimal. A text is read as sign, digits, fraction and exponent, and what
// follows is the unit. The unit text is passed on without a check that such a unit exists.
std::optional<QuantityReading> split_quantity(const InputValue& value, std::string_view default_unit) {
    switch (value.kind()) {
        case InputValue::Kind::Integer:
            return QuantityReading{static_cast<double>(value.as_integer()), std::string(default_unit)};
        case InputValue::Kind::Float: return QuantityReading{value.as_float(), std::string(default_unit)};
        case InputValue::Kind::Text: break;
        case InputValue::Kind::Null:
        case InputValue::Kind::Bool:
        case InputValue::Kind::List:
        case InputValue::Kind::Object: return std::nullopt;
    }
    // A typographic minus (U+2212) is the minus people paste from typeset text.
    std::string signed_text;
    std::string_view text = value.as_text();
    if (text.find("\u2212") != std::string_view::npos) {
        signed_text = text;
        // U+2212 takes three bytes in UTF-8, hence the length 3. The search resumes at the hyphen
        // just written, which cannot match again, so the loop ends.
        for (std::size_t at = signed_text.find("\u2212"); at != std::string::npos;
             at = signed_text.find("\u2212", at))
            signed_text.replace(at, 3, "-");
        // From here text views signed_text, which is why that string is declared outside this
        // block: it must live as long as the view.
        text = signed_text;
    }
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t next = pos;
        if (!uni_is_white_space(utf8_next(text, next))) break;
        pos = next;
    }
    // Resistor codes come before the ordinary reading, which would split a text like "4k7" into
    // the number 4 and the unit "k7".
    if (default_unit == "ohm") {
        if (const auto code = read_resistor_code(trim_white_space(text.substr(pos)))) {
            double x = 0.0;
            std::from_chars(code->number.data(), code->number.data() + code->number.size(), x);
            return QuantityReading{x, std::string(code->unit), code->number};
        }
    }
    const std::size_t start = pos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    std::size_t digits = 0;
    while (pos < text.size() && ascii_is_digit(text[pos])) ++pos, ++digits;
    if (pos < text.size() && text[pos] == '.') {
        // A point needs a digit on at least one side: "5." and ".5" pass, "." and ".V" do not.
        if (digits == 0 && !(pos + 1 < text.size() && ascii_is_digit(text[pos + 1]))) return std::nullopt;
        ++pos;
        while (pos < text.size() && ascii_is_digit(text[pos])) ++pos, ++digits;
    }
    if (digits == 0) return std::nullopt;
    // The e belongs to the number only when a digit follows it, after an optional sign. So "2e3V"
    // is 2000 with unit "V", while "3eV" is 3 with unit "eV".
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        std::size_t e = pos + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-')) ++e;
        if (e < text.size() && ascii_is_digit(text[e])) {
            while (e < text.size() && ascii_is_digit(text[e])) ++e;
            pos = e;
        }
    }
    std::string_view number = text.substr(start, pos - start);
    // from_chars reads a leading minus but refuses a plus, so the plus is dropped. It is also
    // absent from number_text.
    if (number.front() == '+') number.remove_prefix(1);
    double x = 0.0;
    auto [end, ec] =
        std::from_chars(number.data(), number.data() + number.size(), x, std::chars_format::general);
    if (ec == std::errc::result_out_of_range) {
        x = decimal_beyond_range(number);
    } else if (ec != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    std::string_view unit = trim_white_space(text.substr(pos));
    return QuantityReading{x, unit.empty() ? std::string(default_unit) : std::string(unit),
                           std::string(number)};
}

double quantity_si(const QuantityReading& reading, const Unit& unit, bool difference) {
    // Without a power of ten to fold in, the number already read is the typed decimal, rounded once.
    if (reading.number_text.empty() || unit.power_of_ten.value_or(0) == 0)
        return unit_to_si(reading.number, unit, difference);
    // Scaling the double would round twice, once on reading the decimal and once on applying the
    // power of ten. The conversion therefore starts again from the typed text.
    return unit_text_to_si(reading.number_text, unit, difference);
}

// White space is removed from a text everywhere, not just at its ends, so "1 000" reads as 1000.
// One slash makes a quotient: "3/4" gives 0.75.
std::optional<double> read_plain_number(const InputValue& value) {
    switch (value.kind()) {
        case InputValue::Kind::Integer: return static_cast<double>(value.as_integer());
        case InputValue::Kind::Float: return value.as_float();
        case InputValue::Kind::Bool: return value.as_bool() ? 1.0 : 0.0;
        case InputValue::Kind::Text: break;
        case InputValue::Kind::Null:
        case InputValue::Kind::List:
        case InputValue::Kind::Object: return std::nullopt;
    }
    std::string_view text = value.as_text();
    std::string packed;
    packed.reserve(text.size());
    bool alphabetic = false;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t begin = pos;
        const char32_t c = utf8_next(text, pos);
        if (uni_is_white_space(c)) continue;
        // OR-ing with 0x20 folds ASCII capitals to lower case. The letter e is let through for
        // exponents such as "2e3"; another letter marks the text as alphabetic, which refuses it
        // when it has no slash.
        if (c >= 0x80 ? uni_is_alphabetic(c) : ((c | 0x20) >= 'a' && (c | 0x20) <= 'z' && (c | 0x20) != 'e'))
            alphabetic = true;
        packed.append(text.substr(begin, pos - begin));
    }
    const std::size_t slash = packed.find('/');
    if (slash != std::string::npos) {
        auto left = read_float(std::string_view(packed).substr(0, slash));
        auto right = read_float(std::string_view(packed).substr(slash + 1));
        // A zero divisor gives no number rather than an infinity. Only the first slash splits the
        // text, so in "1/2/3" the right side "2/3" is not read in full and the result is none.
        if (!left || !right || *right == 0.0) return std::nullopt;
        return *left / *right;
    }
    if (packed.empty() || alphabetic) return std::nullopt;
    return read_float(packed);
}

// The pointer refers to an element of the caller's vector and is valid only while that vector is
// unchanged.
const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols, std::string_view name) {
    for (const RelationSymbol& s : symbols)
        if (s.name == name) return &s;
    return nullptr;
}

std::string kind_unit(const Pack& pack, std::string_view kind) {
    auto it = pack.kinds.find(std::string(kind));
    return it == pack.kinds.end() ? std::string() : it->second.unit;
}

// The tests run from strict to loose: the exact symbol name, then kind/role, then a kind name, a
// vocabulary phrase and a description. The exact name comes first so that a symbol cannot be
// hidden by a phrase spelled the same.
std::optional<std::string> resolve_target(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                          std::string_view text) {
    if (find_symbol(symbols, text)) return std::string(text);

    // The one symbol meeting the test, or none when none or several do.
    auto only = [&](auto&& test) -> std::optional<std::string> {
        const RelationSymbol* found = nullptr;
        for (const RelationSymbol& s : symbols) {
            if (!test(s)) continue;
            if (found) return std::nullopt;
            found = &s;
        }
        if (!found) return std::nullopt;
        return found->name;
    };

    const std::size_t slash = text.find('/');
    // A text with a slash is settled here, without falling through to the phrases. Both parts are
    // compared as written, with case and spaces kept, and an empty role, as in "mass/", stands for
    // "plain".
    if (slash != std::string_view::npos) {
        std::string_view kind = text.substr(0, slash);
        std::string_view role = text.substr(slash + 1);
        if (role.empty()) role = "plain";
        return only([&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
    }

    const std::string key = lower_key(text);
    // Here the spaces turn back into underscores, so "Electric Charge" can meet the kind
    // "electric_charge". When several symbols share that kind the search goes on, since a phrase
    // may still single one out.
    std::string kind_key = key;
    std::replace(kind_key.begin(), kind_key.end(), ' ', '_');
    if (auto r = only([&](const RelationSymbol& s) { return s.kind == kind_key; })) return r;

    auto label = pack.labels.find(key);
    if (label != pack.labels.end()) {
        const Label& l = label->second;
        // The role is dropped only when no symbol has both the label's kind and role. If several
        // have both, the result is none, and loosening the test would not help. Either way a known
        // phrase ends the search here.
        bool any = false;
        for (const RelationSymbol& s : symbols) any = any || (s.kind == l.kind && s.role == l.role);
        if (any) return only([&](const RelationSymbol& s) { return s.kind == l.kind && s.role == l.role; });
        return only([&](const RelationSymbol& s) { return s.kind == l.kind; });
    }

    // The key holds spaces in place of underscores, whereas the description is only lowered. Empty
    // descriptions are skipped so that an empty text cannot match them.
    return only([&](const RelationSymbol& s) { return !s.desc.empty() && uni_lower(s.desc) == key; });
}

}  // namespace tn
