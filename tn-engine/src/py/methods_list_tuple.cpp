// The methods of lists and tuples. A list is changed under its exclusive
// borrow only for the change itself; comparisons run under a shared borrow
// (an element's comparison may read this very list).
#include <algorithm>
#include <string>
#include <vector>

#include "py/boxes.hpp"
#include "py/containers.hpp"
#include "py/methods.hpp"
#include "py/value_compare.hpp"
#include "py/value_text.hpp"

namespace tn {

// Takes no borrow itself, so the caller must keep items unchanged during the scan: list_find holds
// a shared borrow, list_index passes collected elements. With duplicates the lowest index wins, so
// 1 in [1, 2, 1] is found at 0.
std::optional<std::size_t> items_find(std::span<const RuntimeValue> items, const RuntimeValue& x) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value_eq(items[i], x)) return i;
    return std::nullopt;
}

namespace {

using SeqMethod = ValueResult (*)(const RuntimeValue& receiver, std::span<const RuntimeValue> args);
// One row of the tables that run_entry searches. Lists and tuples share the signature, and the
// function behind a row unpacks the receiver itself.
struct SeqMethodEntry {
    std::string_view name;
    SeqMethod run;
};

// The borrow ends on return, so the caller can then open an exclusive one. The index holds good
// only as long as nothing changes the list in between.
std::optional<std::size_t> list_find(const ListBox& l, const RuntimeValue& x) {
    SharedBorrow read(l.borrow);
    return items_find(l.items, x);
}

// Gives the borrow back before returning, which lets list_insert and the pops go on to an
// exclusive borrow of the same list.
std::size_t list_size(const ListBox& l) {
    SharedBorrow read(l.borrow);
    return l.items.size();
}

// The element arrives by value and is moved in, so the clone is made by the caller before the
// exclusive borrow starts.
void list_push(ListBox& l, RuntimeValue x) {
    ExclusiveBorrow write(l.borrow);
    l.items.push_back(std::move(x));
}

// The caller must have checked that i is below the size. The element is moved out before erase
// closes the gap, and it leaves the function alive, so its release falls to the caller, after the
// exclusive borrow has ended.
RuntimeValue list_take_at(ListBox& l, std::size_t i) {
    ExclusiveBorrow write(l.borrow);
    RuntimeValue out = std::move(l.items[i]);
    l.items.erase(l.items.begin() + static_cast<std::ptrdiff_t>(i));
    return out;
}

RuntimeError not_in_list(const RuntimeValue& x) {
    return RuntimeError::value(value_repr(x) + " is not in list");
}

// Shared by lists and tuples. A missing argument fails before the search starts, and a miss is a
// Value error that quotes the repr of the element sought.
ValueResult seq_index(std::span<const RuntimeValue> items, std::span<const RuntimeValue> args) {
    auto x = take_arg(args, 0, "index");
    if (!x) return x;
    const auto i = items_find(items, *x);
    if (!i) return tn::unexpected(not_in_list(*x));
    return RuntimeValue::integer(static_cast<std::int64_t>(*i));
}

ValueResult seq_count(std::span<const RuntimeValue> items, std::span<const RuntimeValue> args) {
    auto x = take_arg(args, 0, "count");
    if (!x) return x;
    std::int64_t n = 0;
    // value_eq adds 1 or 0, and the scan runs to the end: 1 in [1, 2, 1] gives 2.
    for (const RuntimeValue& item : items) n += value_eq(item, *x);
    return RuntimeValue::integer(n);
}

// The argument is cloned before list_push takes the exclusive borrow, so no borrow of the list is
// held while cloning, even when the list is appended to itself.
ValueResult list_append(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    auto x = take_arg(args, 0, "append");
    if (!x) return x;
    list_push(value_list(list), std::move(*x));
    return RuntimeValue::none();
}

// The growing is left to list_extend_in_place, whose error TN_TRY passes on. On success the result
// is None, as with the other changing methods.
ValueResult list_extend(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    auto source = take_arg(args, 0, "extend");
    if (!source) return source;
    TN_TRY(list_extend_in_place(list, *source));
    return RuntimeValue::none();
}

// The index and the element are both read and converted before the exclusive borrow is taken, so a
// failing argument leaves the list untouched.
ValueResult list_insert(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    ListBox& l = value_list(list);
    const auto len = static_cast<std::int64_t>(list_size(l));
    auto index = take_arg(args, 0, "insert");
    if (!index) return index;
    auto x = take_arg(args, 1, "insert");
    if (!x) return x;
    TN_TRY(auto i, value_to_i64(*index));
    // A negative index counts from the end, then both sides are clamped instead of refused. With a
    // length of 3, -1 gives 2, -5 gives 0 and 10 gives 3, which appends.
    std::int64_t p = i >= 0 ? i : std::max<std::int64_t>(i + len, 0);
    p = std::min(p, len);
    ExclusiveBorrow write(l.borrow);
    l.items.insert(l.items.begin() + static_cast<std::ptrdiff_t>(p), std::move(*x));
    return RuntimeValue::none();
}

ValueResult list_pop(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    ListBox& l = value_list(list);
    const auto len = static_cast<std::int64_t>(list_size(l));
    if (len == 0)  // before the argument is read: pop('x') of [] is an Index error too
        return tn::unexpected(RuntimeError::index());
    std::int64_t i = len - 1;
    if (!args.empty()) {
        // The argument is only converted, so it is read in place without take_arg's clone.
        TN_TRY(auto given, value_to_i64(args[0]));
        // With a length of 3, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and is refused by
        // the check below. Unlike insert, pop does not clamp.
        i = given < 0 ? given + len : given;
    }
    if (i < 0 || i >= len) return tn::unexpected(RuntimeError::index());
    return list_take_at(l, static_cast<std::size_t>(i));
}

// The size test must come first, as list_take_at does no check of its own. Taking the front
// element shifts the rest down, so the cost grows with the length.
ValueResult list_popleft(const RuntimeValue& list, std::span<const RuntimeValue>) {
    ListBox& l = value_list(list);
    if (list_size(l) == 0) return tn::unexpected(RuntimeError::index());
    return list_take_at(l, 0);
}

// Search and removal use two separate borrows: the shared one of list_find must be over before
// list_take_at asks for the exclusive one.
ValueResult list_remove(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    auto x = take_arg(args, 0, "remove");
    if (!x) return x;
    ListBox& l = value_list(list);
    const auto i = list_find(l, *x);
    if (!i) return tn::unexpected(RuntimeError::value("list.remove(x): x not in list"));
    RuntimeValue removed = list_take_at(l, *i);  // released after the borrow is given back
    return RuntimeValue::none();
}

// Works like remove, except that a missing element is not an error. With duplicates, just the
// first match goes.
ValueResult list_discard(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    auto x = take_arg(args, 0, "discard");
    if (!x) return x;
    ListBox& l = value_list(list);
    if (const auto i = list_find(l, *x)) {
        RuntimeValue removed = list_take_at(l, *i);
    }
    return RuntimeValue::none();
}

// Appends only when no stored element is value_eq to the new one. Duplicates that are already in
// the list stay.
ValueResult list_add(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    auto x = take_arg(args, 0, "add");
    if (!x) return x;
    ListBox& l = value_list(list);
    if (!list_find(l, *x)) list_push(l, std::move(*x));
    return RuntimeValue::none();
}

ValueResult list_update(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    auto source = take_arg(args, 0, "update");
    if (!source) return source;
    // The source is collected before the list changes, so a list updated from itself does not grow
    // under its own iteration.
    TN_TRY(auto items, value_collect(*source));
    ListBox& l = value_list(list);
    // Each element is tested against the list as it has grown so far, so repeats within the source
    // go in once: [1] updated with [2, 2] gives [1, 2]. The scan is linear per element.
    for (RuntimeValue& x : items)
        if (!list_find(l, x)) list_push(l, std::move(x));
    return RuntimeValue::none();
}

// Searches collected elements, so this function holds no borrow of the list while value_eq runs.
ValueResult list_index(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    TN_TRY(auto items, value_collect(list));
    return seq_index(items, args);
}

// Reads in place, with the shared borrow held until the whole count is done.
ValueResult list_count(const RuntimeValue& list, std::span<const RuntimeValue> args) {
    const ListBox& l = value_list(list);
    SharedBorrow read(l.borrow);
    return seq_count(l.items, args);
}

ValueResult list_copy(const RuntimeValue& list, std::span<const RuntimeValue>) {
    const ListBox& l = value_list(list);
    SharedBorrow read(l.borrow);
    // The items are passed without a move while the borrow is held, so the receiver keeps its own
    // elements.
    return make_list(l.items);
}

ValueResult list_clear(const RuntimeValue& list, std::span<const RuntimeValue>) {
    ListBox& l = value_list(list);
    std::vector<RuntimeValue> removed;  // released after the borrow is given back
    {
        // The swap leaves the list empty in constant time and keeps the release of the elements
        // out of the borrowed block.
        ExclusiveBorrow write(l.borrow);
        removed.swap(l.items);
    }
    return RuntimeValue::none();
}

// Reversing only swaps elements and compares none, so the exclusive borrow can span the whole
// operation.
ValueResult list_reverse(const RuntimeValue& list, std::span<const RuntimeValue>) {
    ListBox& l = value_list(list);
    ExclusiveBorrow write(l.borrow);
    std::reverse(l.items.begin(), l.items.end());
    return RuntimeValue::none();
}

// Reads the tuple's items in place and takes no borrow.
ValueResult tuple_index(const RuntimeValue& tuple, std::span<const RuntimeValue> args) {
    return seq_index(value_tuple(tuple).items, args);
}

ValueResult tuple_count(const RuntimeValue& tuple, std::span<const RuntimeValue> args) {
    return seq_count(value_tuple(tuple).items, args);
}

// Names must match exactly. An unknown name fails before its arguments are looked at.
ValueResult run_entry(std::span<const SeqMethodEntry> table, const RuntimeValue& receiver,
                      std::string_view name, std::span<const RuntimeValue> args) {
    for (const SeqMethodEntry& e : table)
        if (e.name == name) return e.run(receiver, args);
    return tn::unexpected(no_such_method(name));
}

// Last: the methods by Python name. sort is not one of them (sorted() is a builtin).
constexpr SeqMethodEntry list_methods[] = {
    {"append", list_append},   {"extend", list_extend},   {"insert", list_insert},   {"pop", list_pop},
    {"popleft", list_popleft}, {"remove", list_remove},   {"discard", list_discard}, {"add", list_add},
    {"update", list_update},   {"index", list_index},     {"count", list_count},     {"copy", list_copy},
    {"clear", list_clear},     {"reverse", list_reverse},
};
constexpr SeqMethodEntry tuple_methods[] = {
    {"index", tuple_index},
    {"count", tuple_count},
};

}  // namespace

// The receiver must already be a list, because the entries call value_list on it without testing
// its kind.
ValueResult list_method(const RuntimeValue& list, std::string_view name, std::span<const RuntimeValue> args) {
    return run_entry(list_methods, list, name, args);
}

ValueResult tuple_method(const RuntimeValue& tuple, std::string_view name,
                         std::span<const RuntimeValue> args) {
    return run_entry(tuple_methods, tuple, name, args);
}

}  // namespace tn
