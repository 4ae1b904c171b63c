// The str methods: code-point positions and widths, the start and end of
// searches, maxsplit and the replace count as Python reads them, the Unicode
// classes and case mappings, and every refusal.
#include <gtest/gtest.h>

#include "method_cases.hpp"
#include "py/unicode_props.hpp"

namespace tn::test {
namespace {

// Drives the str methods through tables of text, method name, arguments and expected outcome, each
// row run both on str_method directly and through call_method. Separate tables hold the behaviour
// shared with Python, the places where this runtime goes its own way, the refusals, and the limit
// on output size. The remaining tests call the argument helpers directly and check that surplus
// arguments do no harm.
struct StrCase {
    std::string_view text;
    std::string_view name;
    std::vector<RuntimeValue> args;
    std::string_view expected;  // repr of the result, or the error's diagnostic text
};

void run_str_cases(const std::vector<StrCase>& cases) {
    for (const StrCase& c : cases) {
        // The label leaves out the arguments, so rows such as the many for abc.find share one
        // label and are told apart by the expected text in the failure.
        SCOPED_TRACE(std::string(c.text) + "." + std::string(c.name));
        EXPECT_EQ(outcome(str_method(S(c.text), c.name, c.args)), c.expected);
        // call_method hands a str receiver to the same table.
        EXPECT_EQ(call(S(c.text), c.name, c.args), c.expected);
    }
}

// Positions count code points, not bytes. In "aé中b中" a search for 中 from 3 skips the one at index
// 2 and answers 4, although that character starts at byte 7. A negative start counts from the end:
// -3 in the five characters of "héllo" becomes 2, and "lo" is then found at 3, counted from the
// start of the whole text.
TEST(StrMethods, FollowPython) {
    // An empty needle matches at each boundary inside the range: "abc" has 4, and the range 0 to
    // -1, which is "ab", has 3. Start 3 is still a boundary, so find answers 3, but start 4 lies
    // past the end and gives -1 for find, 0 for count and False for endswith. A range whose start
    // is after its stop behaves the same way, while the empty range 1 to 1 still holds one match.
    const std::vector<StrCase> cases = {
        // python3: repr(text.name(*args))
        {"héllo", "find", {S("l")}, "2"},
        {"héllo", "index", {S("lo"), I(-3)}, "3"},
        {"abc", "find", {S(""), I(3)}, "3"},
        {"abc", "find", {S(""), I(4)}, "-1"},
        {"abc", "count", {S(""), I(4)}, "0"},
        {"abc", "count", {S("")}, "4"},
        {"aaaa", "count", {S("aa")}, "2"},
        {"abc", "find", {S("b"), I(1), I(1)}, "-1"},
        {"abc", "find", {S("b"), I(1), I(2)}, "1"},
        {"abc", "find", {S("c"), I(0), I(-1)}, "-1"},
        {"abc", "find", {S("c"), I(-5), I(100)}, "2"},
        {"abc", "find", {S(""), I(2), I(1)}, "-1"},
        {"abc", "find", {S(""), I(3), I(3)}, "3"},
        {"abc", "count", {S(""), I(2), I(1)}, "0"},
        {"abc", "count", {S(""), I(1), I(1)}, "1"},
        {"abc", "count", {S(""), I(0), I(-1)}, "3"},
        {"héllo", "find", {S("l"), I(0), I(3)}, "2"},
        {"héllo", "index", {S("lo"), I(-3), I(5)}, "3"},
        {"héllo", "count", {S("l"), I(-2), I(-1)}, "1"},
        {"abc", "find", {S("a"), N(), N()}, "0"},
        {"abc", "find", {S(""), I(1), N()}, "1"},
        {"abcabc", "find", {S("c"), I(3)}, "5"},
        {"aé中b中", "find", {S("中"), I(3)}, "4"},
        {"abc", "find", {S("a"), B(true)}, "-1"},
        {"abc", "endswith", {S("c")}, "True"},
        {"abc", "endswith", {T({S("x"), S("c")})}, "True"},
        {"abc", "endswith", {T({S("c"), I(5)})}, "True"},
        {"abc", "endswith", {S("c"), I(4)}, "False"},
        {"abc", "endswith", {T({})}, "False"},
        {"abc", "endswith", {S("b"), I(0), I(2)}, "True"},
        {"abc", "endswith", {S(""), I(3)}, "True"},
        {"abc", "endswith", {S(""), I(4)}, "False"},
        {"abc", "endswith", {S(""), I(2), I(1)}, "False"},
        {"abc", "endswith", {T({S("x"), S("b")}), I(0), I(-1)}, "True"},
        {"abc", "endswith", {S("c"), N(), N()}, "True"},
        {"abc", "endswith", {S("abc"), I(-10), I(10)}, "True"},
        {"héllo", "endswith", {S("é"), I(0), I(2)}, "True"},
        {"héllo", "endswith", {S("llo"), I(-3)}, "True"},
        {"a,b,c", "split", {S(",")}, "['a', 'b', 'c']"},
        {"a,b,c", "split", {S(","), I(1)}, "['a', 'b,c']"},
        {"a,b,c", "split", {S(","), I(0)}, "['a,b,c']"},
        {"a,b,c", "split", {S(","), I(-1)}, "['a', 'b', 'c']"},
        {",a,", "split", {S(","), I(5)}, "['', 'a', '']"},
        {"", "split", {S(",")}, "['']"},
        {"a,,b", "split", {S(",")}, "['a', '', 'b']"},
        {"  a  b ", "split", {}, "['a', 'b']"},
        {"", "split", {}, "[]"},
        {" \t\n", "split", {}, "[]"},
        {"x y　z", "split", {}, "['x', 'y', 'z']"},
        {"a<>b<>c", "split", {S("<>")}, "['a', 'b', 'c']"},
        {"a b", "split", {S(" "), B(true)}, "['a', 'b']"},
        {"xxhixx", "strip", {S("x")}, "'hi'"},
        {" x　", "strip", {}, "'x'"},
        {"  hi  ", "lstrip", {}, "'hi  '"},
        {"  hi  ", "rstrip", {}, "'  hi'"},
        {"éaé", "strip", {S("é")}, "'a'"},
        {"abc", "strip", {S("")}, "'abc'"},
        {"ab中中", "rstrip", {S("中")}, "'ab'"},
        {"cabbac", "strip", {S("ab")}, "'cabbac'"},
        {"straße", "upper", {}, "'STRASSE'"},
        {"HÉLLO", "lower", {}, "'héllo'"},
        {"ΟΔΟΣ", "lower", {}, "'οδος'"},
        {"abc", "upper", {}, "'ABC'"},
        {"ab", "replace", {S(""), S("-")}, "'-a-b-'"},
        {"aaa", "replace", {S("a"), S("b"), I(1)}, "'baa'"},
        {"ab", "replace", {S(""), S("-"), I(2)}, "'-a-b'"},
        {"ab", "replace", {S(""), S("-"), I(0)}, "'ab'"},
        {"aaa", "replace", {S("a"), S("b"), I(-3)}, "'bbb'"},
        {"ab", "replace", {S(""), S("-"), I(10)}, "'-a-b-'"},
        {"aaaa", "replace", {S("aa"), S("b")}, "'bb'"},
        {"héé", "replace", {S("é"), S("e")}, "'hee'"},
        {"abc", "replace", {S("x"), S("y")}, "'abc'"},
        {"é中", "replace", {S(""), S(".")}, "'.é.中.'"},
        {"7", "zfill", {I(3)}, "'007'"},
        {"+7", "zfill", {I(4)}, "'+007'"},
        {"-7", "zfill", {I(4)}, "'-007'"},
        {"abc", "zfill", {I(-5)}, "'abc'"},
        {"é", "zfill", {I(3)}, "'00é'"},
        {"-", "zfill", {I(3)}, "'-00'"},
        {"ab", "center", {I(5), S("*")}, "'**ab*'"},
        {"abc", "center", {I(6)}, "' abc  '"},
        {"a", "center", {I(4)}, "' a  '"},
        {"ab", "center", {I(7)}, "'   ab  '"},
        {"é", "center", {I(4), S("中")}, "'中é中中'"},
        {"ab", "ljust", {I(5)}, "'ab   '"},
        {"ab", "rjust", {I(5), S("0")}, "'000ab'"},
        {"abc", "ljust", {I(-1)}, "'abc'"},
        {"abc", "rjust", {I(3)}, "'abc'"},
        {"123", "isdigit", {}, "True"},
        {"", "isdigit", {}, "False"},
        {"12a", "isdigit", {}, "False"},
        {"", "isascii", {}, "True"},
        {"é", "isascii", {}, "False"},
        {"abc", "isascii", {}, "True"},
        {"abc", "isalpha", {}, "True"},
        {"ab1", "isalpha", {}, "False"},
        {"", "isalpha", {}, "False"},
        {"ABC", "isupper", {}, "True"},
        {"123", "isupper", {}, "False"},
        {"AbC", "isupper", {}, "False"},
        {"abc", "islower", {}, "True"},
        {"a1", "islower", {}, "True"},
        {"aB", "islower", {}, "False"},
        {" \t", "isspace", {}, "True"},
        {"", "isspace", {}, "False"},
        {" a", "isspace", {}, "False"},
        {"　 ", "isspace", {}, "True"},
        {"-", "join", {L({S("a"), S("b"), S("c")})}, "'a-b-c'"},
        {"-", "join", {L({})}, "''"},
        {", ", "join", {T({S("x"), S("y")})}, "'x, y'"},
        {".", "join", {S("abc")}, "'a.b.c'"},
        {"", "join", {L({S("é"), S("中")})}, "'é中'"},
        {"+", "join", {D({{S("k"), I(1)}, {S("j"), I(2)}})}, "'k+j'"},
    };
    // When the padding of center is odd, the width decides which side gets the extra fill. "ab" in
    // width 5 needs 3 fills and puts two on the left, because the width is odd; "abc" in width 6
    // also needs 3 but puts two on the right. Widths count code points too, so "é" in width 4 gets
    // three fills.
    run_str_cases(cases);
}

// Where the runtime's own rules differ from Python's.
TEST(StrMethods, OwnRules) {
    // title starts a word only after whitespace, so the letters after a hyphen, an apostrophe or a
    // digit stay small, and ß at the start becomes SS. The control characters \x1c and \x1f do not
    // count as whitespace here. The literal with \x1f is cut in two because b is a hex digit and
    // would otherwise be read as part of the escape.
    const std::vector<StrCase> cases = {
        {"hello  world", "title", {}, "'Hello  World'"},
        {"hello\tworld", "title", {}, "'Hello\\tworld'"},
        {"x-ray o'neil 3d", "title", {}, "\"X-ray O'neil 3d\""},
        {" ab ", "title", {}, "' Ab '"},
        {"ßa ÉCOLE", "title", {}, "'SSa École'"},
        {"", "title", {}, "''"},
        {"中", "isupper", {}, "True"},
        {"中", "islower", {}, "True"},
        {"\u0663", "isdigit", {}, "False"},
        {"\u0345\u2160\u24b6", "isalpha", {}, "True"},
        {"\u0300", "isalpha", {}, "False"},
        {"a\x1f"
         "b",
         "split",
         {},
         "['a\\x1fb']"},
        {"\x1fx\x1f", "strip", {}, "'\\x1fx\\x1f'"},
        {"\x1c", "isspace", {}, "False"},
        {"ab", "split", {S("")}, "['', 'a', 'b', '']"},
        {"", "split", {S("")}, "['', '']"},
        {"ab", "split", {S(""), I(1)}, "['', 'ab']"},
        {"ab", "split", {S(""), I(2)}, "['', 'a', 'b']"},
        {"ab", "split", {S(""), I(3)}, "['', 'a', 'b', '']"},
        {"ab", "ljust", {I(5), S("xyz")}, "'abxxx'"},
        {"ab", "ljust", {I(5), S("")}, "'ab   '"},
        {"abc", "endswith", {I(5), I(4)}, "False"},  // no suffix: the candidate is never looked at
    };
    // An empty separator cuts at the boundaries, including those before the first and after the
    // last character, and maxsplit limits the cuts. "ab" with 1 gives '' and 'ab', with 2 gives
    // '', 'a' and 'b', and with 3 the last cut adds the closing ''. A long fill text is reduced to
    // its first character, and an empty one falls back to a space.
    run_str_cases(cases);
}

TEST(StrMethods, Refusals) {
    // An integer that does not fit 64 bits is refused as Unsupported, a value of another kind as
    // Type. 1 << 62 does fit, so it passes the argument check and is refused for the size of the
    // result instead.
    const std::vector<StrCase> cases = {
        {"abc", "find", {}, "Type(\"missing argument\")"},
        {"abc", "count", {I(5)}, "Type(\"a str is required\")"},
        {"abc", "find", {S("a"), F(1.5)}, "Type(\"an integer is required\")"},
        {"abc", "find", {S("a"), Pow2(70)}, "Unsupported(\"an integer beyond 64 bits\")"},
        {"abc", "find", {S("a"), I(0), S("x")}, "Type(\"an integer is required\")"},
        {"abc", "index", {S("z")}, "Value(\"substring not found\")"},
        {"abc", "index", {S(""), I(4)}, "Value(\"substring not found\")"},
        {"abc", "index", {S("c"), I(0), I(2)}, "Value(\"substring not found\")"},
        {"abc", "endswith", {}, "Type(\"missing argument\")"},
        {"abc", "endswith", {I(5)}, "Type(\"a str is required\")"},
        {"abc", "endswith", {T({S("x"), I(5)})}, "Type(\"a str is required\")"},
        {"abc", "endswith", {S("c"), S("0")}, "Type(\"an integer is required\")"},
        {"abc", "join", {}, "Type(\"join\")"},
        {"-", "join", {L({S("a"), I(1)})}, "Type(\"a str is required\")"},
        {"-", "join", {I(5)}, "Type(\"object is not iterable\")"},
        {"x", "split", {N()}, "Type(\"a str is required\")"},
        {"x", "split", {S(","), S("1")}, "Type(\"an integer is required\")"},
        {"x", "strip", {N()}, "Type(\"a str is required\")"},
        {"x", "replace", {S("a")}, "Type(\"missing argument\")"},
        {"x", "replace", {S("a"), S("b"), F(1.0)}, "Type(\"an integer is required\")"},
        {"x", "zfill", {}, "Type(\"zfill\")"},
        {"x", "zfill", {F(3.0)}, "Type(\"an integer is required\")"},
        {"x", "zfill", {Pow2(64)}, "Unsupported(\"an integer beyond 64 bits\")"},
        {"x", "zfill", {I(std::int64_t{1} << 62)}, "Overflow"},
        {"x", "center", {}, "Type(\"width\")"},
        {"x", "ljust", {S("4")}, "Type(\"an integer is required\")"},
        {"x", "rjust", {I(4), B(true)}, "Type(\"a str is required\")"},
        {"x", "center", {I(std::int64_t{1} << 62), S("ab")}, "Overflow"},
        {"abc", "capitalize", {}, "Unsupported(\"str.capitalize\")"},
        {"abc", "Upper", {}, "Unsupported(\"str.Upper\")"},
    };
    // Suffixes in a tuple are tried in order and the first match ends the walk. The tuple ("x", 5)
    // therefore reaches the 5 and is refused, while ("c", 5) in the table of Python's results
    // answers True for "abc".
    run_str_cases(cases);
}

// Results beyond the output bound (256 MiB) are refused before they are
// built, so each of these answers at once instead of allocating gigabytes.
TEST(StrMethods, OutputBound) {
    const std::string x_100k(100'000, 'x');
    const RuntimeValue y_100k = S(std::string(100'000, 'y'));
    // The text is kept in a named string because StrCase holds only a string_view of it. The
    // string has to outlive the table, as x_100k does.
    const std::string y_1m_text(1'000'000, 'y');
    const RuntimeValue y_1m = S(y_1m_text);
    const RuntimeValue ten_thousand_x = L(std::vector<RuntimeValue>(10'000, S("x")));
    // The bound is 1 << 28 bytes, and the last rows sit just past it. ljust and zfill to (1 << 28)
    // + 1 are one byte over. For rjust the width is (1 << 27) + 1, so "x" gets 1 << 27 fills of
    // two bytes each, again (1 << 28) + 1 bytes; a check that counted characters would let it
    // through.
    const std::vector<StrCase> cases = {
        {x_100k, "replace", {S(""), y_100k}, "Overflow"},                        // 10 GB
        {x_100k, "replace", {S("x"), S(std::string(10'000, 'y'))}, "Overflow"},  // 1 GB
        {x_100k, "replace", {S("x"), y_100k, I(3000)}, "Overflow"},           // 300 MB: the count is counted
        {y_1m_text, "join", {ten_thousand_x}, "Overflow"},                    // 10 GB of separators
        {"", "join", {L(std::vector<RuntimeValue>(300, y_1m))}, "Overflow"},  // 300 MB of items
        {"x", "center", {I(std::int64_t{1} << 29)}, "Overflow"},
        {"x", "ljust", {I((std::int64_t{1} << 28) + 1)}, "Overflow"},
        {"x", "rjust", {I((std::int64_t{1} << 27) + 1), S("\u00e9")}, "Overflow"},  // two bytes a fill
        {"x", "zfill", {I((std::int64_t{1} << 28) + 1)}, "Overflow"},
    };
    run_str_cases(cases);
    // Within the bound the same calls answer as Python does.
    const ValueResult few = str_method(S(x_100k), "replace", std::vector<RuntimeValue>{S(""), y_100k, I(2)});
    ASSERT_TRUE(few.has_value());
    // Two insertions of 100,000 bytes plus the original 100,000. Without the count the same
    // replacement would need 100,001 insertions, so the size estimate has to take the count into
    // account.
    EXPECT_EQ(str_view(*few).size(), 300'000u);
    const ValueResult joined = str_method(S("y"), "join", std::vector<RuntimeValue>{ten_thousand_x});
    ASSERT_TRUE(joined.has_value());
    // 10,000 items and the 9,999 separators between them, one byte each.
    EXPECT_EQ(str_view(*joined).size(), 19'999u);
}

TEST(StrMethods, ArgumentHelpers) {
    const std::vector<RuntimeValue> args = {S("é"), I(1)};
    EXPECT_EQ(*str_method_arg(args, 0), "é");
    // A wrong kind and an absent argument give different messages, so a caller can tell which of
    // the two happened.
    EXPECT_EQ(str_method_arg(args, 1).error().debug_text(), "Type(\"a str is required\")");
    EXPECT_EQ(str_method_arg(args, 2).error().debug_text(), "Type(\"missing argument\")");

    struct RangeCase {
        std::vector<RuntimeValue> args;
        // Empty when there is no range at all, which is not the same as an empty slice. Start 4 in
        // a text of four characters gives an empty slice at 4, while start 5 gives no value.
        std::optional<std::size_t> start_chars;
        std::string_view slice;
    };
    // The first argument stands where the needle would be; start and stop are read from the two
    // after it. With "aé中b", start -1 becomes 3 and leaves "b", and stop -2 becomes 2 and leaves
    // "aé". None as a start means 0.
    const std::vector<RangeCase> ranges = {
        {{S("x")}, 0, "aé中b"},
        {{S("x"), I(2)}, 2, "中b"},
        {{S("x"), I(-1)}, 3, "b"},
        {{S("x"), I(4)}, 4, ""},
        {{S("x"), I(5)}, std::nullopt, ""},
        {{S("x"), N(), I(-2)}, 0, "aé"},
        {{S("x"), I(1), I(3)}, 1, "é中"},
        {{S("x"), I(3), I(1)}, std::nullopt, ""},
    };
    const RuntimeValue text = S("aé中b");
    for (const RangeCase& c : ranges) {
        SCOPED_TRACE(c.slice);
        auto r = str_start_slice(text, c.args);
        ASSERT_TRUE(r);
        // The result has two layers: the outer one carries a refusal, the inner one says whether
        // the range exists. This has to be an ASSERT because the block below dereferences
        // c.start_chars once *r is known to hold a value.
        ASSERT_EQ(r->has_value(), c.start_chars.has_value());
        if (*r) {
            EXPECT_EQ((*r)->start_chars, *c.start_chars);
            EXPECT_EQ((*r)->slice, c.slice);
        }
    }
}

// Arguments past those a method reads are never looked at.
TEST(StrMethods, ExtraArgumentsIgnored) {
    EXPECT_EQ(call(S("ab"), "upper", {I(1), N()}), "'AB'");
    // The 2.5 would be refused as an integer if split read a third argument, and so would the "x"
    // in the next call if find read a fourth.
    EXPECT_EQ(call(S("a b"), "split", {S(" "), I(-1), F(2.5)}), "['a', 'b']");
    EXPECT_EQ(call(S("abc"), "find", {S("c"), I(0), I(3), S("x")}), "2");
}

}  // namespace
}  // namespace tn::test
