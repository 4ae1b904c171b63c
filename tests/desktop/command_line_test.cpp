// The command line's readers: first occurrences, flags anywhere, and the value
// readers that fall back quietly.
#include <gtest/gtest.h>

#include <cmath>

#include "program/command_line.hpp"

namespace {

using namespace torven;
using Args = std::vector<std::string>;

// option_value hands back whatever follows the first exact match, without judging it. With
// {"--open", "--open", "b"} the second "--open" is therefore the value of the first, and "b" is
// never looked at.
TEST(CommandLine, OptionValueTakesTheArgumentAfterTheFirstOccurrence) {
    struct Case {
        Args args;
        std::optional<std::string> value;
    };
    const Case cases[] = {
        {{"--open", "a/b"}, "a/b"},
        {{"--open", "--theme"}, "--theme"},  // whatever the next argument looks like
        {{"--open", "a", "--open", "b"}, "a"},
        {{"x", "--open"}, std::nullopt},
        {{"--open"}, std::nullopt},
        {{"--open", "--open", "b"}, "--open"},
        {{"--OPEN", "a"}, std::nullopt},  // exact, case included
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        // A failed EXPECT lets the loop go on, so the trace is what tells which row went wrong.
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(option_value(c.args, "--open"), c.value);
    }
    // The first match is last, so a later occurrence with a value does not count.
    const Args last = {"--open"};
    EXPECT_EQ(option_value(last, "--open"), std::nullopt);
}

// Whole arguments are compared, so "--pla" does not match "--plan". The search does not know which
// options take a value: "--plan" counts here although it directly follows "--ask".
TEST(CommandLine, FlagsAreFoundAnywhereAlsoAsAnotherOptionsValue) {
    const Args args = {"--ask", "--plan", "--x"};
    EXPECT_TRUE(has_flag(args, "--plan"));
    EXPECT_TRUE(has_flag(args, "--x"));
    EXPECT_FALSE(has_flag(args, "--pla"));
}

// Blanks around either number are accepted, blanks inside one are not. Split at its first x,
// "800x600x2" leaves "600x2" on the right, which is no number, so the whole text is refused.
TEST(CommandLine, SizeReadsTwoFloatsAroundTheFirstX) {
    struct Case {
        std::string_view text;
        std::optional<std::pair<float, float>> size;
    };
    const Case cases[] = {
        {"800x600", std::pair{800.0f, 600.0f}},
        {"800 X 600", std::pair{800.0f, 600.0f}},
        {"1e3x600", std::pair{1000.0f, 600.0f}},
        {"+12.5x7", std::pair{12.5f, 7.0f}},
        {"800", std::nullopt},
        {"x600", std::nullopt},
        {"800x", std::nullopt},
        {"800x600x2", std::nullopt},
        {"a x 6", std::nullopt},
        {"8 00x600", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Exact comparison of floats works here because 800, 600, 1000, 12.5 and 7 all have exact
        // float forms.
        EXPECT_EQ(parse_size(c.text), c.size);
    }
}

// Both ends belong to the range, and a value outside it is refused, not clamped: 4.01 gives none,
// not 4. NaN needs its own row because it compares false with both bounds, so a check for "too
// small or too large" alone would let it pass.
TEST(CommandLine, ScaleKeepsValuesFromHalfToFour) {
    struct Case {
        std::string_view text;
        std::optional<float> scale;
    };
    const Case cases[] = {{"4", 4.0f},
                          {"0.5", 0.5f},
                          {"1.25", 1.25f},
                          {"4.01", std::nullopt},
                          {"0.49", std::nullopt},
                          {"NaN", std::nullopt},
                          {"inf", std::nullopt},
                          {"", std::nullopt},
                          {"2x", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_scale(c.text), c.scale);
    }
}

// 18446744073709551615 is 2^64 - 1, the largest value that fits; one more would wrap to 0 if
// overflow went unnoticed. A single leading plus is allowed, but blanks are not trimmed as they
// are for sizes.
TEST(CommandLine, EnlargeReadsUnsignedDecimalsWithinSixtyFourBits) {
    struct Case {
        std::string_view text;
        std::optional<std::uint64_t> index;
    };
    const Case cases[] = {
        {"0", 0},
        {"+7", 7},
        {"18446744073709551615", 18446744073709551615u},
        {"18446744073709551616", std::nullopt},
        {"", std::nullopt},
        {"+", std::nullopt},
        {"-1", std::nullopt},
        {"++1", std::nullopt},
        {" 1", std::nullopt},
        {"1a", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_enlarge(c.text), c.index);
    }
}

// An fps that is missing, unreadable or out of range becomes 30 and is not moved to the nearest
// bound: 121 gives 30, not 120.
TEST(CommandLine, RecordTakesTheFirstFpsWithinOneToOneHundredTwenty) {
    struct Case {
        Args args;
        std::uint32_t fps;
        bool frames;
    };
    const Case cases[] = {
        {{"--fps", "60"}, 60, false},
        {{"--fps", "+60"}, 60, false},
        {{"--fps", "0"}, 30, false},
        {{"--fps", "121"}, 30, false},
        {{"--fps", "ten"}, 30, false},
        {{"--fps"}, 30, false},
        {{"--fps", "1", "--fps", "2"}, 1, false},
        {{"--frames"}, 30, true},
        {{}, 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const RecordSettings settings = read_record_request(c.args, "v.mp4");
        EXPECT_EQ(settings.file, "v.mp4");
        EXPECT_EQ(settings.fps, c.fps);
        EXPECT_EQ(settings.frames, c.frames);
        // No argument in these rows touches hold or pointer, so each row must leave them at these
        // values.
        EXPECT_FLOAT_EQ(settings.hold, 1.2f);
        EXPECT_TRUE(settings.pointer);
    }
}

}  // namespace
