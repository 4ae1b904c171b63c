// The truth table of an expression in up to four variables, its canonical sum
// of products and a minimal one. The check rebuilds the table from the text
// alone and reads both sums back against it.
#include <cmath>

#include "logic/boolean_expression.hpp"
#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "logic/sop_minimiser.hpp"
#include "logic/sop_verification.hpp"
#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// One below the minimiser's own bound, so the body refuses five variables before minimal_sop is
// asked.
constexpr std::size_t truth_table_max_variables = 4;

// Each row number below 2^n stands in exactly one of the two lists, and both ascend because
// truth_table visits the rows in order.
struct TruthTable {
    std::vector<std::string> names;  // in truth-table order, the first the most significant bit
    std::vector<std::uint32_t> minterms;
    std::vector<std::uint32_t> maxterms;
};

// Binds the caller's tree to the sorted names, which is why it takes a mutable reference. The
// caller must bound the number of variables first, as the loop runs 2^n times.
TruthTable truth_table(BoolNode& tree) {
    TruthTable table{boolean_sorted_variables(tree)};
    bool_bind(tree, table.names);
    const std::size_t n = table.names.size();
    // A result other than 0 makes the row a minterm: A·B gives minterm 3 and maxterms 0, 1, 2.
    for (std::uint32_t row = 0; row < (std::uint32_t{1} << n); ++row)
        (eval_boolean(tree, bool_row_values(row, n)) != 0 ? table.minterms : table.maxterms).push_back(row);
    return table;
}

// Doubles hold every 32-bit row number exactly. The body and the check both build their lists
// here, so equal rows give lists of the same element kind.
RuntimeValue float_rows(std::span<const std::uint32_t> rows) {
    std::vector<double> values(rows.begin(), rows.end());
    return tn::make_float_list(values);
}

}  // namespace

tn::ValueResult truth_table_sop_body(V expression) {
    TN_TRY(auto text, logic_text(expression));
    TN_TRY(auto tree, parse_boolean_expression(text));
    const std::size_t n = boolean_sorted_variables(tree).size();
    // Constant expressions stop here, so the table built below has between 2 and 16 rows.
    if (n == 0) return tn::unexpected(RuntimeError::value("the expression has no variables"));
    if (n > truth_table_max_variables)
        return tn::unexpected(RuntimeError::value("minimization is offered for up to 4 variables"));
    const TruthTable table = truth_table(tree);
    // The don't-cares are empty because the expression fixes the value of every row.
    TN_TRY(auto best, minimal_sop(static_cast<int>(n), table.names, table.minterms, {}));
    return named_dict({{"variables", tn::make_str(tn::text_join(table.names, ", "))},
                       {"minterms", float_rows(table.minterms)},
                       {"maxterms", float_rows(table.maxterms)},
                       {"canonical_sop", tn::make_str(canonical_sop_text(table.names, table.minterms))},
                       {"minimal_sop", tn::make_str(best.text)},
                       {"terms", static_cast<double>(best.terms)},
                       {"literals", static_cast<double>(best.literals)}});
}

// Both sums against the rebuilt table, the counts against the minimal text and a fresh
// minimum, the minterm list and the variable order; the maxterms are not examined.
tn::ValueResult truth_table_sop_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto text, logic_text(dict_item(inputs, "expression")));
    TN_TRY(auto tree, parse_boolean_expression(text));
    const std::size_t n = boolean_sorted_variables(tree).size();
    // The bound here is the minimiser's five rather than the body's four, because the check calls
    // minimal_sop itself.
    if (n > sop_max_variables) return tn::unexpected(RuntimeError::value("too many variables to check"));
    const TruthTable table = truth_table(tree);
    TN_TRY(auto minimal_text, logic_text(dict_item(outputs, "minimal_sop")));
    TN_TRY(auto canonical_text, logic_text(dict_item(outputs, "canonical_sop")));
    // A sum that cannot be read, or that uses a variable outside the table, ends the check with an
    // error instead of adding to the score.
    TN_TRY(auto minimal, evaluate_sop(minimal_text, table.names, table.minterms, {}));
    TN_TRY(auto canonical, evaluate_sop(canonical_text, table.names, table.minterms, {}));
    TN_TRY(auto best, minimal_sop(static_cast<int>(n), table.names, table.minterms, {}));
    TN_TRY(auto terms, logic_number(dict_item(outputs, "terms")));
    TN_TRY(auto literals, logic_number(dict_item(outputs, "literals")));
    // Comparing runtime values yields another runtime value, which tn::truth turns into a bool and
    // which may itself fail.
    TN_TRY(bool minterms_differ, tn::truth(dict_item(outputs, "minterms") != float_rows(table.minterms)));
    TN_TRY(bool variables_differ,
           tn::truth(dict_item(outputs, "variables") != tn::make_str(tn::text_join(table.names, ", "))));
    // Zero means full agreement. No part is negative, so one mismatch cannot cancel another. The
    // reported counts are measured twice: a correct sum of 3 terms, reported as 3 where 2 suffice,
    // adds 0 against its own text and 1 against the fresh minimum.
    return RuntimeValue::floating(minimal.wrong + canonical.wrong + std::abs(terms - minimal.terms) +
                                  std::abs(literals - minimal.literals) + std::abs(terms - best.terms) +
                                  std::abs(literals - best.literals) + (minterms_differ ? 1 : 0) +
                                  (variables_differ ? 1 : 0));
}

}  // namespace ee
