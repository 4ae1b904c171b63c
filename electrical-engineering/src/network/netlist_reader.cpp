#include "network/netlist_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>
#include <string_view>

#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Text rules follow the runtime's str methods. ASCII text, all but every
// netlist, is handled here; text with other characters goes to the methods
// themselves, whose white space and case mapping are Unicode's.
bool is_ascii(std::string_view s) {
    std::size_t k = 0;
    for (; k + 8 <= s.size(); k += 8) {  // eight bytes at a time: no byte may have its top bit
        std::uint64_t word;
        std::memcpy(&word, s.data() + k, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    return std::all_of(s.begin() + static_cast<std::ptrdiff_t>(k), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// str.isspace() on ASCII: the C set and the four separators 0x1c to 0x1f.
constexpr std::array<bool, 256> ascii_spaces = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r', '\x1c', '\x1d', '\x1e', '\x1f'})
        table[c] = true;
    return table;
}();
bool is_ascii_space(char c) {
    return ascii_spaces[static_cast<unsigned char>(c)];
}

std::string_view strip_ascii(std::string_view s) {
    while (!s.empty() && is_ascii_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_ascii_space(s.back())) s.remove_suffix(1);
    return s;
}

tn::Result<std::string, RuntimeError> call_text_method(std::string_view text, std::string_view name,
                                                       std::span<const RuntimeValue> args = {}) {
    TN_TRY(auto result, tn::call_method(tn::make_str(text), name, args));
    return std::string(tn::str_view(result));
}

// One element's text: the line and up to five fields (enough to tell four
// from more), as views into the netlist or, for text with other characters
// than ASCII, into what the runtime's methods gave.
class ElementText {
  public:
    // all_ascii: the whole netlist is known to be ASCII, so the piece need not be looked at.
    tn::Result<void, RuntimeError> read(std::string_view piece, bool all_ascii) {
        views_text_ = all_ascii || is_ascii(piece);
        if (views_text_) {
            read_ascii(piece);
            return {};
        }
        return read_other(piece);
    }
    std::string_view line() const { return line_; }
    bool views_text() const { return views_text_; }
    std::size_t field_count() const { return count_; }
    std::string_view field(std::size_t k) const { return fields_[k]; }

  private:
    // strip(), rstrip("."), strip(): blanks and a sentence's full stops at the end go.
    void read_ascii(std::string_view piece) {
        std::string_view line = strip_ascii(piece);
        while (!line.empty() && line.back() == '.') line.remove_suffix(1);
        line_ = strip_ascii(line);
        count_ = 0;
        std::string_view rest = line_;
        while (count_ < fields_.size()) {
            while (!rest.empty() && is_ascii_space(rest.front())) rest.remove_prefix(1);
            if (rest.empty()) break;
            std::size_t end = 0;
            while (end < rest.size() && !is_ascii_space(rest[end])) ++end;
            fields_[count_++] = rest.substr(0, end);
            rest.remove_prefix(end);
        }
    }

    tn::Result<void, RuntimeError> read_other(std::string_view piece) {
        TN_TRY(auto stripped, call_text_method(piece, "strip"));
        const RuntimeValue stop = tn::make_str(".");
        TN_TRY(auto trimmed, call_text_method(stripped, "rstrip", std::span(&stop, 1)));
        TN_TRY(owned_line_, call_text_method(trimmed, "strip"));
        line_ = owned_line_;
        TN_TRY(auto pieces, tn::call_method(tn::make_str(owned_line_), "split", {}));
        TN_TRY(auto items, tn::value_collect(pieces));
        owned_fields_.clear();
        for (const RuntimeValue& item : items) owned_fields_.emplace_back(tn::str_view(item));
        count_ = std::min(owned_fields_.size(), fields_.size());
        for (std::size_t k = 0; k < count_; ++k) fields_[k] = owned_fields_[k];
        return {};
    }

    std::string_view line_;
    std::array<std::string_view, 5> fields_{};
    std::size_t count_ = 0;
    bool views_text_ = true;
    std::string owned_line_;
    std::vector<std::string> owned_fields_;
};

tn::Result<std::string, RuntimeError> upper(std::string_view text) {
    if (text.size() == 1 && static_cast<unsigned char>(text[0]) < 0x80)
        return std::string(
            1, text[0] >= 'a' && text[0] <= 'z' ? static_cast<char>(text[0] - 'a' + 'A') : text[0]);
    if (is_ascii(text)) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    return call_text_method(text, "upper");
}

// The first character, a whole code point.
std::string_view first_character(std::string_view name) {
    std::size_t length = 1;
    while (length < name.size() && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80) ++length;
    return name.substr(0, length);
}

std::optional<ElementKind> kind_of(std::string_view upper_letter) {
    if (upper_letter == "R") return ElementKind::Resistor;
    if (upper_letter == "V") return ElementKind::VoltageSource;
    if (upper_letter == "I") return ElementKind::CurrentSource;
    return std::nullopt;
}

// Decimal text of at most 15 significant digits and a power of ten within
// 22 reads exactly: both the integer and 10^k are exact doubles, so one
// multiplication or division rounds once, as float() does.
std::optional<double> short_decimal(std::string_view text) {
    constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
    std::uint64_t digits = 0;
    int significant = 0;  // digits from the first that is not 0
    int exponent = 0;
    bool any_digit = false;
    for (; p != end && is_digit(*p); ++p) {
        any_digit = true;
        significant += digits != 0 || *p != '0';
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (significant > 15) return std::nullopt;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && is_digit(*p); ++p) {
            any_digit = true;
            significant += digits != 0 || *p != '0';
            digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
            --exponent;
            if (significant > 15) return std::nullopt;
        }
    }
    if (!any_digit) return std::nullopt;
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        const bool negative_exponent = p != end && *p == '-';
        if (p != end && (*p == '-' || *p == '+')) ++p;
        if (p == end || end - p > 3) return std::nullopt;
        int e = 0;
        for (; p != end && is_digit(*p); ++p) e = e * 10 + (*p - '0');
        exponent += negative_exponent ? -e : e;
    }
    if (p != end || exponent < -22 || exponent > 22) return std::nullopt;
    double value = static_cast<double>(digits);
    value = exponent < 0 ? value / powers[-exponent] : value * powers[exponent];
    return negative ? -value : value;
}

// Other text (underscores, a sign "+", "inf", other digits, long digit
// strings) is float()'s own.
tn::Result<double, RuntimeError> element_value(std::string_view text) {
    if (const auto value = short_decimal(text)) return *value;
    TN_TRY(auto number, tn::builtin_float(tn::make_str(text)));
    return number.float_value();
}

RuntimeError refusal(std::string message) {
    return RuntimeError::value(std::move(message));
}

bool is_separator(char c) {
    return c == ';' || c == '\n';
}

// Pieces between runs of ";" and line feeds, the empty ones included.
std::vector<std::string_view> element_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    pieces.reserve(text.size() / 8 + 1);
    std::size_t next_semicolon = text.find(';');
    std::size_t next_newline = text.find('\n');
    std::size_t start = 0;
    while (true) {
        if (next_semicolon < start) next_semicolon = text.find(';', start);
        if (next_newline < start) next_newline = text.find('\n', start);
        const std::size_t end = std::min({next_semicolon, next_newline, text.size()});
        pieces.push_back(text.substr(start, end - start));
        if (end == text.size()) break;
        start = end;
        while (start < text.size() && is_separator(text[start])) ++start;
    }
    return pieces;
}

char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The names met so far, compared as upper-cased text, in an open-addressed
// table (a netlist has a few hundred names, and a node-based set would
// allocate for each). An ASCII name is kept as it is and upper-cased while it
// is compared; another is kept as the runtime's upper() made it, whose ASCII
// letters are capitals already.
class NameTable {
  public:
    explicit NameTable(std::size_t capacity) : slots_(std::bit_ceil(2 * capacity + 2), empty) {
        names_.reserve(capacity);
        owned_.reserve(capacity);  // the views into it must not move
    }
    // False when an equal name is already there. A name that views the
    // netlist's own text is kept as a view; any other is copied.
    tn::Result<bool, RuntimeError> insert(std::string_view name, bool views_text) {
        if (!is_ascii(name)) {
            TN_TRY(auto folded, upper(name));
            owned_.push_back(std::move(folded));
            name = owned_.back();
        } else if (!views_text) {
            owned_.emplace_back(name);
            name = owned_.back();
        }
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t k = folded_hash(name) & mask;; k = (k + 1) & mask) {
            if (slots_[k] == empty) {
                slots_[k] = names_.size();
                names_.push_back(name);
                return true;
            }
            if (folded_equal(names_[slots_[k]], name)) return false;
        }
    }

  private:
    static std::size_t folded_hash(std::string_view name) {
        std::uint64_t h = 14695981039346656037ull;
        for (char c : name) h = (h ^ static_cast<unsigned char>(ascii_upper(c))) * 1099511628211ull;
        return static_cast<std::size_t>(h);
    }
    static bool folded_equal(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::ranges::equal(a, b, [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
    }

    static constexpr std::size_t empty = static_cast<std::size_t>(-1);
    std::vector<std::size_t> slots_;
    std::vector<std::string_view> names_;
    std::vector<std::string> owned_;
};

// The kind from the name's first character, upper-cased.
tn::Result<std::optional<ElementKind>, RuntimeError> element_kind(std::string_view name) {
    const std::string_view first = first_character(name);
    if (first.size() == 1) {
        const char letter = ascii_upper(first[0]);
        return kind_of(std::string_view(&letter, 1));
    }
    TN_TRY(auto letter, upper(first));
    return kind_of(letter);
}

}  // namespace

tn::Result<Netlist, RuntimeError> read_netlist(const RuntimeValue& text) {
    TN_TRY(auto str, tn::value_as_str(text));
    const std::vector<std::string_view> pieces = element_pieces(tn::str_view(str));
    Netlist elements;
    elements.reserve(pieces.size());
    NameTable names(pieces.size());
    ElementText element;
    const bool all_ascii = is_ascii(tn::str_view(str));
    for (std::string_view piece : pieces) {
        TN_TRY(element.read(piece, all_ascii));
        if (element.line().empty()) continue;
        if (element.field_count() != 4)
            return tn::unexpected(refusal("cannot read the element '" + std::string(element.line()) +
                                          "': write <name> <node> <node> <value>"));
        const std::string_view name_text = element.field(0);
        std::string name(name_text);
        TN_TRY(auto kind, element_kind(name_text));
        if (!kind)
            return tn::unexpected(refusal(
                "element '" + name + "': only resistors (R), voltage sources (V) and current sources (I)"));
        TN_TRY(auto is_new, names.insert(name_text, element.views_text()));
        if (!is_new) return tn::unexpected(refusal("element name '" + name + "' is used twice"));
        const std::string_view value_text = element.field(3);
        auto value = element_value(value_text);
        if (!value) {
            if (value.error().kind != tn::ErrorKind::Value) return tn::unexpected(value.error());
            return tn::unexpected(
                refusal("element '" + name + "': '" + std::string(value_text) + "' is not a number"));
        }
        if (!std::isfinite(*value))
            return tn::unexpected(refusal("element '" + name + "': the value must be finite"));
        if (*kind == ElementKind::Resistor && *value <= 0)
            return tn::unexpected(refusal("resistor '" + name + "' must have a positive resistance"));
        if (element.field(1) == element.field(2))
            return tn::unexpected(refusal("element '" + name + "' connects node " +
                                          std::string(element.field(1)) + " to itself"));
        elements.push_back(
            {*kind, std::move(name), std::string(element.field(1)), std::string(element.field(2)), *value});
    }
    if (std::ranges::none_of(elements,
                             [](const NetlistElement& e) { return e.kind == ElementKind::Resistor; }))
        return tn::unexpected(refusal("the circuit needs at least one resistor"));
    if (std::ranges::none_of(elements, [](const NetlistElement& e) {
            return e.first == ground_node || e.second == ground_node;
        }))
        return tn::unexpected(refusal("the circuit needs a ground node named 0"));
    return elements;
}

RuntimeValue netlist_element_value(const NetlistElement& element) {
    constexpr std::array<std::string_view, 3> letters = {"R", "V", "I"};
    return tn::make_tuple({tn::make_str(letters[static_cast<std::size_t>(element.kind)]),
                           tn::make_str(element.name), tn::make_str(element.first),
                           tn::make_str(element.second), RuntimeValue::floating(element.value)});
}

}  // namespace ee
