// The unit reader: normalise the characters, split into tokens, then a
// recursive descent over products, quotients, parenthesised groups and powers.
// The text is at most 60 characters, so tokens live in a fixed array on the
// stack and a typical unit text is read without touching the heap.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "py/unicode_props.hpp"
#include "tn/ascii_text.hpp"
#include "tn/panic.hpp"
#include "units/unit_white_space.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

// Counted in characters after normalising and trimming, so "²" counts as two ("^2") and "**" as
// one. The same number sizes the token array, so raising one raises the other.
constexpr std::size_t max_unit_chars = 60;

// Callers pass the text as the user typed it, not the normalised form, so the message quotes the
// input unchanged.
std::string not_a_unit(std::string_view whole) {
    return "not a unit: " + std::string(whole);
}

// ---- Characters ----

// The four characters beyond ASCII that unit symbols use: degree, micro, omega, mu.
bool is_symbol_char(char32_t c) {
    return ascii_is_letter(c) || c == U'\u00B0' || c == U'\u00B5' || c == U'\u03A9' || c == U'\u03BC';
}

// After a lone "1" these would make it part of a number or a name ("10", "1.5", "1e3", "1m").
bool continues_number(char32_t c) {
    return ascii_is_letter(c) || ascii_is_digit(c) || c == '.' || c == '_' || uni_is_alphabetic(c) ||
           uni_is_decimal_digit(c);
}

// One character may become two: "m²" turns into "m^2", so later steps know a single spelling of
// powers, products and minus. The ohm sign becomes the omega because is_symbol_char accepts only
// the latter.
void append_normalized(char32_t c, std::string& out) {
    switch (c) {
        case U'\u00B2': out += "^2"; return;
        case U'\u00B3': out += "^3"; return;
        case U'\u00B7':
        case U'\u22C5': out += '*'; return;
        case U'\u2212': out += '-'; return;
        case U'\u2126': out += "\u03A9"; return;  // the ohm sign: people paste it as often as the omega
        default: utf8_append(out, c);
    }
}

std::string normalized_text(std::string_view raw) {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t pos = 0; pos < raw.size();) append_normalized(utf8_next(raw, pos), out);
    // The second pass folds "**" into "^" in place; write never overtakes read, so no unread byte
    // is overwritten. It runs after the character pass, so two raised dots in a row also become
    // "^".
    std::size_t write = 0;
    for (std::size_t read = 0; read < out.size(); ++read) {
        if (out[read] == '*' && read + 1 < out.size() && out[read + 1] == '*') {
            out[write++] = '^';
            ++read;
        } else {
            out[write++] = out[read];
        }
    }
    out.resize(write);
    return out;
}

// ---- Tokens ----

char32_t peek_char(std::string_view s, std::size_t pos) {
    // pos is a copy here, so looking ahead does not move the caller's position.
    return utf8_next(s, pos);
}

void skip_white_space(std::string_view s, std::size_t& pos) {
    while (pos < s.size()) {
        // Decodes through a copy, so pos stays at the start of the first character that is not
        // white space.
        std::size_t next = pos;
        if (!unit_is_white_space(utf8_next(s, next))) return;
        pos = next;
    }
}

bool skip_digits(std::string_view s, std::size_t& pos) {
    const std::size_t start = pos;
    while (pos < s.size() && ascii_is_digit(static_cast<unsigned char>(s[pos]))) ++pos;
    return pos > start;
}

bool skip_byte(std::string_view s, std::size_t& pos, char c) {
    if (pos >= s.size() || s[pos] != c) return false;
    ++pos;
    return true;
}

// "^(1/2)", "^( -3 / 2 )": pos is just past "^(".
bool skip_parenthesised_power(std::string_view s, std::size_t& pos) {
    skip_white_space(s, pos);
    // The sign is optional, so the result is ignored. Digits must follow it directly: "^(- 3)"
    // fails, and so does "^(0.5)", because after the "0" only "/" or ")" may come.
    skip_byte(s, pos, '-');
    if (!skip_digits(s, pos)) return false;
    skip_white_space(s, pos);
    if (skip_byte(s, pos, '/')) {
        skip_white_space(s, pos);
        if (!skip_digits(s, pos)) return false;
        skip_white_space(s, pos);
    }
    return skip_byte(s, pos, ')');
}

// "^2", "^-1", "^0.5": pos is just past "^".
bool skip_bare_power(std::string_view s, std::size_t& pos) {
    skip_byte(s, pos, '-');
    if (!skip_digits(s, pos)) return false;
    // The point is taken only with a digit behind it. In "m^2." it stays unread, and read_token
    // then refuses it as the start of a token.
    if (pos + 1 < s.size() && s[pos] == '.' && ascii_is_digit(static_cast<unsigned char>(s[pos + 1]))) {
        ++pos;
        skip_digits(s, pos);
    }
    return true;
}

struct TokenList {
    std::array<UnitToken, max_unit_chars> items;
    std::size_t count = 0;
    void push(UnitTokenKind kind, std::string_view s, std::size_t start, std::size_t end) {
        // There is no bounds check: the list relies on read_unit refusing texts over
        // max_unit_chars before it tokenizes.
        items[count++] = UnitToken{kind, s.substr(start, end - start)};
    }
    std::span<const UnitToken> view() const { return std::span<const UnitToken>(items.data(), count); }
};

std::optional<UnitTokenKind> single_char_kind(char32_t c) {
    switch (c) {
        case '(': return UnitTokenKind::Open;
        case ')': return UnitTokenKind::Close;
        case '*': return UnitTokenKind::Times;
        case '/': return UnitTokenKind::Divide;
        case '%': return UnitTokenKind::Percent;
        default: return std::nullopt;
    }
}

// One token starting at start, whose first character c ends at pos; false when
// the text is not a unit. Every token holds at least one character, so a text
// of at most 60 characters never overfills the list.
bool read_token(std::string_view s, std::size_t start, char32_t c, std::size_t& pos, TokenList& tokens) {
    if (const auto kind = single_char_kind(c)) {
        tokens.push(*kind, s, start, pos);
        return true;
    }
    // "1" is the only number a unit may hold outside a power, for texts such as "1/s". Any other
    // digit falls through to the final false.
    if (c == '1') {
        if (pos < s.size() && continues_number(peek_char(s, pos))) return false;
        tokens.push(UnitTokenKind::One, s, start, pos);
        return true;
    }
    if (c == '^') {
        // The whole power becomes one token, so the parser never sees its parentheses or its
        // slash. A bare power stops before "/": "m^1/s" is m^1 divided by s, while "m^1/2" fails
        // at the "2".
        const bool ok = skip_byte(s, pos, '(') ? skip_parenthesised_power(s, pos) : skip_bare_power(s, pos);
        if (ok) tokens.push(UnitTokenKind::Power, s, start, pos);
        return ok;
    }
    if (is_symbol_char(c)) {
        // Takes the longest run of symbol characters; pos moves only after the next one is
        // accepted. Letters written together therefore stay one symbol and are never split into a
        // product.
        for (std::size_t next = pos; pos < s.size() && is_symbol_char(utf8_next(s, next)); next = pos)
            pos = next;
        tokens.push(UnitTokenKind::Symbol, s, start, pos);
        return true;
    }
    return false;
}

bool tokenize(std::string_view s, TokenList& tokens) {
    for (std::size_t pos = 0; pos < s.size();) {
        const std::size_t start = pos;
        const char32_t c = utf8_next(s, pos);
        // White space yields no token but does end a symbol: "k m" gives two symbols, which the
        // parser will not join.
        if (unit_is_white_space(c)) continue;
        if (!read_token(s, start, c, pos, tokens)) return false;
    }
    return true;
}

// ---- Symbols ----

// Powers of ten are kept within this bound, far past the double range, so that
// sums and products of them never overflow.
constexpr std::int64_t largest_power_of_ten = std::int64_t{1} << 20;

// None means only that the exact power is given up; the unit stays valid and is converted through
// its scale.
std::optional<int> bounded_power(std::int64_t power) {
    if (power < -largest_power_of_ten || power > largest_power_of_ten) return std::nullopt;
    return static_cast<int>(power);
}

// prefix_power is the power of ten of the prefix factor, none when it is not one.
Unit unit_of_entry(const UnitEntry& entry, double prefix, std::optional<int> prefix_power) {
    Unit u;
    for (std::size_t i = 0; i < base_dim_count; ++i) u.dimension.exponents[i] = Ratio{entry.exponents[i], 1};
    // scale and power_of_ten describe the same factor, one as a double and one as an exact
    // exponent, and must be changed together.
    u.scale = prefix * entry.scale;
    const auto entry_power = entry.scale == 1.0 ? std::optional<int>(0) : scale_power_of_ten(entry.scale);
    // The powers add: prefix power -3 on an entry of scale 1000 gives 0. If either side is no
    // power of ten the sum is none, and conversions multiply by scale instead.
    u.power_of_ten =
        prefix_power && entry_power ? std::optional<int>(*prefix_power + *entry_power) : std::nullopt;
    return u;
}

Unit angle_unit(double scale) {
    Unit u;
    u.dimension[BaseDim::Rad] = Ratio{1, 1};
    u.scale = scale;
    // Without a power, conversion multiplies by scale rather than shifting the decimal exponent.
    u.power_of_ten = std::nullopt;
    return u;
}

Unit celsius_unit() {
    Unit u;
    u.dimension[BaseDim::K] = Ratio{1, 1};
    // unit_to_si adds this after scaling, except for differences. A nonzero offset is also what
    // makes unit_parse and apply_power refuse the unit in products and powers.
    u.offset = 273.15;
    return u;
}

// Angles and Celsius need a scale or an offset that unit_of_entry does not produce. symbol_unit
// comes here only after the table has missed.
std::optional<Unit> special_form(std::string_view symbol) {
    if (symbol == "\u00B0" || symbol == "deg") return angle_unit(0.017453292519943295);
    if (symbol == "rev") return angle_unit(6.283185307179586);
    if (symbol == "\u00B0C" || symbol == "degC") return celsius_unit();
    return std::nullopt;
}

struct Prefix {
    std::string_view text;
    double factor;
    int power;  // factor is 10^power
};

// "T", "h", "d", "a", "P" and "E" are missing on purpose: "T" is the tesla.
constexpr Prefix prefixes[] = {
    {"G", 1e9, 9},    {"M", 1e6, 6},     {"k", 1e3, 3},        {"c", 0.01, -2},
    {"m", 0.001, -3}, {"u", 1e-6, -6},   {"\u00B5", 1e-6, -6}, {"\u03BC", 1e-6, -6},
    {"n", 1e-9, -9},  {"p", 1e-12, -12}, {"f", 1e-15, -15},
};

std::optional<Unit> prefixed_unit(std::string_view symbol) {
    for (const Prefix& prefix : prefixes) {
        // No prefix text begins another, so at most one can match, and the loop may give up after
        // the first match. A symbol that is nothing but the prefix has no unit left to scale.
        if (!symbol.starts_with(prefix.text) || symbol.size() == prefix.text.size()) continue;
        const std::string_view rest = symbol.substr(prefix.text.size());
        // The table goes first; a written name stands in only when the table lacks the rest.
        // Requiring factor 1 keeps out a second prefix, as in "kmillivolts", where the name brings
        // 1e-3 of its own.
        auto entry = unit_lookup(rest);
        // "kohms": a prefix letter before a unit's name, as "k" before "ohms".
        if (const auto name = unit_name_lookup(rest); !entry && name && name->factor == 1.0)
            entry = unit_lookup(name->symbol);
        if (entry && entry->prefixable) return unit_of_entry(*entry, prefix.factor, prefix.power);
        return std::nullopt;
    }
    return std::nullopt;
}

// The order decides ambiguous texts: a symbol found whole in the table wins over a reading as
// prefix plus unit. Names come last, so "kilovolts" first fails as "k" before "ilovolts" and is
// then read as V with factor 1e3.
Result<Unit, std::string> symbol_unit(std::string_view symbol) {
    if (const auto entry = unit_lookup(symbol)) return unit_of_entry(*entry, 1.0, 0);
    if (auto special = special_form(symbol)) return *special;
    if (auto prefixed = prefixed_unit(symbol)) return *prefixed;
    if (const auto name = unit_name_lookup(symbol)) {
        std::optional<Unit> named;
        // "degrees" stands for "deg", which special_form can supply when the table does not. That
        // branch drops the factor, which is harmless because "degree" takes no prefix and its
        // factor is 1.
        if (const auto entry = unit_lookup(name->symbol))
            named = unit_of_entry(*entry, name->factor, scale_power_of_ten(name->factor));
        else
            named = special_form(name->symbol);
        if (named) return *named;
    }
    return tn::unexpected("unknown unit: " + std::string(symbol));
}

// ---- Powers ----

// (10^k)^(p/q) is a power of ten only when k·p/q is whole: "mm^2" is 10^-6, "cm^(1/2)" 10^-1,
// "mm^(1/2)" none.
std::optional<int> raised_power(std::optional<int> power, Ratio ratio) {
    if (!power) return std::nullopt;
    // Ten to the zero stays so under any exponent, even one outside the bound below.
    if (*power == 0) return 0;
    // With both factors within 2^20 the product stays within 2^40, far inside 64 bits.
    if (ratio.num < -largest_power_of_ten || ratio.num > largest_power_of_ten) return std::nullopt;
    const std::int64_t product = std::int64_t{*power} * ratio.num;
    // "mm^(2/3)" gives -3 * 2 = -6, divisible by 3, so the power is -2. parse_ratio returns a
    // denominator of at least 1, so the remainder is defined.
    if (product % ratio.den != 0) return std::nullopt;
    return bounded_power(product / ratio.den);
}

// "^( -3 / 2 )" reads as "-3/2": outer spaces and parentheses dropped, inner spaces removed.
std::optional<Ratio> power_ratio(std::string_view token) {
    std::string_view body = token.substr(1);
    const auto is_outer = [](char c) { return c == ' ' || c == '(' || c == ')'; };
    while (!body.empty() && is_outer(body.front())) body.remove_prefix(1);
    while (!body.empty() && is_outer(body.back())) body.remove_suffix(1);
    std::string compact;
    compact.reserve(body.size());
    for (const char c : body)
        if (c != ' ') compact += c;
    // The tokenizer has checked the shape already; what can still fail is the value, such as
    // "^(1/0)" or digits beyond 64 bits.
    return parse_ratio(compact);
}

Result<Unit, std::string> apply_power(Unit factor, std::string_view token, std::string_view whole) {
    const auto ratio = power_ratio(token);
    if (!ratio) return tn::unexpected(not_a_unit(whole));
    // Refused for every exponent, 1 included: scaling and then adding an offset has no meaning as
    // a power.
    if (factor.offset != 0.0)
        return tn::unexpected(std::string("an offset unit cannot be raised to a power"));
    const auto dimension = dim_pow(factor.dimension, ratio->num, ratio->den);
    if (!dimension) return tn::unexpected(not_a_unit(whole));
    factor.dimension = *dimension;
    // std::pow may round, so the exact exponent is carried separately: "mm^2" keeps power -6
    // whatever the last bit of its scale.
    factor.scale = std::pow(factor.scale, static_cast<double>(ratio->num) / static_cast<double>(ratio->den));
    factor.offset = 0.0;
    factor.power_of_ten = raised_power(factor.power_of_ten, *ratio);
    return factor;
}

Result<Unit, std::string> unit_base_factor(std::span<const UnitToken> tokens, std::size_t& pos,
                                           std::string_view whole) {
    // Needs pos within the tokens, which unit_parse_factor checks first.
    const UnitToken& token = tokens[pos++];
    switch (token.kind) {
        case UnitTokenKind::One: return Unit{};
        case UnitTokenKind::Symbol:
        case UnitTokenKind::Percent: return symbol_unit(token.text);
        case UnitTokenKind::Open: {
            // The group shares pos with its caller. unit_parse stops at the first token it cannot
            // use, which has to be the closing parenthesis; an empty "()" fails inside, for want
            // of a factor.
            auto inner = unit_parse(tokens, pos, whole);
            if (!inner) return inner;
            if (pos >= tokens.size() || tokens[pos].kind != UnitTokenKind::Close)
                return tn::unexpected(std::string("unbalanced parenthesis"));
            // Stepping over ")" lets unit_parse_factor see a power behind it, so "(m/s)^2" squares
            // the whole group.
            ++pos;
            return inner;
        }
        // An operator where a factor is expected: "/s", "m//s" or a leading "^2".
        case UnitTokenKind::Close:
        case UnitTokenKind::Times:
        case UnitTokenKind::Divide:
        case UnitTokenKind::Power: return tn::unexpected(not_a_unit(whole));
    }
    throw tn::Panic("unit_base_factor: invalid UnitTokenKind");
}

std::optional<int> combined_power(std::optional<int> a, std::optional<int> b, bool divide) {
    // Once one factor has no power, the rest of the product has none either. Otherwise "km/ms"
    // gives 3 - (-3) = 6.
    if (!a || !b) return std::nullopt;
    return bounded_power(divide ? std::int64_t{*a} - *b : std::int64_t{*a} + *b);
}

}  // namespace

std::string unit_char_normalize(char32_t c) {
    std::string out;
    // Only the single-character rule applies here; folding "**" needs the whole text.
    append_normalized(c, out);
    return out;
}

Result<Unit, std::string> unit_parse_factor(std::span<const UnitToken> tokens, std::size_t& pos,
                                            std::string_view whole) {
    // Reached when the text ends after an operator, as in "m/".
    if (pos >= tokens.size()) return tn::unexpected(not_a_unit(whole));
    auto factor = unit_base_factor(tokens, pos, whole);
    if (!factor) return factor;
    // At most one power per factor: in "m^2^3" the second one is left over, and read_unit refuses
    // the text.
    if (pos < tokens.size() && tokens[pos].kind == UnitTokenKind::Power)
        return apply_power(std::move(*factor), tokens[pos++].text, whole);
    return factor;
}

// Products and quotients rank equally and run left to right, so "J/kg*K" is (J/kg)*K. It returns
// without error at the first token that continues neither; the caller must check what is left.
Result<Unit, std::string> unit_parse(std::span<const UnitToken> tokens, std::size_t& pos,
                                     std::string_view whole) {
    auto running = unit_parse_factor(tokens, pos, whole);
    if (!running) return running;
    while (pos < tokens.size() &&
           (tokens[pos].kind == UnitTokenKind::Times || tokens[pos].kind == UnitTokenKind::Divide)) {
        const bool divide = tokens[pos++].kind == UnitTokenKind::Divide;
        auto factor = unit_parse_factor(tokens, pos, whole);
        if (!factor) return factor;
        // Checked only once there is a second factor, so a lone "degC" passes while "1/degC" is
        // refused.
        if (running->offset != 0.0 || factor->offset != 0.0)
            return tn::unexpected(std::string("an offset unit cannot be combined with another unit"));
        const auto dimension = divide ? dim_div(running->dimension, factor->dimension)
                                      : dim_mul(running->dimension, factor->dimension);
        if (!dimension) return tn::unexpected(not_a_unit(whole));
        running->dimension = *dimension;
        running->scale = divide ? running->scale / factor->scale : running->scale * factor->scale;
        running->power_of_ten = combined_power(running->power_of_ten, factor->power_of_ten, divide);
    }
    return running;
}

namespace {

Result<Unit, std::string> read_unit(std::string_view text) {
    // trimmed and the text handed to the tokenizer are views into this string, so it has to live
    // until parsing ends.
    const std::string normalized = normalized_text(text);
    const std::string_view trimmed = unit_trim_white_space(normalized);
    if (trimmed.empty() || utf8_length(trimmed) > max_unit_chars)
        return tn::unexpected(std::string("empty or oversized unit"));
    TokenList tokens;
    if (!tokenize(trimmed, tokens)) return tn::unexpected(not_a_unit(text));
    std::size_t pos = 0;
    auto unit = unit_parse(tokens.view(), pos, text);
    if (!unit) return unit;
    // Catches what unit_parse left unread, such as the "s" in "m s" or the stray parenthesis in
    // "m)".
    if (pos != tokens.count) return tn::unexpected(not_a_unit(text));
    return unit;
}

// The last unit texts this thread read, with their readings: a figure's re-solves
// and a question's candidates read the same few texts hundreds of times.
struct UnitMemo {
    static constexpr std::size_t size = 16;
    std::array<std::optional<std::pair<std::string, Result<Unit, std::string>>>, size> entries{};
    // The slot to overwrite next. Slots are reused in turn and a hit does not renew one, so the
    // oldest reading goes first.
    std::size_t next = 0;
};

}  // namespace

Result<Unit, std::string> parse_unit(std::string_view text) {
    // Longer texts are rare and cost more to keep than to read again.
    if (text.size() > max_unit_chars) return read_unit(text);
    // One memo per thread, so no lock is needed. Keys are the raw texts: "m²" and "m^2" take
    // separate entries.
    thread_local UnitMemo memo;
    for (const auto& entry : memo.entries)
        if (entry && entry->first == text) return entry->second;
    Result<Unit, std::string> unit = read_unit(text);
    // Failed readings are kept as well, so a repeated bad text returns its error without being
    // parsed again.
    memo.entries[memo.next].emplace(std::string(text), unit);
    memo.next = (memo.next + 1) % UnitMemo::size;
    return unit;
}

}  // namespace tn
