// The ranked list of capabilities for a search text: result objects and their key order, the best
// match of typical texts, scores against rank_reference.py (a second model of the search in single
// precision), bonuses, limits, and snippets cut after 160 characters.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "json/json.hpp"
#include "py/unicode_props.hpp"
#include "search_test_pack.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

// Parses the answer so that tests can look at values instead of text. Anything but a JSON list
// throws, which GoogleTest reports as a failure of the running test, with the raw answer in the
// message.
JsonValue ranked(std::string_view text, std::size_t limit = 20) {
    const std::string out = rank_capabilities(test::search_model(), text, limit);
    auto doc = json_read(out);
    if (!doc || !doc->is_array()) throw std::runtime_error("not a JSON list: " + out);
    return *doc;
}

// Keeps the order of the results, so comparing with a vector checks the ranking as well as the
// members. Each result must have a string "key".
std::vector<std::string> keys_of(const JsonValue& list) {
    std::vector<std::string> out;
    for (const JsonValue& item : list.items()) out.push_back(item.find("key")->as_string());
    return out;
}

// A key that is not in the list gives NaN, which is equal to nothing and makes every < or near
// comparison false. A missing result therefore fails the expectation instead of passing as some
// default score.
double score_of(const JsonValue& list, std::string_view key) {
    for (const JsonValue& item : list.items())
        if (item.find("key")->as_string() == key)
            return json_number_to_double(item.find("score")->number_text());
    return std::nan("");
}

TEST(RankCapabilities, ResultObjectsAndTheirKeyOrder) {
    const std::string out = rank_capabilities(test::search_model(), "voltage divider", 1);
    // The raw text is compared because it also fixes the spacing and the order of the members. The
    // expected prefix stops just before the score, so a change in scoring does not break this
    // test.
    EXPECT_TRUE(out.starts_with(R"([{"key":"voltage_divider","name":"Voltage divider","kind":"procedure",)"
                                R"("topic":"DC circuits / dividers","score":)"))
        << out;
    const JsonValue list = ranked("voltage divider", 1);
    ASSERT_EQ(list.items().size(), 1u);
    std::vector<std::string> member_keys;
    for (const JsonMember& m : list.items()[0].members()) member_keys.push_back(m.key);
    // Members come back in document order, so this extends the order check past the score to the
    // snippet.
    EXPECT_EQ(member_keys, (std::vector<std::string>{"key", "name", "kind", "topic", "score", "snippet"}));
    EXPECT_EQ(list.items()[0].find("snippet")->as_string(),
              "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.");
}

struct RankCase {
    const char* text;
    const char* first;  // empty: no result at all
};
// Blanks matter in these texts: "the" may still grow into "thevenin" and finds it, while "the " is
// complete and finds nothing. Keep trailing spaces when editing rows.
constexpr RankCase rank_cases[] = {
    {"voltage divider", "voltage_divider"},
    {"thevenn", "thevenin_equivalent"},  // one letter missing
    {"the", "thevenin_equivalent"},      // still being typed
    {"the ", ""},                        // a finished stop word
    {"", ""},
    {"   ", ""},
    {"of the and ", ""},
    {"zzzz qqqq", ""},
    {"half-wave", "half_wave_rectifier"},
    {"norton current", "norton_equivalent"},
    {"resistors in series", "series_resistance"},
    {"ohm's law", "ohms_law"},
    {"adc", "adc_conversion"},
    {"INVERTING AMPLIFIER ", "inverting_amplifier"},
};

TEST(RankCapabilities, BestMatchOfTypicalTexts) {
    for (const RankCase& c : rank_cases) {
        SCOPED_TRACE(c.text);
        const JsonValue list = ranked(c.text);
        // An empty expected key asks for no results, checked twice: once on the parsed list and
        // once as the exact text "[]". The continue keeps such rows away from items()[0].
        if (*c.first == '\0') {
            EXPECT_TRUE(list.items().empty());
            EXPECT_EQ(rank_capabilities(test::search_model(), c.text, 20), "[]");
            continue;
        }
        // Guards the access to the first item. ASSERT leaves the whole test, so rows after an
        // unexpectedly empty list are not tried.
        ASSERT_FALSE(list.items().empty());
        EXPECT_EQ(list.items()[0].find("key")->as_string(), c.first);
    }
}

struct Ranked {
    const char* key;
    double score;
};
// Holds a vector, whose heap storage cannot live in a constexpr table; the cases are therefore a
// const array inside the test, unlike rank_cases.
struct ReferenceCase {
    const char* text;
    std::vector<Ranked> best;  // the first results, at most three
};

// From rank_reference.py beside this file: a second model of the search in single precision.
TEST(RankCapabilities, AgreesWithTheReferenceModel) {
    // Results with equal scores are listed in key order, as in "divid", where both dividers have
    // 11.551 and current_divider comes first. New rows must follow the same order, since they are
    // compared by position.
    const ReferenceCase cases[] = {
        {"voltage divider",
         {{"voltage_divider", 30.141}, {"current_divider", 12.375}, {"adc_conversion", 1.718}}},
        {"Voltage   Divider",
         {{"voltage_divider", 20.141}, {"current_divider", 12.375}, {"adc_conversion", 1.718}}},
        {"thevenn", {{"thevenin_equivalent", 8.184}}},
        {"the", {{"thevenin_equivalent", 13.702}}},
        {"thevenin", {{"thevenin_equivalent", 17.848}}},
        {"half-wave", {{"half_wave_rectifier", 41.521}}},
        {"norton current", {{"norton_equivalent", 17.185}, {"current_divider", 9.418}, {"ohms_law", 2.337}}},
        {"resistors in series",
         {{"series_resistance", 18.425}, {"resistor_tolerance", 6.828}, {"current_divider", 1.584}}},
        {"ohm's law", {{"ohms_law", 28.257}, {"current_divider", 1.792}, {"series_resistance", 1.792}}},
        {"INVERTING AMPLIFIER ", {{"inverting_amplifier", 34.121}, {"noninverting_amplifier", 23.363}}},
        {"divid", {{"current_divider", 11.551}, {"voltage_divider", 11.551}}},
        {"current divider",
         {{"current_divider", 31.793}, {"voltage_divider", 15.003}, {"norton_equivalent", 2.337}}},
        {"amplifier voltage",
         {{"inverting_amplifier", 13.778}, {"noninverting_amplifier", 11.899}, {"voltage_divider", 7.475}}},
        {"resistanse", {{"parallel_resistance", 4.579}, {"series_resistance", 4.579}, {"ohms_law", 1.352}}},
        {"equivalent resistance",
         {{"thevenin_equivalent", 13.882}, {"norton_equivalent", 11.803}, {"parallel_resistance", 8.379}}},
        {"non-inverting amp",
         {{"noninverting_amplifier", 47.033}, {"inverting_amplifier", 20.611}, {"gain_ratio", 3.535}}},
        {"tolerance of a resistor",
         {{"resistor_tolerance", 22.315}, {"series_resistance", 3.168}, {"current_divider", 1.584}}},
        {"Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.",
         {{"voltage_divider", 30.049}, {"current_divider", 15.098}, {"ohms_law", 9.491}}},
        {"operational amplifiers", {{"inverting_amplifier", 16.34}, {"noninverting_amplifier", 14.462}}},
        {"rectifer", {{"half_wave_rectifier", 7.696}}},
    };
    for (const ReferenceCase& c : cases) {
        SCOPED_TRACE(c.text);
        const JsonValue list = ranked(c.text);
        ASSERT_GE(list.items().size(), c.best.size());
        // Fewer than three expected rows mean the list is complete: "thevenn" has one row, so
        // exactly one result may come back. With three rows, further results may follow and are
        // not checked.
        if (c.best.size() < 3) {
            EXPECT_EQ(list.items().size(), c.best.size());
        }
        for (std::size_t i = 0; i < c.best.size(); ++i) {
            EXPECT_EQ(list.items()[i].find("key")->as_string(), c.best[i].key);
            // Exact comparison works because the score is written as a short decimal: the text
            // 30.141 and the literal 30.141 are read as the same double. Reference values need the
            // same three-place rounding.
            EXPECT_EQ(json_number_to_double(list.items()[i].find("score")->number_text()), c.best[i].score);
        }
    }
}

TEST(RankCapabilities, KeyAndNameBonuses) {
    // The key bonus needs the spaces to stand where the underscores do.
    const double typed_key = score_of(ranked("voltage divider"), "voltage_divider");
    const double spaced = score_of(ranked("Voltage   Divider"), "voltage_divider");
    // From the reference table, 30.141 - 20.141 = 10. Each score is rounded to three places and
    // may be off by 0.0005, so the difference may be off by 0.001, which the tolerance covers.
    EXPECT_NEAR(typed_key - spaced, 10.0, 0.0015);
    // "divid" is inside both dividers' names; "di" is too short to count.
    const JsonValue divid = ranked("divid");
    const JsonValue di = ranked("di");
    EXPECT_EQ(keys_of(divid), (std::vector<std::string>{"current_divider", "voltage_divider"}));
    // Either "di" finds nothing, or voltage_divider scores more than 2.9 below its "divid" score:
    // with 11.551 there, below 8.651. The empty case needs its own test, because score_of would
    // give NaN and the comparison would be false.
    EXPECT_TRUE(di.items().empty() ||
                score_of(di, "voltage_divider") < score_of(divid, "voltage_divider") - 2.9);
}

TEST(RankCapabilities, EqualScoresInKeyOrderAndLimits) {
    // The trailing space makes "netlist" a finished word. Both results get the same score, so only
    // the key decides their order.
    const JsonValue list = ranked("netlist ");
    EXPECT_EQ(keys_of(list), (std::vector<std::string>{"norton_equivalent", "thevenin_equivalent"}));
    EXPECT_EQ(score_of(list, "norton_equivalent"), score_of(list, "thevenin_equivalent"));
    // A limit of 0 is valid and gives an empty list, 1 cuts the two matches to one, and 1000 gives
    // just the two that match.
    EXPECT_EQ(rank_capabilities(test::search_model(), "netlist", 0), "[]");
    EXPECT_EQ(ranked("netlist", 1).items().size(), 1u);
    EXPECT_EQ(ranked("netlist", 1000).items().size(), 2u);
}

TEST(RankCapabilities, ScoresAndSnippetsStayWithinTheirBounds) {
    for (const char* text :
         {"voltage", "resistor", "current divider", "amplifier voltage", "ohm", "v", "output"}) {
        SCOPED_TRACE(text);
        const JsonValue list = ranked(text, 100);
        for (const JsonValue& item : list.items()) {
            const std::string& score = item.find("score")->number_text();
            const std::size_t point = score.find('.');
            // A score must be written with a decimal point even when it is whole, otherwise the
            // count of decimals below would have nothing to start from.
            ASSERT_NE(point, std::string::npos) << score;
            // For "30.141" the size is 6 and the point is at 2, so 6 - 2 - 1 = 3 decimals.
            EXPECT_LE(score.size() - point - 1, 3u) << score;
            const std::string& snippet = item.find("snippet")->as_string();
            // Length is counted in characters, not bytes: at most 160 of text plus one for the
            // ellipsis, which alone takes three bytes in UTF-8. A length of 161 is therefore
            // allowed only when the ellipsis ends it.
            EXPECT_LE(utf8_length(snippet), 161u);
            if (utf8_length(snippet) == 161u) {
                EXPECT_TRUE(snippet.ends_with("\u2026"));
            }
        }
    }
}

TEST(RankCapabilities, OnlyTheFirstTwelveWordsCount) {
    std::string padding;
    for (int i = 0; i < 12; ++i) padding += "zzzz ";
    // The twelve "zzzz" use up the limit, so "thevenin" is the thirteenth word and is ignored.
    // Repeated words each count; if they were merged, "thevenin" would be second and would be
    // found.
    EXPECT_TRUE(ranked(padding + "thevenin").items().empty());
    EXPECT_FALSE(ranked("thevenin " + padding).items().empty());
}

TEST(RankCapabilities, AnyBytesGiveAList) {
    // Bytes that cannot occur in UTF-8, a lead byte without its continuation, an embedded zero and
    // an encoded surrogate. The explicit length 3 keeps the text from ending at the zero byte.
    for (std::string_view text : {std::string_view("thev\xff\xfe"), std::string_view("\xc3"),
                                  std::string_view("a\0b", 3), std::string_view("\xed\xa0\x80 volt")}) {
        const std::string out = rank_capabilities(test::search_model(), text, 5);
        EXPECT_TRUE(json_read(out).has_value()) << out;
    }
    // An invalid byte at the end must not spoil the word before it. front() needs at least one
    // result.
    EXPECT_EQ(keys_of(ranked("thevenin\xff")).front(), "thevenin_equivalent");
}

}  // namespace
}  // namespace tn

namespace tn {
namespace {

// Two procedures whose only snippet texts are 160 and 161 characters long.
const SubjectModel& snippet_model() {
    // Built once on first use and kept until the program ends, so the returned reference stays
    // valid.
    static const SubjectModel model = [] {
        // "probe " has 6 characters, so 6 + 154 = 160, the longest text that is shown whole.
        const std::string exact = "probe " + std::string(154, 'x');
        // One character more, 161 in all. The last one takes two bytes, which would show up a cut
        // made by bytes instead of characters.
        const std::string longer = "probe " + std::string(154, 'y') + "\u00e9";
        // The two texts are pasted into the JSON without escaping, which works only while they
        // contain no quotes, backslashes or control characters.
        const std::string text =
            R"({"model": "snippets", "version": "1", "kinds": {}, "relations": [], "labels": {},
            "forms": [], "procedures": [
            {"key": "exact", "name": "Exact", "method": ")" +
            exact + R"(", "inputs": [], "outputs": []},
            {"key": "longer", "name": "Longer", "method": ")" +
            longer + R"(", "inputs": [], "outputs": []}]})";
        auto pack = load_pack(text);
        if (!pack) throw std::runtime_error(pack.error());
        return SubjectModel{*pack};
    }();
    return model;
}

TEST(RankCapabilities, SnippetsAreCutAfter160Characters) {
    auto doc = json_read(rank_capabilities(snippet_model(), "probe", 5));
    ASSERT_TRUE(doc.has_value());
    ASSERT_EQ(doc->items().size(), 2u);
    for (const JsonValue& item : doc->items()) {
        const std::string& key = item.find("key")->as_string();
        const std::string& snippet = item.find("snippet")->as_string();
        SCOPED_TRACE(key);
        // Chosen by key and not by position, so this test does not depend on which of the two
        // ranks first.
        if (key == "exact") {
            EXPECT_EQ(utf8_length(snippet), 160u);
            EXPECT_FALSE(snippet.ends_with("\u2026"));
        } else {
            // All 160 first characters stay and the ellipsis replaces the 161st, so the cut
            // snippet is as long as the uncut text.
            EXPECT_EQ(snippet, "probe " + std::string(154, 'y') + "\u2026");
        }
    }
}

}  // namespace
}  // namespace tn
