// min, max, sorted and list.sort. min and max compare with the "<" entry
// (value_lt: it ticks the work counter and tests sets for inclusion); sorting
// uses the general ordering value_compare and is stable.
#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <memory>
#include <numeric>

#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/operators.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

RuntimeError empty_sequence() {
    return RuntimeError::value("min() arg is an empty sequence");
}

// Whether `candidate` replaces `best`: for max when best < candidate, for min
// when candidate < best, so the first of equal extremes stays.
Result<bool, RuntimeError> replaces(const RuntimeValue& best, const RuntimeValue& candidate, bool is_max) {
    TN_TRY(auto less, is_max ? value_lt(best, candidate) : value_lt(candidate, best));
    return less.bool_value();
}

ValueResult extreme_of(std::span<const RuntimeValue> items, bool is_max) {
    if (items.empty()) return tn::unexpected(empty_sequence());
    std::size_t best = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        TN_TRY(auto better, replaces(items[best], items[i], is_max));
        if (better) best = i;
    }
    return items[best];
}

}  // namespace

ValueResult builtin_min_max(std::span<const RuntimeValue> args, bool is_max) {
    if (args.size() != 1) return extreme_of(args, is_max);
    TN_TRY(auto view, ItemsView::of(args[0]));
    return extreme_of(view.items(), is_max);
}

ValueResult builtin_min_max_key(const RuntimeValue& iterable, const RuntimeValue& key, bool is_max) {
    // Collected, not viewed: the key function is procedure code and may change the iterable.
    TN_TRY(auto items, value_collect(iterable));
    if (items.empty()) return tn::unexpected(empty_sequence());
    auto best_key = function_call(key, std::span(&items.front(), 1));
    if (!best_key) return best_key;
    std::size_t best = 0;
    for (std::size_t i = 1; i < items.size(); ++i) {
        auto k = function_call(key, std::span(&items[i], 1));
        if (!k) return k;
        TN_TRY(auto better, replaces(*best_key, *k, is_max));
        if (better) {
            best = i;
            best_key = std::move(k);
        }
    }
    return std::move(items[best]);
}

namespace {

// The kinds that share one cheap comparison. For each, the direct comparison
// is exactly what value_compare answers for two values of that kind.
enum class SortKeys { Floats, Ints, Strs, Mixed };

SortKeys classify(std::span<const RuntimeValue> keys) {
    const ValueKind first = keys.front().kind();
    const bool uniform = std::ranges::all_of(keys, [first](const RuntimeValue& k) { return k.is(first); });
    if (!uniform) return SortKeys::Mixed;
    switch (first) {
        case ValueKind::Float: return SortKeys::Floats;
        case ValueKind::Int: return SortKeys::Ints;
        case ValueKind::Str: return SortKeys::Strs;
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::BigInt:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return SortKeys::Mixed;
    }
    throw Panic("classify: invalid ValueKind");
}

// value_compare refuses a NaN against any float. A stable sort of two or more
// items compares every item at least once, so one NaN fails the whole sort.
bool holds_nan(std::span<const RuntimeValue> keys) {
    return std::ranges::any_of(keys, [](const RuntimeValue& k) { return std::isnan(k.float_value()); });
}
RuntimeError nan_unordered() {
    return RuntimeError::unsupported("nan");
}

// A failed comparison counts as not-less; the sort runs to its end and the
// error of the last failure is the answer.
class RecordingLess {
  public:
    explicit RecordingLess(std::optional<RuntimeError>& failure) : failure_(&failure) {}
    bool operator()(const RuntimeValue& a, const RuntimeValue& b) const {
        auto order = value_compare(a, b);
        if (!order) {
            *failure_ = std::move(order).error();
            return false;
        }
        return *order == Ordering::Less;
    }

  private:
    std::optional<RuntimeError>* failure_;
};

// Sorting plain numbers: a byte-wise radix sort is linear and has no
// unpredictable branches, which makes it several times faster than a
// comparison sort on thousands of items; short inputs use a comparison sort.
constexpr std::size_t radix_sort_from = 256;

// Least significant byte first; stable. Passes whose byte is the same in
// every key are skipped. `scratch` has the size of `keys`.
void radix_sort(std::span<std::uint64_t> keys, std::span<std::uint64_t> scratch) {
    const std::size_t n = keys.size();
    std::array<std::array<std::size_t, 256>, 8> counts{};
    for (const std::uint64_t k : keys)
        for (int d = 0; d < 8; ++d) ++counts[d][(k >> (8 * d)) & 0xFF];
    std::uint64_t* from = keys.data();
    std::uint64_t* to = scratch.data();
    for (int d = 0; d < 8; ++d) {
        std::array<std::size_t, 256>& slots = counts[d];
        if (slots[(from[0] >> (8 * d)) & 0xFF] == n) continue;
        std::size_t next = 0;
        for (std::size_t& slot : slots) next += std::exchange(slot, next);
        for (std::size_t i = 0; i < n; ++i) to[slots[(from[i] >> (8 * d)) & 0xFF]++] = from[i];
        std::swap(from, to);
    }
    if (from != keys.data()) std::copy(from, from + n, keys.data());
}

constexpr std::uint64_t sign_bit = std::uint64_t{1} << 63;

// A sorted copy through one unsigned key per value; key_of and value_of are inverse.
// Two words per item. Fresh memory costs a page fault per page on its first
// touch, which for a sort of thousands of numbers costs as much as the sort,
// so each thread keeps one buffer of up to 1 MiB for reuse. Sorting calls no
// other code, so the buffer is never in use twice.
class RadixWords {
  public:
    explicit RadixWords(std::size_t count) {
        static constexpr std::size_t kept_words = std::size_t{1} << 17;
        thread_local std::vector<std::uint64_t> kept;
        if (count > kept_words) {
            own_ = std::make_unique_for_overwrite<std::uint64_t[]>(count);
            words_ = {own_.get(), count};
            return;
        }
        if (kept.size() < count) kept.resize(count);
        words_ = {kept.data(), count};
    }
    std::span<std::uint64_t> words() const noexcept { return words_; }

  private:
    std::unique_ptr<std::uint64_t[]> own_;
    std::span<std::uint64_t> words_;
};

template <class KeyOf, class ValueOf>
std::vector<RuntimeValue> radix_sorted(std::span<const RuntimeValue> items, KeyOf key_of, ValueOf value_of) {
    const std::size_t n = items.size();
    const RadixWords buffer(2 * n);
    const std::span<std::uint64_t> keys = buffer.words().first(n);
    std::ranges::transform(items, keys.begin(), key_of);
    radix_sort(keys, buffer.words().last(n));
    std::vector<RuntimeValue> out;
    out.reserve(n);
    for (const std::uint64_t k : keys) out.push_back(value_of(k));
    return out;
}

template <class Less>
std::vector<RuntimeValue> stably_sorted(std::span<const RuntimeValue> items, Less less) {
    std::vector<RuntimeValue> out(items.begin(), items.end());
    std::ranges::stable_sort(out, less);
    return out;
}

std::vector<RuntimeValue> sorted_ints(std::span<const RuntimeValue> items) {
    // Equal Ints cannot be told apart, so a stable sort gives what any sort would.
    if (items.size() < radix_sort_from)
        return stably_sorted(items, [](const RuntimeValue& a, const RuntimeValue& b) {
            return a.int_value() < b.int_value();
        });
    // Flipping the sign bit orders two's-complement integers as unsigned keys.
    return radix_sorted(
        items, [](const RuntimeValue& v) { return std::bit_cast<std::uint64_t>(v.int_value()) ^ sign_bit; },
        [](std::uint64_t k) { return RuntimeValue::integer(std::bit_cast<std::int64_t>(k ^ sign_bit)); });
}

// The values must hold no NaN. -0.0 and 0.0 are equal, so they keep their input order.
std::vector<RuntimeValue> sorted_floats(std::span<const RuntimeValue> items) {
    const auto less = [](const RuntimeValue& a, const RuntimeValue& b) {
        return a.float_value() < b.float_value();
    };
    if (items.size() < radix_sort_from) return stably_sorted(items, less);
    // Negative doubles order as the complement of their bits, the others with
    // the sign bit set; every -0.0 lands just before every 0.0.
    std::vector<RuntimeValue> out = radix_sorted(
        items,
        [](const RuntimeValue& v) {
            const auto bits = std::bit_cast<std::uint64_t>(v.float_value());
            return bits & sign_bit ? ~bits : bits | sign_bit;
        },
        [](std::uint64_t k) {
            return RuntimeValue::floating(std::bit_cast<double>(k & sign_bit ? k & ~sign_bit : ~k));
        });
    auto zero = std::ranges::lower_bound(out, RuntimeValue::floating(0.0), less);
    for (const RuntimeValue& v : items)
        if (v.float_value() == 0.0) *zero++ = v;
    return out;
}

// A sorted copy of the values: the path of sorted() without a key.
Result<std::vector<RuntimeValue>, RuntimeError> sorted_copy(std::span<const RuntimeValue> items) {
    if (items.size() < 2) return std::vector<RuntimeValue>(items.begin(), items.end());
    switch (classify(items)) {
        case SortKeys::Floats:
            if (holds_nan(items)) return tn::unexpected(nan_unordered());
            return sorted_floats(items);
        case SortKeys::Ints: return sorted_ints(items);
        case SortKeys::Strs:
            return stably_sorted(items, [](const RuntimeValue& a, const RuntimeValue& b) {
                return str_view(a) < str_view(b);  // bytes as unsigned: code point order
            });
        case SortKeys::Mixed: {
            std::optional<RuntimeError> failure;
            std::vector<RuntimeValue> out = stably_sorted(items, RecordingLess(failure));
            if (failure) return tn::unexpected(std::move(*failure));
            return out;
        }
    }
    throw Panic("sorted_copy: invalid SortKeys");
}

// The stable order of `keys`, as positions into them: the path of the key sorts.
Result<std::vector<std::size_t>, RuntimeError> sorted_positions(std::span<const RuntimeValue> keys) {
    std::vector<std::size_t> order(keys.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (keys.size() < 2) return order;
    const auto by = [&](auto less) {
        std::ranges::stable_sort(order, [&](std::size_t a, std::size_t b) { return less(keys[a], keys[b]); });
    };
    switch (classify(keys)) {
        case SortKeys::Floats:
            if (holds_nan(keys)) return tn::unexpected(nan_unordered());
            by([](const RuntimeValue& a, const RuntimeValue& b) {
                return a.float_value() < b.float_value();
            });
            return order;
        case SortKeys::Ints:
            by([](const RuntimeValue& a, const RuntimeValue& b) { return a.int_value() < b.int_value(); });
            return order;
        case SortKeys::Strs:
            by([](const RuntimeValue& a, const RuntimeValue& b) { return str_view(a) < str_view(b); });
            return order;
        case SortKeys::Mixed: {
            std::optional<RuntimeError> failure;
            by(RecordingLess(failure));
            if (failure) return tn::unexpected(std::move(*failure));
            return order;
        }
    }
    return order;
}

Result<std::vector<RuntimeValue>, RuntimeError> sorted_items(const RuntimeValue& iterable) {
    // Comparisons never change a container, so the items are read in place and copied once, sorted.
    TN_TRY(auto view, ItemsView::of(iterable));
    return sorted_copy(view.items());
}

Result<std::vector<RuntimeValue>, RuntimeError> sorted_items_by_key(const RuntimeValue& iterable,
                                                                    const RuntimeValue& key) {
    auto items = value_collect(iterable);
    if (!items) return items;
    std::vector<RuntimeValue> keys;
    keys.reserve(items->size());
    for (const RuntimeValue& item : *items) {
        TN_TRY(auto k, function_call(key, std::span(&item, 1)));
        keys.push_back(std::move(k));
    }
    TN_TRY(auto order, sorted_positions(keys));
    std::vector<RuntimeValue> out;
    out.reserve(items->size());
    for (std::size_t i : order) out.push_back(std::move((*items)[i]));
    return out;
}

}  // namespace

ValueResult builtin_sorted(const RuntimeValue& iterable) {
    TN_TRY(auto items, sorted_items(iterable));
    return make_list(std::move(items));
}

ValueResult builtin_sorted_key(const RuntimeValue& iterable, const RuntimeValue& key) {
    TN_TRY(auto items, sorted_items_by_key(iterable, key));
    return make_list(std::move(items));
}

ValueResult method_list_sort(const RuntimeValue& receiver, const std::optional<RuntimeValue>& key) {
    if (!receiver.is(ValueKind::List)) return tn::unexpected(RuntimeError::type("sort of a non-list"));
    TN_TRY(auto sorted, key ? sorted_items_by_key(receiver, *key) : sorted_items(receiver));
    ListBox& l = value_list(receiver);
    std::vector<RuntimeValue> previous;
    {
        ExclusiveBorrow write(l.borrow);
        previous = std::exchange(l.items, std::move(sorted));
    }
    return RuntimeValue::none();  // `previous` is released after the borrow: freeing may read other
                                  // containers
}

}  // namespace tn
