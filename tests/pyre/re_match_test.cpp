// search, match and fullmatch with code-point positions, through the JIT
// code and through the interpreter alike, and the step budget.
#include <gtest/gtest.h>

#include <span>
#include <string>

#include <fmt/format.h>

#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"
#include "re_test_support.hpp"
#include "tn/builtins.hpp"

namespace tn {
namespace {

using re_test::Arg;
using re_test::none_arg;
using re_test::outcome;
using re_test::to_values;

struct MatchCase {
    std::string_view pattern;
    std::string_view function;
    std::initializer_list<Arg> args;
    std::string_view expected;  // python3: repr(re.compile(pattern).<function>(*args))
};

const MatchCase match_cases[] = {
    {"b", "search", {"abc"}, "<re.Match object; span=(1, 2), match='b'>"},
    {"b", "match", {"abc"}, "None"},
    {"b", "match", {"abc", 1}, "<re.Match object; span=(1, 2), match='b'>"},
    {"^b", "match", {"abc", 1}, "None"},
    {"\\Ab", "search", {"ab", 1}, "None"},
    {"bc", "fullmatch", {"abc", 1}, "<re.Match object; span=(1, 3), match='bc'>"},
    {"b", "fullmatch", {"abc", 1, 2}, "<re.Match object; span=(1, 2), match='b'>"},
    {"b", "fullmatch", {"abc", 2, 1}, "None"},
    {"b", "fullmatch", {"abc"}, "None"},
    {"a|ab", "fullmatch", {"ab"}, "<re.Match object; span=(0, 2), match='ab'>"},
    {"a*", "match", {"baa", 1}, "<re.Match object; span=(1, 3), match='aa'>"},
    {"a+", "match", {"baaa", 1, 3}, "<re.Match object; span=(1, 3), match='aa'>"},
    {"a+", "search", {"aaa", 0, 2}, "<re.Match object; span=(0, 2), match='aa'>"},
    {"(?=c)", "search", {"abc", 0, 2}, "None"},
    {"$", "search", {"ab\n", 0, 2}, "<re.Match object; span=(2, 2), match=''>"},
    {"(?<=a)b", "search", {"ab", 1}, "<re.Match object; span=(1, 2), match='b'>"},
    {"", "fullmatch", {""}, "<re.Match object; span=(0, 0), match=''>"},
    {"", "fullmatch", {"abc", 3}, "<re.Match object; span=(3, 3), match=''>"},
    {"x", "search", {"abc", 5}, "None"},
    {"", "search", {"abc", 5}, "<re.Match object; span=(3, 3), match=''>"},
    {"", "search", {"abc", -3, -1}, "<re.Match object; span=(0, 0), match=''>"},
    {"c", "search", {"abc", true}, "<re.Match object; span=(2, 3), match='c'>"},
    {"c", "search", {"abc", 0, none_arg}, "<re.Match object; span=(2, 3), match='c'>"},
    // Positions count code points, not bytes.
    {"b", "search", {"éb"}, "<re.Match object; span=(1, 2), match='b'>"},
    {"é+", "search", {"aééb"}, "<re.Match object; span=(1, 3), match='éé'>"},
    {"b", "match", {"ééb", 2}, "<re.Match object; span=(2, 3), match='b'>"},
    {"é", "search", {"aéé", 0, 2}, "<re.Match object; span=(1, 2), match='é'>"},
    {"(?<=é)b", "search", {"éb"}, "<re.Match object; span=(1, 2), match='b'>"},
    // The end of the text: $ also before a final newline, \Z only at the very end.
    {"a$", "search", {"a"}, "<re.Match object; span=(0, 1), match='a'>"},
    {"a$", "search", {"a\n"}, "<re.Match object; span=(0, 1), match='a'>"},
    {"a$", "search", {"a\nb"}, "None"},
    {"x\\Z", "search", {"x\n"}, "None"},
    {"x\\Z", "search", {"x"}, "<re.Match object; span=(0, 1), match='x'>"},
    // MULTILINE set inside the pattern, for the whole of it or for one group.
    {"(?m)a$", "search", {"a\nb\n"}, "<re.Match object; span=(0, 1), match='a'>"},
    {"(?m)$", "search", {"x\ny"}, "<re.Match object; span=(1, 1), match=''>"},
    {"(?m)^\\w+$", "findall", {"ab\ncd\n"}, "['ab', 'cd']"},
    {"(?m:a$)\\nb", "search", {"a\nb"}, "<re.Match object; span=(0, 3), match='a\\nb'>"},
    {"(?m:)a$", "search", {"a\nb"}, "None"},
    // Python's character escapes: \uXXXX, \UXXXXXXXX and \N{name}, in a class too.
    {"\\u00e9+", "search", {"xééy"}, "<re.Match object; span=(1, 3), match='éé'>"},
    {"[\\u0041-\\u005a]+", "search", {"abCDe"}, "<re.Match object; span=(2, 4), match='CD'>"},
    {"\\U0001F600", "search", {"a😀"}, "<re.Match object; span=(1, 2), match='😀'>"},
    {"\\N{LATIN SMALL LETTER A}+", "search", {"baab"}, "<re.Match object; span=(1, 3), match='aa'>"},
    {"[\\N{DIGIT ONE}-\\N{DIGIT THREE}]+", "findall", {"0123 4"}, "['123']"},
    {"\\N{EM DASH}", "search", {"a\u2014b"}, "<re.Match object; span=(1, 2), match='\u2014'>"},
    {"\\\\u0041", "search", {"\\u0041"}, "<re.Match object; span=(0, 6), match='\\\\u0041'>"},
    {"(?x) a  # \\N or \\Na here\n b", "search", {"ab"}, "<re.Match object; span=(0, 2), match='ab'>"},
    {"\\v", "search", {"a\nb\x0b"}, "<re.Match object; span=(3, 4), match='\\x0b'>"},
    {"[\\v]", "findall", {"a\n\x0b\r"}, "['\\x0b']"},
    // Braces that do not repeat are literals.
    {"a{,3}", "fullmatch", {"aaa"}, "<re.Match object; span=(0, 3), match='aaa'>"},
    {"a{,3}", "fullmatch", {"aaaa"}, "None"},
    {"a{}", "search", {"xa{}"}, "<re.Match object; span=(1, 4), match='a{}'>"},
    {"a{x}", "search", {"a{x}"}, "<re.Match object; span=(0, 4), match='a{x}'>"},
    {"a{2", "search", {"a{2"}, "<re.Match object; span=(0, 3), match='a{2'>"},
    {"a}", "search", {"a}"}, "<re.Match object; span=(0, 2), match='a}'>"},
    {"\\\\", "search", {"a\\b"}, "<re.Match object; span=(1, 2), match='\\\\'>"},
    // Unicode classes and case folding.
    {"\\bfoo\\b", "search", {"a foo b"}, "<re.Match object; span=(2, 5), match='foo'>"},
    {"\\d+", "search", {"x\u0663\u0664y"}, "<re.Match object; span=(1, 3), match='\u0663\u0664'>"},
    {"\\w+", "search", {"  héllo "}, "<re.Match object; span=(2, 7), match='héllo'>"},
    {"\\s+", "sub", {"-", "a\u00a0\u2003b"}, "'a-b'"},
    // \s is str.isspace: the separators U+001C to U+001F are space, U+180E is not.
    {"\\s+",
     "findall",
     {"a\x1c\x1f b\u180e"
      "c"},
     "['\\x1c\\x1f ']"},
    {"[^\\s]+",
     "findall",
     {"a\x1c"
      "b\u180e"
      "c"},
     "['a', 'b\u180e"
     "c']"},
    {"\\S+",
     "findall",
     {"a\x1d"
      "b\u2028"
      "c"},
     "['a', 'b', 'c']"},
    // A comment ends at its ")" and is read no further; a reference takes Python's two digits.
    {"a(?#$)b", "search", {"ab"}, "<re.Match object; span=(0, 2), match='ab'>"},
    {"x(?#c)*", "fullmatch", {"xxx"}, "<re.Match object; span=(0, 3), match='xxx'>"},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\128",
     "search",
     {"abcdefghijkll8"},
     "<re.Match object; span=(0, 14), match='abcdefghijkll8'>"},
    {"(?i)straße", "search", {"STRASSE straße"}, "<re.Match object; span=(8, 14), match='straße'>"},
    {"(?i)É", "search", {"é"}, "<re.Match object; span=(0, 1), match='é'>"},
    // python3's IGNORECASE also joins I, i, U+0130 and U+0131, and three pairs the engine's
    // case folding keeps apart; not at the end of a range.
    {"(?i)i", "findall", {"Ii\u0130\u0131"}, "['I', 'i', '\u0130', '\u0131']"},
    {"(?i)\u0131+", "search", {"xIi\u0130\u0131"}, "<re.Match object; span=(1, 5), match='Ii\u0130\u0131'>"},
    {"(?i)[ai]", "findall", {"\u0130a"}, "['\u0130', 'a']"},
    {"(?i:i)i", "findall", {"\u0131i\u0131\u0131"}, "['\u0131i']"},
    {"(?i)\u0390", "findall", {"\u0390\u1fd3"}, "['\u0390', '\u1fd3']"},
    {"(?i)\u1fe3", "findall", {"\u03b0\u1fe3"}, "['\u03b0', '\u1fe3']"},
    {"(?i)\ufb06", "findall", {"\ufb05\ufb06"}, "['\ufb05', '\ufb06']"},
    {"(?i)[h-j]", "findall", {"Ii\u0130\u0131"}, "['I', 'i', '\u0130', '\u0131']"},
    {"(?i)[^h-j]", "findall", {"Ii\u0130\u0131k"}, "['k']"},
    {"(?i)[\ufb00-\ufb05]", "findall", {"\ufb05\ufb06"}, "['\ufb05', '\ufb06']"},
    {"(?i)\\x69", "findall", {"Ii\u0130\u0131"}, "['I', 'i', '\u0130', '\u0131']"},
    {"(?i)\\111", "findall", {"Ii\u0130\u0131"}, "['I', 'i', '\u0130', '\u0131']"},
    {"(?i)\\0111", "findall", {"\t1I"}, "['\\t1']"},
    {"(?ai)\\113", "findall", {"kK\u212a"}, "['k', 'K']"},
    {"(?ai)\\351", "findall", {"\u00e9\u00c9"}, "['\u00e9']"},
    {"i", "findall", {"Ii\u0130\u0131"}, "['i']"},
    {".", "search", {"\nb"}, "<re.Match object; span=(1, 2), match='b'>"},
    {"(a)|b", "match", {"b"}, "<re.Match object; span=(0, 1), match='b'>"},
    {"(?:a|b)*c", "search", {"ababc"}, "<re.Match object; span=(0, 5), match='ababc'>"},
    // Python's ASCII flag: \w, \d, \s, \b and letter case of ASCII only, for the whole pattern or
    // for one group.
    {"(?a)\\w+", "findall", {"a1\u0663\u00a0 \u00e9kK_x"}, "['a1', 'kK_x']"},
    {"(?a)\\W+", "findall", {"a1\u0663\u00a0 \u00e9kK\u017fsS"}, "['\u0663\u00a0 \u00e9', '\u017f']"},
    {"(?a)\\d", "findall", {"a1\u0663"}, "['1']"},
    {"(?a)\\s", "findall", {"\t\x1c\u00a0 "}, "['\\t', ' ']"},
    {"(?a)\\S+", "findall", {"a\x1c\u00a0 b"}, "['a\\x1c\u00a0', 'b']"},
    {"(?a)\\b\\w+\\b", "findall", {"caf\u00e9 bar"}, "['caf', 'bar']"},
    {"(?a)\\B.", "findall", {"ab\u00e9"}, "['b']"},
    {"(?a)[\\w-]+", "findall", {"a-\u00e9"}, "['a-']"},
    {"(?a)[^\\W]+", "findall", {"ab\u00e9"}, "['ab']"},
    {"(?a:\\w)\\w", "findall", {"\u00e9\u00e9a\u00e9"}, "['a\u00e9']"},
    {"(?ai)k+", "findall", {"kK\u212a"}, "['kK']"},
    {"(?ai)[a-z]+", "findall", {"kK\u212a\u017fsS"}, "['kK', 'sS']"},
    {"(?ai)[^k]+", "findall", {"kK\u212ax"}, "['\u212ax']"},
    {"(?ai)[k-]+", "findall", {"-kK\u212a"}, "['-kK']"},
    {"(?ai)\u00e9", "findall", {"\u00e9\u00c9"}, "['\u00e9']"},
    {"(?ai)\\xe9", "findall", {"\u00e9\u00c9"}, "['\u00e9']"},
    {"(?i)(?a:\u00e9)\u00e9", "findall", {"\u00e9\u00c9"}, "['\u00e9\u00c9']"},
    {"[\\S]+", "findall", {"a\x1c\u180eb c"}, "['a', '\u180eb', 'c']"},
    {"[^\\S]", "findall", {"a\x1c\u180e"}, "['\\x1c']"},
    {"[\\S\\s]+", "findall", {"a\x1c\u180e"}, "['a\\x1c\u180e']"},
    // Under VERBOSE spaces and comments are skipped between items, in a group of its own too.
    {"(?x)a *", "fullmatch", {"aaa"}, "<re.Match object; span=(0, 3), match='aaa'>"},
    {"a(?x: b *)c d", "fullmatch", {"abbc d"}, "<re.Match object; span=(0, 6), match='abbc d'>"},
    {"(?x)(?-x:a b)c # c", "fullmatch", {"a bc"}, "<re.Match object; span=(0, 4), match='a bc'>"},
    {"(?x)a\u2028b", "fullmatch", {"a\u2028b"}, "<re.Match object; span=(0, 3), match='a\u2028b'>"},
    // \B matches nowhere in an empty text.
    {"\\B", "findall", {""}, "[]"},
    {"(?a)\\B", "findall", {""}, "[]"},
    {"\\B", "findall", {"ab"}, "['']"},
};

void check_match_cases() {
    for (const auto& c : match_cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + std::string(c.function));
        const std::vector<RuntimeValue> args = to_values(c.args);
        EXPECT_EQ(outcome(re_compile_value(c.function, make_str(c.pattern), args)), c.expected);
    }
}

class ReMatchBothEngines : public ::testing::TestWithParam<bool> {
  protected:
    void SetUp() override { re_set_jit_enabled(GetParam()); }
    void TearDown() override { re_set_jit_enabled(true); }
};

TEST_P(ReMatchBothEngines, MatchesPython) {
    check_match_cases();
}

// Exponential backtracking stops at the budget with the engine's message.
TEST_P(ReMatchBothEngines, RunawaySearchStops) {
    const std::string text = std::string(40, 'a') + "c";
    for (std::string_view fn : {"search", "match", "fullmatch", "findall", "split"}) {
        SCOPED_TRACE(fn);
        EXPECT_EQ(outcome(re_compile_value(fn, make_str("(a+)+$"), to_values({text}))),
                  "Other(\"re.error: match limit exceeded\")");
    }
    EXPECT_EQ(outcome(re_compile_value("sub", make_str("(a+)+$"), to_values({"-", text}))),
              "Other(\"re.error: match limit exceeded\")");
}

// A long repetition of a group is deep backtracking, well within the budget.
TEST_P(ReMatchBothEngines, LongGroupRepetition) {
    std::string text;
    for (int i = 0; i < 5000; ++i) text += "ab";
    text += 'c';
    auto m = re_compile_value("search", make_str("(?:a|b)*c"), to_values({text}));
    ASSERT_TRUE(m);
    EXPECT_EQ(outcome(match_method(*m, "span", {})), "(0, 10001)");
}

// A walk of searches checks the text's UTF-8 once; bytes that are not UTF-8,
// anywhere after the walk's start, still match nothing and count one position each.
TEST_P(ReMatchBothEngines, InvalidUtf8LaterInTheText) {
    struct Case {
        std::string_view function, pattern;
        std::initializer_list<re_test::Arg> args;
        std::string_view expected;
    };
    const Case cases[] = {
        {"findall", ".", {"ab\xff"}, "['a', 'b']"},
        {"findall",
         ".",
         {"\xe9\xff"
          "c\xc3\xa9"},
         "['c', '\u00e9']"},
        {"findall", "", {"a\xff"}, "['', '', '']"},
        {"findall",
         ".",
         {"a\xff"
          "bc",
          2},
         "['b', 'c']"},
        {"split",
         "b",
         {"ab\xff"
          "bc"},
         "['a', '\xff"
         "', 'c']"},
        {"sub",
         "b",
         {"-",
          "ab\xff"
          "b"},
         "'a-\xff"
         "-'"},
        {"search",
         "c",
         {"a\xff"
          "bc",
          1},
         "<re.Match object; span=(3, 4), match='c'>"},
        {"findall",
         "\\w+",
         {"caf\xc3\xa9 na\xc3\xafve"},
         "['caf\u00e9', 'na\u00efve']"},  // valid: checked once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " " + std::string(c.pattern));
        EXPECT_EQ(outcome(re_compile_value(c.function, make_str(c.pattern), to_values(c.args))), c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(JitAndInterpreter, ReMatchBothEngines, ::testing::Bool());

// endpos is honoured whenever a third argument is given; later ones are ignored.
TEST(ReMatch, FourArgumentEndpos) {
    const RuntimeValue p = make_str("c");
    EXPECT_EQ(outcome(re_compile_value("search", p, to_values({"abc", 0, 2, 7}))), "None");
    EXPECT_EQ(outcome(re_compile_value("search", p, to_values({"abc", 0, none_arg, 7}))),
              "<re.Match object; span=(2, 3), match='c'>");
    EXPECT_EQ(outcome(re_compile_value("match", make_str("ab"), to_values({"abc", 0, 1, 7}))), "None");
    EXPECT_EQ(outcome(re_compile_value("findall", make_str("."), to_values({"abc", 0, 2, 7}))), "['a', 'b']");
}

struct SpanCase {
    std::string_view pattern;
    int pos;
    std::string_view expected;  // python3: repr(re.compile(pattern).search(text, pos))
};

void expect_spans(const std::string& text, std::span<const SpanCase> cases) {
    const RuntimeValue subject = make_str(text);
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        const RuntimeValue args[] = {subject, RuntimeValue::integer(c.pos)};
        EXPECT_EQ(outcome(re_compile_value("search", make_str(c.pattern), args)), c.expected);
    }
}

// Spans in a text long enough that its code points are found through the
// text's kept measure, the end of each match counted from its start.
TEST(ReMatch, SpansInALongText) {
    std::string text;
    for (int i = 0; i < 70; ++i) text += "é";
    text += "xab";
    for (int i = 0; i < 40; ++i) text += "ü";
    text += std::string(100, 'a') + "€b";
    const SpanCase cases[] = {
        {"b.ü", 0, "<re.Match object; span=(72, 75), match='büü'>"},
        {"üa", 80, "<re.Match object; span=(112, 114), match='üa'>"},
        {"a€", 10, "<re.Match object; span=(212, 214), match='a€'>"},
        {"€b", 150, "<re.Match object; span=(213, 215), match='€b'>"},
        {"éx", 3, "<re.Match object; span=(69, 71), match='éx'>"},
        {"a", 71, "<re.Match object; span=(71, 72), match='a'>"},
    };
    expect_spans(text, cases);
}

// Past a long ASCII stretch a code point is found where the measure's block would lie in ASCII,
// and after the first other character by searching the measure: matches on both sides of it.
TEST(ReMatch, SpansAfterALongAsciiStretch) {
    const std::string text =
        std::string(300, 'a') + "é" + std::string(200, 'b') + "€" + std::string(70, 'c') + "xééé";
    const SpanCase cases[] = {
        {"aé", 0, "<re.Match object; span=(299, 301), match='aé'>"},
        {"é", 250, "<re.Match object; span=(300, 301), match='é'>"},
        {"b€c", 320, "<re.Match object; span=(500, 503), match='b€c'>"},
        {"cx", 600, "None"},
        {"xé", 450, "<re.Match object; span=(572, 574), match='xé'>"},
        {"a", 299, "<re.Match object; span=(299, 300), match='a'>"},
        {"é+$", 570, "<re.Match object; span=(573, 576), match='ééé'>"},
    };
    expect_spans(text, cases);
}

// A subject with bytes that are not UTF-8: they match nothing and count one position each.
TEST(ReMatch, InvalidUtf8Subject) {
    const RuntimeValue text = make_str(
        "b\xff"
        "ab");
    EXPECT_EQ(outcome(re_compile_value("search", make_str("a"), std::span<const RuntimeValue>(&text, 1))),
              "<re.Match object; span=(2, 3), match='a'>");
    EXPECT_EQ(outcome(re_compile_value("findall", make_str("."), std::span<const RuntimeValue>(&text, 1))),
              "['b', 'a', 'b']");
}

// A text measured well formed and then grown in place by bytes that are not UTF-8 is not
// searched as if it were still well formed.
TEST(ReMatch, ATextGrownInPlaceIsCheckedAgain) {
    const RuntimeValue a = make_str("a");
    for (std::string_view tail : {std::string_view("\xed\xa0\x80"
                                                   "a"),
                                  std::string_view("\xff"
                                                   "a")}) {
        RuntimeValue text = make_str("\xc3\xa9");
        EXPECT_EQ(outcome(re_compile_value("search", a, std::span<const RuntimeValue>(&text, 1))), "None");
        ASSERT_TRUE(value_add_assign(text, make_str(tail)));
        const std::string span =
            "span=(" + std::to_string(tail.size()) + ", " + std::to_string(tail.size() + 1) + ")";
        EXPECT_EQ(outcome(re_compile_value("search", a, std::span<const RuntimeValue>(&text, 1))),
                  "<re.Match object; " + span + ", match='a'>");
    }
}

struct PositionCase {
    std::string_view text;
    std::int64_t pos;
    std::optional<std::int64_t> endpos;
    std::size_t start, end;
};

TEST(ReMatch, CharPositionsToBytes) {
    const PositionCase cases[] = {
        {"abc", 0, std::nullopt, 0, 3},
        {"abc", -5, std::nullopt, 0, 3},
        {"abc", 9, std::nullopt, 3, 3},
        {"abc", 1, 2, 1, 2},
        {"abc", 2, -1, 2, 0},
        {"éaé", 1, 2, 2, 3},
        {"éaé", 3, 9, 5, 5},
        {"0123456789abcdé", 14, 15, 14, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{} {}", c.text, c.pos));
        const auto [start, end] = char_positions_to_bytes(make_str(c.text), c.pos, c.endpos);
        EXPECT_EQ(start, c.start);
        EXPECT_EQ(end, c.end);
    }
}

TEST(ReMatch, ModeAndPatternArguments) {
    const RuntimeValue text = make_str("abc");
    EXPECT_EQ(outcome(pattern_match(make_str("b"), "search", text)),
              "<re.Match object; span=(1, 2), match='b'>");
    EXPECT_EQ(outcome(pattern_match(make_str("b"), "scan", text)), "Unsupported(\"re.scan\")");
    EXPECT_EQ(outcome(pattern_match(RuntimeValue::integer(5), "search", text)),
              "Type(\"a str is required\")");
    EXPECT_EQ(outcome(pattern_match(make_str("b"), "search", RuntimeValue::integer(5))),
              "Type(\"a str is required\")");
}

}  // namespace
}  // namespace tn
