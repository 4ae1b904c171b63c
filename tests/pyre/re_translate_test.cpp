// The translation of Python patterns into the engine's dialect, text for text.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>

#include "pyre/re_translate.hpp"

namespace tn {
namespace {

struct Translation {
    std::string_view pattern;
    bool multiline;
    std::string_view engine_text;
};

constexpr Translation translations[] = {
    {"abc", false, "abc"},
    {"x\\Z", false, "x\\z"},
    {"[\\Z]", false, "[\\Z]"},  // inside a class \Z stays as written
    {"a$", false, "a(?:\\z|(?=\\n\\z))"},
    {"a$", true, "a$"},
    {"[$]", false, "[$]"},
    {"a{,3}", false, "a{0,3}"},
    {"a{2}", false, "a{2}"},
    {"a{2,}", false, "a{2,}"},
    {"a{2,5}", false, "a{2,5}"},
    {"a{}", false, "a\\{\\}"},
    {"a{x}", false, "a\\{x\\}"},
    {"a{,}", false, "a\\{,\\}"},
    {"a{ 2}", false, "a\\{ 2\\}"},
    {"a{1,2,3}", false, "a\\{1,2,3\\}"},
    {"a{-1}", false, "a\\{-1\\}"},
    {"a{2", false, "a\\{2"},
    {"a}", false, "a\\}"},
    {"a{{2}}", false, "a\\{{2}\\}"},
    {"[]a]", false, "[\\]a]"},
    {"[^]a]", false, "[^\\]a]"},
    {"[a[b]", false, "[a\\[b]"},
    {"[a\\]b]", false, "[a\\]b]"},
    {"[{]{2}", false, "[{]{2}"},
    {"\\\\", false, "\\\\"},
    {"\\é", false, "\\é"},
    {"(?P<n>a)(?P=n)\\1", false, "(?P<n>a)(?P=n)\\1"},
    {"é{2}$", false, "é{2}(?:\\z|(?=\\n\\z))"},
    // The groups Python knows after "(?" pass as written.
    {"(?:a)(?#c)(?=a)(?!a)(?<=a)(?<!a)(?>a)(?i)(?-s:a)", false,
     "(?:a)(?#c)(?=a)(?!a)(?<=a)(?<!a)(?>a)(?i)(?-s:a)"},
    {"[(?0)]\\(?0)", false, "[(?0)]\\(?0)"},
    // MULTILINE set inside the pattern keeps "$" for the rest of the group it is set in.
    {"(?m)a$", false, "(?m)a$"},
    {"(?im)^a$", false, "(?im)^a$"},
    {"(?m:a$)b$", false, "(?m:a$)b(?:\\z|(?=\\n\\z))"},
    {"(?-m:a$)b$", true, "(?-m:a(?:\\z|(?=\\n\\z)))b$"},
    {"(?s:(?m)a$)$", false, "(?s:(?m)a$)(?:\\z|(?=\\n\\z))"},
    {"(?i)a$", false, "(?i)a(?:\\z|(?=\\n\\z))"},
    {"[(?m)]\\(?m\\)$", false, "[(?m)]\\(?m\\)(?:\\z|(?=\\n\\z))"},
    // The character escapes the engine does not read become \x{...}, in a class too.
    {"\\u00e9+", false, "\\x{e9}+"},
    {"[\\u0041-\\u005A]", false, "[\\x{41}-\\x{5a}]"},
    {"\\U0001F600", false, "\\x{1f600}"},
    {"\\N{LATIN SMALL LETTER A}{2}", false, "\\x{61}{2}"},
    {"\\N{latin small letter e with acute}", false, "\\x{e9}"},
    {"[\\N{SPACE}]", false, "[\\x{20}]"},
    {"\\\\u0041", false, "\\\\u0041"},
    {"\\v[\\v]", false, "\\x{b}[\\x{b}]"},
    // Not Python's forms: left for the engine to refuse.
    {"\\u12", false, "\\u12"},
    {"\\U00110000", false, "\\U00110000"},
    {"\\ud800", false, "\\ud800"},
    {"\\Na\\N{A", false, "\\Na\\N\\{A"},
};

TEST(ReTranslate, WritesTheEngineDialect) {
    for (const auto& c : translations) {
        SCOPED_TRACE(c.pattern);
        auto text = re_translate(c.pattern, c.multiline);
        ASSERT_TRUE(text);
        EXPECT_EQ(*text, c.engine_text);
    }
}

TEST(ReTranslate, RefusesAFinalBackslash) {
    for (std::string_view pattern : {"\\", "ab\\", "[a\\"}) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_FALSE(text);
        EXPECT_EQ(text.error(), RuntimeError::other("re.error: bad escape (end of pattern)"));
    }
    EXPECT_TRUE(re_translate("ab\\\\", false));
}

// The engine would run recursion, callouts and branch resets, which Python refuses: a recursive
// pattern of alternatives took minutes to search a short text. And it would read \N as "not a
// newline" where Python names a character. Messages as python3 gives them, without the position
// for a character name.
TEST(ReTranslate, RefusesTheGroupExtensionsAndCharacterNamesPythonDoesNotKnow) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"\xc3\x82|(?0)||\xc3\x82", "unknown extension ?0 at position 3"},
        {"(?R)", "unknown extension ?R at position 1"},
        {"a(?&n)", "unknown extension ?& at position 2"},
        {"(?P>n)", "unknown extension ?P> at position 1"},
        {"(?<n>a)", "unknown extension ?<n at position 1"},
        {"(?|a|b)", "unknown extension ?| at position 1"},
        {"(?C1)", "unknown extension ?C at position 1"},
        {"é(?é)", "unknown extension ?é at position 2"},
        {"\\N{NO SUCH NAME}", "undefined character name 'NO SUCH NAME'"},
        {"\\N{}", "undefined character name ''"},
    };
    for (const auto& [pattern, message] : cases) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_FALSE(text) << *text;
        EXPECT_EQ(text.error(), RuntimeError::other("re.error: " + std::string(message)));
    }
}

}  // namespace
}  // namespace tn
