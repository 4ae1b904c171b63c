#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "intent/intent_page.hpp"
#include "intent/page_effects.hpp"
#include "tn/json_text.hpp"

namespace {

using torven::IntentPage;
using torven::PageInput;

// A page as a sentence may leave it: another capability open, an answer and
// figures on screen, a search and a reading banner.
IntentPage busy_page() {
    IntentPage page;
    page.view = "model";
    page.capability_name = "Earlier";
    page.inputs = {PageInput{"X", "x", "1", "", "number", {}, false}};
    page.answer_state = "answer";
    page.answer_values = {{"Y", "y", "2", ""}};
    page.figure_titles = {"One", "Two"};
    page.search_results = {{"Voltage divider", "electrical_engineering/voltage_divider"}};
    page.enlarged_figure = 2;
    page.explanation = "because";
    page.banner_shown = true;
    return page;
}

void expect_reset(const IntentPage& page, std::string_view path) {
    EXPECT_EQ(page.view, "capability");
    EXPECT_EQ(page.page_open, std::string(path));
    EXPECT_TRUE(page.figure_titles.empty());
    EXPECT_TRUE(page.figures_stale);
    EXPECT_TRUE(page.answer_state.empty());
    EXPECT_TRUE(page.answer_values.empty());
    EXPECT_TRUE(page.search_results.empty());
    EXPECT_FALSE(page.enlarged_figure);
    EXPECT_FALSE(page.explanation);
    EXPECT_TRUE(page.page_changed);
    EXPECT_FALSE(page.banner_shown);
}

TEST(IntentPageOpen, LoadsTheWorkedExample) {
    IntentPage page = busy_page();
    torven::intent_page_open(page, "electrical_engineering", "voltage_divider");
    expect_reset(page, "electrical_engineering/voltage_divider");
    EXPECT_EQ(page.model_id, "electrical_engineering");
    EXPECT_EQ(page.capability_name, "Voltage divider");
    EXPECT_FALSE(page.is_formula);
    EXPECT_FALSE(page.has_find);
    struct Expected {
        std::string_view symbol, value, unit;
    };
    const Expected expected[] = {{"Vin", "12", "V"}, {"R1", "1000", "ohm"}, {"R2", "2000", "ohm"}};
    ASSERT_EQ(page.inputs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].symbol);
        EXPECT_EQ(page.inputs[i].symbol, expected[i].symbol);
        EXPECT_EQ(page.inputs[i].value, expected[i].value);
        EXPECT_EQ(page.inputs[i].unit, expected[i].unit);
        EXPECT_TRUE(page.inputs[i].has_unit);
        EXPECT_EQ(page.inputs[i].type, "number");
    }
}

TEST(IntentPageOpen, InputsWithoutUnitAndChoices) {
    IntentPage page;
    torven::intent_page_open(page, "electrical_engineering", "adc_conversion");
    ASSERT_EQ(page.inputs.size(), 3U);
    const PageInput& bits = page.inputs[2];
    EXPECT_EQ(bits.symbol, "bits");
    EXPECT_EQ(bits.value, "8");
    EXPECT_FALSE(bits.has_unit);
    EXPECT_TRUE(bits.unit.empty());

    torven::intent_page_open(page, "electrical_engineering", "three_phase_load");
    ASSERT_EQ(page.inputs.size(), 4U);
    const PageInput& connection = page.inputs[3];
    EXPECT_EQ(connection.value, "wye");
    EXPECT_EQ(connection.choices, (std::vector<std::string>{"wye", "delta"}));
    EXPECT_FALSE(connection.has_unit);
}

TEST(IntentPageOpen, AnotherModelOrUnknownKeyLoadsNoInputs) {
    struct Case {
        std::string_view model, key;
    };
    for (const Case c :
         {Case{"other_model", "voltage_divider"}, Case{"electrical_engineering", "Voltage_divider"},
          Case{"electrical_engineering", "no_such_capability"}}) {
        SCOPED_TRACE(std::string(c.model) + "/" + std::string(c.key));
        IntentPage page = busy_page();
        page.has_find = true;
        torven::intent_page_open(page, c.model, c.key);
        expect_reset(page, std::string(c.model) + "/" + std::string(c.key));
        EXPECT_EQ(page.model_id, std::string(c.model));
        // Nothing of the page before stays: its name and target choice would describe another page.
        EXPECT_TRUE(page.inputs.empty());
        EXPECT_EQ(page.capability_name, "");
        EXPECT_FALSE(page.has_find);
    }
}

TEST(JsonText, ReadsValuesAsThePageShowsThem) {
    const auto doc = tn::json_parse(R"({"s":"a b","n":1.50,"z":null,"l":[1, "x"]})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(torven::json_text(nullptr), "");
    EXPECT_EQ(torven::json_text(doc->find("z")), "");
    EXPECT_EQ(torven::json_text(doc->find("s")), "a b");
    EXPECT_EQ(torven::json_text(doc->find("n")), "1.50");
    EXPECT_EQ(torven::json_text(doc->find("l")), R"([1,"x"])");
}

}  // namespace
