// The translation of Python patterns into the engine's dialect, text for text.
#include <gtest/gtest.h>

#include <span>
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
    // A group reference of Python's one or two digits, kept from the engine's reading of more.
    {"(a)\\1", false, "(a)\\1"},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\128", false, "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\g{12}8"},
    {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\120", false, "(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)(l)\\120"},
    {"\\101\\0\\07[\\1\\101]", false, "\\101\\0\\07[\\1\\101]"},
    {"(?:a)(?P<n>b)\\1", false, "(?:a)(?P<n>b)\\1"},
    // The escapes Python knows pass as written; in a verbose pattern nothing is checked.
    {"\\A\\b\\B\\d\\D\\w\\W\\a\\f\\n\\r\\t\\x41\\-\\ [\\b\\d\\x41\\]]", false,
     "\\A\\b(?!\\A\\z)\\B\\d\\D\\w\\W\\a\\f\\n\\r\\t\\x41\\-\\ [\\b\\d\\x41\\]]"},
    // Python's \s is str.isspace: U+001C to U+001F are in it, U+180E is not, as the engine has them;
    // \S in a class is the rest.
    {"a\\s+[\\s,][^\\s]\\S[\\S]", false,
     "a[\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}]+"
     "[\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000},]"
     "[^\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}]"
     "[^\\t-\\r\\x1c-\\x20\\x85\\xa0\\x{1680}\\x{2000}-\\x{200a}\\x{2028}\\x{2029}\\x{202f}\\x{205f}\\x{3000}]"
     "[\\x{0}-\\x{8}\\x{e}-\\x{1b}\\x{21}-\\x{84}\\x{86}-\\x{9f}\\x{a1}-\\x{167f}\\x{1681}-\\x{1fff}\\x{200b}-"
     "\\x{2027}\\x{202a}-\\x{202e}\\x{2030}-\\x{205e}\\x{2060}-\\x{2fff}\\x{3001}-\\x{10ffff}]"},
    {"(?x)a # \\h \\1", false, "(?x)a # \\h \\1"},
    // A comment is Python's to its first ")" that no backslash escapes; written where the engine
    // would end it alike, and read no further.
    {"a(?#$)b$", false, "a(?#$)b(?:\\z|(?=\\n\\z))"},
    {"a(?#[)b]", false, "a(?#[)b]"},
    {"a(?#\\))b", false, "ab"},
    {"(a)\\1(?#\\))0", false, "(a)\\1(?:)0"},
    {"x(?#c)*", false, "x(?#c)*"},
    {"(?#c)(?i)(?m)a", false, "(?#c)(?i)(?m)a"},
    // Python's "u" is a str pattern's own matching; the engine knows no such flag.
    {"(?u)a(?iu:b)(?u-i:c)", false, "(?)a(?i:b)(?-i:c)"},
    {"(?(2)a|b)(a)(b)(?P<n>x)(?(n)y)(?P<_é1>z)(?P=_é1)", false,
     "(?(2)a|b)(a)(b)(?P<n>x)(?(n)y)(?P<_é1>z)(?P=_é1)"},
    // Repetitions with their one modifier, and groups that a repetition may follow.
    {"a*?b+?c??d{2}?e*+f{1,2}+", false, "a*?b+?c??d{2}?e*+f{1,2}+"},
    {"(?=a)*(?<=a)?(?:)*()*(a)+[a]*.*\\d*\\1+(?P<n>x)(?P=n)*", false,
     "(?=a)*(?<=a)?(?:)*()*(a)+[a]*.*\\d*\\1+(?P<n>x)(?P=n)*"},
    {"(?(1)a|b)(c)", false, "(?(1)a|b)(c)"},
    {"a{2,2}a{02,10}", false, "a{2,2}a{02,10}"},
    {"é{2}$", false, "é{2}(?:\\z|(?=\\n\\z))"},
    // The groups Python knows after "(?" pass as written.
    {"(?i)(?:a)(?#c)(?=a)(?!a)(?<=a)(?<!a)(?>a)(?-s:a)", false,
     "(?i)(?:a)(?#c)(?=a)(?!a)(?<=a)(?<!a)(?>a)(?-s:a)"},
    {"[(?0)]\\(?0\\)", false, "[(?0)]\\(?0\\)"},
    // MULTILINE set inside the pattern keeps "$" for the rest of the group it is set in.
    {"(?m)a$", false, "(?m)a$"},
    {"(?im)^a$", false, "(?im)^a$"},
    {"(?m:a$)b$", false, "(?m:a$)b(?:\\z|(?=\\n\\z))"},
    {"(?-m:a$)b$", true, "(?-m:a(?:\\z|(?=\\n\\z)))b$"},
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
    {"\\ud800", false, "\\ud800"},
    // A verbose pattern's spaces and comments as they stand, whatever a comment holds; the
    // Pattern_White_Space characters that python3 matches by their code.
    {"(?x)a # \\Na\\N{A \\q\n b", false, "(?x)a # \\Na\\N{A \\q\n b"},
    {"(?x)a\u2028b[\u2028]", false, "(?x)a\\x{2028}b[\u2028]"},
};

// Each pattern refused with "re.error: " and its message.
void expect_refusals(std::span<const std::pair<std::string_view, std::string_view>> cases) {
    for (const auto& [pattern, message] : cases) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_FALSE(text) << *text;
        EXPECT_EQ(text.error(), RuntimeError::other("re.error: " + std::string(message)));
    }
}

// Under IGNORECASE the letters python3 alone joins are written as all of their kind.
TEST(ReTranslate, WritesTheCaseEquivalentsOfIgnorecase) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"ai[i]", "a[Ii\u0130\u0131][iIi\u0130\u0131]"},
        {"[a-i][^i-k]\\x69", "[a-iIi\u0130\u0131][^i-kIi\u0130\u0131][Ii\u0130\u0131]"},
        {"[\\x41-\\x4a-][\ufb00-\ufb05]\\u0131",
         "[\\x41-\\x4a\\-Ii\u0130\u0131][\ufb00-\ufb05\ufb05\ufb06][Ii\u0130\u0131]"},
        {"(?-i:i)\u0131", "(?-i:i)[Ii\u0130\u0131]"},
        {"\u1fd3\u03b0\ufb05", "[\u0390\u1fd3][\u03b0\u1fe3][\ufb05\ufb06]"},
    };
    for (const auto& [pattern, engine_text] : cases) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false, false, true);
        ASSERT_TRUE(text) << text.error().debug_text();
        EXPECT_EQ(*text, engine_text);
    }
    EXPECT_EQ(*re_translate("(?i:i)i", false), "(?i:[Ii\u0130\u0131])i");
}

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
// newline" where Python names a character. Messages and positions as python3 gives them.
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
        {"\\N{NO SUCH NAME}", "undefined character name 'NO SUCH NAME' at position 0"},
        {"é[a\\N{x y}]", "undefined character name 'x y' at position 3"},
        {"\\N{}", "missing character name at position 3"},
        {"x\\N{", "missing character name at position 4"},
        {"\\N{\\x41}", "undefined character name '\\\\x41' at position 0"},
        {"\\N{a'b}", "undefined character name \"a'b\" at position 0"},
        {"(?P<a\\b>x)", "bad character in group name 'a\\\\b' at position 4"},
        {"[\\N{}]", "missing character name at position 4"},
        {"a\\N{EM DASH", "missing }, unterminated name at position 4"},
        {"\\Na", "missing { at position 2"},
        {"[\\N]", "missing { at position 3"},
        {"a\\N", "missing { at position 3"},
    };
    expect_refusals(cases);
}

// The engine reads escapes of its own that Python refuses (\z is the end, \h a blank, \K drops
// what matched, \Q quotes), takes \1 before its group opens or while it is open, and reads \x
// with fewer digits or in braces. Messages and positions as python3 gives them.
TEST(ReTranslate, RefusesTheEscapesAndGroupReferencesPythonRefuses) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"a\\z", "bad escape \\z at position 1"},
        {"\\h", "bad escape \\h at position 0"},
        {"é\\K", "bad escape \\K at position 1"},
        {"\\Qa.\\E", "bad escape \\Q at position 0"},
        {"\\e\\G\\R\\X", "bad escape \\e at position 0"},
        {"\\cA", "bad escape \\c at position 0"},
        {"\\o{101}", "bad escape \\o at position 0"},
        {"\\p{L}", "bad escape \\p at position 0"},
        {"(a)\\g{1}", "bad escape \\g at position 3"},
        {"(?P<n>a)\\k<n>", "bad escape \\k at position 8"},
        {"[\\Z]", "bad escape \\Z at position 1"},
        {"[a\\A]", "bad escape \\A at position 2"},
        {"[\\h]", "bad escape \\h at position 1"},
        {"[\\8]", "bad escape \\8 at position 1"},
        {"\\x4", "incomplete escape \\x4 at position 0"},
        {"\\x{41}", "incomplete escape \\x at position 0"},
        {"[\\xg]", "incomplete escape \\x at position 1"},
        {"\\u12", "incomplete escape \\u12 at position 0"},
        {"\\U0001F60", "incomplete escape \\U0001F60 at position 0"},
        {"\\U00110000", "bad escape \\U00110000 at position 0"},
        {"\\477", "octal escape value \\477 outside of range 0-0o377 at position 0"},
        {"\\1(a)", "invalid group reference 1 at position 1"},
        {"(a)\\2", "invalid group reference 2 at position 4"},
        {"(a)\\10", "invalid group reference 10 at position 4"},
        {"(a)\\18", "invalid group reference 18 at position 4"},
        {"\\8", "invalid group reference 8 at position 1"},
        {"(?:a)\\1", "invalid group reference 1 at position 6"},
        {"(a\\1)", "cannot refer to an open group at position 2"},
        {"(?P<n>(a)\\1)\\2", "cannot refer to an open group at position 9"},
    };
    expect_refusals(cases);
    auto verbose = re_translate("a \\h \\1", false, true);
    ASSERT_FALSE(verbose);
    EXPECT_EQ(verbose.error(), RuntimeError::other("re.error: bad escape \\h at position 2"));
}

// The engine refuses most of these too, in its own words, and runs a few that Python refuses
// ("$*", a name referred to before its group, a group referring to itself by name).
TEST(ReTranslate, RefusesRepetitionsGroupsAndClassesAsPythonDoes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"*a", "nothing to repeat at position 0"},
        {"a|?", "nothing to repeat at position 2"},
        {"(*)", "nothing to repeat at position 1"},
        {"(?:+)", "nothing to repeat at position 3"},
        {"^*", "nothing to repeat at position 1"},
        {"$*", "nothing to repeat at position 1"},
        {"\\b+", "nothing to repeat at position 2"},
        {"\\A*", "nothing to repeat at position 2"},
        {"(?i)*", "nothing to repeat at position 4"},
        {"(?#c)*", "nothing to repeat at position 5"},
        {"{1}", "nothing to repeat at position 0"},
        {"a**", "multiple repeat at position 2"},
        {"é**", "multiple repeat at position 2"},
        {"a?*", "multiple repeat at position 2"},
        {"a+?+", "multiple repeat at position 3"},
        {"a{2}??", "multiple repeat at position 5"},
        {"a*{2}", "multiple repeat at position 2"},
        {"a{1}{2}", "multiple repeat at position 4"},
        {"(a)**", "multiple repeat at position 4"},
        {"a{3,2}", "min repeat greater than max repeat at position 2"},
        {"a{10,9}", "min repeat greater than max repeat at position 2"},
        {"{3,2}", "min repeat greater than max repeat at position 1"},
        {"a*{3,2}", "min repeat greater than max repeat at position 3"},
        {"a)", "unbalanced parenthesis at position 1"},
        {"a(?#(?m))$", "unbalanced parenthesis at position 8"},
        {"(a", "missing ), unterminated subpattern at position 0"},
        {"a(?:b", "missing ), unterminated subpattern at position 1"},
        {"((a)", "missing ), unterminated subpattern at position 0"},
        {"((a", "missing ), unterminated subpattern at position 1"},
        {"a(?#\\)b", "missing ), unterminated comment at position 1"},
        {"[a", "unterminated character set at position 0"},
        {"é[]", "unterminated character set at position 1"},
        {"([^]", "unterminated character set at position 1"},
        {"(?P<n>a)(?P=m)", "unknown group name 'm' at position 12"},
        {"(?P=n)(?P<n>a)", "unknown group name 'n' at position 4"},
        {"(?P<n>a(?P=n))", "cannot refer to an open group at position 11"},
        {"(?P<a>x)(?P<a>y)", "redefinition of group name 'a' as group 2; was group 1 at position 12"},
        // Flags for the whole pattern come before anything else, as python3 3.11 requires.
        {"(?i)a(?m)b", "global flags not at the start of the expression at position 5"},
        {"(?s:(?m)a$)$", "global flags not at the start of the expression at position 4"},
        {"a|(?i)b", "global flags not at the start of the expression at position 2"},
        {"^(?i)a", "global flags not at the start of the expression at position 1"},
        // python3's reading of flag letters, of names and of a condition's group.
        {"(?-i)a", "missing : at position 4"},
        {"(?-:a)", "missing flag at position 3"},
        {"(?i-:a)", "missing flag at position 4"},
        {"(?i-i:a)", "bad inline flags: flag turned on and off at position 5"},
        {"(?L)a", "bad inline flags: cannot use 'L' flag with a str pattern at position 3"},
        {"(?iL)a", "bad inline flags: cannot use 'L' flag with a str pattern at position 4"},
        {"(?au)x", "bad inline flags: flags 'a', 'u' and 'L' are incompatible at position 4"},
        {"(?auL)x", "bad inline flags: flags 'a', 'u' and 'L' are incompatible at position 4"},
        {"(?aLu)x", "bad inline flags: cannot use 'L' flag with a str pattern at position 4"},
        {"(?-u:x)", "bad inline flags: cannot turn off flags 'a', 'u' and 'L' at position 4"},
        {"(?i-ia:x)", "bad inline flags: cannot turn off flags 'a', 'u' and 'L' at position 6"},
        {"(?a-u)x", "bad inline flags: cannot turn off flags 'a', 'u' and 'L' at position 5"},
        {"(?-u", "bad inline flags: cannot turn off flags 'a', 'u' and 'L' at position 4"},
        {"(?L", "bad inline flags: cannot use 'L' flag with a str pattern at position 3"},
        {"(?", "unexpected end of pattern at position 2"},
        {"(?i", "missing -, : or ) at position 3"},
        {"(?i!", "missing -, : or ) at position 3"},
        {"(?ie", "unknown flag at position 3"},
        {"(?i-", "missing flag at position 4"},
        {"(?i-!", "missing flag at position 4"},
        {"(?i-e:x)", "unknown flag at position 4"},
        {"(?-i", "missing : at position 4"},
        {"(?i-m!", "missing : at position 5"},
        {"(?i-i", "missing : at position 5"},
        {"(?i-mi:x)", "bad inline flags: flag turned on and off at position 6"},
        {"(?P<>a)", "missing group name at position 4"},
        {"(?P<n>a)(?P=", "missing group name at position 12"},
        {"(?()a)", "missing group name at position 3"},
        {"(?P", "unexpected end of pattern at position 3"},
        {"(?P<n", "missing >, unterminated name at position 4"},
        {"(?P<n>a)(?P=n", "missing ), unterminated name at position 12"},
        {"(?(1", "missing ), unterminated name at position 3"},
        {"(a)(?(1)a|b|c)", "conditional backref with more than two branches at position 11"},
        {"\\S{,2}(?#c)??", "multiple repeat at position 11"},
        {"(?\\A)", "unknown extension ?\\A at position 1"},
        {"a(?\\\u00e9)", "unknown extension ?\\\u00e9 at position 2"},
        // A verbose pattern is checked too, its spaces and comments skipped.
        {"(?x)a * *", "multiple repeat at position 8"},
        {"(?x)a*  ?", "multiple repeat at position 8"},
        {"(?x) *", "nothing to repeat at position 5"},
        {"(?x:a) \\h", "bad escape \\h at position 7"},
        {"(?x)a#\\h\n\\q", "bad escape \\q at position 9 (line 2, column 1)"},
        {"(?x)\\N {EM DASH}", "missing { at position 6"},
        // A pattern of more than one line: the line and column too.
        {"a\n\\q", "bad escape \\q at position 2 (line 2, column 1)"},
        {"\\q\na", "bad escape \\q at position 0 (line 1, column 1)"},
        {"\u00e9\n\u00fcx\n[z-a]", "bad character range z-a at position 6 (line 3, column 2)"},
        {"a\n(?z)", "unknown extension ?z at position 3 (line 2, column 2)"},
        {"(?P<a-b>x)", "bad character in group name 'a-b' at position 4"},
        {"(?P<1>a)", "bad character in group name '1' at position 4"},
        {"(?P<a b>x)", "bad character in group name 'a b' at position 4"},
        {"(?P=1)", "bad character in group name '1' at position 4"},
        {"(?(1)a|b)", "invalid group reference 1 at position 3"},
        {"(a)(?(2)a|b)", "invalid group reference 2 at position 6"},
        {"(?(0)a|b)", "bad group number at position 3"},
        {"(?(n)a|b)", "unknown group name 'n' at position 3"},
        {"(?(1a)a|b)", "bad character in group name '1a' at position 3"},
    };
    expect_refusals(cases);
}

// The engine says only that a range is out of order or invalid. python3 names the range's two
// tokens, a backslash and one character for an escape, and counts the position back from the
// range's end by their lengths.
TEST(ReTranslate, RefusesTheClassRangesPythonRefuses) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"[z-a]", "bad character range z-a at position 1"},
        {"[^z-a]", "bad character range z-a at position 2"},
        {"[é-a]", "bad character range é-a at position 1"},
        {"[\xf0\x9f\x98\x80-a]", "bad character range \xf0\x9f\x98\x80-a at position 1"},
        {"[b-a-z]", "bad character range b-a at position 1"},
        {"[%-!]", "bad character range %-! at position 1"},
        {"[\\d-z]", "bad character range \\d-z at position 1"},
        {"[a-\\w]", "bad character range a-\\w at position 1"},
        {"[\\s-\\S]", "bad character range \\s-\\S at position 1"},
        {"[\\x7a-a]", "bad character range \\x-a at position 3"},
        {"[a\\x7a-a]", "bad character range \\x-a at position 4"},
        {"[\\u00e9-a]", "bad character range \\u-a at position 5"},
        {"[\\N{LATIN SMALL LETTER B}-a]", "bad character range \\N-a at position 23"},
        {"x[\\n-\\t]", "bad character range \\n-\\t at position 2"},
        {"[\\101-\\100]", "bad character range \\1-\\1 at position 5"},
        {"[]-\\x00]", "bad character range ]-\\x at position 3"},
        {"[\\é-a]", "bad character range \\é-a at position 1"},
        {"[z-a\\q]", "bad character range z-a at position 1"},
        {"[\\q-a]", "bad escape \\q at position 1"},
    };
    expect_refusals(cases);
    for (std::string_view pattern : {"[a-]", "[-a]", "[\\w-]", "[a-c-e]", "[\\--a]", "[---]", "[a-a]",
                                     "[\\0-\\x00]", "[\\x41-\\x5a]", "[\\t-\\r]"}) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_TRUE(text) << text.error().debug_text();
        EXPECT_EQ(*text, pattern);
    }
}

// Python's ASCII flag is no flag of the engine's: the escapes it changes are written as ASCII
// classes, and under IGNORECASE its letters' other case is spelt out where the engine would fold
// more (k to the Kelvin sign).
TEST(ReTranslate, WritesTheAsciiFlagOut) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"(?a)\\w\\W[\\d\\S]",
         "(?)[A-Za-z0-9_][^A-Za-z0-9_][0-9\\x{0}-\\x{8}\\x{e}-\\x{1f}\\x{21}-\\x{10ffff}]"},
        {"(?ai)k\\b[k-]",
         "(?i)(?-i:[kK])(?-i:(?<=[A-Za-z0-9_])(?![A-Za-z0-9_])|(?<![A-Za-z0-9_])(?=[A-Za-z0-9_]))(?-i:[k\\-\\x{4b}-\\x{4b}])"},
        {"(?a:x)\\B\\w", "(?:x)(?!\\A\\z)\\B\\w"},
    };
    for (const auto& [pattern, engine_text] : cases) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_TRUE(text) << text.error().debug_text();
        EXPECT_EQ(*text, engine_text);
    }
}

// Flags "a" and "u" for the whole pattern clash once it is read, before a ")" too many.
TEST(ReTranslate, RefusesTheAsciiAndUnicodeFlagsTogether) {
    for (std::string_view pattern : {"(?a)(?u)x", "(?u)(?a)x", "(?a)(?u)x)"}) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_FALSE(text) << *text;
        EXPECT_EQ(text.error(), RuntimeError::value("ASCII and UNICODE flags are incompatible"));
    }
    auto set = re_translate("(?a)(?u)[", false);
    ASSERT_FALSE(set);
    EXPECT_EQ(set.error(), RuntimeError::other("re.error: unterminated character set at position 8"));
    EXPECT_TRUE(re_translate("(?a)(?u:x)", false));
}

// A bound of 2**32 - 1 or more overflows, before anything else is asked of the repetition.
TEST(ReTranslate, RefusesTheBoundsThatOverflowInPython) {
    for (std::string_view pattern :
         {"a{4294967295}", "a{1,4294967296}", "a{4294967296,}", "a{,4294967295}", "a{99999999999999999999}",
          "a{4294967296,5}", "a*{4294967296}", "(a{4294967296}"}) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_FALSE(text) << *text;
        EXPECT_EQ(text.error(), RuntimeError::overflow());
    }
    for (std::string_view pattern :
         {"a{4294967294}", "a{00000000004294967294}", "a{4294967296", "[a{4294967296}]"}) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_TRUE(text) << text.error().debug_text();
    }
}

// python3 takes a look-behind of a single width only, counting a reference as wide as its group
// and a condition as wide as its branches; within one it refers to no group of its own.
TEST(ReTranslate, RefusesTheLookBehindsPythonRefuses) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"(?<=a|bc)x", "look-behind requires fixed-width pattern"},
        {"(?<!ab|c)x", "look-behind requires fixed-width pattern"},
        {"(?<=a|(?:b|cd))", "look-behind requires fixed-width pattern"},
        {"(?<=\\N{LATIN SMALL LETTER A}|cd)x", "look-behind requires fixed-width pattern"},
        {"(cd|e)(?<=\\1)", "look-behind requires fixed-width pattern"},
        {"(a)(?<=\\1|cd)x", "look-behind requires fixed-width pattern"},
        {"(?P<n>a)(?<=(?P=n)|cd)x", "look-behind requires fixed-width pattern"},
        {"(c)(?<=(?(1)a|bb))", "look-behind requires fixed-width pattern"},
        {"(c)(?<=(?(1)a))", "look-behind requires fixed-width pattern"},
        {"(?x)(?<=a | bc)x", "look-behind requires fixed-width pattern"},
        {"(?x)(?<=(?-x:a b)|cd)x", "look-behind requires fixed-width pattern"},
        {"(?<=(a)\\1)x", "cannot refer to group defined in the same lookbehind subpattern at position 9"},
        {"(?<=(?P<n>a)(?P=n))x",
         "cannot refer to group defined in the same lookbehind subpattern at position 18"},
        {"(?<=(a)(?(1)b|c))x",
         "cannot refer to group defined in the same lookbehind subpattern at position 12"},
        {"(?<=(a)(?<=\\1))x",
         "cannot refer to group defined in the same lookbehind subpattern at position 13"},
        {"(?<=a(?=(b)\\1))x",
         "cannot refer to group defined in the same lookbehind subpattern at position 13"},
        {"(?<=(?(1)a|b))(c)", "cannot refer to an open group at position 9"},
        {"(?<=(?(9)a|b))(c)", "cannot refer to an open group at position 9"},
        // The width is found once all of the pattern is read, after any other refusal.
        {"(?<=a|bc)\\2", "invalid group reference 2 at position 10"},
        {"(?<=a|bc)x)", "unbalanced parenthesis at position 10"},
        {"(?<=a|bc)[", "unterminated character set at position 9"},
    };
    expect_refusals(cases);
    for (std::string_view pattern : {"(?<=ab|cd)x", "(?<=(a))(?<=\\1)x", "(cd)(?<=\\1)", "(c)(?<=\\1{2})",
                                     "(c)(?<=(?(1)a|b))", "(?<=\\101|c)x", "(?<=(?=ab)a|\\b[ab])x",
                                     "(?=(a)\\1)", "(?x)(?<=ab |c # c\n d)x", "(?<=(?x: a b)|cd)x"}) {
        SCOPED_TRACE(pattern);
        auto text = re_translate(pattern, false);
        ASSERT_TRUE(text) << text.error().debug_text();
        EXPECT_EQ(*text, pattern);
    }
}

}  // namespace
}  // namespace tn
