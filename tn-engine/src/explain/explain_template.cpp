// Templates are filled all or nothing: one placeholder that cannot be filled
// discards the sentence, so a half-filled explanation is never shown.
#include "explain/explain_template.hpp"

#include <cmath>

#include "json/json.hpp"
#include "tn/format.hpp"

namespace tn {
namespace {

// Fills a template by copying its literal text and replacing each placeholder with text taken from
// a JSON argument object. fill_template passes what follows each opening brace to
// parse_placeholder, and append_placeholder then looks up the named quantity and writes its value,
// its unit or both. Values are rendered by append_display, which recurses through lists and
// objects. These helpers share one output string and return false when something has no display
// text, leaving partial text behind, so the public functions must drop the string on failure.
bool is_identifier_start(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool is_identifier_char(char c) {
    return is_identifier_start(c) || (c >= '0' && c <= '9');
}

// The match is exact and case-sensitive. A kind longer than four bytes would also need a wider
// colon search in parse_placeholder.
std::optional<PlaceholderKind> kind_from_text(std::string_view kind) {
    if (kind == "in") return PlaceholderKind::In;
    if (kind == "out") return PlaceholderKind::Out;
    if (kind == "val") return PlaceholderKind::Val;
    if (kind == "unit") return PlaceholderKind::Unit;
    return std::nullopt;
}

// Declared ahead because append_array and append_object call it for their elements while it calls
// them for nested containers.
bool append_display(std::string& out, const JsonValue& value);

void append_number(std::string& out, const JsonValue& number) {
    number_text_append(out, json_number_to_double(number.number_text()), number_text_value_digits);
}

// An integer lexeme keeps every digit as written (it may be far beyond 64 bits);
// only a written fraction or exponent goes through the 6-digit rounding.
void append_number_display(std::string& out, const JsonValue& number) {
    const std::string& text = number.number_text();
    if (text.find_first_of(".eE") != std::string::npos) {
        append_number(out, number);
        return;
    }
    // A written "-0" loses its sign here; "-0.0" contains a dot and has already taken the rounding
    // path.
    out += text == "-0" ? std::string_view("0") : std::string_view(text);
}

// Exactly two members are required, so an object with re, im and a third member is shown as an
// ordinary object.
bool is_complex_object(const JsonValue& object) {
    return object.members().size() == 2 && object.find("re") != nullptr && object.find("im") != nullptr;
}

// Call only after is_complex_object, because both find results are dereferenced unchecked. Both
// parts are rounded even when written as integers, unlike a plain integer.
bool append_complex(std::string& out, const JsonValue& object) {
    const JsonValue& re = *object.find("re");
    const JsonValue& im = *object.find("im");
    if (!re.is_number() || !im.is_number()) return false;
    append_number(out, re);
    const double im_value = json_number_to_double(im.number_text());
    // signbit also catches a negative zero, which a comparison with 0 would miss. A NaN gets the
    // plus sign whatever its sign bit. For -2 the text is " - " followed by fabs, so the minus is
    // not written twice.
    const bool negative = !std::isnan(im_value) && std::signbit(im_value);
    out += negative ? " - " : " + ";
    number_text_append(out, std::fabs(im_value), number_text_value_digits);
    out += 'i';
    return true;
}

// One element without display text fails the whole list; an empty list gives "[]".
bool append_array(std::string& out, const JsonValue& array) {
    out += '[';
    bool first = true;
    for (const JsonValue& item : array.items()) {
        if (!first) out += ", ";
        first = false;
        if (!append_display(out, item)) return false;
    }
    out += ']';
    return true;
}

bool append_object(std::string& out, const JsonValue& object) {
    // Checked first, so an object with just re and im where either is not a number fails instead
    // of falling back to the braces form.
    if (is_complex_object(object)) return append_complex(out, object);
    out += '{';
    bool first = true;
    for (const JsonMember& member : object.members()) {
        if (!first) out += ", ";
        first = false;
        out += member.key;
        out += ": ";
        if (!append_display(out, member.value)) return false;
    }
    out += '}';
    return true;
}

// Appends the display text; false (with out partly written) when there is none.
bool append_display(std::string& out, const JsonValue& value) {
    switch (value.kind()) {
        case JsonKind::Null: return false;
        case JsonKind::Bool: out += value.as_bool() ? "yes" : "no"; return true;
        case JsonKind::Number: append_number_display(out, value); return true;
        case JsonKind::String: out += value.as_string(); return true;
        case JsonKind::Array: return append_array(out, value);
        case JsonKind::Object: return append_object(out, value);
    }
    return false;
}

// A missing or non-object group gives null rather than an error, so a template that never refers
// to that group can still be filled.
const JsonValue* member_object(const JsonValue& args, std::string_view key) {
    if (!args.is_object()) return nullptr;
    const JsonValue* member = args.find(key);
    return member != nullptr && member->is_object() ? member : nullptr;
}

const JsonValue* find_in(const JsonValue* group, std::string_view name) {
    return group == nullptr ? nullptr : group->find(name);
}

// Borrowed pointers into the argument object; either may be null, which find_in treats as an empty
// group.
struct QuantityGroups {
    const JsonValue* inputs;
    const JsonValue* outputs;
};

const JsonValue* find_quantity(const QuantityGroups& groups, const Placeholder& p) {
    switch (p.kind) {
        case PlaceholderKind::In: return find_in(groups.inputs, p.name);
        case PlaceholderKind::Out: return find_in(groups.outputs, p.name);
        case PlaceholderKind::Val:
        case PlaceholderKind::Unit: {
            // When an output and an input share a name, the output wins.
            const JsonValue* found = find_in(groups.outputs, p.name);
            return found != nullptr ? found : find_in(groups.inputs, p.name);
        }
    }
    return nullptr;
}

// The unit text, pointing into the quantity or into scratch; "1" (dimensionless) is empty.
std::string_view unit_text(const JsonValue& quantity, std::string& scratch) {
    const JsonValue* unit = quantity.find("unit");
    std::string_view text;
    if (unit == nullptr || unit->is_null()) return text;
    if (unit->is_string()) {
        text = unit->as_string();
    } else {
        scratch = json_write(*unit);
        text = scratch;
    }
    return text == "1" ? std::string_view() : text;
}

bool append_placeholder(std::string& out, const QuantityGroups& groups, const Placeholder& p) {
    const JsonValue* quantity = find_quantity(groups, p);
    if (quantity == nullptr || !quantity->is_object()) return false;
    // Must live as long as unit, which may point into it.
    std::string scratch;
    const std::string_view unit = unit_text(*quantity, scratch);
    if (p.kind == PlaceholderKind::Unit) {
        out += unit;
        // A missing or dimensionless unit fails a unit placeholder, while the value placeholders
        // below simply leave the unit out.
        return !unit.empty();
    }
    const JsonValue* value = quantity->find("value");
    if (value == nullptr || !append_display(out, *value)) return false;
    if (!unit.empty()) {
        out += ' ';
        out += unit;
    }
    return true;
}

}  // namespace

// For "in:x} m" the colon is at 2 and the brace at 4, giving the name "x" and length 5, so the
// caller resumes at the space.
std::optional<Placeholder> parse_placeholder(std::string_view text) {
    // The longest kind has 4 bytes: a colon further on cannot follow a kind,
    // and looking no further keeps a template full of braces linear.
    const std::size_t colon = text.substr(0, 5).find(':');
    if (colon == std::string_view::npos) return std::nullopt;
    const std::optional<PlaceholderKind> kind = kind_from_text(text.substr(0, colon));
    if (!kind) return std::nullopt;
    // The first closing brace ends the name, and every name byte must be an
    // identifier byte, so scanning identifier bytes finds the same brace.
    std::size_t end = colon + 1;
    while (end < text.size() && is_identifier_char(text[end])) ++end;
    if (end == text.size() || text[end] != '}') return std::nullopt;
    const std::string_view name = text.substr(colon + 1, end - colon - 1);
    // Rejects an empty name and one that starts with a digit.
    if (name.empty() || !is_identifier_start(name.front())) return std::nullopt;
    return Placeholder{*kind, name, end + 1};
}

std::optional<std::string> fill_template(std::string_view template_text, const JsonValue& args) {
    const QuantityGroups groups{member_object(args, "inputs"), member_object(args, "outputs")};
    std::string out;
    out.reserve(template_text.size() + 32);
    std::size_t pos = 0;
    while (pos < template_text.size()) {
        const std::size_t brace = template_text.find('{', pos);
        if (brace == std::string_view::npos) {
            out += template_text.substr(pos);
            break;
        }
        out += template_text.substr(pos, brace - pos);
        const std::optional<Placeholder> p = parse_placeholder(template_text.substr(brace + 1));
        if (!p) {
            // Only the brace is consumed, so the next byte is examined afresh: "{{in:x}" yields a
            // literal brace followed by the value of x.
            out += '{';
            pos = brace + 1;
            continue;
        }
        // One failed placeholder discards the whole template, so stop at once.
        if (!append_placeholder(out, groups, *p)) return std::nullopt;
        pos = brace + 1 + p->length;
    }
    return out;
}

std::optional<std::string> display_value(const JsonValue& value) {
    std::string out;
    if (!append_display(out, value)) return std::nullopt;
    return out;
}

}  // namespace tn
