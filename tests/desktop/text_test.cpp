// Command-line text checked as UTF-8: bad bytes become U+FFFD as Python's
// decode(errors="replace") makes them.
#include <gtest/gtest.h>

#include "platform/arguments.hpp"

namespace {

using torven::valid_utf8;

// Checks that valid_utf8 keeps well-formed UTF-8 and puts U+FFFD for what it cannot read, and that
// arguments_from_argv drops the program name and repairs the rest the same way.
TEST(ArgumentText, ReplacesBadBytesAsPythonDoes) {
    struct Case {
        std::string_view bytes, text;  // python3: bytes.decode("utf-8", "replace")
    };
    // The count of marks matters: E2 82 is a good start cut short and gives one U+FFFD, while ED
    // A0 80 would be a surrogate, so its three bytes give three.
    const Case cases[] = {
        {"abc", "abc"},
        {"\xc3\xa9", "\xc3\xa9"},
        {"\xff", "\xef\xbf\xbd"},
        {"\xe2\x82", "\xef\xbf\xbd"},
        {"\xe2\x82\xac", "\xe2\x82\xac"},
        {"\xed\xa0\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80"},
        {"\xf4\x90\x80\x80", "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"\xc0\xaf", "\xef\xbf\xbd\xef\xbf\xbd"},
        {"a\xe2\x82"
         "b",
         "a\xef\xbf\xbd"
         "b"},
        {"\xf0\x9f\x98", "\xef\xbf\xbd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(valid_utf8(c.bytes), c.text);
    }
    const char* argv[] = {"torven", "--ask", "caf\xe9"};
    EXPECT_EQ(torven::arguments_from_argv(3, argv), (std::vector<std::string>{"--ask", "caf\xef\xbf\xbd"}));
}

}  // namespace
