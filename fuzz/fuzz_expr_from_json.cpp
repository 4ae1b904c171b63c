// Any bytes that read as JSON: the formula reader must answer with a tree or
// one of its own messages; a tree must then evaluate without crashing, both
// evaluators must agree on success and on the error text, a bound is never
// negative, and the estimates answer without crashing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "expr/expr_estimate.hpp"
#include "json/json.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool is_reader_message(std::string_view text) {
    constexpr std::string_view whole[] = {
        "an expression node must be an object",
        "bad number",
        "bad complex",
        "bad ratio",
        "bad symbol",
        "bad list",
        "bad power",
        "bad LambertW arguments",
        "bad LambertW branch",
        "unknown expression node",
        tn::expr_missing_argument_message,
    };
    constexpr std::string_view prefixed[] = {"unknown constant ", "unsupported LambertW branch ",
                                             "unsupported function "};
    for (const std::string_view m : whole)
        if (text == m) return true;
    for (const std::string_view m : prefixed)
        if (text.starts_with(m)) return true;
    return false;
}

void check_tree(const tn::ExprNode& node, const tn::VarMap& vars) {
    const auto value = tn::expr_eval(node, vars);
    const auto bounded = tn::expr_eval_bounded(node, vars);
    check(value.has_value() == bounded.has_value());
    if (!value) {
        check(value.error() == bounded.error());
    } else {
        check(!(bounded->bound < 0.0));
    }
    if (const auto sign = tn::expr_sign(node, vars)) check(*sign == 1.0 || *sign == -1.0);
    (void)tn::expr_log_magnitude(node, vars);
    (void)tn::expr_magnitude_accurate(node, vars);
    (void)tn::expr_has_log1p(node);
    (void)tn::eval_terms_at(node.children(), vars, "x", -0.5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = tn::json_read(text);
    if (!doc) return 0;
    const auto node = tn::expr_from_json(*doc);
    if (!node) {
        check(is_reader_message(node.error()));
        return 0;
    }
    const tn::VarMap vars{{"x", 2.5}, {"y", -3.0}, {"z", 0.0}, {"t", 1e300}};
    check_tree(*node, vars);
    return 0;
}
