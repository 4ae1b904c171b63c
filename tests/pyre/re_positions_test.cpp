// Regex positions in code points over texts of every UTF-8 width whose length
// is around the step of the kept offset index: pos and endpos, the spans of a
// match and its groups, findall over a region. Expected values: python3.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "py/builtins.hpp"
#include "py/unicode_props.hpp"
#include "py/value_text.hpp"
#include "pyre/re_api.hpp"
#include "test_texts.hpp"

namespace tn {
namespace {
using test::text_of;

// One search with its answer. Both positions count code points, not bytes, so a "(.)(.)" row has
// the same spans in a text of one-byte characters as in an equally long text of four-byte ones.
struct SearchCase {
    std::string_view pattern;
    // A start below zero acts as 0: from -5 the pair "(.)(.)" is found at (0, 2). A start beyond
    // the text, such as 100 in a text of 65 code points, gives None for both patterns and is no
    // error.
    std::int64_t pos;
    // No value lets the search run to the end of the text. An end beyond the text acts as its
    // length, so 127 to 130 in 129 code points still finds (127, 129). An end before the start, as
    // in 66 to 64, gives None.
    std::optional<std::int64_t> endpos;
    // The comparison is of plain text, so a row must be spelled just as searched() joins the two
    // spans: one space between them, as in "(63, 65) (64, 65)".
    std::string_view expected;  // m.span() and the span of the last group, or None
};
// One text, given by the three numbers that text_of() takes, with the searches and the findall
// that run on it. The answers hold only for that text: a change to what text_of() builds means
// working them out again in python3.
struct ReCase {
    // In the rows where odd is not negative, it is the code point at which "é(.)?" finds its é:
    // 150, 64 or 5. With -1 the one-, three- and four-byte texts have no é to find, while the
    // two-byte text has some of its own, at 9, 87 and 113 in the longer one.
    int width, n, odd;
    std::vector<SearchCase> searches;
    // With one group in the pattern, findall lists the text of that group and not of the whole
    // match, so every second code point shows up here, from 60 on. A text of 65 has pairs at 60
    // and 62 and then a single code point left over, hence two entries; the longer texts fill the
    // region with five.
    std::string_view findall_60_70;  // re.compile("(.).").findall(s, 60, 70)
};
// Nine ranges run with "(.)(.)" and then again with "é(.)?". The fifth and sixth ranges start at
// the length less two and less one: 63 and 64 for 65, 127 and 128 for 129, 198 and 199 for 200.
// The first of them leaves just enough room for a pair; the second leaves one code point, so the
// answer is None. At length 65 they repeat the second and third ranges. An é of another width than
// its neighbours shifts the byte offsets after it, which multiplying by the width would miss.
const ReCase re_cases[] = {
    {1,
     65,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", 127, 130, "None"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "None"},
      {"é(.)?", 0, std::nullopt, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['i', 'k']"},
    {1,
     129,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 127, std::nullopt, "(127, 129) (128, 129)"},
      {"(.)(.)", 128, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 127, std::nullopt, "None"},
      {"é(.)?", 128, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['i', 'k', 'm', 'o', 'q']"},
    {2,
     65,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", 127, 130, "None"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "None"},
      {"é(.)?", 0, std::nullopt, "(9, 11) (10, 11)"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", -5, 70, "(9, 11) (10, 11)"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['è', 'ê']"},
    {2,
     129,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 127, std::nullopt, "(127, 129) (128, 129)"},
      {"(.)(.)", 128, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "(9, 11) (10, 11)"},
      {"é(.)?", 63, std::nullopt, "(87, 89) (88, 89)"},
      {"é(.)?", 64, std::nullopt, "(87, 89) (88, 89)"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 127, std::nullopt, "None"},
      {"é(.)?", 128, std::nullopt, "None"},
      {"é(.)?", -5, 70, "(9, 11) (10, 11)"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "(113, 115) (114, 115)"}},
     "['è', 'ê', 'ì', 'î', 'ð']"},
    {3,
     65,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", 127, 130, "None"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "None"},
      {"é(.)?", 0, std::nullopt, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['丈', '上']"},
    {3,
     129,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 127, std::nullopt, "(127, 129) (128, 129)"},
      {"(.)(.)", 128, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 127, std::nullopt, "None"},
      {"é(.)?", 128, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['丈', '上', '丌', '与', '丐']"},
    {4,
     65,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", 127, 130, "None"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "None"},
      {"é(.)?", 0, std::nullopt, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['😈', '😊']"},
    {4,
     129,
     -1,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 127, std::nullopt, "(127, 129) (128, 129)"},
      {"(.)(.)", 128, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "None"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 127, std::nullopt, "None"},
      {"é(.)?", 128, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['😈', '😊', '😌', '😎', '😐']"},
    {1,
     200,
     150,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 198, std::nullopt, "(198, 200) (199, 200)"},
      {"(.)(.)", 199, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "(150, 152) (151, 152)"},
      {"é(.)?", 63, std::nullopt, "(150, 152) (151, 152)"},
      {"é(.)?", 64, std::nullopt, "(150, 152) (151, 152)"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 198, std::nullopt, "None"},
      {"é(.)?", 199, std::nullopt, "None"},
      {"é(.)?", -5, 70, "None"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "(150, 152) (151, 152)"}},
     "['i', 'k', 'm', 'o', 'q']"},
    {3,
     200,
     64,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 198, std::nullopt, "(198, 200) (199, 200)"},
      {"(.)(.)", 199, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "(64, 66) (65, 66)"},
      {"é(.)?", 63, std::nullopt, "(64, 66) (65, 66)"},
      {"é(.)?", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 198, std::nullopt, "None"},
      {"é(.)?", 199, std::nullopt, "None"},
      {"é(.)?", -5, 70, "(64, 66) (65, 66)"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['丈', '上', 'é', '与', '丐']"},
    {1,
     200,
     5,
     {{"(.)(.)", 0, std::nullopt, "(0, 2) (1, 2)"},
      {"(.)(.)", 63, std::nullopt, "(63, 65) (64, 65)"},
      {"(.)(.)", 64, std::nullopt, "(64, 66) (65, 66)"},
      {"(.)(.)", 127, 130, "(127, 129) (128, 129)"},
      {"(.)(.)", 198, std::nullopt, "(198, 200) (199, 200)"},
      {"(.)(.)", 199, std::nullopt, "None"},
      {"(.)(.)", -5, 70, "(0, 2) (1, 2)"},
      {"(.)(.)", 66, 64, "None"},
      {"(.)(.)", 100, std::nullopt, "(100, 102) (101, 102)"},
      {"é(.)?", 0, std::nullopt, "(5, 7) (6, 7)"},
      {"é(.)?", 63, std::nullopt, "None"},
      {"é(.)?", 64, std::nullopt, "None"},
      {"é(.)?", 127, 130, "None"},
      {"é(.)?", 198, std::nullopt, "None"},
      {"é(.)?", 199, std::nullopt, "None"},
      {"é(.)?", -5, 70, "(5, 7) (6, 7)"},
      {"é(.)?", 66, 64, "None"},
      {"é(.)?", 100, std::nullopt, "None"}},
     "['i', 'k', 'm', 'o', 'q']"},
};

// Gives the result as text in the form of SearchCase::expected. A failure to compile or to search
// comes back as its debug text, so the caller's comparison shows the reason and the remaining rows
// still run.
std::string searched(const RuntimeValue& text, const SearchCase& c) {
    auto pattern = re_compile(c.pattern, 0);
    if (!pattern) return pattern.error().debug_text();
    auto m = pattern_match(*pattern, "search", text, c.pos, c.endpos);
    if (!m) return m.error().debug_text();
    // Finding nothing is a successful result that holds None, so it passes the check above and has
    // to be sorted out before a span is asked of it.
    if (m->is(ValueKind::None)) return "None";
    // The group number follows from the pattern's text: 2 for "(.)(.)", 1 for whatever else. A row
    // with a third pattern needs this line changed unless its last group is also number 1. The
    // value has a name because the span built from its address below must point at something that
    // still exists during the call.
    const RuntimeValue last_group = RuntimeValue::integer(c.pattern == "(.)(.)" ? 2 : 1);
    // Without arguments, span answers for the whole match; with a group number, for that group.
    auto whole = call_method(*m, "span", {});
    auto group = call_method(*m, "span", std::span(&last_group, 1));
    // No row expects this word, so a failing method call shows up as a mismatch.
    if (!whole || !group) return "error";
    return value_repr(*whole) + " " + value_repr(*group);
}

// The lengths 65, 129 and 200 put starts, ends and matches on both sides of 64 and 128. A match
// from 63 to 65, for instance, begins before 64 and ends after it.
TEST(RePositions, MatchPythonAroundTheIndexStep) {
    for (const ReCase& c : re_cases) {
        SCOPED_TRACE("width " + std::to_string(c.width) + ", " + std::to_string(c.n) + " code points");
        // One value serves the eighteen searches and the findall of a case, so the later calls
        // work on a text that has already been searched, from starts that go back as well as
        // forward.
        const RuntimeValue text = make_str(text_of(c.width, c.n, c.odd));
        for (const SearchCase& s : c.searches) {
            SCOPED_TRACE(std::string(s.pattern) + " from " + std::to_string(s.pos));
            // A mismatch here is recorded and the loop goes on, so one run reports each row that
            // differs.
            EXPECT_EQ(searched(text, s), s.expected);
        }
        auto pattern = re_compile("(.).", 0);
        // Unlike the comparisons above, a failure here leaves the whole test, since the next line
        // reads the pattern out of the result.
        ASSERT_TRUE(pattern);
        // The region runs across code point 64. In the three-byte text with é at 64, the third
        // pair starts exactly there, and é is the third entry of the expected list.
        auto found = re_findall(*pattern, text, 60, 70);
        ASSERT_TRUE(found);
        EXPECT_EQ(value_repr(*found), c.findall_60_70);
    }
}

}  // namespace
}  // namespace tn
