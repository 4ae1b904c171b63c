// The data model as procedures see it, row by row against python3 3.11 on the same operands: each
// expected text is python3's type and repr of the result (int as Int or BigInt by its size), or its
// exception as the runtime's error kind, and its message where the runtime keeps python3's. Cases
// where the runtime's own rules answer otherwise on purpose (its short error messages, nan in
// orderings, no escapes beyond ASCII in a str's repr, refused list += str) are not rows here.
#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "op_cases.hpp"
#include "py/boxes.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace tn::test {
namespace {

// Containers that hold themselves, kept so that their cycles can be cut when a table is done.
std::vector<RuntimeValue>& dm_cycles() {
    // Built on the first call and kept from then on, so the builders below and dm_cut_cycles work
    // on the same vector. A container stays alive at least until the vector lets go of it.
    static std::vector<RuntimeValue> held;
    return held;
}
// Boxes that refer to each other in a ring keep each other alive, so dropping the outside
// references alone would not free them. Emptying one container of the ring removes the inner
// reference, and the rest then goes in the usual way.
void dm_cut_cycles() {
    for (const RuntimeValue& v : dm_cycles()) {
        // Only lists and dicts are handled, which fits the builders below: they register nothing
        // else. A builder whose cycle can be cut only at some other kind would need a branch here.
        if (v.is(ValueKind::List)) value_list(v).items.clear();
        if (v.is(ValueKind::Dict)) value_dict(v).items.clear();
    }
    // This comes after the loop because the vector is the way to reach the containers. Leaving
    // them in would make a later table clear them again and keep their boxes alive to the end of
    // the program.
    dm_cycles().clear();
}

// l = [1]; l.append(l)
RuntimeValue dm_list_holding_itself() {
    RuntimeValue l = L({I(1)});
    // The list is put into its own items directly, as the second item after 1, so it prints as [1,
    // [...]] and has length 2.
    value_list(l).items.push_back(l);
    // Without this the list would keep itself alive once the row is done.
    dm_cycles().push_back(l);
    return l;
}
// d = {'a': 1}; d['b'] = d
RuntimeValue dm_dict_holding_itself() {
    RuntimeValue d = D({{S("a"), I(1)}});
    // The dict already holds 'a', so 'b' comes second and the text is {'a': 1, 'b': {...}}. The
    // value stored is the dict itself, not a copy, which is what closes the ring.
    dict_set_item(d, S("b"), d);
    dm_cycles().push_back(d);
    return d;
}
// l = []; t = (l,); l.append(t); t
RuntimeValue dm_tuple_in_its_list() {
    RuntimeValue l = L({});
    // The tuple is made around the list while that is still empty, and the list is filled
    // afterwards. The other order is impossible, since the tuple must exist before the list can
    // hold it.
    RuntimeValue t = T({l});
    value_list(l).items.push_back(t);
    // The list is registered although the tuple is returned: dm_cut_cycles can empty a list but
    // not a tuple, and clearing this one link breaks the ring from tuple to list to tuple.
    dm_cycles().push_back(l);
    return t;
}
// l = []; l.append({'l': l}); l
RuntimeValue dm_list_in_its_dict() {
    RuntimeValue l = L({});
    // The dict in the middle is held only by the list, so clearing the list releases the dict and,
    // with it, the reference back to the list. Registering the list is therefore enough.
    value_list(l).items.push_back(D({{S("l"), l}}));
    dm_cycles().push_back(l);
    return l;
}
// [[...[]...]] with n pairs of brackets around the innermost empty list
RuntimeValue dm_nested_list(int n) {
    RuntimeValue v = L({});
    // Each turn wraps the value so far in one more list, so n = 3 gives [[[[]]]], four pairs of
    // brackets in all. No list here holds itself, so nothing is registered for cutting.
    for (int i = 0; i < n; ++i) v = L({v});
    return v;
}

// The entries as python3 spells them, each giving a value
ValueResult dm_eq(const RuntimeValue& a, const RuntimeValue& b) {
    // value_eq answers with a bare bool, so there is no error to pass on here, unlike in
    // dm_contains or dm_compare.
    return RuntimeValue::boolean(value_eq(a, b));
}
// Unequal is taken as the negation of equal, which suits nan as well: nan == nan is False, so nan
// != nan is True.
ValueResult dm_ne(const RuntimeValue& a, const RuntimeValue& b) {
    return RuntimeValue::boolean(!value_eq(a, b));
}
// a > b is asked as b < a. Swapping the operands is not the same as negating a <= b: with a nan
// both comparisons are False, and the negation would turn one of them into True.
ValueResult dm_gt(const RuntimeValue& a, const RuntimeValue& b) {
    return value_lt(b, a);
}
// Again the operands are swapped instead of the answer being negated: nan >= nan becomes nan <=
// nan and stays False, whereas negating nan < nan would give True.
ValueResult dm_ge(const RuntimeValue& a, const RuntimeValue& b) {
    return value_le(b, a);
}
// The truth of a value is a bare bool with no error path, so it only needs wrapping to be shown as
// Bool.
ValueResult dm_truth(const RuntimeValue& a) {
    return RuntimeValue::boolean(value_truthy(a));
}
ValueResult dm_contains(const RuntimeValue& container, const RuntimeValue& item) {
    // TN_TRY returns the error to the caller at once and otherwise names the bool. Thus a refused
    // search reaches the row as an error text and not as Bool False.
    TN_TRY(const bool found, value_contains(container, item));
    return RuntimeValue::boolean(found);
}
// (a > b) - (a < b)
ValueResult dm_compare(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(const Ordering order, value_compare(a, b));
    // The cast relies on the numbers behind Ordering: equal must be 0 and greater 1. So 1 against
    // 1.0 shows Int 0, and 2**53 + 1 against 2.0**53 shows Int 1. A failed comparison has already
    // left through TN_TRY.
    return RuntimeValue::integer(static_cast<int>(order));
}
// The text is returned as a Str value, so it is quoted once more when shown: the repr [1, [...]]
// is expected as Str '[1, [...]]'. That second layer is why some rows need so many backslashes.
ValueResult dm_repr(const RuntimeValue& v) {
    return make_str(value_repr(v));
}
// str() and repr() part ways for a Fraction, -1/3 against Fraction(-1, 3), but items inside a
// container use repr() in both, so str() of a list still shows Fraction(1, 2).
ValueResult dm_str(const RuntimeValue& v) {
    return make_str(value_str(v));
}
// The arguments come as a vector by value so that a row can write them as a braced list, empty for
// a call without arguments.
ValueResult dm_method(const RuntimeValue& receiver, std::string_view name, std::vector<RuntimeValue> args) {
    return call_method(receiver, name, args);
}
// The flag chooses between the two builtins: false asks for the smallest. One argument is taken as
// an iterable, as in min([3, 1.0, 1]); with several, the arguments themselves are compared.
ValueResult dm_min(std::vector<RuntimeValue> args) {
    return builtin_min_max(args, false);
}
// The same entry with the flag set to true, asking for the largest; an equal later item does not
// replace the one found first.
ValueResult dm_max(std::vector<RuntimeValue> args) {
    return builtin_min_max(args, true);
}
// With no arguments the vector is empty and the result is an empty list, not an error.
ValueResult dm_zip(std::vector<RuntimeValue> args) {
    return builtin_zip(args);
}
// An unusable specification or a number that cannot be written comes back as an error in the
// result, so rows can expect failures of formatting as well as texts.
ValueResult dm_format(const RuntimeValue& v, std::string_view spec) {
    return format_value(v, spec);
}
// x += y, giving x
ValueResult dm_iadd(const RuntimeValue& x, const RuntimeValue& y) {
    // For a list the returned value is x itself after the change; for other kinds it is a new
    // value. The rows see only the text, which is the same in either case.
    return value_iadd(x, y);
}
// c[k] = v, giving c
ValueResult dm_setitem(const RuntimeValue& c, const RuntimeValue& k, const RuntimeValue& v) {
    // Only the error matters here, so TN_TRY names no value: a failed store leaves at once with
    // its error.
    TN_TRY(value_setitem(c, k, v));
    // Returned after the store, so the row shows the changed container, keys and order included,
    // where the assignment alone would give nothing to look at.
    return c;
}
// r is passed as a value and not as a C++ int, so rows can try True in place of 1 and negative
// counts.
ValueResult dm_combinations(const RuntimeValue& items, const RuntimeValue& r) {
    return itertools_combinations(items, r);
}
// The kind survives where it can: 2**64 stays a BigInt and -0.0 keeps its sign, but True becomes
// Int 1.
ValueResult dm_real(const RuntimeValue& v) {
    return attr_real(v);
}
// The zero for a real number has the number's own sort: Int 0 for 5 and for True, Float 0.0 for
// 2.0. A complex gives its stored part, sign of zero included.
ValueResult dm_imag(const RuntimeValue& v) {
    return attr_imag(v);
}
// An operand made by another entry; such rows are chosen so that it succeeds.
RuntimeValue dm_unwrapped(const ValueResult& r) {
    // If the inner call does fail, its error text is used as a Str in place of a value that is not
    // there, so the test goes on and the row shows what went wrong.
    return r ? *r : make_str(r.error().debug_text());
}

// One expectation and the call that must meet it. The call is kept as a function and not as a
// finished value, so its operands are made only when the row is run. Both texts are views of
// string literals, which last for the whole program. TN_DATA_MODEL_ROW fills the members in this
// order.
struct DataModelRow {
    std::string_view python3;
    std::string_view call;
    // A plain function pointer: the lambda in TN_DATA_MODEL_ROW captures nothing, and the + in
    // front of it makes the conversion. For the same reason a row cannot use a local variable of
    // its test and has to build its operands within the call.
    ValueResult (*run)();
};
// A row from python3's text and the call, which is also the row's name in a failure.
#define TN_DATA_MODEL_ROW(python3, ...)                    \
    {                                                      \
        python3, #__VA_ARGS__, +[] { return __VA_ARGS__; } \
    }

void expect_rows(std::span<const DataModelRow> rows) {
    for (const DataModelRow& row : rows) {
        // The source text of the call names the row in a failure, since the rows have no number or
        // title of their own.
        SCOPED_TRACE(row.call);
        // shown puts the kind in front of the value or gives the error as text, so a single
        // comparison covers the kind, the value and the failure. EXPECT lets the remaining rows
        // run after a mismatch.
        EXPECT_EQ(shown(row.run()), row.python3);
    }
    // Done once after the last row, so that no container is emptied while a row still needs it.
    // For a table that builds no cycles the vector is empty and this does nothing.
    dm_cut_cycles();
}

// Equality, a == b, between numbers of every kind (exact between integers and floats), containers and None
TEST(DataModel, EqualityAcrossKinds) {
    // An int and a float must be compared without rounding the int first. 2**53 + 1 has no double
    // of its own and would round to 9007199254740992.0, making the two look equal; 2**63 - 1 would
    // likewise round up to 2**63. 2**1024 is beyond the largest double and still differs from inf.
    // A Fraction is compared by exact value as well: 0.5 is exactly 1/2, but 1.0 / 3 is only the
    // double nearest to 1/3, so that pair is unequal.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Pow2(53, 1), F(9007199254740992.0))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(Pow2(53), F(9007199254740992.0))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(Pow2(63), F(9223372036854775808.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(I(9223372036854775807), F(9223372036854775808.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Pow2(1024), F(inf))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Q(1, 3), F(1.0 / 3))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(Q(1, 2), F(0.5))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(Q(3, 1), I(3))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(C(1, 0), I(1))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(C(1, 0), Q(1, 1))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(C(0.5, 0), Q(1, 2))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(C(1, -0.0), B(true))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(C(1, 1), I(1))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(F(nan), F(nan))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(C(nan, 0), C(nan, 0))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(B(true), Q(1, 1))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(L({I(1), F(2.0)}), L({F(1.0), I(2)}))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(L({I(1)}), T({I(1)}))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(T({}), T({}))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(D({{I(1), S("a")}}), D({{F(1.0), S("a")}}))),
        TN_DATA_MODEL_ROW("Bool True",
                          dm_eq(D({{I(1), S("a")}, {I(2), S("b")}}), D({{I(2), S("b")}, {I(1), S("a")}}))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(Set({I(1), I(2)}), Set({I(2), I(1)}))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Set({I(1)}), L({I(1)}))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(S("a"), L({S("a")}))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(N(), B(false))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(I(0), B(false))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(F(-0.0), I(0))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(Big("100000000000000000000"), F(1e20))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Big("100000000000000000001"), F(1e20))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Big("-9223372036854775809"), F(-9223372036854775808.0))),
        TN_DATA_MODEL_ROW("Bool True", dm_ne(F(nan), F(nan))),
        TN_DATA_MODEL_ROW("Bool True", dm_ne(I(1), S("1"))),
    };
    // Containers are equal when their kinds agree and their items are equal, so [1, 2.0] equals
    // [1.0, 2] but [1] differs from (1,). Dicts and sets disregard the order of insertion. A
    // complex equals a real number when its imaginary part is zero, of either sign. 10**20 is
    // 5**20 times 2**20, and 5**20 fits in 53 bits, so 1e20 holds it exactly: it equals the
    // integer, and the integer one higher is different. None is not equal to False, although 0 is.
    expect_rows(rows);
}

// Ordering: <, <=, > and >=, and the three-way order behind sorted()
TEST(DataModel, OrderingAcrossKinds) {
    // Comparisons between an int and a float are exact here too: 2**53 + 1 is not below 2.0**53,
    // but the reverse holds. The double written 0.3333333333333333 lies a little below 1/3, so it
    // is less than the Fraction and not the other way round. Comparisons with nan are False on
    // either side, for <= as well as <. Text goes by code point: 'Z' is 90 and 'a' 97, while 'é'
    // is 233 and so comes after 'z', which is 122.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Bool False", value_lt(Pow2(53, 1), F(9007199254740992.0))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(F(9007199254740992.0), Pow2(53, 1))),
        TN_DATA_MODEL_ROW("Bool True", value_le(Pow2(63), F(9223372036854775808.0))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(I(9223372036854775807), F(9223372036854775808.0))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(Pow2(1024), F(inf))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(F(-inf), Pow2(1024))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(Pow2(1024), F(1.7976931348623157e308))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(F(nan), I(1))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(I(1), F(nan))),
        TN_DATA_MODEL_ROW("Bool False", value_le(F(nan), F(nan))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(Q(1, 3), F(0.3333333333333333))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(F(0.3333333333333333), Q(1, 3))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(Q(1, 3), F(inf))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(B(true), F(1.5))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(B(false), B(true))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(S("a"), S("b"))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(S("Z"), S("a"))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(S("é"), S("z"))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(S("ab"), S("abc"))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(S(""), S("a"))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(L({I(1), I(2)}), L({I(1), I(3)}))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(L({I(1), I(2)}), L({I(1)}))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(L({I(1)}), L({I(1), F(nan)}))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(T({I(1), S("a")}), T({I(1), S("b")}))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(T({I(1), S("a")}), T({I(2), I(0)}))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(Set({I(1)}), Set({I(1), I(2)}))),
        TN_DATA_MODEL_ROW("Bool True", value_le(Set({I(1)}), Set({I(1)}))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(Set({I(1)}), Set({I(1)}))),
        TN_DATA_MODEL_ROW("Bool True", dm_gt(Pow2(53, 1), F(9007199254740992.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_ge(F(nan), F(nan))),
        TN_DATA_MODEL_ROW("Bool True", dm_gt(S("b"), S("a"))),
        TN_DATA_MODEL_ROW("Int 0", dm_compare(I(1), F(1.0))),
        TN_DATA_MODEL_ROW("Int 0", dm_compare(Q(1, 2), F(0.5))),
        TN_DATA_MODEL_ROW("Int 1", dm_compare(Pow2(53, 1), F(9007199254740992.0))),
        TN_DATA_MODEL_ROW("Int 0", dm_compare(L({I(1), I(2)}), L({I(1), I(2)}))),
        TN_DATA_MODEL_ROW("Int 0", dm_compare(T({}), T({}))),
    };
    // In sequences the first unequal pair decides. (1, 'a') against (2, 0) is settled by 1 < 2, so
    // 'a' and 0, which have no order, are not compared. If one sequence runs out first, the
    // shorter is less: [1] is below [1, nan] without the nan being looked at. For sets < means a
    // proper subset, so {1} < {1} is False while {1} <= {1} is True. The three-way order gives 0
    // for equal values of different kinds, such as 1/2 and 0.5.
    expect_rows(rows);
}

// Truth, bool(x), of each kind
TEST(DataModel, Truth) {
    // A number is false only when it is zero. The sign of a zero does not matter, and a complex
    // needs both parts to be zero. nan is not zero, so it is true, even as just the imaginary part
    // of a complex. 0/5 is a zero Fraction whatever its denominator, while -1/5 is true.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Bool False", dm_truth(C(0, -0.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(C(-0.0, 0))),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(C(0, nan))),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(F(nan))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(F(-0.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(Q(0, 5))),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(Q(-1, 5))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(S(""))),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(S(" "))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(L({}))),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(L({N()}))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(T({}))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(D({}))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(Set({}))),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(Pow2(64))),
        TN_DATA_MODEL_ROW("Bool False", dm_truth(N())),
    };
    // Containers and texts are judged by length alone, so [None] and ' ' are true although what
    // they hold is nothing much. The row for 2**64 guards against looking at the low 64 bits only,
    // which are all zero in that number.
    expect_rows(rows);
}

// The arithmetic operators on operands of two kinds: the kind and value of the result
TEST(DataModel, MixedOperands) {
    // The wider kind decides the result: a bool counts as an int, an int joins a Fraction exactly,
    // a float turns either into Float, and a complex turns them into Complex. So 2**64 + 1/2 stays
    // exact as (2**65 + 1)/2, but 2**64 + 0.5 rounds to 2.0**64. Zeros keep their IEEE signs: -0.0
    // + 0 is 0.0, -0.0 + -0.0 is -0.0, and 0 * -1.0 is -0.0. A count below one repeats a str or a
    // list to an empty one.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Tuple (1, 2)", value_add(T({I(1)}), T({I(2)}))),
        TN_DATA_MODEL_ROW("Tuple ()", value_add(T({}), T({}))),
        TN_DATA_MODEL_ROW("Int 2", value_add(B(true), B(true))),
        TN_DATA_MODEL_ROW("Float 1.5", value_add(B(true), F(0.5))),
        TN_DATA_MODEL_ROW("Complex (1+1j)", value_add(B(true), C(0, 1))),
        TN_DATA_MODEL_ROW("Fraction Fraction(3, 2)", value_add(B(true), Q(1, 2))),
        TN_DATA_MODEL_ROW("Complex (0.5+1j)", value_add(Q(1, 2), C(0, 1))),
        TN_DATA_MODEL_ROW("Float 1.0", value_add(Q(1, 2), F(0.5))),
        TN_DATA_MODEL_ROW("Float 1.8446744073709552e+19", value_add(Pow2(64), F(0.5))),
        TN_DATA_MODEL_ROW("Fraction Fraction(36893488147419103233, 2)", value_add(Pow2(64), Q(1, 2))),
        TN_DATA_MODEL_ROW("Complex (1.8446744073709552e+19+1j)", value_add(Pow2(64), C(0, 1))),
        TN_DATA_MODEL_ROW("Complex 0j", value_add(C(-0.0, -0.0), F(0.0))),
        TN_DATA_MODEL_ROW("Complex (-0-0j)", value_add(C(-0.0, -0.0), C(-0.0, -0.0))),
        TN_DATA_MODEL_ROW("Complex 0j", value_add(C(-0.0, -0.0), I(0))),
        TN_DATA_MODEL_ROW("Float 0.0", value_add(F(-0.0), I(0))),
        TN_DATA_MODEL_ROW("Float -0.0", value_add(F(-0.0), F(-0.0))),
        TN_DATA_MODEL_ROW("Float 0.0", value_add(F(-0.0), B(false))),
        TN_DATA_MODEL_ROW("Set {1}", value_sub(Set({I(1), I(2)}), Set({I(2)}))),
        TN_DATA_MODEL_ROW("Float 0.0", value_sub(I(0), F(0.0))),
        TN_DATA_MODEL_ROW("Float -0.0", value_sub(F(-0.0), F(0.0))),
        TN_DATA_MODEL_ROW("Float 0.0", value_sub(F(0.0), F(0.0))),
        TN_DATA_MODEL_ROW("Complex 0j", value_sub(C(0, 0), C(0, 0))),
        TN_DATA_MODEL_ROW("Fraction Fraction(0, 1)", value_sub(Q(1, 2), Q(1, 2))),
        TN_DATA_MODEL_ROW("Str 'ababab'", value_mul(S("ab"), I(3))),
        TN_DATA_MODEL_ROW("Str 'ababab'", value_mul(I(3), S("ab"))),
        TN_DATA_MODEL_ROW("Str ''", value_mul(S("ab"), I(-3))),
        TN_DATA_MODEL_ROW("Str ''", value_mul(S("ab"), I(0))),
        TN_DATA_MODEL_ROW("List [1, 2, 1, 2]", value_mul(L({I(1), I(2)}), I(2))),
        TN_DATA_MODEL_ROW("List [1, 1]", value_mul(I(2), L({I(1)}))),
        TN_DATA_MODEL_ROW("List []", value_mul(L({I(1)}), I(-1))),
        TN_DATA_MODEL_ROW("Float -0.0", value_mul(F(-0.0), I(5))),
        TN_DATA_MODEL_ROW("Float -0.0", value_mul(F(0.0), I(-5))),
        TN_DATA_MODEL_ROW("Float -0.0", value_mul(I(0), F(-1.0))),
        TN_DATA_MODEL_ROW("Fraction Fraction(0, 1)", value_mul(Q(1, 2), I(0))),
        TN_DATA_MODEL_ROW("Float -0.0", value_mul(Q(-1, 2), F(0.0))),
        TN_DATA_MODEL_ROW("Complex (-5+10j)", value_mul(C(1, 2), C(3, 4))),
        TN_DATA_MODEL_ROW("Complex (inf+nanj)", value_mul(C(inf, 0), C(1, 0))),
        TN_DATA_MODEL_ROW("Complex (nan+infj)", value_mul(C(inf, 0), C(0, 1))),
        TN_DATA_MODEL_ROW("Complex 2j", value_mul(C(0, 1), I(2))),
        TN_DATA_MODEL_ROW("Complex (inf+infj)", value_mul(C(1, 1), F(inf))),
        TN_DATA_MODEL_ROW("Complex (nan+nanj)", value_mul(C(1, 0), F(nan))),
        TN_DATA_MODEL_ROW("Complex (-0+0j)", value_mul(C(-0.0, 0), I(1))),
        TN_DATA_MODEL_ROW("Complex 0j", value_mul(C(0, -0.0), F(-1.0))),
        TN_DATA_MODEL_ROW("Float 0.3333333333333333", value_truediv(I(1), I(3))),
        TN_DATA_MODEL_ROW("Float -3.5", value_truediv(I(-7), I(2))),
        TN_DATA_MODEL_ROW("Float -0.0", value_truediv(I(0), I(-3))),
        TN_DATA_MODEL_ROW("Float -0.0", value_truediv(F(0.0), F(-3.0))),
        TN_DATA_MODEL_ROW("Float 2.0", value_truediv(Pow2(100), Pow2(99))),
        TN_DATA_MODEL_ROW("Float 2.0", value_truediv(Pow2(1100), Pow2(1099))),
        TN_DATA_MODEL_ROW("Float 0.0", value_truediv(I(1), Pow2(1100))),
        TN_DATA_MODEL_ROW("Overflow", value_truediv(Pow2(1100), F(2.0))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 1)", value_truediv(Q(1, 3), Q(1, 3))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 9)", value_truediv(Q(1, 3), I(3))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_truediv(I(1), Q(0, 1))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_truediv(F(1.0), Q(0, 1))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_truediv(C(1, 0), I(0))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_truediv(C(1, 1), F(0.0))),
        TN_DATA_MODEL_ROW("Complex (0.5-0.5j)", value_truediv(C(1, 1), C(0, 2))),
        TN_DATA_MODEL_ROW("Complex (inf-infj)", value_truediv(C(inf, 0), C(1, 1))),
        TN_DATA_MODEL_ROW("Complex (nan+nanj)", value_truediv(I(1), C(inf, inf))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_truediv(I(1), C(0, -0.0))),
        TN_DATA_MODEL_ROW("Complex (inf-infj)", value_truediv(I(1), C(1e-320, 1e-320))),
        TN_DATA_MODEL_ROW("Complex (nan+0j)", value_truediv(C(1e308, 1e308), C(1e308, 1e308))),
        TN_DATA_MODEL_ROW("Complex (nan+nanj)", value_truediv(I(1), C(nan, 1))),
        TN_DATA_MODEL_ROW("Float 9007199254740992.0", value_truediv(I(9007199254740993), I(1))),
        TN_DATA_MODEL_ROW("Float 9007199254740992.0", value_truediv(Big("9007199254740993"), I(1))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_truediv(I(1), F(-0.0))),
        TN_DATA_MODEL_ROW("Float 9.0", value_floordiv(F(1.0), F(0.1))),
        TN_DATA_MODEL_ROW("Float 0.09999999999999995", value_mod(F(1.0), F(0.1))),
        TN_DATA_MODEL_ROW("Float -1.0", value_floordiv(F(-1e-300), F(1e300))),
        TN_DATA_MODEL_ROW("Float 1e+300", value_mod(F(-1e-300), F(1e300))),
        TN_DATA_MODEL_ROW("Float nan", value_floordiv(F(inf), F(1.0))),
        TN_DATA_MODEL_ROW("Float nan", value_mod(F(inf), F(1.0))),
        TN_DATA_MODEL_ROW("Float 0.0", value_floordiv(F(1.0), F(inf))),
        TN_DATA_MODEL_ROW("Float -1.0", value_floordiv(F(-1.0), F(inf))),
        TN_DATA_MODEL_ROW("Float nan", value_floordiv(F(nan), F(1.0))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_mod(I(5), F(-0.0))),
        TN_DATA_MODEL_ROW("BigInt 18446744073709551611", value_mod(I(-5), Pow2(64))),
        TN_DATA_MODEL_ROW("Int -1", value_floordiv(I(-5), Pow2(64))),
        TN_DATA_MODEL_ROW("Float 6.148914691236517e+18", value_floordiv(Pow2(64), F(3.0))),
        TN_DATA_MODEL_ROW("Float 1.0", value_mod(Pow2(64), F(3.0))),
        TN_DATA_MODEL_ROW("Float 7.0", value_floordiv(Q(7, 2), F(0.5))),
        TN_DATA_MODEL_ROW("Float -0.0", value_mod(Q(7, 2), F(-0.5))),
        TN_DATA_MODEL_ROW("Int -2", value_floordiv(Q(-7, 2), I(2))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 2)", value_mod(Q(-7, 2), I(2))),
        TN_DATA_MODEL_ROW("Fraction Fraction(-1, 6)", value_mod(Q(7, 2), Q(-1, 3))),
        TN_DATA_MODEL_ROW("Int 1", value_floordiv(B(true), B(true))),
        TN_DATA_MODEL_ROW("Int 0", value_mod(B(true), B(true))),
        TN_DATA_MODEL_ROW("ZeroDivision", value_floordiv(B(true), B(false))),
        TN_DATA_MODEL_ROW("Float 0.0", value_mod(F(-0.0), F(1.0))),
        TN_DATA_MODEL_ROW("Float -0.0", value_mod(F(0.0), F(-1.0))),
        TN_DATA_MODEL_ROW("Float -0.0", value_floordiv(F(-0.0), F(1.0))),
        TN_DATA_MODEL_ROW("Float -0.0", value_floordiv(F(0.0), F(-1.0))),
        TN_DATA_MODEL_ROW("Int -1", value_neg(B(true))),
        TN_DATA_MODEL_ROW("Float -0.0", value_neg(F(0.0))),
        TN_DATA_MODEL_ROW("Complex (-0-0j)", value_neg(C(0, 0))),
        TN_DATA_MODEL_ROW("Fraction Fraction(0, 1)", value_neg(Q(0, 1))),
        TN_DATA_MODEL_ROW("Int 0", value_neg(I(0))),
        TN_DATA_MODEL_ROW("Int -2", value_invert(B(true))),
        TN_DATA_MODEL_ROW("Int 0", value_invert(I(-1))),
    };
    // Quotients round down and remainders take the divisor's sign. -7/2 // 2 is floor(-7/4) = -2,
    // leaving -7/2 + 4 = 1/2; 7/2 % -1/3 has the quotient -11 and leaves 7/2 - 11/3 = -1/6. 1.0 //
    // 0.1 is 9.0 because the double 0.1 is slightly above a tenth, so ten of them do not fit.
    // Dividing two ints rounds the exact quotient: 2**1100 / 2**1099 is 2.0 though neither fits a
    // double, while 2**1100 / 2.0 overflows, since there the int must become a float first.
    expect_rows(rows);
}

// List and tuple methods by name
TEST(DataModel, ListAndTupleMethods) {
    // index, count and remove search by ==, so 2.0 finds the 2 and True is counted twice in [1, 2,
    // 1], but '1' matches nothing. The bounds given to index are clamped, so -10 and 10 cover the
    // whole list. pop takes True as position 1. With three items it accepts -3 to 2; 3, -4 and any
    // position in an empty list give Index.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Int 0", dm_method(L({I(1), I(2), I(1)}), "index", {I(1)})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(L({I(1), I(2), I(1)}), "index", {F(2.0)})),
        TN_DATA_MODEL_ROW("Value(\"5 is not in list\")", dm_method(L({I(1), I(2), I(1)}), "index", {I(5)})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(L({I(1), I(2), I(1)}), "index", {I(2), I(-10), I(10)})),
        TN_DATA_MODEL_ROW("Int 2", dm_method(L({I(1), I(2), I(1)}), "count", {B(true)})),
        TN_DATA_MODEL_ROW("Int 0", dm_method(L({I(1), I(2), I(1)}), "count", {S("1")})),
        TN_DATA_MODEL_ROW("Int 3", dm_method(L({I(1), I(2), I(3)}), "pop", {})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(L({I(1), I(2), I(3)}), "pop", {I(0)})),
        TN_DATA_MODEL_ROW("Int 3", dm_method(L({I(1), I(2), I(3)}), "pop", {I(-1)})),
        TN_DATA_MODEL_ROW("Index", dm_method(L({I(1), I(2), I(3)}), "pop", {I(3)})),
        TN_DATA_MODEL_ROW("Index", dm_method(L({I(1), I(2), I(3)}), "pop", {I(-4)})),
        TN_DATA_MODEL_ROW("Index", dm_method(L({}), "pop", {})),
        TN_DATA_MODEL_ROW("Int 2", dm_method(L({I(1), I(2), I(3)}), "pop", {B(true)})),
        TN_DATA_MODEL_ROW("Value(\"list.remove(x): x not in list\")",
                          dm_method(L({I(1), I(2)}), "remove", {I(3)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "remove", {F(2.0)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "insert", {I(0), I(9)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "insert", {I(-1), I(9)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "insert", {I(-10), I(9)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "insert", {I(10), I(9)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "append", {L({})})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "extend", {S("ab")})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "extend", {T({I(3)})})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "extend", {D({{S("k"), I(1)}})})),
        TN_DATA_MODEL_ROW("List [1, 2]", dm_method(L({I(1), I(2)}), "copy", {})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "clear", {})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "reverse", {})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(T({I(1), I(2)}), "index", {I(2)})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(T({I(1), I(2)}), "count", {I(2)})),
    };
    // Methods that change the list answer None, shown as its kind followed by its repr. insert
    // differs from pop in its range: -10 and 10 on a list of two are accepted and clamped to the
    // ends instead of giving Index. extend takes a str, a tuple or a dict alike, since it only
    // needs something to iterate over.
    expect_rows(rows);
}

// Dict methods, d[k] and item assignment
TEST(DataModel, DictMethodsAndSubscripts) {
    // get answers None for an unknown key unless it is given a default. pop fails with Key
    // instead, and a default of None given openly counts as a default: pop('b', None) succeeds
    // where pop('b') does not. The Key error carries the repr of the key, so a str appears with
    // its own quotes inside the text, "it's" switches to double quotes, and a tuple of one keeps
    // its comma, (2,).
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Int 1", dm_method(D({{S("a"), I(1)}}), "get", {S("a")})),
        TN_DATA_MODEL_ROW("None None", dm_method(D({{S("a"), I(1)}}), "get", {S("b")})),
        TN_DATA_MODEL_ROW("Int 0", dm_method(D({{S("a"), I(1)}}), "get", {S("b"), I(0)})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(D({{S("a"), I(1)}}), "pop", {S("a")})),
        TN_DATA_MODEL_ROW("Key(\"'b'\")", dm_method(D({{S("a"), I(1)}}), "pop", {S("b")})),
        TN_DATA_MODEL_ROW("None None", dm_method(D({{S("a"), I(1)}}), "pop", {S("b"), N()})),
        TN_DATA_MODEL_ROW("Key(\"(2,)\")", dm_method(D({{T({I(1), S("x")}), I(1)}}), "pop", {T({I(2)})})),
        TN_DATA_MODEL_ROW("List ['a', 2]", dm_method(D({{S("a"), I(1)}, {I(2), F(0.5)}}), "keys", {})),
        TN_DATA_MODEL_ROW("List [1, 0.5]", dm_method(D({{S("a"), I(1)}, {I(2), F(0.5)}}), "values", {})),
        TN_DATA_MODEL_ROW("List [('a', 1), (2, 0.5)]",
                          dm_method(D({{S("a"), I(1)}, {I(2), F(0.5)}}), "items", {})),
        TN_DATA_MODEL_ROW("Dict {'a': 1}", dm_method(D({{S("a"), I(1)}}), "copy", {})),
        TN_DATA_MODEL_ROW("None None", dm_method(D({{S("a"), I(1)}}), "clear", {})),
        TN_DATA_MODEL_ROW("None None",
                          dm_method(D({{S("a"), I(1)}}), "update", {D({{S("b"), I(2)}, {S("a"), I(3)}})})),
        TN_DATA_MODEL_ROW("Key(\"'b'\")", value_getitem(D({{S("a"), I(1)}}), S("b"))),
        TN_DATA_MODEL_ROW("Key(\"(1, 'b')\")", value_getitem(D({{S("a"), I(1)}}), T({I(1), S("b")}))),
        TN_DATA_MODEL_ROW("Key(\"1.5\")", value_getitem(D({{S("a"), I(1)}}), F(1.5))),
        TN_DATA_MODEL_ROW("Key(\"\\\"it's\\\"\")", value_getitem(D({{S("a"), I(1)}}), S("it's"))),
        TN_DATA_MODEL_ROW("Key(\"None\")", value_getitem(D({{S("a"), I(1)}}), N())),
        TN_DATA_MODEL_ROW("Int 1", value_getitem(D({{I(1), I(1)}}), B(true))),
        TN_DATA_MODEL_ROW("Str 'f'", value_getitem(D({{F(1.0), S("f")}}), I(1))),
        TN_DATA_MODEL_ROW("Dict {1.0: 'i'}", dm_setitem(D({{F(1.0), S("f")}}), I(1), S("i"))),
        TN_DATA_MODEL_ROW("Dict {1.0: 'f', 2: 'i'}",
                          dm_setitem(D({{F(1.0), S("f")}, {I(2), S("two")}}), F(2.0), S("i"))),
        TN_DATA_MODEL_ROW("List [0, 'x']", dm_setitem(L({I(0), I(1)}), I(-1), S("x"))),
        TN_DATA_MODEL_ROW("Index", dm_setitem(L({I(0), I(1)}), I(2), S("x"))),
        TN_DATA_MODEL_ROW("Index", dm_setitem(L({I(0), I(1)}), I(-3), S("x"))),
    };
    // Keys are found by equality, so True finds 1 and 1 finds 1.0. Assigning through an equal key
    // changes only the value: {1.0: 'f'} after d[1] = 'i' prints {1.0: 'i'}, with the key as first
    // stored. keys, values and items come back as lists in order of insertion. For the list of
    // two, -2 to 1 are valid positions, so 2 and -3 are the nearest that fail.
    expect_rows(rows);
}

// Set methods and the set operators
TEST(DataModel, SetMethodsAndOperators) {
    // The methods take any iterable, not just a set, and several of them in one call, applied one
    // after another: {1, 2} less [1] and then less [2] is empty, printed as set(). Without an
    // argument union and intersection give the set as it is. remove fails with Key for an absent
    // item where discard answers None. pop on an empty set also gives a Key error, whose text is
    // the repr of a message and so has quotes of its own.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Set {1, 2, 3}", dm_method(Set({I(1), I(2)}), "union", {L({I(3), I(1)})})),
        TN_DATA_MODEL_ROW("Set {2}", dm_method(Set({I(1), I(2)}), "intersection", {L({I(2), I(3)})})),
        TN_DATA_MODEL_ROW("Set {1}", dm_method(Set({I(1), I(2)}), "difference", {L({I(2), I(3)})})),
        TN_DATA_MODEL_ROW("Set {1, 3}",
                          dm_method(Set({I(1), I(2)}), "symmetric_difference", {L({I(2), I(3)})})),
        TN_DATA_MODEL_ROW("Bool True", dm_method(Set({I(1), I(2)}), "issubset", {L({I(1), I(2), I(3)})})),
        TN_DATA_MODEL_ROW("Bool True", dm_method(Set({I(1), I(2)}), "issuperset", {L({I(1)})})),
        TN_DATA_MODEL_ROW("Bool True", dm_method(Set({I(1), I(2)}), "isdisjoint", {L({I(3)})})),
        TN_DATA_MODEL_ROW("Bool True", dm_method(Set({I(1), I(2)}), "isdisjoint", {S("")})),
        TN_DATA_MODEL_ROW("Key(\"3\")", dm_method(Set({I(1), I(2)}), "remove", {I(3)})),
        TN_DATA_MODEL_ROW("Key(\"'x'\")", dm_method(Set({I(1), I(2)}), "remove", {S("x")})),
        TN_DATA_MODEL_ROW("None None", dm_method(Set({I(1), I(2)}), "discard", {I(3)})),
        TN_DATA_MODEL_ROW("None None", dm_method(Set({I(1), I(2)}), "add", {F(1.0)})),
        TN_DATA_MODEL_ROW("Key(\"'pop from an empty set'\")", dm_method(Set({}), "pop", {})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(Set({I(1)}), "pop", {})),
        TN_DATA_MODEL_ROW("Set {1}", dm_method(Set({I(1)}), "copy", {})),
        TN_DATA_MODEL_ROW("Set {1, 2}", dm_method(Set({I(1), I(2)}), "union", {})),
        TN_DATA_MODEL_ROW("Set {1, 2}", dm_method(Set({I(1), I(2)}), "intersection", {})),
        TN_DATA_MODEL_ROW("Set {1, 2, 3, 4}", dm_method(Set({I(1), I(2)}), "union", {L({I(3)}), L({I(4)})})),
        TN_DATA_MODEL_ROW("Set {2}",
                          dm_method(Set({I(1), I(2)}), "intersection", {L({I(1), I(2)}), L({I(2)})})),
        TN_DATA_MODEL_ROW("Set set()", dm_method(Set({I(1), I(2)}), "difference", {L({I(1)}), L({I(2)})})),
        TN_DATA_MODEL_ROW("None None", dm_method(Set({I(1), I(2)}), "update", {L({I(3)}), S("a")})),
        TN_DATA_MODEL_ROW("None None", dm_method(Set({I(1), I(2)}), "intersection_update", {L({I(2)})})),
        TN_DATA_MODEL_ROW("None None", dm_method(Set({I(1), I(2)}), "difference_update", {L({I(2)})})),
        TN_DATA_MODEL_ROW("Set {1, 2}", value_or(Set({I(1)}), Set({I(2)}))),
        TN_DATA_MODEL_ROW("Set {2}", value_and(Set({I(1), I(2)}), Set({I(2)}))),
        TN_DATA_MODEL_ROW("Set {1, 3}", value_xor(Set({I(1), I(2)}), Set({I(2), I(3)}))),
        TN_DATA_MODEL_ROW("Set {1}", value_sub(Set({I(1), I(2)}), Set({I(2), I(3)}))),
        TN_DATA_MODEL_ROW("Bool True", value_le(Set({I(1)}), Set({I(1), I(2)}))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(Set({I(1), I(2)}), Set({I(1), I(2)}))),
        TN_DATA_MODEL_ROW("Bool True", dm_gt(Set({I(1), I(2)}), Set({I(1)}))),
        TN_DATA_MODEL_ROW("Bool False", dm_ge(Set({I(1)}), Set({I(2)}))),
        TN_DATA_MODEL_ROW("Dict {'a': 2, 'b': 3}",
                          value_or(D({{S("a"), I(1)}}), D({{S("a"), I(2)}, {S("b"), I(3)}}))),
    };
    // Results print in the order in which items were first met: {1, 2} ^ {2, 3} keeps 1 from the
    // left and then adds 3 from the right. The comparisons test for subsets, which orders only
    // some pairs: {1} >= {2} is False, and {1} <= {2} would be too. For two dicts | merges: the
    // shared key 'a' stays first and takes the right-hand value 2.
    expect_rows(rows);
}

// The builtins len, in, subscripts, slices, sorted, min, max, sum, zip, enumerate, set(), += and repr
TEST(DataModel, ContainerBuiltins) {
    // Sorting is stable: 1.0, 1, True and 1/1 are all equal and come out in the order given. min
    // and max keep the first of equal items for the same reason, so min([3, 1.0, 1]) is 1.0 and
    // max([3, 3.0, 1]) is the Int 3. Dicts take part through their keys. zip stops with the
    // shortest input, so [1, 2, 3] with 'ab' gives two pairs. A slice of 'héllo' with step -2
    // takes positions 4, 2 and 0, giving 'olh'.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Int 5", builtin_len(S("héllo"))),
        TN_DATA_MODEL_ROW("Int 1", builtin_len(D({{I(1), I(2)}}))),
        TN_DATA_MODEL_ROW("Int 2", builtin_len(Set({I(1), I(2)}))),
        TN_DATA_MODEL_ROW("Bool True", dm_contains(S("abc"), S(""))),
        TN_DATA_MODEL_ROW("Bool True", dm_contains(S("abc"), S("bc"))),
        TN_DATA_MODEL_ROW("Bool True", dm_contains(L({I(1), I(2)}), F(2.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_contains(L({L({I(1)})}), T({I(1)}))),
        TN_DATA_MODEL_ROW("Bool False", dm_contains(D({{I(1), I(2)}}), I(2))),
        TN_DATA_MODEL_ROW("Bool True", dm_contains(D({{I(1), I(2)}}), B(true))),
        TN_DATA_MODEL_ROW("Bool True", dm_contains(Set({I(1)}), C(1, 0))),
        TN_DATA_MODEL_ROW("Str 'é'", value_getitem(S("héllo"), I(1))),
        TN_DATA_MODEL_ROW("Str 'o'", value_getitem(S("héllo"), I(-1))),
        TN_DATA_MODEL_ROW("Index", value_getitem(S("héllo"), I(5))),
        TN_DATA_MODEL_ROW("Index", value_getitem(T({I(1)}), I(-2))),
        TN_DATA_MODEL_ROW("Int 1", value_getitem(L({I(1)}), B(false))),
        TN_DATA_MODEL_ROW("Str 'él'", value_slice(S("héllo"), 1, 3, std::nullopt)),
        TN_DATA_MODEL_ROW("Str 'olh'", value_slice(S("héllo"), std::nullopt, std::nullopt, -2)),
        TN_DATA_MODEL_ROW("Tuple (1, 3)", value_slice(T({I(1), I(2), I(3)}), -100, 100, 2)),
        TN_DATA_MODEL_ROW("List [3, 2]", value_slice(L({I(1), I(2), I(3)}), 2, 0, -1)),
        TN_DATA_MODEL_ROW("List [3, 2, 1]",
                          value_slice(L({I(1), I(2), I(3)}), 9223372036854775807, -9223372036854775807, -1)),
        TN_DATA_MODEL_ROW(
            "List [3]", value_slice(L({I(1), I(2), I(3)}), std::nullopt, std::nullopt, -9223372036854775807)),
        TN_DATA_MODEL_ROW("Value(\"slice step cannot be zero\")",
                          value_slice(S("abc"), std::nullopt, std::nullopt, 0)),
        TN_DATA_MODEL_ROW("List [Fraction(1, 2), True, 1.5, 3, 18446744073709551616]",
                          builtin_sorted(L({I(3), F(1.5), B(true), Q(1, 2), Pow2(64)}))),
        TN_DATA_MODEL_ROW("List [1.0, 1, True, Fraction(1, 1)]",
                          builtin_sorted(L({F(1.0), I(1), B(true), Q(1, 1)}))),
        TN_DATA_MODEL_ROW("List ['a', 'b', 'c']", builtin_sorted(S("bca"))),
        TN_DATA_MODEL_ROW("List ['a', 'b']", builtin_sorted(D({{S("b"), I(1)}, {S("a"), I(2)}}))),
        TN_DATA_MODEL_ROW("List [(0, 'z'), (1, 'a'), (1, 'b')]",
                          builtin_sorted(L({T({I(1), S("b")}), T({I(1), S("a")}), T({I(0), S("z")})}))),
        TN_DATA_MODEL_ROW("List [[], [1, 5], [2]]", builtin_sorted(L({L({I(2)}), L({I(1), I(5)}), L({})}))),
        TN_DATA_MODEL_ROW("List ['B', 'b', 'e', 'é']", builtin_sorted(L({S("b"), S("B"), S("é"), S("e")}))),
        TN_DATA_MODEL_ROW("List [1]", builtin_sorted(L({I(1)}))),
        TN_DATA_MODEL_ROW("List ['a']", builtin_sorted(L({S("a")}))),
        TN_DATA_MODEL_ROW("Float 1.0", dm_min({L({I(3), F(1.0), I(1)})})),
        TN_DATA_MODEL_ROW("Int 3", dm_max({L({I(3), F(3.0), I(1)})})),
        TN_DATA_MODEL_ROW("Int 1", dm_max({I(1), B(true), F(1.0)})),
        TN_DATA_MODEL_ROW("Str 'a'", dm_min({S("b"), S("a")})),
        TN_DATA_MODEL_ROW("Value(\"min() arg is an empty sequence\")", dm_min({L({})})),
        TN_DATA_MODEL_ROW("Str 'a'", dm_min({S("bca")})),
        TN_DATA_MODEL_ROW("Tuple (1, 3)", dm_max({T({I(1), I(2)}), T({I(1), I(3)})})),
        TN_DATA_MODEL_ROW("Int 5", dm_max({D({{I(1), I(2)}, {I(5), I(0)}})})),
        TN_DATA_MODEL_ROW("Set {1}", dm_min({Set({I(1), I(2)}), Set({I(1)})})),
        TN_DATA_MODEL_ROW("Int 3", builtin_sum(L({I(1), I(2)}), std::nullopt)),
        TN_DATA_MODEL_ROW("Fraction Fraction(5, 6)", builtin_sum(L({Q(1, 2), Q(1, 3)}), std::nullopt)),
        TN_DATA_MODEL_ROW("Complex (2+2j)", builtin_sum(L({C(1, 2), I(1)}), std::nullopt)),
        TN_DATA_MODEL_ROW("List [1, 2]", builtin_sum(L({L({I(1)}), L({I(2)})}), L({}))),
        TN_DATA_MODEL_ROW("Tuple (1,)", builtin_sum(L({T({I(1)})}), T({}))),
        TN_DATA_MODEL_ROW("Int 0", builtin_sum(L({}), std::nullopt)),
        TN_DATA_MODEL_ROW("Int 4", builtin_sum(D({{I(1), I(2)}, {I(3), I(4)}}), std::nullopt)),
        TN_DATA_MODEL_ROW("Int 2", builtin_sum(L({B(true), B(true)}), std::nullopt)),
        TN_DATA_MODEL_ROW("Float 1.0", builtin_sum(L({I(1)}), F(-0.0))),
        TN_DATA_MODEL_ROW("Float 1.1805916207174113e+21", builtin_sum(L({Pow2(70), F(1.0)}), std::nullopt)),
        TN_DATA_MODEL_ROW("List ['c', 'b', 'a']", builtin_reversed(S("abc"))),
        TN_DATA_MODEL_ROW("List [3, 1]", builtin_reversed(D({{I(1), I(2)}, {I(3), I(4)}}))),
        TN_DATA_MODEL_ROW("List [(0, 'a'), (1, 'b')]", builtin_enumerate(S("ab"))),
        TN_DATA_MODEL_ROW("List [(0, 'k')]", builtin_enumerate(D({{S("k"), I(2)}}))),
        TN_DATA_MODEL_ROW("List [(1, 'a'), (2, 'b')]", dm_zip({L({I(1), I(2), I(3)}), S("ab")})),
        TN_DATA_MODEL_ROW("List []", dm_zip({})),
        TN_DATA_MODEL_ROW("List [(1,)]", dm_zip({L({I(1)})})),
        TN_DATA_MODEL_ROW("List [(1, 3)]", dm_zip({D({{I(1), I(2)}}), Set({I(3)})})),
        TN_DATA_MODEL_ROW("Set {1, 2}", builtin_set(L({I(1), F(1.0), B(true), I(2)}))),
        TN_DATA_MODEL_ROW("Set {1}", builtin_set(D({{I(1), I(2)}}))),
        TN_DATA_MODEL_ROW("List [1, 2]", dm_iadd(L({I(1)}), T({I(2)}))),
        TN_DATA_MODEL_ROW("Tuple (1, 2)", dm_iadd(T({I(1)}), T({I(2)}))),
        TN_DATA_MODEL_ROW("Str 'ab'", dm_iadd(S("a"), S("b"))),
        TN_DATA_MODEL_ROW("Float 3.0", dm_iadd(I(1), F(2.0))),
        TN_DATA_MODEL_ROW(
            "Str \"['a', (1,), {'k': []}, set(), None, 1j, Fraction(1, 2), -0.0]\"",
            dm_repr(L({S("a"), T({I(1)}), D({{S("k"), L({})}}), Set({}), N(), C(0, 1), Q(1, 2), F(-0.0)}))),
        TN_DATA_MODEL_ROW("Str \"['a', Fraction(1, 2)]\"", dm_str(L({S("a"), Q(1, 2)}))),
        TN_DATA_MODEL_ROW("Str \"('a',)\"", dm_str(T({S("a")}))),
        TN_DATA_MODEL_ROW("Str '{\"it\\'s\": \\'\"q\"\\'}'", dm_str(D({{S("it's"), S("\"q\"")}}))),
        TN_DATA_MODEL_ROW("Str '-0j'", dm_repr(C(0, -0.0))),
        TN_DATA_MODEL_ROW("Str '(-0+0j)'", dm_repr(C(-0.0, 0))),
        TN_DATA_MODEL_ROW("Str '(-0-0j)'", dm_repr(C(-0.0, -0.0))),
        TN_DATA_MODEL_ROW("Str '(1e+16+1e-05j)'", dm_repr(C(1e16, 1e-5))),
        TN_DATA_MODEL_ROW("Str '(inf-infj)'", dm_repr(C(inf, -inf))),
        TN_DATA_MODEL_ROW("Str '(nan+nanj)'", dm_repr(C(nan, nan))),
        TN_DATA_MODEL_ROW("Str '(nan+0j)'", dm_repr(C(-nan, 0))),
        TN_DATA_MODEL_ROW("Str '1e+301j'", dm_repr(C(0, 1e300 * 10))),
        TN_DATA_MODEL_ROW("Str \"'a\\\\x7fb\\\\x1b'\"", dm_repr(S("a\x7f"
                                                                  "b\x1b"))),
        TN_DATA_MODEL_ROW("Str '\\'\\\\\\'\"\\''", dm_repr(S("'\""))),
        TN_DATA_MODEL_ROW("Str \"'\\\\\\\\'\"", dm_repr(S("\\"))),
    };
    // In a complex repr a real part of plain zero is left out, but -0.0 is not: 0-0j prints as
    // -0j, and -0.0+0j as (-0+0j). Text with both kinds of quote is put in single quotes with the
    // inner single one escaped. The literal with \x7f is split in two because a C++ hex escape
    // takes as many hex digits as follow, and the letter b is one. In sum([2**70, 1.0]) the 1.0 is
    // far below the precision of the result and vanishes.
    expect_rows(rows);
}

// Containers that hold themselves and lists nested deep
TEST(DataModel, SelfHoldingContainers) {
    // A container met again while it is still being printed is replaced by a mark in its own
    // brackets: [...], {...} or (...). The tuple row prints the tuple, its list, and then the
    // tuple again, hence ([(...)],). Formatting with an empty specification gives the same text as
    // str(). Length and truth do not look inside the items, so a cycle is no trouble for them.
    // Searching for 2 tries 1 and then the list itself, which is not equal to an int, and stops
    // there.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Str '[1, [...]]'", dm_repr(dm_list_holding_itself())),
        TN_DATA_MODEL_ROW("Str '[1, [...]]'", dm_str(dm_list_holding_itself())),
        TN_DATA_MODEL_ROW("Str \"{'a': 1, 'b': {...}}\"", dm_repr(dm_dict_holding_itself())),
        TN_DATA_MODEL_ROW("Str '([(...)],)'", dm_repr(dm_tuple_in_its_list())),
        TN_DATA_MODEL_ROW("Str \"[{'l': [...]}]\"", dm_repr(dm_list_in_its_dict())),
        TN_DATA_MODEL_ROW("Str \"[{'l': [...]}]\"", dm_str(dm_list_in_its_dict())),
        TN_DATA_MODEL_ROW("Str '[1, [...]]'", dm_format(dm_list_holding_itself(), "")),
        TN_DATA_MODEL_ROW("Int 2", builtin_len(dm_list_holding_itself())),
        TN_DATA_MODEL_ROW("Bool True", dm_truth(dm_list_holding_itself())),
        TN_DATA_MODEL_ROW("Bool True", dm_contains(dm_list_holding_itself(), I(1))),
        TN_DATA_MODEL_ROW("Bool False", dm_contains(dm_list_holding_itself(), I(2))),
        TN_DATA_MODEL_ROW("Str '[[[[]]]]'", dm_repr(dm_nested_list(3))),
        TN_DATA_MODEL_ROW(
            "Str '[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]'",
            dm_repr(dm_nested_list(900))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(dm_nested_list(900), dm_nested_list(900))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(dm_nested_list(900), dm_nested_list(900))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(dm_nested_list(3), dm_nested_list(3))),
        TN_DATA_MODEL_ROW("Other(\"maximum recursion depth exceeded in comparison\")",
                          dm_compare(dm_list_holding_itself(), dm_list_holding_itself())),
        TN_DATA_MODEL_ROW("Bool False", value_lt(dm_nested_list(990), dm_nested_list(990))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(dm_nested_list(990), dm_nested_list(990))),
        TN_DATA_MODEL_ROW("Other(\"maximum recursion depth exceeded in comparison\")",
                          dm_max({dm_list_holding_itself(), dm_list_holding_itself()})),
    };
    // Comparing two lists that hold themselves has no natural end: 1 matches 1, then the second
    // items are the same two lists again. The depth limit stops it and gives the recursion error,
    // also through max, which must compare its arguments. Lists nested 900 and 990 deep still have
    // to pass, so the limit must not be lowered below that. This is the table that fills
    // dm_cycles, so the cut at the end of expect_rows matters here.
    expect_rows(rows);
}

// int(), int(x, base), float(), complex(), Fraction() and abs()
TEST(DataModel, NumberConversions) {
    // Blanks around a number are dropped, U+00A0 and U+2003 included, and a single underscore may
    // stand between digits but not at either end. Base 0 reads the base from the prefix, so 0b101
    // is 5, and it refuses 017. A digit must be below the base: z is 35 and fits base 36, f is 15
    // and fails in base 15. True as a base is 1 and so out of range. Floats and Fractions are cut
    // toward zero: -1.5 gives -1 and -7/2 gives -3.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("BigInt 100000000000000000000", builtin_int(S("1"
                                                                        "0000000000"
                                                                        "0000000000"))),
        TN_DATA_MODEL_ROW("Int 12", builtin_int(S(" 12 "))),
        TN_DATA_MODEL_ROW("Int 12", builtin_int(S("\u00a012\u2003"))),
        TN_DATA_MODEL_ROW("Int 12", builtin_int(S("1_2"))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 10: '0x1f'\")",
                          builtin_int(S("0x1f"))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 10: '12.0'\")",
                          builtin_int(S("12.0"))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 10: \\\"it's\\\"\")",
                          builtin_int(S("it's"))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 10: 'a\\\\tb'\")",
                          builtin_int(S("a\tb"))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 10: ''\")", builtin_int(S(""))),
        TN_DATA_MODEL_ROW("Int 0", builtin_int(S("-0"))),
        TN_DATA_MODEL_ROW("Int 0", builtin_int(S("+0_0"))),
        TN_DATA_MODEL_ROW("Int 0", builtin_int(F(-0.0))),
        TN_DATA_MODEL_ROW(
            "BigInt 1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160",
            builtin_int(F(1e300))),
        TN_DATA_MODEL_ROW("Int -1", builtin_int(F(-1.5))),
        TN_DATA_MODEL_ROW("Overflow", builtin_int(F(inf))),
        TN_DATA_MODEL_ROW("Value(\"cannot convert float NaN to integer\")", builtin_int(F(nan))),
        TN_DATA_MODEL_ROW("Int -3", builtin_int(Q(-7, 2))),
        TN_DATA_MODEL_ROW("Int 1", builtin_int(B(true))),
        TN_DATA_MODEL_ROW("Int 35", builtin_int_base(S("z"), I(36))),
        TN_DATA_MODEL_ROW("Int 35", builtin_int_base(S("Z"), I(36))),
        TN_DATA_MODEL_ROW("Int 5", builtin_int_base(S("0b101"), I(0))),
        TN_DATA_MODEL_ROW("Int 5", builtin_int_base(S("0B101"), I(2))),
        TN_DATA_MODEL_ROW("Int 15", builtin_int_base(S("0o17"), I(0))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 0: '017'\")",
                          builtin_int_base(S("017"), I(0))),
        TN_DATA_MODEL_ROW("Int 0", builtin_int_base(S("0_0"), I(0))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 16: '0x'\")",
                          builtin_int_base(S("0x"), I(16))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 16: '0x_'\")",
                          builtin_int_base(S("0x_"), I(16))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 16: '_1'\")",
                          builtin_int_base(S("_1"), I(16))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 16: '1_'\")",
                          builtin_int_base(S("1_"), I(16))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 15: 'ff'\")",
                          builtin_int_base(S("ff"), I(15))),
        TN_DATA_MODEL_ROW("Value(\"int() base must be >= 2 and <= 36, or 0\")",
                          builtin_int_base(S("10"), I(1))),
        TN_DATA_MODEL_ROW("Value(\"int() base must be >= 2 and <= 36, or 0\")",
                          builtin_int_base(S("10"), I(37))),
        TN_DATA_MODEL_ROW("Value(\"int() base must be >= 2 and <= 36, or 0\")",
                          builtin_int_base(S("10"), I(-1))),
        TN_DATA_MODEL_ROW("Value(\"int() base must be >= 2 and <= 36, or 0\")",
                          builtin_int_base(S("10"), B(true))),
        TN_DATA_MODEL_ROW("Int -16", builtin_int_base(S(" -0x10 "), I(16))),
        TN_DATA_MODEL_ROW("Value(\"invalid literal for int() with base 10: '- 1'\")",
                          builtin_int_base(S("- 1"), I(10))),
        TN_DATA_MODEL_ROW("Type(\"int() can't convert non-string with explicit base\")",
                          builtin_int_base(I(10), I(10))),
        TN_DATA_MODEL_ROW("Float 1000.0", builtin_float(S(" 1e3 "))),
        TN_DATA_MODEL_ROW("Float 1000.5", builtin_float(S("1_000.5"))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: '1__0'\")", builtin_float(S("1__0"))),
        TN_DATA_MODEL_ROW("Float inf", builtin_float(S("infinity"))),
        TN_DATA_MODEL_ROW("Float -inf", builtin_float(S("-Infinity"))),
        TN_DATA_MODEL_ROW("Float nan", builtin_float(S("+nan"))),
        TN_DATA_MODEL_ROW("Float nan", builtin_float(S("-nan"))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: 'nan(1)'\")",
                          builtin_float(S("nan(1)"))),
        TN_DATA_MODEL_ROW("Float inf", builtin_float(S("inf "))),
        TN_DATA_MODEL_ROW("Float inf", builtin_float(S("1e500"))),
        TN_DATA_MODEL_ROW("Float -0.0", builtin_float(S("-1e-500"))),
        TN_DATA_MODEL_ROW("Float 0.5", builtin_float(S(".5"))),
        TN_DATA_MODEL_ROW("Float 5.0", builtin_float(S("5."))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: '.'\")", builtin_float(S("."))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: '0x1p3'\")", builtin_float(S("0x1p3"))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: '1e'\")", builtin_float(S("1e"))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: 'e5'\")", builtin_float(S("e5"))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: ''\")", builtin_float(S(""))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: \\\"it's\\\"\")",
                          builtin_float(S("it's"))),
        TN_DATA_MODEL_ROW("Value(\"could not convert string to float: 'a\\\\nb'\")",
                          builtin_float(S("a\nb"))),
        TN_DATA_MODEL_ROW("Overflow", builtin_float(Pow2(1024))),
        TN_DATA_MODEL_ROW("Float 8.98846567431158e+307", builtin_float(Pow2(1023))),
        TN_DATA_MODEL_ROW("Float 0.3333333333333333", builtin_float(Q(1, 3))),
        TN_DATA_MODEL_ROW("Float 1.0", builtin_float(B(true))),
        TN_DATA_MODEL_ROW("Complex (1+2j)", builtin_complex(I(1), I(2))),
        TN_DATA_MODEL_ROW("Complex (-1+1j)", builtin_complex(C(0, 1), C(0, 1))),
        TN_DATA_MODEL_ROW("Complex (-0-0j)", builtin_complex(F(-0.0), F(-0.0))),
        TN_DATA_MODEL_ROW("Complex (1+0j)", builtin_complex(F(1.0), C(0, -0.0))),
        TN_DATA_MODEL_ROW("Complex (1+2j)", builtin_complex(C(1, 2))),
        TN_DATA_MODEL_ROW("Complex (0.5+1j)", builtin_complex(Q(1, 2), B(true))),
        TN_DATA_MODEL_ROW("Fraction Fraction(3602879701896397, 36028797018963968)", builtin_fraction(F(0.1))),
        TN_DATA_MODEL_ROW("Fraction Fraction(0, 1)", builtin_fraction(F(-0.0))),
        TN_DATA_MODEL_ROW("Overflow", builtin_fraction(F(inf))),
        TN_DATA_MODEL_ROW("Value(\"cannot convert NaN to integer ratio\")", builtin_fraction(F(nan))),
        TN_DATA_MODEL_ROW("Fraction Fraction(3, 2)", builtin_fraction(S("1.5"))),
        TN_DATA_MODEL_ROW("Fraction Fraction(-3, 4)", builtin_fraction(S(" -3/4 "))),
        TN_DATA_MODEL_ROW("Value(\"Invalid literal for Fraction: '3/-4'\")", builtin_fraction(S("3/-4"))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 100)", builtin_fraction(S("1e-2"))),
        TN_DATA_MODEL_ROW("ZeroDivision", builtin_fraction(S("1/0"))),
        TN_DATA_MODEL_ROW("Value(\"Invalid literal for Fraction: 'x'\")", builtin_fraction(S("x"))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 2)", builtin_fraction(S(".5"))),
        TN_DATA_MODEL_ROW("Fraction Fraction(5, 1)", builtin_fraction(S("5."))),
        TN_DATA_MODEL_ROW("Fraction Fraction(5, 1)", builtin_fraction(S("+5"))),
        TN_DATA_MODEL_ROW("Value(\"Invalid literal for Fraction: '3 / 4'\")", builtin_fraction(S("3 / 4"))),
        TN_DATA_MODEL_ROW("Type(\"argument should be a string or a Rational instance\")",
                          builtin_fraction(C(1, 0))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 1)", builtin_fraction(B(true))),
        TN_DATA_MODEL_ROW("BigInt 9223372036854775808", builtin_abs(Pow2(63, 0))),
        TN_DATA_MODEL_ROW("BigInt 9223372036854775808", builtin_abs(I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("Float 5.0", builtin_abs(C(3, -4))),
        TN_DATA_MODEL_ROW("Float inf", builtin_abs(C(inf, nan))),
        TN_DATA_MODEL_ROW("Float nan", builtin_abs(C(nan, 1))),
        TN_DATA_MODEL_ROW("Float 1.4142135623730951e+308", builtin_abs(C(1e308, 1e308))),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 2)", builtin_abs(Q(-1, 2))),
        TN_DATA_MODEL_ROW("Float nan", builtin_abs(F(-nan))),
        TN_DATA_MODEL_ROW("Int 1", builtin_abs(B(true))),
    };
    // Text too large for a double becomes inf, but the int 2**1024 gives Overflow. Hex floats and
    // 'nan(1)', which the C library's strtod accepts, are refused. complex(1j, 1j) is 1j + 1j * 1j
    // = -1+1j. Fraction(0.1) shows the exact double, with the denominator 2**55. The magnitude of
    // the lowest 64-bit integer, 2**63, does not fit in 64 bits, so abs turns it into a BigInt.
    // abs(1e308+1e308j) must not square its parts, which would overflow.
    expect_rows(rows);
}

// The builtins combinations, .real, .imag, str() and repr() of numbers, conjugate
TEST(DataModel, AttributesAndTexts) {
    // Combinations are chosen by position and listed in that order: three out of four items leave
    // one out each time, so there are four. Choosing 0 gives a single empty tuple, even from an
    // empty list, while choosing more than there are gives no tuple at all. A negative r is an
    // error. True counts as 1, and a dict gives its keys.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("List [(1, 2), (1, 3), (2, 3)]", dm_combinations(L({I(1), I(2), I(3)}), I(2))),
        TN_DATA_MODEL_ROW("List [('a', 'b', 'c'), ('a', 'b', 'd'), ('a', 'c', 'd'), ('b', 'c', 'd')]",
                          dm_combinations(S("abcd"), I(3))),
        TN_DATA_MODEL_ROW("List [()]", dm_combinations(L({I(1)}), I(0))),
        TN_DATA_MODEL_ROW("List [()]", dm_combinations(L({}), I(0))),
        TN_DATA_MODEL_ROW("List []", dm_combinations(L({I(1)}), I(2))),
        TN_DATA_MODEL_ROW("Value(\"r must be non-negative\")", dm_combinations(L({I(1)}), I(-1))),
        TN_DATA_MODEL_ROW("List [(1,), (3,)]", dm_combinations(D({{I(1), I(2)}, {I(3), I(4)}}), B(true))),
        TN_DATA_MODEL_ROW("Int 1", dm_real(B(true))),
        TN_DATA_MODEL_ROW("Float -0.0", dm_real(F(-0.0))),
        TN_DATA_MODEL_ROW("Float 1.0", dm_real(C(1, 2))),
        TN_DATA_MODEL_ROW("BigInt 18446744073709551616", dm_real(Pow2(64))),
        TN_DATA_MODEL_ROW("Int 0", dm_imag(B(true))),
        TN_DATA_MODEL_ROW("Float 0.0", dm_imag(F(2.0))),
        TN_DATA_MODEL_ROW("Float -0.0", dm_imag(C(1, -0.0))),
        TN_DATA_MODEL_ROW("Int 0", dm_imag(I(5))),
        TN_DATA_MODEL_ROW("Str '-3'", dm_str(Q(-6, 2))),
        TN_DATA_MODEL_ROW("Str '-1/3'", dm_str(Q(-1, 3))),
        TN_DATA_MODEL_ROW("Str '0'", dm_str(Q(0, 3))),
        TN_DATA_MODEL_ROW("Str 'Fraction(0, 1)'", dm_repr(Q(0, 3))),
        TN_DATA_MODEL_ROW("Str 'Fraction(-3, 1)'", dm_repr(Q(-6, 2))),
        TN_DATA_MODEL_ROW("Str '1e+16'", dm_str(F(1e16))),
        TN_DATA_MODEL_ROW("Str '1e-05'", dm_str(F(1e-5))),
        TN_DATA_MODEL_ROW("Str '1.2345678901234568e+17'", dm_str(F(123456789012345678.0))),
        TN_DATA_MODEL_ROW("Str '0.30000000000000004'", dm_str(F(0.1 + 0.2))),
        TN_DATA_MODEL_ROW("Str '18446744073709551616'", dm_str(Pow2(64))),
        TN_DATA_MODEL_ROW("Str '-9223372036854775808'", dm_str(I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW(
            "Str '1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000'", dm_repr(
                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                      Pow10(
                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                                          4299))),
        TN_DATA_MODEL_ROW("Complex (2+0j)", dm_method(C(2, -0.0), "conjugate", {})),
        TN_DATA_MODEL_ROW("Complex (2-0j)", dm_method(C(2, 0), "conjugate", {})),
        TN_DATA_MODEL_ROW("Int 1", dm_method(B(true), "conjugate", {})),
        TN_DATA_MODEL_ROW("Fraction Fraction(1, 2)", dm_method(Q(1, 2), "conjugate", {})),
        TN_DATA_MODEL_ROW("Float 1.5", dm_method(F(1.5), "conjugate", {})),
    };
    // conjugate flips the sign of the imaginary part, zeros included: 2-0j becomes 2+0j and the
    // reverse. Real numbers come back unchanged, apart from True, which becomes Int 1. A Fraction
    // is reduced first, so -6/2 has the str '-3' but the repr Fraction(-3, 1). Float texts are the
    // shortest that read back to the same double, with an exponent from 1e16 upward and of at
    // least two digits, as in 1e-05. 10**4299 has 4300 digits, the most that may be written out.
    expect_rows(rows);
}

// The 4300-digit limit of integer text both ways, and big integers beside floats
TEST(DataModel, IntegerTextLimit) {
    // 10**4299 has 4300 digits and may be written, 10**4300 has 4301 and may not, whatever the
    // decimal form asked for. Hex, octal and binary are free of the limit: 10**4300 needs 14285
    // bits, so 3572 hex digits and 4762 octal ones. Only the digits of the number count, not what
    // is added: 4300 digits in groups of three take 1433 separators, giving 5733 characters, and
    // padding to 5000 is allowed. 2**14284 is the last power of two within the limit.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Int 4300", builtin_len(dm_unwrapped(dm_format(Pow10(4299), "")))),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow10(4300), "")),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow10(4300), "d")),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow10(4300), ",")),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow10(4300), "_")),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow10(4300), ">10")),
        TN_DATA_MODEL_ROW("Int 3572", builtin_len(dm_unwrapped(dm_format(Pow10(4300), "x")))),
        TN_DATA_MODEL_ROW("Int 14285", builtin_len(dm_unwrapped(dm_format(Pow10(4300), "b")))),
        TN_DATA_MODEL_ROW("Int 4762", builtin_len(dm_unwrapped(dm_format(Pow10(4300), "o")))),
        TN_DATA_MODEL_ROW("Overflow", dm_format(Pow10(4300), "e")),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow10(4300), "n")),
        TN_DATA_MODEL_ROW("Int 5733", builtin_len(dm_unwrapped(dm_format(Pow10(4299), ",")))),
        TN_DATA_MODEL_ROW("Int 5733", builtin_len(dm_unwrapped(dm_format(Pow10(4299), "_")))),
        TN_DATA_MODEL_ROW("Int 5000", builtin_len(dm_unwrapped(dm_format(Pow10(4299), ">5000")))),
        TN_DATA_MODEL_ROW("Int 4301", builtin_len(dm_unwrapped(dm_format(Pow10(4299, true), "+")))),
        TN_DATA_MODEL_ROW("Int 4300", builtin_len(dm_unwrapped(dm_format(Pow2(14284), "")))),
        TN_DATA_MODEL_ROW("Int 4300", builtin_len(dm_unwrapped(dm_format(Pow2(14284), "d")))),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit\")",
            dm_format(Pow2(14285), "")),
        TN_DATA_MODEL_ROW("Int 1", builtin_int(dm_unwrapped(dm_method(S("1"), "zfill", {I(4300)})))),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use sys.set_int_max_str_digits() to increase the limit\")",
            builtin_int(dm_unwrapped(dm_method(S("1"), "zfill", {I(4301)})))),
        TN_DATA_MODEL_ROW("Int -1", builtin_int(dm_unwrapped(dm_method(S("-1"), "zfill", {I(4301)})))),
        TN_DATA_MODEL_ROW("Int 1",
                          builtin_int_base(dm_unwrapped(dm_method(S("1"), "zfill", {I(4301)})), I(16))),
        TN_DATA_MODEL_ROW(
            "Value(\"Exceeds the limit (4300 digits) for integer string conversion: value has 4301 digits; use sys.set_int_max_str_digits() to increase the limit\")",
            builtin_int_base(dm_unwrapped(dm_method(S("1"), "zfill", {I(4301)})), I(10))),
        TN_DATA_MODEL_ROW("Float 1.0", builtin_float(dm_unwrapped(dm_method(S("1"), "zfill", {I(5000)})))),
        TN_DATA_MODEL_ROW("Float 10.0", value_truediv(Pow10(400), Pow10(399))),
        TN_DATA_MODEL_ROW("Overflow", value_truediv(Pow10(400), I(3))),
        TN_DATA_MODEL_ROW("Float 0.0", value_truediv(I(1), Pow10(400))),
        TN_DATA_MODEL_ROW("Overflow", value_floordiv(Pow10(400), F(1.0))),
        TN_DATA_MODEL_ROW("Overflow", value_mod(Pow10(400), F(7.0))),
        TN_DATA_MODEL_ROW("Bool False", dm_eq(Pow10(400), F(inf))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(Pow10(400), F(inf))),
        TN_DATA_MODEL_ROW("Bool False", value_lt(Pow10(400), F(1e308))),
        TN_DATA_MODEL_ROW("Overflow", value_add(Pow10(400), F(1.0))),
        TN_DATA_MODEL_ROW("Overflow", value_mul(Pow10(400), F(0.0))),
    };
    // When text is read, leading zeros count as digits but the sign does not. '1' filled to 4301
    // is refused, while '-1' filled to 4301 is a sign with 4300 digits and passes. Base 16 and
    // float() have no such limit. With floats, comparing stays exact and cannot overflow, so
    // 10**400 is simply below inf. Arithmetic must turn the int into a double first, so even
    // 10**400 * 0.0 gives Overflow. An int divided by an int needs only the quotient to fit, as in
    // 10**400 / 10**399.
    expect_rows(rows);
}

// Bools as operands: which results stay bools
TEST(DataModel, BoolOperands) {
    // |, & and ^ give a Bool only when both operands are bools; with an int, or under ~, a shift
    // or arithmetic, the result is an Int. value_lshift takes just the count and shifts 1 by it: 3
    // gives 8. A right shift rounds down, so negative numbers end at -1 and others at 0, even for
    // a count of 2**64. Bit operations treat a negative number as having endless ones above:
    // -2**63 | 2**63 is -2**63 again, which fits in 64 bits and comes back as Int.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("Bool True", value_or(B(true), B(false))),
        TN_DATA_MODEL_ROW("Bool True", value_and(B(true), B(true))),
        TN_DATA_MODEL_ROW("Bool False", value_xor(B(true), B(true))),
        TN_DATA_MODEL_ROW("Int 3", value_or(B(true), I(2))),
        TN_DATA_MODEL_ROW("Int 1", value_and(I(3), B(true))),
        TN_DATA_MODEL_ROW("Int -1", value_invert(B(false))),
        TN_DATA_MODEL_ROW("Int 1", value_rshift(B(true), I(0))),
        TN_DATA_MODEL_ROW("Int -1", value_rshift(I(-1), I(100))),
        TN_DATA_MODEL_ROW("Int 2", value_rshift(Pow2(100), I(99))),
        TN_DATA_MODEL_ROW("Value(\"negative shift count\")", value_rshift(I(5), I(-1))),
        TN_DATA_MODEL_ROW("Int 0", value_rshift(I(5), Pow2(64))),
        TN_DATA_MODEL_ROW("Int -1", value_rshift(I(-5), Pow2(64))),
        TN_DATA_MODEL_ROW("Int 8", value_lshift(I(3))),
        TN_DATA_MODEL_ROW("BigInt 18446744073709551616", value_lshift(I(64))),
        TN_DATA_MODEL_ROW("Int 2", value_lshift(B(true))),
        TN_DATA_MODEL_ROW("Value(\"negative shift count\")", value_lshift(I(-1))),
        TN_DATA_MODEL_ROW("BigInt -18446744073709551617", value_xor(Pow2(64), I(-1))),
        TN_DATA_MODEL_ROW("BigInt 18446744073709551360", value_and(Pow2(64, -1), I(-256))),
        TN_DATA_MODEL_ROW("Int -9223372036854775808", value_or(I(-9223372036854775807 - 1), Pow2(63))),
        TN_DATA_MODEL_ROW("Int 1", value_pow(B(true), B(true))),
        TN_DATA_MODEL_ROW("Int 1", value_pow(B(false), B(false))),
        TN_DATA_MODEL_ROW("Int 2", value_pow(I(2), B(true))),
        TN_DATA_MODEL_ROW("Float 1.0", value_pow(B(true), I(-1))),
        TN_DATA_MODEL_ROW("Float 1.0", value_pow(B(true), F(0.5))),
        TN_DATA_MODEL_ROW("Int 0", value_add(B(true), I(-1))),
        TN_DATA_MODEL_ROW("Int -1", value_sub(B(false), B(true))),
        TN_DATA_MODEL_ROW("Float 1.0", value_truediv(B(true), B(true))),
        TN_DATA_MODEL_ROW("Int 0", value_floordiv(B(true), I(2))),
        TN_DATA_MODEL_ROW("Int 0", value_mod(I(-1), B(true))),
        TN_DATA_MODEL_ROW("Int 0", value_neg(B(false))),
        TN_DATA_MODEL_ROW("Int 0", builtin_abs(B(false))),
        TN_DATA_MODEL_ROW("Int 0", builtin_int(B(false))),
        TN_DATA_MODEL_ROW("Float 0.0", builtin_float(B(false))),
        TN_DATA_MODEL_ROW("Complex (1+0j)", builtin_complex(B(true))),
        TN_DATA_MODEL_ROW("Str '1.0'", dm_repr(dm_unwrapped(value_add(B(true), F(0.0))))),
        TN_DATA_MODEL_ROW("Bool True", value_lt(B(true), I(2))),
        TN_DATA_MODEL_ROW("Bool True", dm_eq(B(true), F(1.0))),
        TN_DATA_MODEL_ROW("Float 1.5", builtin_sum(L({B(true), F(0.5)}), I(0))),
        TN_DATA_MODEL_ROW("List [False, 0, 0.5, True]", builtin_sorted(L({B(true), B(false), I(0), F(0.5)}))),
        TN_DATA_MODEL_ROW("Bool True", dm_max({B(true), I(1)})),
        TN_DATA_MODEL_ROW("Int 1", dm_min({I(1), B(true)})),
    };
    // Where a bool and a number are equal, the order given decides which is kept: max(True, 1) is
    // True, min(1, True) is Int 1, and sorting leaves False before 0 as in the input. A negative
    // exponent makes the power a float, so True ** -1 is Float 1.0, while 0 ** 0 is Int 1. Adding
    // 0.0 to True leaves the kind as Float, so its repr is 1.0.
    expect_rows(rows);
}

// Positions, counts and format widths at the ends of the 64-bit range
TEST(DataModel, ExtremeArguments) {
    // The lowest 64-bit integer is written as -9223372036854775807 - 1 because 9223372036854775808
    // on its own does not fit a signed 64-bit literal. That value cannot be negated within 64
    // bits, and adding a length or step to a bound near either end can overflow, so bounds have to
    // be clamped with care. With three items and the step -2**63 the slice takes the last item and
    // stops. Started at -2**63 with step -1 it begins before the first item and is empty.
    const DataModelRow rows[] = {
        TN_DATA_MODEL_ROW("List [3]", value_slice(L({I(1), I(2), I(3)}), std::nullopt, std::nullopt,
                                                  -9223372036854775807 - 1)),
        TN_DATA_MODEL_ROW("List [1]", value_slice(L({I(1), I(2), I(3)}), -9223372036854775807 - 1,
                                                  9223372036854775807, 9223372036854775807)),
        TN_DATA_MODEL_ROW("List [3]", value_slice(L({I(1), I(2), I(3)}), 9223372036854775807,
                                                  -9223372036854775807 - 1, -9223372036854775807 - 1)),
        TN_DATA_MODEL_ROW("Str ''", value_slice(S("abc"), -9223372036854775807 - 1, std::nullopt, -1)),
        TN_DATA_MODEL_ROW("Tuple (2,)",
                          value_slice(T({I(1), I(2), I(3)}), 1, std::nullopt, 9223372036854775807)),
        TN_DATA_MODEL_ROW("Index", value_getitem(L({I(1)}), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("Index", value_getitem(S("a"), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("None None",
                          dm_method(L({I(1), I(2)}), "insert", {I(-9223372036854775807 - 1), I(0)})),
        TN_DATA_MODEL_ROW("None None", dm_method(L({I(1), I(2)}), "insert", {I(9223372036854775807), I(0)})),
        TN_DATA_MODEL_ROW("Index", dm_method(L({I(1), I(2)}), "pop", {I(-9223372036854775807 - 1)})),
        TN_DATA_MODEL_ROW("Index", dm_method(L({I(1), I(2)}), "pop", {I(9223372036854775807)})),
        TN_DATA_MODEL_ROW("Int 2", dm_method(S("abc"), "find", {S("c"), I(-9223372036854775807 - 1)})),
        TN_DATA_MODEL_ROW("Int 0", dm_method(S("abc"), "count", {S(""), I(9223372036854775807)})),
        TN_DATA_MODEL_ROW("Str 'abc'", dm_method(S("abc"), "zfill", {I(-9223372036854775807 - 1)})),
        TN_DATA_MODEL_ROW("Str 'abc'", dm_method(S("abc"), "center", {I(-9223372036854775807 - 1)})),
        TN_DATA_MODEL_ROW("Str ''", value_mul(S("abc"), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("List []", value_mul(L({I(1)}), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("Int 0", value_rshift(I(1), I(9223372036854775807))),
        TN_DATA_MODEL_ROW("Int -1", value_rshift(I(-1), I(9223372036854775807))),
        TN_DATA_MODEL_ROW("Value(\"negative shift count\")", value_rshift(I(1), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("Value(\"int() base must be >= 2 and <= 36, or 0\")",
                          builtin_int_base(S("1"), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("Value(\"r must be non-negative\")",
                          dm_combinations(L({I(1), I(2)}), I(-9223372036854775807 - 1))),
        TN_DATA_MODEL_ROW("Value(\"precision too big\")", dm_format(F(1.0), ".9223372036854775807f")),
        TN_DATA_MODEL_ROW("Value(\"precision too big\")", dm_format(I(1), ",.9223372036854775807f")),
        TN_DATA_MODEL_ROW("Str '\\x05'", dm_format(I(5), "c")),
    };
    // insert clamps an extreme position to one end of the list, while pop and subscripts answer
    // Index. A find from -2**63 starts at 0 and still finds 'c' at 2, but counting '' from beyond
    // the end of the text gives 0. A width below the length of the text leaves it as it is.
    // Shifting right by 2**63 - 1 gives 0, or -1 for -1, without a real shift of that size. The
    // largest precision is refused with an error before any digits are made.
    expect_rows(rows);
}

}  // namespace
}  // namespace tn::test

#undef TN_DATA_MODEL_ROW
