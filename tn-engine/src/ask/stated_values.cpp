// Stages 1-5 of the value placer, in order of certainty: values written as
// assignments, then lists, then single numbers, then choice words; last the
// placed values become the reading's inputs and the empty ones its needs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ask/question_phrases.hpp"
#include "ask/value_placer.hpp"
#include "ask/word_scores.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

constexpr float list_margin = 1.25f;
constexpr float number_margin = 1.5f;
constexpr std::size_t run_numbers_max = 2000;
// Past this a double no longer holds every whole number, so the value cannot be meant as an integer.
constexpr double integer_magnitude_max = 9e15;

bool is_number_type(InputType t) {
    switch (t) {
        case InputType::Number:
        case InputType::Integer: return true;
        case InputType::Choice:
        case InputType::Text:
        case InputType::Boolean:
        case InputType::Vector:
        case InputType::Matrix:
        case InputType::Edges: return false;
    }
    return false;
}

// The depth of list an input takes: 1 for a vector, 2 for a matrix or edges, 0 for no list.
std::size_t suited_depth(InputType t) {
    switch (t) {
        case InputType::Vector: return 1;
        case InputType::Matrix:
        case InputType::Edges: return 2;
        case InputType::Number:
        case InputType::Integer:
        case InputType::Choice:
        case InputType::Text:
        case InputType::Boolean: return 0;
    }
    return 0;
}

bool is_list_type(InputType t) {
    return suited_depth(t) != 0;
}

std::size_t list_depth(const JsonValue& v) {
    if (!v.is_array()) return 0;
    if (v.items().empty()) return 1;
    return 1 + list_depth(v.items().front());
}

bool is_dimensionless(const Dimension& d) {
    return d == Dimension{};
}

// The dimension of a dimensional input's kind; none for a pure number.
const Dimension* input_dimension(const PlacerState& s, const InputSpec& input) {
    return input_texts(s, input).dimension();
}

bool is_whole_integer(double x) {
    return x - std::trunc(x) == 0.0 && std::fabs(x) <= integer_magnitude_max;
}

void flag(PlacerState& s, std::size_t first, std::size_t count) {
    for (std::size_t i = first; i < first + count && i < s.used_tokens.size(); ++i) s.used_tokens[i] = true;
}

template <typename Qualifies>
std::vector<const InputSpec*> open_inputs(const PlacerState& s, Qualifies qualifies) {
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& input : s.procedure.inputs)
        if (qualifies(input.type) && !s.placed_values.contains(input.symbol)) inputs.push_back(&input);
    return inputs;
}

void place(PlacerState& s, const std::string& symbol, InputValue value) {
    s.placed_values.insert_or_assign(symbol, std::move(value));
}

// Stage 1 --------------------------------------------------------------------

bool ends_word_value(const std::vector<QuestionToken>& tokens, std::size_t p) {
    if (p >= tokens.size()) return true;
    const std::string& t = tokens[p].text;
    return t == "!" || t == "," || t == "." || t == ";" || t == "?" || tokens[p].lower == "and";
}

// Symbols are written in Latin letters, as a keyboard types them: "ω = 10 rad/s" is w, "ωn" wn,
// "ζ" zeta, "τ" tau, "β" beta, "μnCox" muncox.
std::string latin_symbol(const std::string& lower) {
    static constexpr std::pair<std::string_view, std::string_view> letters[] = {
        {"ω", "w"},     {"ζ", "zeta"}, {"τ", "tau"}, {"β", "beta"},
        {"θ", "theta"}, {"φ", "phi"},  {"μ", "mu"},  {"µ", "mu"}};
    std::string out = lower;
    // Every Greek letter is written in bytes past ASCII.
    if (std::ranges::all_of(lower, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return out;
    for (const auto& [greek, latin] : letters)
        for (std::size_t at = out.find(greek); at != std::string::npos;
             at = out.find(greek, at + latin.size()))
            out.replace(at, greek.size(), latin);
    return out;
}

// Of one dimension but for the radians: "b = 1e-4 N m s" of a friction "in N*m*s/rad", as texts on
// motors write it, the radian being a ratio.
bool alike_but_radians(Dimension a, Dimension b) {
    a[BaseDim::Rad] = {};
    b[BaseDim::Rad] = {};
    return a == b;
}

// A pure number in the unit its meaning names: "kn = 100 uA/V^2" is 0.0001 for kn "in A/V^2".
std::optional<double> in_meaning_unit(const PlacerState& s, const InputSpec& input, double x,
                                      const UnitReading& u) {
    const std::optional<Unit>& unit = input_texts(s, input).meaning_unit;
    if (!unit || !alike_but_radians(unit->dimension, u.unit.dimension) || u.unit.offset != 0.0)
        return std::nullopt;
    return unit_convert(x, u.unit, *unit);
}

std::optional<InputValue> assigned_number(PlacerState& s, const InputSpec& input, std::size_t p) {
    const QuestionToken& token = s.tokens[p];
    const std::optional<UnitReading> u = unit_after(s, p);
    if (const Dimension* dim = input_dimension(s, input)) {
        // "T = 0": zero needs no unit, but for a temperature, whose zero its scale says.
        if (!u && token.number == 0.0 && (*dim)[BaseDim::K].num == 0)
            if (const auto kind = s.pack.kinds.find(input.kind); kind != s.pack.kinds.end())
                return InputValue::text(token.text + " " + kind->second.unit);
        if (!u || u->unit.dimension != *dim) {
            add_doubt(s, fmt::format("{} needs a unit of its kind", input.symbol));
            return std::nullopt;
        }
        flag(s, p + 1, u->token_count);
        return InputValue::text(token.text + " " + u->unit_text);
    }
    if (u && !is_dimensionless(u->unit.dimension)) {
        if (const std::optional<double> x = in_meaning_unit(s, input, token.number, *u)) {
            flag(s, p + 1, u->token_count);
            return InputValue::floating(*x);
        }
        add_doubt(s, fmt::format("{} is a pure number, but a unit is written after it", input.symbol));
        return std::nullopt;
    }
    if (p + 1 < s.tokens.size() && s.tokens[p + 1].text == "%") {
        flag(s, p + 1, 1);
        return InputValue::floating(shortest_digits_times_power(token.number, -2));
    }
    return InputValue::floating(token.number);
}

std::optional<JsonValue> list_in_written_unit(PlacerState& s, std::size_t p, JsonValue list,
                                              const InputSpec* input);

// "[0 1; -2 -3]", "[0; 1]", "[1 0]": a matrix as texts on control write it, its rows parted by
// semicolons and its entries by blanks or commas, each row as long; one row is a vector.
std::optional<JsonValue> matrix_as_written(std::string_view text) {
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    const bool parted = text.find(';') != std::string_view::npos;
    std::vector<JsonValue> rows;
    std::size_t width = 0;
    std::size_t pos = 1;
    while (true) {
        std::vector<JsonValue> row;
        while (true) {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == ',')) ++pos;
            if (pos >= text.size() || text[pos] == ';' || text[pos] == ']') break;
            const std::size_t end = text.find_first_of(" \t,;]", pos);
            const std::string_view entry = text.substr(pos, end - pos);
            if (!is_decimal_number_text(entry)) return std::nullopt;
            const double x = decimal_number_value(entry);
            if (!std::isfinite(x) || row.size() == number_list_items_max) return std::nullopt;
            row.push_back(JsonValue::number_or_null(x));
            pos = end;
        }
        if (row.empty() || (width != 0 && row.size() != width) || rows.size() == number_list_items_max)
            return std::nullopt;
        width = row.size();
        rows.push_back(JsonValue::array(std::move(row)));
        if (pos >= text.size()) return std::nullopt;
        if (text[pos++] == ']') break;
    }
    if (pos != text.size()) return std::nullopt;
    if (!parted) return rows.front();
    return JsonValue::array(std::move(rows));
}

// "B = [0; 1]", "C = [[1, 0]]": a matrix of one column or of one row written for a vector is that
// vector.
JsonValue as_vector(JsonValue list) {
    const std::vector<JsonValue>& rows = list.items();
    if (rows.empty() || !std::ranges::all_of(rows, [](const JsonValue& row) { return row.is_array(); }))
        return list;
    if (rows.size() == 1) return rows.front();
    if (!std::ranges::all_of(rows, [](const JsonValue& row) { return row.items().size() == 1; })) return list;
    std::vector<JsonValue> entries;
    for (const JsonValue& row : rows) entries.push_back(row.items().front());
    return JsonValue::array(std::move(entries));
}

}  // namespace

std::optional<InputValue> assigned_value(PlacerState& s, const InputSpec& input, std::size_t p) {
    const QuestionToken& token = s.tokens[p];
    switch (token.kind) {
        case TokenKind::Word:
            if (input.type != InputType::Choice && input.type != InputType::Text) return std::nullopt;
            if (ends_word_value(s.tokens, p + 1)) return InputValue::text(token.text);
            add_doubt(s,
                      fmt::format("{} is written as an expression this reader does not read", input.symbol));
            return std::nullopt;
        case TokenKind::Number:
            if (!is_number_type(input.type)) return std::nullopt;
            return assigned_number(s, input, p);
        case TokenKind::List: {
            if (is_number_type(input.type)) return std::nullopt;
            std::optional<JsonValue> list = parse_number_list(token.text);
            if (!list) list = matrix_as_written(token.text);
            if (!list) return std::nullopt;
            if (input.type == InputType::Vector) list = as_vector(std::move(*list));
            list = list_in_written_unit(s, p, std::move(*list), &input);
            if (!list) return std::nullopt;
            return InputValue::list(std::move(*list));
        }
        case TokenKind::Symbol: return std::nullopt;
    }
    return std::nullopt;
}

namespace {

// Stage 2 --------------------------------------------------------------------

struct StatedList {
    std::size_t position = 0;
    JsonValue value = JsonValue::null();
};

// The tokens of the unit written after the number at p: none, or those of its unit.
std::size_t unit_token_count(const PlacerState& s, std::size_t p) {
    if (p < s.tokens.size() && s.tokens[p].kind == TokenKind::Number) {
        const UnitReading* u = unit_of_number(s, p);
        return u != nullptr ? u->token_count : 0;
    }
    const std::optional<UnitReading> u = unit_after(s, p);
    return u ? u->token_count : 0;
}

const InputSpec* unit_text_input(const PlacerState& s);

// A list input in a unit of this one's dimension, or one whose list carries its unit as an input.
bool takes_list_of(const PlacerState& s, const UnitReading& u) {
    if (unit_text_input(s) != nullptr) return true;
    return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& i) {
        if (!is_list_type(i.type) || i.list_unit.empty()) return false;
        const auto unit = parse_unit(i.list_unit);
        return unit && unit->dimension == u.unit.dimension;
    });
}

// "in series with", "connected in parallel with" from p: the first token past the phrase, else p.
std::size_t past_joining_phrase(const std::vector<QuestionToken>& tokens, std::size_t p) {
    std::size_t at = p;
    if (at < tokens.size() && (tokens[at].lower == "connected" || tokens[at].lower == "placed")) ++at;
    if (at + 2 < tokens.size() && tokens[at].lower == "in" &&
        (tokens[at + 1].lower == "series" || tokens[at + 1].lower == "parallel") &&
        tokens[at + 2].lower == "with")
        return at + 3;
    return p;
}

// Numbers written "1, 2, 3" or "1, 2 and 3", each with its unit or one unit after the last
// ("100 ohm, 220 ohm and 330 ohm", "100, 220 and 470 ohm"): the positions of the run's numbers.
std::vector<std::size_t> comma_run(const PlacerState& s, std::size_t t) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    std::vector<std::size_t> run{t};
    const auto is_article = [&](std::size_t p) {
        return p < tokens.size() && (tokens[p].lower == "a" || tokens[p].lower == "an");
    };
    while (run.size() < run_numbers_max) {
        std::size_t p = run.back() + 1 + unit_token_count(s, run.back());
        // "a 12 ohm resistor and a 6 ohm resistor", "a 4 uF and a 12 uF capacitor": each value may
        // name its component and take an article, when its unit is of a list the capability takes.
        const bool with_unit = p != run.back() + 1 && takes_list_of(s, *unit_of_number(s, run.back()));
        if (with_unit && p < tokens.size() && s.words.value_nouns[p] && p + 1 < tokens.size() &&
            (tokens[p + 1].text == "," || tokens[p + 1].lower == "and"))
            ++p;
        // "a 12 Ω resistor (connected) in parallel with a 4 Ω resistor": the phrase joins the two values.
        std::size_t joined = p;
        if (with_unit && joined < tokens.size() && s.words.value_nouns[joined]) ++joined;
        if (with_unit && joined < tokens.size() &&
            (tokens[joined].lower == "is" || tokens[joined].lower == "are"))
            ++joined;
        if (with_unit)
            if (const std::size_t past = past_joining_phrase(tokens, joined); past != joined) {
                p = is_article(past) ? past + 1 : past;
                if (p >= tokens.size() || tokens[p].kind != TokenKind::Number || s.used_tokens[p]) break;
                run.push_back(p);
                continue;
            }
        bool comma = false;
        if (p < tokens.size() && tokens[p].text == ",") {
            ++p;
            comma = true;
            if (with_unit && is_article(p)) ++p;
        }
        bool and_seen = false;
        if (p < tokens.size() && tokens[p].lower == "and") {
            ++p;
            and_seen = true;
            if (with_unit && is_article(p)) ++p;
            // "1, 2 and 3, 4": the number after "and" opens a list of its own.
            if (p + 1 < tokens.size() && tokens[p + 1].text == ",") break;
        } else if (!comma) {
            break;
        }
        // "a 4 uF capacitor and two 6 uF capacitors": the count goes with the value after it.
        if (with_unit && p + 1 < tokens.size() && count_word(tokens[p].lower) &&
            tokens[p + 1].kind == TokenKind::Number)
            ++p;
        if (p >= tokens.size() || tokens[p].kind != TokenKind::Number || s.used_tokens[p]) break;
        // "10 kohm resistors and a 5 kohm feedback resistor": a value whose component is named apart
        // from the first's, by a word of an input of its own, is no entry of the same list.
        if (with_unit) {
            const std::size_t first_noun = run.front() + 1 + unit_token_count(s, run.front());
            const std::size_t q = p + 1 + unit_token_count(s, p);
            const auto names_own_input = [&](const std::string& w) {
                return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& input) {
                    return is_number_type(input.type) && input_texts(s, input).words.contains(w);
                });
            };
            if (first_noun < tokens.size() && s.words.value_nouns[first_noun] && q + 1 < tokens.size() &&
                s.words.value_nouns[q] && tokens[q + 1].kind == TokenKind::Word &&
                s.words.normal_forms[q + 1] == s.words.normal_forms[first_noun] &&
                names_own_input(s.words.normal_forms[q]))
                break;
        }
        run.push_back(p);
        if (and_seen) break;
    }
    return run;
}

JsonValue run_array(const PlacerState& s, const std::vector<std::size_t>& run) {
    std::vector<JsonValue> items;
    for (std::size_t p : run) items.push_back(JsonValue::number_or_null(s.tokens[p].number));
    return JsonValue::array(std::move(items));
}

// The units of a run: every number's own, or the last one's for all. None when the run has no
// unit; a run with units of several dimensions, or with some numbers bare, is no list of values.
struct RunUnits {
    bool consistent = true;
    std::vector<const UnitReading*> units{};  // the question's own readings; none for a bare number
};

RunUnits run_units(const PlacerState& s, const std::vector<std::size_t>& run) {
    RunUnits out;
    for (std::size_t p : run) out.units.push_back(unit_of_number(s, p));
    const std::size_t with_unit =
        std::ranges::count_if(out.units, [](const UnitReading* u) { return u != nullptr; });
    if (with_unit == 0) return out;
    if (with_unit == 1 && out.units.back()) {
        for (auto& u : out.units) u = out.units.back();
        return out;
    }
    out.consistent =
        with_unit == out.units.size() && std::ranges::all_of(out.units, [&](const auto& u) {
            return u->unit.dimension == out.units.front()->unit.dimension && u->unit.offset == 0.0;
        });
    return out;
}

const InputSpec* unit_text_input(const PlacerState& s) {
    const auto input = std::ranges::find_if(s.procedure.inputs, [](const InputSpec& i) {
        return i.symbol == "unit" && i.type == InputType::Text;
    });
    return input == s.procedure.inputs.end() ? nullptr : &*input;
}

// Values with units go into a list in one unit: the last value's, when the capability takes
// the list's unit as an input of its own ("101 nF and 0.1 uF" are 0.101 and 0.1 uF), else SI
// ("4.7 kohm and 10 kohm" are 4700 and 10000 ohm).
JsonValue run_array_in_unit(PlacerState& s, const std::vector<std::size_t>& run, const RunUnits& units) {
    if (!units.units.front()) return run_array(s, run);
    const InputSpec* unit_input = unit_text_input(s);
    const UnitReading& last = *units.units.back();
    const Unit base = unit_input != nullptr ? last.unit : Unit{};
    std::vector<JsonValue> items;
    for (std::size_t i = 0; i < run.size(); ++i)
        items.push_back(
            JsonValue::number_or_null(unit_convert(s.tokens[run[i]].number, units.units[i]->unit, base)));
    if (unit_input != nullptr && !s.placed_values.contains(unit_input->symbol))
        place(s, unit_input->symbol, InputValue::text(last.unit_text));
    return JsonValue::array(std::move(items));
}

// Values with units make a list only for a list input that can take them: one in a unit of
// their dimension, or one whose unit the pack does not fix ("10 V and 20 V" are no resistances).
bool some_list_input_takes(const PlacerState& s, const RunUnits& units) {
    if (!units.units.front()) return true;
    const Dimension& dimension = units.units.front()->unit.dimension;
    return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& i) {
        if (!is_list_type(i.type)) return false;
        if (i.list_unit.empty()) return true;
        const auto unit = parse_unit(i.list_unit);
        return unit && unit->dimension == dimension;
    });
}

// "with don't cares 3 and 7", "minterms 1 and 3": two plain numbers joined by "and" make a list when the
// word just before them is a piece of the symbol of a list input of plain numbers ("1, 2 and 3, 4" are
// two pairs).
bool list_named_before(const PlacerState& s, std::size_t t) {
    if (t == 0 || s.tokens[t - 1].kind != TokenKind::Word || t + 1 >= s.tokens.size() ||
        s.tokens[t + 1].lower != "and")
        return false;
    const std::string_view word = s.tokens[t - 1].lower;
    return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& i) {
        if (!is_list_type(i.type) || !i.list_unit.empty()) return false;
        std::string_view symbol = input_texts(s, i).symbol_lower;
        while (!symbol.empty()) {
            const std::size_t cut = std::min(symbol.find('_'), symbol.size());
            if (symbol.substr(0, cut) == word) return true;
            symbol.remove_prefix(std::min(cut + 1, symbol.size()));
        }
        return false;
    });
}

JsonValue scaled_numbers(const JsonValue& v, double factor) {
    if (v.is_number()) return JsonValue::number_or_null(json_number_to_double(v.number_text()) * factor);
    if (!v.is_array()) return v;
    std::vector<JsonValue> items;
    for (const JsonValue& item : v.items()) items.push_back(scaled_numbers(item, factor));
    return JsonValue::array(std::move(items));
}

// Whether a unit may follow a list: the capability takes the list's unit as an input, or the list's
// input (unassigned: some list input) is in a unit of its own.
bool list_may_carry_unit(const PlacerState& s, const InputSpec* input) {
    if (unit_text_input(s) != nullptr) return true;
    if (input != nullptr) return !input->list_unit.empty();
    return std::ranges::any_of(
        s.procedure.inputs, [](const InputSpec& i) { return is_list_type(i.type) && !i.list_unit.empty(); });
}

// "R = [1, 2.2] kohm", "[100, 200] mV": one unit after a bracketed list is every value's, read as
// the values written each with it would be (run_array_in_unit); left unread it would take the
// numbers for ohms or volts. Only flat lists of a capability whose lists carry a unit are read
// so (input is the list's own input when it is assigned); a unit that no such list takes drops
// the list with a doubt.
std::optional<JsonValue> list_in_written_unit(PlacerState& s, std::size_t p, JsonValue list,
                                              const InputSpec* input) {
    if (!list_may_carry_unit(s, input) || list_depth(list) != 1) return list;
    const std::optional<UnitReading> u = unit_after(s, p);
    if (!u) return list;
    bool taken = takes_list_of(s, *u);
    if (input != nullptr && !input->list_unit.empty()) {
        const auto own = parse_unit(input->list_unit);
        taken = own && own->dimension == u->unit.dimension;
    }
    if (!taken || u->unit.offset != 0.0) {
        add_doubt(s, fmt::format("the unit {} after a list is not one of its values' kind", u->unit_text));
        flag(s, p, 1 + u->token_count);  // dropped whole, so that no later stage reads it as bare numbers
        return std::nullopt;
    }
    flag(s, p + 1, u->token_count);
    const InputSpec* unit_input = unit_text_input(s);
    if (unit_input == nullptr) return scaled_numbers(list, u->unit.scale);
    if (!s.placed_values.contains(unit_input->symbol))
        place(s, unit_input->symbol, InputValue::text(u->unit_text));
    return list;
}

// "two 10 kΩ resistors and a 5 kΩ resistor": a count just before a value with a unit writes the
// value once for each component it counts.
std::pair<std::vector<std::size_t>, RunUnits> with_counts(const PlacerState& s,
                                                          const std::vector<std::size_t>& run,
                                                          const RunUnits& units) {
    std::pair<std::vector<std::size_t>, RunUnits> out;
    for (std::size_t k = 0; k < run.size(); ++k) {
        const std::size_t p = run[k];
        const bool own_unit = p + 1 < s.tokens.size() && unit_of_number(s, p) != nullptr;
        const std::optional<std::size_t> count =
            own_unit && p > 0 ? count_word(s.tokens[p - 1].lower) : std::nullopt;
        for (std::size_t n = 0; n < count.value_or(1); ++n) {
            out.first.push_back(p);
            out.second.units.push_back(units.units[k]);
        }
    }
    return out;
}

// "[[10, -4], [-4, 12]] [I1, I2] = [20, 0]": the symbols between a matrix and "=" name the unknowns the
// system is solved for, no value.
bool is_unknowns_vector(const PlacerState& s, std::size_t t) {
    const std::string& text = s.tokens[t].text;
    if (t == 0 || t + 1 >= s.tokens.size() || s.tokens[t + 1].text != "=" ||
        s.tokens[t - 1].kind != TokenKind::List || !text.starts_with('['))
        return false;
    // Entries of letters and digits only, each opening with a letter.
    bool entry_start = true;
    for (const char c : std::string_view(text).substr(1, text.size() - 2)) {
        if (c == ',' || c == ' ' || c == ';') {
            entry_start = true;
            continue;
        }
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit) return false;
        if (entry_start && !letter) return false;
        entry_start = false;
    }
    return true;
}

std::vector<StatedList> collect_stated_lists(PlacerState& s) {
    const bool has_list_input =
        std::ranges::any_of(s.procedure.inputs, [](const InputSpec& i) { return is_list_type(i.type); });
    // "Σm(0,1,2,4)", "d(6,7)": a list written against the word before it is that notation's, no point.
    const auto is_pair = [&](std::size_t p) {
        const QuestionToken& t = s.tokens[p];
        return t.kind == TokenKind::List && t.text.starts_with('(') &&
               !(p > 0 && !t.space_before && s.tokens[p - 1].kind == TokenKind::Word);
    };
    const auto pairs = std::ranges::count_if(s.words.value_places, is_pair);
    std::vector<StatedList> lists;
    std::size_t past = 0;  // the first place not taken by a run read already
    for (std::size_t t : s.words.value_places) {
        if (t < past || s.used_tokens[t]) continue;
        const QuestionToken& token = s.tokens[t];
        if (token.kind == TokenKind::List) {
            if (is_pair(t) && pairs >= 2)
                add_doubt(s, "points written as pairs are read only by a documented form");
            std::optional<JsonValue> list = parse_number_list(token.text);
            if (!list) list = matrix_as_written(token.text);
            if (list) {
                std::optional<JsonValue> in_unit = list_in_written_unit(s, t, std::move(*list), nullptr);
                if (in_unit) lists.push_back(StatedList{t, std::move(*in_unit)});
            } else if (!is_unknowns_vector(s, t)) {
                add_doubt(s, "a list that is not a list of numbers");
            }
            flag(s, t, 1);
        } else if (token.kind == TokenKind::Number && has_list_input) {
            const std::vector<std::size_t> run = comma_run(s, t);
            const RunUnits units = run_units(s, run);
            // Two values make a list only when their units say they are of one kind, or when the word
            // before them names the list (list_named_before).
            const bool with_units = units.consistent && units.units.front() != nullptr;
            const bool long_enough =
                run.size() >= (with_units ? 2 : 3) || (run.size() == 2 && list_named_before(s, t));
            if (!units.consistent || !long_enough || !some_list_input_takes(s, units)) continue;
            for (std::size_t p : run) flag(s, p, 1 + unit_token_count(s, p));
            const auto [counted, counted_units] = with_counts(s, run, units);
            lists.push_back(StatedList{t, run_array_in_unit(s, counted, counted_units)});
            past = run.back() + unit_token_count(s, run.back()) + 1;
        }
    }
    return lists;
}

void place_lists_in_order(PlacerState& s, std::vector<StatedList>& lists,
                          const std::vector<const InputSpec*>& inputs) {
    std::size_t cursor = 0;
    for (StatedList& list : lists) {
        const std::size_t depth = list_depth(list.value);
        bool placed = false;
        while (cursor < inputs.size()) {
            const InputSpec& input = *inputs[cursor];
            if (suited_depth(input.type) == depth) {
                place(s, input.symbol, InputValue::list(std::move(list.value)));
                ++cursor;
                placed = true;
                break;
            }
            if (input.required) break;
            ++cursor;
        }
        if (!placed) ++s.reading.unplaced;
    }
}

// Several lists for several inputs: the words before each list say which is which.
bool place_lists_by_words(PlacerState& s, std::vector<StatedList>& lists,
                          const std::vector<const InputSpec*>& inputs) {
    ScoreMatrix scores(lists.size(), inputs.size());
    bool any_score = false;
    for (std::size_t r = 0; r < lists.size(); ++r)
        for (std::size_t c = 0; c < inputs.size(); ++c) {
            if (suited_depth(inputs[c]->type) != list_depth(lists[r].value)) continue;
            scores[r][c] =
                context_score(value_context_words(s.tokens, s.words.context_words, lists[r].position, 0),
                              input_texts(s, *inputs[c]).kind_words, s.index.word_weights);
            any_score = any_score || scores[r][c] > 0.0f;
        }
    ScoreAssignment assigned = assign_by_score(scores, list_margin);
    // "Σm(0,1,2,4) with don't cares d(6,7)": the words name every list but one, and the one whose words
    // name no input goes to the one list input left for it.
    if (assigned.open_rows.size() == 1) {
        const std::size_t r = assigned.open_rows.front();
        std::vector<std::size_t> suited;
        for (std::size_t c : assigned.open_columns)
            if (suited_depth(inputs[c]->type) == list_depth(lists[r].value)) suited.push_back(c);
        const bool unnamed =
            std::ranges::all_of(assigned.open_columns, [&](std::size_t c) { return scores[r][c] <= 0.0f; });
        if (unnamed && suited.size() == 1 && !assigned.pairs.empty()) {
            assigned.pairs.emplace_back(r, suited.front());
            assigned.open_rows.clear();
        }
    }
    if (assigned.open_rows.empty()) {
        for (const auto& [r, c] : assigned.pairs)
            place(s, inputs[c]->symbol, InputValue::list(std::move(lists[r].value)));
        return true;
    }
    if (any_score) add_doubt(s, "which list is which is not clear from the words before them");
    return false;
}

// Stage 3 --------------------------------------------------------------------

struct StatedNumber {
    std::size_t position = 0;
    double x = 0.0;
    const UnitReading* unit = nullptr;  // the question's own reading, none without a unit
    bool percent = false;
    bool plain = true;                                  // no unit, or a dimensionless one
    const std::vector<ContextWord>* context = nullptr;  // the question's own, never none once stated
};

StatedNumber stated_number(const PlacerState& s, std::size_t p) {
    StatedNumber n{p, s.tokens[p].number, unit_of_number(s, p)};
    n.percent = p + 1 < s.tokens.size() && s.tokens[p + 1].text == "%";
    n.context = &s.words.number_contexts[p];  // past the unit or the "%", read once per question
    n.plain = !n.unit || is_dimensionless(n.unit->unit.dimension);
    return n;
}

std::vector<StatedNumber> stated_numbers(const PlacerState& s) {
    std::vector<StatedNumber> numbers;
    numbers.reserve(s.words.number_places.size());
    for (std::size_t p : s.words.number_places) {
        if (s.used_tokens[p]) continue;
        if (p > 0 && s.tokens[p - 1].text == "^") continue;  // an exponent, not a value
        numbers.push_back(stated_number(s, p));
    }
    return numbers;
}

bool number_suits(const PlacerState& s, const StatedNumber& n, const InputSpec& input) {
    if (const Dimension* dim = input_dimension(s, input)) {
        if (!n.unit || n.unit->unit.dimension != *dim) return false;
    } else if (!n.plain && !in_meaning_unit(s, input, n.x, *n.unit)) {
        return false;
    }
    return input.type != InputType::Integer || (is_whole_integer(n.x) && !n.percent);
}

bool has_only_generic_words(std::string_view meaning) {
    return std::ranges::all_of(pack_text_words(meaning), [](const std::string& w) {
        return is_generic_noun(w) || utf8_length(w) == 1;
    });
}

// A number that no input claimed by its words, and one required input whose
// meaning says nothing specific: the number is that input's, unless it is
// worded like a result.
std::optional<std::size_t> leftover_input(const PlacerState& s, const std::vector<StatedNumber>& numbers,
                                          const std::vector<const InputSpec*>& inputs,
                                          const ScoreMatrix& scores, const ScoreAssignment& assigned) {
    if (assigned.open_rows.size() != 1) return std::nullopt;
    const std::size_t row = assigned.open_rows[0];
    std::optional<std::size_t> column;
    for (std::size_t c : assigned.open_columns) {
        if (!inputs[c]->required) continue;
        if (column) return std::nullopt;
        column = c;
    }
    if (!column || std::ranges::any_of(scores[row], [](float v) { return v != 0.0f; })) return std::nullopt;
    const StatedNumber& n = numbers[row];
    const InputSpec& input = *inputs[*column];
    if (input_dimension(s, input) != nullptr || !n.plain) return std::nullopt;
    if (input.type == InputType::Integer && !is_whole_integer(n.x)) return std::nullopt;
    // A whole-number input takes the one whole number left over: "Represent -100 as a 16-bit ..." has
    // no word for the signed whole number it gives.
    if (input.type != InputType::Integer && !has_only_generic_words(input.meaning)) return std::nullopt;
    for (const OutputSpec& output : s.procedure.outputs)
        if (context_score(*n.context, output_texts(s, output).meaning_set, s.index.word_weights) > 0.0f)
            return std::nullopt;
    return column;
}

// A number whose unit fits exactly one open input, which no other open number fits, is that
// input's value whatever the words around it: "a 50 mH inductor carrying 2 A" has one inductance
// and one current. Two numbers or two inputs of one dimension stay open: that needs words.
void pair_by_unit(const PlacerState& s, const std::vector<StatedNumber>& numbers,
                  const std::vector<const InputSpec*>& inputs, ScoreAssignment& assigned) {
    const auto fits = [&](std::size_t r, std::size_t c) {
        return !numbers[r].plain && input_dimension(s, *inputs[c]) != nullptr &&
               number_suits(s, numbers[r], *inputs[c]);
    };
    std::vector<std::pair<std::size_t, std::size_t>> found;
    for (std::size_t r : assigned.open_rows) {
        std::optional<std::size_t> column;
        std::size_t count = 0;
        for (std::size_t c : assigned.open_columns)
            if (fits(r, c)) column = c, ++count;
        if (count != 1) continue;
        const auto rivals = std::ranges::count_if(assigned.open_rows,
                                                  [&](std::size_t other) { return fits(other, *column); });
        if (rivals == 1) found.emplace_back(r, *column);
    }
    for (const auto& [r, c] : found) {
        assigned.pairs.emplace_back(r, c);
        std::erase(assigned.open_rows, r);
        std::erase(assigned.open_columns, c);
    }
}

// A number with a unit describes a result only of that result's dimension: in "the energy
// stored in a 50 mH inductor" the words before 50 mH name the energy, which 50 mH cannot be.
// A plain number, a truth value or a text is no value with a unit either; a result of no
// known kind might be anything.
bool could_be_output(const PlacerState& s, const StatedNumber& n, const OutputSpec& output) {
    if (n.plain) return true;
    if (output.kind == "number" || output.kind == "boolean" || output.kind == "text") return false;
    const auto kind = s.pack.kinds.find(output.kind);
    return kind == s.pack.kinds.end() || kind->second.dimension == n.unit->unit.dimension;
}

// The weight of the two words just before a value and of the word just after it (value_context_words).
constexpr float near_word_weight = 1.0f;

// Of the words around a value, the nearest that one of the two sets holds and the other does not
// says which the value is: "the output code for an input voltage of 3.3 V" is an input voltage,
// whatever the words further off name. Nearest means heaviest: the word just after the value and
// its unit, then the two words before it, then the further ones.
// Only the near words decide, and not those of the capability's name, which say what the circuit is
// ("a 208 V three-phase supply" is no phase voltage).
bool nearest_says_result(const std::vector<ContextWord>& context, const WordSet& result, const WordSet& own,
                         const std::vector<std::string>& name) {
    std::vector<const ContextWord*> by_nearness;
    for (const ContextWord& c : context)
        if (c.weight >= near_word_weight && std::ranges::find(name, c.word) == name.end())
            by_nearness.push_back(&c);
    std::ranges::stable_sort(by_nearness, std::ranges::greater{}, &ContextWord::weight);
    for (const ContextWord* c : by_nearness) {
        const bool in_result = result.contains(c->word);
        if (in_result != own.contains(c->word)) return in_result;
    }
    return false;
}

void doubt_result_wording(PlacerState& s, const StatedNumber& n, const InputSpec& input) {
    // "What is its gain in dB at 1 kHz?": a value after "at" is where the result is taken, not the result;
    // "What current flows through R1 when 2 A is divided ...": one after "when" or "if" is a given, as is
    // one a circuit is "across".
    if (n.position > 0) {
        const std::string& before = s.tokens[n.position - 1].lower;
        if (before == "at" || before == "when" || before == "if" || before == "across") return;
    }
    const WordSet& own_words = input_texts(s, input).kind_words;
    const float own = context_score(*n.context, own_words, s.index.word_weights);
    for (const OutputSpec& output : s.procedure.outputs) {
        if (!could_be_output(s, n, output)) continue;
        const WordSet& result = output_texts(s, output).piece_words;
        if (context_score(*n.context, result, s.index.word_weights) <= own ||
            !nearest_says_result(*n.context, result, own_words, s.texts.name_words))
            continue;
        add_doubt(s, fmt::format("the words before {} describe a result, not {}", s.tokens[n.position].text,
                                 input.symbol));
        return;
    }
}

// "connected in series across a 100 V, 50 Hz supply. Find the impedance.": a value of a quantity that
// no input of the capability takes, nor any of its lists, and that none of its results could be,
// states the setting of the parts of a problem that follow; it is left over without a doubt where the
// question names a result of the capability (check_target). A value that some input could take, or a
// result could be, still says the reading is not whole.
bool is_setting_value(const PlacerState& s, const StatedNumber& n) {
    if (n.plain || n.percent || n.unit->unit.offset != 0.0 || takes_list_of(s, *n.unit)) return false;
    return std::ranges::none_of(s.procedure.inputs,
                                [&](const InputSpec& input) { return number_suits(s, n, input); }) &&
           std::ranges::none_of(s.procedure.outputs,
                                [&](const OutputSpec& output) { return could_be_output(s, n, output); });
}

InputValue number_value(const PlacerState& s, const StatedNumber& n, const InputSpec& input) {
    if (input_dimension(s, input) != nullptr && n.unit)
        return InputValue::text(s.tokens[n.position].text + " " + n.unit->unit_text);
    if (!n.plain)
        if (const std::optional<double> x = in_meaning_unit(s, input, n.x, *n.unit))
            return InputValue::floating(*x);
    if (n.percent && uni_lower(input.meaning).find("percent") == std::string::npos)
        return InputValue::floating(shortest_digits_times_power(n.x, -2));
    // The number suits an integer input only when it is whole and within 9e15, so it converts exactly.
    if (input.type == InputType::Integer) return InputValue::integer(static_cast<std::int64_t>(n.x));
    return InputValue::floating(n.x);
}

// "connected to a 10 V step at t = 0. Find the voltage at t = 0.1 s": a bare zero time, where the
// question gives the same symbol again, is the instant the circuit switches, not the time asked.
bool is_switching_instant(const PlacerState& s, const InputSpec& input, std::size_t i, std::size_t at) {
    const QuestionToken& value = s.tokens[at];
    if (input.kind != "time" || value.kind != TokenKind::Number || value.number != 0.0 ||
        unit_of_number(s, at) != nullptr)
        return false;
    return std::ranges::any_of(s.words.assignment_places, [&](std::size_t j) {
        return j != i && s.tokens[j].lower == s.tokens[i].lower &&
               s.tokens[j + 2].kind == TokenKind::Number && s.tokens[j + 2].number != 0.0;
    });
}

// "R1": an entry of a list input's, with the place of its symbol and of the value it is given.
struct NumberedEntry {
    const InputSpec* list = nullptr;
    std::size_t symbol = 0;
    std::size_t value = 0;
};

// The value at the end of a chain of equal symbols from the assignment at i ("R1 = R2 = 10 kΩ").
std::size_t chain_end(const std::vector<QuestionToken>& tokens, std::size_t i) {
    std::size_t at = i + 2;
    while (at + 2 < tokens.size() && tokens[at].kind == TokenKind::Word && tokens[at + 1].text == "=")
        at += 2;
    return at;
}

// "R1 = 10 kΩ and R2 = 20 kΩ" for a capability that takes its resistors as one list R: two or more
// numbered entries, each a value with its unit, make the list in the order written. Fewer, or a list
// given already, are left to the other readings.
void place_numbered_entries(PlacerState& s, std::span<const NumberedEntry> entries) {
    for (const InputSpec& input : s.procedure.inputs) {
        std::vector<std::size_t> run;
        for (const NumberedEntry& e : entries)
            if (e.list == &input) run.push_back(e.value);
        if (run.size() < 2 || s.placed_values.contains(input.symbol)) continue;
        const RunUnits units = run_units(s, run);
        if (!units.consistent || !units.units.front() || !some_list_input_takes(s, units)) continue;
        place(s, input.symbol, InputValue::list(run_array_in_unit(s, run, units)));
        for (const NumberedEntry& e : entries) {
            if (e.list != &input) continue;
            flag(s, e.symbol, 2);
            flag(s, e.value, 1 + unit_token_count(s, e.value));
        }
    }
}

// "R1 = 10 kΩ and R2 = 90 kΩ" for an op-amp stage of two resistors, one of them the feedback resistor:
// as textbooks number them, R1 is the other one (to the input or to ground) and R2 the feedback one.
// Empty where the capability's resistors are not such a pair or the symbol is neither.
std::string numbered_stage_resistor(const PlacerState& s, std::string_view written) {
    if (written != "r1" && written != "r2") return {};
    const InputSpec* feedback = nullptr;
    const InputSpec* other = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.kind != "resistance") continue;
        const InputSpec*& slot = input.meaning.find("feedback") != std::string::npos ? feedback : other;
        if (slot != nullptr) return {};
        slot = &input;
    }
    if (feedback == nullptr || other == nullptr) return {};
    return input_texts(s, written == "r1" ? *other : *feedback).symbol_lower;
}

// "a zero at s = -2 and a pole at s = -10": a root of the left half-plane written by its place gives
// the input of that root's corner frequency, named by the root's word, its size. False where the
// assignment at i is no such place or no open input takes it.
bool place_root_location(PlacerState& s, std::size_t i) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    if (tokens[i].lower != "s" || i < 2 || tokens[i - 1].lower != "at" || i + 2 >= tokens.size())
        return false;
    const std::string& root = tokens[i - 2].lower;
    const QuestionToken& value = tokens[i + 2];
    if ((root != "zero" && root != "pole") || value.kind != TokenKind::Number || !(value.number < 0.0) ||
        unit_of_number(s, i + 2) != nullptr)
        return false;
    const auto input = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& in) {
        return in.kind == "angular_frequency" && in.meaning.starts_with(root) &&
               !s.placed_values.contains(in.symbol);
    });
    if (input == s.procedure.inputs.end()) return false;
    place(s, input->symbol, InputValue::floating(-value.number));
    flag(s, i, 3);
    return true;
}

// "R = [[10, -4], [-4, 8]] and V = [12, 0]" for the mesh equations A x = b: a matrix or a vector under a
// symbol that names no input here goes to the one open input of its shape, where there is one.
const InputSpec* sole_input_of_shape(const PlacerState& s, const QuestionToken& list) {
    const std::string_view text = list.text;
    const std::size_t open = text.find('[');
    // "[3 -1; -1 2]" is a matrix too, but "[1; 2]" one column, a vector.
    const std::optional<JsonValue> written = matrix_as_written(text);
    const bool rows = written && !written->items().empty() && written->items().front().is_array() &&
                      written->items().front().items().size() > 1;
    const bool matrix =
        (open != std::string_view::npos && text.find_first_not_of(" ", open + 1) != std::string_view::npos &&
         text[text.find_first_not_of(" ", open + 1)] == '[') ||
        rows;
    const InputType shape = matrix ? InputType::Matrix : InputType::Vector;
    const InputSpec* found = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != shape) continue;
        if (found != nullptr) return nullptr;
        found = &input;
    }
    if (found == nullptr || s.placed_values.contains(found->symbol)) return nullptr;
    return found;
}

// "Ra = 1.2 Ω" of a motor's armature resistance R, "Vs" of its supply voltage V: a symbol no input or
// result of the capability is written as, that is an input's symbol with the first letters of a word
// of that input's meaning after it, is that input's. Only where the letters point at one input.
const InputSpec* input_by_subscript(const PlacerState& s, std::string_view written) {
    constexpr std::size_t subscript_max = 2;
    if (std::ranges::any_of(s.texts.outputs, [&](const OutputTexts& t) { return t.symbol_lower == written; }))
        return nullptr;
    const InputSpec* found = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        const std::string& symbol = input_texts(s, input).symbol_lower;
        if (written.size() <= symbol.size() || written.size() > symbol.size() + subscript_max ||
            !written.starts_with(symbol))
            continue;
        const std::string_view subscript = written.substr(symbol.size());
        if (!std::ranges::all_of(subscript, [](char c) { return ascii_is_letter(c); })) continue;
        bool named = false;
        for (std::size_t at = 0; at < input.meaning.size() && !named;) {
            const std::size_t end = std::min(input.meaning.find(' ', at), input.meaning.size());
            const std::string_view word = std::string_view(input.meaning).substr(at, end - at);
            named = word.size() >= 3 && word.size() >= subscript.size() &&
                    ascii_equal_folded(word.substr(0, subscript.size()), subscript);
            at = end + 1;
        }
        if (!named) continue;
        if (found != nullptr) return nullptr;
        found = &input;
    }
    return found;
}

// "μnCox = 200 µA/V²" of kn, "process transconductance parameter mu_n Cox": a symbol that the meaning of
// one input writes out, in words run together, is that input's.
const InputSpec* input_written_in_meaning(const PlacerState& s, std::string_view written) {
    constexpr std::size_t run_max = 3;
    const InputSpec* found = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        std::vector<std::string> words;
        for (std::size_t at = 0; at < input.meaning.size();) {
            const std::size_t end = std::min(input.meaning.find(' ', at), input.meaning.size());
            std::string word = ascii_lower(std::string_view(input.meaning).substr(at, end - at));
            std::erase(word, '_');
            if (!word.empty()) words.push_back(std::move(word));
            at = end + 1;
        }
        bool named = false;
        for (std::size_t k = 0; k < words.size() && !named; ++k) {
            std::string run;
            for (std::size_t n = k; n < words.size() && n < k + run_max && run.size() < written.size(); ++n) {
                run += words[n];
                named = n > k && run == written;
            }
        }
        if (!named) continue;
        if (found != nullptr) return nullptr;
        found = &input;
    }
    return found;
}

}  // namespace

bool names_list_entry(const PlacerState& s, const InputSpec& input, std::string_view lower) {
    if (!is_list_type(input.type)) return false;
    const std::string& symbol = input_texts(s, input).symbol_lower;
    return lower.size() > symbol.size() && lower.starts_with(symbol) &&
           std::ranges::all_of(lower.substr(symbol.size()), [](char c) { return ascii_is_digit(c); });
}

// "Vs = 10 V" for a divider's Vin: a symbol of the author's own, which names none of the capability's inputs
// or results, is the one open input whose symbol opens with the same letter and whose quantity the value's
// unit says.
const InputSpec* input_of_author_symbol(const PlacerState& s, std::string_view written, std::size_t at) {
    if (written.empty() || at >= s.tokens.size() || s.tokens[at].kind != TokenKind::Number) return nullptr;
    // "V1", "R3": a numbered symbol is one of several of its letter, no other name of a single input.
    if (std::ranges::any_of(written, [](char c) { return ascii_is_digit(c); })) return nullptr;
    const UnitReading* unit = unit_of_number(s, at);
    if (unit == nullptr || unit->unit.offset != 0.0) return nullptr;
    if (std::ranges::any_of(s.texts.outputs, [&](const OutputTexts& o) { return o.symbol_lower == written; }))
        return nullptr;
    const InputSpec* found = nullptr;
    for (const InputSpec& input : s.procedure.inputs) {
        const InputTexts& texts = input_texts(s, input);
        const Dimension* dimension = texts.dimension();
        if (!is_number_type(input.type) || dimension == nullptr || *dimension != unit->unit.dimension)
            continue;
        if (s.placed_values.contains(input.symbol) || texts.symbol_lower.empty() ||
            texts.symbol_lower.front() != written.front())
            continue;
        if (found != nullptr) return nullptr;
        found = &input;
    }
    return found;
}

void place_assignments(PlacerState& s) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    std::vector<NumberedEntry> numbered_entries;
    const auto input_named = [&](std::string_view symbol) {
        return std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& in) {
            return input_texts(s, in).symbol_lower == symbol;
        });
    };
    // A value for another capability's input is stated, and this reading cannot take it; unless a written
    // value of this one took it already ("Z = -3 + j4 ohms").
    const auto unplaced = [&](const std::string& written, std::size_t i) {
        if (s.index.known_symbols.contains(written) && !s.used_tokens[i + 2] &&
            (tokens[i + 2].kind == TokenKind::Number || tokens[i + 2].kind == TokenKind::List)) {
            flag(s, i + 2, 1);
            ++s.reading.unplaced;
        }
    };
    const auto assign = [&](const InputSpec& input, std::size_t i, bool ratio) {
        // "R1 = R3 = 10 kohm" gives each symbol of the chain the value at its end.
        const std::size_t at = chain_end(tokens, i);
        if (is_switching_instant(s, input, i, at)) {
            flag(s, i, 2);
            flag(s, at, 1);
            return;
        }
        std::optional<InputValue> value = assigned_value(s, input, at);
        if (!value) return;
        if (s.placed_values.contains(input.symbol))
            add_doubt(s, fmt::format("{} is given twice", input.symbol));
        place(s, input.symbol, std::move(*value));
        // The symbols further along the chain are read as assignments of their own.
        flag(s, i, 2);
        flag(s, at, 1);
        if (ratio) flag(s, i - 2, 2);  // the W and "/" of W/L are the symbol's
    };
    // "VGS = 2 V, VT = 0.5 V, VDS = 3 V": an author's symbol is read once the capability's own are placed,
    // which leaves the one input it can stand for.
    std::vector<std::pair<std::string, std::size_t>> author_symbols;
    for (std::size_t i : s.words.assignment_places) {
        if (s.used_tokens[i] || place_root_location(s, i)) continue;
        // "Netlist: V1 1 0 9; ...": the text after the colon was read whole as the value it writes.
        if (tokens[i + 2].kind == TokenKind::Word && s.used_tokens[i + 2]) continue;
        std::string written = latin_symbol(tokens[i].lower);
        // "hFE = 150": the h-parameter name of a transistor's DC current gain, beta.
        if (written == "hfe") written = "beta";
        // "W/L = 20" is the ratio WL, written as the ratio it is.
        const bool ratio = i >= 2 && tokens[i - 1].text == "/" && tokens[i - 2].kind == TokenKind::Word &&
                           !tokens[i - 1].space_before && !tokens[i].space_before &&
                           input_named(tokens[i - 2].lower + written) != s.procedure.inputs.end();
        if (ratio) written = tokens[i - 2].lower + written;
        auto input = input_named(written);
        if (input == s.procedure.inputs.end())
            if (const std::string stage = numbered_stage_resistor(s, written); !stage.empty())
                input = input_named(stage);
        if (input == s.procedure.inputs.end())
            if (const InputSpec* named = input_by_subscript(s, written); named != nullptr)
                input = input_named(input_texts(s, *named).symbol_lower);
        if (input == s.procedure.inputs.end() && written.size() >= 4 &&
            !s.index.known_symbols.contains(written))
            if (const InputSpec* named = input_written_in_meaning(s, written); named != nullptr)
                input = input_named(input_texts(s, *named).symbol_lower);
        if (input == s.procedure.inputs.end() && s.index.known_symbols.contains(written) &&
            tokens[i + 2].kind == TokenKind::List)
            if (const InputSpec* shaped = sole_input_of_shape(s, tokens[i + 2]))
                input = input_named(input_texts(s, *shaped).symbol_lower);
        if (input == s.procedure.inputs.end() && tokens[chain_end(tokens, i)].kind == TokenKind::Number) {
            const auto list = std::ranges::find_if(
                s.procedure.inputs, [&](const InputSpec& in) { return names_list_entry(s, in, written); });
            if (list != s.procedure.inputs.end()) {
                numbered_entries.push_back(NumberedEntry{&*list, i, chain_end(tokens, i)});
                continue;
            }
        }
        if (input == s.procedure.inputs.end()) {
            author_symbols.emplace_back(std::move(written), i);
            continue;
        }
        assign(*input, i, ratio);
    }
    for (const auto& [written, i] : author_symbols) {
        if (s.used_tokens[i]) continue;
        if (const InputSpec* alias = input_of_author_symbol(s, written, chain_end(tokens, i)))
            assign(*alias, i, false);
        else
            unplaced(written, i);
    }
    if (numbered_entries.empty()) return;
    place_numbered_entries(s, numbered_entries);
    // Entries that make no list are values this reading cannot take, as any other capability's symbol.
    for (const NumberedEntry& e : numbered_entries) {
        if (s.used_tokens[e.symbol] || s.used_tokens[e.value] ||
            !s.index.known_symbols.contains(latin_symbol(tokens[e.symbol].lower)))
            continue;
        flag(s, e.value, 1);
        ++s.reading.unplaced;
    }
}

// "divides between resistors of 4 Ω and 12 Ω": values that no words tell apart go to the inputs the
// capability numbers "first ...", "second ..." in the order written, one each, where they are as many.
void pair_in_written_order(const PlacerState& s, const std::vector<StatedNumber>& numbers,
                           const std::vector<const InputSpec*>& inputs, ScoreAssignment& assigned) {
    constexpr std::string_view ordinals[] = {"first", "second", "third", "fourth"};
    std::vector<std::size_t> columns;
    for (const std::string_view ordinal : ordinals) {
        const auto found = std::ranges::find_if(assigned.open_columns, [&](std::size_t c) {
            const std::string& meaning = inputs[c]->meaning;
            return meaning.starts_with(ordinal) && meaning.size() > ordinal.size() &&
                   meaning[ordinal.size()] == ' ';
        });
        if (found == assigned.open_columns.end()) break;
        columns.push_back(*found);
    }
    if (columns.size() < 2 || assigned.open_rows.size() != columns.size()) return;
    std::vector<std::size_t> rows = assigned.open_rows;
    std::ranges::sort(rows, {}, [&](std::size_t r) { return numbers[r].position; });
    for (const std::size_t r : rows)
        for (const std::size_t c : columns)
            if (!number_suits(s, numbers[r], *inputs[c])) return;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        assigned.pairs.emplace_back(rows[k], columns[k]);
        std::erase(assigned.open_columns, columns[k]);
    }
    assigned.open_rows.clear();
}

// One number and one required input left, which the number's words name, where every other input
// those words name went to a number whose words name it by the margin more: the number is that
// input's by elimination ("at a power factor of 0.6 ... improves the power factor to 1": the 1 is
// the target, so the 0.6 is the present one). Two numbers worded alike stay open.
void pair_by_elimination(const std::vector<const InputSpec*>& inputs, const ScoreMatrix& scores,
                         ScoreAssignment& assigned) {
    if (assigned.open_rows.size() != 1) return;
    const std::size_t row = assigned.open_rows[0];
    std::optional<std::size_t> column;
    for (std::size_t c : assigned.open_columns) {
        if (scores[row][c] <= 0.0f) continue;
        if (column || !inputs[c]->required) return;
        column = c;
    }
    if (!column) return;
    for (std::size_t c = 0; c < inputs.size(); ++c) {
        if (c == *column || scores[row][c] <= 0.0f) continue;
        const auto winner =
            std::ranges::find_if(assigned.pairs, [&](const auto& p) { return p.second == c; });
        if (winner == assigned.pairs.end() || !(scores[winner->first][c] > number_margin * scores[row][c]))
            return;
    }
    assigned.pairs.emplace_back(row, *column);
    assigned.open_rows.clear();
    std::erase(assigned.open_columns, *column);
}

std::optional<JsonValue> repeated_list_value(PlacerState& s, std::size_t p, std::size_t count) {
    const UnitReading* u = unit_of_number(s, p);
    if (u == nullptr || !takes_list_of(s, *u)) return std::nullopt;
    const std::vector<std::size_t> run(count, p);
    const RunUnits units{true, std::vector<const UnitReading*>(count, u)};
    return run_array_in_unit(s, run, units);
}

void place_lists(PlacerState& s) {
    std::vector<StatedList> lists = collect_stated_lists(s);
    const std::vector<const InputSpec*> inputs = open_inputs(s, is_list_type);
    if (lists.size() >= 2 && inputs.size() >= 2 && place_lists_by_words(s, lists, inputs)) return;
    place_lists_in_order(s, lists, inputs);
}

namespace {

// Words that several inputs share ("power factor" of the present and the target one) and the
// words of a quantity kind ("supply", "battery" of every voltage) fit those inputs alike, so they
// tell them apart only by accident. The words of one input alone decide first ("a 5.1 V Zener
// diode" is the Zener voltage, "raises the power factor to 0.95" the target); the values and
// inputs they leave are then paired with all the words, the inputs already taken no longer rivals
// ("a 12 V supply" is then the input voltage). Without a pair by such words, all are paired at once.
ScoreAssignment assign_by_own_words_first(const ScoreMatrix& own, const ScoreMatrix& all) {
    ScoreAssignment first = assign_by_score(own, number_margin);
    if (first.pairs.empty()) return assign_by_score(all, number_margin);
    ScoreMatrix scores = all;
    for (const auto& [r, c] : first.pairs) {
        std::ranges::fill(scores[r], 0.0f);
        for (std::size_t row = 0; row < scores.size(); ++row) scores[row][c] = 0.0f;
    }
    ScoreAssignment second = assign_by_score(scores, number_margin);
    second.pairs.insert(second.pairs.begin(), first.pairs.begin(), first.pairs.end());
    const auto paired_row = [&](std::size_t r) {
        return std::ranges::any_of(first.pairs, [&](const auto& p) { return p.first == r; });
    };
    const auto paired_column = [&](std::size_t c) {
        return std::ranges::any_of(first.pairs, [&](const auto& p) { return p.second == c; });
    };
    std::erase_if(second.open_rows, paired_row);
    std::erase_if(second.open_columns, paired_column);
    return second;
}

}  // namespace

namespace {

// "connected to a 5 V supply" of a diode's source voltage beside its thermal voltage: a quantity's own
// words ("supply", "battery", "source" of a voltage) name alike the one input of that quantity whose
// meaning says one of them, where none of the value's rival inputs says any.
bool names_its_kind_alone(const PlacerState& s, const InputSpec& input,
                          std::span<const WordSet* const> rivals) {
    const auto kind = s.pack.kinds.find(input.kind);
    if (rivals.empty() || kind == s.pack.kinds.end()) return false;
    const auto says_kind = [&](const WordSet& words) {
        return std::ranges::any_of(kind->second.words, [&](const std::string& text) {
            return std::ranges::any_of(pack_text_words(text),
                                       [&](const std::string& w) { return words.contains(w); });
        });
    };
    return says_kind(input_texts(s, input).words) &&
           std::ranges::none_of(rivals, [&](const WordSet* r) { return says_kind(*r); });
}

// The words of the input's quantity that its own words and the rivals' do not hold, as the input's own.
float kind_words_score(const PlacerState& s, const StatedNumber& n, const InputSpec& input,
                       std::vector<const WordSet*>& rivals) {
    const InputTexts& texts = input_texts(s, input);
    rivals.push_back(&texts.words);
    const float score = context_score_apart(*n.context, texts.kind_words, rivals, s.index.word_weights);
    rivals.pop_back();
    return score;
}

}  // namespace

void place_numbers(PlacerState& s) {
    const std::vector<StatedNumber> numbers = stated_numbers(s);
    if (numbers.empty()) return;  // every number went to an assignment or a list: nothing to pair
    const std::vector<const InputSpec*> inputs = open_inputs(s, is_number_type);
    ScoreMatrix scores(numbers.size(), inputs.size());
    ScoreMatrix own(numbers.size(), inputs.size());
    // An input's own words are told apart from those of the inputs the same number could be:
    // "500 turns on the primary" is the primary turns, whatever the primary voltage says.
    std::vector<std::size_t> suited;
    std::vector<const WordSet*> rivals;
    for (std::size_t r = 0; r < numbers.size(); ++r) {
        suited.clear();
        for (std::size_t c = 0; c < inputs.size(); ++c)
            if (number_suits(s, numbers[r], *inputs[c])) suited.push_back(c);
        for (const std::size_t c : suited) {
            scores[r][c] = context_score(*numbers[r].context, input_texts(s, *inputs[c]).kind_words,
                                         s.index.word_weights);
            rivals.clear();
            for (const std::size_t other : suited)
                if (other != c) rivals.push_back(&input_texts(s, *inputs[other]).words);
            own[r][c] = context_score_apart(*numbers[r].context, input_texts(s, *inputs[c]).words, rivals,
                                            s.index.word_weights);
        }
        // Where no input's own words name the value, the words of its quantity may.
        if (suited.size() < 2 || std::ranges::any_of(suited, [&](std::size_t c) { return own[r][c] > 0.0f; }))
            continue;
        for (const std::size_t c : suited) {
            rivals.clear();
            for (const std::size_t other : suited)
                if (other != c) rivals.push_back(&input_texts(s, *inputs[other]).words);
            if (names_its_kind_alone(s, *inputs[c], rivals))
                own[r][c] = kind_words_score(s, numbers[r], *inputs[c], rivals);
        }
    }
    ScoreAssignment assigned = assign_by_own_words_first(own, scores);
    if (const std::optional<std::size_t> column = leftover_input(s, numbers, inputs, scores, assigned)) {
        assigned.pairs.emplace_back(assigned.open_rows[0], *column);
        assigned.open_rows.clear();
    }
    pair_by_unit(s, numbers, inputs, assigned);
    pair_in_written_order(s, numbers, inputs, assigned);
    pair_by_elimination(inputs, scores, assigned);
    for (const auto& [r, c] : assigned.pairs) doubt_result_wording(s, numbers[r], *inputs[c]);
    for (const auto& [r, c] : assigned.pairs)
        place(s, inputs[c]->symbol, number_value(s, numbers[r], *inputs[c]));
    s.reading.unplaced += assigned.open_rows.size();
    for (std::size_t r : assigned.open_rows)
        if (!numbers[r].plain) s.left_over.push_back(numbers[r].position);
}

std::size_t setting_values(const PlacerState& s) {
    return static_cast<std::size_t>(std::ranges::count_if(
        s.left_over, [&](std::size_t p) { return is_setting_value(s, stated_number(s, p)); }));
}

void place_choices(PlacerState& s) {
    const std::vector<std::string>& normalised = s.words.normalised;
    const auto is_choice = [](InputType t) { return t == InputType::Choice; };
    for (const InputSpec* input : open_inputs(s, is_choice)) {
        std::vector<std::string> stated;
        const std::vector<std::vector<std::vector<std::string>>>& runs = input_texts(s, *input).choice_runs;
        // "Represent 100 in binary.", "Write 37 in binary form.": a base said last, after "in", is the one
        // converted to, not the digits' own ("1011 in binary to decimal").
        const std::vector<std::string>& said = s.words.said;
        const std::size_t end = said_end_before_form(s.words);
        const auto said_last = [&](const std::vector<std::string>& run) {
            return input->written_as == "base" && run.size() == 2 && run[0] == "in" && end >= 2 &&
                   said[end - 2] == "in" && said[end - 1] == run[1];
        };
        for (std::size_t c = 0; c < input->choices.size(); ++c)
            if (std::ranges::any_of(runs[c], [&](const auto& run) {
                    // "the binary equivalent of the Gray code 1011" as "to binary".
                    return (says_run(s.words, run) && !said_last(run)) ||
                           (run.size() == 2 && run[0] == "to" && says_converted_to(s.words, run[1]));
                }))
                stated.push_back(input->choices[c]);
        // "Find the binary number that corresponds to the Gray code 10110": the asked words name the form a
        // conversion "to binary" gives.
        if (stated.empty())
            for (std::size_t c = 0; c < input->choices.size(); ++c)
                if (std::ranges::any_of(runs[c], [&](const auto& run) {
                        return run.size() == 2 && (run[0] == "to" || run[0] == "into") &&
                               std::ranges::find(s.words.asked_head_forms, run[1]) !=
                                   s.words.asked_head_forms.end();
                    }))
                    stated.push_back(input->choices[c]);
        // A choice written in another word form (a plural) is found by its normal form, or as its adjective.
        if (stated.empty()) stated = find_stated_choices(input->choices, normalised);
        if (stated.empty())
            for (const std::string& choice : input->choices)
                if (std::ranges::any_of(s.words.said,
                                        [&](const std::string& w) { return is_adjective_of(w, choice); }))
                    stated.push_back(choice);
        if (stated.size() == 1) place(s, input->symbol, InputValue::text(stated[0]));
        // "the hexadecimal number FF in decimal" names the digits' base and the result's: the base
        // written beside the digits tells which is the input's.
        if (stated.size() > 1 && input->written_as != "base")
            add_doubt(s, fmt::format("several values of {} are written", input->symbol));
    }
    place_implied_base(s);
}

void collect_reading(PlacerState& s) {
    const QuestionWordSet& question = s.words.normalised_set;
    // "closed-loop poles": a word of the capability's own name says which capability, not which input.
    const std::vector<std::string>& name = s.texts.name_words;
    s.reading.inputs.reserve(s.placed_values.size());
    for (const InputSpec& input : s.procedure.inputs) {
        if (const auto placed = s.placed_values.find(input.symbol); placed != s.placed_values.end()) {
            s.reading.inputs.push_back(NamedInput{input.symbol, std::move(placed->second)});
            s.placed_values.erase(placed);
            continue;
        }
        if (input.required) {
            s.reading.needs.push_back(input.symbol);
            continue;
        }
        if (input.type == InputType::Choice) continue;
        for (const std::string& w : pack_text_words(input.meaning)) {
            // A one-letter word is a symbol ("G" of "G(s)"), no mention of the input's meaning.
            if (is_generic_noun(w) || utf8_length(w) == 1 || !question.contains(w) ||
                std::ranges::find(name, w) != name.end())
                continue;
            const auto weight = s.index.word_weights.find(w);
            if (weight == s.index.word_weights.end() || weight->second < s.rare_word_threshold) continue;
            add_doubt(s, fmt::format("the question mentions '{}' of the optional input {}, which is not read",
                                     written_in_question(s, w), input.symbol));
            break;
        }
    }
}

}  // namespace tn
