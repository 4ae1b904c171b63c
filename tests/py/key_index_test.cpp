// Dict keys and set elements found through the hash index answer exactly what
// the linear scan with value_eq answers, across kinds and around the size
// where the index starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "py/builtins.hpp"
#include "py/containers.hpp"
#include "py/key_index.hpp"
#include "test_values.hpp"

namespace tn {
namespace {

using namespace tn::test;

std::optional<std::size_t> scan_find(const std::vector<DictItem>& items, const RuntimeValue& key) {
    for (std::size_t i = 0; i < items.size(); ++i)
        if (value_eq(items[i].first, key)) return i;
    return std::nullopt;
}

// Keys of every kind, with the equalities across kinds that the hash must respect, and values that
// value_eq finds equal to nothing (NaN) or equal across hashes (complex numbers on the real line, mpf).
std::vector<RuntimeValue> mixed_keys() {
    return {
        I(1),
        F(1.0),
        B(true),
        Q(1, 1),
        C(1, 0),
        M(1.0),
        I(0),
        F(-0.0),
        B(false),
        C(0, -0.0),
        F(nan),
        F(nan),
        C(nan, 0),
        C(nan, 1),
        F(inf),
        F(-inf),
        I(-1),
        F(-1.0),
        Pow2(53),
        Pow2(53, 1),
        F(9007199254740992.0),
        C(9007199254740992.0, 0),
        Pow2(64),
        F(18446744073709551616.0),
        Q(1, 2),
        F(0.5),
        Q(1, 3),
        C(1.0 / 3, 0),
        Pow10(30),
        F(1e30),
        C(1, 2),
        C(1, -2),
        C(-0.0, 2),
        C(0, 2),
        S("a"),
        S(""),
        S("é"),
        N(),
        T({}),
        T({I(1), S("a")}),
        T({F(1.0), S("a")}),
        T({F(nan)}),
        T({T({I(2)})}),
        T({T({F(2.0)})}),
        L({I(1)}),
        L({}),
        Set({I(1)}),
        D({{I(1), I(2)}}),
        T({L({I(1)})}),
        Q(-7, 3),
        Pow10(30, true),
        I(INT64_MIN),
        F(-9223372036854775808.0),
        I(INT64_MAX),
    };
}

TEST(KeyIndex, FindsWhatTheLinearScanFinds) {
    const std::vector<RuntimeValue> keys = mixed_keys();
    // Rotations put each kind before and after the others, below and above the index's threshold.
    for (std::size_t size : {std::size_t{7}, std::size_t{8}, std::size_t{9}, keys.size()})
        for (std::size_t start = 0; start < keys.size(); ++start) {
            SCOPED_TRACE(std::to_string(size) + " items from " + std::to_string(start));
            const RuntimeValue dict = D({});
            std::vector<DictItem> expected;
            for (std::size_t n = 0; n < size; ++n) {
                const RuntimeValue& key = keys[(start + n * 7) % keys.size()];
                const RuntimeValue value = I(static_cast<std::int64_t>(n));
                if (const auto i = scan_find(expected, key))
                    expected[*i].second = value;
                else
                    expected.emplace_back(key, value);
                dict_set_item(dict, key, value);
            }
            EXPECT_EQ(value_repr(dict), value_repr(D(expected)));
            for (const RuntimeValue& probe : keys)
                EXPECT_EQ(dict_find(dict, probe), scan_find(expected, probe));
        }
}

// A fill that runs through several growths of the table, with repeated keys,
// keys of one hash (multiples of the modulus 2**61-1 and the floats equal to
// small ones) and lookups between the insertions: every miss is placed where
// its probe ended, and nothing found differs from the scan.
TEST(KeyIndex, LongFillsAsTheScan) {
    constexpr std::int64_t modulus = (std::int64_t{1} << 61) - 1;
    std::vector<RuntimeValue> keys;
    for (std::int64_t k = -4; k <= 3; ++k) keys.push_back(I(k * modulus));
    for (int i = 0; i < 600; ++i) {
        keys.push_back(I(i * 37 % 401));
        if (i % 3 == 0) keys.push_back(F(static_cast<double>(i % 50)));
        if (i % 5 == 0) keys.push_back(S("k" + std::to_string(i % 90)));
        if (i % 7 == 0) keys.push_back(keys[static_cast<std::size_t>(i) % 8]);
    }
    const RuntimeValue dict = D({});
    std::vector<DictItem> expected;
    for (std::size_t n = 0; n < keys.size(); ++n) {
        const RuntimeValue value = I(static_cast<std::int64_t>(n));
        if (const auto i = scan_find(expected, keys[n]))
            expected[*i].second = value;
        else
            expected.emplace_back(keys[n], value);
        dict_set_item(dict, keys[n], value);
        const RuntimeValue& probe = keys[(n * 13) % keys.size()];
        ASSERT_EQ(dict_find(dict, probe), scan_find(expected, probe)) << n;
    }
    EXPECT_EQ(value_repr(dict), value_repr(D(expected)));
    for (const RuntimeValue& probe : keys) EXPECT_EQ(dict_find(dict, probe), scan_find(expected, probe));
}

// The index keeps each hash folded to 32 bits (its low half xor its high half): the integers
// k * 2**32 + k all fold to 0, and k * 2**32 + (k ^ 5) to 5, so their probes walk two long shared
// sequences. Unequal keys of one tag must still be told apart, and a missing key of a shared tag
// is missing.
TEST(KeyIndex, KeysWhoseFoldedHashesCollideAsTheScan) {
    std::vector<RuntimeValue> keys;
    for (std::int64_t k = 0; k < 300; ++k) keys.push_back(I((k << 32) | k));
    for (std::int64_t k = 0; k < 40; ++k) keys.push_back(I((k << 32) | (k ^ 5)));
    const RuntimeValue dict = D({});
    std::vector<DictItem> expected;
    for (std::size_t n = 0; n < keys.size(); n += 2) {  // every other key, so half are missing
        expected.emplace_back(keys[n], I(static_cast<std::int64_t>(n)));
        dict_set_item(dict, keys[n], I(static_cast<std::int64_t>(n)));
    }
    for (const RuntimeValue& probe : keys) ASSERT_EQ(dict_find(dict, probe), scan_find(expected, probe));
    const RuntimeValue s = builtin_set(keys);
    EXPECT_EQ(value_repr(s), value_repr(Set(keys)));
}

// value_dedupe keeps first occurrences in order, as the scan does.
TEST(KeyIndex, SetsFromIterablesKeepFirstOccurrences) {
    const std::vector<RuntimeValue> keys = mixed_keys();
    for (std::size_t start = 0; start < keys.size(); ++start) {
        SCOPED_TRACE(start);
        std::vector<RuntimeValue> items;
        for (std::size_t n = 0; n < 2 * keys.size(); ++n)
            items.push_back(keys[(start + n * 5) % keys.size()]);
        std::vector<RuntimeValue> expected;
        for (const RuntimeValue& x : items) {
            bool seen = false;
            for (const RuntimeValue& k : expected) seen = seen || value_eq(k, x);
            if (!seen) expected.push_back(x);
        }
        const RuntimeValue set = builtin_set(items);
        EXPECT_EQ(value_repr(set), value_repr(Set(expected)));
        for (const RuntimeValue& probe : keys) {
            bool expected_in = false;
            for (const RuntimeValue& k : expected) expected_in = expected_in || value_eq(k, probe);
            EXPECT_EQ(value_contains(set, probe).value(), expected_in);
        }
    }
}

RuntimeValue method(const RuntimeValue& receiver, std::string_view name, std::vector<RuntimeValue> args) {
    auto r = call_method(receiver, name, args);
    EXPECT_TRUE(r.has_value()) << name;
    return r ? *r : N();
}

bool scan_has(const std::vector<RuntimeValue>& items, const RuntimeValue& x) {
    for (const RuntimeValue& k : items)
        if (value_eq(k, x)) return true;
    return false;
}

// The operators and methods that test presence element by element, against the scan on the same elements.
TEST(KeyIndex, SetAlgebraAsTheScan) {
    const std::vector<RuntimeValue> keys = mixed_keys();
    for (std::size_t start = 0; start < keys.size(); start += 5) {
        SCOPED_TRACE(start);
        std::vector<RuntimeValue> xs_items, ys_items;
        for (std::size_t n = 0; n < 30; ++n) xs_items.push_back(keys[(start + n) % keys.size()]);
        for (std::size_t n = 0; n < 20; ++n) ys_items.push_back(keys[(start + 3 * n + 11) % keys.size()]);
        const RuntimeValue xs = builtin_set(xs_items), ys = builtin_set(ys_items);
        const std::vector<RuntimeValue> x = value_collect(xs).value(), y = value_collect(ys).value();
        std::vector<RuntimeValue> both, only_x, only_y;
        for (const RuntimeValue& e : x) (scan_has(y, e) ? both : only_x).push_back(e);
        for (const RuntimeValue& e : y)
            if (!scan_has(x, e)) only_y.push_back(e);
        std::vector<RuntimeValue> either = x, symmetric = only_x;
        either.insert(either.end(), only_y.begin(), only_y.end());
        symmetric.insert(symmetric.end(), only_y.begin(), only_y.end());
        EXPECT_EQ(outcome(value_and(xs, ys)), value_repr(builtin_set(both)));
        EXPECT_EQ(outcome(value_sub(xs, ys)), value_repr(builtin_set(only_x)));
        EXPECT_EQ(outcome(value_or(xs, ys)), value_repr(builtin_set(either)));
        EXPECT_EQ(outcome(value_xor(xs, ys)), value_repr(builtin_set(symmetric)));
        EXPECT_EQ(value_repr(method(xs, "intersection", {ys})), value_repr(builtin_set(both)));
        EXPECT_EQ(value_repr(method(xs, "difference", {ys})), value_repr(builtin_set(only_x)));
        EXPECT_EQ(value_repr(method(xs, "union", {ys})), value_repr(builtin_set(either)));
        EXPECT_EQ(value_repr(method(xs, "symmetric_difference", {ys})), value_repr(builtin_set(symmetric)));
        const bool subset = only_x.empty();
        EXPECT_EQ(outcome(value_le(xs, ys)), subset ? "True" : "False");
        EXPECT_EQ(value_repr(method(xs, "issubset", {ys})), subset ? "True" : "False");
        EXPECT_EQ(value_repr(method(xs, "isdisjoint", {ys})), both.empty() ? "True" : "False");
        const std::vector<RuntimeValue> reversed(x.rbegin(), x.rend());
        const bool equal =
            std::ranges::all_of(x, [&](const RuntimeValue& e) { return scan_has(reversed, e); });
        EXPECT_EQ(value_eq(xs, make_set(reversed)), equal);  // False where a NaN is an element
    }
}

// python3 prints the same pairs, and the same elements (a set in insertion order here).
TEST(KeyIndex, MixedKindsAsPythonKeepsThem) {
    const RuntimeValue dict = D({});
    for (std::int64_t k = 2; k < 10; ++k) dict_set_item(dict, I(k), I(k));
    const DictItem later[] = {
        {I(1), S("a")},    {F(1.0), S("b")},   {B(true), S("c")},
        {Q(1, 1), S("d")}, {C(1, 0), S("e")},  {F(2.0), S("f")},
        {Q(9, 1), S("g")}, {Pow2(64), S("h")}, {F(18446744073709551616.0), S("i")},
        {Q(1, 2), S("k")}, {F(0.5), S("l")},   {F(-0.0), S("m")},
        {I(0), S("n")},
    };
    for (const DictItem& pair : later) dict_set_item(dict, pair.first, pair.second);
    EXPECT_EQ(value_repr(dict),
              "{2: 'f', 3: 3, 4: 4, 5: 5, 6: 6, 7: 7, 8: 8, 9: 'g', 1: 'e', 18446744073709551616: 'i', "
              "Fraction(1, 2): 'l', -0.0: 'n'}");

    const RuntimeValue set = builtin_set(std::vector<RuntimeValue>{
        I(3), I(1), I(2), F(3.0), F(1.0), B(true), Q(2, 1), S("a"), S("a"), T({I(1), I(2)}),
        T({F(1.0), F(2.0)}), N(), N(), I(-1), F(-1.0), Pow10(30), F(1e30)});
    EXPECT_EQ(value_repr(set), "{3, 1, 2, 'a', (1, 2), None, -1, 1000000000000000000000000000000, 1e+30}");
}

// Python's identity shortcut makes one entry of `x = float('nan'); {x: 1, x: 2}`; value_eq finds a NaN
// equal to nothing, so here every NaN key is a new entry, past the index's threshold as below it.
TEST(KeyIndex, NanKeysAreAlwaysNew) {
    const RuntimeValue dict = D({});
    for (std::int64_t k = 0; k < 12; ++k) dict_set_item(dict, F(nan), I(k));
    EXPECT_EQ(outcome(builtin_len(dict)), "12");
    EXPECT_FALSE(dict_find(dict, F(nan)));
}

// Removals move positions; the index must follow them.
TEST(KeyIndex, DeletesThenReinserts) {
    const RuntimeValue dict = D({});
    const RuntimeValue set = Set({});
    for (std::int64_t k = 0; k < 1000; ++k) {
        dict_set_item(dict, I(k), I(k));
        method(set, "add", {F(static_cast<double>(k))});
    }
    for (std::int64_t k = 0; k < 1000; k += 3) {
        method(dict, "pop", {F(static_cast<double>(k))});
        method(set, "discard", {I(k)});
    }
    for (std::int64_t k = 0; k < 1000; k += 6) {
        dict_set_item(dict, Q(k, 1), S("back"));
        method(set, "add", {Q(k, 1)});
    }
    EXPECT_EQ(outcome(builtin_len(dict)), "833");
    EXPECT_EQ(outcome(builtin_len(set)), "833");
    for (std::int64_t k = 0; k < 1000; ++k) {
        SCOPED_TRACE(k);
        const bool kept = k % 3 != 0 || k % 6 == 0;
        EXPECT_EQ(value_contains(dict, I(k)).value(), kept);
        EXPECT_EQ(value_contains(set, F(static_cast<double>(k))).value(), kept);
    }
    EXPECT_EQ(outcome(value_getitem(dict, I(6))), "'back'");
    EXPECT_EQ(outcome(value_getitem(dict, I(7))), "7");
    method(dict, "clear", {});
    method(set, "clear", {});
    EXPECT_FALSE(value_contains(dict, I(7)).value());
    EXPECT_FALSE(value_contains(set, I(7)).value());
    dict_set_item(dict, I(7), I(70));
    EXPECT_EQ(outcome(value_getitem(dict, F(7.0))), "70");
}

// Every n-th element of a list, set or dict's items, as python3's list(x)[::n] prints them.
std::string every_nth(const RuntimeValue& items, std::size_t n, std::size_t from = 0) {
    const std::vector<RuntimeValue> all = value_collect(items).value();
    std::vector<RuntimeValue> picked;
    for (std::size_t i = from; i < all.size(); i += n) picked.push_back(all[i]);
    return value_repr(L(picked));
}

// A list holds equal values of several kinds many times over, so that each value's items share one
// long probe sequence; through every growth of the table a lookup still answers the first of them.
TEST(KeyIndex, FirstOfEqualItemsThroughEveryGrowth) {
    std::vector<RuntimeValue> items;
    KeyIndex index;
    for (std::int64_t n = 0; n < 1500; ++n) {
        const std::int64_t k = n * 7 % 61;
        const RuntimeValue kinds[] = {F(static_cast<double>(k)), Q(k, 1), I(k), B(k == 1)};
        items.push_back(kinds[n % 4]);
        for (const RuntimeValue& probe : {I(k), F(static_cast<double>((n + 17) % 61)), I(61)}) {
            std::optional<std::size_t> first;
            for (std::size_t i = 0; i < items.size() && !first; ++i)
                if (value_eq(items[i], probe)) first = i;
            ASSERT_EQ(index.find(items, probe), first) << n;
        }
    }
}

// Deletions, re-insertions under an equal key of another kind and a value replaced through True,
// across the table's growths, twice over (the second fill reuses the first one's memory); python3
// prints the same pairs.
TEST(KeyIndex, DictFillsDeletesAndRefillsAsPython) {
    const RuntimeValue dict = D({});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        method(dict, "clear", {});
        for (std::int64_t i = 0; i < 5000; ++i) dict_set_item(dict, I(i), I(i));
        for (std::int64_t i = 0; i < 5000; i += 3) method(dict, "pop", {F(static_cast<double>(i))});
        for (std::int64_t i = 0; i < 5000; i += 6) dict_set_item(dict, Q(i, 1), S("back"));
        dict_set_item(dict, B(true), S("one"));
        method(dict, "update", {D({{F(2.0), S("two")}})});
        const RuntimeValue items = method(dict, "items", {});
        EXPECT_EQ(outcome(builtin_len(dict)), "4167");
        EXPECT_EQ(
            every_nth(items, 400),
            "[(1, 'one'), (601, 601), (1201, 1201), (1801, 1801), (2401, 2401), (3001, 3001), (3601, 3601), "
            "(4201, 4201), (4801, 4801), (Fraction(1602, 1), 'back'), (Fraction(4002, 1), 'back')]");
        EXPECT_EQ(every_nth(items, 1, 4164),
                  "[(Fraction(4986, 1), 'back'), (Fraction(4992, 1), 'back'), (Fraction(4998, 1), 'back')]");
        EXPECT_EQ(outcome(value_getitem(dict, F(2.0))), "'two'");
    }
}

// set() of a list keeps each value's first occurrence, whatever its kind; the set then answers
// removals and additions through the index its construction built. python3's dict.fromkeys keeps
// the same first occurrences, in this order.
TEST(KeyIndex, SetOfAListThenChangedAsPython) {
    std::vector<RuntimeValue> items = {B(true), I(1), F(1.0)};
    for (std::int64_t i = 0; i < 3000; ++i) items.push_back(I(i / 2));
    for (std::int64_t i = 0; i < 1600; i += 7) items.push_back(F(static_cast<double>(i)));
    for (std::int64_t i = 0; i < 1600; i += 5) items.push_back(Q(i, 1));
    for (const RuntimeValue& x : {B(false), F(0.0), F(-0.0)}) items.push_back(x);
    const RuntimeValue set = builtin_set(L(items)).value();
    EXPECT_EQ(outcome(builtin_len(set)), "1531");
    EXPECT_EQ(every_nth(set, 150), "[True, 150, 300, 450, 600, 750, 900, 1050, 1200, 1350, 1505.0]");
    EXPECT_EQ(every_nth(set, 1, 1527),
              "[Fraction(1580, 1), Fraction(1585, 1), Fraction(1590, 1), Fraction(1595, 1)]");
    method(set, "discard", {I(3)});
    method(set, "discard", {F(1.0)});
    for (const RuntimeValue& x : {F(3.0), Q(1, 1), I(1505)}) method(set, "add", {x});
    EXPECT_EQ(outcome(builtin_len(set)), "1531");
    EXPECT_TRUE(value_contains(set, I(3)).value());
    EXPECT_TRUE(value_contains(set, F(1505.0)).value());
    EXPECT_EQ(every_nth(set, 1, 1527), "[Fraction(1590, 1), Fraction(1595, 1), 3.0, Fraction(1, 1)]");
}

// A long list of few values: the room made for every item is given back, and the set still
// answers lookups and changes as python3's dict.fromkeys keeps them.
TEST(KeyIndex, SetOfAListOfFewValuesAsPython) {
    std::vector<RuntimeValue> items;
    for (std::int64_t i = 0; i < 2000; ++i)
        items.push_back(i % 3 == 0 ? F(static_cast<double>(i % 10)) : I(i % 10));
    const RuntimeValue set = builtin_set(L(items)).value();
    EXPECT_EQ(value_repr(set), "{0.0, 1, 2, 3.0, 4, 5, 6.0, 7, 8, 9.0}");
    method(set, "discard", {I(0)});
    method(set, "add", {I(10)});
    EXPECT_TRUE(value_contains(set, F(5.0)).value());
    EXPECT_EQ(value_repr(set), "{1, 2, 3.0, 4, 5, 6.0, 7, 8, 9.0, 10}");
}

// Keys that Python refuses as unhashable are found by value_eq here, and stay found past the threshold.
TEST(KeyIndex, UnhashableKeysAreStillFound) {
    const RuntimeValue dict = D({});
    for (std::int64_t k = 0; k < 20; ++k) dict_set_item(dict, L({I(k)}), I(k));
    dict_set_item(dict, L({F(5.0)}), S("five"));
    EXPECT_EQ(outcome(builtin_len(dict)), "20");
    EXPECT_EQ(outcome(value_getitem(dict, L({I(5)}))), "'five'");
    EXPECT_EQ(outcome(value_getitem(dict, T({I(5)}))), "Key(\"(5,)\")");
}

}  // namespace
}  // namespace tn
