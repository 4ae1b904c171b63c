// The inputs the planner may sweep: descriptors of procedures and relations, numbers, integers,
// numbers inside texts (not node names, bit patterns or other bases), entries of vectors and
// matrices, the budget's cap, and the axis titles and labels of a swept output.
#include <gtest/gtest.h>

#include "ee/subject.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/sweep_inputs.hpp"
#include "pack/pack.hpp"

namespace tn {
// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace planner_sweep_inputs_test {
namespace {

struct Request {
    std::vector<NamedInput> inputs;
    FigurePlan plan;
};

// Nothing is solved here: descriptors and inputs are all these tests give collect_sweep_inputs,
// and the rest of the plan keeps its defaults.
Request request_for(std::string_view key, std::vector<NamedInput> inputs) {
    Request r;
    r.inputs = std::move(inputs);
    r.plan.descriptors = input_descriptors(ee::subject_model(), key);
    r.plan.inputs = r.inputs;
    return r;
}

NamedInput in(const char* name, const char* text) {
    return {name, InputValue::text(text)};
}

TEST(PlannerSweepInputs, Descriptors) {
    const auto divider = input_descriptors(ee::subject_model(), "voltage_divider");
    ASSERT_EQ(divider.size(), 3u);
    EXPECT_EQ(divider[0].symbol, "Vin");
    EXPECT_EQ(divider[0].type, "number");
    EXPECT_EQ(divider[0].si_unit, "V");
    EXPECT_EQ(divider[0].label, "input voltage");
    // Descriptors of a procedure point to its input spec; those made from a relation carry a null
    // pointer, as the next test checks.
    EXPECT_NE(divider[0].spec, nullptr);
    EXPECT_EQ(divider[2].si_unit, "ohm");

    const auto rc = input_descriptors(ee::subject_model(), "rc_filter");
    // Looked up by symbol, so the test does not depend on where the choice stands among the
    // filter's inputs.
    const auto filter =
        std::find_if(rc.begin(), rc.end(), [](const auto& d) { return d.symbol == "filter"; });
    ASSERT_NE(filter, rc.end());
    EXPECT_EQ(filter->type, "choice");
    EXPECT_GE(filter->choices.size(), 2u);
    // An unknown key gives an empty list, not a failure.
    EXPECT_TRUE(input_descriptors(ee::subject_model(), "no_such_key").empty());
}

TEST(PlannerSweepInputs, DescriptorsOfARelation) {
    auto pack = std::make_shared<Pack>();
    // The only kind in this pack. The relation below also uses "resistance" and "number", which
    // therefore find no unit.
    pack->kinds["voltage"] = QuantityKind{"voltage", {}, "V", false};
    Relation ohm;
    ohm.key = "ohm";
    // One symbol for each sign rule. Any leaves the minimum unset, while Positive and Nonnegative
    // both give a minimum of 0, so the bound alone does not tell those two apart.
    ohm.symbols = {{"V", std::nullopt, "plain", SignRule::Any, "voltage", "voltage across"},
                   {"R", std::nullopt, "plain", SignRule::Positive, "resistance", ""},
                   {"I", std::nullopt, "plain", SignRule::Nonnegative, "number", "current"}};
    pack->relations.push_back(ohm);
    SubjectModel model;
    model.pack = pack;
    const auto d = input_descriptors(model, "ohm");
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].label, "voltage across");
    EXPECT_EQ(d[0].si_unit, "V");
    EXPECT_FALSE(d[0].min);
    // The relation gives R an empty label, so the symbol stands in for it.
    EXPECT_EQ(d[1].label, "R");
    EXPECT_EQ(d[1].si_unit, "");  // a kind the pack does not list
    EXPECT_EQ(d[1].min, 0.0);
    EXPECT_EQ(d[2].min, 0.0);
    EXPECT_EQ(d[2].si_unit, "");
    for (const InputDescriptor& x : d) {
        EXPECT_EQ(x.type, "number");
        EXPECT_EQ(x.spec, nullptr);
        EXPECT_TRUE(x.choices.empty());
        EXPECT_FALSE(x.max);
    }
}

TEST(PlannerSweepInputs, NumberInputs) {
    // R9 is no input of the divider and is left out: four inputs go in, three come back, in the
    // order given.
    Request r = request_for(
        "voltage_divider",
        {in("Vin", "12 V"), in("R1", "4.7 kohm"), {"R2", InputValue::integer(4700)}, in("R9", "5")});
    const auto k = collect_sweep_inputs(r.plan, 400);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_EQ(k[0].input_name, "Vin");
    EXPECT_EQ(k[0].value, 12.0);
    EXPECT_EQ(k[0].unit, "V");
    // The value stays in the unit it was written in, 4.7 with "kohm", and is not converted to 4700
    // ohm.
    EXPECT_EQ(k[1].value, 4.7);
    EXPECT_EQ(k[1].unit, "kohm");
    EXPECT_EQ(k[1].label, "top resistor (from the input to the output)");
    EXPECT_EQ(k[2].value, 4700.0);
    EXPECT_EQ(k[2].unit, "ohm");  // a bare number takes the kind's unit
    for (const SweepInput& s : k) {
        EXPECT_FALSE(s.is_element);
        EXPECT_FALSE(s.is_integer);
        EXPECT_EQ(sweep_input_label(s), s.input_name);
    }
    // The title takes the descriptor's label with its first letter raised and adds the unit in
    // brackets.
    EXPECT_EQ(sweep_axis_title(k[0]), "Input voltage (V)");
}

TEST(PlannerSweepInputs, BudgetCap) {
    Request r = request_for("voltage_divider", {in("Vin", "12 V"), in("R1", "1 kohm"), in("R2", "2 kohm")});
    // The budgets fit one input for each full ten solves: 35 allows all three and 25 allows two.
    // One input is kept however small the budget, even at 0.
    EXPECT_EQ(collect_sweep_inputs(r.plan, 35).size(), 3u);
    EXPECT_EQ(collect_sweep_inputs(r.plan, 25).size(), 2u);
    EXPECT_EQ(collect_sweep_inputs(r.plan, 5).size(), 1u);
    EXPECT_EQ(collect_sweep_inputs(r.plan, 0).size(), 1u);
}

TEST(PlannerSweepInputs, IntegerInputs) {
    Request r = request_for("adc_conversion", {in("Vin", "1 V"), in("Vref", "5 V"), in("bits", "8")});
    const auto k = collect_sweep_inputs(r.plan, 400);
    ASSERT_EQ(k.size(), 3u);
    EXPECT_TRUE(k[2].is_integer);
    EXPECT_EQ(k[2].value, 8.0);
    EXPECT_EQ(k[2].unit, "");
    // A unit, a fraction and a whole number as large as 2e15 each rule the input out. It is the
    // only input of the request, so the list must come back empty.
    for (const char* bad : {"8 bit", "8.5", "2e15"}) {
        SCOPED_TRACE(bad);
        Request b = request_for("adc_conversion", {in("bits", bad)});
        EXPECT_TRUE(collect_sweep_inputs(b.plan, 400).empty());
    }
}

TEST(PlannerSweepInputs, NumbersInsideTexts) {
    struct Case {
        const char* text;
        std::vector<double> values;
    };
    // One text gives at most two numbers, so the 7 of the first case and the 2000 of the netlist
    // are missing. Digits joined to a letter or a decimal point do not count (R1, 4k7, 3.5, .5),
    // nor does the seven-digit 1234567, and a text of digits alone gives none. When an element's
    // value is refused, as in "R1 1 2 1234567", its node numbers do not take its place.
    const Case cases[] = {
        {"V 5 ; R 100 ; L 7", {5, 100}},
        {"R1 47", {47}},
        {"x 3.5", {}},
        {"1234567 and 8", {8}},
        {"R1 1 2 1234567", {}},
        {"12. end", {}},
        {".5 then 6", {6}},
        // Node names, bit patterns and digits in another base are no quantities.
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", {12, 1000}},
        {"123456", {}},
        {"0", {}},
        {"1011", {}},
        {"0x1F", {}},
        {"R1 1 2 4k7", {}},
        {"no digits", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<double> values;
        for (const TextNumber& n : text_numbers(c.text)) values.push_back(n.value);
        EXPECT_EQ(values, c.values);
    }
    const auto numbers = text_numbers("R1 47");
    ASSERT_EQ(numbers.size(), 1u);
    // Positions form a half-open range: in "R1 47" the 4 is at index 3, and 5 is one past the 7.
    EXPECT_EQ(numbers[0].start, 3u);
    EXPECT_EQ(numbers[0].end, 5u);
}

TEST(PlannerSweepInputs, TextInputSweeps) {
    Request r = request_for("dc_node_voltages", {in("netlist", "V1 1 0 12; R1 1 2 100; R2 2 0 200")});
    const auto k = collect_sweep_inputs(r.plan, 400);
    ASSERT_EQ(k.size(), 2u);
    EXPECT_EQ(k[0].value, 12.0);
    // The label quotes the start of the text, here its first 21 characters and then dots, so the
    // number can be placed without showing the whole netlist.
    EXPECT_EQ(k[0].label, "the number 12 in netlist (V1 1 0 12; R1 1 2 100...)");
    EXPECT_TRUE(k[0].is_integer);
    EXPECT_EQ(k[0].min, 0.0);
    EXPECT_EQ(sweep_input_label(k[0]), "the number in netlist");
    // k[1] stands for the 100 of R1. Only those digits are replaced, by "7" without a decimal
    // point, and the rest of the netlist must stay as it was for the text to solve again.
    EXPECT_EQ(knob_input_changes(r.inputs, k[1], 7)[0].value.as_text(), "V1 1 0 12; R1 1 2 7; R2 2 0 200");

    // The terminals are node names: only the netlist's values are swept.
    Request thevenin = request_for("thevenin_equivalent", {in("netlist", "V1 1 0 12; R1 1 2 100; R2 2 0 200"),
                                                           in("node_a", "2"), in("node_b", "0")});
    for (const SweepInput& s : collect_sweep_inputs(thevenin.plan, 400)) EXPECT_EQ(s.input_name, "netlist");
    for (const char* pattern : {"1011", "0b1011", "0x1F"}) {
        SCOPED_TRACE(pattern);
        Request bits = request_for("gray_code", {in("value", pattern)});
        EXPECT_TRUE(collect_sweep_inputs(bits.plan, 400).empty());
    }

    // A Boolean expression or a list of assignments is no place for numbers.
    Request logic =
        request_for("boolean_evaluate", {in("expression", "A1 and B2"), in("values", "A1=1, B2=0")});
    EXPECT_TRUE(collect_sweep_inputs(logic.plan, 400).empty());
}

TEST(PlannerSweepInputs, VectorAndMatrixEntries) {
    // Ten entries are given but only the first six are swept. Each sweep input still carries all
    // ten in list_values, because changing one entry means writing the whole list again.
    Request r = request_for("series_resistance", {in("R", "1, 2, 3, 4, 5, 6, 7, 8, 9, 10")});
    const auto k = collect_sweep_inputs(r.plan, 400);
    ASSERT_EQ(k.size(), 6u);
    EXPECT_TRUE(k[5].is_element);
    // entry_index counts from 0, while the labels count from 1: index 5 reads "entry 6" and R[6].
    EXPECT_EQ(k[5].entry_index, 5u);
    EXPECT_EQ(k[5].value, 6.0);
    EXPECT_EQ(k[5].list_values.size(), 10u);
    // The last nine characters are compared, the length of ", entry 6", so the descriptor's own
    // wording in front does not matter.
    EXPECT_EQ(k[5].label.substr(k[5].label.size() - 9), ", entry 6");
    EXPECT_EQ(sweep_input_label(k[5]), "R[6]");

    Request m = request_for("nodal_voltages", {in("A", "1 2 3; 4 5 6; 7 8 9")});
    const auto e = collect_sweep_inputs(m.plan, 400);
    ASSERT_EQ(e.size(), 4u);
    // A matrix gives four entries, taken row by row. With a row width of 3, index 3 is row 3 / 3 +
    // 1 = 2 and column 3 % 3 + 1 = 1, the value 4 and the label A[2,1].
    const char* ends[] = {"row 1 column 1", "row 1 column 2", "row 1 column 3", "row 2 column 1"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(e[i].is_matrix);
        EXPECT_EQ(e[i].row_width, 3u);
        EXPECT_TRUE(e[i].label.ends_with(ends[i])) << e[i].label;
    }
    EXPECT_EQ(e[3].value, 4.0);
    EXPECT_EQ(sweep_input_label(e[3]), "A[2,1]");

    // With a vector beside it the matrix is dropped.
    Request both = request_for("nodal_voltages", {in("A", "2 -1; -1 2"), in("b", "1, 0")});
    const auto v = collect_sweep_inputs(both.plan, 400);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_FALSE(v[0].is_matrix);
    EXPECT_EQ(v[0].input_name, "b");
}

TEST(PlannerSweepInputs, MergingKeepsNumbersFirst) {
    const auto vector_descriptor = input_descriptors(ee::subject_model(), "series_resistance").front();
    // Ten places are shared out, plain numbers first. Twelve numbers fill them all and leave no
    // room for entries of R; seven leave 10 - 7 = 3 for its five entries.
    for (int count : {12, 7}) {
        SCOPED_TRACE(count);
        std::vector<NamedInput> inputs;
        FigurePlan plan;
        for (int i = 0; i < count; ++i) {
            InputDescriptor d;
            // The symbol must equal the name of the input added below, since that is how an input
            // finds its descriptor.
            d.symbol = "n" + std::to_string(i);
            d.label = d.symbol;
            plan.descriptors.push_back(d);
            inputs.push_back({d.symbol, InputValue::floating(i + 1.0)});
        }
        plan.descriptors.push_back(vector_descriptor);
        inputs.push_back(in("R", "1, 2, 3, 4, 5"));
        // Set only once the list is complete: taken earlier, it would miss the inputs added after
        // it.
        plan.inputs = inputs;
        const auto k = collect_sweep_inputs(plan, 400);
        ASSERT_EQ(k.size(), 10u);
        const auto entries =
            std::count_if(k.begin(), k.end(), [](const SweepInput& s) { return s.is_element; });
        EXPECT_EQ(entries, count >= 10 ? 0 : 10 - count);
        EXPECT_EQ(k[0].input_name, "n0");
    }
}

TEST(PlannerSweepInputs, NodeNamesAreNotSwept) {
    InputSpec edges_spec;
    edges_spec.symbol = "edges";
    edges_spec.type = InputType::Edges;
    InputDescriptor edges;
    edges.symbol = "edges";
    edges.type = "edges";
    // The descriptor holds a pointer to the spec, so edges_spec has to live as long as the plan is
    // used.
    edges.spec = &edges_spec;
    InputDescriptor start;
    start.symbol = "start";
    start.label = "start";
    // Copied from `start`, so the two differ only in symbol. What separates them in the result is
    // their value: 2 is a node of the graph and 7 is not.
    InputDescriptor weight = start;
    weight.symbol = "w";
    FigurePlan plan;
    plan.descriptors = {edges, start, weight};
    const std::vector<NamedInput> inputs = {in("edges", "1-2 4; 2-3 5"), in("start", "2"), in("w", "7")};
    plan.inputs = inputs;
    // In "1-2 4; 2-3 5" the names are the numbers joined by the dash. The 4 and 5 after them are
    // not names, and node 2 is listed once although two edges meet there.
    EXPECT_EQ(edge_node_names(plan), (std::vector<std::string>{"1", "2", "3"}));
    const auto k = collect_sweep_inputs(plan, 400);
    ASSERT_EQ(k.size(), 1u);
    EXPECT_EQ(k[0].input_name, "w");
}

TEST(PlannerSweepInputs, OutputLabel) {
    // V appears twice and the first record gives the label. An empty label, as for I, and a symbol
    // that is not listed, as for Z, both fall back to the symbol.
    const std::vector<OutputRecord> outputs = {{"V", "V", "output voltage", JsonValue::null()},
                                               {"I", "A", "", JsonValue::null()},
                                               {"V", "V", "second", JsonValue::null()}};
    EXPECT_EQ(output_label(outputs, "V"), "output voltage");
    EXPECT_EQ(output_label(outputs, "I"), "I");
    EXPECT_EQ(output_label(outputs, "Z"), "Z");
}

TEST(PlannerSweepInputs, AxisTitle) {
    SweepInput s;
    s.label = std::string(60, 'w');
    s.unit = "1";
    // The expected text is one capital W, 48 small ones and three dots, 52 characters for a label
    // of 60. The unit "1" is not shown.
    EXPECT_EQ(sweep_axis_title(s), std::string(49, 'W').substr(0, 1) + std::string(48, 'w') + "...");
    s.label = "gain";
    s.unit = "";
    // An empty unit adds no brackets either.
    EXPECT_EQ(sweep_axis_title(s), "Gain");
    s.unit = "dB";
    EXPECT_EQ(sweep_axis_title(s), "Gain (dB)");
}

}  // namespace
}  // namespace planner_sweep_inputs_test
}  // namespace tn
