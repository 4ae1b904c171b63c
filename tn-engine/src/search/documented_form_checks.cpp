// Checks confirm or refute slots one changed token at a time; a slot stays only
// when some check confirms it and none refutes it.
#include "search/documented_form_checks.hpp"

#include <cmath>
#include <set>

#include "pack/pack.hpp"
#include "search/number_scanners.hpp"
#include "tn/find_by_key.hpp"

namespace tn {
namespace {

using NameSet = std::set<std::string>;

bool values_agree(double a, double b) {
    return numbers_agree(a, b, check_tolerance);
}

// A text of numbers with or without its brackets.
std::optional<JsonValue> list_of_text(const std::string& text) {
    // Text that already parses as a list is taken as it stands; otherwise brackets are put round
    // it and it is tried once more, so "1, 2" is read as "[1, 2]".
    if (auto list = parse_number_list(text)) return list;
    return parse_number_list("[" + text + "]");
}

// Compares token by token: two number tokens agree by value within slot_tolerance, any other pair,
// a number against a word included, by its text. The size test comes first because the loop
// indexes both lists by the same position.
bool texts_equal(const std::string& a, const std::string& b) {
    const std::vector<QuestionToken> ta = tokenize_question(a);
    const std::vector<QuestionToken> tb = tokenize_question(b);
    if (ta.size() != tb.size()) return false;
    for (std::size_t i = 0; i < ta.size(); ++i) {
        const bool numbers = ta[i].kind == TokenKind::Number && tb[i].kind == TokenKind::Number;
        if (numbers ? !numbers_agree(ta[i].number, tb[i].number, slot_tolerance) : ta[i].text != tb[i].text)
            return false;
    }
    return true;
}

// The strict fallback of documented_values_equal. No tolerance applies here, so numbers nested in
// an object must match in number_text().
bool json_exactly_equal(const JsonValue& a, const JsonValue& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case JsonKind::Null: return true;
        case JsonKind::Bool: return a.as_bool() == b.as_bool();
        case JsonKind::Number: return a.number_text() == b.number_text();
        case JsonKind::String: return a.as_string() == b.as_string();
        case JsonKind::Array:
            if (a.items().size() != b.items().size()) return false;
            for (std::size_t i = 0; i < a.items().size(); ++i)
                if (!json_exactly_equal(a.items()[i], b.items()[i])) return false;
            return true;
        case JsonKind::Object:
            if (a.members().size() != b.members().size()) return false;
            // With equal member counts, finding each key of a in b is enough, as long as keys do
            // not repeat: b then has no key left over. Member order does not matter.
            for (const JsonMember& m : a.members()) {
                const JsonValue* other = b.find(m.key);
                if (other == nullptr || !json_exactly_equal(m.value, *other)) return false;
            }
            return true;
    }
    return false;
}

// Expects b to be at least as long as a, which confirm_slots ensures by comparing the sizes first.
// Token texts are compared, not values, so two spellings of one number count as a difference.
std::vector<std::size_t> differing_positions(const std::vector<QuestionToken>& a,
                                             const std::vector<QuestionToken>& b) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].text != b[i].text) out.push_back(i);
    return out;
}

// Several inputs may be read from the same token, so one position can give more than one name.
std::vector<std::pair<std::string, FormSlot>> slots_at_position(const SlotMap& slots, std::size_t p) {
    std::vector<std::pair<std::string, FormSlot>> out;
    for (const auto& [name, slot] : slots)
        if (slot.token == p) out.emplace_back(name, slot);
    return out;
}

// A name counts as changed when its value differs or when only one side has it: form inputs a and
// b against check inputs a and c, with a equal, give b and c. A formula input without a finite
// "si" number counts as changed even if both sides are identical.
NameSet changed_input_names(const JsonValue& form_inputs, const JsonValue& check_inputs, bool is_formula) {
    NameSet out;
    for (const JsonMember& m : form_inputs.members()) {
        const JsonValue* c = check_inputs.find(m.key);
        if (c == nullptr || !documented_values_equal(m.value, *c, is_formula)) out.insert(m.key);
    }
    for (const JsonMember& m : check_inputs.members())
        if (form_inputs.find(m.key) == nullptr) out.insert(m.key);
    return out;
}

// The SI value of a formula slot's text: its first number, through the unit written after it.
std::optional<double> formula_si_value(const InputValue& read, const std::string& symbol_name,
                                       const Relation& relation, const Pack& pack) {
    const QuantityKind* kind = relation_symbol_kind(relation, symbol_name, pack);
    if (kind == nullptr || read.kind() != InputValue::Kind::Text) return std::nullopt;
    const std::vector<QuestionToken> tokens = tokenize_question(read.as_text());
    // The number has to be the very first token; text that starts with anything else gives no
    // value.
    if (tokens.empty() || tokens[0].kind != TokenKind::Number) return std::nullopt;
    const double n = tokens[0].number;
    // When no unit can be read after the number, the number is returned unchanged, as already
    // being in SI.
    if (auto unit = read_unit_tokens(tokens, 0)) return unit_to_si(n, unit->unit, kind->difference);
    return n;
}

// True when each slot's input is among the changed ones and reading the slot from the check's
// question gives the value the check documents. One failing slot fails them all, since they share
// the token.
bool check_confirms_slots(const std::vector<std::pair<std::string, FormSlot>>& slots,
                          const JsonValue& check_inputs, const std::vector<QuestionToken>& check_tokens,
                          const NameSet& changed, const std::string& key, bool is_formula, const Pack& pack) {
    for (const auto& [name, slot] : slots) {
        if (!changed.contains(name)) return false;
        // A form with a single slot, built from the check's own tokens and matched against those
        // same tokens: the wording agrees by construction, so what is tested is how this slot
        // reads its value.
        DocumentedQuestion probe;
        probe.tokens = check_tokens;
        probe.unit_marks.assign(check_tokens.size(), false);
        probe.outcome = "SOLVED";
        probe.key = key;
        probe.inputs.push_back({name, slot});
        const std::optional<std::vector<NamedInput>> read = match_documented_form(probe, check_tokens);
        if (!read || read->empty()) return false;
        const JsonValue* documented = check_inputs.find(name);
        if (documented == nullptr) return false;
        const InputValue& r = read->front().value;
        if (!is_formula) {
            if (!documented_values_equal(input_value_to_json(r), *documented, false)) return false;
            continue;
        }
        const Relation* relation = find_by_key(pack.relations, key);
        const std::optional<double> si = relation ? formula_si_value(r, name, *relation, pack) : std::nullopt;
        if (!si) return false;
        // Documented formula inputs are compared by their "si" member alone, so the value read is
        // put into an object of that shape.
        JsonValue wrapped = JsonValue::object({});
        wrapped.append_member("si", JsonValue::number_or_null(*si));
        if (!documented_values_equal(wrapped, *documented, true)) return false;
    }
    return true;
}

}  // namespace

// The first symbol of that name decides; if the pack lacks its kind, the result is null and later
// symbols are not tried. The pointer refers into pack.kinds, so it must not outlive the pack.
const QuantityKind* relation_symbol_kind(const Relation& relation, std::string_view symbol,
                                         const Pack& pack) {
    for (const RelationSymbol& s : relation.symbols) {
        if (s.name != symbol) continue;
        const auto kind = pack.kinds.find(s.kind);
        return kind == pack.kinds.end() ? nullptr : &kind->second;
    }
    return nullptr;
}

// Tolerant equality, used both to find which inputs a check changed and to test the value a slot
// reads. For a formula only "si" counts, and a side without a finite one equals nothing.
bool documented_values_equal(const JsonValue& a, const JsonValue& b, bool is_formula) {
    if (is_formula) {
        const std::optional<double> x = a.is_object() ? json_finite_number(a.find("si")) : std::nullopt;
        const std::optional<double> y = b.is_object() ? json_finite_number(b.find("si")) : std::nullopt;
        return x && y && values_agree(*x, *y);
    }
    if (a.is_number()) {
        const std::optional<double> x = json_finite_number(&a);
        const std::optional<double> y = json_finite_number(&b);
        return x && y && values_agree(*x, *y);
    }
    // Lists are tried before wording, so "1, 2" and "[1, 2]" are compared as arrays, element by
    // element within the tolerance. If either text is no list, both are compared as tokens.
    if (a.is_string() && b.is_string()) {
        const std::optional<JsonValue> la = list_of_text(a.as_string());
        const std::optional<JsonValue> lb = list_of_text(b.as_string());
        if (la && lb) return documented_values_equal(*la, *lb, false);
        return texts_equal(a.as_string(), b.as_string());
    }
    // Exactly one side is text and the other an array: the text must read as a list to be equal.
    if (a.is_string() != b.is_string() && (a.is_array() || b.is_array())) {
        const JsonValue& text = a.is_string() ? a : b;
        const JsonValue& array = a.is_string() ? b : a;
        const std::optional<JsonValue> list = list_of_text(text.as_string());
        return list && documented_values_equal(*list, array, false);
    }
    if (a.is_array() && b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (std::size_t i = 0; i < a.items().size(); ++i)
            if (!documented_values_equal(a.items()[i], b.items()[i], false)) return false;
        return true;
    }
    // What is left is null, booleans, objects and pairs of different kinds, and the last are never
    // equal.
    return json_exactly_equal(a, b);
}

// Takes the slots by value and returns those that survive. A check that cannot be used is skipped
// and counts neither for nor against a slot, but if no check is usable, every slot is dropped for
// want of a confirmation.
SlotMap confirm_slots(SlotMap slots, const std::vector<QuestionToken>& form_tokens,
                      const JsonValue& form_inputs, const JsonValue& checks, const std::string& key,
                      bool is_formula, const Pack& pack) {
    NameSet confirmed;
    NameSet refuted;
    // Checks past form_checks_max are not read, so they can neither confirm nor refute.
    const std::size_t count = std::min(checks.items().size(), form_checks_max);
    for (std::size_t c = 0; c < count; ++c) {
        const JsonValue& check = checks.items()[c];
        const JsonValue* q = check.is_object() ? check.find("q") : nullptr;
        const JsonValue* inputs = check.is_object() ? check.find("inputs") : nullptr;
        if (q == nullptr || !q->is_string() || inputs == nullptr || !inputs->is_object()) continue;
        const std::vector<QuestionToken> tokens = request_slice(q->as_string());
        if (tokens.size() != form_tokens.size()) continue;
        const std::vector<std::size_t> differing = differing_positions(form_tokens, tokens);
        // Only a single differing token ties the change in the inputs to one position; with none
        // or several, nothing can be attributed.
        if (differing.size() != 1) continue;
        const auto at = slots_at_position(slots, differing.front());
        if (at.empty()) continue;
        const NameSet changed = changed_input_names(form_inputs, *inputs, is_formula);
        // Equal counts, together with the test that each slot's name is among the changed, make
        // the two sets of names the same. If the token fills only m but the check changes m and v,
        // 2 differs from 1 and m is refuted.
        const bool confirms = changed.size() == at.size() &&
                              check_confirms_slots(at, *inputs, tokens, changed, key, is_formula, pack);
        for (const auto& [name, slot] : at) (confirms ? confirmed : refuted).insert(name);
    }
    // A refutation outweighs any number of confirmations, whatever the order of the checks. A slot
    // whose token no usable check changes is in neither set and goes too.
    std::erase_if(slots, [&](const auto& item) {
        return !confirmed.contains(item.first) || refuted.contains(item.first);
    });
    return slots;
}

}  // namespace tn
