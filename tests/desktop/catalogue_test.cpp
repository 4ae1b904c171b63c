// The shipped catalogue (seven topics, 64 capabilities, each topic in display order) and its reader:
// refusals with the reader's own texts, line and column, records written as arrays, and texts
// decoded between their escapes as python3's json.loads decodes them.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/catalogue.hpp"

namespace {

using torven::catalogue_read;

constexpr std::string_view good_topic = R"({"name":"T","caps":[["k","K","procedure"]]})";

// Builds one model object without the enclosing brackets, which callers add. Both arguments are
// pasted in unescaped, so a test can pass JSON escapes in the id, or a topic that is malformed.
std::string entry(std::string_view id, std::string_view topics = good_topic) {
    return std::string(R"({"id":")") + std::string(id) +
           R"(","display":"D","field":"F","summary":"S","version":"1.0","topics":[)" + std::string(topics) +
           "]}";
}

TEST(Catalogue, ShippedEntryHoldsTheModelInDisplayOrder) {
    const auto& models = torven::load_catalogue();
    ASSERT_EQ(models.size(), 1U);
    const torven::IndexModel& m = models[0];
    EXPECT_EQ(m.id, "electrical_engineering");
    EXPECT_EQ(m.display, "Electrical Engineering");
    EXPECT_EQ(m.field, "Engineering");
    EXPECT_EQ(m.version, "1.5.0");
    // The counts add up to 14 + 11 + 18 + 9 + 4 + 5 + 3 = 64, the number of distinct keys expected
    // below. A capability moved between topics, added or removed must be changed here as well.
    const std::vector<std::pair<std::string, std::size_t>> topics = {
        {"AC circuits", 14},  {"Control systems", 11},       {"DC circuits", 18},
        {"Digital logic", 9}, {"Diodes and transistors", 4}, {"Operational amplifiers", 5},
        {"Transients", 3}};
    // The loop indexes the model's topics by the expected list, so a differing count has to end
    // the test here.
    ASSERT_EQ(m.topics.size(), topics.size());
    std::set<std::string> keys;
    for (std::size_t i = 0; i < topics.size(); ++i) {
        SCOPED_TRACE(topics[i].first);
        EXPECT_EQ(m.topics[i].name, topics[i].first);
        EXPECT_EQ(m.topics[i].caps.size(), topics[i].second);
        // Display order is alphabetical, letters compared without regard to case.
        for (std::size_t j = 1; j < m.topics[i].caps.size(); ++j) {
            // Copies are lowered, so the shared catalogue stays as it was loaded. The strict
            // comparison below also refuses two names in a topic that differ only in case.
            std::string a = m.topics[i].caps[j - 1].name, b = m.topics[i].caps[j].name;
            // `std::tolower` is undefined for negative values other than EOF, hence the step
            // through `unsigned char` for bytes above 127.
            for (auto* s : {&a, &b})
                for (char& c : *s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            EXPECT_LT(a, b);
        }
        for (const auto& cap : m.topics[i].caps) {
            EXPECT_EQ(cap.kind, "procedure");
            keys.insert(cap.key);
        }
    }
    // The set drops repeats, so 64 entries for 64 capabilities means that no key is used twice,
    // not even in different topics.
    EXPECT_EQ(keys.size(), 64U);
    EXPECT_EQ(m.topics[0].caps[0].key, "three_phase_load");
    EXPECT_EQ(m.topics[0].caps[0].name, "Balanced three-phase load (wye or delta)");
}

TEST(Catalogue, TwoThreadsOfTheFirstCallShareOneList) {
    // Each thread writes its own slot, so no lock is needed, and the joins make both writes
    // visible before the comparison. Addresses are compared, not contents: two equal lists would
    // fail.
    const std::vector<torven::IndexModel>* seen[2] = {};
    std::thread a([&] { seen[0] = &torven::load_catalogue(); });
    std::thread b([&] { seen[1] = &torven::load_catalogue(); });
    a.join();
    b.join();
    EXPECT_EQ(seen[0], seen[1]);
}

// The text is an owned string because many cases join temporaries, which a view would outlive. The
// errors are literals, so a view is enough for them.
struct CatalogueFailure {
    std::string text;
    std::string_view error;
};

TEST(CatalogueReader, RefusesMalformedDocumentsWithTheReadersText) {
    // Only the message is compared here, without line or column. Several fields may be missing at
    // once: with just an id, the error names `display`, the first one after it. An unknown member
    // such as `dist` is read over but must still be well formed, so `[1 2]` inside it is refused.
    const CatalogueFailure cases[] = {
        {"[" + entry("m") + "] x", "trailing characters"},
        {R"([{"id":"m","display":"D","field":"F","summary":"S","topics":[]}])", "missing field `version`"},
        {R"([{"id":"m","id":"n","display":"D","field":"F","summary":"S","version":"1","topics":[]}])",
         "duplicate field `id`"},
        {"[" + entry("m", R"({"name":"T","caps":[["k","K"]]})") + "]",
         "invalid length 2, expected a tuple of size 3"},
        {"[" + entry("m", R"({"name":"T","caps":[["k","K","procedure","x"]]})") + "]", "trailing characters"},
        {"[" + entry("m", R"({"name":"T","caps":["k"]})") + "]",
         "invalid type: string \"k\", expected a tuple of size 3"},
        {"[" + entry("m", R"({"name":7,"caps":[]})") + "]", "invalid type: integer `7`, expected a string"},
        {"[" + entry("m", R"({"name":"T","caps":{}})") + "]", "invalid type: map, expected a sequence"},
        {"[" + entry("m", "true") + "]", "invalid type: boolean `true`, expected struct IndexTopic"},
        {R"([["m","D","F","S","1"]])", "invalid length 5, expected struct IndexModel with 6 elements"},
        {R"([{"id":"m"}])", "missing field `display`"},
        {R"([{"id":"m",)", "EOF while parsing an object"},
        {"[" + entry("m") + ",", "EOF while parsing a value"},
        {"{}", "invalid type: map, expected a sequence"},
        {"[" + entry("m", R"({"name":"T","caps":[],})") + "]", "trailing comma"},
        {"[" + entry("m") + ",]", "trailing comma"},
        {"[" + entry("m") + " " + entry("m") + "]", "expected `,` or `]`"},
        {R"([{"id" "m"}])", "expected `:`"},
        {R"([{"dist":[1 2]}])", "expected `,` or `]`"},
        {"[" + entry("m", R"(["T"])") + "]", "invalid length 1, expected struct IndexTopic with 2 elements"},
        // Records and tuples written as arrays need their commas like any other array.
        {"[" + entry("m", R"({"name":"T","caps":[["k" "K","procedure"]]})") + "]", "expected `,` or `]`"},
        {"[" + entry("m", R"({"name":"T","caps":[["k","K" "procedure"]]})") + "]", "expected `,` or `]`"},
        {"[" + entry("m", R"({"name":"T","caps":[["k","K",]]})") + "]", "trailing comma"},
        {"[" + entry("m", R"(["T" []])") + "]", "expected `,` or `]`"},
        {R"([["m" "D","F","S","1",[]]])", "expected `,` or `]`"},
        {R"([["m","D","F","S","1",]])", "trailing comma"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = catalogue_read(c.text);
        // The error may only be read when the result holds no value, so a document accepted by
        // mistake ends the test at this point.
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().text, c.error);
    }
}

// The column counts the bytes read on the error's line, up to the offending value's end.
TEST(CatalogueReader, ErrorsNameTheirLineAndColumnInTheDebugForm) {
    // Lines count from 1 and the column starts afresh after the line break. On the second line two
    // spaces, the brace, the four bytes of the quoted key, the colon and a space make 9, so the 5
    // is byte 10.
    const auto read = catalogue_read("[\n  {\"id\": 5}]");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().debug_form(),
              R"(Error("invalid type: integer `5`, expected a string", line: 2, column: 10))");
}

// python3: len(text up to the closing brace) gives the column, 32.
TEST(CatalogueReader, ABrokenCatalogueIsAFatalDefect) {
    // Where `catalogue_read` hands back an error, `catalogue_from_text` panics with that error's
    // debug form behind a fixed prefix. The missing field is noticed only at the closing brace,
    // which is why the column points there.
    try {
        (void)torven::catalogue_from_text(R"([{"id":"electrical_engineering"}])");
        ADD_FAILURE() << "no panic";
    } catch (const tn::Panic& p) {
        EXPECT_STREQ(p.what(),
                     R"(the bundled index is valid: Error("missing field `display`", line: 1, column: 32))");
    }
}

TEST(CatalogueReader, ReadsOverUnknownKeysAndAcceptsRecordsAsArrays) {
    // Unknown members stand before the known ones, at model and at topic level, and `caps` comes
    // before `name`: neither their presence nor the order of members may matter.
    const std::string with_extra =
        R"([{"dist":{"any":[1,2.5,null]},"id":"m","display":"D","field":"F","summary":"S",)"
        R"("version":"1","topics":[{"x":"y","caps":[],"name":"T"}]}])";
    const auto a = catalogue_read(with_extra);
    ASSERT_TRUE(a) << a.error().text;
    ASSERT_EQ(a->size(), 1U);
    EXPECT_EQ((*a)[0].topics[0].name, "T");

    // In the array form the position takes the place of the member name: id, display, field,
    // summary, version, topics, then name and capabilities within a topic. White space around the
    // whole document is allowed.
    const auto b = catalogue_read(R"( [["m","D","F","S","1",[["T",[["k","K","procedure"]]]]]] )");
    ASSERT_TRUE(b) << b.error().text;
    EXPECT_EQ((*b)[0].topics[0].caps[0].name, "K");
}

TEST(CatalogueReader, KeepsOnlyBuiltInModelsWithDuplicates) {
    // The id ending in 2 begins with the built-in one, so a mere prefix match would let it
    // through. The repeated entry has to survive, as this step filters and does not merge.
    const auto read =
        catalogue_read("[" + entry("aaa") + "," + entry("electrical_engineering") + "," +
                       entry("electrical_engineering2") + "," + entry("electrical_engineering") + "]");
    ASSERT_TRUE(read);
    const auto kept = torven::catalogue_keep_built_in(*read);
    ASSERT_EQ(kept.size(), 2U);
    EXPECT_EQ(kept[0].id, "electrical_engineering");
    EXPECT_EQ(kept[1].id, "electrical_engineering");
}

TEST(CatalogueReader, DecodesEscapesInTexts) {
    // The raw string passes the backslashes on to the reader undecoded. The pair d83d and de00 is
    // one character, U+1F600, and must become the four bytes f0 9f 98 80 rather than two separate
    // characters.
    const auto read = catalogue_read("[" + entry(R"(a\"b\u00e9\ud83d\ude00\n)") + "]");
    ASSERT_TRUE(read) << read.error().text;
    EXPECT_EQ((*read)[0].id, "a\"b\xc3\xa9\xf0\x9f\x98\x80\n");
}

// A text is read as plain runs between its escapes: every byte of each run is kept, escapes at
// either end and side by side decode (expected texts from python3's json.loads), and a text that
// ends or meets a control character names the place just past the byte that stopped it.
TEST(CatalogueReader, ReadsTextsInRunsBetweenEscapes) {
    // `written` is what stands between the quotes in the document, and `text` holds the UTF-8
    // bytes expected after decoding.
    struct Decoded {
        std::string_view written, text;
    };
    // The expected literal is broken after `\xa9` because a hex escape takes in every hex digit
    // that follows, and the "d" of "dle" is one.
    const Decoded decoded[] = {
        {R"(plain run \"quoted\" then \\ and \/ \b\f\n\r\t mid\u00e9dle \ud83d\ude00 end)",
         "plain run \"quoted\" then \\ and / \b\f\n\r\t mid\xc3\xa9"
         "dle \xf0\x9f\x98\x80 end"},
        {R"(\n)", "\n"},
        {R"(\\\\)", "\\\\"},
        {"", ""},
        {"runs of one byte a b c", "runs of one byte a b c"},
    };
    for (const auto& c : decoded) {
        SCOPED_TRACE(c.written);
        const auto read = catalogue_read("[" + entry(c.written) + "]");
        ASSERT_TRUE(read) << read.error().text;
        EXPECT_EQ((*read)[0].id, c.text);
    }
    struct Stopped {
        std::string text;
        std::string_view debug_form;
    };
    const Stopped stopped[] = {
        {R"([{"id":"ab)", R"(Error("EOF while parsing a string", line: 1, column: 10))"},
        {R"([{"id":"ab\)", R"(Error("EOF while parsing a string", line: 1, column: 11))"},
        {R"([{"id":"ab\n)", R"(Error("EOF while parsing a string", line: 1, column: 12))"},
        {"[{\"id\":\"a\tb\"}]",
         R"(Error("control character (\\u0000-\\u001F) found while parsing a string", line: 1, column: 10))"},
        {"[{\"id\":\"ab\ncd\"}]",
         R"(Error("control character (\\u0000-\\u001F) found while parsing a string", line: 2, column: 0))"},
        {"[{\"id\":\"ab\\\"\x01\"}]",
         R"(Error("control character (\\u0000-\\u001F) found while parsing a string", line: 1, column: 13))"},
    };
    for (const auto& c : stopped) {
        SCOPED_TRACE(c.text);
        const auto read = catalogue_read(c.text);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.error().debug_form(), c.debug_form);
    }
}

}  // namespace
