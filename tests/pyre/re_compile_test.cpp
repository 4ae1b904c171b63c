// Compiling: the thread's cache, the flags, the engine's refusals, and what a
// compiled pattern records of its groups.
#include <gtest/gtest.h>

#include <thread>

#include <fmt/format.h>

#include "py/boxes.hpp"
#include "pyre/pattern_cache.hpp"
#include "pyre/re_api.hpp"
#include "pyre/re_program.hpp"
#include "re_test_support.hpp"

namespace tn {
namespace {

using re_test::outcome;
using re_test::to_values;

// Compiles patterns and inspects both the returned value and the CompiledPattern behind it, which
// this helper reaches. Successful compiles are cached per thread under the pattern's text and
// flags, so tests on the main thread share one cache and compare its size before and after instead
// of expecting fixed counts. Failures are checked by error kind and message, and matching is used
// to show that flags and bare boxes take effect.
const CompiledPattern& program_of(const RuntimeValue& pattern) {
    return *value_pattern(pattern).compiled;
}

TEST(ReCompile, SameKeySharesOneProgram) {
    auto a = re_compile("(x)+cache", 0);
    auto b = re_compile("(x)+cache", 0);
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->same_box(*b));
    // Taken once the pattern is cached with flags 0, so the new flags alone account for the one
    // added entry.
    const std::size_t entries = pattern_cache_size();
    auto c = re_compile("(x)+cache", re_ignorecase);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->same_box(*a));
    EXPECT_EQ(pattern_cache_size(), entries + 1);
    auto again = re_compile("(x)+cache", 0);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->same_box(*a));  // the first entry stays
}

TEST(ReCompile, EachThreadHasItsOwnCache) {
    ASSERT_TRUE(re_compile("per thread", 0));
    // 99 is neither expected count, so a thread body that did not run could not pass for a result.
    std::size_t before = 99, after = 99;
    bool compiled = false;
    std::thread other([&] {
        before = pattern_cache_size();
        compiled = re_compile("per thread", 0).has_value();
        after = pattern_cache_size();
    });
    // The join must come before the reads below, as the thread writes these locals by reference.
    other.join();
    EXPECT_EQ(before, 0u);
    EXPECT_TRUE(compiled);
    EXPECT_EQ(after, 1u);
}

TEST(ReCompile, AcceptsOnlyTheFourFlags) {
    for (std::int64_t flags : {0, 2, 8, 16, 64, 2 + 8, 2 + 8 + 16 + 64}) {
        SCOPED_TRACE(flags);
        auto p = re_compile("a", flags);
        ASSERT_TRUE(p);
        EXPECT_EQ(program_of(*p).flags, flags);
    }
    // One unaccepted bit refuses the whole value: 34 is 32 + 2, and the valid 2 does not save it.
    for (std::int64_t flags : {1, 4, 32, 34, 128, 256, -1}) {
        SCOPED_TRACE(flags);
        auto p = re_compile("a", flags);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), RuntimeError::unsupported(fmt::format("re flags {}", flags)));
    }
}

TEST(ReCompile, FlagsReachTheEngine) {
    struct Case {
        std::string_view pattern;
        std::int64_t flags;
        std::string_view text, search;  // python3: repr(re.search(pattern, text, flags))
    };
    const Case cases[] = {
        {"AB", re_ignorecase, "xab", "<re.Match object; span=(1, 3), match='ab'>"},
        {"^b", re_multiline, "a\nb", "<re.Match object; span=(2, 3), match='b'>"},
        {"a.b", re_dotall, "a\nb", "<re.Match object; span=(0, 3), match='a\\nb'>"},
        {"a.b", 0, "a\nb", "None"},
        {"a b # comment", re_verbose, "ab", "<re.Match object; span=(0, 2), match='ab'>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(outcome(re_compile_value("search", make_str(c.pattern), to_values({c.text}), c.flags)),
                  c.search);
    }
}

// A verbose pattern whose last line is a comment matches and fullmatches too.
TEST(ReCompile, VerboseCommentAtTheEnd) {
    // No newline ends the comment, so text added after the pattern would be read as part of it.
    // fullmatch is included because it must also hold the match to the end of the text.
    const RuntimeValue pattern = make_str("a  # the letter");
    for (std::string_view fn : {"search", "match", "fullmatch"}) {
        SCOPED_TRACE(fn);
        EXPECT_EQ(outcome(re_compile_value(fn, pattern, to_values({"a"}), re_verbose)),
                  "<re.Match object; span=(0, 1), match='a'>");
    }
}

TEST(ReCompile, EngineRefusals) {
    for (std::string_view pattern : {"(a", "a)", "*a", "a{2,1}", "[a", "(?P<n>a)(?P<n>b)", "\\q", "\\C"}) {
        SCOPED_TRACE(pattern);
        auto p = re_compile(pattern, 0);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error().kind, ErrorKind::Other);
        EXPECT_TRUE(p.error().message.starts_with("re.error: ")) << p.error().message;
        // "re.error: " is 10 characters long, so a longer message must carry a reason as well.
        EXPECT_GT(p.error().message.size(), 10u);
    }
    auto end = re_compile("ab\\", 0);
    ASSERT_FALSE(end);
    EXPECT_EQ(end.error(), RuntimeError::other("re.error: bad escape (end of pattern)"));
    // A look-behind without a bound, which the engine refuses, in python3's words.
    for (std::string_view pattern : {"(?<=a+)b", "(?<!a{1,2})b", "(?<=(a|bc))x", "(?<=(?:a|bc){2})x"}) {
        SCOPED_TRACE(pattern);
        auto p = re_compile(pattern, 0);
        ASSERT_FALSE(p);
        EXPECT_EQ(p.error(), RuntimeError::other("re.error: look-behind requires fixed-width pattern"));
    }
}

TEST(ReCompile, AFailureIsNotCached) {
    const std::size_t entries = pattern_cache_size();
    EXPECT_FALSE(re_compile("(unbalanced", 0));
    // Compiled a second time to show that a repeated failure fails again and still leaves no
    // entry.
    EXPECT_FALSE(re_compile("(unbalanced", 0));
    EXPECT_FALSE(re_compile("x", 32));
    EXPECT_EQ(pattern_cache_size(), entries);
}

TEST(ReCompile, RecordsGroups) {
    // (?:b) takes no number, so the group named c is number 2. The unnamed group 1 counts toward
    // group_count but has no entry in group_names.
    auto p = re_compile("(a)(?:b)(?P<c>d)", 0);
    ASSERT_TRUE(p);
    const CompiledPattern& c = program_of(*p);
    EXPECT_EQ(c.group_count, 2u);
    ASSERT_TRUE(c.group_names);
    ASSERT_EQ(c.group_names->size(), 1u);
    EXPECT_EQ((*c.group_names)[0].name, "c");
    EXPECT_EQ((*c.group_names)[0].number, 2u);

    auto q = re_compile("(?P<z>a)(?P<a>b)", 0);
    ASSERT_TRUE(q);
    const auto& names = *program_of(*q).group_names;
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0].name, "z");  // by group number, not by name
    EXPECT_EQ(names[1].name, "a");

    auto plain = re_compile("abc", 0);
    ASSERT_TRUE(plain);
    EXPECT_EQ(program_of(*plain).group_count, 0u);
    // Without named groups the pointer is null rather than an empty list, so it must be tested
    // before it is dereferenced.
    EXPECT_FALSE(program_of(*plain).group_names);
}

TEST(ReCompile, PatternText) {
    auto p = re_compile("a'\\d+", 0);
    ASSERT_TRUE(p);
    // The single quote in the text makes the repr use double quotes, and its one backslash is
    // doubled.
    EXPECT_EQ(value_repr(*p), "re.compile(\"a'\\\\d+\")");  // python3: repr(re.compile("a'\\d+"))
}

// A re.Pattern boxed without this module's program compiles its text on use.
TEST(ReCompile, BareBoxCompilesItsSource) {
    // The value takes over the newly allocated box, so nothing here deletes it.
    const RuntimeValue bare = RuntimeValue::adopt_box(new PatternBox("b+"));
    EXPECT_EQ(outcome(pattern_method(bare, "search", to_values({"abbc"}))),
              "<re.Match object; span=(1, 3), match='bb'>");
}

}  // namespace
}  // namespace tn
