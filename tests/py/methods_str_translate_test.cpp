// str.translate: deleting, replacing by code point or text, keys of any
// numeric kind found by value equality, and the range and kind refusals.
#include <gtest/gtest.h>

#include "method_cases.hpp"

namespace tn::test {
namespace {

// Runs str.translate with a dict as the table and checks the resulting text or the refusal. Each
// character's code point is looked up among the keys, and the value found deletes it, replaces it
// with text, or names another code point. Further tests cover the limit on output size and the
// upper end of the code point range.
struct TranslateCase {
    std::string_view text;
    std::vector<RuntimeValue> args;
    std::string_view expected;
};

TEST(StrTranslate, Cases) {
    // Keys match by value, so 97.0 and the fraction 98/1 find 'a' and 'b', and of two equal keys
    // the first one's value is used. Values are stricter: True and 98.0 are refused although they
    // equal integers. (1 << 32) + 65 guards against narrowing, since cut to 32 bits it would pass
    // as 65.
    const std::vector<TranslateCase> cases = {
        {"abc", {D({{I(97), N()}, {I(98), S("xy")}, {I(99), I(100)}})}, "'xyd'"},  // python3
        {"aéa", {D({{I(233), I(0x4E2D)}, {I(97), S("")}})}, "'中'"},
        {"ab", {D({{F(97.0), S("z")}})}, "'zb'"},
        {"ab", {D({{Q(98, 1), S("z")}})}, "'az'"},
        {"ab", {D({{I(97), S("first")}, {F(97.0), S("second")}})}, "'firstb'"},
        {"ab", {D({{S("a"), S("z")}, {N(), S("z")}})}, "'ab'"},
        {"\x01", {D({{B(true), S("one")}})}, "'one'"},
        {"", {I(5)}, "''"},  // the table is not looked at for an empty text
        {"a", {}, "Type(\"translate() missing an argument\")"},
        {"a", {L({})}, "Type(\"unsupported operand for translate\")"},
        {"a", {D({{I(97), I(-1)}})}, "Value(\"chr() arg not in range\")"},
        {"a", {D({{I(97), I(0x110000)}})}, "Value(\"chr() arg not in range\")"},
        {"a", {D({{I(97), I(0xD800)}})}, "Value(\"chr() arg not in range\")"},
        {"a", {D({{I(97), I((std::int64_t{1} << 32) + 65)}})}, "Value(\"chr() arg not in range\")"},
        {"a", {D({{I(97), I(0x1F600)}})}, "'😀'"},
        {"a", {D({{I(97), Pow2(64)}})}, "Type(\"character mapping must return integer, None or str\")"},
        {"a", {D({{I(97), F(98.0)}})}, "Type(\"character mapping must return integer, None or str\")"},
        {"a", {D({{I(97), B(true)}})}, "Type(\"character mapping must return integer, None or str\")"},
        {"ba", {D({{I(97), F(98.0)}})}, "Type(\"character mapping must return integer, None or str\")"},
    };
    for (const TranslateCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(call(S(c.text), "translate", c.args), c.expected);
    }
}

// 30,000 characters each turned into 10,000: refused before 300 MB are built.
TEST(StrTranslate, OutputBound) {
    const RuntimeValue text = S(std::string(30'000, 'x'));
    const RuntimeValue long_text = S(std::string(10'000, 'y'));
    EXPECT_EQ(call(text, "translate", {D({{I(120), long_text}})}), "Overflow");
    // The float key must meet the same bound as the integer key above.
    EXPECT_EQ(call(text, "translate", {D({{F(120.0), long_text}})}), "Overflow");  // the general scan
    const auto few = invoke(S("xax"), "translate", {D({{I(120), long_text}})});
    ASSERT_TRUE(few);
    // Two replacements of 10,000 bytes around the untouched 'a'.
    EXPECT_EQ(str_view(*few).size(), 20'001u);
}

TEST(StrTranslate, LastCodePointIsInRange) {
    auto r = invoke(S("a"), "translate", {D({{I(97), I(0x10FFFF)}})});
    ASSERT_TRUE(r);
    // The four UTF-8 bytes of U+10FFFF. One more, 0x110000, is refused in the table above.
    EXPECT_EQ(str_view(*r), "\xF4\x8F\xBF\xBF");
}

}  // namespace
}  // namespace tn::test
