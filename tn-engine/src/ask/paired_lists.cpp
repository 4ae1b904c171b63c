// "inputs of 1 V through 10 kΩ and 2 V through 5 kΩ": two lists written pair by pair, each pair a value
// of one list's quantity and one of the other's, as sheets write a summing amplifier's inputs. The
// pairs in order are the two lists' entries in order.
#include <algorithm>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "ask/value_placer.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

// Between a pair's two values, and between pairs: a few words or a comma ("through", "applied via",
// ", and").
constexpr std::size_t pair_gap_max = 4;

struct PairedInput {
    const InputSpec* input = nullptr;
    Dimension dimension{};
};

std::vector<PairedInput> open_unit_lists(const PlacerState& s) {
    std::vector<PairedInput> out;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Vector || input.list_unit.empty() ||
            s.placed_values.contains(input.symbol))
            continue;
        if (const auto unit = parse_unit(input.list_unit)) out.push_back({&input, unit->dimension});
    }
    return out;
}

// The next unused number with a unit within pair_gap_max tokens after `from`, and only words or
// commas before it; between pairs, a bare number after a word is a label ("input 2 is 1 V").
std::optional<std::size_t> next_value(const PlacerState& s, std::size_t from, bool labels) {
    for (std::size_t p = from; p < s.tokens.size() && p <= from + pair_gap_max; ++p) {
        const QuestionToken& t = s.tokens[p];
        if (t.kind == TokenKind::Number) {
            const bool unit = unit_of_number(s, p) != nullptr;
            if (!unit && labels && p > 0 && s.tokens[p - 1].kind == TokenKind::Word) continue;
            return !s.used_tokens[p] && unit ? std::optional(p) : std::nullopt;
        }
        if (t.kind != TokenKind::Word && t.text != ",") return std::nullopt;
    }
    return std::nullopt;
}

const PairedInput* list_of(const std::vector<PairedInput>& lists, const UnitReading& u) {
    const auto found =
        std::ranges::find_if(lists, [&](const PairedInput& l) { return l.dimension == u.unit.dimension; });
    return found == lists.end() || u.unit.offset != 0.0 ? nullptr : &*found;
}

// "Input 1 is 2 V": the bare number a word labels just before a pair's first value is that label.
void use_label_before(PlacerState& s, std::size_t p) {
    for (std::size_t i = p; i-- > 0 && i + pair_gap_max >= p;) {
        const QuestionToken& t = s.tokens[i];
        if (t.kind == TokenKind::Number) {
            if (unit_of_number(s, i) == nullptr && i > 0 && s.tokens[i - 1].kind == TokenKind::Word)
                s.used_tokens[i] = true;
            return;
        }
        if (t.kind != TokenKind::Word && t.text != ",") return;
    }
}

}  // namespace

void place_paired_lists(PlacerState& s) {
    const std::vector<PairedInput> lists = open_unit_lists(s);
    if (lists.size() < 2) return;
    for (std::size_t start = 0; start < s.tokens.size(); ++start) {
        if (s.tokens[start].kind != TokenKind::Number || s.used_tokens[start]) continue;
        const UnitReading* first_unit = unit_of_number(s, start);
        if (first_unit == nullptr) continue;
        const PairedInput* a = list_of(lists, *first_unit);
        if (a == nullptr) continue;
        std::vector<std::pair<std::size_t, std::size_t>> pairs;  // (a's value, b's value)
        const PairedInput* b = nullptr;
        std::size_t p = start;
        while (true) {
            const UnitReading* ua = unit_of_number(s, p);
            if (ua == nullptr || list_of(lists, *ua) != a) break;
            const std::optional<std::size_t> q = next_value(s, p + 1 + ua->token_count, false);
            if (!q) break;
            const PairedInput* other = list_of(lists, *unit_of_number(s, *q));
            if (other == nullptr || other == a || (b != nullptr && other != b)) break;
            b = other;
            pairs.emplace_back(p, *q);
            const std::optional<std::size_t> next =
                next_value(s, *q + 1 + unit_of_number(s, *q)->token_count, true);
            if (!next) break;
            p = *next;
        }
        if (pairs.size() < 2) continue;
        std::vector<JsonValue> first_items;
        std::vector<JsonValue> second_items;
        for (const auto& [x, y] : pairs) {
            use_label_before(s, x);
            for (const std::size_t at : {x, y}) {
                const UnitReading& u = *unit_of_number(s, at);
                (at == x ? first_items : second_items)
                    .push_back(JsonValue::number_or_null(unit_convert(s.tokens[at].number, u.unit, Unit{})));
                for (std::size_t i = at; i <= at + u.token_count && i < s.used_tokens.size(); ++i)
                    s.used_tokens[i] = true;
            }
        }
        s.placed_values.insert_or_assign(a->input->symbol,
                                         InputValue::list(JsonValue::array(std::move(first_items))));
        s.placed_values.insert_or_assign(b->input->symbol,
                                         InputValue::list(JsonValue::array(std::move(second_items))));
        return;
    }
}

}  // namespace tn
