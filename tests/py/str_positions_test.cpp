// Code-point positions in texts whose length is around the step of the kept
// offset index, in every UTF-8 width, and += on a text that nothing else
// holds. Expected values: python3 on the same texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "op_cases.hpp"
#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/unicode_props.hpp"
#include "test_texts.hpp"

namespace tn::test {
namespace {

// Texts of chosen lengths and UTF-8 widths are built with text_of and then measured, subscripted,
// searched and sliced, with answers taken from a table or from a simple reference slice. Two
// further tests cover value_add_assign: a shared text must stay as it was, and a text grown piece
// by piece must answer like one built at once. Positions count code points throughout, so wrong
// byte arithmetic shows up as a wrong character or number.
struct IndexCase {
    std::int64_t index;
    std::string_view expected;
};
struct TextCase {
    // The first two are the UTF-8 bytes of each ordinary character and the count of code points.
    // The third is the position of a single 'é' put among ASCII letters, or -1 for none.
    int width, n, odd;
    std::int64_t length;
    // Subscripts with the shown result; "Index" is the text of the out-of-range error.
    std::vector<IndexCase> items;
    // s.find(s[64:66]), s.find(s[64:66], 65), s.find(s[-1], -2), s.index(s[1], 2),
    // s.count(s[2], 60, 70), s.count('', 62, 66)
    std::vector<std::int64_t> searches;
};
// Lengths 63, 64, 65 and 129 lie around multiples of 64 and are repeated for widths 1 to 4; the
// last five rows put one two-byte character into ASCII, which shifts every byte offset behind it.
// Characters repeat every 26 places, which explains the searches: with 129 code points s[64:66] is
// found at 12, and from 65 on at 90. With 63 or 64 it is empty, so find gives 0, and -1 when the
// start lies past the end.
const TextCase text_cases[] = {
    {1,
     63,
     -1,
     63,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Index"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {62, "Str 'k'"},
      {-1, "Str 'k'"},
      {-64, "Index"},
      {-65, "Index"},
      {-63, "Str 'a'"}},
     {0, -1, 62, 27, 0, 2}},
    {1,
     64,
     -1,
     64,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str 'l'"},
      {-64, "Str 'a'"},
      {-65, "Index"}},
     {0, -1, 63, 27, 0, 3}},
    {1,
     65,
     -1,
     65,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Str 'm'"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str 'm'"},
      {-64, "Str 'b'"},
      {-65, "Str 'a'"},
      {-66, "Index"}},
     {12, -1, 64, 27, 0, 4}},
    {1,
     129,
     -1,
     129,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Str 'm'"},
      {65, "Str 'n'"},
      {128, "Str 'y'"},
      {129, "Index"},
      {-1, "Str 'y'"},
      {-64, "Str 'n'"},
      {-65, "Str 'm'"},
      {-129, "Str 'a'"},
      {-130, "Index"}},
     {12, 90, 128, 27, 0, 5}},
    {2,
     63,
     -1,
     63,
     {{0, "Str 'à'"},
      {1, "Str 'á'"},
      {63, "Index"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {62, "Str 'ê'"},
      {-1, "Str 'ê'"},
      {-64, "Index"},
      {-65, "Index"},
      {-63, "Str 'à'"}},
     {0, -1, 62, 27, 0, 2}},
    {2,
     64,
     -1,
     64,
     {{0, "Str 'à'"},
      {1, "Str 'á'"},
      {63, "Str 'ë'"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str 'ë'"},
      {-64, "Str 'à'"},
      {-65, "Index"}},
     {0, -1, 63, 27, 0, 3}},
    {2,
     65,
     -1,
     65,
     {{0, "Str 'à'"},
      {1, "Str 'á'"},
      {63, "Str 'ë'"},
      {64, "Str 'ì'"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str 'ì'"},
      {-64, "Str 'á'"},
      {-65, "Str 'à'"},
      {-66, "Index"}},
     {12, -1, 64, 27, 0, 4}},
    {2,
     129,
     -1,
     129,
     {{0, "Str 'à'"},
      {1, "Str 'á'"},
      {63, "Str 'ë'"},
      {64, "Str 'ì'"},
      {65, "Str 'í'"},
      {128, "Str 'ø'"},
      {129, "Index"},
      {-1, "Str 'ø'"},
      {-64, "Str 'í'"},
      {-65, "Str 'ì'"},
      {-129, "Str 'à'"},
      {-130, "Index"}},
     {12, 90, 128, 27, 0, 5}},
    {3,
     63,
     -1,
     63,
     {{0, "Str '一'"},
      {1, "Str '丁'"},
      {63, "Index"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {62, "Str '上'"},
      {-1, "Str '上'"},
      {-64, "Index"},
      {-65, "Index"},
      {-63, "Str '一'"}},
     {0, -1, 62, 27, 0, 2}},
    {3,
     64,
     -1,
     64,
     {{0, "Str '一'"},
      {1, "Str '丁'"},
      {63, "Str '下'"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str '下'"},
      {-64, "Str '一'"},
      {-65, "Index"}},
     {0, -1, 63, 27, 0, 3}},
    {3,
     65,
     -1,
     65,
     {{0, "Str '一'"},
      {1, "Str '丁'"},
      {63, "Str '下'"},
      {64, "Str '丌'"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str '丌'"},
      {-64, "Str '丁'"},
      {-65, "Str '一'"},
      {-66, "Index"}},
     {12, -1, 64, 27, 0, 4}},
    {3,
     129,
     -1,
     129,
     {{0, "Str '一'"},
      {1, "Str '丁'"},
      {63, "Str '下'"},
      {64, "Str '丌'"},
      {65, "Str '不'"},
      {128, "Str '丘'"},
      {129, "Index"},
      {-1, "Str '丘'"},
      {-64, "Str '不'"},
      {-65, "Str '丌'"},
      {-129, "Str '一'"},
      {-130, "Index"}},
     {12, 90, 128, 27, 0, 5}},
    {4,
     63,
     -1,
     63,
     {{0, "Str '😀'"},
      {1, "Str '😁'"},
      {63, "Index"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {62, "Str '😊'"},
      {-1, "Str '😊'"},
      {-64, "Index"},
      {-65, "Index"},
      {-63, "Str '😀'"}},
     {0, -1, 62, 27, 0, 2}},
    {4,
     64,
     -1,
     64,
     {{0, "Str '😀'"},
      {1, "Str '😁'"},
      {63, "Str '😋'"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str '😋'"},
      {-64, "Str '😀'"},
      {-65, "Index"}},
     {0, -1, 63, 27, 0, 3}},
    {4,
     65,
     -1,
     65,
     {{0, "Str '😀'"},
      {1, "Str '😁'"},
      {63, "Str '😋'"},
      {64, "Str '😌'"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str '😌'"},
      {-64, "Str '😁'"},
      {-65, "Str '😀'"},
      {-66, "Index"}},
     {12, -1, 64, 27, 0, 4}},
    {4,
     129,
     -1,
     129,
     {{0, "Str '😀'"},
      {1, "Str '😁'"},
      {63, "Str '😋'"},
      {64, "Str '😌'"},
      {65, "Str '😍'"},
      {128, "Str '😘'"},
      {129, "Index"},
      {-1, "Str '😘'"},
      {-64, "Str '😍'"},
      {-65, "Str '😌'"},
      {-129, "Str '😀'"},
      {-130, "Index"}},
     {12, 90, 128, 27, 0, 5}},
    {1,
     64,
     0,
     64,
     {{0, "Str 'é'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Index"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str 'l'"},
      {-64, "Str 'é'"},
      {-65, "Index"}},
     {0, -1, 63, 27, 0, 3}},
    {1,
     65,
     64,
     65,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Str 'é'"},
      {65, "Index"},
      {128, "Index"},
      {-1, "Str 'é'"},
      {-64, "Str 'b'"},
      {-65, "Str 'a'"},
      {-66, "Index"}},
     {64, -1, 64, 27, 0, 4}},
    {1,
     129,
     128,
     129,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Str 'm'"},
      {65, "Str 'n'"},
      {128, "Str 'é'"},
      {129, "Index"},
      {-1, "Str 'é'"},
      {-64, "Str 'n'"},
      {-65, "Str 'm'"},
      {-129, "Str 'a'"},
      {-130, "Index"}},
     {12, 90, 128, 27, 0, 5}},
    {1,
     200,
     63,
     200,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'é'"},
      {64, "Str 'm'"},
      {65, "Str 'n'"},
      {128, "Str 'y'"},
      {199, "Str 'r'"},
      {200, "Index"},
      {-1, "Str 'r'"},
      {-64, "Str 'g'"},
      {-65, "Str 'f'"},
      {-200, "Str 'a'"},
      {-201, "Index"}},
     {12, 90, 199, 27, 0, 5}},
    {1,
     200,
     5,
     200,
     {{0, "Str 'a'"},
      {1, "Str 'b'"},
      {63, "Str 'l'"},
      {64, "Str 'm'"},
      {65, "Str 'n'"},
      {128, "Str 'y'"},
      {199, "Str 'r'"},
      {200, "Index"},
      {-1, "Str 'r'"},
      {-64, "Str 'g'"},
      {-65, "Str 'f'"},
      {-200, "Str 'a'"},
      {-201, "Index"}},
     {12, 90, 199, 27, 0, 5}},
};

// A failed call is recorded with its error text and the test goes on. -999 equals no length or
// position in the table, so it cannot pass for a right answer.
std::int64_t int_of(const ValueResult& r) {
    EXPECT_TRUE(r && r->is(ValueKind::Int)) << shown(r);
    return r && r->is(ValueKind::Int) ? r->int_value() : -999;
}

// Table rows have no title, so this names the one that failed.
std::string trace_of(const TextCase& c) {
    return "width " + std::to_string(c.width) + ", " + std::to_string(c.n) + " code points, odd at " +
           std::to_string(c.odd);
}

TEST(StrPositions, LenAndIndexMatchPython) {
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(trace_of(c));
        // One value serves the whole row, so later subscripts run against whatever the earlier
        // calls have stored with the text.
        const RuntimeValue s = S(text_of(c.width, c.n, c.odd));
        EXPECT_EQ(int_of(builtin_len(s)), c.length);
        for (const IndexCase& item : c.items) {
            SCOPED_TRACE(item.index);
            EXPECT_EQ(shown(value_getitem(s, I(item.index))), item.expected);
        }
    }
}

TEST(StrPositions, SearchesMatchPython) {
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(trace_of(c));
        const RuntimeValue s = S(text_of(c.width, c.n, c.odd));
        // Unwraps the slice at once; a missing step is passed on as nullopt.
        const auto slice = [&](std::optional<std::int64_t> a, std::optional<std::int64_t> b) {
            return *value_slice(s, a, b, std::nullopt);
        };
        const auto method = [&](std::string_view name, std::vector<RuntimeValue> args) {
            return int_of(call_method(s, name, args));
        };
        // May hold two characters, one or none: in a text of 65 code points only the one at 64 is
        // left.
        const RuntimeValue sub = slice(64, 66);
        // The order must match the six numbers in searches. In the third call the start -2 counts
        // from the end, so a text of 200 is searched from 198 and gives 199. The last counts empty
        // matches, one at each position from 62 to the end bound: 5 in a long text, but 2 when the
        // length is 63.
        const std::int64_t found[] = {
            method("find", {sub}),
            method("find", {sub, I(65)}),
            method("find", {*value_getitem(s, I(-1)), I(-2)}),
            method("index", {*value_getitem(s, I(1)), I(2)}),
            method("count", {*value_getitem(s, I(2)), I(60), I(70)}),
            method("count", {S(""), I(62), I(66)}),
        };
        EXPECT_EQ(std::vector<std::int64_t>(std::begin(found), std::end(found)), c.searches);
    }
}

// Python's bounds of a slice with step 1 or -1, written out once.
std::string reference_slice(const std::vector<std::string>& chars, std::int64_t a, std::int64_t b, int step) {
    // One string per code point, so this size is the length in characters, not bytes.
    const auto n = static_cast<std::int64_t>(chars.size());
    // For 63 characters and step 1, -200 becomes 0 and 130 becomes 63. With step -1 they become -1
    // and 62.
    const auto adjust = [&](std::int64_t i) {
        if (i < 0) i += n;
        if (step > 0) return std::clamp<std::int64_t>(i, 0, n);
        // Going backwards the stop is exclusive, so it must be able to reach -1; otherwise the
        // character at 0 could never be included.
        return std::clamp<std::int64_t>(i, -1, n - 1);
    };
    std::string out;
    // The clamped bounds keep i within the characters: forwards it stays below n, and backwards it
    // starts at n - 1 at most and stops before -1.
    for (std::int64_t i = adjust(a); step > 0 ? i < adjust(b) : i > adjust(b); i += step)
        out += chars[static_cast<std::size_t>(i)];
    return out;
}

// Every slice with step 1 or -1 over a grid of bounds equals the code points
// that the subscripts above give one by one.
TEST(StrPositions, SlicesAgreeWithSubscripts) {
    // Both sides of 64 and 128, values past either end, and negative bounds. All pairs in both
    // directions make 512 slices for each row.
    const std::int64_t bounds[] = {0, 1, 62, 63, 64, 65, 66, 127, 128, 129, 130, -1, -63, -64, -65, -200};
    for (const TextCase& c : text_cases) {
        SCOPED_TRACE(trace_of(c));
        const RuntimeValue s = S(text_of(c.width, c.n, c.odd));
        std::vector<std::string> chars;
        // The characters are copied into strings here, since each subscript result is a temporary
        // that ends with the statement.
        for (std::int64_t i = 0; i < c.length; ++i) chars.emplace_back(str_view(*value_getitem(s, I(i))));
        for (std::int64_t a : bounds)
            for (std::int64_t b : bounds)
                for (int step : {1, -1}) {
                    SCOPED_TRACE(std::to_string(a) + ":" + std::to_string(b) + ":" + std::to_string(step));
                    EXPECT_EQ(str_view(*value_slice(s, a, b, step)), reference_slice(chars, a, b, step));
                }
    }
}

TEST(StrAddAssign, LeavesASharedTextAsItWas) {
    RuntimeValue s = S("ab");
    // This copy shares the box of s, so the += below has to move s to a new one; writing in place
    // would turn t into "abx" too.
    const RuntimeValue t = s;
    ASSERT_TRUE(value_add_assign(s, S("x")));
    EXPECT_EQ(str_view(s), "abx");
    EXPECT_EQ(str_view(t), "ab");
    EXPECT_FALSE(s.same_box(t));

    // s += s reads s before it changes.
    RuntimeValue u = S("é1");
    // Target and operand are the same object, so growing the text could move or change the very
    // bytes being appended.
    ASSERT_TRUE(value_add_assign(u, u));
    EXPECT_EQ(str_view(u), "é1é1");

    // A failed += leaves the target as it was.
    RuntimeValue v = S("ab");
    EXPECT_EQ(value_add_assign(v, I(1)).error().debug_text(), R"(Type("unsupported operand for +"))");
    EXPECT_EQ(str_view(v), "ab");

    // A list operand of a list target extends it, as +=.
    RuntimeValue list = L({I(1)});
    // Lists behave the other way round from texts: the extension happens in the shared box, so it
    // has to be visible through the alias.
    const RuntimeValue alias = list;
    ASSERT_TRUE(value_add_assign(list, L({I(2)})));
    EXPECT_EQ(value_repr(alias), "[1, 2]");
}

// Appends that grow the box in place keep every answer: length, truth,
// subscripts near the index step and the shared copies taken on the way.
TEST(StrAddAssign, GrowsInPlaceAndKeepsPositions) {
    // Asking for the truth of the empty text first means that an answer kept from here would be
    // caught after the loop.
    RuntimeValue s = S("");
    EXPECT_FALSE(value_truthy(s));
    std::vector<std::pair<RuntimeValue, std::string>> snapshots;
    std::string expected;
    for (int k = 0; k < 300; ++k) {
        // Each step adds exactly one code point, mostly one byte but sometimes three or four, so
        // bytes and positions drift apart as the text grows to 300 characters.
        const std::string piece = k % 50 == 7   ? "€"
                                  : k % 70 == 3 ? "😀"
                                                : std::string(1, static_cast<char>('a' + k % 26));
        ASSERT_TRUE(value_add_assign(s, S(piece)));
        expected += piece;
        if (k % 40 == 0) {
            // The snapshot shares the box, so the next append must leave it alone and continue in
            // another one. The appends up to the next snapshot then find s as the only holder
            // again.
            snapshots.emplace_back(s, expected);
            // Measured in between, so that later appends extend the kept measure.
            EXPECT_EQ(int_of(builtin_len(s)), static_cast<std::int64_t>(utf8_length(expected)));
        }
    }
    EXPECT_TRUE(value_truthy(s));
    EXPECT_EQ(str_view(s), expected);
    EXPECT_EQ(int_of(builtin_len(s)), static_cast<std::int64_t>(utf8_length(expected)));
    // Built in one go, this text has no history of appends, so a difference from s points to
    // offsets that went stale while s grew.
    const RuntimeValue fresh = S(expected);
    // Covers each valid subscript from both ends, as the text has 300 code points.
    for (std::int64_t i = -300; i < 300; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shown(value_getitem(s, I(i))), shown(value_getitem(fresh, I(i))));
    }
    // Checked last, after all the appends, so a write into a shared box at any step would show.
    for (const auto& [value, text] : snapshots) EXPECT_EQ(str_view(value), text);
}

}  // namespace
}  // namespace tn::test
