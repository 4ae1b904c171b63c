// Whether two Boolean expressions agree on every row of the truth table of
// their variables, with the first row where they differ. A claimed
// counterexample is checked at that row; a claimed equivalence by a second run.
#include <algorithm>

#include "logic/boolean_expression.hpp"
#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Compares two expressions by trying the rows of their joint truth table, at most 2^12 = 4096 of
// them. Both trees are bound to one sorted name list, so a single bit array serves both
// evaluations; binding must come first, because an unbound variable has the index -1. The body
// writes the first differing row as text, and the check reads such a text back and evaluates newly
// parsed trees there.
constexpr std::size_t equivalence_max_variables = 12;

// The left's names, then the right's new ones, sorted.
std::vector<std::string> joint_variables(const BoolNode& first, const BoolNode& second) {
    std::vector<std::string> names;
    boolean_variables(first, names);
    boolean_variables(second, names);
    // The sorted order fixes which name is the most significant bit, and so which differing row
    // comes first.
    std::ranges::sort(names);
    return names;
}

std::string row_text(std::span<const std::string> names, std::span<const std::uint8_t> bits) {
    std::string text;
    // bits runs parallel to names. Without names the text stays empty, and read_assignments turns
    // that back into an empty row.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (!text.empty()) text += ", ";
        text += names[i] + "=" + (bits[i] != 0 ? "1" : "0");
    }
    return text;
}

tn::Result<std::pair<BoolNode, BoolNode>, RuntimeError> read_both(const V& expression1,
                                                                  const V& expression2) {
    TN_TRY(auto text1, logic_text(expression1));
    TN_TRY(auto text2, logic_text(expression2));
    // The first expression's fault is the one reported when both are faulty.
    TN_TRY(auto first, parse_boolean_expression(text1));
    TN_TRY(auto second, parse_boolean_expression(text2));
    return std::pair{std::move(first), std::move(second)};
}

}  // namespace

tn::ValueResult boolean_equivalence_body(V expression1, V expression2) {
    TN_TRY(auto trees, read_both(expression1, expression2));
    auto& [first, second] = trees;
    const std::vector<std::string> names = joint_variables(first, second);
    if (names.size() > equivalence_max_variables)
        return tn::unexpected(RuntimeError::value("at most 12 variables"));
    bool_bind(first, names);
    bool_bind(second, names);
    // Two constant expressions have no names, and 2^0 = 1 row still compares them once.
    for (std::uint64_t row = 0; row < (std::uint64_t{1} << names.size()); ++row) {
        const std::vector<std::uint8_t> bits = bool_row_values(row, names.size());
        // For A AND B against A OR B, row 0 gives 0 and 0, and row 1 gives 0 and 1, so the result
        // is "A=0, B=1".
        if (eval_boolean(first, bits) != eval_boolean(second, bits))
            return named_dict({{"equivalent", RuntimeValue::boolean(false)},
                               {"counterexample", tn::make_str(row_text(names, bits))}});
    }
    return named_dict(
        {{"equivalent", RuntimeValue::boolean(true)}, {"counterexample", tn::make_str("none")}});
}

namespace {

// 0.0 when the trees differ under the written row, 1.0 when they agree or the row lacks a variable.
double differ_at(BoolNode first, BoolNode second, const BoolAssignment& row) {
    std::vector<std::string> names;
    std::vector<std::uint8_t> bits;
    // The names keep the order of the written row, which need not be sorted; binding to this same
    // list keeps names and bits in step. Names that neither tree uses do no harm.
    for (const auto& [name, bit] : row) {
        names.push_back(name);
        bits.push_back(static_cast<std::uint8_t>(bit));
    }
    // This has to come before the evaluation, since a variable missing from the row would be bound
    // to -1 and used as an index.
    for (const std::string& needed : joint_variables(first, second))
        if (std::ranges::find(names, needed) == names.end()) return 1.0;
    bool_bind(first, names);
    bool_bind(second, names);
    return eval_boolean(first, bits) != eval_boolean(second, bits) ? 0.0 : 1.0;
}

}  // namespace

tn::ValueResult boolean_equivalence_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    const V expression1 = dict_item(inputs, "expression1");
    const V expression2 = dict_item(inputs, "expression2");
    TN_TRY(auto trees, read_both(expression1, expression2));
    TN_TRY(auto equivalent, dict_item(outputs, "equivalent"));
    // An output of the wrong kind counts as a failed check, not as an error.
    if (!equivalent.is(tn::ValueKind::Bool)) return RuntimeValue::floating(1.0);
    if (equivalent.bool_value()) {
        TN_TRY(auto again, boolean_equivalence_body(expression1, expression2));
        TN_TRY(bool confirmed, tn::truth(dict_item(again, "equivalent")));
        return RuntimeValue::floating(confirmed ? 0.0 : 1.0);
    }
    TN_TRY(auto counterexample, logic_text(dict_item(outputs, "counterexample")));
    // A claimed row with a value other than 0 or 1 ends the check with an error here.
    TN_TRY(auto row, read_assignments(counterexample));
    return RuntimeValue::floating(differ_at(std::move(trees.first), std::move(trees.second), row));
}

}  // namespace ee
