// The methods of dicts: pairs in insertion order, keys found through the
// dict's key index as a linear scan with value_eq would find them, the stored
// key compared first.
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/containers.hpp"
#include "py/methods.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"

namespace tn {
namespace {

using DictMethod = ValueResult (*)(const RuntimeValue& dict, std::span<const RuntimeValue> args);
struct DictMethodEntry {
    std::string_view name;
    DictMethod run;
};

// Under a shared borrow only: comparing a key may read this very dict.
std::optional<std::size_t> dict_slot(const DictBox& d, const RuntimeValue& key) {
    SharedBorrow read(d.borrow);
    return d.index.find(d.items, key);
}

ValueResult dict_get(const RuntimeValue& dict, std::span<const RuntimeValue> args) {
    auto key = take_arg(args, 0, "get");
    if (!key) return key;
    const DictBox& d = value_dict(dict);
    if (const auto i = dict_slot(d, *key)) {
        SharedBorrow read(d.borrow);
        return d.items[*i].second;
    }
    return args.size() > 1 ? args[1] : RuntimeValue::none();
}

ValueResult dict_pop(const RuntimeValue& dict, std::span<const RuntimeValue> args) {
    auto key = take_arg(args, 0, "pop");
    if (!key) return key;
    DictBox& d = value_dict(dict);
    const auto i = dict_slot(d, *key);
    if (!i) {
        if (args.size() > 1) return args[1];
        return tn::unexpected(RuntimeError::key(value_repr(*key)));
    }
    DictItem removed;  // released after the borrow is given back
    {
        ExclusiveBorrow write(d.borrow);
        removed = std::move(d.items[*i]);
        d.items.erase(d.items.begin() + static_cast<std::ptrdiff_t>(*i));
        d.index.reset();  // the positions after it moved
    }
    return std::move(removed.second);
}

// keys(), values() and items(): a new list with one element per pair, read under a shared borrow.
template <class Projection>
ValueResult dict_list_of(const RuntimeValue& dict, Projection element) {
    const DictBox& d = value_dict(dict);
    SharedBorrow read(d.borrow);
    std::vector<RuntimeValue> out;
    out.reserve(d.items.size());
    for (const DictItem& item : d.items) out.push_back(element(item));
    return make_list(std::move(out));
}

ValueResult dict_keys(const RuntimeValue& dict, std::span<const RuntimeValue>) {
    return dict_list_of(dict, [](const DictItem& item) { return item.first; });
}

ValueResult dict_values(const RuntimeValue& dict, std::span<const RuntimeValue>) {
    return dict_list_of(dict, [](const DictItem& item) { return item.second; });
}

ValueResult dict_items(const RuntimeValue& dict, std::span<const RuntimeValue>) {
    return dict_list_of(dict, [](const DictItem& item) { return make_tuple({item.first, item.second}); });
}

ValueResult dict_copy(const RuntimeValue& dict, std::span<const RuntimeValue>) {
    const DictBox& d = value_dict(dict);
    SharedBorrow read(d.borrow);
    return make_dict_of(d.items);
}

ValueResult dict_clear(const RuntimeValue& dict, std::span<const RuntimeValue>) {
    DictBox& d = value_dict(dict);
    DictItems removed;  // released after the borrow is given back
    {
        ExclusiveBorrow write(d.borrow);
        removed.swap(d.items);
        d.index.reset();
    }
    return RuntimeValue::none();
}

// Item assignment pair by pair (dict_set_item). The source's pairs are
// copied first, so a dict updated from itself stays as it was.
ValueResult dict_update_method(const RuntimeValue& dict, std::span<const RuntimeValue> args) {
    auto other = take_arg(args, 0, "update");
    if (!other) return other;
    if (!other->is(ValueKind::Dict))
        return tn::unexpected(RuntimeError::unsupported("dict.update with a non-dict"));
    DictItems pairs;
    {
        const DictBox& source = value_dict(*other);
        SharedBorrow read(source.borrow);
        pairs = source.items;
    }
    for (DictItem& pair : pairs) dict_set_item(dict, pair.first, std::move(pair.second));
    return RuntimeValue::none();
}

// Last: the methods by Python name.
constexpr DictMethodEntry dict_methods[] = {
    {"get", dict_get},     {"pop", dict_pop},   {"keys", dict_keys},   {"values", dict_values},
    {"items", dict_items}, {"copy", dict_copy}, {"clear", dict_clear}, {"update", dict_update_method},
};

}  // namespace

ValueResult dict_method(const RuntimeValue& dict, std::string_view name, std::span<const RuntimeValue> args) {
    for (const DictMethodEntry& e : dict_methods)
        if (e.name == name) return e.run(dict, args);
    return tn::unexpected(no_such_method(name));
}

}  // namespace tn
