// An input quoted in a message is cut after 200 code points, between characters and before
// escaping, and ends in an ellipsis, so that a huge input cannot make a huge message.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coerce/coerce.hpp"
#include "tn/json_value.hpp"

namespace tn {
namespace {

std::string times(std::size_t n, std::string_view piece) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += piece;
    return out;
}

const std::string a199 = times(199, "a");

// 200 code points are kept; the cut falls between characters, whatever their width.
TEST(InputExcerpt, CutsAfter200CodePoints) {
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"empty", "", ""},
        {"199", a199, a199},
        {"200", a199 + "a", a199 + "a"},
        {"201", a199 + "aa", a199 + "a\u2026"},
        {"two-byte character as the 200th, nothing after", a199 + "\u00e9", a199 + "\u00e9"},
        {"two-byte character as the 200th", a199 + "\u00e9b", a199 + "\u00e9\u2026"},
        {"two-byte character as the 201st", a199 + "b\u00e9", a199 + "b\u2026"},
        {"four-byte characters across the cut", a199 + "\U0001F600\U0001F600", a199 + "\U0001F600\u2026"},
        {"three-byte characters only", times(201, "\u65e5"), times(200, "\u65e5") + "\u2026"},
        {"ten million bytes", std::string(10'000'000, 'x'), std::string(200, 'x') + "\u2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_excerpt(c.text), c.want);
    }
}

// The 200 code points are the text's, before escaping; the ellipsis stands inside the quotes.
TEST(InputExcerpt, ReprQuotesTheCutText) {
    struct Case {
        const char* name;
        std::string text;
        std::string want;
    };
    const Case cases[] = {
        {"200", a199 + "a", "'" + a199 + "a'"},
        {"201", a199 + "aa", "'" + a199 + "a\u2026'"},
        {"single quote: double quotes", "'" + a199 + "a", "\"'" + a199 + "\u2026\""},
        {"escapes do not count", "\n" + a199 + "a", "'\\n" + a199 + "\u2026'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_excerpt_repr(c.text), c.want);
        EXPECT_EQ(input_repr(InputValue::text(c.text)), c.want);
    }
}

TEST(InputExcerpt, EveryQuotedKindIsCut) {
    std::vector<JsonValue> numbers;
    std::vector<InputValue> items;
    for (int i = 0; i < 100'000; ++i) {
        numbers.push_back(JsonValue::number(i));
        items.push_back(InputValue::integer(i));
    }
    // "[0, 1, 2, ..., 45, 4" is 200 code points
    std::string listed = "[";
    for (int i = 0; listed.size() < 200; ++i) listed += (i == 0 ? "" : ", ") + std::to_string(i);
    listed.resize(200);
    listed += "\u2026";
    EXPECT_EQ(input_list_text(items), listed);
    const InputValue list = InputValue::list(JsonValue::array(std::move(numbers)));
    EXPECT_EQ(input_repr(list), listed);
    EXPECT_EQ(input_message_text(list), listed);
    EXPECT_EQ(not_a_number_message("R1", list), "R1: " + listed + " is not a number");
    EXPECT_EQ(not_a_number_message("R1", InputValue::text(a199 + "aa")),
              "R1: '" + a199 + "a\u2026' is not a number");
    // Reading still sees the whole text.
    EXPECT_EQ(input_plain_text(InputValue::text(a199 + "aa")), a199 + "aa");
}

}  // namespace
}  // namespace tn
