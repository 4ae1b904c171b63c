// A re.Match's methods and its subscript, with positions in code points.
#include <gtest/gtest.h>

#include "pyre/re_api.hpp"
#include "re_test_support.hpp"

namespace tn {
namespace {

using re_test::Arg;
using re_test::outcome;
using re_test::to_values;

// Runs one search, then calls the methods by name on that single match and compares the results as
// text. re_test::outcome turns a result into its repr or the name of its error, so values and
// failures share a table. Further tests cover groups that took no part, defaults, the subscript
// and a match that outlives its pattern's value.
struct MethodCase {
    std::string_view method;
    std::initializer_list<Arg> args;
    std::string_view expected;  // python3: repr(m.<method>(*args))
};

// m = re.search('(?P<first>é)(x)?(b)', 'aébc')
const MethodCase method_cases[] = {
    {"group", {}, "'éb'"},
    {"group", {0}, "'éb'"},
    {"group", {1}, "'é'"},
    {"group", {2}, "None"},
    {"group", {3}, "'b'"},
    {"group", {"first"}, "'é'"},
    {"group", {1, 3}, "('é', 'b')"},
    {"group", {0, "first"}, "('éb', 'é')"},
    {"group", {1, 4}, "Index"},
    {"group", {4}, "Index"},
    {"group", {-1}, "Index"},
    {"group", {"second"}, "Index"},
    {"group", {true}, "Index"},
    {"groups", {}, "('é', None, 'b')"},
    {"groups", {"-"}, "('é', '-', 'b')"},
    {"groupdict", {}, "{'first': 'é'}"},
    {"groupdict", {"-"}, "{'first': 'é'}"},
    {"start", {}, "1"},
    {"start", {1}, "1"},
    {"start", {2}, "-1"},
    {"start", {3}, "2"},
    {"start", {"first"}, "1"},
    {"end", {}, "3"},
    {"end", {1}, "2"},
    {"end", {2}, "-1"},
    {"end", {"first"}, "2"},
    {"span", {}, "(1, 3)"},
    {"span", {1}, "(1, 2)"},
    {"span", {2}, "(-1, -1)"},
    {"span", {3, 1}, "(2, 3)"},  // only the first argument counts
    {"span", {9}, "Index"},
    {"lastindex", {}, "Unsupported(\"Match.lastindex\")"},
};

TEST(MatchMethods, MatchPython) {
    auto m = re_compile_value("search", make_str("(?P<first>é)(x)?(b)"), to_values({"aébc"}));
    ASSERT_TRUE(m);
    // The é takes two bytes in UTF-8 but counts as one position, so the span ends at 3; byte
    // offsets would give 4.
    EXPECT_EQ(value_repr(*m), "<re.Match object; span=(1, 3), match='éb'>");
    for (const auto& c : method_cases) {
        SCOPED_TRACE(c.method);
        EXPECT_EQ(outcome(match_method(*m, c.method, to_values(c.args))), c.expected);
    }
}

// Group 1 took no part, so groups fills in the default for it. groupdict stays empty even with a
// default, since neither group has a name.
TEST(MatchMethods, GroupsOfAlternatives) {
    auto m = re_compile_value("search", make_str("(a)|(b)"), to_values({"b"}));
    ASSERT_TRUE(m);
    EXPECT_EQ(outcome(match_method(*m, "groups", {})), "(None, 'b')");
    EXPECT_EQ(outcome(match_method(*m, "groups", to_values({"-"}))), "('-', 'b')");
    EXPECT_EQ(outcome(match_method(*m, "groupdict", to_values({"-"}))), "{}");
}

// The default replaces the missing group alone and keeps its own type: 0 stays an integer.
TEST(MatchMethods, GroupdictDefault) {
    auto m = re_compile_value("search", make_str("(?P<a>x)?(?P<b>y)"), to_values({"y"}));
    ASSERT_TRUE(m);
    EXPECT_EQ(outcome(match_method(*m, "groupdict", {})), "{'a': None, 'b': 'y'}");
    EXPECT_EQ(outcome(match_method(*m, "groupdict", to_values({0}))), "{'a': 0, 'b': 'y'}");
}

TEST(MatchMethods, Subscript) {
    auto m = re_compile_value("search", make_str("(?P<n>\\d+)"), to_values({"ab12"}));
    ASSERT_TRUE(m);
    EXPECT_EQ(outcome(match_group(*m, RuntimeValue::integer(0))), "'12'");
    EXPECT_EQ(outcome(match_group(*m, make_str("n"))), "'12'");
    EXPECT_EQ(outcome(match_group(*m, RuntimeValue::integer(2))), "Index");
    // A float is refused even when it is integral; read as 1 it would have returned '12'.
    EXPECT_EQ(outcome(match_group(*m, RuntimeValue::floating(1.0))), "Index");
}

// A match keeps its whole text, even past endpos, and outlives its pattern's value.
TEST(MatchMethods, KeepsItsText) {
    RuntimeValue m;
    {
        auto p = re_compile("(c)", 0);
        ASSERT_TRUE(p);
        // endpos 3 limits the search to 'abc', so the c at 2 to 3 is the last character it can
        // reach.
        auto found = pattern_method(*p, "search", to_values({"abcd", 0, 3}));
        ASSERT_TRUE(found);
        // Moved out because both the result and the pattern's value end with this block.
        m = std::move(*found);
    }
    EXPECT_EQ(outcome(match_method(m, "span", to_values({1}))), "(2, 3)");
    EXPECT_EQ(outcome(match_method(m, "group", to_values({1}))), "'c'");
}

}  // namespace
}  // namespace tn
