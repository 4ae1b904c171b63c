// The format spec reader: every field, the specs it cannot read (widths and precisions past their
// bounds), and the padding of a number's sign, prefix and digits, a fill of any code point.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "pyfmt/format.hpp"

namespace tn {
namespace {

struct SpecCase {
    std::string_view text;
    char32_t fill;
    char align;
    char sign;
    bool alternate, zero;
    std::uint32_t width;
    char grouping;
    std::optional<std::uint64_t> precision;
    char32_t type;
};

constexpr char32_t none = format_no_type;

TEST(ParseFormatSpec, ReadsEveryField) {
    const SpecCase cases[] = {
        {"", U' ', 0, '-', false, false, 0, 0, std::nullopt, none},
        {"*^8", U'*', '^', '-', false, false, 8, 0, std::nullopt, none},
        {"<", U' ', '<', '-', false, false, 0, 0, std::nullopt, none},
        {"<<", U'<', '<', '-', false, false, 0, 0, std::nullopt, none},
        {"=5", U' ', '=', '-', false, false, 5, 0, std::nullopt, none},
        {"\u00e9>10", U'\u00e9', '>', '-', false, false, 10, 0, std::nullopt, none},
        {"\xff>3", U'\uFFFD', '>', '-', false, false, 3, 0, std::nullopt,
         none},  // a bad byte fills as U+FFFD
        {"+#x", U' ', 0, '+', true, false, 0, 0, std::nullopt, U'x'},
        {" z,.3e", U' ', 0, ' ', false, false, 0, ',', 3, U'e'},
        {"-_b", U' ', 0, '-', false, false, 0, '_', std::nullopt, U'b'},
        {"08.2f", U'0', '=', '-', false, true, 8, 0, 2, U'f'},
        {"0", U'0', '=', '-', false, true, 0, 0, std::nullopt, none},
        {"<05", U' ', '<', '-', false, true, 5, 0, std::nullopt,
         none},  // an explicit alignment keeps the space fill
        {"x<05", U'x', '<', '-', false, true, 5, 0, std::nullopt, none},
        {"#010x", U'0', '=', '-', true, true, 10, 0, std::nullopt, U'x'},
        {"0010", U'0', '=', '-', false, true, 10, 0, std::nullopt, none},
        {"1048576", U' ', 0, '-', false, false, 1048576, 0, std::nullopt, none},
        {"00000000000000000000000001", U'0', '=', '-', false, true, 1, 0, std::nullopt, none},
        {".18446744073709551615f", U' ', 0, '-', false, false, 0, 0, UINT64_MAX, U'f'},
        {".0", U' ', 0, '-', false, false, 0, 0, 0, none},
        {"\u00e9", U' ', 0, '-', false, false, 0, 0, std::nullopt, U'\u00e9'},
        {",5", U' ', 0, '-', false, false, 0, ',', std::nullopt, U'5'},
        {"z", U' ', 0, '-', false, false, 0, 0, std::nullopt, none},
    };
    for (const SpecCase& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<FormatSpec> spec = parse_format_spec(c.text);
        ASSERT_TRUE(spec.has_value());
        EXPECT_EQ(spec->fill, c.fill);
        EXPECT_EQ(spec->align, c.align);
        EXPECT_EQ(spec->sign, c.sign);
        EXPECT_EQ(spec->alternate, c.alternate);
        EXPECT_EQ(spec->zero, c.zero);
        EXPECT_EQ(spec->width, c.width);
        EXPECT_EQ(spec->grouping, c.grouping);
        EXPECT_EQ(spec->precision, c.precision);
        EXPECT_EQ(spec->type, c.type);
    }
}

TEST(ParseFormatSpec, RefusesUnreadableSpecs) {
    const std::string_view cases[] = {
        "1048577",                  // width beyond the bound
        "99999999999999999999999",  // width beyond 64 bits
        ".",                        // a point without digits
        ".f",
        ".18446744073709551616f",  // precision beyond 64 bits
        "ff",                      // a type of two code points
        "5.2.1",
        "+++",
        "\u00e9\u00e9",
    };
    for (const std::string_view text : cases) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parse_format_spec(text).has_value());
    }
}

struct PadCase {
    std::string_view spec, sign, prefix, digits;
    char default_align;
    std::string_view want;
};

TEST(PadNumber, AlignsSignPrefixAndDigits) {
    const PadCase cases[] = {
        {"8", "-", "0x", "ff", '>', "   -0xff"},
        {"8", "-", "0x", "ff", '<', "-0xff   "},
        {"=8", "-", "0x", "ff", '<', "-0x   ff"},
        {"^8", "-", "", "42", '>', "  -42   "},  // odd pads put the extra fill on the right
        {"*^7", "", "", "42", '>', "**42***"},
        {"3", "-", "", "1234", '>', "-1234"},  // no room: nothing added
        {"4", "+", "", "123", '>', "+123"},
        {"\u00e9>5", "", "", "42", '<', "\u00e9\u00e9\u00e942"},  // a non-ASCII fill is one code point
        {"6", "", "", "\u00e9", '<', "\u00e9     "},              // so are non-ASCII digits
    };
    for (const PadCase& c : cases) {
        SCOPED_TRACE(c.spec);
        const std::optional<FormatSpec> spec = parse_format_spec(c.spec);
        ASSERT_TRUE(spec.has_value());
        EXPECT_EQ(pad_number(*spec, c.sign, c.prefix, c.digits, c.default_align), c.want);
    }
}

TEST(PadNumber, PadsToTheLargestWidth) {
    const std::optional<FormatSpec> spec = parse_format_spec("\u00e9>1048576");
    ASSERT_TRUE(spec.has_value());
    const std::string text = pad_number(*spec, "", "", "1", '>');
    EXPECT_EQ(text.size(), 1048575u * 2 + 1);
    EXPECT_EQ(text.substr(text.size() - 3), "\u00e91");
}

}  // namespace
}  // namespace tn
