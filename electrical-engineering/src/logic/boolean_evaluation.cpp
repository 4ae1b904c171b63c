// Trees at work: their variables, their value under an assignment, and the
// reader of the assignments that users write.
#include <algorithm>
#include <optional>

#include "logic/boolean_expression.hpp"
#include "logic/logic_text.hpp"
#include "tn/unicode_text.hpp"

namespace ee {

// Works on parsed trees by recursion and turns written assignments into name and bit pairs.
// Evaluation does not look at names: bool_bind first stores each variable's index into a name
// list, and eval_boolean then reads the value at that index. The values must therefore follow the
// same list as the last bind. bool_row_values builds such an array from a row number, while the
// pairs from read_assignments still have to be put in that order by the caller.
void boolean_variables(const BoolNode& node, std::vector<std::string>& names) {
    switch (node.kind) {
        case BoolKind::Var:
            if (std::ranges::find(names, node.name) == names.end()) names.push_back(node.name);
            return;
        case BoolKind::Const: return;
        case BoolKind::Not:
        case BoolKind::And:
        case BoolKind::Xor:
        case BoolKind::Or:
            for (const BoolNode& operand : node.operands) boolean_variables(operand, names);
            return;
    }
}

// Names are ASCII, so byte order is code-point order: "A" < "B" < "a", "x10" < "x2".
std::vector<std::string> boolean_sorted_variables(const BoolNode& node) {
    std::vector<std::string> names;
    boolean_variables(node, names);
    std::ranges::sort(names);
    return names;
}

void bool_bind(BoolNode& node, std::span<const std::string> names) {
    if (node.kind == BoolKind::Var) {
        const auto it = std::ranges::find(names, node.name);
        // Binding again overwrites the old index, so a tree can move to another name list.
        node.variable = it == names.end() ? -1 : static_cast<int>(it - names.begin());
    }
    for (BoolNode& operand : node.operands) bool_bind(operand, names);
}

int eval_boolean(const BoolNode& node, std::span<const std::uint8_t> values) {
    switch (node.kind) {
        // The index is not tested; the tree must have been bound to a list that holds this name
        // and is matched by values.
        case BoolKind::Var: return values[static_cast<std::size_t>(node.variable)];
        case BoolKind::Const: return node.constant;
        case BoolKind::Not: return 1 - eval_boolean(node.operands.front(), values);
        case BoolKind::And:
        case BoolKind::Xor:
        case BoolKind::Or: break;
    }
    // One count of the operands that are 1 serves all three operators: with 1, 1, 1 it is 3, so
    // AND and OR give 1, and XOR gives 3 % 2 = 1.
    int ones = 0;
    for (const BoolNode& operand : node.operands) ones += eval_boolean(operand, values);
    switch (node.kind) {
        case BoolKind::And: return ones == static_cast<int>(node.operands.size()) ? 1 : 0;
        case BoolKind::Or: return ones > 0 ? 1 : 0;
        case BoolKind::Xor: return ones % 2;
        case BoolKind::Var:
        case BoolKind::Const:
        case BoolKind::Not: break;
    }
    return 0;
}

std::vector<std::uint8_t> bool_row_values(std::uint64_t row, std::size_t n) {
    std::vector<std::uint8_t> values(n);
    // With n = 3, row 5 gives 1, 0, 1, so rising row numbers count through the table in binary
    // order.
    for (std::size_t i = 0; i < n; ++i) values[i] = static_cast<std::uint8_t>((row >> (n - 1 - i)) & 1U);
    return values;
}

namespace {

bool ends_value(char32_t c) {
    return c == U',' || c == U';' || logic_is_space(c);
}

// A match whose value is not yet judged; end is the position just past the value, where reading
// resumes.
struct WrittenValue {
    std::string name;
    std::u32string value;
    std::size_t end;
};

// One "name = value" that starts at position, as a pattern match would take it:
// the longest name, blanks around "=", and the value up to a comma, semicolon or blank.
std::optional<WrittenValue> match_assignment(std::u32string_view text, std::size_t position) {
    // position must lie inside the text, which the caller's loop condition ensures.
    if (!logic_is_name_start(text[position])) return std::nullopt;
    std::size_t k = position;
    while (k < text.size() && logic_is_name_char(text[k])) ++k;
    const std::size_t name_end = k;
    while (k < text.size() && logic_is_space(text[k])) ++k;
    // In "A B=1" the match at A fails here, and a later one starts at B.
    if (k >= text.size() || text[k] != U'=') return std::nullopt;
    ++k;
    while (k < text.size() && logic_is_space(text[k])) ++k;
    const std::size_t value_begin = k;
    while (k < text.size() && !ends_value(text[k])) ++k;
    // "A=" and "A=, B=1" give A no value, so that part is skipped without a refusal.
    if (k == value_begin) return std::nullopt;
    return WrittenValue{tn::utf8_encode(text.substr(position, name_end - position)),
                        std::u32string(text.substr(value_begin, k - value_begin)), k};
}

}  // namespace

// Anything between the matches is skipped, so commas, blanks and words all separate.
tn::Result<BoolAssignment, tn::RuntimeError> read_assignments(std::string_view text) {
    const std::u32string points = tn::utf8_decode(text);
    BoolAssignment assignment;
    std::size_t position = 0;
    while (position < points.size()) {
        std::optional<WrittenValue> written = match_assignment(points, position);
        if (!written) {
            // In "set A=1" the reader steps through the word one character at a time until A
            // matches.
            ++position;
            continue;
        }
        // The whole value is compared, so "A=10" is refused, and so is "A=B=1", whose value is
        // "B=1".
        if (written->value != U"0" && written->value != U"1")
            return tn::unexpected(tn::RuntimeError::value(written->name + " must be 0 or 1"));
        const int bit = written->value == U"1" ? 1 : 0;
        const auto it = std::ranges::find(assignment, written->name, &std::pair<std::string, int>::first);
        if (it == assignment.end())
            assignment.emplace_back(written->name, bit);
        else
            it->second = bit;
        position = written->end;
    }
    return assignment;
}

}  // namespace ee
