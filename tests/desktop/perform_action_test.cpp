// The performer on an App whose page the test builds: the lookups, setting an
// input by its rules, the target of a formula, the figures, the navigation
// panel, scrolling and closing, with every refusal compared whole and the App
// left as it was after each.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "app/app.hpp"
#include "app/app_operations.hpp"
#include "automation/page_regions.hpp"
#include "automation/perform_action.hpp"
#include "bridge/capability_search.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;

// Each input starts at value "1" with the shown unit equal to its own unit, so a test can tell a
// set that went through from one that was refused. The unit "1" and the empty unit both stand for
// an input without a unit.
InputField field(std::string symbol, std::string unit, std::string type = "number",
                 std::vector<std::string> choices = {}, bool required = true) {
    InputField f;
    f.symbol = std::move(symbol);
    f.unit = std::move(unit);
    f.type = std::move(type);
    f.choices = std::move(choices);
    f.value = "1";
    f.value_unit = f.unit;
    f.required = required;
    return f;
}

// A formula page with a target, unitless and choice inputs, and three figures.
struct PageApp {
    // The clock behind this App is the fixed `now`, two hours past the zero instant. A due time
    // can therefore be compared for equality instead of within a tolerance.
    App app;
    Instant now = Instant{} + std::chrono::hours(2);

    explicit PageApp(bool formula = true) {
        // The clock captures `this`, so a PageApp must stay where it was built. A copy would go on
        // reading the `now` of the first object.
        app.toolkit.now = [this] { return now; };
        CapabilityPage page;
        page.key = "test_formula";
        page.record.is_formula = formula;
        // V is both an input and, on a formula page, the target. That is what lets a set of V be
        // refused although the input exists.
        page.record.inputs = {field("V", "V"),
                              field("R1", "ohm"),
                              field("n", "1"),
                              field("gain", ""),
                              field("mode", "", "choice", {"Series", "Parallel"}, false),
                              field("strict", "", "boolean", {}, true),
                              field("kind", "", "choice", {"a", "b"}, true)};
        // A procedure page has no target at all, while its inputs and figures are the same as the
        // formula's. A test that passes `false` therefore changes only the kind of capability.
        page.record.target = formula ? std::optional<std::string>("V") : std::nullopt;
        for (const char* title :
             {"Divider schematic", "Output voltage against R2", "Power in each resistor"}) {
            ShownFigure figure;
            figure.title = title;
            page.figures.push_back(std::move(figure));
        }
        app.page = std::move(page);
    }
    // Dereferences the lookup without a check, so call it only while the App still shows the
    // capability page built above.
    CapabilityPage& page() { return *capability_page(app); }
    // Matches the symbol exactly, capitals included, unlike the performer, which takes "r1" for
    // R1. A wrong name in a test throws and fails that test instead of comparing against some
    // other input.
    const InputField& input(std::string_view symbol) {
        for (const InputField& f : page().record.inputs)
            if (f.symbol == symbol) return f;
        throw std::runtime_error("no input");
    }
};

// Goes through the parser first, so a line given here must parse, and the refusals compared below
// come from the performer. The check is an EXPECT because a fatal ASSERT can't be used in a
// function that returns a value.
StepResult perform(App& app, std::string_view line) {
    auto action = parse_action(line);
    EXPECT_TRUE(action) << line;
    return perform_action(app, *action);
}

// Each case runs on a fresh page, so no case can pass on what an earlier one stored.
TEST(PerformAction, SetFollowsTheUnitAndChoiceRules) {
    struct Case {
        Action set;
        std::string symbol, value, unit;
    };
    // The actions are built directly, not parsed, so the blanks and the separate unit reach the
    // performer as written. Values are kept as text: " 2.50 " loses its blanks but not its last
    // zero.
    const Case cases[] = {
        // The text form keeps the unit in the value; an input with a unit splits it off.
        {act::Set{"R1", "5 mV", std::nullopt}, "R1", "5", "mV"},
        {act::Set{"r1", " 120 ohm ", std::nullopt}, "R1", "120", "ohm"},
        // A bare number keeps the current unit.
        {act::Set{"R1", "7", std::nullopt}, "R1", "7", "ohm"},
        {act::Set{"R1", " 2.50 ", std::string(" kohm ")}, "R1", "2.50", "kohm"},
        {act::Set{"R1", "2", std::string("")}, "R1", "2", "ohm"},  // an empty unit counts as none
        // A unitless input takes the whole text.
        {act::Set{"n", " 3 turns ", std::nullopt}, "n", "3 turns", "1"},
        {act::Set{"mode", "parallel", std::nullopt}, "mode", "Parallel", ""},
        {act::Set{"mode", "DEFAULT", std::nullopt}, "mode", "", ""},
        {act::Set{"strict", "TRUE", std::nullopt}, "strict", "true", ""},
        {act::Set{"mode", "series", std::string("ohm")}, "mode", "Series", ""},  // a choice ignores the unit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(action_text(c.set));
        PageApp t;
        const auto result = perform_action(t.app, c.set);
        ASSERT_TRUE(result) << result.error();
        // A set has nothing to report, so its success is a JSON null. Copy and search, tested
        // further down, return an object.
        EXPECT_TRUE(result->is_null());
        EXPECT_EQ(t.input(c.symbol).value, c.value);
        EXPECT_EQ(t.input(c.symbol).value_unit, c.unit);
        // The mark carries the page's own spelling, not the typed one: a set of "r1" marks "R1".
        EXPECT_EQ(t.page().marked_input, c.symbol);
        EXPECT_TRUE(t.page().inputs_changed);
        // The set only makes the computation due, at the current instant and with no delay added.
        // No answer is expected from the call itself.
        EXPECT_EQ(t.app.compute_due, t.now);
    }
}

// A refusal must come before the first write, since nothing here rolls a half-done set back.
TEST(PerformAction, AFailedSetChangesNothing) {
    struct Case {
        Action set;
        std::string error;
    };
    // The messages differ in whose spelling they quote: "Mode" is echoed as typed, while the
    // choices keep the page's capitals. The list for an optional choice doesn't mention "default",
    // though that word is accepted there, as the previous test shows.
    const Case cases[] = {
        {act::Set{"R9", "5", std::nullopt}, "the open capability has no input \"R9\""},
        {act::Set{"V", "5", std::nullopt}, "the open capability has no input \"V\""},  // the formula's target
        {act::Set{"strict", "yes", std::nullopt}, "strict is one of: true, false"},
        {act::Set{"kind", "default", std::nullopt}, "kind is one of: a, b"},  // required: no default
        {act::Set{"Mode", "triangle", std::nullopt}, "Mode is one of: Series, Parallel"},
        // The unit is tested before anything is stored.
        {act::Set{"n", "3", std::string("ohm")}, "n has no unit"},
        {act::Set{"gain", "3", std::string("V")}, "gain has no unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(action_text(c.set));
        PageApp t;
        // A copy, not a reference, because the comparison below needs the inputs as they were
        // before the call.
        const std::vector<InputField> before = t.page().record.inputs;
        const auto result = perform_action(t.app, c.set);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error(), c.error);
        // All inputs are compared, not just the one named, so a value stored in the wrong input
        // would show too.
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(t.page().record.inputs[i].value, before[i].value);
            EXPECT_EQ(t.page().record.inputs[i].value_unit, before[i].value_unit);
        }
        // No mark, no change flag and no due time: a refused set must not start a computation
        // either.
        EXPECT_EQ(t.page().marked_input, std::nullopt);
        EXPECT_FALSE(t.page().inputs_changed);
        EXPECT_EQ(t.app.compute_due, std::nullopt);
    }
}

TEST(PerformAction, FindChoosesTheTargetOfAFormulaOnly) {
    PageApp formula;
    ASSERT_TRUE(perform(formula.app, "find r1"));
    // The target takes the record's spelling of the symbol, so "r1" gives "R1".
    EXPECT_EQ(formula.page().record.target, "R1");
    EXPECT_TRUE(formula.page().inputs_changed);
    // A new target makes the old answer stale just as a new value does, so it takes the same path:
    // change flag and immediate due time.
    EXPECT_EQ(formula.app.compute_due, formula.now);
    EXPECT_EQ(perform(formula.app, "find Q").error(), "the formula has no symbol \"Q\"");

    // R1 is an input of this page too, so the refusal comes from the kind of capability and not
    // from a failed lookup.
    PageApp procedure(false);
    EXPECT_EQ(perform(procedure.app, "find R1").error(),
              "this capability is a procedure: its outputs are fixed (find is for a formula)");
    EXPECT_EQ(procedure.page().record.target, std::nullopt);
    EXPECT_FALSE(procedure.page().inputs_changed);
}

// Every value and unit back to the worked example's, typed texts dropped, and the
// worked example's target, or none when it has none.
TEST(PerformAction, ResetGoesBackToTheWorkedExample) {
    // Works on a bare page without an App. The cases cover an example value or unit that is empty
    // and must still replace the typed one, a typed target that must be cleared, and a missing
    // target that must be filled in.
    struct Case {
        std::vector<std::pair<std::string, std::string>> examples;  // value and unit of each input
        std::optional<std::string> example_target, typed_target;
    } cases[] = {
        {{{"12", "V"}, {"", "ohm"}, {"2.5", ""}}, "V", "R1"},
        {{{"1", "kohm"}}, std::nullopt, "R1"},
        {{}, "Vout", std::nullopt},
        {{}, std::nullopt, "x"},
    };
    for (const Case& c : cases) {
        CapabilityPage page;
        for (const auto& [value, unit] : c.examples) {
            // The inputs all share the symbol "x", so the results are matched by position, and the
            // reset has to keep the order.
            InputField f = field("x", "V");
            f.example_value = value;
            f.example_unit = unit;
            f.value = "typed 99";
            f.value_unit = "mV";
            page.record.inputs.push_back(f);
        }
        page.record.default_target = c.example_target;
        page.record.target = c.typed_target;
        reset_to_worked_example(page);
        // Fatal on purpose: the loop below indexes the page's inputs by the number of examples.
        ASSERT_EQ(page.record.inputs.size(), c.examples.size());
        for (std::size_t i = 0; i < c.examples.size(); ++i) {
            EXPECT_EQ(page.record.inputs[i].value, c.examples[i].first);
            EXPECT_EQ(page.record.inputs[i].value_unit, c.examples[i].second);
        }
        EXPECT_EQ(page.record.target, c.example_target);
    }
}

TEST(PerformAction, FiguresByNumberAndTitle) {
    PageApp t;
    // Numbers in a line count from 1 and the stored index from 0, so "figure 3" is index 2, the
    // last of the three.
    ASSERT_TRUE(perform(t.app, "figure 3"));
    EXPECT_EQ(t.page().current_figure, 2u);
    EXPECT_EQ(perform(t.app, "figure 4").error(), "there is no number 4: 3 on screen");
    ASSERT_TRUE(perform(t.app, "figure r2 against voltage"));  // every word, in another order
    EXPECT_EQ(t.page().current_figure, 1u);
    ASSERT_TRUE(perform(t.app, "figure DIVIDER SCHEMATIC"));
    EXPECT_EQ(t.page().current_figure, 0u);
    EXPECT_EQ(perform(t.app, "figure bode").error(), "nothing titled \"bode\" on screen");
    // Stepping wraps at both ends: previous from index 0 gives 2, and next from 2 gives 0.
    ASSERT_TRUE(perform(t.app, "previous"));
    EXPECT_EQ(t.page().current_figure, 2u);
    ASSERT_TRUE(perform(t.app, "next"));
    EXPECT_EQ(t.page().current_figure, 0u);
    // One word of the title is enough when it finds "Power in each resistor". The enlarged figure
    // has an index of its own, apart from the page's current figure.
    ASSERT_TRUE(perform(t.app, "enlarge power"));
    EXPECT_EQ(t.app.enlarged, 2u);
    ASSERT_TRUE(perform(t.app, "next figure"));  // the enlarged one moves
    EXPECT_EQ(t.app.enlarged, 0u);
    EXPECT_EQ(t.page().current_figure, 0u);

    // A fresh App is on the home page. The refusals differ in wording by action: only those for
    // compute and set add the hint to open one first.
    App home;
    EXPECT_EQ(perform(home, "figure 1").error(), "no capability is open");
    EXPECT_EQ(perform(home, "compute").error(), "no capability is open (open one first)");
    EXPECT_EQ(perform(home, "set R1 5").error(), "no capability is open (open one first)");
    // With an empty list there is no index to wrap to, so the step has to be refused before any
    // arithmetic on the count.
    t.page().figures.clear();
    EXPECT_EQ(perform(t.app, "next").error(), "there is no figure on screen");
}

TEST(PerformAction, CloseTakesTheFigureThenTheAboutBox) {
    PageApp t;
    // Both are opened at once to pin the order: one close takes one layer, the figure first, and
    // the About box waits for the next call.
    t.app.enlarged = 1;
    t.app.about_open = true;
    ASSERT_TRUE(perform(t.app, "close"));
    EXPECT_FALSE(t.app.enlarged);
    EXPECT_TRUE(t.app.about_open);
    ASSERT_TRUE(perform(t.app, "close"));
    EXPECT_FALSE(t.app.about_open);
    EXPECT_EQ(perform(t.app, "close").error(), "nothing to close (no enlarged figure, no About box)");
    // A close that names the reading doesn't fall back to the general close, so it has its own
    // refusal.
    EXPECT_EQ(perform(t.app, "close reading").error(), "no question's banner is on screen");
    EXPECT_EQ(perform(t.app, "reading 1").error(), "no question's reading is on screen");
}

TEST(PerformAction, NavigationToggleDependsOnTheWidth) {
    struct Case {
        NavigationOverride before;
        float width;
        std::string_view line;
        NavigationOverride after;
    };
    // Under Automatic the width decides what a toggle starts from: at 899 the panel counts as
    // hidden, so it becomes Shown, and at 900 it counts as shown, so it becomes Hidden. An
    // explicit override wins over the width, as Shown at 400 turns to Hidden. The lines with show
    // and off don't toggle: they set the state they name.
    const Case cases[] = {
        {NavigationOverride::Automatic, 899, "nav", NavigationOverride::Shown},
        {NavigationOverride::Automatic, 900, "nav", NavigationOverride::Hidden},
        {NavigationOverride::Shown, 400, "toggle nav", NavigationOverride::Hidden},
        {NavigationOverride::Hidden, 2000, "nav toggle", NavigationOverride::Shown},
        {NavigationOverride::Automatic, 2000, "nav show", NavigationOverride::Shown},
        {NavigationOverride::Shown, 2000, "nav off", NavigationOverride::Hidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        App app;
        app.navigation = c.before;
        app.screen_width = c.width;
        ASSERT_TRUE(perform(app, c.line));
        EXPECT_EQ(app.navigation, c.after);
    }
}

TEST(PerformAction, ScrollNeedsItsRegionOnScreenAndHomeIsTheModelsArea) {
    App app;  // the home page, whose scroll area is the model's
    EXPECT_EQ(perform(app, "scroll home down").error(), "the home region is not on screen");
    // An entry in the offsets is what puts the area on screen. Its value may be 0, so the lookup
    // has to test for the key and not for a non-zero offset.
    app.last_regions.scroll_offsets["model"] = 0;
    ASSERT_TRUE(perform(app, "scroll home down"));
    ASSERT_TRUE(app.scroll_request);
    EXPECT_EQ(app.scroll_request->area, "model");
    EXPECT_EQ(app.scroll_request->amount, 300);
    // Cleared so that the next assertions can't be met by the request left over from the first
    // scroll.
    app.scroll_request.reset();
    // The area can also be named directly. In a request, `how` is 2 for the bottom and, further
    // down, 1 for the top, while a plain "down" carries an amount of 300.
    ASSERT_TRUE(perform(app, "scroll model bottom"));
    EXPECT_EQ(app.scroll_request->how, 2);

    PageApp t;  // on a capability page "home" is no area of its own
    t.app.last_regions.scroll_offsets["model"] = 0;
    // "inputs" has a drawn region but no scroll offset, and that alone is enough for a scroll to
    // be accepted.
    t.app.last_regions.regions["inputs"] = {0, 0, 10, 10};
    EXPECT_EQ(perform(t.app, "scroll home top").error(), "the home region is not on screen");
    ASSERT_TRUE(perform(t.app, "scroll inputs top"));
    EXPECT_EQ(t.app.scroll_request->how, 1);
}

TEST(PerformAction, CopyTheAnswersFirstValue) {
    PageApp t;
    EXPECT_EQ(perform(t.app, "copy").error(), "there is no answer to copy");
    std::string copied;
    // The hook stands in for the clipboard and writes to the local string, so the test sees the
    // text handed over as well as the one reported.
    t.app.toolkit.copy_text = [&](std::string_view text) { copied = text; };
    Answer answer;
    answer.solved = true;
    ResultRow row;
    // The copied number is the row's `raw` text, passed on as it stands. A unit is added after one
    // blank, so "6.5" with "V" becomes "6.5 V".
    row.raw = "6.5";
    answer.rows.push_back(row);
    t.page().answer = answer;
    const auto bare = perform(t.app, "copy answer");
    ASSERT_TRUE(bare);
    EXPECT_EQ(tn::json_compact(*bare), R"({"copied":"6.5"})");
    EXPECT_EQ(copied, "6.5");  // no trailing blank without a unit
    t.page().answer->rows[0].unit = "V";
    EXPECT_EQ(tn::json_compact(*perform(t.app, "copy")), R"({"copied":"6.5 V"})");
}

TEST(PerformAction, LookupsOfModelsAndCapabilities) {
    // Outer blanks, capitals, and a hyphen or blank in place of the underscore make no difference:
    // the three spellings lead to one id.
    for (std::string_view text :
         {"electrical_engineering", " ELECTRICAL-engineering ", "Electrical Engineering"})
        EXPECT_EQ(resolve_model(text).value_or("?"), "electrical_engineering") << text;
    EXPECT_EQ(resolve_model("dc").error(), "no model \"dc\" in this app");
    EXPECT_EQ(resolve_capability("electrical_engineering", "Voltage-Divider").value_or("?"),
              "voltage_divider");
    EXPECT_EQ(resolve_capability("electrical_engineering", "nothing such").error(),
              "no capability \"nothing such\" in Electrical Engineering");
    // A model without an index is refused before the capability is looked at, with a message of
    // its own.
    EXPECT_EQ(resolve_capability("other", "x").error(), "this model has no index");

    App app;
    // The model half is resolved first, so the refusal names "dc" although the capability half
    // exists in another model.
    EXPECT_EQ(perform(app, "open dc/voltage_divider").error(), "no model \"dc\" in this app");
    // A model without a capability opens no page. It leaves a pair to reveal, the model's id with
    // an empty second half, and the App stays on the home page.
    ASSERT_TRUE(perform(app, "open Electrical Engineering"));
    EXPECT_EQ(app.reveal, (std::pair<std::string, std::string>{"electrical_engineering", ""}));
    EXPECT_TRUE(std::holds_alternative<HomePage>(app.page));
}

TEST(PerformAction, SearchAndChoose) {
    App app;
    EXPECT_EQ(perform(app, "choose 1").error(), "there are no search results (search first)");
    const auto found = perform(app, "search divider");
    ASSERT_TRUE(found);
    // The count is asked of the search instead of written down, so a new capability in the index
    // doesn't break the test. It must not be 0, or the choose below would get the refusal for no
    // results instead of the one for a number too high.
    const std::size_t n = search_capabilities("divider", 60).size();
    ASSERT_GT(n, 0u);
    EXPECT_EQ(tn::json_compact(*found), fmt::format(R"({{"results":{}}})", n));
    EXPECT_EQ(app.searching, "divider");
    // The numbers run from 1 to n, which makes n + 1 the first one out of range.
    EXPECT_EQ(perform(app, fmt::format("choose {}", n + 1)).error(),
              fmt::format("there are {} search results, not {}", n, n + 1));
    // The search text at this moment decides what the numbers mean.
    app.searching = "zzzz qqqq";
    EXPECT_EQ(perform(app, "choose 1").error(), "there are no search results (search first)");
}

// The performer accepts these actions and returns null without touching the inputs, so a caller
// can't tell from the result that anything was carried out.
TEST(PerformAction, DriverActionsChangeNothingHere) {
    for (std::string_view line :
         {"wait 500", "wait", "screenshot a.png", "state", "quit", "do x", "record stop", "caption hi",
          "title T", "say x", "chapter c", "zoom out", "highlight x"}) {
        SCOPED_TRACE(line);
        PageApp t;
        const auto result = perform(t.app, line);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->is_null());
        EXPECT_FALSE(t.page().inputs_changed);
    }
}

}  // namespace

namespace {

using namespace torven;

// Dereferences the parsed action unchecked, so give it only lines that parse.
std::optional<std::string> region_of(const App& app, std::string_view line) {
    return action_region(app, *parse_action(line));
}

TEST(ActionRegion, NamesTheControlOnlyWhileItIsDrawn) {
    App app;
    EXPECT_EQ(region_of(app, "compute"), std::nullopt);
    EXPECT_EQ(region_of(app, "set r1 5"), std::nullopt);
    // A reference into the App, so the names added below are seen by the later calls without
    // setting anything again.
    auto& regions = app.last_regions.regions;
    for (const char* name :
         {"compute_button", "input:R1", "reading:2", "capability:voltage_divider", "tab:figures"})
        regions[name] = {0, 0, 10, 10};
    EXPECT_EQ(region_of(app, "compute"), "compute_button");
    EXPECT_EQ(region_of(app, "set r1 5"), "input:R1");  // the region's own capitals
    // The whole symbol has to match: "r12" merely begins with R1, which is drawn, and gets no
    // region.
    EXPECT_EQ(region_of(app, "set r12 5"), std::nullopt);
    EXPECT_EQ(region_of(app, "reading 2"), "reading:2");
    // With both names drawn for the same number, the closest one wins over the reading.
    regions["closest:2"] = {0, 0, 10, 10};
    EXPECT_EQ(region_of(app, "reading 2"), "closest:2");
    EXPECT_EQ(region_of(app, "reading two"), std::nullopt);
    // The names are resolved to ids first, and only the capability's id goes into the region's
    // name. A model alone, as in the next check, has no region.
    EXPECT_EQ(region_of(app, "open Electrical Engineering/Voltage Divider"), "capability:voltage_divider");
    EXPECT_EQ(region_of(app, "open electrical_engineering"), std::nullopt);
    // The singular is accepted in the line, but the region keeps the tab's own name.
    EXPECT_EQ(region_of(app, "tab figure"), "tab:figures");
    EXPECT_EQ(region_of(app, "wait 5"), std::nullopt);
}

}  // namespace
