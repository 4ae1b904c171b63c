// The methods of sets. A call that adds, removes or discards one element
// looks it up in the live set through the set's index; every other call works
// on a snapshot of the receiver's elements and on every argument collected
// into its elements beforehand, and touches the live set only to apply a
// change. Presence tests answer what a linear scan with value_eq would.
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/methods.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"

namespace tn {
namespace {

using Elements = std::vector<RuntimeValue>;

struct SetCall {
    const RuntimeValue& set;
    const Elements& snapshot;             // S (empty for add, remove and discard)
    std::span<const RuntimeValue> args;   // as given
    std::span<const Elements> collected;  // A1, A2, ... (empty for add, remove and discard)
};
using SetMethod = ValueResult (*)(const SetCall& call);
struct SetMethodEntry {
    std::string_view name;
    SetMethod run;
};

// Presence in elements that only grow at their end while the lookup lives.
class Lookup {
  public:
    explicit Lookup(const Elements& items) : items_(items) {}
    bool has(const RuntimeValue& x) { return index_.find(items_, x).has_value(); }

  private:
    const Elements& items_;
    KeyIndex index_;
};

std::vector<Lookup> lookups_of(std::span<const Elements> collected) {
    std::vector<Lookup> out;
    out.reserve(collected.size());
    for (const Elements& a : collected) out.emplace_back(a);
    return out;
}

// Under a shared borrow only: comparing an element may read this very set.
std::optional<std::size_t> live_find(const RuntimeValue& set, const RuntimeValue& x) {
    const SetBox& s = value_set(set);
    SharedBorrow read(s.borrow);
    return s.index.find(s.items, x);
}

ValueResult missing_argument(std::string_view method) {
    return take_arg({}, 0, method);
}

// Installs the new elements whole; the old ones are released after the borrow is given back.
void replace_elements(const RuntimeValue& set, Elements elements) {
    SetBox& s = value_set(set);
    {
        ExclusiveBorrow write(s.borrow);
        s.items.swap(elements);
        s.index.reset();
    }
}

Elements union_of(const SetCall& c) {
    Elements out = c.snapshot;
    Lookup seen(out);
    for (const Elements& a : c.collected)
        for (const RuntimeValue& x : a)
            if (!seen.has(x)) out.push_back(x);
    return out;
}

Elements intersection_of(const SetCall& c) {
    Elements out;
    std::vector<Lookup> in = lookups_of(c.collected);
    for (const RuntimeValue& x : c.snapshot) {
        bool everywhere = true;
        for (Lookup& a : in)
            if (!a.has(x)) {
                everywhere = false;
                break;
            }
        if (everywhere) out.push_back(x);
    }
    return out;
}

Elements difference_of(const SetCall& c) {
    Elements out;
    std::vector<Lookup> in = lookups_of(c.collected);
    for (const RuntimeValue& x : c.snapshot) {
        bool anywhere = false;
        for (Lookup& a : in)
            if (a.has(x)) {
                anywhere = true;
                break;
            }
        if (!anywhere) out.push_back(x);
    }
    return out;
}

ValueResult set_add(const SetCall& c) {
    auto x = take_arg(c.args, 0, "add");
    if (!x) return x;
    if (!live_find(c.set, *x)) {
        SetBox& s = value_set(c.set);
        ExclusiveBorrow write(s.borrow);
        s.items.push_back(std::move(*x));
    }
    return RuntimeValue::none();
}

// remove and discard: the element at the position of x.
ValueResult set_remove_at(const SetCall& c, std::string_view method, bool missing_is_error) {
    auto x = take_arg(c.args, 0, method);
    if (!x) return x;
    const auto i = live_find(c.set, *x);
    if (!i) {
        if (missing_is_error) return tn::unexpected(RuntimeError::key(value_repr(*x)));
        return RuntimeValue::none();
    }
    SetBox& s = value_set(c.set);
    RuntimeValue removed;  // released after the borrow is given back
    ExclusiveBorrow write(s.borrow);
    removed = std::move(s.items[*i]);
    s.items.erase(s.items.begin() + static_cast<std::ptrdiff_t>(*i));
    s.index.reset();  // the positions after it moved
    return RuntimeValue::none();
}

ValueResult set_remove(const SetCall& c) {
    return set_remove_at(c, "remove", true);
}
ValueResult set_discard(const SetCall& c) {
    return set_remove_at(c, "discard", false);
}

ValueResult set_pop(const SetCall& c) {
    if (c.snapshot.empty()) return tn::unexpected(RuntimeError::key("'pop from an empty set'"));
    SetBox& s = value_set(c.set);
    ExclusiveBorrow write(s.borrow);
    RuntimeValue first = std::move(s.items.front());
    s.items.erase(s.items.begin());
    s.index.reset();
    return first;
}

ValueResult set_clear(const SetCall& c) {
    replace_elements(c.set, {});
    return RuntimeValue::none();
}

ValueResult set_copy(const SetCall& c) {
    return make_set(c.snapshot);
}
ValueResult set_union(const SetCall& c) {
    return make_set(union_of(c));
}
ValueResult set_intersection(const SetCall& c) {
    return make_set(intersection_of(c));
}
ValueResult set_difference(const SetCall& c) {
    return make_set(difference_of(c));
}

ValueResult set_update(const SetCall& c) {
    replace_elements(c.set, union_of(c));
    return RuntimeValue::none();
}

ValueResult set_intersection_update(const SetCall& c) {
    replace_elements(c.set, intersection_of(c));
    return RuntimeValue::none();
}

ValueResult set_difference_update(const SetCall& c) {
    replace_elements(c.set, difference_of(c));
    return RuntimeValue::none();
}

ValueResult set_symmetric_difference(const SetCall& c) {
    if (c.collected.empty()) return missing_argument("symmetric_difference");
    Elements other;  // the argument's distinct elements, first occurrences kept
    Lookup in_other(other);
    for (const RuntimeValue& x : c.collected[0])
        if (!in_other.has(x)) other.push_back(x);
    Elements out;
    for (const RuntimeValue& x : c.snapshot)
        if (!in_other.has(x)) out.push_back(x);
    Lookup in_snapshot(c.snapshot);
    for (RuntimeValue& x : other)
        if (!in_snapshot.has(x)) out.push_back(std::move(x));
    return make_set(std::move(out));
}

ValueResult set_issubset(const SetCall& c) {
    if (c.collected.empty()) return missing_argument("issubset");
    Lookup in_other(c.collected[0]);
    for (const RuntimeValue& x : c.snapshot)
        if (!in_other.has(x)) return RuntimeValue::boolean(false);
    return RuntimeValue::boolean(true);
}

ValueResult set_issuperset(const SetCall& c) {
    if (c.collected.empty()) return missing_argument("issuperset");
    Lookup in_snapshot(c.snapshot);
    for (const RuntimeValue& x : c.collected[0])
        if (!in_snapshot.has(x)) return RuntimeValue::boolean(false);
    return RuntimeValue::boolean(true);
}

ValueResult set_isdisjoint(const SetCall& c) {
    if (c.collected.empty()) return missing_argument("isdisjoint");
    Lookup in_other(c.collected[0]);
    for (const RuntimeValue& x : c.snapshot)
        if (in_other.has(x)) return RuntimeValue::boolean(false);
    return RuntimeValue::boolean(true);
}

bool takes_single_element(std::string_view name) {
    return name == "add" || name == "remove" || name == "discard";
}

// Last: the methods by Python name. There is no symmetric_difference_update.
constexpr SetMethodEntry set_methods[] = {
    {"add", set_add},
    {"remove", set_remove},
    {"discard", set_discard},
    {"pop", set_pop},
    {"clear", set_clear},
    {"copy", set_copy},
    {"update", set_update},
    {"union", set_union},
    {"intersection", set_intersection},
    {"intersection_update", set_intersection_update},
    {"difference", set_difference},
    {"difference_update", set_difference_update},
    {"symmetric_difference", set_symmetric_difference},
    {"issubset", set_issubset},
    {"issuperset", set_issuperset},
    {"isdisjoint", set_isdisjoint},
};

}  // namespace

ValueResult set_method(const RuntimeValue& set, std::string_view name, std::span<const RuntimeValue> args) {
    Elements snapshot;
    if (!takes_single_element(name)) {
        const SetBox& s = value_set(set);
        SharedBorrow read(s.borrow);
        snapshot = s.items;
    }
    std::vector<Elements> collected;
    if (!takes_single_element(name)) {
        collected.reserve(args.size());
        for (const RuntimeValue& arg : args) {
            TN_TRY(auto items, value_collect(arg));
            collected.push_back(std::move(items));
        }
    }
    const SetCall call{set, snapshot, args, collected};
    for (const SetMethodEntry& e : set_methods)
        if (e.name == name) return e.run(call);
    std::string message = "method set.";
    message += name;
    return tn::unexpected(RuntimeError::unsupported(std::move(message)));
}

}  // namespace tn
