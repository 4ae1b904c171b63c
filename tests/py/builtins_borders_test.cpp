// Values to JSON, coerced inputs to values, keyword arguments, next_str_item and the shared cells.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "json/json.hpp"
#include "op_cases.hpp"
#include "py/builtins.hpp"
#include "pympf/mpf.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_value.hpp"

namespace tn::test {
namespace {

// Checks the places where values enter and leave the runtime: written out as JSON, built from
// typed inputs, taken from keyword arguments or a text iterator, and shared through cells. The
// JSON tests pass a value through value_to_json and json_write and compare the final text, so
// member order and number spelling are covered too. Dict keys of different kinds can share one
// spelling, which a random test compares with a simple merge. The cell tests rely on shared
// ownership: a variable cell is seen through its copies, while a function cell must not keep its
// function alive.
TEST(ValueToJson, EveryKind) {
    const RuntimeValue x_plus_1 = make_expr(sym_add(sym_symbol("x"), sym_integer(1)));
    const RuntimeValue list_in_tuple = T({L({I(1)}), S("a")});
    std::vector<Rational> coefficients{rational_from_i64(1), rational_from_i64(0), rational_from_i64(3)};
    const RuntimeValue poly = make_poly(Poly{coefficients, sym_symbol("x"), std::nullopt});
    const RuntimeValue f = make_function([](std::span<const RuntimeValue>) -> ValueResult { return I(0); });
    struct Case {
        std::string_view text;
        RuntimeValue v;
        std::string_view json;
    };
    // JSON has no infinity or NaN, so those become null, also inside one part of a complex number.
    // Negative zero loses its sign. A Fraction is written as a decimal number when it is a value
    // but as "1/2" when it is a key. A symbolic constant such as pi becomes a number, while x + 1
    // and zoo stay text.
    const Case cases[] = {
        {"None", RuntimeValue::none(), "null"},
        {"True", B(true), "true"},
        {"-5", I(-5), "-5"},
        {"2**70", Pow2(70), "1180591620717411303424"},
        {"-(2**64)", NegPow2(64), "-18446744073709551616"},
        {"1.0", F(1.0), "1.0"},
        {"0.1", F(0.1), "0.1"},
        {"-0.0", F(-0.0), "0.0"},
        {"1e16", F(1e16), "1e+16"},
        {"inf", F(inf), "null"},
        {"nan", F(nan), "null"},
        {"1+2j", C(1, 2), R"({"re":1.0,"im":2.0})"},
        {"complex(1, inf)", C(1, inf), R"({"re":1.0,"im":null})"},
        {"complex(-0.0, -0.0)", C(-0.0, -0.0), R"({"re":0.0,"im":0.0})"},
        {"Fraction(1, 3)", Q(1, 3), "0.3333333333333333"},
        {"mpf(0.5)", make_mpf(*value_to_mpf(F(0.5))), "0.5"},
        {"'é\"'", S("é\""), R"("é\"")"},
        {"(1, 'a')", T({I(1), S("a")}), R"([1,"a"])"},
        {"([1], 'a')", list_in_tuple, R"([[1],"a"])"},
        {"{3, 1, 2}", make_set({I(3), I(1), I(2)}), "[3,1,2]"},
        {"{1: 'a', '1': 'b', None: 0}", D({{I(1), S("a")}, {S("1"), S("b")}, {RuntimeValue::none(), I(0)}}),
         R"({"1":"b","None":0})"},
        {"{True: 1, Fraction(1, 2): 2}", D({{B(true), I(1)}, {Q(1, 2), I(2)}}), R"({"True":1,"1/2":2})"},
        {"pi", make_expr(sym_pi()), "3.141592653589793"},
        {"x + 1", x_plus_1, R"("x + 1")"},
        {"zoo", make_expr(sym_complex_infinity()), R"("zoo")"},
        {"Poly(3*x**2 + 1)", poly, R"("3*x**2 + 1")"},
        {"a function", f, "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json_write(value_to_json(c.v)), c.json);
    }
}

// Keys are merged by their JSON spelling, not by equality of the values. In {'2': 'a', 1: 'b', 2:
// 'c'} the Int 2 spells the same as the text '2', so 'c' replaces 'a' and the member keeps its
// first position, before "1".
TEST(ValueToJson, DictKeysOfOneKindOrMixed) {
    struct Case {
        std::string_view text;
        RuntimeValue v;
        std::string_view json;
    };
    const Case cases[] = {
        {"{}", D({}), "{}"},
        {"{'b': 1, 'a': 2}", D({{S("b"), I(1)}, {S("a"), I(2)}}), R"({"b":1,"a":2})"},
        {"{10: 1, -1: 2, 2: 3}", D({{I(10), I(1)}, {I(-1), I(2)}, {I(2), I(3)}}), R"({"10":1,"-1":2,"2":3})"},
        {"{-1: 'a', '-1': 'b'}", D({{I(-1), S("a")}, {S("-1"), S("b")}}), R"({"-1":"b"})"},
        {"{'2': 'a', 1: 'b', 2: 'c'}", D({{S("2"), S("a")}, {I(1), S("b")}, {I(2), S("c")}}),
         R"({"2":"c","1":"b"})"},
        {"{True: 1, 'True': 2}", D({{B(true), I(1)}, {S("True"), I(2)}}), R"({"True":2})"},
        {"{0.5: 1, '0.5': 2}", D({{F(0.5), I(1)}, {S("0.5"), I(2)}}), R"({"0.5":2})"},
        {"{'x': {1: 2.5}}", D({{S("x"), D({{I(1), F(2.5)}})}}), R"({"x":{"1":2.5}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(json_write(value_to_json(c.v)), c.json);
    }
}

// Random dicts over integer and text keys with the same spellings, against
// members merged by a plain search: one member per text, the last value at
// the first key's place.
TEST(ValueToJson, RandomDictsMergeKeysBySpelling) {
    // The fixed seed makes a failing round repeat on the next run.
    std::mt19937 rng(12345);
    std::vector<std::pair<RuntimeValue, std::string>> pool;
    // Each number from -3 to 6 goes in twice, as an Int and as text: 20 distinct keys with only 10
    // spellings, so clashes are frequent.
    for (int k = -3; k <= 6; ++k) {
        pool.push_back({I(k), std::to_string(k)});
        pool.push_back({S(std::to_string(k)), std::to_string(k)});
    }
    for (int round = 0; round < 500; ++round) {
        std::shuffle(pool.begin(), pool.end(), rng);
        // n runs from 0 to 19, so empty dicts occur too.
        const std::size_t n = rng() % pool.size();
        std::vector<DictItem> items;
        std::vector<std::pair<std::string, std::size_t>> expected;
        for (std::size_t i = 0; i < n; ++i) {
            // Every third dict keeps to integer keys only, to cover one key kind.
            if (round % 3 == 0 && pool[i].first.kind() != ValueKind::Int) continue;
            // The value is the key's position in the shuffled pool, unique within a round, so the
            // output shows which of two clashing keys won.
            items.push_back({pool[i].first, I(static_cast<std::int64_t>(i))});
            // A linear search keeps the expected members in order of first appearance; a repeated
            // spelling changes only the value.
            const auto at =
                std::ranges::find(expected, pool[i].second, &std::pair<std::string, std::size_t>::first);
            if (at == expected.end())
                expected.push_back({pool[i].second, i});
            else
                at->second = i;
        }
        // The keys hold only digits and a minus sign, so the expected text needs no escaping. A
        // length above 1 means a member has already followed the brace, so a comma is due.
        std::string json = "{";
        for (const auto& [text, value] : expected)
            json += (json.size() > 1 ? ",\"" : "\"") + text + "\":" + std::to_string(value);
        json += "}";
        EXPECT_EQ(json_write(value_to_json(D(std::move(items)))), json);
    }
}

TEST(ValueToJson, IntegerTextLimit) {
    // 10**4300 - 1 has 4300 digits and is written; 10**4300 has 4301 and becomes null.
    const BigInt ten_4300 = int_pow(BigInt(10), 4300);
    const std::string all_nines = json_write(value_to_json(make_int(bigint_sub(ten_4300, BigInt(1)))));
    EXPECT_EQ(all_nines, std::string(4300, '9'));
    EXPECT_EQ(json_write(value_to_json(make_int(ten_4300))), "null");
    // Only the element over the limit becomes null; its neighbours are still written.
    EXPECT_EQ(json_write(value_to_json(L({make_int(ten_4300), I(1)}))), "[null,1]");
}

TEST(ValueToJson, ContainerHoldingItselfBecomesNull) {
    const RuntimeValue list = L({I(1)});
    {
        // The inner block ends the exclusive borrow before the list is read for writing out.
        ListBox& l = value_list(list);
        ExclusiveBorrow write(l.borrow);
        l.items.push_back(list);
    }
    EXPECT_EQ(json_write(value_to_json(list)), "[1,null]");
    // Here the list sits inside another array and is still written as [1,null]: only its
    // occurrence within itself turns into null.
    EXPECT_EQ(json_write(json_array_of_values(std::vector{list, I(2)})), "[[1,null],2]");
    ListBox& l = value_list(list);
    ExclusiveBorrow write(l.borrow);
    l.items.pop_back();  // break the cycle so the list is freed
}

// Each alternative of TypedInput becomes a runtime value of matching kind. Empty matrix rows are
// kept, and an edge without a weight becomes a pair, not a triple ending in None.
TEST(InputToValue, EveryVariant) {
    struct Case {
        std::string_view text;
        TypedInput input;
        std::string_view expected;
    };
    const Case cases[] = {
        {"Number", TypedNumber{0.001}, "Float 0.001"},
        {"Integer", std::int64_t{-7}, "Int -7"},
        {"Text", std::string("série"), "Str 'série'"},
        {"Boolean", true, "Bool True"},
        {"Vector", std::vector<double>{1.0, 2.5}, "List [1.0, 2.5]"},
        {"Matrix", TypedMatrix{{1.0, 2.0}, {}, {3.0}}, "List [[1.0, 2.0], [], [3.0]]"},
        {"Edges", std::vector<Edge>{{"a", "b", 2.0}, {"b", "c", std::nullopt}},
         "List [('a', 'b', 2.0), ('b', 'c')]"},
        {"no Edges", std::vector<Edge>{}, "List []"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shown(input_to_value(c.input)), c.expected);
    }
}

TEST(TakeKwarg, RemovesTheFirstMatch) {
    // Two entries share the name Rab: the first, with value 2, must be taken, and the one with
    // value 3 must stay behind Rbc in the original order.
    KeywordArgs kwargs{{S("Rbc"), I(1)}, {S("Rab"), I(2)}, {S("Rab"), I(3)}};
    const auto rab = take_kwarg(kwargs, "Rab");
    ASSERT_TRUE(rab);
    EXPECT_EQ(value_repr(*rab), "2");
    ASSERT_EQ(kwargs.size(), 2u);
    EXPECT_EQ(value_repr(kwargs[0].first), "'Rbc'");
    EXPECT_EQ(value_repr(kwargs[1].second), "3");
    EXPECT_FALSE(take_kwarg(kwargs, "Rca"));
    // "Rb" is only the start of "Rbc": the whole name has to match.
    EXPECT_FALSE(take_kwarg(kwargs, "Rb"));
    EXPECT_EQ(kwargs.size(), 2u);

    // A key that is not text matches no name and is left in place.
    KeywordArgs not_named{{I(1), I(2)}};
    EXPECT_FALSE(take_kwarg(not_named, "Rab"));
    EXPECT_EQ(not_named.size(), 1u);
}

TEST(NextStrItem, SkipsOtherKinds) {
    auto it = value_iter(L({I(1), S("a"), RuntimeValue::none(), S("b")}));
    ASSERT_TRUE(it);
    EXPECT_EQ(next_str_item(*it), "a");
    EXPECT_EQ(next_str_item(*it), "b");
    EXPECT_EQ(next_str_item(*it), std::nullopt);
    // Asking again after the end must still give nullopt.
    EXPECT_EQ(next_str_item(*it), std::nullopt);
}

TEST(VariableCell, NameErrorUntilSet) {
    const VariableCell cell = new_variable_cell();
    EXPECT_EQ(cell_get(cell).error(), RuntimeError::other("NameError"));
    // Copying a cell shares its storage, so a value set through either copy is read through the
    // other.
    const VariableCell shared = cell;
    cell_set(shared, I(5));
    EXPECT_EQ(shown(cell_get(cell)), "Int 5");
    cell_set(cell, S("x"));
    EXPECT_EQ(shown(cell_get(shared)), "Str 'x'");
}

// An inner function that calls itself through its cell: the cell holds it
// weakly, so dropping the function frees it and empties the cell.
TEST(FunctionCell, RecursionWithoutACycle) {
    const FunctionCell cell = new_function_cell();
    EXPECT_FALSE(function_cell_get(cell).has_value());
    auto freed = std::make_shared<bool>(false);
    // Reports when the function is freed: the lambda below holds the Sentinel, so its destructor
    // runs once the function and the test's own pointer are both gone.
    struct Sentinel {
        std::shared_ptr<bool> flag;
        ~Sentinel() {
            if (flag) *flag = true;
        }
    };
    // Held by shared_ptr so that copying the lambda copies a pointer and not the Sentinel, whose
    // destructor would otherwise raise the flag early.
    auto sentinel = std::make_shared<Sentinel>();
    sentinel->flag = freed;
    {
        // The lambda captures the cell and the cell refers back to the function. A strong
        // reference there would close a cycle, and neither would be freed.
        RuntimeValue factorial =
            make_function([cell, sentinel](std::span<const RuntimeValue> args) -> ValueResult {
                if (args[0].int_value() <= 1) return I(1);
                // The weak reference gives a value only while the function is alive. For 5 the
                // calls go down to 1, each finding itself through the cell, and the products come
                // back as 2, 6, 24 and 120.
                const std::optional<RuntimeValue> self = function_cell_get(cell);
                if (!self) return tn::unexpected(RuntimeError::other("gone"));
                auto smaller = value_call(*self, std::vector{I(args[0].int_value() - 1)});
                if (!smaller) return smaller;
                return value_mul(args[0], *smaller);
            });
        // Drops the test's own reference. Without this the Sentinel would outlive the function and
        // the flag would still be false after the block.
        sentinel.reset();
        set_weak_function(cell, factorial);
        set_weak_function(cell, factorial);  // a second time replaces the weak reference
        set_weak_function(cell, I(3));       // not a function: the cell stays as it was
        EXPECT_EQ(shown(value_call(factorial, std::vector{I(5)})), "Int 120");
        EXPECT_FALSE(*freed);
    }
    // Leaving the block destroyed factorial, the last strong reference, so a raised flag proves
    // that the cell held none.
    EXPECT_TRUE(*freed);
    EXPECT_FALSE(function_cell_get(cell).has_value());
}

}  // namespace
}  // namespace tn::test
