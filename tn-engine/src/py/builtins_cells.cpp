// The cells through which a procedure's inner functions reach themselves and
// the variables they share with the procedure.
#include "py/boxes.hpp"
#include "py/builtins.hpp"

namespace tn {

FunctionCell new_function_cell() {
    return FunctionCell();
}

void set_weak_function(const FunctionCell& cell, const RuntimeValue& value) {
    if (!value.is(ValueKind::Function)) return;
    WeakFunction weak(value);
    WeakFunction previous;
    {
        ExclusiveBorrow write(cell->borrow);
        previous = std::exchange(cell->function, std::move(weak));
    }
    // `previous` goes after the borrow: releasing it may free a box.
}

std::optional<RuntimeValue> function_cell_get(const FunctionCell& cell) {
    SharedBorrow read(cell->borrow);
    return cell->function.lock();
}

VariableCell new_variable_cell() {
    return VariableCell();
}

ValueResult cell_get(const VariableCell& cell) {
    SharedBorrow read(cell->borrow);
    if (!cell->value) return tn::unexpected(RuntimeError::other("NameError"));
    return *cell->value;
}

void cell_set(const VariableCell& cell, RuntimeValue value) {
    std::optional<RuntimeValue> previous;
    {
        ExclusiveBorrow write(cell->borrow);
        previous = std::exchange(cell->value, std::move(value));
    }
    // `previous` is released after the borrow: freeing it may run code that reads this cell.
}

}  // namespace tn
