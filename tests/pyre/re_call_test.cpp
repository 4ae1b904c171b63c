// The re module entry and a pattern's functions by name: the argument rules
// and their messages, tested in the order the rules apply.
#include <gtest/gtest.h>

#include "py/boxes.hpp"
#include "py/operators.hpp"
#include "pyfrac/bigint.hpp"
#include "pyre/re_api.hpp"
#include "re_test_support.hpp"

namespace tn {
namespace {

using re_test::Arg;
using re_test::none_arg;
using re_test::outcome;
using re_test::to_values;

// Calls the functions by name with missing, mistyped and surplus arguments and compares the
// outcome as text. The same table goes through pattern_method on a compiled pattern and through
// re_compile_value on the pattern's text, so both entries must report identical errors. The
// remaining tests cover integers too large for 64 bits, the size limit on substitution, and the
// module entry's handling of patterns and flags.
struct ArgumentCase {
    std::string_view function;
    std::initializer_list<Arg> args;
    std::string_view expected;
};

// A missing text is reported by function name, then the text's type is checked, then the integers
// from left to right. A bool passes as an integer, so true is a count of 1 and false a maxsplit of
// 0, meaning no limit. Arguments past the last known one are ignored without a type check.
const ArgumentCase argument_cases[] = {
    {"search", {}, "Type(\"search()\")"},
    {"match", {}, "Type(\"match()\")"},
    {"fullmatch", {}, "Type(\"fullmatch()\")"},
    {"findall", {}, "Type(\"findall()\")"},
    {"split", {}, "Type(\"split()\")"},
    {"sub", {"-"}, "Type(\"sub()\")"},
    {"finditer", {}, "Unsupported(\"re.finditer\")"},
    {"escape", {"a"}, "Unsupported(\"re.escape\")"},
    {"search", {5}, "Type(\"a str is required\")"},
    {"findall", {none_arg}, "Type(\"a str is required\")"},
    {"sub", {"-", 5}, "Type(\"a str is required\")"},
    {"split", {5, "x"}, "Type(\"a str is required\")"},
    {"search", {"abc", "1"}, "Type(\"an integer is required\")"},
    {"search", {"abc", none_arg}, "Type(\"an integer is required\")"},
    {"search", {"abc", 0, "2"}, "Type(\"an integer is required\")"},
    {"search", {"abc", "x", "y"}, "Type(\"an integer is required\")"},  // pos is read before endpos
    {"split", {"abc", "1"}, "Type(\"an integer is required\")"},
    {"sub", {"-", "abc", "1"}, "Type(\"an integer is required\")"},
    {"sub", {"-", "abc", true}, "'a-c'"},
    {"split", {"abc", false}, "['a', 'c']"},
    {"search", {"abc", 0, 9, "ignored"}, "<re.Match object; span=(1, 2), match='b'>"},
    {"sub", {"-", "abc", 0, "ignored"}, "'a-c'"},
    {"split", {"abc", 0, "ignored"}, "['a', 'c']"},
};

TEST(ReCall, ArgumentRules) {
    auto p = re_compile("b", 0);
    ASSERT_TRUE(p);
    for (const auto& c : argument_cases) {
        SCOPED_TRACE(c.function);
        const auto args = to_values(c.args);
        EXPECT_EQ(outcome(pattern_method(*p, c.function, args)), c.expected);
        EXPECT_EQ(outcome(re_compile_value(c.function, make_str("b"), args)), c.expected);
    }
}

// The value needs 97 bits. It is an integer, so the error is Unsupported and not Type, and it is
// not clamped to the end of the text.
TEST(ReCall, BigIntegerArguments) {
    const RuntimeValue big = make_int(*bigint_from_decimal("123456789012345678901234567890"));
    auto p = re_compile("b", 0);
    ASSERT_TRUE(p);
    const std::string beyond = "Unsupported(\"an integer beyond 64 bits\")";
    const RuntimeValue text = make_str("abc");
    const RuntimeValue dash = make_str("-");
    EXPECT_EQ(outcome(pattern_method(*p, "search", std::vector<RuntimeValue>{text, big})), beyond);
    EXPECT_EQ(
        outcome(pattern_method(*p, "match", std::vector<RuntimeValue>{text, RuntimeValue::integer(0), big})),
        beyond);
    EXPECT_EQ(outcome(pattern_method(*p, "split", std::vector<RuntimeValue>{text, big})), beyond);
    EXPECT_EQ(outcome(pattern_method(*p, "sub", std::vector<RuntimeValue>{dash, text, big})), beyond);
}

// A substitution beyond the output bound (256 MiB) is refused: one 100 kB match
// copied 3,000 times by the template is refused before it is copied.
TEST(ReCall, SubOutputBound) {
    // The greedy x+ takes the whole text as one match, so each \g<0> in the template adds 100,000
    // bytes. 3,000 copies make 300,000,000 bytes, over the bound of 268,435,456.
    auto p = re_compile("x+", 0);
    ASSERT_TRUE(p);
    const RuntimeValue text = make_str(std::string(100'000, 'x'));
    std::string copies;
    for (int i = 0; i < 3000; ++i) copies += "\\g<0>";
    EXPECT_EQ(outcome(pattern_method(*p, "sub", std::vector<RuntimeValue>{make_str(copies), text})),
              "Overflow");
    // Each reference is five characters long, so 15,000 / 1,000 leaves 15 characters: exactly
    // three whole references and 300,000 bytes of output.
    copies.resize(copies.size() / 1000);
    const auto within = pattern_method(*p, "sub", std::vector<RuntimeValue>{make_str(copies), text});
    ASSERT_TRUE(within);
    EXPECT_EQ(str_view(*within).size(), 300'000u);
}

TEST(ReCall, ModuleEntry) {
    auto compiled = re_compile_value("compile", make_str("a+"), {});
    ASSERT_TRUE(compiled);
    EXPECT_EQ(value_repr(*compiled), "re.compile('a+')");
    EXPECT_EQ(outcome(re_compile_value("compile", RuntimeValue::integer(5), {})),
              "Type(\"a str is required\")");
    EXPECT_EQ(outcome(re_compile_value("search", RuntimeValue::integer(5), to_values({"a"}))),
              "Type(\"a str is required\")");
    // The first 17 characters are compared, up to the space after the colon; the rest is the
    // engine's own wording.
    EXPECT_EQ(outcome(re_compile_value("search", make_str("(a"), to_values({"a"}))).substr(0, 17),
              "Other(\"re.error: ");
    EXPECT_EQ(outcome(re_compile_value("search", make_str("a"), to_values({"a"}), 32)),
              "Unsupported(\"re flags 32\")");

    // A Pattern passed in keeps its own flags.
    auto upper = re_compile("A", 0);
    ASSERT_TRUE(upper);
    // The flag argument is dropped for a Pattern: the same box comes back, and "A" still does not
    // match "a" below, while the str "A" with the same flag does.
    auto same = re_compile_value("compile", *upper, {}, re_ignorecase);
    ASSERT_TRUE(same);
    EXPECT_TRUE(same->same_box(*upper));
    EXPECT_EQ(outcome(re_compile_value("search", *upper, to_values({"a"}), re_ignorecase)), "None");
    EXPECT_EQ(outcome(re_compile_value("search", make_str("A"), to_values({"a"}), re_ignorecase)),
              "<re.Match object; span=(0, 1), match='a'>");
}

}  // namespace
}  // namespace tn
