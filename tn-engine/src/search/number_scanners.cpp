// Number lists are read as strict JSON first and by a lenient scanner second
// ("+5", ".5", a trailing comma); a unit is the longest run after the number
// that parses as one.
#include "search/number_scanners.hpp"

#include <algorithm>
#include <cmath>

#include "json/json.hpp"
#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/panic.hpp"
#include "units/unit_white_space.hpp"

namespace tn {
namespace {

constexpr std::size_t scan_depth_max = 3;

bool is_number_run_char(char32_t c) {
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E';
}

std::optional<JsonValue> finite_number(std::string_view run) {
    if (!is_decimal_number_text(run)) return std::nullopt;
    const double x = decimal_number_value(run);
    if (!std::isfinite(x)) return std::nullopt;
    return JsonValue::number_or_null(x);
}

// The lenient reader of lists that strict JSON refuses: "+5", ".5", "5.", a trailing comma.
std::optional<JsonValue> scan_number_list(const std::u32string& s, std::size_t& pos, std::size_t depth) {
    if (depth > scan_depth_max || pos >= s.size() || s[pos] != '[') return std::nullopt;
    ++pos;
    JsonValue list = JsonValue::array({});
    auto skip_space = [&] {
        while (pos < s.size() && uni_is_white_space(s[pos])) ++pos;
    };
    while (true) {
        skip_space();
        if (pos >= s.size()) return std::nullopt;
        if (s[pos] == ']') {
            ++pos;
            return list;
        }
        if (s[pos] == '[') {
            auto nested = scan_number_list(s, pos, depth + 1);
            if (!nested) return std::nullopt;
            list.append_item(std::move(*nested));
        } else {
            std::string run;
            while (pos < s.size() && is_number_run_char(s[pos])) run.push_back(static_cast<char>(s[pos++]));
            auto number = finite_number(run);
            if (!number) return std::nullopt;
            list.append_item(std::move(*number));
        }
        if (list.items().size() > number_list_items_max) return std::nullopt;
        skip_space();
        if (pos >= s.size()) return std::nullopt;
        if (s[pos] == ',') {
            ++pos;
            continue;
        }
        if (s[pos] == ']') {
            ++pos;
            return list;
        }
        return std::nullopt;
    }
}

bool is_number_list_item(const JsonValue& v, std::size_t level) {
    if (v.is_number()) return true;
    if (!v.is_array() || level + 1 > 2 || v.items().size() > number_list_items_max) return false;
    return std::ranges::all_of(v.items(),
                               [&](const JsonValue& item) { return is_number_list_item(item, level + 1); });
}

double number_value(const JsonValue& v) {
    return json_number_to_double(v.number_text());
}

// A unit token after the number: words anywhere, numbers and unit symbols from the second on.
bool ends_unit(const QuestionToken& t, std::size_t i) {
    if (i >= 2 && t.space_before) return true;
    if (t.kind == TokenKind::List) return true;
    if (t.kind == TokenKind::Symbol &&
        std::string_view("/^*()\u00b0%-").find(t.text) == std::string_view::npos)
        return true;
    if (i == 1 && t.kind == TokenKind::Number) return true;
    if (i == 1 && t.kind == TokenKind::Symbol && t.text != "%" && t.text != "\u00b0") return true;
    return false;
}

// "0.1 V s/rad", "0.05 N m/A": a product of units written with a space, as SI writes it. Only the
// symbols of such constants are read as factors after a space.
bool is_spaced_factor(const QuestionToken& t) {
    constexpr std::string_view factors[] = {"s", "m", "rad", "A", "V", "N", "kg", "Wb"};
    return t.kind == TokenKind::Word && t.space_before &&
           std::ranges::find(factors, t.text) != std::end(factors);
}

// A factor after a space belongs to the unit only once a quotient follows it, or as the newton metre:
// "a 5 V s" or "2 A m" are no units a question writes, and their words go on to say something else.
bool closes_spaced_product(std::string_view text, std::size_t spaced) {
    return text.find('/', spaced) != std::string_view::npos || text == "N*m";
}

// The ohm as questions write it beside the unit language's own spellings: "kOhm", "MOhms" and a
// capital K for kilo, "KΩ" and "Kohm", which no other unit takes (the kelvin is a "K" alone), and a
// prefix joined to it by a hyphen, "kilo-ohm". The
// text the unit language reads, or nothing where there is nothing to respell; the reading carries
// that text, since the solve reads the unit again.
std::optional<std::string> respelled_ohm(std::string_view text) {
    std::string out(text);
    bool changed = false;
    for (std::size_t at = out.find("Ohm"); at != std::string::npos; at = out.find("Ohm", at + 3)) {
        out[at] = 'o';
        changed = true;
    }
    if (out.size() > 1 && out.front() == 'K') {
        const std::string_view rest = std::string_view(out).substr(1);
        if (rest.starts_with("ohm") || rest.starts_with("\u03A9")) {
            out.front() = 'k';
            changed = true;
        }
    }
    // "kilo-ohm", "mega-ohms": a prefix written out and joined to the ohm by a hyphen.
    if (const std::size_t at = out.find("-ohm");
        at != std::string::npos && at > 0 &&
        std::ranges::all_of(std::string_view(out).substr(0, at),
                            [](char c) { return c >= 'a' && c <= 'z'; })) {
        out.erase(at, 1);
        changed = true;
    }
    if (!changed) return std::nullopt;
    return out;
}

// "2 micro F", "5 kilo ohm": a prefix written out as a word of its own before a unit's symbol is the
// prefix's symbol. The two words' texts, joined.
std::optional<std::string> respelled_prefix(std::string_view text) {
    struct Prefix {
        std::string_view word;
        std::string_view symbol;
    };
    constexpr Prefix prefixes[] = {{"pico", "p"},  {"nano", "n"}, {"micro", "\u00b5"},
                                   {"milli", "m"}, {"kilo", "k"}, {"mega", "M"}};
    for (const Prefix& prefix : prefixes) {
        if (!text.starts_with(prefix.word)) continue;
        const std::string_view rest = text.substr(prefix.word.size());
        if (rest.empty() || rest.size() > 3 || !ascii_is_letter(static_cast<char32_t>(rest.front())))
            return std::nullopt;
        return std::string(prefix.symbol) + std::string(rest);
    }
    return std::nullopt;
}

std::optional<UnitReading> unit_reading(std::string text, std::size_t count) {
    if (auto unit = parse_unit(text)) return UnitReading{std::move(text), count, *unit};
    if (auto respelled = respelled_ohm(text))
        if (auto unit = parse_unit(*respelled)) return UnitReading{std::move(*respelled), count, *unit};
    return std::nullopt;
}

}  // namespace

bool numbers_agree(double a, double b, double tolerance) {
    if (!std::isfinite(a) || !std::isfinite(b)) return false;
    return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1e-300}) * tolerance;
}

std::optional<JsonValue> parse_number_list(std::string_view text) {
    const std::string_view trimmed = unit_trim_white_space(text);
    std::string source(text);
    if (trimmed.size() >= 2 && trimmed.front() == '(' && trimmed.back() == ')')
        source = "[" + std::string(trimmed.substr(1, trimmed.size() - 2)) + "]";
    std::optional<JsonValue> candidate;
    if (auto strict = json_read(source)) {
        candidate = std::move(*strict);
    } else {
        const std::u32string chars = utf8_decode(unit_trim_white_space(source));
        std::size_t pos = 0;
        candidate = scan_number_list(chars, pos, 0);
        if (pos != chars.size()) candidate.reset();
    }
    if (!candidate || !candidate->is_array() || candidate->items().size() > number_list_items_max)
        return std::nullopt;
    if (!std::ranges::all_of(candidate->items(),
                             [](const JsonValue& item) { return is_number_list_item(item, 0); }))
        return std::nullopt;
    return candidate;
}

bool json_numbers_equal(const JsonValue& a, const JsonValue& b) {
    if (a.is_number() && b.is_number())
        return numbers_agree(number_value(a), number_value(b), slot_tolerance);
    if (!a.is_array() || !b.is_array() || a.items().size() != b.items().size()) return false;
    for (std::size_t i = 0; i < a.items().size(); ++i)
        if (!json_numbers_equal(a.items()[i], b.items()[i])) return false;
    return true;
}

std::optional<UnitReading> read_unit_tokens(const std::vector<QuestionToken>& tokens, std::size_t p) {
    // "9-V", "4.7-mH": a hyphen joins the number to its unit when both are written as one adjective.
    const std::size_t hyphen = p + 2 < tokens.size() && tokens[p + 1].text == "-" &&
                                       !tokens[p + 1].space_before && tokens[p + 2].kind == TokenKind::Word &&
                                       !tokens[p + 2].space_before
                                   ? 1
                                   : 0;
    std::optional<UnitReading> found;
    std::string text;
    std::size_t spaced = std::string::npos;  // where a factor written after a space begins in text
    for (std::size_t i = 1 + hyphen; i <= unit_tokens_max + hyphen && p + i < tokens.size(); ++i) {
        const QuestionToken& t = tokens[p + i];
        const bool factor = i - hyphen >= 2 && found && found->token_count == i - 1 && is_spaced_factor(t);
        if (!factor && ends_unit(t, i - hyphen)) break;
        if (factor) {
            text += '*';
            spaced = text.size();
        }
        text += t.text;
        // An operator at the end leaves the unit unfinished: "m/" waits for "s".
        if (text.ends_with('(') || text.ends_with('*') || text.ends_with('-') || text.ends_with('/') ||
            text.ends_with('^'))
            continue;
        if (spaced != std::string::npos && !closes_spaced_product(text, spaced)) continue;
        if (auto unit = unit_reading(text, i)) found = std::move(unit);
    }
    if (found || hyphen != 0 || p + 2 >= tokens.size()) return found;
    const QuestionToken& prefix = tokens[p + 1];
    const QuestionToken& symbol = tokens[p + 2];
    if (prefix.kind != TokenKind::Word || symbol.kind != TokenKind::Word) return found;
    if (auto respelled = respelled_prefix(prefix.text + symbol.text))
        if (auto unit = parse_unit(*respelled)) found = UnitReading{std::move(*respelled), 2, *unit};
    return found;
}

JsonValue input_value_to_json(const InputValue& v) {
    switch (v.kind()) {
        case InputValue::Kind::Null: return JsonValue::null();
        case InputValue::Kind::Bool: return JsonValue::boolean(v.as_bool());
        case InputValue::Kind::List:
        case InputValue::Kind::Object: return v.as_json();
        case InputValue::Kind::Text: return JsonValue::string(v.as_text());
        case InputValue::Kind::Integer: return JsonValue::number(v.as_integer());
        case InputValue::Kind::Float: return JsonValue::number_or_null(v.as_float());
    }
    throw Panic("input_value_to_json: invalid InputValue kind");
}

}  // namespace tn
