// findall, sub and split over successive matches. Where an empty match comes
// right after a non-empty one, the runtime drops it; Python 3.7+ would keep
// it, so those rows say what python3 would print instead.
#include <gtest/gtest.h>

#include "py/boxes.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"
#include "re_test_support.hpp"

namespace tn {
namespace {

using re_test::Arg;
using re_test::outcome;
using re_test::to_values;

// One call of a function on a pattern, with its outcome as text: the repr of the value, or the
// kind and message of the error.
struct CallCase {
    std::string_view pattern;
    std::string_view function;
    // What follows the pattern: text, pos and endpos for findall; replacement, text and count for
    // sub; text and maxsplit for split. The list refers to its elements without owning them, which
    // is fine for the constant tables below but not for a list copied out of a shorter-lived one.
    std::initializer_list<Arg> args;
    std::string_view expected;  // python3, unless the row says otherwise
};

// "x*" over "axb" matches empty at 0, "x" from 1 to 2, empty at 2 and empty at 3; the one at 2
// touches the "x" and is dropped. The second row, which passes a start, keeps it. A group that
// took no part is '' in findall but None in split. Zero and negative limits both mean no limit.
const CallCase successive_cases[] = {
    {"x*", "findall", {"axb"}, "['', 'x', '']"},  // python3: ['', 'x', '', '']
    {"x*", "findall", {"axb", 1}, "['x', '', '']"},
    {"b*", "findall", {"abbc"}, "['', 'bb', '']"},  // python3: ['', 'bb', '', '']
    {"é*", "findall", {"aéb"}, "['', 'é', '']"},    // python3: ['', 'é', '', '']
    {"x*", "findall", {"abc", 2, 1}, "['']"},       // python3: []
    {"(a)(b)?", "findall", {"a"}, "[('a', '')]"},
    {"a(b)?", "findall", {"ab"}, "['b']"},
    {"a(b)?", "findall", {"a"}, "['']"},
    {"\\d+", "findall", {"a1b22c333"}, "['1', '22', '333']"},
    {"", "findall", {"ab"}, "['', '', '']"},
    {"a", "sub", {"-", "banana"}, "'b-n-n-'"},
    {"a", "sub", {"-", "banana", 2}, "'b-n-na'"},
    {"a", "sub", {"-", "banana", 0}, "'b-n-n-'"},
    {"a", "sub", {"-", "banana", -1}, "'b-n-n-'"},  // python3 replaces nothing for a negative count
    {"x*", "sub", {"-", "abxd"}, "'-a-b-d-'"},      // python3: '-a-b--d-'
    {"", "sub", {"-", "abc"}, "'-a-b-c-'"},
    {"é", "sub", {"e", "héé"}, "'hee'"},
    {"z", "sub", {"-", "abc"}, "'abc'"},
    {",", "split", {"a,,b"}, "['a', '', 'b']"},
    {",", "split", {"a,,b", 1}, "['a', ',b']"},
    {",", "split", {"a,,b", -1}, "['a', '', 'b']"},  // python3 splits nothing for a negative maxsplit
    {"(,)", "split", {"a,b"}, "['a', ',', 'b']"},
    {"(,)|(;)", "split", {"a;b"}, "['a', None, ';', 'b']"},
    {"x*", "split", {"axb"}, "['', 'a', 'b', '']"},  // python3: ['', 'a', '', 'b', '']
    {"\\s+", "split", {" a b  c "}, "['', 'a', 'b', 'c', '']"},
    {"", "split", {"abc"}, "['', 'a', 'b', 'c', '']"},
    {"z", "split", {"abc"}, "['abc']"},
};

// Two digits after a backslash are one group number: "\12" asks for group 12, never group 1
// followed by "2". Inside \g<...>, leading zeros and a plus sign still make a number, while "-1"
// and a number of twenty digits are looked up as names. Unknown escapes keep their backslash
// before "." or "é" but are refused for the letters b and q. Of several errors, the leftmost is
// reported.
const CallCase template_cases[] = {
    {"b", "sub", {"[\\0]", "abc"}, "'a[b]c'"},  // python3 reads \0 as the character 0
    {"b", "sub", {"[\\g<0>]", "abc"}, "'a[b]c'"},
    {"(b)", "sub", {"[\\g<01>]", "abc"}, "'a[b]c'"},
    {"(b)", "sub", {"[\\g<+1>]", "abc"}, "'a[b]c'"},
    {"(?P<n>b)", "sub", {"[\\g<n>]", "abc"}, "'a[b]c'"},
    {"(b)", "sub", {"\\1\\1", "abc"}, "'abbc'"},
    {"(x)?b", "sub", {"[\\1]", "abc"}, "'a[]c'"},
    {"(b)", "sub", {"\\12", "abc"}, "Other(\"re.error: invalid group reference 12\")"},
    {"(b)(c)", "sub", {"\\2\\1", "abc"}, "'acb'"},
    {"b", "sub", {"\\.", "abc"}, "'a\\\\.c'"},
    {"b", "sub", {"\\é", "abc"}, "'a\\\\éc'"},
    {"b", "sub", {"\\n\\t\\a\\f\\r\\v\\\\", "abc"}, "'a\\n\\t\\x07\\x0c\\r\\x0b\\\\c'"},
    {"b", "sub", {"x\\", "abc"}, "'ax\\\\c'"},  // python3 refuses a final backslash
    {"(b)", "sub", {"\\10", "abc"}, "Other(\"re.error: invalid group reference 10\")"},
    {"(b)", "sub", {"\\g<2>", "abc"}, "Other(\"re.error: invalid group reference 2\")"},
    {"(b)", "sub", {"\\g<007>", "abc"}, "Other(\"re.error: invalid group reference 7\")"},
    {"(b)", "sub", {"\\g<1", "abc"}, "Other(\"re.error: missing >\")"},
    {"(b)", "sub", {"\\g", "abc"}, "Other(\"re.error: missing >\")"},
    {"(b)", "sub", {"\\gx1>", "abc"}, "Other(\"re.error: missing <\")"},
    {"(b)", "sub", {"\\g<zz>", "abc"}, "Other(\"re.error: unknown group name 'zz'\")"},
    {"(b)", "sub", {"\\g<>", "abc"}, "Other(\"re.error: unknown group name ''\")"},
    {"(b)", "sub", {"\\g<-1>", "abc"}, "Other(\"re.error: unknown group name '-1'\")"},
    {"(b)",
     "sub",
     {"\\g<99999999999999999999>", "abc"},
     "Other(\"re.error: unknown group name '99999999999999999999'\")"},
    {"b", "sub", {"\\b", "abc"}, "Other(\"re.error: bad escape \\\\b\")"},  // python3 inserts a backspace
    {"b", "sub", {"\\q", "abc"}, "Other(\"re.error: bad escape \\\\q\")"},
    {"b", "sub", {"ok \\1 \\q", "abc"}, "Other(\"re.error: invalid group reference 1\")"},
    // Nothing is read of a template that is never used.
    {"z", "sub", {"\\q", "abc"}, "'abc'"},
};

void check(std::span<const CallCase> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::string(c.function));
        EXPECT_EQ(outcome(re_compile_value(c.function, make_str(c.pattern), to_values(c.args))), c.expected);
    }
}

// Runs its tests once per value of the JIT switch, which is set by a free function and so outlives
// the fixture.
class ReSuccessiveBothEngines : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { re_set_jit_enabled(GetParam()); }
    // Switches the JIT back on, so that the tests after a run with false do not inherit that
    // setting.
    void TearDown() override { re_set_jit_enabled(true); }
};

TEST_P(ReSuccessiveBothEngines, FindallSubSplit) {
    check(successive_cases);
}
INSTANTIATE_TEST_SUITE_P(JitAndInterpreter, ReSuccessiveBothEngines, ::testing::Bool());

// A plain test, so the templates run once, with whatever JIT setting is in force.
TEST(ReSub, Templates) {
    check(template_cases);
}

// Makes a replacement that returns an integer, not a string; the expected results show sub
// inserting its decimal text.
RuntimeValue doubling_function() {
    return make_function([](std::span<const RuntimeValue> args) -> ValueResult {
        auto digit = match_method(args[0], "group", {});
        if (!digit) return digit;
        // Reads a single byte, so the match has to begin with an ASCII digit: '4' gives 4 and then
        // 8.
        return RuntimeValue::integer(2 * (str_view(*digit)[0] - '0'));
    });
}

TEST(ReSub, ReplacementFunction) {
    const RuntimeValue pattern = make_str("\\d");
    EXPECT_EQ(outcome(re_sub(pattern, doubling_function(), make_str("a1b4"))), "'a2b8'");
    // With a count of 1 the second digit stays as it was.
    EXPECT_EQ(outcome(re_sub(pattern, doubling_function(), make_str("a1b4"), 1)), "'a2b4'");

    // The empty result holds None, which is inserted as the word None.
    const RuntimeValue none = make_function([](std::span<const RuntimeValue>) -> ValueResult { return {}; });
    EXPECT_EQ(outcome(re_sub(make_str("b"), none, make_str("abc"))), "'aNonec'");  // python3: 'ac'

    // An error returned by the function ends the sub and becomes its outcome, but only if there is
    // a match to call it for.
    const RuntimeValue failing = make_function([](std::span<const RuntimeValue>) -> ValueResult {
        return tn::unexpected(RuntimeError::value("no"));
    });
    EXPECT_EQ(outcome(re_sub(make_str("b"), failing, make_str("abc"))), "Value(\"no\")");
    EXPECT_EQ(outcome(re_sub(make_str("z"), failing, make_str("abc"))), "'abc'");
}

// The function sees a match over the whole text, with the pattern's group names.
TEST(ReSub, FunctionGetsAFullMatch) {
    // Captured by reference, so it must outlive the calls to spy. Each call adds two entries: the
    // match and the span of its group.
    std::vector<std::string> seen;
    const RuntimeValue spy = make_function([&seen](std::span<const RuntimeValue> args) -> ValueResult {
        seen.push_back(value_repr(args[0]));
        auto named = match_method(args[0], "group", to_values({"d"}));
        if (!named) return named;
        auto span = match_method(args[0], "span", to_values({"d"}));
        if (!span) return span;
        seen.push_back(value_repr(*span));
        // A search inside the function leaves the outer sub undisturbed.
        auto inner = re_compile_value("sub", make_str("."), to_values({"*", "xy"}));
        if (!inner) return inner;
        // The digit is followed by the inner result, "xy" with both characters starred, so "1"
        // becomes "1**".
        return make_str(std::string(str_view(*named)) + std::string(str_view(*inner)));
    });
    EXPECT_EQ(outcome(re_sub(make_str("(?P<d>\\d)"), spy, make_str("é1é2"))), "'é1**é2**'");
    // Positions are code points of the whole subject: the second digit is at 3, although two
    // two-byte characters precede it.
    const std::vector<std::string> expected = {"<re.Match object; span=(1, 2), match='1'>", "(1, 2)",
                                               "<re.Match object; span=(3, 4), match='2'>", "(3, 4)"};
    EXPECT_EQ(seen, expected);
}

// The kind of the replacement matters only once something matches: 5 is accepted for "z", which is
// not in "abc", and refused for "b".
TEST(ReSub, ReplacementKind) {
    const RuntimeValue five = RuntimeValue::integer(5);
    EXPECT_EQ(outcome(re_sub(make_str("z"), five, make_str("abc"))), "'abc'");
    EXPECT_EQ(outcome(re_sub(make_str("b"), five, make_str("abc"))),
              "Type(\"repl must be a str or a function\")");
    EXPECT_EQ(outcome(re_sub(make_str("b"), make_str("-"), RuntimeValue::integer(1))),
              "Type(\"a str is required\")");
    EXPECT_EQ(outcome(re_split(make_str("b"), RuntimeValue::integer(1))), "Type(\"a str is required\")");
}

// Every match is searched for first: an engine error past count or maxsplit,
// or after a template that would be refused, is the answer.
TEST(ReSub, EngineErrorWins) {
    // The "x" matches at once; the forty a's before a "c" then exhaust the match limit. A count of
    // 1 needs only the first match, yet the error is still the answer.
    const RuntimeValue pattern = make_str("x|(a+)+$");
    const std::string text = "x" + std::string(40, 'a') + "c";
    const std::string limit = "Other(\"re.error: match limit exceeded\")";
    EXPECT_EQ(outcome(re_compile_value("sub", pattern, to_values({"-", text, 1}))), limit);
    EXPECT_EQ(outcome(re_compile_value("sub", pattern, to_values({"\\q", text}))), limit);
    EXPECT_EQ(outcome(re_compile_value("split", pattern, to_values({text, 1}))), limit);
    EXPECT_EQ(outcome(re_sub(pattern, RuntimeValue::integer(5), make_str(text))), limit);
    int calls = 0;
    const RuntimeValue counting = make_function([&calls](std::span<const RuntimeValue>) -> ValueResult {
        ++calls;
        return make_str("-");
    });
    EXPECT_EQ(outcome(re_sub(pattern, counting, make_str(text))), limit);
    // No replacement function runs before the searching is over, so a failed sub leaves none of
    // its side effects behind.
    EXPECT_EQ(calls, 0);
}

// These offsets are bytes, unlike the spans of match objects: in "aébé" the first é takes 1 to 3,
// "b" starts at 3 and the last é takes 4 to 6.
TEST(ReFindCaptures, ByteSpans) {
    auto all = re_find_captures(make_str("(é)|(b)"), "aébé");
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 3u);
    // The whole match comes first, then the two groups, whether or not they took part.
    EXPECT_EQ(all->spans_per_match, 3u);
    EXPECT_EQ((*all)[0][0].start, 1u);
    EXPECT_EQ((*all)[0][0].end, 3u);
    EXPECT_TRUE((*all)[0][1].took_part());
    EXPECT_FALSE((*all)[0][2].took_part());
    EXPECT_EQ((*all)[1][2].start, 3u);
    EXPECT_EQ((*all)[2][0].start, 4u);
    EXPECT_EQ((*all)[2][0].end, 6u);
    // Finding nothing is a success with an empty list, whereas hitting the match limit gives a
    // result that tests false.
    auto none = re_find_captures(make_str("z"), "abc");
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
    EXPECT_FALSE(re_find_captures(make_str("(a+)+$"), std::string(40, 'a') + "c"));
}

}  // namespace
}  // namespace tn
