// Matching a question against a documented form: the same tokens outside the
// slots, and a readable value of the right kind at every slot.
#include <algorithm>
#include <cmath>
#include <set>

#include "py/unicode_props.hpp"
#include "search/documented_question.hpp"
#include "search/number_scanners.hpp"
#include "search/word_forms.hpp"
#include "units/unit_white_space.hpp"

namespace tn {
namespace {

constexpr double integral_magnitude_max = 9e15;

std::string remove_white_space(std::string_view text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const char32_t c = utf8_next(text, pos);
        if (!uni_is_white_space(c)) utf8_append(out, c);
    }
    return out;
}

// The depth of a list follows the chain of first items only.
std::size_t list_depth(const JsonValue& list) {
    if (list.items().empty() || !list.items()[0].is_array()) return 1;
    return 1 + list_depth(list.items()[0]);
}

std::optional<InputValue> plain_value(double v, bool integral) {
    if (!std::isfinite(v)) return std::nullopt;
    if (!integral) return InputValue::floating(v);
    if (v != std::floor(v) || std::fabs(v) > integral_magnitude_max) return std::nullopt;
    return InputValue::integer(static_cast<std::int64_t>(v));
}

std::string written_number(std::string text, bool negated) {
    if (negated) {
        const std::size_t plus = text.find_first_not_of('+');
        text = "-" + text.substr(plus == std::string::npos ? text.size() : plus);
    }
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text.compare(i, 2, "--") == 0) {
            ++i;
            continue;
        }
        out.push_back(text[i]);
    }
    return out;
}

std::optional<InputValue> list_value(const QuestionToken& t, const QuestionToken& own, const SlotReading& r) {
    const std::optional<JsonValue> list = parse_number_list(t.text);
    if (!list) return std::nullopt;
    if (r.kind == SlotReadingKind::ListElement) {
        if (r.element >= list->items().size() || !list->items()[r.element].is_number()) return std::nullopt;
        return plain_value(json_number_to_double(list->items()[r.element].number_text()), r.integral);
    }
    if (own.kind != TokenKind::List) return std::nullopt;
    const std::optional<JsonValue> own_list = parse_number_list(own.text);
    if (!own_list || list_depth(*own_list) != list_depth(*list)) return std::nullopt;
    if (r.kind == SlotReadingKind::WholeList) return InputValue::list(*list);
    const std::string_view trimmed = unit_trim_white_space(t.text);
    std::string inner(trimmed.substr(1, trimmed.size() >= 2 ? trimmed.size() - 2 : 0));
    return InputValue::text(r.bracketed ? "[" + inner + "]" : inner);
}

std::optional<InputValue> slot_value(const QuestionToken& t, const QuestionToken& own, const SlotReading& r) {
    const double v = t.number;
    switch (r.kind) {
        case SlotReadingKind::Plain: return plain_value(v, r.integral);
        case SlotReadingKind::Percent: return InputValue::floating(shortest_digits_times_power(v, -2));
        case SlotReadingKind::ConvertedUnit: {
            const auto unit = parse_unit(r.unit_text);
            if (!unit) return std::nullopt;
            return InputValue::floating(unit_to_si(v, *unit, false));
        }
        case SlotReadingKind::WrittenUnit: {
            std::string s = written_number(t.text, r.negated);
            return InputValue::text(r.unit_text.empty() ? s : s + " " + r.unit_text);
        }
        case SlotReadingKind::ListElement:
        case SlotReadingKind::WholeList:
        case SlotReadingKind::ListText: return list_value(t, own, r);
    }
    return std::nullopt;
}

// The items outside the slots' elements must stay the form's numbers.
bool list_elements_fit(const QuestionToken& a, const QuestionToken& b,
                       const std::set<std::size_t>& elements) {
    const std::optional<JsonValue> la = parse_number_list(a.text);
    const std::optional<JsonValue> lb = parse_number_list(b.text);
    if (!la || !lb || la->items().size() != lb->items().size()) return false;
    for (std::size_t k = 0; k < lb->items().size(); ++k) {
        if (!lb->items()[k].is_number()) return false;
        if (!elements.contains(k) && !json_numbers_equal(la->items()[k], lb->items()[k])) return false;
    }
    return true;
}

bool same_wording(const QuestionToken& a, const QuestionToken& b, bool unit_mark) {
    // Equal texts are of one kind and one lower case; only tokens equal in lower case alone ask
    // whether the case counts.
    if (a.text == b.text) return true;
    if (a.kind == b.kind && a.lower == b.lower &&
        !(unit_mark || looks_like_symbol(a) || looks_like_symbol(b)))
        return true;
    return a.kind == TokenKind::List && b.kind == TokenKind::List &&
           remove_white_space(a.lower) == remove_white_space(b.lower);
}

}  // namespace

bool looks_like_symbol(const QuestionToken& token) {
    if (token.kind != TokenKind::Word || is_stop_word(token.lower)) return false;
    // Fewer than three characters, or a capital after the first: read in place, as every word of
    // a question of a form's length is.
    std::size_t pos = 0;
    std::size_t count = 0;
    bool capital = false;
    while (pos < token.text.size()) {
        const char32_t c = utf8_next(token.text, pos);
        capital = capital || (count > 0 && uni_is_upper(c));
        ++count;
    }
    return count < 3 || capital;
}

std::optional<std::vector<NamedInput>> match_documented_form(const DocumentedQuestion& form,
                                                             std::span<const QuestionToken> q) {
    if (q.size() != form.tokens.size()) return std::nullopt;
    // Most forms of the question's length differ from it in a word outside the slots, which is
    // found before anything is gathered for the slots.
    const auto is_slot = [&](std::size_t i) {
        return std::ranges::any_of(form.inputs, [&](const FormInput& in) {
            const FormSlot* slot = std::get_if<FormSlot>(&in.source);
            return slot != nullptr && slot->token == i;
        });
    };
    for (std::size_t i = 0; i < q.size(); ++i)
        if (!is_slot(i) &&
            !same_wording(form.tokens[i], q[i], i < form.unit_marks.size() && form.unit_marks[i]))
            return std::nullopt;
    std::vector<std::vector<const SlotReading*>> slots_at(q.size());
    for (const FormInput& in : form.inputs)
        if (const FormSlot* slot = std::get_if<FormSlot>(&in.source);
            slot != nullptr && slot->token < q.size())
            slots_at[slot->token].push_back(&slot->reading);
    for (std::size_t i = 0; i < q.size(); ++i) {
        const QuestionToken& a = form.tokens[i];
        const QuestionToken& b = q[i];
        if (slots_at[i].empty()) continue;  // compared above
        if (a.kind != b.kind) return std::nullopt;
        std::set<std::size_t> elements;
        for (const SlotReading* r : slots_at[i])
            if (r->kind == SlotReadingKind::ListElement) elements.insert(r->element);
        if (!elements.empty() && !list_elements_fit(a, b, elements)) return std::nullopt;
    }
    std::vector<NamedInput> out;
    for (const FormInput& in : form.inputs) {
        if (const JsonValue* fixed = std::get_if<JsonValue>(&in.source)) {
            out.push_back({in.name, input_from_json(*fixed)});
            continue;
        }
        const FormSlot& slot = std::get<FormSlot>(in.source);
        if (slot.token >= q.size()) return std::nullopt;
        std::optional<InputValue> value = slot_value(q[slot.token], form.tokens[slot.token], slot.reading);
        if (!value) return std::nullopt;
        out.push_back({in.name, std::move(*value)});
    }
    return out;
}

}  // namespace tn
