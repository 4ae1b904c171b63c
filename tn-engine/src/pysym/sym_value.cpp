// Boxing of expression nodes as Expr values.
#include "pysym/sym_value.hpp"

namespace tn {

RuntimeValue make_expr(SymExpr node) {
    return RuntimeValue::adopt_box(new ExprBox(std::move(node)));
}

}  // namespace tn
