// The cells through which a procedure's inner functions reach themselves and
// the variables they share with the procedure.
//
// A box has no weak count, so a FunctionCell learns that its function is gone
// through an anchor: the function's callable is wrapped, once, together with
// a shared token that dies with the box; the cell watches the token.
#include "py/boxes.hpp"
#include "py/builtins.hpp"

namespace tn {
namespace {

struct AnchoredCall {
    NativeFunction inner;
    // Declared after `inner`, so destroyed before it: the cell sees the function
    // gone before the captured state (which may hold the cell) is released.
    std::shared_ptr<const char> anchor;

    ValueResult operator()(std::span<const RuntimeValue> args) const { return inner(args); }
};

std::weak_ptr<const void> anchor_of(const RuntimeValue& function) {
    // The box was made mutable by make_function; only its callable's wrapper
    // changes, and calls behave exactly as before.
    auto& box = const_cast<FunctionBox&>(value_function(function));
    if (const auto* anchored = box.call.target<AnchoredCall>()) return anchored->anchor;
    auto anchor = std::make_shared<const char>('\0');
    box.call = AnchoredCall{std::move(box.call), anchor};
    return anchor;
}

}  // namespace

FunctionCell new_function_cell() { return FunctionCell(); }

void set_weak_function(const FunctionCell& cell, const RuntimeValue& value) {
    if (!value.is(ValueKind::Function)) return;
    std::weak_ptr<const void> alive = anchor_of(value);
    ExclusiveBorrow write(cell->borrow);
    cell->function = value.box();
    cell->alive = std::move(alive);
}

std::optional<RuntimeValue> function_cell_get(const FunctionCell& cell) {
    SharedBorrow read(cell->borrow);
    // A box whose count reached zero is being torn down, even if its anchor still stands.
    if (!cell->function || cell->alive.expired() || cell->function->strong == 0) return std::nullopt;
    auto* box = const_cast<BoxHeader*>(cell->function);
    if (++box->strong == 0) refcount_overflow();
    return RuntimeValue::adopt_box(box);
}

VariableCell new_variable_cell() { return VariableCell(); }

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
