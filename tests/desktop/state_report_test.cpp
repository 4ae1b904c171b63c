// The state report: its keys in order on the home, divider and RC filter pages
// drawn by the real App, and its rules on pages that the test builds: answers
// old and refused, a formula's target, units of "1", the search and the rows,
// the reading's status, the rectangles, and the idle test that the driver shares.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "app/app.hpp"
#include "automation/perform_action.hpp"
#include "automation/state_report.hpp"
#include "bridge/capability_search.hpp"
#include "data/model_index.hpp"
#include "frame_harness.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using tn::JsonValue;
using torven_test::FrameHarness;
using Keys = std::vector<std::string>;

// Collects the keys in the order in which they stand in the object. Comparing the result with one
// of the key lists below therefore checks order as well as presence: a missing, extra or moved key
// fails the test.
Keys report_keys(const JsonValue& object) {
    Keys keys;
    for (const tn::JsonMember& member : object.members()) keys.push_back(member.key);
    return keys;
}

// Returns a reference into the value it is given. A result taken from a temporary report lives
// until the end of that full expression, so a test that keeps a section of such a report copies it
// into a JsonValue. An absent key throws, which GoogleTest records as a failure that names the
// key, where a null pointer would crash the whole run.
const JsonValue& member_at(const JsonValue& value, std::string_view key) {
    const JsonValue* found = value.find(key);
    if (found == nullptr) throw std::runtime_error("no key " + std::string(key));
    return *found;
}

// Comparing the compact text lets one expectation cover keys, their order, null against empty
// string, and how numbers are spelled, such as 1 against 1.0.
std::string report_text(const JsonValue& value) {
    return tn::json_compact(value);
}

// The Part's tables, one key list each.
const Keys root_home = {"app", "window",   "view",       "model", "path", "search", "navigation",
                        "ask", "not_read", "model_page", "about", "idle", "rects"};
// Differs from the home list by more than additions: model_page is absent here, and the
// capability's own sections stand at fixed places between the shared ones.
const Keys root_capability = {"app",      "window", "view",       "model",   "capability",
                              "path",     "search", "navigation", "ask",     "not_read",
                              "reading",  "answer", "inputs",     "figures", "explanation",
                              "enlarged", "about",  "idle",       "rects"};
const Keys app_keys = {"title", "version", "models"};
const Keys window_keys = {"width", "height", "pixels_per_point", "theme", "navigation", "renderer"};
const Keys model_keys = {"id", "name", "field", "version"};
const Keys capability_keys = {"id", "name", "topic", "open", "purpose", "worked_example", "layout", "tab"};
const Keys crumb_keys = {"name", "open"};
const Keys search_keys = {"text", "results"};
// The highlighted result carries one more key, "selected", at the end. It is left out here, and
// expect_common_sections takes it off before comparing.
const Keys item_keys = {"index", "name", "model", "topic", "open"};
const Keys navigation_keys = {"shown", "rows"};
const Keys ask_keys = {"text", "placeholder", "reading"};
// These two lists describe an answer that has arrived. A page still waiting for its first answer
// reports just state and title, which matches neither.
const Keys solved_keys = {"state", "title", "outcome", "worked_example", "values", "method", "assumptions"};
const Keys refused_keys = {"state", "title", "outcome", "worked_example", "message"};
const Keys value_keys = {"symbol", "meaning", "value", "unit", "digits"};
const Keys inputs_keys = {"find", "fields"};
const Keys field_keys = {"symbol", "meaning", "value", "unit", "unit_default", "type", "optional", "choices"};
const Keys figures_keys = {"count", "shown", "current", "items"};
const Keys figure_keys = {"index", "title", "kind", "caption"};
const Keys explanation_keys = {"text", "formula", "purpose", "holds_when"};
const Keys model_page_keys = {"name", "field", "summary", "version", "capabilities", "topics"};
const Keys topic_keys = {"name", "capabilities"};
const Keys topic_cap_keys = {"name", "open", "visible"};
const Keys about_keys = {"title", "version", "renderer"};

// Checks the sections that the home page and a capability page share. It looks at shape, not at
// values, so it can run on whatever page the app has drawn.
void expect_common_sections(const JsonValue& r) {
    EXPECT_EQ(report_keys(member_at(r, "app")), app_keys);
    EXPECT_EQ(report_keys(member_at(r, "window")), window_keys);
    EXPECT_EQ(report_keys(member_at(r, "model")), model_keys);
    for (const JsonValue& crumb : member_at(r, "path").items()) EXPECT_EQ(report_keys(crumb), crumb_keys);
    EXPECT_EQ(report_keys(member_at(r, "search")), search_keys);
    for (const JsonValue& item : member_at(member_at(r, "search"), "results").items()) {
        Keys keys = report_keys(item);
        // The optional key must be the last one. Anywhere else it stays in the list and the
        // comparison fails. back() needs a non-empty list, so a result without keys must not reach
        // this line.
        if (keys.back() == "selected") keys.pop_back();
        EXPECT_EQ(keys, item_keys);
    }
    EXPECT_EQ(report_keys(member_at(r, "navigation")), navigation_keys);
    for (const JsonValue& row : member_at(member_at(r, "navigation"), "rows").items()) {
        const Keys keys = report_keys(row);
        // Guards the two index reads below. Later keys are not compared, because they vary by row:
        // expanded, open and selected appear on some rows and not on others.
        ASSERT_GE(keys.size(), 2u);
        EXPECT_EQ(keys[0], "kind");
        EXPECT_EQ(keys[1], "text");
    }
    EXPECT_EQ(report_keys(member_at(r, "ask")), ask_keys);
    // The section is null while the about box is closed, so its keys can be checked only when it
    // is an object.
    if (member_at(r, "about").is_object()) {
        EXPECT_EQ(report_keys(member_at(r, "about")), about_keys);
    }
    EXPECT_TRUE(member_at(r, "idle").is_bool());
    Keys names = report_keys(member_at(r, "rects"));
    // std::string compares by byte, so this is the same order that the rectangle test below pins
    // down: "Z" comes before "a".
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    // A drawn frame is needed for this to hold. Pages made with BuiltPage report empty rects and
    // would fail here, so they are not passed to this helper.
    EXPECT_FALSE(names.empty());
}

// Needs a settled page whose answer has arrived. The title picks the key list: "Answer" means the
// solved keys, and every other title is held against the refused ones, so a page still computing
// its first answer fails.
void expect_capability_sections(const JsonValue& r) {
    EXPECT_EQ(report_keys(r), root_capability);
    expect_common_sections(r);
    EXPECT_EQ(report_keys(member_at(r, "capability")), capability_keys);
    const JsonValue& answer = member_at(r, "answer");
    EXPECT_EQ(report_keys(answer),
              member_at(answer, "title").as_string() == "Answer" ? solved_keys : refused_keys);
    // A refused answer has a message in place of values, so the lookup is tried first; member_at
    // would throw.
    if (answer.find("values") != nullptr) {
        for (const JsonValue& value : member_at(answer, "values").items())
            EXPECT_EQ(report_keys(value), value_keys);
    }
    EXPECT_EQ(report_keys(member_at(r, "inputs")), inputs_keys);
    for (const JsonValue& field : member_at(member_at(r, "inputs"), "fields").items())
        EXPECT_EQ(report_keys(field), field_keys);
    EXPECT_EQ(report_keys(member_at(r, "figures")), figures_keys);
    for (const JsonValue& figure : member_at(member_at(r, "figures"), "items").items())
        EXPECT_EQ(report_keys(figure), figure_keys);
    EXPECT_EQ(report_keys(member_at(r, "explanation")), explanation_keys);
}

// Settling after the action matters, since the report reads the rectangles and rows of the last
// drawn frame as well as the page. An ASSERT that fails here leaves this helper alone; the calling
// test goes on to its next line.
void open_settled(FrameHarness& h, std::string_view key) {
    ASSERT_TRUE(perform_action(*h.app, act::Open{"electrical_engineering", std::string(key)}));
    ASSERT_TRUE(h.settle());
}

TEST(StateReport, TheHomePageHasItsSectionsInOrder) {
    FrameHarness h(1320, 860);
    ASSERT_TRUE(h.settle());
    const JsonValue r = state_report(*h.app, Renderer::OpenGl);
    EXPECT_EQ(report_keys(r), root_home);
    expect_common_sections(r);
    EXPECT_EQ(member_at(r, "view").as_string(), "model");
    EXPECT_EQ(member_at(member_at(r, "model"), "id").as_string(), "electrical_engineering");
    EXPECT_EQ(member_at(r, "path").items().size(), 1u);
    // The count of models is written as an integer, without ".0", unlike the window's measures
    // below. The title and version are spelled out, so a new version needs a change here and in
    // the about box test.
    EXPECT_EQ(report_text(member_at(r, "app")),
              R"j({"title":"TORVEN Electrical Engineering","version":"1.5.0","models":1})j");
    // Width and height are floats and keep their ".0". At 1320 points the window is above the 900
    // at which automatic navigation shows the panel, hence true.
    EXPECT_EQ(report_text(member_at(r, "window")),
              R"j({"width":1320.0,"height":860.0,"pixels_per_point":1.0,"theme":"light","navigation":true,)j"
              R"j("renderer":"OpenGL"})j");
    const JsonValue& page = member_at(r, "model_page");
    EXPECT_EQ(report_keys(page), model_page_keys);
    // Counts the capabilities through the topics, so that the page's own total can be held against
    // what it really lists.
    std::int64_t total = 0;
    bool some_visible = false;
    for (const JsonValue& topic : member_at(page, "topics").items()) {
        EXPECT_EQ(report_keys(topic), topic_keys);
        for (const JsonValue& cap : member_at(topic, "capabilities").items()) {
            EXPECT_EQ(report_keys(cap), topic_cap_keys);
            some_visible = some_visible || member_at(cap, "visible").as_bool();
            ++total;
        }
    }
    // Compares the number's text, which also requires an integer spelling: "64.0" would not match
    // "64".
    EXPECT_EQ(member_at(page, "capabilities").number_text(), std::to_string(total));
    // The sum above would agree with itself even if topics were lost from both sides. The fixed
    // number catches that, and has to change when the catalogue gains or loses a capability.
    EXPECT_EQ(total, 64);
    EXPECT_TRUE(some_visible);
    // The panel's rows: on screen, by their tops.
    const auto& rows = member_at(member_at(r, "navigation"), "rows").items();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(member_at(rows[0], "kind").as_string(), "overview");
    EXPECT_EQ(report_text(member_at(r, "not_read")), "null");
    EXPECT_EQ(report_text(member_at(r, "about")), "null");
    EXPECT_TRUE(member_at(r, "idle").as_bool());
}

TEST(StateReport, TheDividerAndTheRcFilterPagesHaveTheirSectionsInOrder) {
    FrameHarness h(1320, 860);
    open_settled(h, "voltage_divider");
    // The renderer reaches the report as an argument, so a test can pass any of them. Vulkan here
    // and Gl below must come back under their display names in the window section.
    JsonValue r = state_report(*h.app, Renderer::Vulkan);
    expect_capability_sections(r);
    EXPECT_EQ(member_at(r, "view").as_string(), "capability");
    EXPECT_EQ(member_at(r, "path").items().size(), 2u);
    EXPECT_EQ(report_text(member_at(r, "path")),
              R"j([{"name":"Electrical Engineering","open":"electrical_engineering"},)j"
              R"j({"name":"Voltage divider","open":"electrical_engineering/voltage_divider"}])j");
    // A reference into r, valid until r is assigned again for the RC filter page. Checks on the
    // divider's answer must stay above that assignment.
    const JsonValue& answer = member_at(r, "answer");
    EXPECT_EQ(member_at(answer, "state").as_string(), "answer");
    EXPECT_EQ(
        report_text(member_at(answer, "values").items()[0]),
        R"j({"symbol":"Vout","meaning":"output voltage across R2 (unloaded)","value":"8","unit":"V","digits":"8.0"})j");
    EXPECT_EQ(report_text(member_at(member_at(r, "inputs"), "find")), "null");
    EXPECT_EQ(
        report_text(member_at(member_at(r, "inputs"), "fields").items()[1]),
        R"j({"symbol":"R1","meaning":"top resistor (from the input to the output)","value":"1000","unit":"ohm",)j"
        R"j("unit_default":"ohm","type":"number","optional":false,"choices":[]})j");
    EXPECT_EQ(member_at(member_at(r, "figures"), "count").number_text(), "3");
    EXPECT_TRUE(member_at(member_at(r, "explanation"), "text").is_string());
    EXPECT_EQ(member_at(member_at(r, "window"), "renderer").as_string(), "Vulkan");
    EXPECT_EQ(report_text(member_at(r, "enlarged")), "null");
    EXPECT_TRUE(member_at(r, "rects").find("compute_button") != nullptr);

    open_settled(h, "rc_filter");
    r = state_report(*h.app, Renderer::Gl);
    expect_capability_sections(r);
    // Without this flag the checks inside the loop would pass on a page that has no choice field,
    // having tested nothing.
    bool has_choice = false;
    for (const JsonValue& field : member_at(member_at(r, "inputs"), "fields").items())
        if (member_at(field, "type").as_string() == "choice") {
            has_choice = true;
            EXPECT_FALSE(member_at(field, "choices").items().empty());
            // A choice has no unit, and the report says so with an empty string, not with null or
            // a missing key.
            EXPECT_EQ(member_at(field, "unit").as_string(), "");
        }
    EXPECT_TRUE(has_choice);
    EXPECT_EQ(member_at(member_at(r, "window"), "renderer").as_string(), "OpenGL ES");
}

TEST(StateReport, AnEmptiedInputIsRefusedAsAMissingValue) {
    FrameHarness h(1320, 860);
    open_settled(h, "voltage_divider");
    // Builds the action from JSON text, so the parser for outside actions is exercised together
    // with the page. An empty value is accepted by the parser and by perform_action; the refusal
    // comes later, as the computed answer.
    auto set = parse_action_object(*tn::json_parse(R"j({"action":"set","symbol":"R2","value":""})j"));
    ASSERT_TRUE(set) << set.error();
    ASSERT_TRUE(perform_action(*h.app, set->action));
    ASSERT_TRUE(perform_action(*h.app, act::Compute{}));
    ASSERT_TRUE(h.settle());
    // Copied, not bound by reference, because the report is a temporary that is gone after this
    // line.
    const JsonValue answer = member_at(state_report(*h.app, Renderer::OpenGl), "answer");
    EXPECT_EQ(report_keys(answer), refused_keys);
    EXPECT_EQ(member_at(answer, "state").as_string(), "refused");
    EXPECT_EQ(member_at(answer, "outcome").as_string(), "NEEDS_INPUT");
    EXPECT_EQ(member_at(answer, "title").as_string(), "A value is missing");
    EXPECT_EQ(member_at(answer, "message").as_string(), capability_page(*h.app)->answer->message);
    EXPECT_FALSE(member_at(answer, "message").as_string().empty());
    EXPECT_FALSE(member_at(answer, "worked_example").as_bool());
}

// Pages built by the test, for the rules that the built-in pages do not reach.
InputField make_field(std::string symbol, std::string unit, std::string value_unit) {
    // The two units are separate on purpose: unit is the input's own and becomes unit_default in
    // the report, while value_unit is what the editor currently holds and becomes unit. required
    // is the reverse of the reported "optional".
    InputField f;
    f.symbol = std::move(symbol);
    f.meaning = "meaning of " + f.symbol;
    f.unit = std::move(unit);
    f.value = "2";
    f.value_unit = std::move(value_unit);
    f.required = true;
    return f;
}

// An App with a hand-made capability page and no drawn frame, so layout, rectangles and rows start
// out empty. Tests change the page through page() and read it with report(), which builds a new
// report on every call.
struct BuiltPage {
    App app;
    explicit BuiltPage(bool formula = false) {
        CapabilityPage page;
        page.key = "test_cap";
        page.name = "Test capability";
        page.record.is_formula = formula;
        // Three inputs for three rules: R1 has an editor unit that differs from its default and
        // doubles as the formula's target, n has the unit "1" next to an editor unit that must be
        // ignored, and V is the plain case.
        page.record.inputs = {make_field("R1", "ohm", "kohm"), make_field("n", "1", "kohm"),
                              make_field("V", "V", "V")};
        if (formula) page.record.target = "R1";
        app.page = std::move(page);
    }
    CapabilityPage& page() { return *capability_page(app); }
    // No renderer is given, so reports made here name it "none".
    JsonValue report() { return state_report(app, std::nullopt); }
};

Answer solved_answer() {
    Answer a;
    a.outcome = "SOLVED";
    a.solved = true;
    // The row holds symbol, meaning, value, digits and unit in that order. The report puts unit
    // before digits, so "2", "2.0", "A" comes out as value 2, unit A, digits 2.0.
    a.rows = {{"I", "current", "2", "2.0", "A"}};
    a.equation_line = "Ohm's law: I = V / R";
    a.assumptions = {"linear"};
    // Empty on purpose: an explanation that exists but has no text must be reported as "", which
    // is different from the null of a page without an answer.
    a.explanation = "";
    return a;
}

TEST(StateReport, AnswersJustOpenedRecomputedAndRefused) {
    BuiltPage p;
    // BuiltPage sets neither an answer nor the computing flag. The absence of an answer is enough
    // for the state "computing", with no outcome or values to show.
    EXPECT_EQ(report_text(member_at(p.report(), "answer")), R"j({"state":"computing","title":"Computing"})j");
    EXPECT_EQ(report_text(member_at(member_at(p.report(), "explanation"), "text")), "null");
    EXPECT_TRUE(member_at(member_at(p.report(), "capability"), "worked_example").as_bool());

    // An old answer during a new computation: the state turns to "computing", yet the title,
    // outcome and values of the old answer stay in the report.
    p.page().answer = solved_answer();
    p.page().computing = true;
    EXPECT_EQ(report_text(member_at(p.report(), "answer")),
              R"j({"state":"computing","title":"Answer","outcome":"SOLVED","worked_example":true,"values":[)j"
              R"j({"symbol":"I","meaning":"current","value":"2","unit":"A","digits":"2.0"}],)j"
              R"j("method":"Ohm's law: I = V / R","assumptions":["linear"]})j");
    EXPECT_EQ(report_text(member_at(member_at(p.report(), "explanation"), "text")), R"j("")j");

    Answer refused;
    refused.outcome = "INVALID_INPUT";
    refused.message = "R1 must be positive";
    // Set so that the last check of this test means something: a refused answer's explanation is
    // withheld, and the report gives null although this text is there.
    refused.explanation = "not shown";
    p.page().answer = refused;
    p.page().computing = false;
    // With changed inputs the answer no longer belongs to the worked example, so worked_example
    // turns from the true seen above to false.
    p.page().inputs_changed = true;
    EXPECT_EQ(report_text(member_at(p.report(), "answer")),
              R"j({"state":"refused","title":"An input cannot be used","outcome":"INVALID_INPUT",)j"
              R"j("worked_example":false,"message":"R1 must be positive"})j");
    EXPECT_EQ(report_text(member_at(member_at(p.report(), "explanation"), "text")), "null");
}

TEST(StateReport, AFormulasTargetAndUnitsOfOne) {
    // The target is what the formula solves for, so it moves from the fields to "find". Of R1, n
    // and V, the fields keep n and V in their old order.
    BuiltPage formula(true);
    const JsonValue inputs = member_at(formula.report(), "inputs");
    EXPECT_EQ(report_text(member_at(inputs, "find")), R"j({"symbol":"R1","meaning":"meaning of R1"})j");
    Keys symbols;
    for (const JsonValue& field : member_at(inputs, "fields").items())
        symbols.push_back(member_at(field, "symbol").as_string());
    EXPECT_EQ(symbols, (Keys{"n", "V"}));
    // "1" is no unit, whatever the editor holds.
    EXPECT_EQ(
        report_text(member_at(inputs, "fields").items()[0]),
        R"j({"symbol":"n","meaning":"meaning of n","value":"2","unit":"","unit_default":"","type":"number",)j"
        R"j("optional":false,"choices":[]})j");
    BuiltPage procedure;
    EXPECT_EQ(report_text(member_at(member_at(procedure.report(), "inputs"), "find")), "null");
    EXPECT_EQ(member_at(member_at(procedure.report(), "inputs"), "fields").items().size(), 3u);
    // Still a formula, but with no target: find is then an object with two empty strings. Null is
    // kept for a procedure, so a reader can tell the two cases apart.
    formula.page().record.target.reset();
    EXPECT_EQ(report_text(member_at(member_at(formula.report(), "inputs"), "find")),
              R"j({"symbol":"","meaning":""})j");
}

// A row 20 points high whose top is the one thing that matters for sorting. The label serves as
// its identity in the expected lists.
NavRow row_at(float top, std::string label, std::uint8_t visible = 1) {
    NavRow row;
    row.label = std::move(label);
    row.kind = "capability";
    row.rect = {0, top, 100, 20};
    row.visible = visible;
    return row;
}

// Rows with equal tops can be told apart by label alone, so orders are compared as lists of
// labels.
std::vector<std::string> labels(const std::vector<NavRow>& rows) {
    std::vector<std::string> out;
    for (const NavRow& row : rows) out.push_back(row.label);
    return out;
}

TEST(StateReport, RowsByTheirTopsInTheTotalOrderOfFloats) {
    // "b" and "c" share the top 10 and must stay in the order given, which makes the sort stable:
    // 10, 10, 25, 40 reads b, c, d, a.
    EXPECT_EQ(labels(rows_by_top({row_at(40, "a"), row_at(10, "b"), row_at(10, "c"), row_at(25, "d")})),
              (Keys{"b", "c", "d", "a"}));
    // The hidden row has the smaller top and would come first, so its absence shows that rows out
    // of view are dropped, not moved to the end.
    EXPECT_EQ(labels(rows_by_top({row_at(10, "shown"), row_at(5, "hidden", 0)})), (Keys{"shown"}));
    // Rows that are all equal show any loss of stability at once, since the labels 0, 1, 2 and so
    // on must come back unchanged. Two lengths are tried because the sort may take a different
    // path for longer lists.
    for (const std::size_t n : {std::size_t{20}, std::size_t{25}}) {
        std::vector<NavRow> equal;
        Keys expected;
        for (std::size_t i = 0; i < n; ++i) {
            equal.push_back(row_at(7, std::to_string(i)));
            expected.push_back(std::to_string(i));
        }
        EXPECT_EQ(labels(rows_by_top(equal)), expected) << n;
    }
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // Both sorts: 8 rows by insertion, 24 (the same three times) by the stable sort.
    const std::vector<NavRow> mixed = {row_at(nan, "+nan"), row_at(1, "1"),       row_at(-0.0f, "-0"),
                                       row_at(0.0f, "+0"),  row_at(-inf, "-inf"), row_at(-nan, "-nan"),
                                       row_at(inf, "+inf"), row_at(-1, "-1")};
    // In the total order the sign counts even for zero and NaN: negative NaN comes before minus
    // infinity, and positive NaN after plus infinity. A plain "<" would call both zeros equal and
    // could not place NaN at all.
    const Keys order = {"-nan", "-inf", "-1", "-0", "+0", "1", "+inf", "+nan"};
    EXPECT_EQ(labels(rows_by_top(mixed)), order);
    std::vector<NavRow> many;
    for (int i = 0; i < 3; ++i) many.insert(many.end(), mixed.begin(), mixed.end());
    Keys many_order;
    // Every label is expected three times in a row. This tests the zeros properly: the input runs
    // -0, +0, -0, +0, -0, +0, which a stable sort by "<" would leave as it is, while the total
    // order must give three of -0 and then three of +0.
    for (const std::string& label : order) many_order.insert(many_order.end(), 3, label);
    EXPECT_EQ(labels(rows_by_top(many)), many_order);
}

TEST(StateReport, SearchAndNavigationRows) {
    App app;
    // Wide enough for automatic navigation to show the panel; below 900 points the rows would be
    // reported as an empty list.
    app.screen_width = 1280;
    app.last_regions.navigation_rows = {row_at(40, "late"), row_at(10, "early")};
    app.last_regions.navigation_rows[1].kind = "topic";
    // Optional keys appear where they apply: the topic row gets "expanded" from this flag, and the
    // capability row gets "open" and "selected" from the fields set below. The stored order is
    // late, early; the report turns it round by the tops 40 and 10.
    app.last_regions.navigation_rows[1].open = 1;
    app.last_regions.navigation_rows[0].target = "electrical_engineering/ohms_law";
    app.last_regions.navigation_rows[0].selected = 1;
    // A search of blanks counts as no search: the text is reported as typed, there are no results,
    // and the navigation rows remain.
    app.searching = "   ";
    JsonValue r = state_report(app, std::nullopt);
    EXPECT_EQ(report_text(member_at(r, "search")), R"j({"text":"   ","results":[]})j");
    EXPECT_EQ(
        report_text(member_at(r, "navigation")),
        R"j({"shown":true,"rows":[{"kind":"topic","text":"early","expanded":true},)j"
        R"j({"kind":"capability","text":"late","open":"electrical_engineering/ohms_law","selected":true}]})j");
    // With a real search the navigation rows vanish from the report, although last_regions still
    // holds both of them.
    app.searching = "divider";
    // Counts from zero, so 1 marks the second result.
    app.search_selection = 1;
    r = state_report(app, std::nullopt);
    EXPECT_EQ(report_text(member_at(member_at(r, "navigation"), "rows")), "[]");
    // The expected results come from the search itself, which keeps the test independent of the
    // names in the catalogue. It needs at least two hits, one marked as selected and one not.
    const auto found = search_capabilities("divider", 60);
    const auto& results = member_at(member_at(r, "search"), "results").items();
    ASSERT_EQ(results.size(), found.size());
    ASSERT_GE(results.size(), 2u);
    // The index argument counts from zero while the reported "index" counts from one, as the check
    // on found[0] below shows. The selection mark is appended last, where the report has it.
    JsonValue selected = search_item_json(found[1], 1);
    selected.append_member("selected", JsonValue::boolean(true));
    EXPECT_EQ(report_text(results[1]), report_text(selected));
    EXPECT_EQ(results[0].find("selected"), nullptr);
    EXPECT_EQ(report_text(search_item_json(found[0], 0)),
              R"j({"index":1,"name":")j" + found[0].name +
                  R"j(","model":"Electrical Engineering","topic":")j" + found[0].topic +
                  R"j(","open":"electrical_engineering/)j" + found[0].key + R"j("})j");
}

TEST(StateReport, AutomaticNavigationFrom900PointsAndTheOverrides) {
    struct Case {
        float width;
        NavigationOverride setting;
        bool shown;
    };
    // The limit includes 900 itself and 899.5 falls short of it. The last two cases set the
    // override against the width: hidden at 2000, shown at 640. Window, panel and rows must agree
    // in each case.
    const Case cases[] = {{899.5f, NavigationOverride::Automatic, false},
                          {900.0f, NavigationOverride::Automatic, true},
                          {2000.0f, NavigationOverride::Hidden, false},
                          {640.0f, NavigationOverride::Shown, true}};
    for (const Case& c : cases) {
        App app;
        app.screen_width = c.width;
        app.navigation = c.setting;
        app.last_regions.navigation_rows = {row_at(10, "a")};
        const JsonValue r = state_report(app, std::nullopt);
        EXPECT_EQ(member_at(member_at(r, "window"), "navigation").as_bool(), c.shown) << c.width;
        EXPECT_EQ(member_at(member_at(r, "navigation"), "shown").as_bool(), c.shown) << c.width;
        EXPECT_EQ(member_at(member_at(r, "navigation"), "rows").items().size(), c.shown ? 1u : 0u) << c.width;
    }
}

TEST(StateReport, RectanglesInPixelsInByteOrderAndMeasures) {
    App app;
    app.pixels_per_point = 2;
    // Chosen just under the navigation limit: the reported width rounds to 900.0, yet navigation
    // is false, so the limit is applied to the width before rounding.
    app.screen_width = 899.5f;
    app.screen_height = 600.25f;
    // Points are multiplied by pixels_per_point and then rounded, halves away from zero. For "b",
    // 1.25 becomes 2.5 and then 3, and 0.25 becomes 0.5 and then 1; the width of "Z" goes from
    // 0.25 to 1 likewise. The names are given out of order, and the report sorts them by byte.
    app.last_regions.regions = {
        {"b", {1.25f, 0.25f, 10, 20}}, {"a", {0, 0, 1, 1}}, {"Z", {0.5f, 0, 0.25f, 2}}};
    const JsonValue r = state_report(app, std::nullopt);
    EXPECT_EQ(report_text(member_at(r, "rects")),
              R"j({"Z":[1.0,0.0,1.0,4.0],"a":[0.0,0.0,2.0,2.0],"b":[3.0,1.0,20.0,40.0]})j");
    // The window in points, rounded half away from zero; pixels per point as they are.
    EXPECT_EQ(report_text(member_at(r, "window")),
              R"j({"width":900.0,"height":600.0,"pixels_per_point":2.0,"theme":"dark","navigation":false,)j"
              R"j("renderer":"none"})j");
    struct Case {
        float x;
        std::string text;
    };
    // Measures use the shortest text that gives the same 32-bit float: 0.1f is "0.1", not the
    // longer digits it would have as a double. Whole numbers keep ".0", exponents have at least
    // two digits, and minus zero keeps its sign, which the text comparison checks, since 0 and -0
    // compare equal as floats.
    const Case cases[] = {{1280, "1280.0"},
                          {1.25f, "1.25"},
                          {0, "0.0"},
                          {-0.0f, "-0.0"},
                          {0.1f, "0.1"},
                          {1e30f, "1e+30"},
                          {3.4028235e38f, "3.4028235e+38"},
                          {1e-7f, "1e-07"}};
    for (const Case& c : cases) {
        EXPECT_EQ(report_text(measure_json(c.x)), c.text);
        // The text reads back to the same 32-bit float.
        EXPECT_EQ(std::strtof(c.text.c_str(), nullptr), c.x) << c.text;
    }
    // JSON has no spelling for NaN or infinity, so such a measure becomes null and the report
    // stays readable.
    EXPECT_EQ(report_text(measure_json(std::numeric_limits<float>::quiet_NaN())), "null");
    EXPECT_EQ(report_text(measure_json(-std::numeric_limits<float>::infinity())), "null");
}

TEST(StateReport, RendererNamesAndNoneBeforeTheFirstFrame) {
    EXPECT_EQ(renderer_title(std::nullopt), "none");
    EXPECT_EQ(renderer_title(Renderer::OpenGl), "OpenGL");
    EXPECT_EQ(renderer_title(Renderer::Gl), "OpenGL ES");
    EXPECT_EQ(renderer_title(Renderer::Vulkan), "Vulkan");
    EXPECT_EQ(renderer_title(Renderer::Dx12), "Direct3D 12");
    // Before any frame: no rects, no rows, no layout, no tab, figures shown "all".
    BuiltPage p;
    // Two figures make the index rules visible: enlarged counts from zero, so 1 is reported as
    // index 2 of 2 with the second title.
    p.page().figures.resize(2);
    p.page().figures[1].title = "Second";
    p.app.enlarged = 1;
    const JsonValue r = p.report();
    EXPECT_EQ(report_text(member_at(r, "rects")), "{}");
    EXPECT_EQ(report_text(member_at(member_at(r, "navigation"), "rows")), "[]");
    EXPECT_EQ(member_at(member_at(r, "capability"), "layout").as_string(), "");
    EXPECT_EQ(report_text(member_at(member_at(r, "capability"), "tab")), "null");
    EXPECT_EQ(member_at(member_at(r, "figures"), "shown").as_string(), "all");
    EXPECT_EQ(report_text(member_at(r, "enlarged")), R"j({"index":2,"of":2,"title":"Second","caption":""})j");
    // One past the last figure. An index without a figure must give null, not a read beyond the
    // list.
    p.app.enlarged = 2;
    EXPECT_EQ(report_text(member_at(p.report(), "enlarged")), "null");
}

TEST(StateReport, TheTabInFrontByLayout) {
    struct Case {
        std::string_view layout;
        std::uint8_t narrow, wide;
        std::string tab;
    };
    // The layout decides which of the two tab numbers is read, and the unused one holds a
    // different value to show it is ignored. Narrow: 0 is inputs, 1 figures, and 2 or more
    // explanation. Wide with tabs: 0 is figures and 3 is explanation. Other layouts have no tab in
    // front and give null.
    const Case cases[] = {{"narrow", 0, 1, R"j("inputs")j"},
                          {"narrow", 1, 0, R"j("figures")j"},
                          {"narrow", 2, 0, R"j("explanation")j"},
                          {"narrow", 7, 0, R"j("explanation")j"},
                          {"wide, figures and explanation as tabs", 2, 0, R"j("figures")j"},
                          {"wide, figures and explanation as tabs", 0, 3, R"j("explanation")j"},
                          {"wide", 1, 1, "null"},
                          {"", 1, 1, "null"}};
    for (const Case& c : cases) {
        BuiltPage p;
        p.app.last_regions.layout = c.layout;
        p.page().narrow_tab = c.narrow;
        p.page().wide_tab = c.wide;
        EXPECT_EQ(report_text(member_at(member_at(p.report(), "capability"), "tab")), c.tab) << c.layout;
    }
}

// A model that the catalogue does not know still gets a usable report: its id stands in for the
// name, in the path too, field and version are null, and model_page is left out altogether,
// although the page is a model page.
TEST(StateReport, AModelWithoutACatalogueRow) {
    App app;
    app.page = ModelPage{"another_model"};
    const JsonValue r = state_report(app, std::nullopt);
    EXPECT_EQ(report_text(member_at(r, "model")),
              R"j({"id":"another_model","name":"another_model","field":null,"version":null})j");
    EXPECT_EQ(r.find("model_page"), nullptr);
    EXPECT_EQ(report_text(member_at(r, "path")), R"j([{"name":"another_model","open":"another_model"}])j");
}

// The capability read is the one that BuiltPage shows, test_cap, so page and reading agree until a
// test changes the page's key. other_cap is the single alternative.
QuestionRead reading_of(std::string outcome, std::string message, bool answer) {
    QuestionRead read;
    read.capability = make_search_item("electrical_engineering", "test_cap", "Test capability", "", 1);
    read.alternatives = {make_search_item("electrical_engineering", "other_cap", "Other", "", 1)};
    read.inputs = {{"R1", "2.0", "kohm"}};
    read.outcome = std::move(outcome);
    read.message = std::move(message);
    read.has_answer = answer;
    return read;
}

TEST(StateReport, TheReadingsStatusAndMessage) {
    struct Case {
        std::string outcome;
        bool answer;
        std::optional<std::string> page_message;  // a refused answer on the page
        bool chose_other;
        std::string status;
        std::string message;  // JSON
    };
    // The status is "closest match" for NEEDS_INPUT, AMBIGUOUS and an empty outcome, even when
    // AMBIGUOUS comes with an answer. The message is null in three cases: the reading was solved,
    // the page already shows the same text, or the user chose another capability. The second row's
    // padding shows that the texts are compared without the blanks around them.
    const Case cases[] = {
        {"NEEDS_INPUT", false, std::nullopt, false, "closest match", R"j("Give R2.")j"},
        {"NEEDS_INPUT", false, "  Give R2.\n", false, "closest match", "null"},
        {"", false, std::nullopt, false, "closest match", R"j("Give R2.")j"},
        {"AMBIGUOUS", true, std::nullopt, false, "closest match", R"j("Give R2.")j"},
        {"SOLVED", true, std::nullopt, false, "read as", "null"},
        {"NO_SOLUTION", false, std::nullopt, false, "read as", R"j("Give R2.")j"},
        {"NEEDS_INPUT", false, std::nullopt, true, "read as", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome + (c.chose_other ? " chosen" : ""));
        BuiltPage p;
        p.app.reading = reading_of(c.outcome, "Give R2.", c.answer);
        p.app.asked_question = "what is it";
        if (c.chose_other) p.page().key = "other_cap";
        // A choice is recorded in every case, mostly the very capability that was read.
        // your_choice must still be false there: it turns true when the chosen key differs from
        // the reading's own.
        p.app.chosen = std::pair{std::string("electrical_engineering"), p.page().key};
        if (c.page_message) {
            Answer refused;
            refused.outcome = "NEEDS_INPUT";
            refused.message = *c.page_message;
            p.page().answer = refused;
        }
        const JsonValue reading = member_at(p.report(), "reading");
        ASSERT_TRUE(reading.is_object());
        EXPECT_EQ(member_at(reading, "status").as_string(), c.status);
        EXPECT_EQ(report_text(member_at(reading, "message")), c.message);
        EXPECT_EQ(member_at(reading, "your_choice").as_bool(), c.chose_other);
        // The values were read for the first capability, so they are dropped once another is
        // chosen. Otherwise "2.0" is shown as "2", with its unit kept.
        EXPECT_EQ(report_text(member_at(reading, "values")),
                  c.chose_other ? "[]" : R"j([{"symbol":"R1","value":"2","unit":"kohm"}])j");
        EXPECT_EQ(member_at(reading, "other_readings").items().size(), 1u);
        EXPECT_EQ(report_keys(reading), (Keys{"question", "status", "capability", "your_choice", "values",
                                              "message", "other_readings"}));
    }
    BuiltPage unread;
    EXPECT_EQ(report_text(member_at(unread.report(), "reading")), "null");
}

TEST(StateReport, FormulaTextConditionsAndTheAboutBox) {
    CapData data;
    // Each run is a text with a level: 0 is copied as it stands, 2 is wrapped as _( ) and 1 as ^(
    // ). Blanks inside the line are kept, which is why a space remains before ^(2).
    data.eq = {{"P = √3 V", 0}, {"L", 2}, {" I", 0}, {"L", 2}, {" cosϕ ", 0}, {"2", 1}};
    data.purpose = "power";
    // Conditions may be strings or other JSON. A string is listed as it is, and the object is
    // listed as its compact text, so holds_when holds strings in both cases.
    data.conditions = {JsonValue::string("balanced load"), *tn::json_parse(R"j({"R": ">0"})j")};
    BuiltPage p;
    // The page keeps a pointer, so data must outlive it; it is declared before p for that reason.
    // The pointer also means that the change to eq at the end shows up in the next report without
    // setting it again.
    p.page().cap_data = &data;
    p.app.about_open = true;
    const JsonValue r = p.report();
    EXPECT_EQ(report_text(member_at(r, "explanation")),
              R"j({"text":null,"formula":"P = √3 V_(L) I_(L) cosϕ ^(2)","purpose":"power",)j"
              R"j("holds_when":["balanced load","{\"R\":\">0\"}"]})j");
    EXPECT_EQ(member_at(member_at(r, "capability"), "purpose").as_string(), "power");
    EXPECT_EQ(report_text(member_at(r, "about")),
              R"j({"title":"TORVEN Electrical Engineering","version":"1.5.0","renderer":"none"})j");
    // A formula of blanks alone is treated as no formula and gives null.
    data.eq = {{"  ", 0}};
    EXPECT_EQ(report_text(member_at(member_at(p.report(), "explanation"), "formula")), "null");
}

TEST(StateReport, EachBusyConditionAloneMakesTheWindowBusy) {
    // Each entry changes one thing on a new, otherwise quiet page, so a condition that
    // window_is_idle stopped looking at would fail under its own number.
    const std::function<void(App&)> conditions[] = {
        [](App& app) { app.asking = true; },
        [](App& app) { app.compute_due = Instant{}; },
        [](App& app) { app.actions.push_back(act::Home{}); },
        [](App& app) {
            app.scroll_request = ScrollRequest{"content", 1, 0};
        },
        [](App& app) { capability_page(app)->computing = true; },
        [](App& app) {
            // Setting in_flight to false must still make the window busy, so false here does not
            // mean that no work is under way. The figure has to exist before its slot can be set.
            capability_page(app)->figures.resize(1);
            capability_page(app)->figures[0].slots[1].in_flight = false;
        },
        // The last frame started work as it drew (a figure list taken in starts its rasters
        // there), so the picture on screen is not the settled one yet.
        [](App& app) { app.busy_after_frame = true; },
    };
    // The baseline: without it the checks below would also pass if the window were never idle.
    // This page has no answer and reports the state "computing", yet it is idle, because idle
    // follows pending work and not the missing answer.
    BuiltPage quiet;
    EXPECT_TRUE(window_is_idle(quiet.app));
    EXPECT_TRUE(member_at(quiet.report(), "idle").as_bool());
    std::size_t n = 0;
    for (const auto& make_busy : conditions) {
        SCOPED_TRACE(n++);
        // A new page for every condition, so that none is busy because of an earlier one.
        BuiltPage p;
        make_busy(p.app);
        EXPECT_FALSE(window_is_idle(p.app));
        EXPECT_FALSE(member_at(p.report(), "idle").as_bool());
        // The app's own busy test must agree with the report and with window_is_idle; if they
        // parted, a driver waiting for idle could act on an unsettled picture.
        EXPECT_TRUE(app_is_busy(p.app));
    }
}

}  // namespace
