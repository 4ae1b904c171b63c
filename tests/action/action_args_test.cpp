// The argument readers and writers of the action language, each with its
// accepted forms, its refusals compared whole, and the edges of its ranges.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "action/action_args.hpp"

namespace {

using namespace torven;

// Gives the refusal's message, or a fixed marker when the result holds a value. A reader that
// accepts text it should refuse then fails as a plain string mismatch, and error() is only called
// on a result that has one.
template <class T>
std::string error_of(const ArgResult<T>& r) {
    return r ? std::string("(no error)") : r.error();
}

// The spaces here take one, two or three bytes each, so trimming has to remove whole characters
// from both ends rather than test single bytes.
TEST(ActionArgs, WhiteSpaceIsUnicodesSet) {
    // NBSP, ideographic space, line separator, NEL, and the ASCII controls 9 to 13.
    EXPECT_EQ(trim_white("\xC2\xA0\xE3\x80\x80 x \xE2\x80\xA8\xC2\x85\t\v\f\r\n"), "x");
    EXPECT_FALSE(has_white_space("a\xE2\x80\x8B"));  // zero width space is no White_Space
    // The literal is in two pieces because b is a hex digit: written together, \xAFb would be read
    // as one escape. The bytes are U+202F, the narrow no-break space.
    EXPECT_TRUE(
        has_white_space("a\xE2\x80\xAF"
                        "b"));
    // Both the em space inside the first word and the plain space between the words go, so removal
    // is not limited to the ends.
    EXPECT_EQ(remove_white_space("A\xE2\x80\x83nswer Box"), "AnswerBox");
    EXPECT_EQ(ascii_lower("ÄBC"), "Äbc");  // only ASCII letters change
}

// The rest loses its leading white space but keeps what trails, so "  one   two three " leaves
// "two three " with its last space. A closing quote ends the word even when letters follow
// directly. Without a closing quote the opening one is an ordinary character, and the word ends at
// the first space. A pair of quotes gives an empty word with text still to come, so an empty word
// does not prove that the input is used up.
TEST(ActionArgs, SplitFirstWord) {
    struct Case {
        std::string_view text, word, rest;
    };
    const Case cases[] = {
        {"", "", ""},
        {"   ", "", ""},
        {"one", "one", ""},
        {"  one   two three ", "one", "two three "},
        {"\"my file.png\" compute_button", "my file.png", "compute_button"},
        {"\"quoted\"letters after", "quoted", "letters after"},
        {"\"no closing quote here", "\"no", "closing quote here"},
        {"\"\" rest", "", "rest"},
        {"a\xC2\xA0"
         "b",
         "a", "b"},
    };
    for (const Case& c : cases) {
        // Failures inside the loop all point at the same source line; the trace says which row was
        // being read.
        SCOPED_TRACE(c.text);
        const auto [word, rest] = split_first_word(c.text);
        EXPECT_EQ(word, c.word);
        EXPECT_EQ(rest, c.rest);
    }
}

TEST(ActionArgs, ParseSeconds) {
    struct Case {
        std::string_view text;
        std::optional<float> seconds;
    };
    const Case cases[] = {
        {"3s", 3},     {"1500ms", 1.5f}, {"600s", 600}, {"600000ms", 600}, {" 2S ", 2},
        {"601s", {}},  {"600.5s", {}},   {"3", {}},     {"3 s", {}},       {"-1s", {}},
        {"xms", {}},   {"infs", {}},     {"nans", {}},  {"s", {}},         {"", {}},
        {"1e2s", 100}, {"+2s", 2},       {".5s", 0.5f}, {"0s", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Exact comparison works because the expected values, such as 1.5 and 0.5, have exact
        // float forms. A row like 0.1s would depend on how the reader rounds.
        EXPECT_EQ(parse_seconds(c.text), c.seconds);
    }
}

// Without quotes, the last word counts as a time only if it reads as one and other text comes
// before it: "2s" alone stays text, and so does the out-of-range "a 601s". After a closing quote
// nothing but a time may follow, so "soon" is refused instead of joining the text.
TEST(ActionArgs, ParseTextWithSeconds) {
    struct Case {
        std::string_view text;
        std::string out;
        std::optional<float> seconds;
        std::string_view error;
    };
    const Case cases[] = {
        {"", "", {}, ""},
        {"answer 2s", "answer", 2, ""},
        {"2s", "2s", {}, ""},
        {"two words", "two words", {}, ""},
        {"\" kept  as is \"", " kept  as is ", {}, ""},
        {"\"Hi\" 2s", "Hi", 2, ""},
        {"\"Hi\" soon", "", {}, "\"soon\": write the time as 3s or 1500ms"},
        {"\"Hi", "", {}, "the text has no closing quote"},
        {"a b 1500ms", "a b", 1.5f, ""},
        {"a 601s", "a 601s", {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = parse_text_with_seconds(c.text);
        // An empty error marks a row that must read. For the others the expected text and seconds
        // are placeholders and are not compared.
        if (!c.error.empty()) {
            EXPECT_EQ(error_of(read), c.error);
            continue;
        }
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(read->text, c.out);
        EXPECT_EQ(read->seconds, c.seconds);
    }
}

TEST(ActionArgs, RequireTextAndFps) {
    EXPECT_EQ(*require_text_arg("  q  ", "a question"), "q");
    EXPECT_EQ(error_of(require_text_arg(" \t", "a question")), "give a question");
    struct Case {
        std::string_view text;
        std::optional<std::uint32_t> fps;
    };
    // The suffix may repeat, as "30fpsfps" shows, but is matched in lower case only. 4294967296 is
    // 2^32, one more than std::uint32_t can hold.
    const Case cases[] = {{"30", 30},  {"30fps", 30},    {"30 fps", 30},     {" 120 ", 120}, {"1", 1},
                          {"+24", 24}, {"30fpsfps", 30}, {"30FPS", {}},      {"0", {}},      {"121", {}},
                          {"2.5", {}}, {"", {}},         {"4294967296", {}}, {"-1", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto fps = parse_fps(c.text);
        if (c.fps) {
            // No accepted row expects 0, so the fallback turns an unexpected refusal into a
            // mismatch.
            EXPECT_EQ(fps.value_or(0), *c.fps);
        } else {
            EXPECT_EQ(error_of(fps), fmt::format("\"{}\": frames a second, 1 to 120", c.text));
        }
    }
}

// Words are trimmed and lower-cased before matching, and a refusal quotes that form: " Maybe "
// comes back as "maybe". Empty text means toggle for the first two readers, but a tab has no such
// default and refuses it.
TEST(ActionArgs, ChoiceWords) {
    EXPECT_EQ(*parse_on_off(""), ShowChoice::Toggle);
    EXPECT_EQ(*parse_on_off(" ON "), ShowChoice::Show);
    for (std::string_view w : {"show", "open", "true"}) EXPECT_EQ(*parse_on_off(w), ShowChoice::Show);
    for (std::string_view w : {"off", "hide", "close", "False"})
        EXPECT_EQ(*parse_on_off(w), ShowChoice::Hide);
    EXPECT_EQ(error_of(parse_on_off(" Maybe ")), "\"maybe\": use show, hide or toggle");

    EXPECT_EQ(*parse_theme_word(""), ThemeChoice::Toggle);
    EXPECT_EQ(*parse_theme_word("DARK"), ThemeChoice::Dark);
    EXPECT_EQ(*parse_theme_word("light"), ThemeChoice::Light);
    EXPECT_EQ(error_of(parse_theme_word("Blue")), "\"blue\": use dark, light or toggle");

    for (std::string_view w : {"input", "Inputs"}) EXPECT_EQ(*parse_tab_name(w), PageTab::Inputs);
    for (std::string_view w : {"figure", "figures"}) EXPECT_EQ(*parse_tab_name(w), PageTab::Figures);
    for (std::string_view w : {"meaning", "details", "explanation", "What this means"})
        EXPECT_EQ(*parse_tab_name(w), PageTab::Explanation);
    EXPECT_EQ(error_of(parse_tab_name("")), "\"\": use inputs, figures or explanation");
}

TEST(ActionArgs, WindowSize) {
    EXPECT_EQ(*parse_window_size("640x480"), (std::pair{640.0f, 480.0f}));
    EXPECT_EQ(*parse_window_size("7680X4320"), (std::pair{7680.0f, 4320.0f}));
    EXPECT_EQ(*parse_window_size(" 1600.5 x 1000 "), (std::pair{1600.5f, 1000.0f}));
    EXPECT_EQ(error_of(parse_window_size("639x480")), "639x480: the window is between 640x480 and 7680x4320");
    // Ordered comparisons with NaN are false, so a test for "too small or too large" would let it
    // through. This row requires the range check to refuse it.
    EXPECT_EQ(error_of(parse_window_size("nanx480")), "nanx480: the window is between 640x480 and 7680x4320");
    // The range message prints the numbers as read, so 1e5 appears as 100000. Text that does not
    // read as a size is quoted unchanged, as the rows below expect.
    EXPECT_EQ(error_of(parse_window_size("1e5x480")),
              "100000x480: the window is between 640x480 and 7680x4320");
    for (std::string_view bad : {"1600", "1600x", "x1000", "16 00x1000", ""})
        EXPECT_EQ(error_of(parse_window_size(bad)),
                  fmt::format("\"{}\": write the size as WIDTHxHEIGHT, e.g. 1600x1000", bad));
}

// A bare number is in milliseconds, and a space may stand before the unit, unlike in
// parse_seconds. Fractions round to the nearest whole, halves upwards: 0.4 gives 0, 0.5 gives 1
// and 1.25ms gives 1.
TEST(ActionArgs, DurationMs) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> ms;
    };
    const Case cases[] = {{"500", 500},       {"500ms", 500},   {"2s", 2000},  {"1.5s", 1500}, {"0.5", 1},
                          {"600000", 600000}, {"600s", 600000}, {"2 s", 2000}, {"600001", {}}, {"601s", {}},
                          {"-1", {}},         {"x", {}},        {"11m", {}},   {"nan", {}},    {"inf", {}},
                          {"0.4", 0},         {"1.25ms", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto ms = parse_duration_ms(c.text);
        if (c.ms) {
            // The fallback lies far above the 600000 limit, so it matches no row. Zero would not
            // do, since "0.4" expects it.
            EXPECT_EQ(ms.value_or(999999999), *c.ms);
        } else {
            EXPECT_EQ(
                error_of(ms),
                fmt::format("\"{}\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)",
                            c.text));
        }
    }
}

TEST(ActionArgs, RegionsAndScrollTargets) {
    EXPECT_EQ(*parse_region_name(" Inputs "), "inputs");
    // This refusal keeps the capital letter as typed, while parse_scroll_target below quotes its
    // word in lower case.
    EXPECT_EQ(error_of(parse_region_name("Figures")),
              "\"Figures\" does not scroll: use one of navigation, home, model, answer, inputs, explanation");
    EXPECT_EQ(*parse_scroll_target("up"), (ScrollTarget{ScrollTarget::Kind::By, -300}));
    EXPECT_EQ(*parse_scroll_target("DOWN"), (ScrollTarget{ScrollTarget::Kind::By, 300}));
    EXPECT_EQ(*parse_scroll_target("150"), (ScrollTarget{ScrollTarget::Kind::By, 150}));
    EXPECT_EQ(*parse_scroll_target("top"), (ScrollTarget{ScrollTarget::Kind::Top, 0}));
    EXPECT_EQ(*parse_scroll_target("end"), (ScrollTarget{ScrollTarget::Kind::Bottom, 0}));
    EXPECT_EQ(error_of(parse_scroll_target("")), "\"\": give points (positive scrolls down), top or bottom");
    EXPECT_EQ(error_of(parse_scroll_target("INF")),
              "\"inf\": give points (positive scrolls down), top or bottom");
}

// Digits with an optional plus sign give a number; other text becomes title words. That includes
// "-3" and 18446744073709551616, which is 2^64 and one too large for the integer. Zero is the
// exception: it is refused, not searched for as a title.
TEST(ActionArgs, ItemRefsAndWholeNumbers) {
    EXPECT_EQ(*parse_item_ref("+3"), ItemRef{std::uint64_t{3}});
    EXPECT_EQ(*parse_item_ref(" 12 "), ItemRef{std::uint64_t{12}});
    EXPECT_EQ(*parse_item_ref("-3"), ItemRef{std::string("-3")});
    EXPECT_EQ(*parse_item_ref("+"), ItemRef{std::string("+")});
    EXPECT_EQ(*parse_item_ref("18446744073709551616"), ItemRef{std::string("18446744073709551616")});
    EXPECT_EQ(*parse_item_ref("Step Response"), ItemRef{std::string("Step Response")});
    EXPECT_EQ(error_of(parse_item_ref("0")), "numbers count from 1");
    EXPECT_EQ(error_of(parse_item_ref("  ")), "give a number (from 1) or words of a title");

    EXPECT_EQ(parse_u64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    for (std::string_view bad : {"", "+", "18446744073709551616", "1 2", "-1", "++1", "0x10"})
        EXPECT_EQ(parse_u64(bad), std::nullopt) << bad;
}

TEST(ActionArgs, Writers) {
    EXPECT_EQ(quote_if_spaced("shot.png"), "shot.png");
    EXPECT_EQ(quote_if_spaced("my shot.png"), "\"my shot.png\"");
    EXPECT_EQ(quote_if_spaced("a\"b c"), "\"a\"b c\"");  // quotes are not escaped
    // The suffix brings its own leading space, so a writer can append it without checking whether
    // a time was given.
    EXPECT_EQ(seconds_suffix(std::nullopt), "");
    EXPECT_EQ(seconds_suffix(3.0f), " 3s");
    EXPECT_EQ(seconds_suffix(1.5f), " 1.5s");
    // Shortest round-trip digits, never an exponent, no ".0".
    const std::pair<float, std::string_view> floats[] = {{3, "3"},
                                                         {1.5f, "1.5"},
                                                         {-300, "-300"},
                                                         {0.1f, "0.1"},
                                                         {1e30f, "1000000015047466219876688855040"},
                                                         {1e-7f, "0.0000001"},
                                                         {1600.5f, "1600.5"}};
    for (const auto& [value, text] : floats) EXPECT_EQ(shortest_float(value), text);
}

// Converting an out-of-range double to an integer is undefined in C++, so values must be clamped
// before the cast. NaN has no nearest integer and gives nothing. Fractions are cut, not rounded:
// 41.9 becomes 41.
TEST(ActionArgs, SaturatingConversions) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(saturate_u32(nan), std::nullopt);
    EXPECT_EQ(saturate_u32(1e30), std::numeric_limits<std::uint32_t>::max());
    EXPECT_EQ(saturate_u32(-5), 0u);
    EXPECT_EQ(saturate_u32(41.9), 41u);
    EXPECT_EQ(saturate_i64(-1e300), std::numeric_limits<std::int64_t>::min());
}

TEST(ActionArgs, Utf8Check) {
    EXPECT_TRUE(is_valid_utf8("plain, \xC3\xA9, \xE2\x82\xAC, \xF0\x9F\x98\x80"));
    // In order: a continuation byte alone, overlong forms in two and three bytes, a surrogate, a
    // code point past U+10FFFF, and two sequences cut off by the end of the text.
    for (std::string_view bad :
         {"\x80", "\xC0\xAF", "\xE0\x80\xAF", "\xED\xA0\x80", "\xF4\x90\x80\x80", "\xC3", "ab\xE2\x82"})
        EXPECT_FALSE(is_valid_utf8(bad));
}

}  // namespace
