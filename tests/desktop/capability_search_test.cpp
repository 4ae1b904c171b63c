// The capability search behind the search field: catalogue names in rank order, ties by key, the
// cut after sorting, the cache of the last text and limit, the same items on worker threads, and a
// display text split into its number and unit.
#include <gtest/gtest.h>

#include <future>
#include <string>
#include <thread>
#include <vector>

#include "bridge/capability_search.hpp"
#include "data/catalogue.hpp"
#include "tn/json_text.hpp"
#include "workers/workers.hpp"

namespace {

using torven::search_capabilities;
using torven::SearchItem;

TEST(CapabilitySearch, BlankTextsFindNothing) {
    // The list goes past ASCII: the ideographic space, the no-break space and the line separator
    // count as blank too, alone or mixed with a plain space.
    for (std::string_view text : {"", " ", "\t\n ", "\u3000 \u00a0", "\u2028"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(search_capabilities(text, 60).empty());
    }
}

TEST(CapabilitySearch, ItemsTakeCatalogueNamesInRankOrder) {
    const auto items = search_capabilities("voltage divider", 60);
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].key, "voltage_divider");
    EXPECT_EQ(items[0].name, "Voltage divider");
    EXPECT_EQ(items[0].topic, "DC circuits");
    EXPECT_EQ(items[0].model, "Electrical Engineering");
    EXPECT_EQ(items[0].model_id, "electrical_engineering");
    // Scores may only fall along the list. Between equal scores the key must be strictly smaller,
    // which also rules out the same key twice in a row.
    for (std::size_t i = 1; i < items.size(); ++i) {
        SCOPED_TRACE(items[i].key);
        EXPECT_GE(items[i - 1].score, items[i].score);
        if (items[i - 1].score == items[i].score) {
            EXPECT_LT(items[i - 1].key, items[i].key);
        }
    }
    // A smaller limit keeps the best of the same order.
    const auto two = search_capabilities("voltage divider", 2);
    // The search may find fewer than two items, so the expected size is the smaller of both.
    // Stopping here on a mismatch also keeps the loop below inside `items`.
    ASSERT_EQ(two.size(), std::min<std::size_t>(2, items.size()));
    for (std::size_t i = 0; i < two.size(); ++i) EXPECT_EQ(two[i], items[i]);
    EXPECT_EQ(search_capabilities("  voltage divider", 60), items);
}

// The expected lists are made on the calling thread first. Ten promises serve five texts, so jobs
// 0 and 5 both ask for "resistance", and `i % texts.size()` leads each result back to its text.
TEST(CapabilitySearch, WorkerThreadsGetWhatTheWindowThreadGets) {
    const std::vector<std::string> texts = {"resistance", "thevenin", "bridge", "parallel",
                                            "voltage divider"};
    std::vector<std::vector<SearchItem>> expected;
    for (const auto& t : texts) expected.push_back(search_capabilities(t, 12));
    std::vector<std::promise<std::vector<SearchItem>>> done(texts.size() * 2);
    for (std::size_t i = 0; i < done.size(); ++i) {
        // The index is captured by value because the loop goes on changing it. Both callables
        // fulfil the promise, the second with an empty list, so `get()` below returns whichever of
        // them runs, and an empty list then shows up as a mismatch.
        torven::start_worker([&, i] { done[i].set_value(search_capabilities(texts[i % texts.size()], 12)); },
                             [&, i] { done[i].set_value({}); });
    }
    for (std::size_t i = 0; i < done.size(); ++i)
        EXPECT_EQ(done[i].get_future().get(), expected[i % texts.size()]) << texts[i % texts.size()];
}

// A ranking that counts its calls and gives the same list in a scrambled order.
int rankings = 0;
std::string last_ranked;
// The limit is ignored on purpose of the check: all nine records come back each time, so any cut
// must happen in the caller. One record has no key, and three have a score that is null, missing
// or a string.
std::string scrambled_ranking(std::string_view text, std::size_t) {
    ++rankings;
    last_ranked = std::string(text);
    return R"([{"key":"zz_unlisted","score":2},{"key":"b_key","name":"B","topic":"T","score":2.0},)"
           R"({"key":"voltage_divider","name":"wrong","topic":"wrong","score":2},{"name":"no key","score":9},)"
           R"({"key":"a_null","score":null},{"key":"a_key","score":3.5},{"key":"c_text","score":"9"},)"
           R"({"key":"a_missing"},{"key":"d_neg","score":-1}])";
}

TEST(CapabilitySearch, OrdersTiesByKeyAndCutsAfterSorting) {
    const auto items = torven::search_capabilities_ranked_by("order test", 60, scrambled_ranking);
    std::vector<std::string> keys;
    for (const auto& i : items) keys.push_back(i.key);
    // Eight of the nine records remain, as the one without a key is dropped despite its score of
    // 9. A null, missing or text score counts as 0, so those three sort by key above -1, and "9"
    // does not lift `c_text` to the top.
    EXPECT_EQ(keys, (std::vector<std::string>{"a_key", "b_key", "voltage_divider", "zz_unlisted", "a_missing",
                                              "a_null", "c_text", "d_neg"}));
    EXPECT_EQ(items[2].name, "Voltage divider");
    EXPECT_EQ(items[2].topic, "DC circuits");
    EXPECT_EQ(items[3].name, "zz_unlisted");
    EXPECT_EQ(items[5].score, 0.0F);
    // The new limit keeps the cache from answering. Cutting the scrambled list first would leave
    // `zz_unlisted` and `b_key`, and the best item, `a_key` with 3.5, would be lost.
    const auto best = torven::search_capabilities_ranked_by("order test", 2, scrambled_ranking);
    ASSERT_EQ(best.size(), 2U);
    EXPECT_EQ(best[0].key, "a_key");
    EXPECT_EQ(best[1].key, "b_key");
}

TEST(CapabilitySearch, TheCacheRemembersTheLastTextAndLimit) {
    struct Step {
        std::string_view text;
        std::size_t limit;
        bool ranks;
    };
    // The order of the steps matters, since each one meets the cache as the last left it. Going
    // from limit 12 back to 60 ranks again, so only one result is held. The blank text neither
    // ranks nor replaces that result, so the final step is still answered from it.
    const Step steps[] = {
        {"cache probe", 60, true},   {"cache probe", 60, false},  {"  cache probe", 60, false},
        {"cache probe ", 60, true},  {"cache probe ", 60, false}, {"Cache probe ", 60, true},
        {"Cache probe ", 12, true},  {"Cache probe ", 60, true},  {" \t ", 60, false},
        {"Cache probe ", 60, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.text) + " / " + std::to_string(step.limit));
        // The counter is shared with the other tests of this file and is never reset, so only its
        // growth over one step is compared.
        const int before = rankings;
        (void)torven::search_capabilities_ranked_by(step.text, step.limit, scrambled_ranking);
        EXPECT_EQ(rankings - before, step.ranks ? 1 : 0);
    }
    // Trailing white space reaches the ranking; leading white space does not.
    (void)torven::search_capabilities_ranked_by("\u3000 lead and trail  ", 5, scrambled_ranking);
    EXPECT_EQ(last_ranked, "lead and trail  ");
}

TEST(CapabilitySearch, ItemsOfUnlistedKeysKeepTheirOwnNames) {
    // The catalogue's name and topic win over the "x" and "y" passed in, while the score is taken
    // as given.
    const SearchItem listed =
        torven::make_search_item("electrical_engineering", "mesh_currents", "x", "y", 1.5F);
    EXPECT_EQ(listed.name, "Mesh currents from the mesh equations (Kirchhoff's voltage law)");
    EXPECT_EQ(listed.topic, "DC circuits");
    EXPECT_EQ(listed.score, 1.5F);
    // With no catalogue entry and an empty name, the key serves as the name. The model is still
    // known, so its display name is found.
    const SearchItem unlisted =
        torven::make_search_item("electrical_engineering", "no_such_key", "", "T", 0.0F);
    EXPECT_EQ(unlisted.name, "no_such_key");
    EXPECT_EQ(unlisted.topic, "T");
    EXPECT_EQ(unlisted.model, "Electrical Engineering");
    // The key exists in the catalogue, but under another model, so it is not looked up there. An
    // unknown model shows its id.
    const SearchItem other = torven::make_search_item("other", "voltage_divider", "N", "", 0.0F);
    EXPECT_EQ(other.name, "N");
    EXPECT_EQ(other.model, "other");
}

TEST(JsonDisplayText, SplitsANumberFromItsUnit) {
    // A split needs a complete number, then white space, then a unit: "1e V" lacks exponent digits
    // and ". V" lacks any digit, so both stay whole. A flat array is joined with commas and keeps
    // the spaces inside its texts, while a nested one stays JSON. Null is empty alone but spelled
    // out in an array.
    const std::tuple<std::string_view, std::string_view, std::string_view> cases[] = {
        {R"("12 V")", "12", "V"},
        {R"("12V")", "12V", ""},
        {R"("  -1.5e-3   mA ")", "-1.5e-3", "mA"},
        {R"("1e V")", "1e V", ""},
        {R"("+.5 kohm")", "+.5", "kohm"},
        {R"(". V")", ". V", ""},
        {R"("12 ")", "12", ""},
        {R"([1,"a",null])", "1, a, null", ""},
        {R"([" x ",true])", " x , true", ""},
        {R"([])", "", ""},
        {R"([[1,2],3])", "[[1,2],3]", ""},
        {R"({"a":1})", "{\"a\":1}", ""},
        {"1.50", "1.50", ""},
        {"false", "false", ""},
        {"null", "", ""},
    };
    for (const auto& [json, value, unit] : cases) {
        SCOPED_TRACE(json);
        const auto parsed = tn::json_parse(json);
        ASSERT_TRUE(parsed);
        const auto [v, u] = torven::json_display_text(*parsed);
        EXPECT_EQ(v, value);
        EXPECT_EQ(u, unit);
    }
}

}  // namespace
