// A first-order circuit as textbooks state it: by its resistor and its capacitor or inductor, not by
// its time constant, and by what the capacitor does ("initially uncharged", "charges from a 5 V
// source", "discharges") rather than by its initial and final values. Read only for a capability that
// takes a time constant and no component of its own.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/value_placer.hpp"
#include "num/float_digits.hpp"
#include "pack/pack.hpp"
#include "pyfrac/bigint.hpp"
#include "search/number_scanners.hpp"
#include "tn/ascii_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

// A value as written, digits × 10^exponent, so that 1 kohm × 10 uF is 0.01 s and not the product of
// two roundings.
struct WrittenDecimal {
    BigInt digits;
    std::int64_t exponent = 0;
};

// A written exponent beyond this is no component of a circuit; it keeps the powers small.
constexpr std::int64_t written_exponent_max = 400;

std::optional<WrittenDecimal> written_decimal(std::string_view text, int power_of_ten) {
    const std::size_t marker = text.find_first_of("eE");
    std::string_view mantissa = text.substr(0, marker);
    std::int64_t exponent = power_of_ten;
    if (marker != std::string_view::npos) {
        std::string_view power = text.substr(marker + 1);
        const bool negative = !power.empty() && power.front() == '-';
        if (!power.empty() && (power.front() == '-' || power.front() == '+')) power.remove_prefix(1);
        if (power.empty() || power.size() > 3 || !std::ranges::all_of(power, ascii_is_digit))
            return std::nullopt;
        std::int64_t written = 0;
        for (const char c : power) written = written * 10 + (c - '0');
        exponent += negative ? -written : written;
    }
    std::string digits;
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    if (!mantissa.empty() && (mantissa.front() == '-' || mantissa.front() == '+')) mantissa.remove_prefix(1);
    bool point = false;
    for (const char c : mantissa) {
        if (c == '.' && !point) {
            point = true;
        } else if (ascii_is_digit(c)) {
            digits += c;
            if (point) --exponent;
        } else {
            return std::nullopt;
        }
    }
    if (digits.empty() || exponent > written_exponent_max || exponent < -written_exponent_max)
        return std::nullopt;
    std::optional<BigInt> n = bigint_from_decimal(digits);
    if (!n) return std::nullopt;
    return WrittenDecimal{negative ? bigint_neg(*n) : std::move(*n), exponent};
}

// The shortest decimal of digits × 10^exponent, in seconds as the input reads it ("0.01").
std::string seconds_text(const WrittenDecimal& d) {
    if (d.digits.is_zero()) return "0.0";
    const BigInt ten(10);
    BigInt digits = bigint_abs(d.digits);
    std::int64_t exponent = d.exponent;
    while (bigint_divisible(digits, ten)) {
        digits = bigint_div_trunc(digits, ten);
        ++exponent;
    }
    std::string text = bigint_to_decimal(digits);
    const FloatDigits laid{text, static_cast<int>(exponent + static_cast<std::int64_t>(text.size()) - 1)};
    return (d.digits.sign() < 0 ? "-" : "") + float_digits_fixed(laid);
}

BigInt ten_to(std::int64_t n) {
    return int_pow(BigInt(10), static_cast<std::uint64_t>(n));
}

// Digits past the double's 17 that leave the last of them to the remainder alone.
constexpr std::int64_t quotient_digits = 40;

// L/R exactly where the quotient ends in decimal digits; else the double nearest it, which is all
// the input keeps: 40 digits and a last 1 for the remainder left, which no double's halfway point
// falls between, rounded once.
std::optional<std::string> quotient_seconds_text(const WrittenDecimal& l, const WrittenDecimal& r) {
    if (r.digits.is_zero()) return std::nullopt;
    const BigInt common = bigint_gcd(l.digits, r.digits);
    BigInt num = bigint_div_trunc(l.digits, common);
    BigInt den = bigint_div_trunc(r.digits, common);
    if (den.sign() < 0) {
        num = bigint_neg(num);
        den = bigint_neg(den);
    }
    BigInt rest = den;
    std::int64_t twos = 0;
    std::int64_t fives = 0;
    for (const auto& [factor, count] : {std::pair{2, &twos}, std::pair{5, &fives}})
        while (bigint_divisible(rest, BigInt(factor))) {
            rest = bigint_div_trunc(rest, BigInt(factor));
            ++*count;
        }
    const std::int64_t exponent = l.exponent - r.exponent;
    if (rest == BigInt(1)) {
        const std::int64_t n = std::max(twos, fives);
        return seconds_text(WrittenDecimal{bigint_mul(num, bigint_div_trunc(ten_to(n), den)), exponent - n});
    }
    const auto k = quotient_digits + static_cast<std::int64_t>(bigint_to_decimal(den).size());
    const std::string digits =
        bigint_to_decimal(bigint_div_trunc(bigint_mul(bigint_abs(num), ten_to(k)), den)) + "1";
    const double x = decimal_text_times_power(digits, exponent - k - 1);
    return (num.sign() < 0 ? "-" : "") + float_digits_fixed(float_shortest_digits(x));
}

const InputSpec* time_constant_input(const Procedure& procedure) {
    for (const InputSpec& input : procedure.inputs)
        if (input.kind == "time" && input.meaning.starts_with("time constant")) return &input;
    return nullptr;
}

bool is_component_kind(std::string_view kind) {
    return kind == "resistance" || kind == "capacitance" || kind == "inductance";
}

struct StatedComponent {
    std::size_t position = 0;
    const UnitReading* unit = nullptr;
};

struct StatedComponents {
    std::vector<StatedComponent> resistances;
    std::vector<StatedComponent> capacitances;
    std::vector<StatedComponent> inductances;
};

const Dimension* kind_dimension_of(const Pack& pack, const std::string& kind) {
    const auto found = pack.kinds.find(kind);
    return found == pack.kinds.end() ? nullptr : &found->second.dimension;
}

// "two 1 kohm resistors" are two resistors, whichever way they are joined.
std::size_t written_count(const PlacerState& s, std::size_t p) {
    if (p == 0 || s.tokens[p - 1].kind != TokenKind::Word) return 1;
    return count_word(s.tokens[p - 1].lower).value_or(1);
}

StatedComponents stated_components(const PlacerState& s) {
    StatedComponents found;
    const Dimension* resistance = kind_dimension_of(s.pack, "resistance");
    const Dimension* capacitance = kind_dimension_of(s.pack, "capacitance");
    const Dimension* inductance = kind_dimension_of(s.pack, "inductance");
    for (const std::size_t p : s.words.number_places) {
        if (s.used_tokens[p] || (p > 0 && s.tokens[p - 1].text == "^")) continue;
        const UnitReading* u = unit_of_number(s, p);
        if (u == nullptr) continue;
        const Dimension& d = u->unit.dimension;
        std::vector<StatedComponent>* list = resistance != nullptr && d == *resistance ? &found.resistances
                                             : capacitance != nullptr && d == *capacitance
                                                 ? &found.capacitances
                                             : inductance != nullptr && d == *inductance ? &found.inductances
                                                                                         : nullptr;
        if (list != nullptr) list->insert(list->end(), written_count(s, p), StatedComponent{p, u});
    }
    return found;
}

std::optional<WrittenDecimal> component_decimal(const PlacerState& s, const StatedComponent& c) {
    if (!c.unit->unit.power_of_ten || c.unit->unit.offset != 0.0) return std::nullopt;
    return written_decimal(s.tokens[c.position].text, *c.unit->unit.power_of_ten);
}

// "R = 1 kohm": the symbol the value is assigned to is read with it, for no capability of the
// components takes it.
void flag_stated_value(PlacerState& s, std::size_t value, const UnitReading& u) {
    std::size_t p = value;
    if (p >= 2 && (s.tokens[p - 1].text == "=" || s.tokens[p - 1].text == ":") &&
        s.tokens[p - 2].kind == TokenKind::Word)
        p -= 2;
    for (std::size_t i = p; i <= value + u.token_count && i < s.used_tokens.size(); ++i)
        s.used_tokens[i] = true;
}

// The nouns that name a component of each kind, in normal form.
struct ComponentNouns {
    std::string_view kind;
    std::string_view nouns[2];
};
constexpr ComponentNouns component_nouns[] = {
    {"resistance", {"resistor", "resistance"}},
    {"capacitance", {"capacitor", "capacitance"}},
    {"inductance", {"inductor", "inductance"}},
};

// "Find the capacitor voltage": the components read into the time constant are given, and the words
// that name them say what the capability is of, not a result it lacks.
void read_component_nouns(PlacerState& s, std::string_view kind) {
    const auto nouns = std::ranges::find(component_nouns, kind, &ComponentNouns::kind);
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
        if (s.tokens[i].kind != TokenKind::Word ||
            std::ranges::find(nouns->nouns, s.words.normal_forms[i]) == std::end(nouns->nouns))
            continue;
        s.used_tokens[i] = true;
        s.written_words.insert(s.tokens[i].lower);
    }
}

// "an RC circuit": the circuit the two components make, named by their letters.
void read_circuit_name(PlacerState& s, std::string_view letters) {
    for (std::size_t i = 0; i < s.tokens.size(); ++i)
        if (s.tokens[i].kind == TokenKind::Word && s.tokens[i].lower == letters) {
            s.used_tokens[i] = true;
            s.written_words.insert(s.tokens[i].lower);
        }
}

// Where the question states the time constant too, or two resistors, which product is meant is a
// guess: the values are left as they are.
void place_time_constant_product(PlacerState& s, const InputSpec& tau) {
    if (s.placed_values.contains(tau.symbol)) return;
    if (s.words.said_set.contains("tau") || s.words.said_set.contains("τ") ||
        says_run(s.words, {"time", "constant"}))
        return;
    const StatedComponents c = stated_components(s);
    if (c.resistances.size() != 1 || c.capacitances.size() + c.inductances.size() != 1) return;
    const StatedComponent& r = c.resistances.front();
    const StatedComponent& other = c.capacitances.empty() ? c.inductances.front() : c.capacitances.front();
    const std::optional<WrittenDecimal> rd = component_decimal(s, r);
    const std::optional<WrittenDecimal> od = component_decimal(s, other);
    if (!rd || !od) return;
    const std::optional<std::string> seconds =
        c.capacitances.empty()
            ? quotient_seconds_text(*od, *rd)
            : seconds_text(WrittenDecimal{bigint_mul(rd->digits, od->digits), rd->exponent + od->exponent});
    if (!seconds) return;
    s.placed_values.insert_or_assign(tau.symbol, InputValue::text(*seconds + " s"));
    flag_stated_value(s, r.position, *r.unit);
    flag_stated_value(s, other.position, *other.unit);
    read_component_nouns(s, "resistance");
    read_component_nouns(s, c.capacitances.empty() ? "inductance" : "capacitance");
    read_circuit_name(s, c.capacitances.empty() ? "rl" : "rc");
}

constexpr std::string_view charging_words[] = {"charge",     "charges",     "charged",
                                               "charging",   "discharge",   "discharges",
                                               "discharged", "discharging", "uncharged"};

bool says_charging_word(const QuestionWords& words) {
    return std::ranges::any_of(charging_words,
                               [&](std::string_view w) { return words.said_set.contains(w); });
}

// The input of the response's initial or final value, by the word its meaning says.
const InputSpec* end_value_input(const PlacerState& s, std::string_view word) {
    for (const InputSpec& input : s.procedure.inputs)
        if (input_texts(s, input).words.contains(word) && input_texts(s, input).dimension() != nullptr)
            return &input;
    return nullptr;
}

bool is_stated_value_of(const PlacerState& s, std::size_t p, const Dimension& d) {
    if (s.used_tokens[p] || (p > 0 && s.tokens[p - 1].text == "^")) return false;
    const UnitReading* u = unit_of_number(s, p);
    return u != nullptr && u->unit.dimension == d;
}

bool is_source_noun(std::string_view word) {
    return word == "source" || word == "supply" || word == "battery";
}

// "the supply is 12 V", "a supply voltage of 12 V": the source named before its value.
bool source_named_before(const PlacerState& s, std::size_t p) {
    if (p < 2 || (s.tokens[p - 1].lower != "is" && s.tokens[p - 1].lower != "of")) return false;
    std::size_t noun = p - 2;
    if (noun > 0 && s.tokens[noun].lower == "voltage") --noun;
    return is_source_noun(s.words.normal_forms[noun]);
}

// "from a 5 V source", "a 12 V DC supply", "the supply is 12 V": the value of the source the circuit
// charges from.
std::optional<std::size_t> charging_source(const PlacerState& s, const Dimension& d) {
    std::optional<std::size_t> found;
    for (const std::size_t p : s.words.number_places) {
        if (!is_stated_value_of(s, p, d)) continue;
        std::size_t noun = p + unit_of_number(s, p)->token_count + 1;
        if (noun < s.tokens.size() && s.tokens[noun].lower == "dc") ++noun;
        if (!source_named_before(s, p) &&
            (noun >= s.tokens.size() || !is_source_noun(s.words.normal_forms[noun])))
            continue;
        if (found) return std::nullopt;
        found = p;
    }
    return found;
}

// The Number token at p, with its unit as written.
void place_stated_value(PlacerState& s, const InputSpec& input, std::size_t p) {
    const UnitReading& u = *unit_of_number(s, p);
    s.placed_values.insert_or_assign(input.symbol, InputValue::text(s.tokens[p].text + " " + u.unit_text));
    flag_stated_value(s, p, u);
}

std::optional<std::size_t> sole_value_before_request(const PlacerState& s, const Dimension& d) {
    std::optional<std::size_t> found;
    for (const std::size_t p : s.words.number_places) {
        if (p >= s.words.request.first) break;
        if (!is_stated_value_of(s, p, d)) continue;
        if (found) return std::nullopt;
        found = p;
    }
    return found;
}

// What the question says the capacitor does, in words that leave no doubt.
struct SaidCharging {
    bool starts_empty = false;  // "initially uncharged", "fully discharged"
    bool discharges = false;    // "discharges through a 2 kohm resistor"
    bool charges = false;       // "charges", "is charged"
};

// "a 10 V step", "a step of 10 V": the stated value of the step, of the quantity d.
std::optional<std::size_t> step_value(const PlacerState& s, const Dimension& d) {
    std::optional<std::size_t> found;
    for (const std::size_t p : s.words.number_places) {
        if (!is_stated_value_of(s, p, d)) continue;
        const std::size_t after = p + unit_of_number(s, p)->token_count + 1;
        const bool before_step = after < s.tokens.size() && s.tokens[after].lower == "step";
        const bool step_of = p >= 2 && s.tokens[p - 1].lower == "of" && s.tokens[p - 2].lower == "step";
        if (!before_step && !step_of) continue;
        if (found) return std::nullopt;
        found = p;
    }
    return found;
}

SaidCharging said_charging(const PlacerState& s) {
    SaidCharging said;
    for (std::size_t i = 0; i < s.tokens.size(); ++i) {
        const std::string& w = s.tokens[i].lower;
        const bool fully =
            i > 0 && (s.tokens[i - 1].lower == "fully" || s.tokens[i - 1].lower == "completely");
        // "initially discharged" says where it starts as "fully discharged" does
        const bool at_first = i > 0 && s.tokens[i - 1].lower == "initially";
        if (w == "uncharged" || (w == "discharged" && (fully || at_first)))
            said.starts_empty = true;
        else if (w == "discharge" || w == "discharges" || w == "discharging" || w == "discharged")
            said.discharges = true;
        else if (w == "charge" || w == "charges" || w == "charging" || w == "charged")
            said.charges = true;
    }
    return said;
}

std::string zero_of_kind(const PlacerState& s, const InputSpec& input) {
    const auto kind = s.pack.kinds.find(input.kind);
    return kind == s.pack.kinds.end() ? "0" : "0 " + kind->second.unit;
}

// A capacitor that charges from a source ends at the source's value; one that discharges ends at
// zero, and one uncharged starts there. Zero is read only where the question states one value fewer
// than the inputs of its quantity need: "charges from 0 V to 5 V" says it in numbers.
void place_said_end_values(PlacerState& s) {
    const InputSpec* initial = end_value_input(s, "initial");
    const InputSpec* final = end_value_input(s, "final");
    if (initial == nullptr || final == nullptr) return;
    const Dimension& d = *input_texts(s, *initial).dimension();
    const SaidCharging said = said_charging(s);
    // "a 10 V step is applied", "a step of 5 V": from rest to the step's value.
    const std::optional<std::size_t> step = step_value(s, d);
    if (!said.starts_empty && !said.discharges && !said.charges && !step) return;
    // "An uncharged capacitor is connected to a 12 V battery": it charges from the battery as well.
    std::optional<std::size_t> source =
        said.charges || said.starts_empty ? charging_source(s, d) : std::nullopt;
    // A step drives the circuit from rest to the step's value, as an uncharged capacitor's source does.
    if (step && !said.discharges && (!source || *source == *step)) source = step;
    // Charged from a source and then discharged, or empty and discharging: not plain.
    if (said.discharges && (source || said.starts_empty)) return;
    if (source && !s.placed_values.contains(final->symbol)) place_stated_value(s, *final, *source);
    const auto open = std::ranges::count_if(s.procedure.inputs, [&](const InputSpec& input) {
        const Dimension* own = input_texts(s, input).dimension();
        return own != nullptr && *own == d && !s.placed_values.contains(input.symbol);
    });
    const auto stated = std::ranges::count_if(s.words.number_places,
                                              [&](std::size_t p) { return is_stated_value_of(s, p, d); });
    if (stated >= open) return;
    const InputSpec* zero = said.starts_empty || (step && !said.charges) ? initial
                            : said.discharges                            ? final
                                                                         : nullptr;
    if (zero == nullptr || s.placed_values.contains(zero->symbol)) return;
    s.placed_values.insert_or_assign(zero->symbol, InputValue::text(zero_of_kind(s, *zero)));
    // "charged to 9 V, discharges ... How long until it falls to 3 V?": the one value stated before
    // the request is where the discharge starts; the request's is the value asked about.
    if (said.discharges && !s.placed_values.contains(initial->symbol))
        if (const std::optional<std::size_t> start = sole_value_before_request(s, d))
            place_stated_value(s, *initial, *start);
}

}  // namespace

void add_first_order_words(const QuestionWords& words, std::vector<WordGroup>& groups) {
    if (groups.size() >= word_group_max || words.normalised_set.contains("transient")) return;
    const bool circuit = says_run(words, {"rc", "circuit"}) || says_run(words, {"rl", "circuit"});
    const bool charging = words.normalised_set.contains("capacitor") &&
                          words.normalised_set.contains("resistor") && says_charging_word(words);
    if (circuit || charging) groups.push_back(WordGroup{WordAlternative{"transient", 1.0f}});
}

void place_initial_output(PlacerState& s) {
    const auto initial = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
        return input.meaning.starts_with("output") && input.meaning.ends_with("at t = 0");
    });
    if (initial == s.procedure.inputs.end()) return;
    // "if the initial output is 1 V": the output at t = 0, in the word textbooks give it.
    s.written_words.insert("initial");
    s.written_words.insert("initially");
    // "assuming the capacitor is initially uncharged", "with zero initial conditions": an integrator's
    // output starts where its capacitor's voltage does, at zero.
    if (s.placed_values.contains(initial->symbol)) return;
    // Only of a question that names the capability: "an uncharged capacitor charges ..." is no
    // integrator's by that alone.
    const bool named = std::ranges::any_of(s.texts.name_words, [&](const std::string& w) {
        const auto weight = s.index.word_weights.find(w);
        return s.words.normalised_set.contains(w) && weight != s.index.word_weights.end() &&
               weight->second >= s.rare_word_threshold;
    });
    if (!named) return;
    // "its output is initially zero", "initially at zero"
    const bool zero_at_first =
        says_run(s.words, {"initially", "zero"}) || says_run(s.words, {"initially", "at", "zero"});
    if (said_charging(s).starts_empty || says_run(s.words, {"zero", "initial"}) || zero_at_first) {
        s.placed_values.insert_or_assign(initial->symbol, InputValue::text(zero_of_kind(s, *initial)));
        return;
    }
    // "the initial output is 0": zero needs no unit.
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i < t.size(); ++i) {
        if (t[i].lower != "initial") continue;
        std::size_t j = i + 1;
        while (j < t.size() && j <= i + 3 && t[j].kind == TokenKind::Word && t[j].lower != "is" &&
               t[j].lower != "of")
            ++j;
        if (j + 1 >= t.size() || (t[j].lower != "is" && t[j].lower != "of" && t[j].text != "=")) continue;
        const std::size_t p = j + 1;
        if (t[p].kind != TokenKind::Number || t[p].number != 0.0 || s.used_tokens[p] ||
            unit_of_number(s, p) != nullptr)
            continue;
        s.placed_values.insert_or_assign(initial->symbol, InputValue::text(zero_of_kind(s, *initial)));
        s.used_tokens[p] = true;
        return;
    }
}

void place_time_constant_components(PlacerState& s) {
    const InputSpec* tau = time_constant_input(s.procedure);
    if (tau == nullptr ||
        std::ranges::any_of(s.procedure.inputs, [](const InputSpec& i) { return is_component_kind(i.kind); }))
        return;
    place_time_constant_product(s, *tau);
    place_said_end_values(s);
}

}  // namespace tn
