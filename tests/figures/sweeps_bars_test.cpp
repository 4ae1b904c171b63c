// The bar figures of computed values: the entries of a dictionary output and
// the outputs of one unit, on handmade plans for the exact texts and on the
// real subject model for the values.
#include <gtest/gtest.h>

#include "figures/answer_bars.hpp"
#include "json/json.hpp"
#include "sweeps_fixture.hpp"

namespace tn {
namespace {

using sweeps_test::count_of;

// Builds an output from JSON text. The parse check is not fatal because a fatal one would need a
// function that returns void, so text that does not parse is reported and the record carries null.
OutputRecord record(std::string symbol, std::string unit, std::string meaning, std::string_view json) {
    auto value = json_read(json);
    EXPECT_TRUE(value) << json;
    return {std::move(symbol), std::move(unit), std::move(meaning), value ? *value : JsonValue::null()};
}

// Only the outputs and the phrase are set, which is enough for the bar figures. The fixed phrase
// can then be looked for in the drawing.
FigurePlan plan_of(std::vector<OutputRecord> outputs) {
    FigurePlan plan;
    plan.outputs = std::move(outputs);
    plan.phrase = "headline";
    return plan;
}

TEST(SweepsBars, ComputedHeading) {
    struct Case {
        std::string_view label, heading;
    };
    // An ordinary first word loses its capital, while RMS and the single letter V keep theirs. A
    // leading "the" in any case moves the wording to the end, but only as a whole word, so theta
    // is treated like any other label. In the last case 67 characters and three dots make 70, and
    // the words in front are added after the cut.
    const Case cases[] = {
        {"Voltage gain", "The computed voltage gain"},
        {"RMS current", "The computed RMS current"},
        {"The total power", "The total power, as computed"},
        {"THE gain", "THE gain, as computed"},
        {"theta", "The computed theta"},
        {"V out", "The computed V out"},
        // cut to 70 characters first
        {"Current through every one of the resistors of the ladder, counted from the left",
         "The computed current through every one of the resistors of the ladder, counted f..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(computed_heading(c.label), c.heading);
    }
}

TEST(SweepsBars, EntriesOfADictionaryOutput) {
    const FigurePlan plan = plan_of({record("P", "W", "power per load", R"({"R1": 2.5, "R2": 4})")});
    // The second argument is the smallest number of bars worth drawing.
    const std::optional<FigureBody> f = draw_bars_figure(plan, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed power per load");
    EXPECT_EQ(f->caption, "Power per load for your inputs: R1 2.5, R2 4.");
    EXPECT_NE(f->body.find(">Power per load (W)<"), std::string::npos);
    EXPECT_NE(f->body.find(">R1<"), std::string::npos);
    EXPECT_NE(f->body.find(">R2<"), std::string::npos);
    EXPECT_NE(f->body.find(">headline<"), std::string::npos);

    // A text member is passed over; a complex number or 31 members are no table.
    const FigurePlan mixed = plan_of({record("P", "W", "", R"({"a": 1, "b": "x", "c": 3})")});
    // Two of the three members are numbers. That meets a minimum of 2 but not the minimum of 3
    // tried below.
    ASSERT_TRUE(draw_bars_figure(mixed, 2));
    // With no meaning given, the symbol stands in for it.
    EXPECT_EQ(draw_bars_figure(mixed, 2)->caption, "P for your inputs: a 1, c 3.");
    EXPECT_FALSE(draw_bars_figure(mixed, 3));
    // The minimum is 1 here, so the refusal comes from the re and im members and not from too few
    // numbers.
    EXPECT_FALSE(draw_bars_figure(plan_of({record("z", "", "", R"({"re": 1, "im": 2})")}), 1));
    std::string big = "{";
    // Writes the members k0 to k30, with a comma before each one but the first.
    for (int i = 0; i < 31; ++i) big += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":" + std::to_string(i);
    big += "}";
    EXPECT_FALSE(draw_bars_figure(plan_of({record("m", "", "", big)}), 1));
}

TEST(SweepsBars, OutputsOfOneUnitSideBySide) {
    const FigurePlan plan = plan_of({record("V1", "V", "Voltage across R1", "8"), record("V2", "V", "", "4"),
                                     record("I", "A", "", "0.004")});
    const std::optional<FigureBody> f = draw_value_bars(plan, 2);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->title, "The computed values side by side");
    // The ampere output is left out because its unit differs. V2 has no meaning, so its symbol is
    // repeated in the brackets.
    EXPECT_EQ(f->caption,
              "Every answer of one unit for your inputs: V1 (Voltage across R1) = 8; V2 (V2) = 4.");
    EXPECT_NE(f->body.find(">Value (V)<"), std::string::npos);

    // Two units of one output each: only a single bar when one is enough.
    const FigurePlan two = plan_of({record("V", "V", "output voltage", "8"), record("I", "A", "", "0.004")});
    // Each unit has one output, which is below the minimum of 2. With a minimum of 1 the first
    // unit in plan order is drawn, so the voltage appears and the current does not.
    EXPECT_FALSE(draw_value_bars(two, 2));
    const std::optional<FigureBody> one = draw_value_bars(two, 1);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->title, "The computed output voltage");
    EXPECT_EQ(one->caption, "The answer for your inputs: V (output voltage) = 8.");

    // Fifteen of one unit: twelve bars and twelve items.
    std::vector<OutputRecord> many;
    for (int i = 1; i <= 15; ++i) many.push_back(record("x" + std::to_string(i), "1", "", std::to_string(i)));
    const std::optional<FigureBody> twelve = draw_value_bars(plan_of(many), 2);
    ASSERT_TRUE(twelve);
    EXPECT_EQ(twelve->title, "The computed values side by side");
    // Each item holds one " = ", so counting them counts the items.
    EXPECT_EQ(count_of(twelve->caption, " = "), 12u);
    // The first twelve outputs are kept in plan order, and the full stop shows that x12 ends the
    // list.
    EXPECT_NE(twelve->caption.find("x12 (x12) = 12."), std::string::npos);
    // The unit "1" is not written on the axis, unlike the "(V)" above.
    EXPECT_NE(twelve->body.find(">Value<"), std::string::npos);
    EXPECT_FALSE(draw_value_bars(plan_of({record("t", "", "", "\"text\"")}), 1));
}

TEST(SweepsBars, NodeVoltagesOfARealNetlist) {
    std::vector<NamedInput> inputs;
    inputs.push_back({"netlist", InputValue::text("V1 1 0 12; R1 1 2 1000; R2 2 0 2000")});
    sweeps_test::Solved s("dc_node_voltages", std::move(inputs));
    ASSERT_TRUE(s.is_solved());
    // Nodes 1 and 2 each have an entry, which just meets the minimum. Node 0 is the reference and
    // has none.
    const std::optional<FigureBody> f = draw_bars_figure(s.plan, 2);
    ASSERT_TRUE(f);
    // Node 2 divides the 12 V source: 12 * 2000 / (1000 + 2000) = 8.
    EXPECT_EQ(f->caption, "Voltage of every node relative to node 0, in... for your inputs: 1 12, 2 8.");
    // The label ends in the same dots in the caption, so it was shortened before the heading was
    // made. At 47 characters it is well under the 70 at which computed_heading cuts.
    EXPECT_EQ(f->title, "The computed voltage of every node relative to node 0, in...");
    sweeps_test::expect_clean_markup(f->body);
}

}  // namespace
}  // namespace tn
