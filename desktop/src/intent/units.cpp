// The table is looked up by the whole lower form, which also fixes its length
// in bytes; a few rows hold only for one typed spelling, so that "MF" is no
// unit while "mF" is, and "mΩ" is not taken for a megohm.
#include "intent/units.hpp"

#include <fmt/format.h>

#include <utility>

#include "intent/words.hpp"

namespace torven {

namespace {

// Unit words are turned into one canonical spelling and then checked against the input they are
// meant for. read_unit tries this table, then the units kept as typed, then the spellings where
// case matters, and reports the unit with the number of tokens it used. unit_scale splits a
// canonical unit into a base and a factor, which lets unit_for_input and value_in_input_unit tell
// whether two units measure the same quantity. The first of these keeps the typed number and
// settles its unit; the second converts the number. The keys here are lower case, and the values
// must match the spellings in unit_factors exactly.
constexpr std::pair<std::string_view, std::string_view> fixed_units[] = {{"%", "%"},
                                                                         {"s", "s"},
                                                                         {"v", "V"},
                                                                         {"w", "W"},
                                                                         {"ω", "ohm"},
                                                                         {"°", "deg"},
                                                                         {"mv", "mV"},
                                                                         {"kv", "kV"},
                                                                         {"uv", "uV"},
                                                                         {"ma", "mA"},
                                                                         {"ua", "uA"},
                                                                         {"uf", "uF"},
                                                                         {"nf", "nF"},
                                                                         {"pf", "pF"},
                                                                         {"mh", "mH"},
                                                                         {"uh", "uH"},
                                                                         {"hz", "Hz"},
                                                                         {"ms", "ms"},
                                                                         {"us", "us"},
                                                                         {"ns", "ns"},
                                                                         {"kw", "kW"},
                                                                         {"ohm", "ohm"},
                                                                         {"kω", "kohm"},
                                                                         {"µv", "uV"},
                                                                         {"µa", "uA"},
                                                                         {"µf", "uF"},
                                                                         {"µh", "uH"},
                                                                         {"µs", "us"},
                                                                         {"amp", "A"},
                                                                         {"khz", "kHz"},
                                                                         {"mhz", "MHz"},
                                                                         {"ghz", "GHz"},
                                                                         {"sec", "s"},
                                                                         {"deg", "deg"},
                                                                         {"rad", "rad"},
                                                                         {"ohms", "ohm"},
                                                                         {"kohm", "kohm"},
                                                                         {"volt", "V"},
                                                                         {"amps", "A"},
                                                                         {"secs", "s"},
                                                                         {"msec", "ms"},
                                                                         {"watt", "W"},
                                                                         {"kohms", "kohm"},
                                                                         {"volts", "V"},
                                                                         {"farad", "F"},
                                                                         {"henry", "H"},
                                                                         {"hertz", "Hz"},
                                                                         {"watts", "W"},
                                                                         {"rad/s", "rad/s"},
                                                                         {"kilohm", "kohm"},
                                                                         {"megohm", "Mohm"},
                                                                         {"ampere", "A"},
                                                                         {"farads", "F"},
                                                                         {"henrys", "H"},
                                                                         {"second", "s"},
                                                                         {"degree", "deg"},
                                                                         {"radian", "rad"},
                                                                         {"kilohms", "kohm"},
                                                                         {"kiloohm", "kohm"},
                                                                         {"megohms", "Mohm"},
                                                                         {"megaohm", "Mohm"},
                                                                         {"amperes", "A"},
                                                                         {"henries", "H"},
                                                                         {"seconds", "s"},
                                                                         {"degrees", "deg"},
                                                                         {"radians", "rad"},
                                                                         {"percent", "%"},
                                                                         {"kiloohms", "kohm"},
                                                                         {"megaohms", "Mohm"},
                                                                         {"milliohm", "mohm"},
                                                                         {"kilovolt", "kV"},
                                                                         {"milliamp", "mA"},
                                                                         {"microamp", "uA"},
                                                                         {"kilowatt", "kW"},
                                                                         {"milliohms", "mohm"},
                                                                         {"millivolt", "mV"},
                                                                         {"kilovolts", "kV"},
                                                                         {"microvolt", "uV"},
                                                                         {"milliamps", "mA"},
                                                                         {"microamps", "uA"},
                                                                         {"nanofarad", "nF"},
                                                                         {"picofarad", "pF"},
                                                                         {"kilohertz", "kHz"},
                                                                         {"megahertz", "MHz"},
                                                                         {"gigahertz", "GHz"},
                                                                         {"kilowatts", "kW"},
                                                                         {"milliwatt", "mW"},
                                                                         {"millivolts", "mV"},
                                                                         {"microvolts", "uV"},
                                                                         {"microfarad", "uF"},
                                                                         {"nanofarads", "nF"},
                                                                         {"picofarads", "pF"},
                                                                         {"millihenry", "mH"},
                                                                         {"microhenry", "uH"},
                                                                         {"nanosecond", "ns"},
                                                                         {"milliwatts", "mW"},
                                                                         {"milliampere", "mA"},
                                                                         {"microampere", "uA"},
                                                                         {"microfarads", "uF"},
                                                                         {"millihenrys", "mH"},
                                                                         {"millisecond", "ms"},
                                                                         {"microsecond", "us"},
                                                                         {"nanoseconds", "ns"},
                                                                         {"milliamperes", "mA"},
                                                                         {"microamperes", "uA"},
                                                                         {"millihenries", "mH"},
                                                                         {"microhenries", "uH"},
                                                                         {"milliseconds", "ms"},
                                                                         {"microseconds", "us"}};

// Units written as typed: the input parser reads them or says why not.
constexpr std::string_view typed_units[] = {
    "g",  "j",  "l",   "n",   "kg",  "mg",  "km",  "cm",  "mm",   "kn",   "kj",   "mj",
    "pa", "ml", "ev",  "nm",  "lb",  "ft",  "m/s", "mph", "kpa",  "mpa",  "bar",  "atm",
    "°c", "°f", "mol", "kev", "mev", "rpm", "cal", "kwh", "m/s2", "km/h", "kcal", "m/s^2"};

// One typed spelling each: "A", "F", "H", "nA", "mF" and "mW".
constexpr std::pair<std::string_view, std::string_view> spelled_units[] = {
    {"A", "A"}, {"F", "F"}, {"H", "H"}, {"nA", "nA"}, {"mF", "mF"}, {"mW", "mW"}};

// Each factor turns a value in the prefixed unit into its base unit, so 4.7 kohm is 4.7 * 1000 =
// 4700 ohm. Keys are case-sensitive, which keeps "mohm" and "Mohm" apart. Every key starts with a
// one-byte prefix, and unit_scale relies on that to find the base. No factor may be zero, because
// value_in_input_unit divides by them.
constexpr std::pair<std::string_view, double> unit_factors[] = {
    {"mV", 0.001}, {"uV", 1e-6}, {"kV", 1000},    {"mA", 0.001},  {"uA", 1e-6},  {"nA", 1e-9},
    {"mF", 0.001}, {"uF", 1e-6}, {"nF", 1e-9},    {"pF", 1e-12},  {"mH", 0.001}, {"uH", 1e-6},
    {"kHz", 1000}, {"MHz", 1e6}, {"GHz", 1e9},    {"ms", 0.001},  {"us", 1e-6},  {"ns", 1e-9},
    {"mW", 0.001}, {"kW", 1000}, {"mohm", 0.001}, {"kohm", 1000}, {"Mohm", 1e6}};

// Looks at the token after the given one and is false at the end of the clause, so callers need no
// bounds check of their own.
bool next_is(TokenSpan tokens, std::size_t at, std::initializer_list<std::string_view> words) {
    return at + 1 < tokens.size() && is_one_of(tokens[at + 1].lower, words);
}

// "4.7 k ohm" uses two tokens and gives "kohm". A "k" without that word is returned bare, and
// unit_for_input completes it later from the input's own unit.
UnitReading kilo_rule(TokenSpan tokens, std::size_t at) {
    if (next_is(tokens, at, {"ohm", "ohms"})) return {"kohm", 2};
    return {"k", 1};
}

// Reached only when the two lower-case tables have no row for the word. Adding "a", "f", "h" or
// "mw" to one of those tables would therefore bypass the case checks made here.
std::optional<UnitReading> spelled_unit(TokenSpan tokens, std::size_t at) {
    const Token& word = tokens[at];
    // Compares the typed form, not the lower one: "A" is a unit, while the article "a" falls
    // through and is none. In the same way "mF" matches and "MF" does not.
    for (const auto& [typed, unit] : spelled_units)
        if (word.typed == typed) return UnitReading{std::string(unit), 1};
    // Case decides here: "m" is a unit by itself, while "M" is a prefix that may belong to the
    // word after it.
    if (word.lower == "m") {
        if (word.typed == "m") return UnitReading{"m", 1};
        if (word.typed != "M") return std::nullopt;
        // An empty string stands for no next word, and mega_ohm_word finds no match for it, so "M"
        // at the end of a clause takes the same path as "M" before an unrelated word.
        const std::string next = at + 1 < tokens.size() ? tokens[at + 1].lower : std::string();
        // "2 M ohm" gives "Mohm" and counts two tokens, so that a caller skipping the unit also
        // passes over "ohm".
        if (auto mega = mega_ohm_word(next)) return UnitReading{std::move(*mega), 2};
        // A bare "M" is handed on like a bare "k", for unit_for_input to complete.
        return unit_words_result(word.typed);
    }
    // "MΩ" and "mΩ" share the lower form "mω", so the typed form has to be consulted. The milliohm
    // spelling is turned away rather than read as a value a thousand million times larger.
    if (word.lower == "meg" || word.lower == "mω") {
        if (word.typed == "mΩ") return std::nullopt;
        return UnitReading{"Mohm", 1};
    }
    // Only the first typed letter counts: "Mohm" and "MOHMS" are megohms, "mohm" is a milliohm.
    if (word.lower == "mohm" || word.lower == "mohms")
        return UnitReading{word.typed.starts_with('M') ? "Mohm" : "mohm", 1};
    if (word.lower == "k" || word.lower == "kilo") return kilo_rule(tokens, at);
    // "per cent" in two words is the same unit as "%" and uses both tokens. "per" before another
    // word is no unit.
    if (word.lower == "per") {
        if (next_is(tokens, at, {"cent"})) return UnitReading{"%", 2};
        return std::nullopt;
    }
    return std::nullopt;
}

}  // namespace

// Reads the unit that starts at one token. None means that the token is not a unit, which is an
// ordinary outcome and not an error. The count in the result is 1 or 2, and a caller must advance
// by it to land on the word after the unit.
std::optional<UnitReading> read_unit(TokenSpan tokens, std::size_t at) {
    if (at >= tokens.size()) return std::nullopt;
    const Token& word = tokens[at];
    // The longest keys, such as "milliseconds" and "microamperes", have 12 bytes, so longer words
    // can skip the search. The size is in bytes, not characters. A longer key added to a table
    // would never be found unless this limit grew with it.
    if (word.lower.empty() || word.lower.size() > 12) return std::nullopt;
    for (const auto& [lower, unit] : fixed_units)
        if (word.lower == lower) return UnitReading{std::string(unit), 1};
    // Matched in lower case but returned as typed, so "kJ" keeps its capital for whoever reads the
    // unit next.
    for (std::string_view lower : typed_units)
        if (word.lower == lower) return unit_words_result(word.typed);
    return spelled_unit(tokens, at);
}

// Gives the base unit and the factor that leads to it. The text has to be in canonical spelling:
// "kohm" is known, "kilohm" is not. Units kept as typed, such as "kg", have no scale, nor do "%"
// and a bare "k" or "M"; each caller decides what that absence means.
std::optional<UnitScale> unit_scale(std::string_view unit) {
    if (is_one_of(unit, {"A", "F", "H", "V", "W", "s", "Hz", "ohm", "deg", "rad"}))
        return UnitScale{std::string(unit), 1};
    for (const auto& [text, factor] : unit_factors) {
        if (text != unit) continue;
        // Cutting one byte leaves the base: "kHz" gives "Hz" and "mV" gives "V". This works for
        // micro as well, because the canonical form writes it "u" and not "µ", which takes two
        // bytes in UTF-8.
        std::string base(unit.substr(1));
        if (unit == "mohm" || unit == "kohm" || unit == "Mohm") base = "ohm";
        return UnitScale{std::move(base), factor};
    }
    return std::nullopt;
}

// Pairs the number as typed with the unit to enter beside it, or explains why that unit cannot be
// used. The number is never rescaled: "4.7 k" for an input in ohm yields "4.7" with "kohm".
// Compare value_in_input_unit, which does the arithmetic.
tn::Result<ValueWithUnit, std::string> unit_for_input(const PageInput& input, const NumberReading& reading) {
    if (!reading.unit) {
        // A number without a unit is taken to be in the input's own unit. If the input has none,
        // the result carries none either.
        if (input.has_unit && !input.unit.empty()) return ValueWithUnit{reading.text, input.unit};
        return ValueWithUnit{reading.text, std::nullopt};
    }
    std::string unit = *reading.unit;
    // Refused before the other checks, with a hint at the wording that does accept a percentage.
    if (unit == "%")
        return tn::unexpected(fmt::format("{} takes a value, not a percentage (say \"increase {} by 10%\")",
                                          input.symbol, input.symbol));
    // A bare prefix borrows the base of the input's unit, not the unit itself. For an input in
    // kohm, "k" is joined to "ohm" and gives "kohm"; joining it to the whole unit would give
    // "kkohm".
    if (unit == "k" || unit == "M") {
        const auto own = unit_scale(input.unit);
        if (!own) return tn::unexpected(fmt::format("{} has no unit to put \"k\" in front of", input.symbol));
        unit += own->base;
        // The joined text may still be unknown: "M" for an input in V makes "MV", which has no
        // factor and is refused.
        if (!unit_scale(unit)) return tn::unexpected(fmt::format("{} is not a unit", unit));
    }
    // Comes after the prefix step, so the message shows the completed unit. An empty type is
    // treated as a number; inputs of other types go on to the next check.
    if (!input.has_unit && (input.type == "number" || input.type == "integer" || input.type.empty()))
        return tn::unexpected(fmt::format("{} is a pure number: it takes no unit ({})", input.symbol, unit));
    const auto given = unit_scale(unit), own = unit_scale(input.unit);
    // Only two known units with different bases are refused, such as V for an input in ohm. If
    // either has no scale, nothing can be compared here and the unit is passed on unchanged.
    if (given && own && given->base != own->base)
        return tn::unexpected(fmt::format("{} ({}) is in {}; {} {} is another quantity", input.symbol,
                                          input.meaning, input.unit, reading.text, unit));
    return ValueWithUnit{reading.text, std::move(unit)};
}

// Converts a reading to a plain number in the input's unit. It is stricter than unit_for_input:
// arithmetic needs both factors, so a unit without a scale on either side is an error here and is
// not passed on.
tn::Result<double, std::string> value_in_input_unit(const PageInput& input, const NumberReading& reading) {
    // With no unit typed, the value is taken as already being in the input's unit.
    if (!reading.unit) return reading.value;
    const auto given = unit_scale(*reading.unit);
    if (!given)
        return tn::unexpected(fmt::format("\"{}\" is not a unit for {}", *reading.unit, input.symbol));
    const auto own = unit_scale(input.unit);
    if (!own)
        return tn::unexpected(fmt::format("{} has no unit to compare {} with", input.symbol, *reading.unit));
    // Factors may be combined only when the bases agree; otherwise mA and mV, which share the
    // factor 0.001, would pass as equal.
    if (given->base != own->base)
        return tn::unexpected(
            fmt::format("{} is in {}; {} is another quantity", input.symbol, input.unit, *reading.unit));
    // Goes to the base unit and back out: 500 mV for an input in kV is 500 * 0.001 / 1000 =
    // 0.0005.
    return reading.value * given->factor / own->factor;
}

// Wraps a unit kept as typed. The count of 1 means it covers a single token, so it does not suit
// units made of two words.
UnitReading unit_words_result(std::string_view unit) {
    return UnitReading{std::string(unit), 1};
}

// Tells whether the word after a separate "M" completes a megohm. The caller counts both tokens,
// so the result holds only the unit and no length.
std::optional<std::string> mega_ohm_word(std::string_view word) {
    // "Ω" as typed, and its lower form, which is what a token's lower text holds.
    if (is_one_of(word, {"ohm", "ohms", "Ω", "ω"})) return std::string("Mohm");
    return std::nullopt;
}

}  // namespace torven
