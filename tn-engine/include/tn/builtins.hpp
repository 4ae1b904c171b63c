// The builtins that procedures call directly on values, with Python 3's
// meaning and the runtime's short messages: subscripts, slices, len, in, +=,
// the materialised iterators, real and imag, is and calls; min, max, sorted,
// sum and math.fsum; int(), float(), complex(), Fraction() and abs(); sets and
// dicts; the numeric views and iteration; the borders to JSON and from coerced
// inputs.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tn/json_value.hpp"
#include "tn/runtime_value.hpp"
#include "tn/typed_input.hpp"

namespace tn {

// Subscripts and containers. Indices follow value_to_i64 and count code points in a Str.
ValueResult value_getitem(const RuntimeValue& container, const RuntimeValue& key);
// container[key] for a str key, as value_getitem with make_str(key) answers it; a
// dict whose keys are all strs is read without making the key.
ValueResult value_getitem_str(const RuntimeValue& container, std::string_view key);
Result<void, RuntimeError> value_setitem(const RuntimeValue& container, const RuntimeValue& key,
                                         RuntimeValue value);
// A Str gives a Str, a Tuple a Tuple, every other iterable a List; never fails for positions out of range.
ValueResult value_slice(const RuntimeValue& v, std::optional<std::int64_t> start,
                        std::optional<std::int64_t> stop, std::optional<std::int64_t> step);
ValueResult builtin_len(const RuntimeValue& v);
Result<bool, RuntimeError> value_contains(const RuntimeValue& container, const RuntimeValue& item);
// A List target with a List or Tuple operand is extended in place and returned itself.
ValueResult value_iadd(const RuntimeValue& target, const RuntimeValue& operand);
// The statement `target += operand`, and `target = target + operand` where
// target is a Str: the result of value_iadd replaces target. A Str box that
// target alone holds grows in place, in amortised constant time per byte; a
// Str held elsewhere never changes. On an error target is left as it was.
Result<void, RuntimeError> value_add_assign(RuntimeValue& target, const RuntimeValue& operand);

// Iteration: new lists where Python gives lazy iterators
ValueResult builtin_zip(std::span<const RuntimeValue> iterables);
ValueResult builtin_reversed(const RuntimeValue& iterable);
ValueResult builtin_enumerate(const RuntimeValue& iterable);  // 2-tuples counted from 0
ValueResult itertools_combinations(const RuntimeValue& iterable,
                                   const RuntimeValue& r);  // at most 10,000,000
inline constexpr std::uint64_t max_combinations = 10'000'000;

// Attributes, identity, calls
ValueResult attr_real(const RuntimeValue& v);
ValueResult attr_imag(const RuntimeValue& v);
bool value_is(const RuntimeValue& a,
              const RuntimeValue& b);  // only None, bools, Ints in -5..256 and one shared box
ValueResult value_call(const RuntimeValue& f, std::span<const RuntimeValue> args);

// Ordering and reduction. min and max compare with value_lt (each comparison
// ticks the work counter); sorting uses value_compare and is stable.
ValueResult builtin_min_max(std::span<const RuntimeValue> args, bool is_max);  // one argument: its items
ValueResult builtin_min_max_key(const RuntimeValue& iterable, const RuntimeValue& key, bool is_max);
ValueResult builtin_sorted(const RuntimeValue& iterable);
ValueResult builtin_sorted_key(const RuntimeValue& iterable, const RuntimeValue& key);
ValueResult method_list_sort(const RuntimeValue& receiver,
                             const std::optional<RuntimeValue>& key = std::nullopt);
// Integers exactly, then number items in compensated floating point, else by "+".
ValueResult builtin_sum(const RuntimeValue& iterable, std::optional<RuntimeValue> start = std::nullopt);
ValueResult math_fsum(const RuntimeValue& iterable);  // the correctly rounded sum, as a Float
// The same two sums over unboxed doubles, for solvers that keep their numbers
// out of values: sum() of Floats from the integer 0, and math.fsum().
double float_sum_compensated(std::span<const double> items);
double float_sum_exact(std::span<const double> items);

// The JSON form of an answer's values; never fails (what has no form is null)
JsonValue value_to_json(const RuntimeValue& v);
JsonValue json_array_of_values(std::span<const RuntimeValue> values);

// The value a procedure receives for a coerced input
RuntimeValue input_to_value(const TypedInput& input);

// Methods by Python name, with positional arguments: receiver.name(*args)
ValueResult call_method(const RuntimeValue& receiver, std::string_view name,
                        std::span<const RuntimeValue> args);

// Numeric constructors
ValueResult builtin_int(const RuntimeValue& x);                                 // Int or BigInt
ValueResult builtin_int_base(const RuntimeValue& x, const RuntimeValue& base);  // x must be a Str
ValueResult builtin_float(const RuntimeValue& x);
ValueResult builtin_complex(const RuntimeValue& re);
// Python's rule for two parts, which keeps the sign of zeros that a + b*1j would lose.
ValueResult builtin_complex(const RuntimeValue& a, const RuntimeValue& b);
ValueResult builtin_fraction(const RuntimeValue& x);

// Magnitude: Int, Float, Fraction or Mpf by kind; a Complex gives a Float, Overflow past the double range.
ValueResult builtin_abs(const RuntimeValue& x);

// A double truncated toward zero as an exact Int or BigInt (shared with math's floor,
// ceil and trunc): Value "cannot convert float NaN to integer", Overflow for an infinity.
ValueResult int_from_f64(double x);

// Sets and dicts
ValueResult builtin_set(const RuntimeValue& iterable);  // the collector's error for a non-iterable
// The pairs of a Dict, sharing its keys and values; the value must be a Dict.
std::vector<DictItem> dict_pairs(const RuntimeValue& dict);
// The index of the first key equal to `key`; the stored key is compared first.
std::optional<std::size_t> dict_find(const RuntimeValue& dict, const RuntimeValue& key);
// d[key] = value: an equal key keeps its place (and its own key object) and takes the value; else a new last
// pair.
void dict_set_item(const RuntimeValue& dict, const RuntimeValue& key, RuntimeValue value);

// Numeric views
struct ComplexParts {
    double re;
    double im;
};
Result<double, RuntimeError> value_to_f64(const RuntimeValue& v);
std::optional<ComplexParts> value_as_complex(const RuntimeValue& v);

// Collection and iteration
Result<std::vector<RuntimeValue>, RuntimeError> value_collect(const RuntimeValue& v);

// A list is walked live (elements appended during the walk are reached); any
// other iterable is collected when the iterator is made.
class ValueIterator {
  public:
    static Result<ValueIterator, RuntimeError> over(const RuntimeValue& iterable);
    std::optional<RuntimeValue> next();  // nothing at the end

  private:
    RuntimeValue list_;  // None unless walking a list
    std::vector<RuntimeValue> items_;
    std::size_t index_ = 0;
};
inline Result<ValueIterator, RuntimeError> value_iter(const RuntimeValue& iterable) {
    return ValueIterator::over(iterable);
}
inline std::optional<RuntimeValue> value_iter_next(ValueIterator& it) {
    return it.next();
}

}  // namespace tn
