// Building sets and updating dicts, shared by the builtins, the set and dict
// methods and the operator layer (set(), dict_find and dict_set_item are in
// tn/builtins.hpp). Every presence test answers what a linear scan with
// value_eq would, the stored element first, and the first of equal elements
// is the one kept; past a few items a hash index (py/key_index.hpp) finds it.
#pragma once
#include <optional>
#include <span>
#include <vector>

#include "tn/builtins.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

class BorrowFlag;

// The items of an iterable as value_collect gives them, without copying a List,
// Tuple or Set: those are read in place, a List or Set under a shared borrow
// held until the view goes, so the caller must not change that container (nor
// call code that might) while the view lives.
class ItemsView {
  public:
    static Result<ItemsView, RuntimeError> of(const RuntimeValue& iterable);
    ItemsView(ItemsView&& o) noexcept;
    ItemsView& operator=(ItemsView&&) = delete;
    ~ItemsView();
    std::span<const RuntimeValue> items() const noexcept { return items_; }

  private:
    ItemsView() = default;
    const BorrowFlag* borrowed_ = nullptr;
    std::span<const RuntimeValue> items_;
    std::vector<RuntimeValue> owned_;
};

// Lists
// list.extend and list += in place: the items are collected before the list is
// borrowed, so a list can take itself; a result past the output bound is Overflow.
Result<void, RuntimeError> list_extend_in_place(const RuntimeValue& list, const RuntimeValue& iterable);

// Sets
std::vector<RuntimeValue> value_dedupe(std::vector<RuntimeValue> items);  // first occurrences, in order
RuntimeValue builtin_set(std::vector<RuntimeValue> items);

// Dicts
// d.update(source) for a Dict, or a List or Tuple of 2-item iterables; pairs before a failing element stay
// applied.
Result<void, RuntimeError> dict_update(const RuntimeValue& dict, const RuntimeValue& source);
Result<void, RuntimeError> dict_update(const RuntimeValue& dict, std::span<const DictItem> pairs);

}  // namespace tn
