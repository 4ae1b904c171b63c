// Reading a pack form into a documented question: the slots are found without
// markup, as the question's tokens that carry the documented values, keeping
// only the unambiguous ones.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "pack/pack.hpp"
#include "search/documented_form_checks.hpp"
#include "search/documented_question.hpp"
#include "search/number_scanners.hpp"
#include "search/word_forms.hpp"
#include "tn/find_by_key.hpp"
#include "units/unit_white_space.hpp"

namespace tn {
namespace {

using Phrase = std::array<std::string_view, 2>;
constexpr Phrase request_phrases[] = {
    {"please"}, {"can", "you"}, {"could", "you"}, {"what", "is"}, {"what", "are"}, {"what's"}, {"whats"},
    {"find"},   {"compute"},    {"calculate"},    {"determine"},  {"evaluate"},    {"give"},   {"get"},
    {"obtain"}, {"tell", "me"}, {"work", "out"},  {"me"},         {"the"},
};

std::size_t phrase_length(const Phrase& p) {
    return p[1].empty() ? 1 : 2;
}

bool phrase_at(const std::vector<QuestionToken>& tokens, std::size_t start, const Phrase& p) {
    const std::size_t k = phrase_length(p);
    if (tokens.size() - start <= k) return false;
    for (std::size_t j = 0; j < k; ++j)
        if (tokens[start + j].kind != TokenKind::Word || tokens[start + j].lower != p[j]) return false;
    return true;
}

struct SlotCandidate {
    std::string name{};
    std::size_t token = 0;
    std::optional<std::size_t> element{};
    SlotReading reading{};
};

// The unit after each token, read at most once: every input of a form asks about every number.
class UnitsAfter {
  public:
    explicit UnitsAfter(const std::vector<QuestionToken>& tokens) : tokens_(tokens), read_(tokens.size()) {}
    const std::optional<UnitReading>& at(std::size_t i) {
        if (!read_[i]) read_[i] = read_unit_tokens(tokens_, i);
        return *read_[i];
    }

  private:
    const std::vector<QuestionToken>& tokens_;
    std::vector<std::optional<std::optional<UnitReading>>> read_;
};

bool is_integer_lexeme(std::string_view text) {
    if (text.starts_with('+')) text.remove_prefix(1);
    std::int64_t signed_value = 0;
    if (auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), signed_value);
        ec == std::errc() && end == text.data() + text.size())
        return true;
    std::uint64_t unsigned_value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), unsigned_value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool agrees(double a, double b) {
    return numbers_agree(a, b, slot_tolerance);
}

// The formula rule: the number in SI through its unit, or as it stands for a dimensionless kind.
std::optional<SlotReading> formula_candidate(const std::vector<QuestionToken>& tokens, UnitsAfter& units,
                                             std::size_t i, const Relation& relation, const std::string& name,
                                             const JsonValue& value, const Pack& pack) {
    if (tokens[i].kind != TokenKind::Number) return std::nullopt;
    const QuantityKind* kind = relation_symbol_kind(relation, name, pack);
    if (kind == nullptr || !value.is_object()) return std::nullopt;
    const std::optional<double> x = json_finite_number(value.find("si"));
    if (!x) return std::nullopt;
    const double n = tokens[i].number;
    double s = 0.0;
    std::string unit_text;
    const std::optional<UnitReading>& unit = units.at(i);
    if (unit && unit->unit.dimension == kind->dimension) {
        s = unit_to_si(n, unit->unit, kind->difference);
        unit_text = unit->unit_text;
    } else if (kind->dimension == Dimension{}) {
        s = n;
    } else {
        return std::nullopt;
    }
    if (agrees(s, *x)) return SlotReading{.kind = SlotReadingKind::WrittenUnit, .unit_text = unit_text};
    if (agrees(-s, *x))
        return SlotReading{.kind = SlotReadingKind::WrittenUnit, .unit_text = unit_text, .negated = true};
    return std::nullopt;
}

std::optional<SlotReading> number_candidate(const std::vector<QuestionToken>& tokens, UnitsAfter& units,
                                            std::size_t i, const JsonValue& value) {
    const QuestionToken& t = tokens[i];
    if (value.is_number()) {
        const std::optional<double> x = json_finite_number(&value);
        if (!x) return std::nullopt;
        if (agrees(t.number, *x))
            return SlotReading{.kind = SlotReadingKind::Plain,
                               .integral = is_integer_lexeme(value.number_text())};
        if (i + 1 < tokens.size() && tokens[i + 1].text == "%" &&
            agrees(shortest_digits_times_power(t.number, -2), *x))
            return SlotReading{.kind = SlotReadingKind::Percent};
        const std::optional<UnitReading>& unit = units.at(i);
        if (unit && agrees(unit_to_si(t.number, unit->unit, false), *x))
            return SlotReading{.kind = SlotReadingKind::ConvertedUnit, .unit_text = unit->unit_text};
        return std::nullopt;
    }
    if (!value.is_string()) return std::nullopt;
    const std::vector<QuestionToken>& own = pack_text_tokens(value.as_string());
    if (own.empty() || own[0].kind != TokenKind::Number || !agrees(own[0].number, t.number))
        return std::nullopt;
    std::string_view rest = unit_trim_white_space(value.as_string());
    rest.remove_prefix(std::min(rest.size(), own[0].text.size()));
    rest = unit_trim_white_space(rest);
    if (rest.empty()) return std::nullopt;
    const std::optional<UnitReading>& unit = units.at(i);
    if (!unit || unit->unit_text != rest) return std::nullopt;
    return SlotReading{.kind = SlotReadingKind::WrittenUnit, .unit_text = std::string(rest)};
}

void add_list_candidates(const std::vector<QuestionToken>& tokens, std::size_t i, const std::string& name,
                         const JsonValue& value, std::vector<SlotCandidate>& out) {
    const std::optional<JsonValue> list = parse_number_list(tokens[i].text);
    if (value.is_array()) {
        if (list && json_numbers_equal(*list, value))
            out.push_back({name, i, std::nullopt, {.kind = SlotReadingKind::WholeList}});
        return;
    }
    if (value.is_string()) {
        if (!list) return;
        const std::string_view trimmed = unit_trim_white_space(value.as_string());
        const bool bracketed = trimmed.starts_with('[');
        const std::optional<JsonValue> documented =
            parse_number_list(bracketed ? std::string(trimmed) : "[" + std::string(trimmed) + "]");
        if (documented && json_numbers_equal(*list, *documented))
            out.push_back(
                {name, i, std::nullopt, {.kind = SlotReadingKind::ListText, .bracketed = bracketed}});
        return;
    }
    const std::optional<double> x = json_finite_number(&value);
    if (!x || !list) return;
    for (std::size_t k = 0; k < list->items().size(); ++k) {
        const JsonValue& item = list->items()[k];
        if (item.is_number() && agrees(json_number_to_double(item.number_text()), *x))
            out.push_back({name,
                           i,
                           k,
                           {.kind = SlotReadingKind::ListElement,
                            .integral = is_integer_lexeme(value.number_text()),
                            .element = k}});
    }
}

bool after_caret(const std::vector<QuestionToken>& tokens, std::size_t i) {
    return i > 0 && tokens[i - 1].text == "^";
}

std::vector<SlotCandidate> slot_candidates(const std::vector<QuestionToken>& tokens, const JsonValue& inputs,
                                           const Relation* relation, const Pack& pack) {
    std::vector<SlotCandidate> out;
    UnitsAfter units(tokens);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const TokenKind kind = tokens[i].kind;
        if ((kind != TokenKind::Number && kind != TokenKind::List) || after_caret(tokens, i)) continue;
        for (const JsonMember& m : inputs.members()) {
            if (relation != nullptr) {
                if (auto r = formula_candidate(tokens, units, i, *relation, m.key, m.value, pack))
                    out.push_back({m.key, i, std::nullopt, *r});
            } else if (kind == TokenKind::Number) {
                if (auto r = number_candidate(tokens, units, i, m.value))
                    out.push_back({m.key, i, std::nullopt, *r});
            } else {
                add_list_candidates(tokens, i, m.key, m.value, out);
            }
        }
    }
    return out;
}

bool claims_same_place(const SlotCandidate& a, const SlotCandidate& b) {
    return a.token == b.token && (a.element == b.element || !a.element || !b.element);
}

// A candidate stays when nothing else claims its place or its name and its token's text is unique.
SlotMap chosen_slots(const std::vector<QuestionToken>& tokens, const std::vector<SlotCandidate>& candidates) {
    SlotMap out;
    for (const SlotCandidate& c : candidates) {
        const auto claims = std::ranges::count_if(
            candidates, [&](const SlotCandidate& o) { return claims_same_place(c, o); });
        const auto named =
            std::ranges::count_if(candidates, [&](const SlotCandidate& o) { return o.name == c.name; });
        if (claims != 1 || named != 1) continue;
        const QuestionToken& t = tokens[c.token];
        bool repeated = false;
        for (std::size_t j = 0; j < tokens.size() && !repeated; ++j)
            repeated = j != c.token && !after_caret(tokens, j) && tokens[j].kind == t.kind &&
                       tokens[j].lower == t.lower;
        if (!repeated) out.emplace(c.name, FormSlot{c.token, c.reading});
    }
    return out;
}

std::string string_member(const JsonValue& form, std::string_view name) {
    const JsonValue* v = form.find(name);
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

void mark_units(DocumentedQuestion& q) {
    for (const FormInput& in : q.inputs) {
        const FormSlot* slot = std::get_if<FormSlot>(&in.source);
        if (slot == nullptr || slot->reading.unit_text.empty()) continue;
        if (slot->reading.kind != SlotReadingKind::WrittenUnit &&
            slot->reading.kind != SlotReadingKind::ConvertedUnit)
            continue;
        if (auto unit = read_unit_tokens(q.tokens, slot->token))
            for (std::size_t j = slot->token + 1; j <= slot->token + unit->token_count && j < q.tokens.size();
                 ++j)
                q.unit_marks[j] = true;
    }
}

}  // namespace

std::pair<std::size_t, std::size_t> strip_request_words(const std::vector<QuestionToken>& tokens) {
    std::size_t start = 0;
    for (bool dropped = true; dropped;) {
        dropped = false;
        for (const Phrase& p : request_phrases) {
            if (!phrase_at(tokens, start, p)) continue;
            start += phrase_length(p);
            dropped = true;
            break;
        }
    }
    std::size_t end = tokens.size();
    while (end > start && tokens[end - 1].kind == TokenKind::Symbol &&
           (tokens[end - 1].text == "." || tokens[end - 1].text == "?" || tokens[end - 1].text == "!"))
        --end;
    return {start, end};
}

std::vector<QuestionToken> request_slice(std::string_view question) {
    std::vector<QuestionToken> tokens = tokenize_question(question);
    const auto [start, end] = strip_request_words(tokens);
    return {std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(start)),
            std::make_move_iterator(tokens.begin() + static_cast<std::ptrdiff_t>(end))};
}

std::optional<DocumentedQuestion> read_documented_form(const JsonValue& form, const Pack& pack) {
    const JsonValue* q = form.is_object() ? form.find("q") : nullptr;
    if (q == nullptr || !q->is_string()) return std::nullopt;
    DocumentedQuestion out;
    out.tokens = request_slice(q->as_string());
    out.unit_marks.assign(out.tokens.size(), false);
    out.outcome = string_member(form, "outcome");
    if (out.outcome != "SOLVED") return out;
    const std::string key = string_member(form, "key");
    const JsonValue* inputs = form.find("inputs");
    if (key.empty() || inputs == nullptr || !inputs->is_object()) return std::nullopt;
    const Relation* relation = find_by_key(pack.relations, key);
    SlotMap slots = chosen_slots(out.tokens, slot_candidates(out.tokens, *inputs, relation, pack));
    if (const JsonValue* checks = form.find("checks"); checks != nullptr && checks->is_array())
        slots = confirm_slots(std::move(slots), out.tokens, *inputs, *checks, key, relation != nullptr, pack);
    for (const JsonMember& m : inputs->members()) {
        if (auto it = slots.find(m.key); it != slots.end()) {
            out.inputs.push_back({m.key, it->second});
        } else if (relation != nullptr) {
            const JsonValue* si = m.value.is_object() ? m.value.find("si") : nullptr;
            if (!json_finite_number(si)) return std::nullopt;
            out.inputs.push_back({m.key, *si});
        } else {
            out.inputs.push_back({m.key, m.value});
        }
    }
    out.key = key;
    mark_units(out);
    if (const JsonValue* target = form.find("target"); target != nullptr && target->is_string())
        out.target = target->as_string();
    return out;
}

}  // namespace tn
