// x[i], x[i] = v, slices, len, in and +=: the builtins that read, measure and
// change one container. Str positions count code points, never bytes.
#include <algorithm>

#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/containers.hpp"
#include "py/operators.hpp"
#include "py/output_bound.hpp"
#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "py/work_limit.hpp"
#include "pyre/re_api.hpp"

namespace tn {
namespace {

RuntimeError not_subscriptable() {
    return RuntimeError::type("object is not subscriptable");
}

// A negative index counts from the end once; anything still outside 0..count-1 is an Index error.
Result<std::size_t, RuntimeError> element_position(const RuntimeValue& index, std::size_t count) {
    // An index that value_to_i64 cannot convert ends here with its error, before any range check.
    TN_TRY(std::int64_t position, value_to_i64(index));
    if (position < 0) position += static_cast<std::int64_t>(count);
    // With count 3, -1 becomes 2 and -3 becomes 0, while -4 becomes -1 and fails. The sign is
    // tested first because a negative position cast to unsigned would be huge. A count of 0
    // refuses every index.
    if (position < 0 || static_cast<std::uint64_t>(position) >= count)
        return tn::unexpected(RuntimeError::index());
    return static_cast<std::size_t>(position);
}

// The index is resolved against the number of code points, then turned into a byte range. In ASCII
// text the two coincide, so one byte is taken directly.
ValueResult str_getitem(const RuntimeValue& s, const RuntimeValue& index) {
    const std::string_view text = str_view(s);
    TN_TRY(auto position, element_position(index, str_length(s)));
    if (str_is_ascii(s)) return make_str(text.substr(position, 1));
    std::size_t begin = str_byte_offset(s, position);
    std::size_t end = begin;
    // Moves end past the one code point that starts at begin. For "aéb" and index 1, begin is 1
    // and end becomes 3, so both bytes of the é are taken.
    utf8_next(text, end);
    return make_str(text.substr(begin, end - begin));
}

ValueResult sequence_getitem(const std::vector<RuntimeValue>& items, const RuntimeValue& index) {
    TN_TRY(auto position, element_position(index, items.size()));
    return items[position];
}

ValueResult dict_getitem(const RuntimeValue& dict, const RuntimeValue& key) {
    const DictBox& d = value_dict(dict);
    SharedBorrow read(d.borrow);
    // The index yields a position in d.items, not the value itself, so the lookup and the read of
    // the item must happen under the same borrow.
    if (const auto i = d.index.find(d.items, key)) return d.items[*i].second;
    return tn::unexpected(RuntimeError::key(value_repr(key)));
}

Result<void, RuntimeError> list_setitem(const RuntimeValue& list, const RuntimeValue& index,
                                        RuntimeValue value) {
    ListBox& l = value_list(list);
    std::size_t count;
    {
        // This borrow ends with its block, so it is no longer held when the exclusive one is taken
        // below. An index that fails in between leaves the list untouched.
        SharedBorrow read(l.borrow);
        count = l.items.size();
    }
    TN_TRY(auto position, element_position(index, count));
    RuntimeValue replaced;
    {
        ExclusiveBorrow write(l.borrow);
        replaced = std::exchange(l.items[position], std::move(value));
    }
    return {};  // `replaced` is released after the borrow: freeing it may read other containers
}

}  // namespace

// Dispatches on the container's kind. The switch names each kind and has no default, so a compiler
// can warn when a new kind is not handled; the throw at the end is for a value outside the enum.
ValueResult value_getitem(const RuntimeValue& container, const RuntimeValue& key) {
    switch (container.kind()) {
        case ValueKind::Str: return str_getitem(container, key);
        case ValueKind::List: {
            const ListBox& l = value_list(container);
            SharedBorrow read(l.borrow);
            // The result is built before the borrow is released, so the element is read while the
            // list is still held.
            return sequence_getitem(l.items, key);
        }
        case ValueKind::Tuple: return sequence_getitem(value_tuple(container).items, key);
        case ValueKind::Dict: return dict_getitem(container, key);
        case ValueKind::Match: return match_group(container, key);
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(not_subscriptable());
    }
    throw Panic("value_getitem: invalid ValueKind");
}

// A str equals only a str, so where every key is one the first key of the same
// text is the item a lookup finds; the keys of named outputs and inputs are
// all strs, and making the key cost more than finding it.
ValueResult value_getitem_str(const RuntimeValue& container, std::string_view key) {
    if (container.is(ValueKind::Dict)) {
        const DictBox& d = value_dict(container);
        SharedBorrow read(d.borrow);
        bool all_str = true;
        // Stops at the first equal str, even if other kinds of key follow it. A key that is not a
        // str ends the scan and leaves the answer to the general lookup.
        for (const DictItem& item : d.items) {
            if (!item.first.is(ValueKind::Str)) {
                all_str = false;
                break;
            }
            if (str_view(item.first) == key) return item.second;
        }
        // Only str keys were seen and none matched, so the key is absent; an empty dict ends here
        // too. The key is made into a value just for the error text.
        if (all_str) return tn::unexpected(RuntimeError::key(value_repr(make_str(key))));
    }
    // Reached for other containers and for dicts with a mixed scan. The borrow above has ended by
    // now, and dict_getitem takes its own.
    return value_getitem(container, make_str(key));
}

Result<void, RuntimeError> value_setitem(const RuntimeValue& container, const RuntimeValue& key,
                                         RuntimeValue value) {
    switch (container.kind()) {
        case ValueKind::List: return list_setitem(container, key, std::move(value));
        // Unlike a list, where a position outside the items is an error, a dict assignment always
        // reports success from here.
        case ValueKind::Dict: dict_set_item(container, key, std::move(value)); return {};
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::Tuple:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf:
            return tn::unexpected(RuntimeError::type("object does not support item assignment"));
    }
    throw Panic("value_setitem: invalid ValueKind");
}

namespace {

// The positions a slice takes of n items, with Python's clamping of start and stop.
struct SliceWalk {
    // For an empty walk this may lie outside the items: n going forward, or -1 going backward.
    // Check count before using it.
    std::int64_t start = 0;
    std::int64_t step = 1;
    std::size_t count = 0;

    // Valid only for k below count. That bound keeps the product within the span of the slice, so
    // it cannot overflow even for extreme steps.
    std::size_t at(std::size_t k) const {
        return static_cast<std::size_t>(start + static_cast<std::int64_t>(k) * step);
    }
};

// Clamps a bound to 0..n, where n is a legal exclusive end. For n = 5, -2 gives 3, -9 gives 0 and
// 9 gives 5. A missing bound takes the caller's default unchanged.
std::int64_t clamp_forward(std::optional<std::int64_t> bound, std::int64_t n, std::int64_t absent) {
    if (!bound) return absent;
    std::int64_t b = *bound;
    if (b < 0) b += n;
    return std::clamp<std::int64_t>(b, 0, n);
}

// Clamps a bound to -1..n-1, where -1 stands for the place before the first item. For n = 5, -2
// gives 3, -9 gives -1 and 9 gives 4. The default bypasses the adjustment: a missing stop stays
// -1, whereas an explicit -1 becomes 4.
std::int64_t clamp_backward(std::optional<std::int64_t> bound, std::int64_t n, std::int64_t absent) {
    if (!bound) return absent;
    std::int64_t b = *bound;
    if (b < 0) {
        b += n;
        if (b < 0) b = -1;
    }
    return std::min<std::int64_t>(b, n - 1);
}

// Turns the bounds into a start and a count, so callers loop over k without testing bounds again.
// The step must not be 0, since the count divides by it; value_slice refuses that beforehand.
SliceWalk slice_walk(std::size_t item_count, std::optional<std::int64_t> start,
                     std::optional<std::int64_t> stop, std::int64_t step) {
    const auto n = static_cast<std::int64_t>(item_count);
    SliceWalk walk;
    walk.step = step;
    if (step > 0) {
        walk.start = clamp_forward(start, n, 0);
        const std::int64_t end = clamp_forward(stop, n, n);
        // Rounds up the number of steps that fit before end. For n = 5 and step 2 this is (5 - 0 -
        // 1) / 2 + 1 = 3, the positions 0, 2 and 4.
        if (walk.start < end) walk.count = static_cast<std::size_t>((end - walk.start - 1) / step) + 1;
    } else {
        walk.start = clamp_backward(start, n, n - 1);
        const std::int64_t end = clamp_backward(stop, n, -1);
        // -step would overflow for the most negative step, so the magnitude is taken unsigned.
        const std::uint64_t magnitude = 0 - static_cast<std::uint64_t>(step);
        // The mirror of the forward count. For n = 5 and step -2, start is 4 and end is -1, so (4
        // + 1 - 1) / 2 + 1 = 3 positions: 4, 2 and 0.
        if (walk.start > end)
            walk.count =
                static_cast<std::size_t>(static_cast<std::uint64_t>(walk.start - end - 1) / magnitude) + 1;
    }
    return walk;
}

// For ASCII text the offsets are not read and may be empty. Otherwise they must come from
// char_offsets on the same text, because the entry after the last character is read as an end.
ValueResult str_slice(std::string_view text, const SliceWalk& walk, bool ascii,
                      std::span<const std::size_t> offsets) {
    std::string out;
    if (walk.count == 0) return make_str(out);
    // Adjacent characters form one byte range, so they are copied in one piece. The exclusive end
    // may equal the character count, which is why the offsets need their extra entry.
    if (walk.step == 1) {
        const std::size_t first = walk.at(0), last = walk.at(walk.count - 1) + 1;
        if (ascii) return make_str(text.substr(first, last - first));
        return make_str(text.substr(offsets[first], offsets[last] - offsets[first]));
    }
    // Exact for ASCII; for other text it counts characters, not bytes, so the string may still
    // grow.
    out.reserve(walk.count);
    for (std::size_t k = 0; k < walk.count; ++k) {
        const std::size_t i = walk.at(k);
        if (ascii)
            out += text[i];
        else
            out.append(text.substr(offsets[i], offsets[i + 1] - offsets[i]));
    }
    return make_str(out);
}

// Tells value_slice which kinds need no trial collection before a zero step is reported. Set and
// Dict count here, although slicing them goes through value_collect.
bool is_container(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Set:
        case ValueKind::Dict: return true;
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return false;
    }
    throw Panic("is_container: invalid ValueKind");
}

// Byte offsets of every code point, and the text's size after the last.
std::vector<std::size_t> char_offsets(std::string_view text) {
    std::vector<std::size_t> offsets;
    // A code point takes at least one byte, so the byte count plus the final entry is an upper
    // bound and the vector does not reallocate. "aéb" gives 0, 1, 3, 4.
    offsets.reserve(text.size() + 1);
    for (std::size_t pos = 0; pos < text.size();) {
        offsets.push_back(pos);
        utf8_next(text, pos);
    }
    offsets.push_back(text.size());
    return offsets;
}

// The walk must have been computed for this same number of items, as its positions are not checked
// again here.
std::vector<RuntimeValue> taken_items(std::span<const RuntimeValue> items, const SliceWalk& walk) {
    std::vector<RuntimeValue> out;
    out.reserve(walk.count);
    for (std::size_t k = 0; k < walk.count; ++k) out.push_back(items[walk.at(k)]);
    return out;
}

}  // namespace

// A str, tuple or list gives back its own kind; whatever else can be collected gives a list.
// Out-of-range bounds are clamped rather than refused, so a slice past the end is empty.
ValueResult value_slice(const RuntimeValue& v, std::optional<std::int64_t> start,
                        std::optional<std::int64_t> stop, std::optional<std::int64_t> step) {
    if (step && *step == 0) {
        // The collector's refusal of a non-iterable comes first, as it does for every other slice.
        if (!is_container(v)) TN_TRY(value_collect(v));
        return tn::unexpected(RuntimeError::value("slice step cannot be zero"));
    }
    const std::int64_t stride = step.value_or(1);
    switch (v.kind()) {
        case ValueKind::Str: {
            const std::string_view text = str_view(v);
            const bool ascii = str_is_ascii(v);
            const SliceWalk walk = slice_walk(str_length(v), start, stop, stride);
            // A contiguous slice needs only its two end offsets, which spares building a table for
            // the whole text. The count test matters because at(count - 1) is meaningless for an
            // empty walk.
            if (!ascii && walk.step == 1 && walk.count > 0) {
                const std::size_t first = str_byte_offset(v, walk.at(0));
                const std::size_t last = str_byte_offset(v, walk.at(walk.count - 1) + 1);
                return make_str(text.substr(first, last - first));
            }
            const std::vector<std::size_t> offsets = ascii ? std::vector<std::size_t>() : char_offsets(text);
            return str_slice(text, walk, ascii, offsets);
        }
        case ValueKind::Tuple: {
            const auto& items = value_tuple(v).items;
            return make_tuple(taken_items(items, slice_walk(items.size(), start, stop, stride)));
        }
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            // Declared outside the block so that the items are gathered under the borrow but the
            // new list is made after its release.
            std::vector<RuntimeValue> taken;
            {
                SharedBorrow read(l.borrow);
                taken = taken_items(l.items, slice_walk(l.items.size(), start, stop, stride));
            }
            return make_list(std::move(taken));
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: {
            // A value that cannot be collected returns the collector's error. Bounds apply to the
            // collected items, so their number need not be known beforehand.
            TN_TRY(auto items, value_collect(v));
            return make_list(taken_items(items, slice_walk(items.size(), start, stop, stride)));
        }
    }
    throw Panic("value_slice: invalid ValueKind");
}

// The sizes of lists, sets and dicts are read under a shared borrow; a tuple is read without one.
// A str reports code points, so "é" has length 1.
ValueResult builtin_len(const RuntimeValue& v) {
    const auto sized = [](std::size_t n) { return RuntimeValue::integer(static_cast<std::int64_t>(n)); };
    switch (v.kind()) {
        case ValueKind::Str: return sized(str_length(v));
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            return sized(l.items.size());
        }
        case ValueKind::Tuple: return sized(value_tuple(v).items.size());
        case ValueKind::Set: {
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            return sized(s.items.size());
        }
        case ValueKind::Dict: {
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            return sized(d.items.size());
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type("object has no len()"));
    }
    throw Panic("builtin_len: invalid ValueKind");
}

namespace {

// Compares in order with value_eq and stops at the first match, so the cost grows with the number
// of items.
bool holds_equal(std::span<const RuntimeValue> stored, const RuntimeValue& item) {
    return std::ranges::any_of(stored, [&](const RuntimeValue& s) { return value_eq(s, item); });
}

}  // namespace

// A dict is searched by key, not by value, and dicts and sets use their index while lists and
// tuples are scanned. An empty str is found in every str, but an item of another kind is an error
// there, not false.
Result<bool, RuntimeError> value_contains(const RuntimeValue& container, const RuntimeValue& item) {
    switch (container.kind()) {
        case ValueKind::Str:
            if (!item.is(ValueKind::Str))
                return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
            // Valid UTF-8 never matches across a character boundary, so a byte search finds characters.
            return str_view(container).find(str_view(item)) != std::string_view::npos;
        case ValueKind::Dict: return dict_find(container, item).has_value();
        case ValueKind::List: {
            const ListBox& l = value_list(container);
            SharedBorrow read(l.borrow);
            // The borrow is held through all the comparisons, since the span points into the
            // list's own storage.
            return holds_equal(l.items, item);
        }
        case ValueKind::Tuple: return holds_equal(value_tuple(container).items, item);
        case ValueKind::Set: {
            const SetBox& s = value_set(container);
            SharedBorrow read(s.borrow);
            return s.index.find(s.items, item).has_value();
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: {
            // The container is collected completely before the first comparison, so an early match
            // does not shorten that step.
            TN_TRY(auto items, value_collect(container));
            return holds_equal(items, item);
        }
    }
    throw Panic("value_contains: invalid ValueKind");
}

// A list extended by a list or tuple is changed in place and returned itself, so its other holders
// see the new items. Other combinations go to value_add.
ValueResult value_iadd(const RuntimeValue& target, const RuntimeValue& operand) {
    const bool extends =
        target.is(ValueKind::List) && (operand.is(ValueKind::List) || operand.is(ValueKind::Tuple));
    if (!extends) return value_add(target, operand);
    TN_TRY(list_extend_in_place(target, operand));  // x += x reads x first and doubles it
    return target;
}

// Appends to a str in place when nobody can notice, and otherwise computes the sum and stores it.
// Either way, an error returned by TN_TRY leaves before target is assigned.
Result<void, RuntimeError> value_add_assign(RuntimeValue& target, const RuntimeValue& operand) {
    // The kind tests come first, so the box and sizes are read only for strs. A strong count of 1
    // means no other holder would see the text change; an operand in the same box, as in s += s,
    // would be read while it is being changed. A result that does not fit takes the ordinary path
    // below.
    const bool appends = target.is(ValueKind::Str) && operand.is(ValueKind::Str) &&
                         target.box()->strong == 1 && !operand.same_box(target) &&
                         output_fits(operand.extra(), 1, target.extra());
    if (appends) {
        TN_TRY(work_tick());  // as value_add would
        str_append_in_place(target, operand);
        return {};
    }
    TN_TRY(auto sum, value_iadd(target, operand));
    // For an extended list this stores the same list back; for other operands it replaces the old
    // value.
    target = std::move(sum);
    return {};
}

}  // namespace tn
