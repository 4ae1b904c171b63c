// The JSON reader: lexemes and member order kept as written, strings decoded to valid UTF-8 with one
// U+FFFD per invalid subpart, errors with their line and column, nesting limited to 128 levels, and
// special bytes found at every place of the eight-byte scan.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "json/json.hpp"

using namespace std::literals;

namespace {

// The compact rewrite of what was read, or the error text.
std::string read_then_write(std::string_view text) {
    // The prefix keeps an error apart from any compact text in the table, so a refused input fails
    // the comparison and shows its reason.
    const auto doc = tn::json_read(text);
    return doc ? tn::json_write(*doc) : "error: " + doc.error().text();
}

// The reverse of read_then_write: a text that reads gives a phrase that no row expects, so wrongly
// accepted input fails as well.
std::string read_error(std::string_view text) {
    const auto doc = tn::json_read(text);
    return doc ? "read without error" : doc.error().text();
}

// The input may have any spacing; compact is what json_write makes of it, with the whitespace
// between tokens gone.
struct ReadCase {
    std::string_view input;
    std::string_view compact;
};

// Numbers and strings come back differently. A number keeps its spelling, so 1.50 keeps its last
// zero and 1e999 survives although no double can hold it. A string is decoded and escaped anew, so
// \/ in the last row returns as a plain solidus.
constexpr ReadCase accepted[] = {
    {"null", "null"},
    {"true", "true"},
    {"false", "false"},
    {" \t\r\n 1 \r\n\t ", "1"},
    // Numbers keep their lexeme.
    {"12", "12"},
    {"-0", "-0"},
    {"1.50", "1.50"},
    {"1E+2", "1E+2"},
    {"2e-0", "2e-0"},
    {"123456789012345678901234567890", "123456789012345678901234567890"},
    {"1e999", "1e999"},
    {"-1e-999", "-1e-999"},
    {"[]", "[]"},
    {"{}", "{}"},
    {" [ 1 , [ ] , { } , \"x\" ] ", "[1,[],{},\"x\"]"},
    {"{ \"a\" : 1 , \"b\" : [ true , null ] }", "{\"a\":1,\"b\":[true,null]}"},
    // Members keep their order, duplicates included.
    {"{\"b\":1,\"a\":2,\"b\":3}", "{\"b\":1,\"a\":2,\"b\":3}"},
    {R"("a\"b\\c\/d\b\f\n\r\t")", R"("a\"b\\c/d\b\f\n\r\t")"},
};

TEST(JsonRead, AcceptsAndKeepsWhatWasWritten) {
    for (const auto& c : accepted) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(read_then_write(c.input), c.compact);
    }
}

// The input is a whole JSON text with its quotes, the content is the decoded bytes without them. A
// content with a zero byte needs the sv suffix, since a view made from a plain literal ends at the
// first zero.
struct StringCase {
    std::string_view input;
    std::string_view content;  // the string's UTF-8 as read
};

// A surrogate pair makes one character: D83D and DE00 give 0x10000 + 0x3D * 0x400 + 0x200 =
// 0x1F600, which is F0 9F 98 80 in UTF-8. In the invalid rows, E2 82 is a good start of a
// character and counts as one subpart, while in ED A0 80 the second byte can't follow ED, so each
// of the three bytes is replaced by itself. The split literal keeps the letter b from being read
// as another digit of \x82.
constexpr StringCase strings[] = {
    {R"("\u0041\u00e9\u00C9")", "A\xC3\xA9\xC3\x89"},
    {R"("\u20ac")", "\xE2\x82\xAC"},
    {R"("\uD83D\uDE00")", "\xF0\x9F\x98\x80"},
    {R"("\uDBFF\uDFFF")", "\xF4\x8F\xBF\xBF"},
    {R"("\u0000")", "\0"sv},
    {"\"/\x7F\"", "/\x7F"},
    {"\"\xC3\xA9\xF0\x9F\x98\x80\"", "\xC3\xA9\xF0\x9F\x98\x80"},
    // Invalid UTF-8: one U+FFFD per maximal invalid subpart.
    {"\"\xFF\"", "\xEF\xBF\xBD"},
    {"\"\x80\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},
    {"\"\xC0\xAF\"", "\xEF\xBF\xBD\xEF\xBF\xBD"},                                  // overlong '/'
    {"\"\xE0\x80\xAF\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // overlong, 3 bytes
    {"\"\xED\xA0\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},                  // encoded surrogate
    {"\"\xF4\x90\x80\x80\"", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},  // past U+10FFFF
    {"\"a\xE2\x82"
     "b\"",
     "a\xEF\xBF\xBD"
     "b"},                                      // truncated, 3 bytes
    {"\"\xF0\x9F\x98\"", "\xEF\xBF\xBD"},       // truncated before the quote
    {"\"\xF0\x9F\x98\\n\"", "\xEF\xBF\xBD\n"},  // truncated before an escape
};

TEST(JsonRead, DecodesStringsToValidUtf8) {
    for (const auto& c : strings) {
        SCOPED_TRACE(c.input);
        const auto doc = tn::json_read(c.input);
        // The value may be used only after a successful read, hence ASSERT, which ends the whole
        // test at the first text that is refused.
        ASSERT_TRUE(doc) << doc.error().text();
        EXPECT_EQ(doc->as_string(), c.content);
    }
}

// Keys are decoded by the same rule as string values: the lone FF becomes one U+FFFD and the k
// after it stays.
TEST(JsonRead, ReplacesInvalidUtf8InKeys) {
    const auto doc = tn::json_read(
        "{\"\xFF"
        "k\":1}");
    ASSERT_TRUE(doc);
    // The count is asserted first, because the next line indexes the first member.
    ASSERT_EQ(doc->members().size(), 1u);
    EXPECT_EQ(doc->members()[0].key, "\xEF\xBF\xBDk");
}

// The error is the full text, description and position together. Lines and columns start at 1, and
// an input that ends too early is reported one past its last byte: the three bytes of [1, give
// column 4.
struct ErrorCase {
    std::string_view input;
    std::string_view error;
};

// The column is that of the byte that settles the fault. A trailing comma is reported at the
// bracket after it, so [1,] gives column 4. A bad second surrogate is known only at its last
// digit: after the quote, two escapes of six bytes end at column 13. A cut-off literal is not an
// EOF error: tru gives "expected ident" at column 4. A number ends where its grammar ends, so
// 1.5.3 reads 1.5 and complains of the second point as trailing characters.
constexpr ErrorCase errors[] = {
    {"", "EOF while parsing a value at line 1 column 1"},
    {"   ", "EOF while parsing a value at line 1 column 4"},
    {"\n\n", "EOF while parsing a value at line 3 column 1"},
    {"[1,", "EOF while parsing a value at line 1 column 4"},
    {"{\"a\":", "EOF while parsing a value at line 1 column 6"},
    {"[", "EOF while parsing a list at line 1 column 2"},
    {"[1", "EOF while parsing a list at line 1 column 3"},
    {"[\n", "EOF while parsing a list at line 2 column 1"},
    {"{", "EOF while parsing an object at line 1 column 2"},
    {"{\"a\"", "EOF while parsing an object at line 1 column 5"},
    {"{\"a\":1", "EOF while parsing an object at line 1 column 7"},
    {"{\"a\":1,", "EOF while parsing an object at line 1 column 8"},
    {"\"abc", "EOF while parsing a string at line 1 column 5"},
    {"\"\\", "EOF while parsing a string at line 1 column 3"},
    {"\"\\u12", "EOF while parsing a string at line 1 column 6"},
    {"\"\\uD800", "EOF while parsing a string at line 1 column 8"},
    {"\"\\uD800\\", "EOF while parsing a string at line 1 column 9"},
    {"\"\xE2\x82", "EOF while parsing a string at line 1 column 4"},
    {"x", "expected value at line 1 column 1"},
    {"+1", "expected value at line 1 column 1"},
    {".5", "expected value at line 1 column 1"},
    {"]", "expected value at line 1 column 1"},
    {"[,1]", "expected value at line 1 column 2"},
    {"\xEF\xBB\xBF"
     "1",
     "expected value at line 1 column 1"},  // a byte-order mark is not whitespace
    {"\f1", "expected value at line 1 column 1"},
    {"{\"a\" 1}", "expected `:` at line 1 column 6"},
    {"[1 2]", "expected `,` or `]` at line 1 column 4"},
    {"[1}", "expected `,` or `]` at line 1 column 3"},
    {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
    {"{\"a\":1]", "expected `,` or `}` at line 1 column 7"},
    {"t", "expected ident at line 1 column 2"},
    {"tru", "expected ident at line 1 column 4"},
    {"nul", "expected ident at line 1 column 4"},
    {"trUe", "expected ident at line 1 column 3"},
    {"[fals]", "expected ident at line 1 column 6"},
    {"{1:2}", "key must be a string at line 1 column 2"},
    {"{\"a\":1,2:3}", "key must be a string at line 1 column 8"},
    {"[1,]", "trailing comma at line 1 column 4"},
    {"[1,\n]", "trailing comma at line 2 column 1"},
    {"{\"a\":1,}", "trailing comma at line 1 column 8"},
    {"1 2", "trailing characters at line 1 column 3"},
    {"nulll", "trailing characters at line 1 column 5"},
    {"1\f", "trailing characters at line 1 column 2"},
    {"1\0"sv, "trailing characters at line 1 column 2"},
    {"0x10", "trailing characters at line 1 column 2"},
    {"1.5.3", "trailing characters at line 1 column 4"},
    {R"("\x")", "invalid escape at line 1 column 3"},
    {R"("\U0041")", "invalid escape at line 1 column 3"},
    {R"("\u12G4")", "invalid escape at line 1 column 6"},
    {R"("\u12")", "invalid escape at line 1 column 6"},
    {"-", "invalid number at line 1 column 2"},
    {"-a", "invalid number at line 1 column 2"},
    {"01", "invalid number at line 1 column 2"},
    {"-01", "invalid number at line 1 column 3"},
    {"1.", "invalid number at line 1 column 3"},
    {"1.e5", "invalid number at line 1 column 3"},
    {"[1.]", "invalid number at line 1 column 4"},
    {"1e", "invalid number at line 1 column 3"},
    {"1e+", "invalid number at line 1 column 4"},
    {"1E-x", "invalid number at line 1 column 4"},
    {R"("\uDC00")", "invalid unicode code point at line 1 column 7"},
    {R"("\uD800\u0041")", "invalid unicode code point at line 1 column 13"},
    {R"("\uD800\uD800")", "invalid unicode code point at line 1 column 13"},
    {R"("\uD800x")", "lone leading surrogate in hex escape at line 1 column 8"},
    {R"("\uD800")", "lone leading surrogate in hex escape at line 1 column 8"},
    {R"("\uD800\n")", "lone leading surrogate in hex escape at line 1 column 9"},
    {"\"a\x01\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"\"a\0\""sv, "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
    {"\"\t\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
    {"[\"a\nb\"]", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 4"},
    // Lines end at LF only; columns count bytes.
    {"[\n  1,\n  x\n]", "expected value at line 3 column 3"},
    {"{\r\n\"a\" 1}", "expected `:` at line 2 column 5"},
    {"\"\xC3\xA9\" x", "trailing characters at line 1 column 6"},
};

TEST(JsonRead, ReportsEachFaultWhereItIsFound) {
    // EXPECT lets the loop go on, so one run lists all the rows that differ.
    for (const auto& c : errors) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(read_error(c.input), c.error);
    }
}

TEST(JsonRead, ErrorCarriesDescriptionLineAndColumn) {
    const auto doc = tn::json_read("[\n1 2]");
    ASSERT_FALSE(doc);
    // The parentheses are needed: braces do not shield their commas from the macro, which would
    // see too many arguments.
    EXPECT_EQ(doc.error(), (tn::JsonError{"expected `,` or `]`", 2, 3}));
}

// The opening and closing parts are repeated equally often, so the result is balanced: depth 2
// with brackets around {} gives [[{}]].
std::string nested(std::size_t depth, std::string_view open, std::string_view inner, std::string_view close) {
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

// The input is an owned string because nested returns a temporary that a view would outlive. The
// name stands for the case in failure messages, since an input can be a million bytes long.
struct DepthCase {
    std::string name;
    std::string input;
    std::string_view error;  // empty when the text reads
};

TEST(JsonRead, LimitsNestingTo128Levels) {
    // The fault is at the opening byte of level 129. Each object level takes five bytes, so 128 of
    // them fill 640 columns and the next brace is at 641. The mixed cases show that arrays and
    // objects share one count: 127 arrays and an object make 128 levels and read, one more array
    // does not.
    const DepthCase cases[] = {
        {"128 arrays", nested(128, "[", "", "]"), ""},
        {"129 arrays", nested(129, "[", "", "]"), "recursion limit exceeded at line 1 column 129"},
        {"128 objects", nested(128, "{\"k\":", "0", "}"), ""},
        {"129 objects", nested(129, "{\"k\":", "0", "}"), "recursion limit exceeded at line 1 column 641"},
        {"127 arrays around an object", nested(127, "[", "{}", "]"), ""},
        {"128 arrays around an object", nested(128, "[", "{}", "]"),
         "recursion limit exceeded at line 1 column 129"},
        // Refused at the limit, long before the stack could run out.
        {"a million brackets", std::string(1'000'000, '['), "recursion limit exceeded at line 1 column 129"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto doc = tn::json_read(c.input);
        if (c.error.empty()) {
            ASSERT_TRUE(doc) << doc.error().text();
            // The inputs hold no whitespace, so the compact rewrite must give back the same bytes,
            // which shows that no level was lost.
            EXPECT_EQ(tn::json_write(*doc), c.input);
        } else {
            ASSERT_FALSE(doc);
            EXPECT_EQ(doc.error().text(), c.error);
        }
    }
}

// Strings are scanned eight bytes at a time: every special byte is found at
// every place in a word, in long strings and at their ends.
TEST(JsonRead, FindsEverySpecialByteWhereverItSits) {
    struct Special {
        std::string_view written;  // inside the quotes
        std::string_view content;  // what it reads as, or the fault's description
        bool is_fault;
    };
    // These are escapes, a two-byte character, an invalid byte, DEL and two controls. DEL and 0x1F
    // are near misses for a scan: the first must pass unchanged, the second must be refused.
    const Special specials[] = {
        {"\\\"", "\"", false},
        {"\\\\", "\\", false},
        {"\\n", "\n", false},
        {"\xC3\xA9", "\xC3\xA9", false},
        {"\xFF", "\xEF\xBF\xBD", false},
        {"\x7F", "\x7F", false},
        {"\x1F", "control character (\\u0000-\\u001F) found while parsing a string", true},
        {"\x01", "control character (\\u0000-\\u001F) found while parsing a string", true},
    };
    for (const auto& special : specials) {
        // The filler is 19 bytes in all, so the length depends only on the special byte's spelling
        // while its place moves. Twenty places meet each offset within an eight-byte word at least
        // twice.
        for (std::size_t before = 0; before < 20; ++before) {
            const std::string head(before, 'a');
            // Spaces make a strict tail: 0x20 is the lowest byte that is not a control, so a limit
            // that is off by one would stop there.
            const std::string tail(19 - before, ' ');
            const std::string text = "\"" + head + std::string(special.written) + tail + "\"";
            SCOPED_TRACE(text);
            const auto doc = tn::json_read(text);
            if (special.is_fault) {
                ASSERT_FALSE(doc);
                EXPECT_EQ(doc.error().description, special.content);
                // The opening quote is column 1 and the head follows it, so with nothing before it
                // the special byte is at column 2.
                EXPECT_EQ(doc.error().column, before + 2);
                // A refused text has no document, so the checks of the content below do not apply.
                continue;
            }
            ASSERT_TRUE(doc) << doc.error().text();
            EXPECT_EQ(doc->as_string(), head + std::string(special.content) + tail);
        }
    }
    // Without a closing quote the scan must stop at the end of the input, whatever part of a word
    // is left. The quote and the letters take length + 1 columns, and the error is one further: a
    // lone quote gives column 2.
    for (std::size_t length = 0; length < 20; ++length) {
        const std::string text = "\"" + std::string(length, 'x');
        EXPECT_EQ(read_error(text),
                  "EOF while parsing a string at line 1 column " + std::to_string(length + 2));
    }
}

}  // namespace
