// An ASCII netlist, nearly every one, is read in one pass that follows the
// runtime's str methods; any other text goes through those methods themselves,
// so that both read alike.
#include "network/netlist_reader.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>

#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::ascii_upper;
using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Text rules follow the runtime's str methods. ASCII text, all but every
// netlist, is handled here; text with other characters goes to the methods
// themselves, whose white space and case mapping are Unicode's (tn::ascii_only
// tells the two apart).

// str.isspace() on ASCII: the C set and the four separators 0x1c to 0x1f.
constexpr std::array<bool, 256> ascii_spaces = [] {
    std::array<bool, 256> table{};
    for (unsigned char c : {' ', '\t', '\n', '\v', '\f', '\r', '\x1c', '\x1d', '\x1e', '\x1f'})
        table[c] = true;
    return table;
}();
tn::Result<std::string, RuntimeError> call_text_method(std::string_view text, std::string_view name,
                                                       std::span<const RuntimeValue> args = {}) {
    TN_TRY(auto result, tn::call_method(tn::make_str(text), name, args));
    return std::string(tn::str_view(result));
}

bool is_separator(char c) {
    return c == ';' || c == '\n';
}

// What the reader looks for in ASCII text: separators end an element, blanks end a field.
enum class CharClass : std::uint8_t { Ordinary, Blank, Separator };
constexpr std::array<CharClass, 256> char_classes = [] {
    std::array<CharClass, 256> table{};
    for (std::size_t c = 0; c < table.size(); ++c)
        if (ascii_spaces[c]) table[c] = CharClass::Blank;
    table[';'] = table['\n'] = CharClass::Separator;
    return table;
}();
CharClass class_of(char c) {
    return char_classes[static_cast<unsigned char>(c)];
}

// Where the piece from `from` ends: at the next separator, or the end.
std::size_t piece_end(std::string_view text, std::size_t from) {
    while (from < text.size() && !is_separator(text[from])) ++from;
    return from;
}

// One element's text: the line and up to five fields (enough to tell four
// from more), as views into the netlist or, for text with other characters
// than ASCII, into what the runtime's methods gave.
class ElementText {
  public:
    // Reads the piece that starts at from and returns where it ends. all_ascii:
    // the whole netlist is known to be ASCII, so the piece need not be looked at.
    tn::Result<std::size_t, RuntimeError> read(std::string_view text, std::size_t from, bool all_ascii) {
        if (all_ascii) {
            views_text_ = true;
            return read_ascii(text, from);
        }
        const std::size_t end = piece_end(text, from);
        const std::string_view piece = text.substr(from, end - from);
        views_text_ = tn::ascii_only(piece);
        if (views_text_) {
            read_ascii(piece, 0);
        } else {
            TN_TRY(read_other(piece));
        }
        return end;
    }
    std::string_view line() const { return line_; }
    bool views_text() const { return views_text_; }
    std::size_t field_count() const { return count_; }
    std::string_view field(std::size_t k) const { return fields_[k]; }

  private:
    // strip(), rstrip("."), strip() and split() in one look at each character:
    // the fields are the piece's words, the last without its full stops at the
    // end, and gone when it was nothing else.
    std::size_t read_ascii(std::string_view text, std::size_t from) {
        std::size_t p = from;
        std::size_t words = 0;
        std::size_t line_begin = 0;
        std::size_t last_begin = 0, last_end = 0, before_last_end = 0;
        while (p < text.size()) {
            const CharClass c = class_of(text[p]);
            if (c == CharClass::Separator) break;
            if (c == CharClass::Blank) {
                ++p;
                continue;
            }
            const std::size_t begin = p;
            while (p < text.size() && class_of(text[p]) == CharClass::Ordinary) ++p;
            if (words < fields_.size()) fields_[words] = text.substr(begin, p - begin);
            if (words == 0) line_begin = begin;
            before_last_end = last_end;
            last_begin = begin;
            last_end = p;
            ++words;
        }
        if (words > 0) {
            while (last_end > last_begin && text[last_end - 1] == '.') --last_end;
            if (last_end == last_begin) {
                --words;
                last_end = before_last_end;
            } else if (words <= fields_.size()) {
                fields_[words - 1] = text.substr(last_begin, last_end - last_begin);
            }
        }
        line_ = words == 0 ? std::string_view() : text.substr(line_begin, last_end - line_begin);
        count_ = std::min(words, fields_.size());
        return p;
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
    if (tn::ascii_only(text)) return tn::ascii_upper(text);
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
    static constexpr double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const char* p = text.data();
    const char* const end = p + text.size();
    const bool negative = p != end && *p == '-';
    if (negative) ++p;
    std::uint64_t digits = 0;
    int significant = 0;  // digits from the first that is not 0
    int exponent = 0;
    bool any_digit = false;
    for (; p != end && tn::ascii_is_digit(*p); ++p) {
        any_digit = true;
        significant += digits != 0 || *p != '0';
        digits = digits * 10 + static_cast<std::uint64_t>(*p - '0');
        if (significant > 15) return std::nullopt;
    }
    if (p != end && *p == '.') {
        for (++p; p != end && tn::ascii_is_digit(*p); ++p) {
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
        for (; p != end && tn::ascii_is_digit(*p); ++p) e = e * 10 + (*p - '0');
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

// The names met so far, compared as upper-cased text, in an open-addressed
// table (a netlist has a few hundred names, and a node-based set would
// allocate for each). An ASCII name is kept as it is and upper-cased while it
// is compared; another is kept as the runtime's upper() made it, whose ASCII
// letters are capitals already.
class NameTable {
  public:
    // The slots and names live in space each thread keeps: a netlist is read for every question.
    explicit NameTable(std::size_t capacity)
        : capacity_(capacity), slots_(slot_space()), names_(name_space()) {
        slots_.assign(std::bit_ceil(2 * capacity + 2), empty);
        names_.clear();
        names_.reserve(capacity);
    }
    // False when an equal name is already there. A name that views the
    // netlist's own text is kept as a view; any other is copied.
    // known_ascii: the whole netlist is ASCII, so the name need not be looked at.
    tn::Result<bool, RuntimeError> insert(std::string_view name, bool views_text, bool known_ascii) {
        if (!known_ascii && !tn::ascii_only(name)) {
            TN_TRY(auto folded, upper(name));
            own(std::move(folded));
            name = owned_.back();
        } else if (!views_text) {
            own(std::string(name));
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
        return static_cast<std::size_t>(tn::name_hash(name, [](char c) { return ascii_upper(c); }));
    }
    static bool folded_equal(std::string_view a, std::string_view b) {
        return a.size() == b.size() &&
               std::ranges::equal(a, b, [](char x, char y) { return ascii_upper(x) == ascii_upper(y); });
    }

    // Room for every name at the first, so that the views into it never move.
    void own(std::string name) {
        if (owned_.capacity() == 0) owned_.reserve(capacity_);
        owned_.push_back(std::move(name));
    }
    static std::vector<std::size_t>& slot_space() {
        thread_local std::vector<std::size_t> space;
        return space;
    }
    static std::vector<std::string_view>& name_space() {
        thread_local std::vector<std::string_view> space;
        return space;
    }

    static constexpr std::size_t empty = static_cast<std::size_t>(-1);
    std::size_t capacity_;
    std::vector<std::size_t>& slots_;
    std::vector<std::string_view>& names_;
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
    Netlist elements;
    // The elements view the netlist's own copy of the text: a view of a name is 16 bytes, where a string
    // of its own is 32 to construct, move and destroy for every field.
    const std::string_view netlist = elements.keep(tn::str_view(str));
    // At most this many elements: each takes four fields and three blanks, and a separator before the next.
    const std::size_t bound = netlist.size() / 8 + 1;
    elements.reserve(bound);
    NameTable names(bound);
    ElementText element;
    const bool all_ascii = tn::ascii_only(netlist);
    // Whether the circuit has a resistor and a ground node, noted as its elements are read.
    bool has_resistor = false;
    bool has_ground = false;
    // The pieces between runs of separators, an empty one included.
    for (std::size_t start = 0; start <= netlist.size();) {
        TN_TRY(const std::size_t end, element.read(netlist, start, all_ascii));
        start = end;
        while (start < netlist.size() && is_separator(netlist[start])) ++start;
        if (end == netlist.size()) start = netlist.size() + 1;
        if (element.line().empty()) continue;
        if (element.field_count() != 4)
            return tn::unexpected(refusal("cannot read the element '" + std::string(element.line()) +
                                          "': write <name> <node> <node> <value>"));
        const std::string_view name_text = element.field(0);
        const auto name = [name_text] { return std::string(name_text); };  // for a refusal's sentence
        TN_TRY(auto kind, element_kind(name_text));
        if (!kind)
            return tn::unexpected(refusal(
                "element '" + name() + "': only resistors (R), voltage sources (V) and current sources (I)"));
        TN_TRY(auto is_new, names.insert(name_text, element.views_text(), all_ascii));
        if (!is_new) return tn::unexpected(refusal("element name '" + name() + "' is used twice"));
        const std::string_view value_text = element.field(3);
        auto value = element_value(value_text);
        if (!value) {
            if (value.error().kind != tn::ErrorKind::Value) return tn::unexpected(value.error());
            return tn::unexpected(
                refusal("element '" + name() + "': '" + std::string(value_text) + "' is not a number"));
        }
        if (!std::isfinite(*value))
            return tn::unexpected(refusal("element '" + name() + "': the value must be finite"));
        if (*kind == ElementKind::Resistor && *value <= 0)
            return tn::unexpected(refusal("resistor '" + name() + "' must have a positive resistance"));
        if (element.field(1) == element.field(2))
            return tn::unexpected(refusal("element '" + name() + "' connects node " +
                                          std::string(element.field(1)) + " to itself"));
        // Fields of a piece with other characters than ASCII view what the runtime's methods gave, which
        // the next piece replaces: the netlist keeps its own copies of them.
        const auto kept = [&](std::string_view field) {
            return element.views_text() ? field : elements.keep(field);
        };
        elements.push_back({*kind, kept(name_text), kept(element.field(1)), kept(element.field(2)), *value});
        has_resistor = has_resistor || *kind == ElementKind::Resistor;
        has_ground = has_ground || element.field(1) == ground_node || element.field(2) == ground_node;
    }
    if (!has_resistor) return tn::unexpected(refusal("the circuit needs at least one resistor"));
    if (!has_ground) return tn::unexpected(refusal("the circuit needs a ground node named 0"));
    return elements;
}

namespace {

struct LastRead {
    std::string text;
    std::shared_ptr<const Netlist> netlist;
};
LastRead& last_read() {
    thread_local LastRead last;
    return last;
}

}  // namespace

tn::Result<std::shared_ptr<const Netlist>, RuntimeError> read_netlist_shared(const RuntimeValue& text) {
    TN_TRY(auto str, tn::value_as_str(text));
    LastRead& last = last_read();
    if (last.netlist && last.text == tn::str_view(str)) return last.netlist;
    TN_TRY(auto elements, read_netlist(str));
    last.text = tn::str_view(str);
    last.netlist = std::make_shared<const Netlist>(std::move(elements));
    return last.netlist;
}

std::shared_ptr<const Netlist> last_shared_netlist() {
    return last_read().netlist;
}

RuntimeValue netlist_element_value(const NetlistElement& element) {
    constexpr std::array<std::string_view, 3> letters = {"R", "V", "I"};
    return tn::make_tuple({tn::make_str(letters[static_cast<std::size_t>(element.kind)]),
                           tn::make_str(element.name), tn::make_str(element.first),
                           tn::make_str(element.second), RuntimeValue::floating(element.value)});
}

}  // namespace ee
