// The builtins that procedures call directly on values, with Python 3's
// meaning and the runtime's short messages: subscripts, slices, len, in, +=,
// the materialised iterators (zip, reversed, enumerate, combinations), real
// and imag, is and calls; min, max, sorted, list.sort, sum and math.fsum; the
// borders to JSON and from coerced inputs, keyword arguments, and the shared
// cells of inner functions. set() and dict.update are in py/containers.hpp;
// value_iter is in py/value_compare.hpp.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/typed_input.hpp"
#include "json/json_value.hpp"
#include "py/boxes.hpp"
#include "py/containers.hpp"
#include "py/runtime_value.hpp"
#include "py/value_compare.hpp"

namespace tn {

// Subscripts and containers. Indices follow value_to_i64 and count code points in a Str.
ValueResult value_getitem(const RuntimeValue& container, const RuntimeValue& key);
Result<void, RuntimeError> value_setitem(const RuntimeValue& container, const RuntimeValue& key, RuntimeValue value);
// A Str gives a Str, a Tuple a Tuple, every other iterable a List; never fails for positions out of range.
ValueResult value_slice(const RuntimeValue& v, std::optional<std::int64_t> start, std::optional<std::int64_t> stop,
                        std::optional<std::int64_t> step);
ValueResult builtin_len(const RuntimeValue& v);
Result<bool, RuntimeError> value_contains(const RuntimeValue& container, const RuntimeValue& item);
// A List target with a List or Tuple operand is extended in place and returned itself.
ValueResult value_iadd(const RuntimeValue& target, const RuntimeValue& operand);

// Iteration: new lists where Python gives lazy iterators
ValueResult builtin_zip(std::span<const RuntimeValue> iterables);
ValueResult builtin_reversed(const RuntimeValue& iterable);
ValueResult builtin_enumerate(const RuntimeValue& iterable);             // 2-tuples counted from 0
ValueResult itertools_combinations(const RuntimeValue& iterable, const RuntimeValue& r);  // at most 10,000,000
inline constexpr std::uint64_t max_combinations = 10'000'000;

// Attributes, identity, calls
ValueResult attr_real(const RuntimeValue& v);
ValueResult attr_imag(const RuntimeValue& v);
bool value_is(const RuntimeValue& a, const RuntimeValue& b);  // only None, bools, Ints in -5..256 and one shared box
ValueResult value_call(const RuntimeValue& f, std::span<const RuntimeValue> args);

// Ordering and reduction. min and max compare with value_lt (each comparison
// ticks the work counter); sorting uses value_compare and is stable.
ValueResult builtin_min_max(std::span<const RuntimeValue> args, bool is_max);  // one argument: its items
ValueResult builtin_min_max_key(const RuntimeValue& iterable, const RuntimeValue& key, bool is_max);
ValueResult builtin_sorted(const RuntimeValue& iterable);
ValueResult builtin_sorted_key(const RuntimeValue& iterable, const RuntimeValue& key);
ValueResult method_list_sort(const RuntimeValue& receiver, const std::optional<RuntimeValue>& key = std::nullopt);
// Integers exactly, then number items in compensated floating point, else by "+".
ValueResult builtin_sum(const RuntimeValue& iterable, std::optional<RuntimeValue> start = std::nullopt);
ValueResult math_fsum(const RuntimeValue& iterable);  // the correctly rounded sum, as a Float

// The JSON form of an answer's values; never fails (what has no form is null)
JsonValue value_to_json(const RuntimeValue& v);
JsonValue json_array_of_values(std::span<const RuntimeValue> values);

// Inputs and arguments
RuntimeValue input_to_value(const TypedInput& input);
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
