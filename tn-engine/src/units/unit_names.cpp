// Units written out as words ("volts", "kilohms", "millihenries"), as people
// type them in questions and input boxes: a name, singular or plural, after an
// optional prefix name. Only lower case: a name is a word, not a symbol.
#include <optional>
#include <string_view>

#include "units/units.hpp"

namespace tn {
namespace {

struct UnitName {
    std::string_view singular;
    std::string_view plural;  // empty when the plural is the singular ("hertz", "siemens")
    std::string_view symbol;  // the table's symbol this name stands for
    bool prefixable;
};

constexpr UnitName unit_names[] = {
    {"volt", "volts", "V", true},
    {"ohm", "ohms", "ohm", true},
    {"ampere", "amperes", "A", true},
    {"amp", "amps", "A", true},
    {"farad", "farads", "F", true},
    {"henry", "henries", "H", true},
    {"hertz", "", "Hz", true},
    {"watt", "watts", "W", true},
    {"joule", "joules", "J", true},
    {"coulomb", "coulombs", "C", true},
    {"siemens", "", "S", true},
    {"tesla", "teslas", "T", true},
    {"weber", "webers", "Wb", true},
    {"second", "seconds", "s", true},
    // As sheets shorten the second: "2 secs", "1.5 msec", "20 usec".
    {"sec", "secs", "s", false},
    {"msec", "msecs", "ms", false},
    {"usec", "usecs", "us", false},
    {"nsec", "nsecs", "ns", false},
    {"metre", "metres", "m", true},
    {"meter", "meters", "m", true},
    {"gram", "grams", "g", true},
    {"kelvin", "kelvins", "K", false},
    {"radian", "radians", "rad", false},
    {"newton", "newtons", "N", true},
    {"voltampere", "voltamperes", "VA", true},
    {"degree", "degrees", "deg", false},
};

struct PrefixName {
    std::string_view text;
    double factor;
};

constexpr PrefixName prefix_names[] = {
    {"giga", 1e9},   {"mega", 1e6},  {"kilo", 1e3},   {"milli", 1e-3},
    {"micro", 1e-6}, {"nano", 1e-9}, {"pico", 1e-12},
};

std::optional<NamedUnit> plain_name(std::string_view word, bool prefixed, double factor) {
    for (const UnitName& name : unit_names) {
        const bool plural = !name.plural.empty() && word == name.plural;
        if (word != name.singular && !plural && !(name.singular == "henry" && word == "henrys")) continue;
        if (prefixed && !name.prefixable) return std::nullopt;
        return NamedUnit{name.symbol, factor};
    }
    return std::nullopt;
}

}  // namespace

std::optional<NamedUnit> unit_name_lookup(std::string_view word) {
    if (auto plain = plain_name(word, false, 1.0)) return plain;
    for (const PrefixName& prefix : prefix_names) {
        if (!word.starts_with(prefix.text)) continue;
        const std::string_view rest = word.substr(prefix.text.size());
        if (auto prefixed = plain_name(rest, true, prefix.factor)) return prefixed;
        break;
    }
    // "kilohm" and "megohm": the prefix's last vowel drops before "ohm".
    for (const PrefixName& prefix : prefix_names) {
        const std::string_view stem = prefix.text.substr(0, prefix.text.size() - 1);
        if (prefix.factor < 1e3 || !word.starts_with(stem)) continue;
        const std::string_view rest = word.substr(stem.size());
        if (rest == "ohm" || rest == "ohms") return plain_name(rest, true, prefix.factor);
    }
    return std::nullopt;
}

}  // namespace tn
