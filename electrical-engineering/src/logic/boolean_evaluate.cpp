// The value of a Boolean expression for values of its variables. Its check
// runs the body a second time: the reader and the evaluation are the only route.
#include <algorithm>

#include "logic/boolean_expression.hpp"
#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

// The expression's refusals come first, then the first bad value, then every missing name.
tn::ValueResult boolean_evaluate_body(V expression, V values) {
    TN_TRY(auto expression_text, logic_text(expression));
    TN_TRY(auto values_text, logic_text(values));
    TN_TRY(auto tree, parse_boolean_expression(expression_text));
    TN_TRY(auto assignment, read_assignments(values_text));
    const std::vector<std::string> names = boolean_sorted_variables(tree);
    std::vector<std::string> missing;
    std::vector<std::uint8_t> bits;
    for (const std::string& name : names) {
        const auto it = std::ranges::find(assignment, name, &std::pair<std::string, int>::first);
        if (it == assignment.end())
            missing.push_back(name);
        else
            bits.push_back(static_cast<std::uint8_t>(it->second));
    }
    if (!missing.empty())
        return tn::unexpected(RuntimeError::value("give a value for " + tn::text_join(missing, ", ")));
    bool_bind(tree, names);
    const int value = eval_boolean(tree, bits);
    return named_dict({{"value", static_cast<double>(value)}});
}

tn::ValueResult boolean_evaluate_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto value, dict_item(outputs, "value"));
    TN_TRY(auto again, boolean_evaluate_body(dict_item(inputs, "expression"), dict_item(inputs, "values")));
    return V::apply(tn::builtin_float, tn::abs(value - dict_item(again, "value")));
}

}  // namespace ee
