// A formula tree from its JSON text, for the tables of the expression tests.
#pragma once
#include <string_view>
#include <utility>

#include "expr/expr_tree.hpp"
#include "test_json.hpp"
#include "tn/panic.hpp"

namespace tn::test {

inline ExprNode tree(std::string_view json) {
    auto node = expr_from_json(json_of(json));
    if (!node) throw Panic("test tree does not read: " + node.error());
    return std::move(*node);
}

}  // namespace tn::test
