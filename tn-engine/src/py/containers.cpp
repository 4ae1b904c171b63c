// Sets and dicts under the containers' borrows: keys are compared under a
// shared borrow only, and a replaced value is released after the exclusive one
// ends, since either may read the same container.
#include "py/containers.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/output_bound.hpp"
#include "py/value_compare.hpp"
#include "tn/panic.hpp"

namespace tn {

Result<ItemsView, RuntimeError> ItemsView::of(const RuntimeValue& iterable) {
    ItemsView view;
    const auto borrow = [&view](const auto& box) {
        box.borrow.acquire_shared();
        view.borrowed_ = &box.borrow;
        view.items_ = box.items;
    };
    switch (iterable.kind()) {
        case ValueKind::List: borrow(value_list(iterable)); break;
        case ValueKind::Set: borrow(value_set(iterable)); break;
        case ValueKind::Tuple: view.items_ = value_tuple(iterable).items; break;
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::Dict:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: {
            TN_TRY(auto items, value_collect(iterable));
            view.owned_ = std::move(items);
            view.items_ = view.owned_;
        }
    }
    return view;
}

ItemsView::ItemsView(ItemsView&& o) noexcept
    : borrowed_(std::exchange(o.borrowed_, nullptr)), items_(o.items_), owned_(std::move(o.owned_)) {
    if (!owned_.empty()) items_ = owned_;
    o.items_ = {};
}

ItemsView::~ItemsView() {
    if (borrowed_) borrowed_->release_shared();
}

namespace {

// A set of items that are distinct already, with the index its dedupe built, which covers them.
RuntimeValue set_with_index(std::vector<RuntimeValue> distinct_items, KeyIndex index) {
    RuntimeValue set = make_set(std::move(distinct_items));
    value_set(set).index = std::move(index);
    return set;
}

// kept_index indexes items[0, kept), which only grows at its end.
std::vector<RuntimeValue> dedupe_in_place(std::vector<RuntimeValue> items, KeyIndex& kept_index) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (kept_index.find(std::span<const RuntimeValue>(items.data(), kept), items[i], true)) continue;
        if (kept != i) items[kept] = std::move(items[i]);
        ++kept;
    }
    items.resize(kept);
    return items;
}

}  // namespace

std::vector<RuntimeValue> value_dedupe(std::vector<RuntimeValue> items) {
    KeyIndex kept_index;
    return dedupe_in_place(std::move(items), kept_index);
}

RuntimeValue builtin_set(std::vector<RuntimeValue> items) {
    KeyIndex index;
    std::vector<RuntimeValue> distinct = dedupe_in_place(std::move(items), index);
    return set_with_index(std::move(distinct), std::move(index));
}

ValueResult builtin_set(const RuntimeValue& iterable) {
    // A list, tuple or set is read in place: only its first occurrences are copied. The elements and
    // the index have room for every item from the start, which costs less than growing them step
    // by step; where most of it stayed empty it is given back, and the index made again when needed.
    TN_TRY(auto view, ItemsView::of(iterable));
    KeyIndex index;
    std::vector<RuntimeValue> distinct;
    distinct.reserve(view.items().size());
    index.reserve(view.items().size());
    for (const RuntimeValue& x : view.items())
        if (!index.find(distinct, x, true)) distinct.push_back(x);
    if (distinct.size() < distinct.capacity() / 4) {
        distinct.shrink_to_fit();
        index = KeyIndex();
    }
    return set_with_index(std::move(distinct), std::move(index));
}

std::optional<std::size_t> dict_find(const RuntimeValue& dict, const RuntimeValue& key) {
    const DictBox& d = value_dict(dict);
    SharedBorrow read(d.borrow);
    return d.index.find(d.items, key);
}

Result<void, RuntimeError> list_extend_in_place(const RuntimeValue& list, const RuntimeValue& iterable) {
    TN_TRY(auto items, value_collect(iterable));
    ListBox& l = value_list(list);
    ExclusiveBorrow write(l.borrow);
    TN_TRY(output_check(l.items.size() + items.size(), sizeof(RuntimeValue)));
    l.items.insert(l.items.end(), std::make_move_iterator(items.begin()),
                   std::make_move_iterator(items.end()));
    return {};
}

std::vector<DictItem> dict_pairs(const RuntimeValue& dict) {
    if (!dict.is(ValueKind::Dict)) throw Panic("dict_pairs: the value is not a dict");
    const DictBox& d = value_dict(dict);
    SharedBorrow read(d.borrow);
    return {d.items.begin(), d.items.end()};
}

void dict_set_item(const RuntimeValue& dict, const RuntimeValue& key, RuntimeValue value) {
    // The slot is found under a shared borrow only: comparing a key may read
    // this very dict (a key that holds it), which an exclusive borrow would forbid.
    DictBox& d = value_dict(dict);
    std::optional<std::size_t> slot;
    {
        SharedBorrow read(d.borrow);
        slot = d.index.find(d.items, key, true);  // a miss appends the key just below
    }
    RuntimeValue replaced;
    {
        ExclusiveBorrow write(d.borrow);
        if (slot && *slot < d.items.size()) {
            replaced = std::exchange(d.items[*slot].second, std::move(value));
        } else {
            d.items.emplace_back(key, std::move(value));
        }
    }
    // `replaced` is released here, after the borrow: freeing it may read other containers.
}

Result<void, RuntimeError> dict_update(const RuntimeValue& dict, std::span<const DictItem> pairs) {
    for (const DictItem& pair : pairs) dict_set_item(dict, pair.first, pair.second);
    return {};
}

namespace {

Result<void, RuntimeError> update_from_sequence(const RuntimeValue& dict, const RuntimeValue& source) {
    TN_TRY(auto elements, value_collect(source));
    for (const RuntimeValue& element : elements) {
        TN_TRY(auto pair, value_collect(element));
        if (pair.size() != 2)
            return tn::unexpected(RuntimeError::value(
                fmt::format("dictionary update sequence element has length {}; 2 is required", pair.size())));
        dict_set_item(dict, pair[0], std::move(pair[1]));
    }
    return {};
}

}  // namespace

Result<void, RuntimeError> dict_update(const RuntimeValue& dict, const RuntimeValue& source) {
    if (!dict.is(ValueKind::Dict)) throw Panic("dict_update: the target is not a dict");
    switch (source.kind()) {
        case ValueKind::List:
        case ValueKind::Tuple: return update_from_sequence(dict, source);
        case ValueKind::Dict: {
            // Copied out first and applied after the borrow is released, so that a dict may be updated from
            // itself.
            DictItems pairs;
            {
                const DictBox& d = value_dict(source);
                SharedBorrow read(d.borrow);
                pairs = d.items;
            }
            return dict_update(dict, pairs);
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type("'object' is not a mapping"));
    }
    throw Panic("dict_update: invalid ValueKind");
}

}  // namespace tn
