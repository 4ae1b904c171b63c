// Any bytes as a Boolean expression and as a text of assignments: the readers
// must answer without crashing, every refusal must be one of their sentences,
// an expression that reads must evaluate to 0 or 1 on every row, and for up to
// four variables its minimal sum of products must read back to the same table
// with the counts it states.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/boolean_expression.hpp"
#include "logic/sop_minimiser.hpp"
#include "logic/sop_verification.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool is_reader_message(std::string_view m) {
    return m == "the expression is empty" || m == "unbalanced parentheses" ||
           m == "the Boolean expression ends too early" ||
           m == "the Boolean expression nests more than 100 levels deep" ||
           (m.starts_with("cannot read the Boolean expression at '") && m.ends_with("'")) ||
           (m.starts_with("unexpected ") && m.ends_with(" in the Boolean expression"));
}

void check_minimal_form(ee::BoolNode& tree, const std::vector<std::string>& names) {
    std::vector<std::uint32_t> ones;
    for (std::uint32_t row = 0; row < (1U << names.size()); ++row) {
        const int value = ee::eval_boolean(tree, ee::bool_row_values(row, names.size()));
        check(value == 0 || value == 1);
        if (value == 1) ones.push_back(row);
    }
    if (names.size() > 4) return;
    const auto sop = ee::minimal_sop(static_cast<int>(names.size()), names, ones, {});
    check(sop.has_value());
    const auto agreement = ee::evaluate_sop(sop->text, names, ones, {});
    check(agreement.has_value() && agreement->wrong == 0 && agreement->terms == sop->terms &&
          agreement->literals == sop->literals);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto tree = ee::parse_boolean_expression(text);
    if (!tree) {
        check(tree.error().kind == tn::ErrorKind::Value && is_reader_message(tree.error().message));
    } else {
        const std::vector<std::string> names = ee::boolean_sorted_variables(*tree);
        ee::bool_bind(*tree, names);
        if (names.size() <= 12) check_minimal_form(*tree, names);
    }
    const auto assignments = ee::read_assignments(text);
    if (!assignments) check(assignments.error().message.ends_with(" must be 0 or 1"));
    return 0;
}
