// The page model: built from a state report field by field, brought to a newly
// opened capability, its search results read from the report, and the open
// reader's narrowing of search hits to capabilities with the named inputs.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "bridge/capability_search.hpp"
#include "intent/clause_readers.hpp"
#include "intent/intent_page.hpp"
#include "intent/page_effects.hpp"
#include "tn/json_text.hpp"

namespace {

using torven::IntentPage;
using torven::PageInput;

// A page as a sentence may leave it: another capability open, an answer and
// figures on screen, a search and a reading banner.
IntentPage busy_page() {
    // Each field set here is one that expect_reset checks afterwards. Left empty, such a field
    // would pass that check even if the open never touched it, so a new field to be cleared needs
    // a value here as well as a check there.
    IntentPage page;
    page.view = "model";
    page.capability_name = "Earlier";
    // The seven parts are symbol, meaning, value, unit, type, choices and has_unit, in that order.
    // Most of them are strings, so two swapped by mistake would still compile.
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

// Checks what an open must leave behind whether or not the capability was found, which is why both
// the found and the not-found test call it. The old content is emptied, while figures_stale and
// page_changed must be true. Name, inputs and model differ between those tests, so the callers
// check them themselves.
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

// Opens a known capability over a page that is already full, so the test covers both the clearing
// of old content and the loading of new. The input named X from busy_page must give way to the
// three inputs of the voltage divider, each with its example value and unit.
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
    // The order counts: the loop compares by position, so Vin must come first, then R1 and R2.
    // Values are compared as text, so "1000" must not come back as "1e3" or "1000.0".
    const Expected expected[] = {{"Vin", "12", "V"}, {"R1", "1000", "ohm"}, {"R2", "2000", "ohm"}};
    // ASSERT ends the test when the counts differ. With EXPECT the loop below would go on and
    // index past the end of a shorter page.inputs.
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

// Covers the two kinds of input that carry no unit: a plain number such as bits, and a choice such
// as connection. For both, has_unit must be false, and for bits the unit text must be empty too.
TEST(IntentPageOpen, InputsWithoutUnitAndChoices) {
    IntentPage page;
    torven::intent_page_open(page, "electrical_engineering", "adc_conversion");
    ASSERT_EQ(page.inputs.size(), 3U);
    // This reference points into page.inputs, which the next open fills anew, so bits must not be
    // read after that call.
    const PageInput& bits = page.inputs[2];
    EXPECT_EQ(bits.symbol, "bits");
    EXPECT_EQ(bits.value, "8");
    EXPECT_FALSE(bits.has_unit);
    EXPECT_TRUE(bits.unit.empty());

    // The second open reuses the same page on purpose. Its inputs replace the three already there,
    // so the count is 4 and not 3 + 4 = 7.
    torven::intent_page_open(page, "electrical_engineering", "three_phase_load");
    ASSERT_EQ(page.inputs.size(), 4U);
    const PageInput& connection = page.inputs[3];
    EXPECT_EQ(connection.value, "wye");
    EXPECT_EQ(connection.choices, (std::vector<std::string>{"wye", "delta"}));
    EXPECT_FALSE(connection.has_unit);
}

// An open that finds nothing still moves the page: it is cleared and its path is set, but it has
// no name and no inputs. The three cases are a valid key under another model, a key that differs
// only in the case of its first letter, so keys are matched case by case, and a key that does not
// exist.
TEST(IntentPageOpen, AnotherModelOrUnknownKeyLoadsNoInputs) {
    struct Case {
        std::string_view model, key;
    };
    for (const Case c :
         {Case{"other_model", "voltage_divider"}, Case{"electrical_engineering", "Voltage_divider"},
          Case{"electrical_engineering", "no_such_capability"}}) {
        SCOPED_TRACE(std::string(c.model) + "/" + std::string(c.key));
        IntentPage page = busy_page();
        // busy_page does not set has_find, so it is set here; otherwise the check that it is
        // cleared would prove nothing.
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

// Text comes back without its quotes, and a number keeps its spelling, so 1.50 stays "1.50" and
// does not become "1.5". A null value and a missing one (a null pointer) both read as empty. A
// list is written as JSON without the blanks of the source, so [1, "x"] gives [1,"x"].
TEST(JsonText, ReadsValuesAsThePageShowsThem) {
    const auto doc = tn::json_parse(R"({"s":"a b","n":1.50,"z":null,"l":[1, "x"]})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(torven::json_text(nullptr), "");
    EXPECT_EQ(torven::json_text(doc->find("z")), "");
    EXPECT_EQ(torven::json_text(doc->find("s")), "a b");
    EXPECT_EQ(torven::json_text(doc->find("n")), "1.50");
    EXPECT_EQ(torven::json_text(doc->find("l")), R"([1,"x"])");
}

// The overloads of shown turn each type of page field into one string, so that a single table can
// hold the expected value of any field. An unset number is written as "none".
std::string shown(const std::optional<unsigned>& n) {
    return n ? std::to_string(*n) : "none";
}
// The quotes keep an empty text apart from an absent one: the first shows as two quote marks, the
// second as none.
std::string shown(const std::optional<std::string>& text) {
    return text ? "\"" + *text + "\"" : "none";
}
// Pass std::string objects, not literals, when text is meant. A const char* converts to bool
// before it converts to a string class, so a literal would land here and show as "true".
std::string shown(bool flag) {
    return flag ? "true" : "false";
}
// Each item gets its own brackets so that empty items stay visible and countable: the titles
// "Circuit", "2" and two empty ones show as [Circuit][2][][].
std::string shown(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += "[" + item + "]";
    return out;
}
std::string shown(const std::vector<torven::PageResult>& results) {
    std::string out;
    for (const torven::PageResult& r : results) out += "[" + r.name + " -> " + r.open + "]";
    return out;
}
std::string shown(const std::vector<torven::PageValue>& values) {
    std::string out;
    for (const torven::PageValue& v : values)
        out += "[" + v.symbol + "|" + v.meaning + "|" + v.value + "|" + v.unit + "]";
    return out;
}
// Writes the seven parts of an input divided by bars, so an empty part shows as two bars in a row.
// An input with only the symbol ok reads [ok||||||false].
std::string shown(const std::vector<PageInput>& inputs) {
    std::string out;
    for (const PageInput& in : inputs) {
        std::string choices;
        // The comma goes in front of an item once some text is there. The choices "lowpass", "2"
        // and an empty one thus give "lowpass,2,", where the last comma shows the empty third
        // choice.
        for (const std::string& c : in.choices) choices += (choices.empty() ? "" : ",") + c;
        out += "[" + in.symbol + "|" + in.meaning + "|" + in.value + "|" + in.unit + "|" + in.type + "|" +
               choices + "|" + shown(in.has_unit) + "]";
    }
    return out;
}

// Each field of the page model from its place in the report: the value it takes,
// and what it reads as when that place holds another kind of value or nothing.
TEST(IntentPageFromReport, EachFieldFromItsPlace) {
    using Field = std::function<std::string(const IntentPage&)>;
    // A case parses the report, builds the whole page from it and compares only what field
    // returns, so a report needs to hold no more than the part under test.
    struct Case {
        std::string_view report;
        Field field;
        std::string expected;
    };
    // Only a whole number from 1 up that fits the unsigned type counts. 0, 1.5, the text "3" and
    // 4294967296, which is one more than the largest 32-bit unsigned value, all read as none.
    const Field current = [](const IntentPage& p) { return shown(p.current_figure); };
    const Field enlarged = [](const IntentPage& p) { return shown(p.enlarged_figure); };
    // Plain text fields follow json_text: the number 5 reads as "5" and null as an empty string.
    // The optional fields model, open and explanation are stricter and read as none when their
    // place holds anything but a string.
    const Field view = [](const IntentPage& p) { return p.view; };
    const Field name = [](const IntentPage& p) { return p.capability_name; };
    const Field inputs = [](const IntentPage& p) { return shown(p.inputs); };
    const Field state = [](const IntentPage& p) { return p.answer_state; };
    const Field values = [](const IntentPage& p) { return shown(p.answer_values); };
    const Field message = [](const IntentPage& p) { return p.answer_message; };
    const Field titles = [](const IntentPage& p) { return shown(p.figure_titles); };
    const Field search_text = [](const IntentPage& p) { return p.search_text; };
    const Field results = [](const IntentPage& p) { return shown(p.search_results); };
    const Field others = [](const IntentPage& p) { return shown(p.other_readings); };
    const Field closest = [](const IntentPage& p) { return shown(p.closest); };
    // The names come from the keys of rects, whatever their values: "figure:1" is listed though
    // its value is null. An array has no keys and so gives no regions.
    const Field regions = [](const IntentPage& p) { return shown(p.regions); };
    const Field version = [](const IntentPage& p) { return p.version; };
    const Field path = [](const IntentPage& p) { return shown(p.path_names); };
    const Field model = [](const IntentPage& p) { return shown(p.model_id); };
    const Field open = [](const IntentPage& p) { return shown(p.page_open); };
    const Field explanation = [](const IntentPage& p) { return shown(p.explanation); };
    // Only an object counts as present here; null and a plain string both give false. The about
    // box and the banner are likewise shown for an object, even an empty one.
    const Field find = [](const IntentPage& p) { return shown(p.has_find); };
    const Field one = [](const IntentPage& p) { return shown(p.one_at_a_time); };
    // Dark is the fallback: only the exact text "light" turns it off. "Light", a report without a
    // window and a report that is a bare string all give true.
    const Field dark = [](const IntentPage& p) { return shown(p.dark); };
    const Field about = [](const IntentPage& p) { return shown(p.about_open); };
    // Either of two places can show the banner, reading or not_read, and one of them holding an
    // object is enough. An empty array is no object, so null beside [] gives false.
    const Field banner = [](const IntentPage& p) { return shown(p.banner_shown); };
    const Field tab = [](const IntentPage& p) { return shown(p.tab_shown); };
    // Set only by the effects of planned actions, whatever the report says.
    const Field fresh = [](const IntentPage& p) {
        return shown(p.last_set) + " " + shown(p.figures_stale) + " " + shown(p.page_changed);
    };
    const Case cases[] = {
        {R"({"figures":{"current":3}})", current, "3"},
        {R"({"figures":{"current":"3"}})", current, "none"},
        {R"({"figures":{"current":0}})", current, "none"},
        {R"({"figures":{"current":1.5}})", current, "none"},
        {R"({"figures":{"current":4294967296}})", current, "none"},
        {R"({"figures":null})", current, "none"},
        {R"({"enlarged":{"index":2}})", enlarged, "2"},
        {R"({"enlarged":{"index":null}})", enlarged, "none"},
        {R"({"view":"capability"})", view, "capability"},
        {R"({"view":5})", view, "5"},
        {R"({"view":null})", view, ""},
        {R"({"capability":{"name":"Voltage divider"}})", name, "Voltage divider"},
        {R"({"capability":"Voltage divider"})", name, ""},
        {R"({"inputs":{"fields":[{"symbol":"R1","meaning":"top","value":"1","unit":"kohm","unit_default":"ohm",
            "type":"number","choices":[]}]}})",
         inputs, "[R1|top|1|kohm|number||true]"},
        // The kind's unit stands in for an empty one; a unit alone still marks the input as having one.
        {R"({"inputs":{"fields":[{"symbol":"C","value":"2","unit":"","unit_default":"F"},
            {"symbol":"x","value":"3","unit":"m"}]}})",
         inputs, "[C||2|F|||true][x||3|m|||true]"},
        {R"({"inputs":{"fields":[{"symbol":"filter","value":"lowpass","type":"choice",
            "choices":["lowpass",2,null]},{"symbol":"n","value":1.50,"choices":"lowpass"}]}})",
         inputs, "[filter||lowpass||choice|lowpass,2,|false][n||1.50||||false]"},
        // An action names an input by one word, so a symbol that is empty, spaced or quoted is left out.
        {R"({"inputs":{"fields":[{"symbol":""},{"symbol":"R 1"},{"symbol":"R\"1"},{"value":"5"},7,
            {"symbol":"ok"}]}})",
         inputs, "[ok||||||false]"},
        {R"({"inputs":{"fields":{"symbol":"R1"}}})", inputs, ""},
        {R"({"answer":{"state":"refused","message":"R2 must be positive."}})", state, "refused"},
        {R"({"answer":{"state":"refused","message":"R2 must be positive."}})", message,
         "R2 must be positive."},
        {R"({"answer":{"values":[{"symbol":"Vout","meaning":"output voltage","value":"8","unit":"V"},
            {"symbol":"n","value":3}]}})",
         values, "[Vout|output voltage|8|V][n||3|]"},
        {R"({"figures":{"items":[{"title":"Circuit"},{"title":2},{},"x"]}})", titles, "[Circuit][2][][]"},
        {R"({"figures":{"items":{"title":"Circuit"}}})", titles, ""},
        {R"({"search":{"text":"divider"}})", search_text, "divider"},
        {R"({"search":{"results":[{"name":"Voltage divider","open":"electrical_engineering/voltage_divider"}]}})",
         results, "[Voltage divider -> electrical_engineering/voltage_divider]"},
        {R"({"reading":{"other_readings":[{"name":"Ohm's law"},{"name":"Current divider"}]}})", others,
         "[Ohm's law][Current divider]"},
        {R"({"not_read":{"closest":[{"name":"Voltage divider"}]}})", closest, "[Voltage divider]"},
        {R"({"rects":{"inputs":{},"answer":{},"figure:1":null}})", regions, "[inputs][answer][figure:1]"},
        {R"({"rects":["inputs"]})", regions, ""},
        {R"({"app":{"version":"1.5.0"}})", version, "1.5.0"},
        {R"({"path":[{"name":"Electrical Engineering"},{"name":"Voltage divider"}]})", path,
         "[Electrical Engineering][Voltage divider]"},
        {R"({"model":{"id":"electrical_engineering"}})", model, "\"electrical_engineering\""},
        {R"({"model":{"id":5}})", model, "none"},
        {R"({"capability":{"open":"electrical_engineering/rc_filter"}})", open,
         "\"electrical_engineering/rc_filter\""},
        {R"({"capability":{"open":null}})", open, "none"},
        {R"({"explanation":{"text":""}})", explanation, "\"\""},
        {R"({"explanation":{"text":1}})", explanation, "none"},
        {R"({"inputs":{"find":{}}})", find, "true"},
        {R"({"inputs":{"find":null}})", find, "false"},
        {R"({"inputs":{"find":"R2"}})", find, "false"},
        {R"({"figures":{"shown":"one at a time"}})", one, "true"},
        {R"({"figures":{"shown":"One at a time"}})", one, "false"},
        {R"({"window":{"theme":"light"}})", dark, "false"},
        {R"({"window":{"theme":"Light"}})", dark, "true"},
        {R"({})", dark, "true"},
        {R"({"about":{}})", about, "true"},
        {R"({"about":null})", about, "false"},
        {R"({"reading":{}})", banner, "true"},
        {R"({"not_read":{},"reading":null})", banner, "true"},
        {R"({"reading":null,"not_read":[]})", banner, "false"},
        {R"({"capability":{"tab":"inputs"}})", tab, "true"},
        {R"({"capability":{"tab":null}})", tab, "false"},
        {R"({"inputs":{"find":{}},"figures":{"items":[{"title":"A"}]}})", fresh, "none false false"},
        // A report that is no object reads as an empty one.
        {R"(null)", view, ""},
        {R"([{"view":"home"}])", view, ""},
        {R"("home")", dark, "true"},
    };
    // A report that fails to parse ends the test at the ASSERT, while a wrong field value is only
    // recorded and the next case still runs. The trace names the report in both kinds of failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.report);
        const auto report = tn::json_parse(c.report);
        ASSERT_TRUE(report);
        EXPECT_EQ(c.field(torven::intent_page_from_report(*report)), c.expected);
    }
}

// Only an array gives results, and it gives one for each element. A lone object is not taken as a
// list of one, even when it has both name and open. Odd elements stay as entries with empty parts,
// so the position of a result matches its position in the report.
TEST(SearchResultStep, EntriesOfAnArrayOnly) {
    struct Case {
        std::string_view value, entries;
    };
    const Case cases[] = {
        {R"(null)", ""},
        {R"({"name":"Voltage divider","open":"electrical_engineering/voltage_divider"})", ""},
        {R"("Voltage divider")", ""},
        {R"([])", ""},
        {R"([{"name":"Voltage divider","open":"electrical_engineering/voltage_divider"},
             {"name":"Current divider","open":"electrical_engineering/current_divider"}])",
         "[Voltage divider -> electrical_engineering/voltage_divider]"
         "[Current divider -> electrical_engineering/current_divider]"},
        // Whatever an element lacks or holds otherwise, it stays one entry, in its place.
        {R"([{"name":"Voltage divider"},{"open":"m/c"},{},null,"x",{"name":null,"open":7},{"name":[1,"a"]}])",
         "[Voltage divider -> ][ -> m/c][ -> ][ -> ][ -> ][ -> 7][[1,\"a\"] -> ]"},
    };
    // The step takes a pointer, like the one json_text takes from find, so a report without
    // results can be passed on as null and gives an empty list.
    EXPECT_TRUE(torven::search_result_step(nullptr).empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const auto value = tn::json_parse(c.value);
        ASSERT_TRUE(value);
        EXPECT_EQ(shown(torven::search_result_step(&*value)), c.entries);
    }
}

// Naming inputs narrows the hits: one stays only if its capability has every named symbol, and the
// hits that stay keep their order. For r, l and f, the resonance hit has R, L and C but no f and
// drops out, while the impedance hit has all of them and stays.
TEST(CapabilityWithInputsStep, HitsWhoseCapabilityHasEveryNamedInput) {
    using torven::SearchItem;
    // The key serves as the first two fields, and the number at the end is the same for every
    // item, so only the model and the key tell the hits apart.
    const auto hit = [](std::string_view model, std::string key) {
        return SearchItem{key, key, "", "", model, 1.0F};
    };
    // R, C, f and filter; R, L and C; R, L, C and f; Vin, R1 and R2; VCC, R1, R2, RC, RE, beta and VBE.
    const std::vector<SearchItem> items = {
        hit("electrical_engineering", "rc_filter"),
        hit("electrical_engineering", "series_rlc_resonance"),
        hit("electrical_engineering", "series_rlc_impedance"),
        hit("electrical_engineering", "voltage_divider"),
        hit("electrical_engineering", "bjt_divider_bias"),
        hit("other_model", "rc_filter"),
        hit("electrical_engineering", "no_such_capability"),
    };
    // The step works on pointers into items, so items must outlive hits and must not grow, which
    // could move its elements. Being const, it cannot.
    std::vector<const SearchItem*> hits;
    for (const SearchItem& item : items) hits.push_back(&item);
    struct Case {
        std::vector<std::string> symbols;
        std::string kept;
    };
    const Case cases[] = {
        // No symbol named: every hit, of any model and loadable or not.
        {{},
         "rc_filter series_rlc_resonance series_rlc_impedance voltage_divider bjt_divider_bias rc_filter "
         "no_such_capability"},
        // ASCII case is folded; the other model's RC filter is skipped though its inputs fit.
        {{"r", "C"}, "rc_filter series_rlc_resonance series_rlc_impedance"},
        {{"R", "l"}, "series_rlc_resonance series_rlc_impedance"},
        {{"r", "l", "f"}, "series_rlc_impedance"},
        {{"R1", "r2"}, "voltage_divider bjt_divider_bias"},
        {{"vcc", "Rc", "RE"}, "bjt_divider_bias"},
        // The whole symbol must match: "R" is no "R1", and "FILTERS" no "filter".
        {{"R"}, "rc_filter series_rlc_resonance series_rlc_impedance"},
        {{"R1", "C"}, ""},
        {{"filters"}, ""},
        {{"Vi"}, ""},
        {{"R", "R"}, "rc_filter series_rlc_resonance series_rlc_impedance"},
    };
    for (const Case& c : cases) {
        std::string named;
        for (const std::string& s : c.symbols) named += s + " ";
        SCOPED_TRACE(named);
        std::string kept;
        // The keys are joined in the order returned, so this comparison also fails when the right
        // hits come back in another order.
        for (const SearchItem* item : torven::capability_with_inputs_step(hits, c.symbols))
            kept += (kept.empty() ? "" : " ") + item->key;
        EXPECT_EQ(kept, c.kept);
    }
    // Without hits a named symbol brings nothing in: the step only narrows what the search found.
    EXPECT_TRUE(torven::capability_with_inputs_step({}, {"R"}).empty());
}

}  // namespace
