// The builtins' inner helpers: keyword arguments and the shared cells of
// inner functions. The builtins that procedures call are in tn/builtins.hpp.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/boxes.hpp"
#include "py/containers.hpp"
#include "py/value_compare.hpp"
#include "tn/builtins.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// Keyword arguments
using KeywordArgs = std::vector<DictItem>;  // (Str name, value) pairs in call order
// Removes the first pair named `name` and gives its value; nothing (and no change) when none is.
std::optional<RuntimeValue> take_kwarg(KeywordArgs& kwargs, std::string_view name);
// The text of the next Str the iterator gives, skipping values of other kinds; nothing at the end.
std::optional<std::string> next_str_item(ValueIterator& items);

// Shared cells of inner functions. Handles share one cell; counts are plain,
// as the cells never leave the thread that made them.
template <class Cell>
class CellHandle {
  public:
    CellHandle() : cell_(new Cell()) {}
    CellHandle(const CellHandle& o) noexcept : cell_(o.cell_) { ++cell_->holders; }
    CellHandle& operator=(const CellHandle& o) noexcept {
        CellHandle copy(o);
        std::swap(cell_, copy.cell_);
        return *this;
    }
    ~CellHandle() {
        if (--cell_->holders == 0) delete cell_;
    }
    Cell& operator*() const noexcept { return *cell_; }
    Cell* operator->() const noexcept { return cell_; }
    bool same_cell(const CellHandle& o) const noexcept { return cell_ == o.cell_; }

  private:
    Cell* cell_;
};

// Holds its function weakly: a function that captures the cell of itself forms no cycle.
struct FunctionCellState {
    std::uint64_t holders = 1;
    BorrowFlag borrow;
    WeakFunction function;
};
using FunctionCell = CellHandle<FunctionCellState>;

struct VariableCellState {
    std::uint64_t holders = 1;
    BorrowFlag borrow;
    std::optional<RuntimeValue> value;  // empty until the first cell_set
};
using VariableCell = CellHandle<VariableCellState>;

FunctionCell new_function_cell();
// A Function is held weakly from now on (any other value leaves the cell as it was).
void set_weak_function(const FunctionCell& cell, const RuntimeValue& value);
std::optional<RuntimeValue> function_cell_get(const FunctionCell& cell);  // the function while it lives
VariableCell new_variable_cell();
ValueResult cell_get(const VariableCell& cell);  // Other "NameError" before the first cell_set
void cell_set(const VariableCell& cell, RuntimeValue value);

}  // namespace tn
