#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>

#include "json/json.hpp"
#include "num/float_digits.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

constexpr std::size_t pretty_indent = 2;

// Every byte that needs no escape is copied in one stretch, UTF-8 and 0x7F included.
std::string_view escape_for(unsigned char c) {
    switch (c) {
        case '"': return "\\\"";
        case '\\': return "\\\\";
        case '\b': return "\\b";
        case '\t': return "\\t";
        case '\n': return "\\n";
        case '\f': return "\\f";
        case '\r': return "\\r";
        default: return {};
    }
}

void append_control_escape(std::string& out, unsigned char c) {
    constexpr char hex[] = "0123456789abcdef";
    out += "\\u00";
    out += hex[c >> 4];
    out += hex[c & 0xF];
}

// indent < 0 writes compactly; otherwise it is the nesting level of value.
void write_value(std::string& out, const JsonValue& value, int indent);

void append_newline(std::string& out, int indent) {
    out += '\n';
    out.append(static_cast<std::size_t>(indent) * pretty_indent, ' ');
}

void write_array(std::string& out, const JsonValue& value, int indent) {
    const auto& items = value.items();
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += ',';
        if (indent >= 0) append_newline(out, indent + 1);
        write_value(out, items[i], indent < 0 ? indent : indent + 1);
    }
    if (indent >= 0 && !items.empty()) append_newline(out, indent);
    out += ']';
}

void write_object(std::string& out, const JsonValue& value, int indent) {
    const auto& members = value.members();
    out += '{';
    for (std::size_t i = 0; i < members.size(); ++i) {
        if (i > 0) out += ',';
        if (indent >= 0) append_newline(out, indent + 1);
        json_append_string(out, members[i].key);
        out += indent >= 0 ? ": " : ":";
        write_value(out, members[i].value, indent < 0 ? indent : indent + 1);
    }
    if (indent >= 0 && !members.empty()) append_newline(out, indent);
    out += '}';
}

void write_value(std::string& out, const JsonValue& value, int indent) {
    switch (value.kind()) {
        case JsonKind::Null: out += "null"; return;
        case JsonKind::Bool: out += value.as_bool() ? "true" : "false"; return;
        case JsonKind::Number: out += value.number_text(); return;
        case JsonKind::String: json_append_string(out, value.as_string()); return;
        case JsonKind::Array: write_array(out, value, indent); return;
        case JsonKind::Object: write_object(out, value, indent); return;
    }
    throw Panic("json_write: invalid JsonKind");  // only a corrupted tag gets here
}

}  // namespace

std::string json_write(const JsonValue& value) {
    std::string out;
    write_value(out, value, -1);
    return out;
}

std::string json_write_pretty(const JsonValue& value) {
    std::string out;
    write_value(out, value, 0);
    return out;
}

void json_append_string(std::string& out, std::string_view text) {
    out += '"';
    std::size_t stretch = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        out.append(text.substr(stretch, i - stretch));
        const std::string_view escape = escape_for(c);
        if (escape.empty())
            append_control_escape(out, c);
        else
            out.append(escape);
        stretch = i + 1;
    }
    out.append(text.substr(stretch));
    out += '"';
}

std::optional<std::string> json_number_from_double(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";
    const FloatDigits d = float_shortest_digits(x);
    std::string out = x < 0 ? "-" : "";
    if (d.exponent >= -5 && d.exponent <= 15) return out + float_digits_fixed(d);
    out += d.digits.front();
    if (d.digits.size() > 1) {
        out += '.';
        out.append(d.digits, 1);
    }
    out += d.exponent < 0 ? "e-" : "e+";
    char buf[8];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::abs(d.exponent));
    out.append(buf, res.ptr);
    return out;
}

}  // namespace tn
