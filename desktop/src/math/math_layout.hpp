// The formula typesetter over the model index's formula trees: a node is a JSON
// array whose first element is its tag ("g" row, "i" identifier, "f" fraction,
// ...). Validation refuses malformed trees with one message; layout never fails
// on a tree that passed it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "math/math_box.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

// Validation: none when well formed, else the first message, depth first in argument order
std::optional<std::string> check_math_tree(const tn::JsonValue& node);

// Layout
MathBox layout_math(const MathEnv& env, const tn::JsonValue& node, const MathStyle& style);
// family: "prose", "math", "math-it" or "math-bf"
MathBox layout_text_run(const FontSet& fonts, std::string_view text, std::string_view family, float size,
                        Rgba colour);
MathBox layout_row(const MathEnv& env, const std::vector<tn::JsonValue>& children, const MathStyle& style);
tn::JsonValue make_group_node(std::vector<tn::JsonValue> children);

// The constructs of the structured nodes
MathBox layout_fraction(const tn::JsonValue& numerator, const tn::JsonValue& denominator, bool has_bar,
                        const MathEnv& env, const MathStyle& style);
MathBox layout_root(const tn::JsonValue& radicand, const tn::JsonValue* index, const MathEnv& env,
                    const MathStyle& style);
MathBox layout_big_operator(std::string_view op, const tn::JsonValue* lower, const tn::JsonValue* upper,
                            const MathEnv& env, const MathStyle& style);
MathBox layout_scripts(const tn::JsonValue& base, const tn::JsonValue* sub, const tn::JsonValue* sup,
                       const MathEnv& env, const MathStyle& style);
MathBox layout_accent(std::string_view name, const tn::JsonValue& base, const MathEnv& env,
                      const MathStyle& style);
MathBox layout_delimited(std::string_view left, std::string_view right, MathBox body, const FontSet& fonts,
                         Rgba colour, float size);
MathBox stretchy_delimiter(std::string_view text, float height, float depth, const FontSet& fonts,
                           Rgba colour, float size);
MathBox layout_matrix(const tn::JsonValue& rows, std::string_view left, std::string_view right,
                      std::string_view align, const MathEnv& env, const MathStyle& style);

// The self-test's measure: display style at `size`, white ink.
struct FormulaSize {
    float width = 0, height = 0, depth = 0;
};
tn::Result<FormulaSize, std::string> measure_formula(const FontSet& fonts, const tn::JsonValue& node,
                                                     float size);

}  // namespace torven
