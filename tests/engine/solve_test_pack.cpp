// The solve tests' pack, built in code, and the run entry that stands in for a subject's dispatcher:
// the divider, its refusal, a failed check on request, and keys it does not handle.
#include "solve_test_pack.hpp"

#include <cmath>

namespace tn::test {

namespace {

// Stands in for a subject's dispatcher: the divider, its refusal, and a key it does not handle.
RunResult run_test(std::string_view key, const InputMap& inputs) {
    if (key == "divider") {
        // These three are required inputs, and a request lacking one is answered with NEEDS_INPUT
        // before the run entry is called, so si_of can read them without a check.
        const double vin = si_of(inputs, "Vin");
        const double r1 = si_of(inputs, "R1");
        const double r2 = si_of(inputs, "R2");
        // Written as a negation so that NaN is refused too. The solve puts the procedure's name in
        // front of this text and a period after it.
        if (!(r2 > 0)) return RunRefused{"R2 must be positive"};
        const double vout = vin * r2 / (r1 + r2);
        RunOutputs out;
        // The cast drops any fraction: 8.0 becomes "8", but 5 V over the same resistors would give
        // "3". Tests that check the value need inputs with a whole result.
        out.entries.push_back({"Vout", JsonValue::number_text(std::to_string(static_cast<long long>(vout)))});
        out.entries.push_back({"ratio", JsonValue::string("two thirds")});
        // The presence of bad is what counts, not its value. A NaN residual makes the solve report
        // a failed check.
        out.residual = inputs.contains("bad") ? std::nan("") : 0.0;
        return out;
    }
    // The procedures unhandled and summed end here, which the solve reports as an internal error.
    return RunNotHandled{};
}

}  // namespace

Pack make_test_pack() {
    Pack pack;
    // The two temperature kinds share the unit K and differ in the difference flag, which keeps 20
    // degC at 20 instead of 293.15. Names such as "number" and "text" are used by inputs and
    // outputs without being kinds here, so they bring no unit.
    for (auto k : {test_kind("voltage", "V"), test_kind("resistance", "ohm"), test_kind("current", "A"),
                   test_kind("temperature", "K"), test_kind("temperature_difference", "K", true)})
        pack.kinds.emplace(k.name, k);

    Procedure divider;
    divider.key = "divider";
    divider.name = "Voltage divider";
    divider.method = "Vout = Vin*R2/(R1+R2)";
    divider.primary = "Vout";
    divider.native = true;
    divider.assumptions = {"no load"};
    // Quoted word for word at the end of the message about missing inputs.
    divider.structured_example = "Vin=12 V, R1=1 kohm, R2=2 kohm";
    divider.inputs = {test_input("Vin", "voltage", "input voltage"),
                      test_input("R1", "resistance", "top resistor"),
                      test_input("R2", "resistance", "bottom resistor"),
                      test_input("mode", "text", "mode", false, InputType::Choice),
                      test_input("bad", "number", "forces a failed check", false)};
    // Index 3 is mode in the list above; an input inserted before it would shift the index.
    divider.inputs[3].choices = {"Ideal", "Loaded"};
    divider.outputs = {test_output("Vout", "voltage", "output voltage"),
                       test_output("ratio", "text", "ratio")};
    // Stores a copy, so later changes to the local variable would not reach the pack.
    pack.procedures.push_back(divider);

    // Declares no inputs, so an empty request passes the input stages and reaches the run entry.
    Procedure unhandled;
    unhandled.key = "unhandled";
    unhandled.name = "Unhandled";
    unhandled.native = true;
    pack.procedures.push_back(unhandled);

    // Only a native procedure reads a vector input, through coercion.
    Procedure summed;
    summed.key = "summed";
    summed.name = "Summed";
    summed.native = true;
    summed.inputs = {test_input("v", "vector", "values", true, InputType::Vector)};
    pack.procedures.push_back(summed);

    // Not marked native: its value comes from the expression below. It sets no structured example,
    // which is why its message about missing inputs ends in "Example: .".
    Procedure ohm;
    ohm.key = "ohm";
    ohm.name = "Ohm's law";
    ohm.primary = "I";
    ohm.inputs = {test_input("V", "voltage", "voltage"),
                  test_input("R", "resistance", "resistance"),
                  test_input("n", "integer", "count", false),
                  test_input("T", "temperature", "temperature", false),
                  test_input("dT", "temperature_difference", "rise", false),
                  test_input("k", "number", "factor", false),
                  test_input("v", "vector", "list", false, InputType::Vector)};
    ohm.outputs = {test_output("I", "current", "current")};
    ohm.outputs[0].expr =
        ExprNode::product({ExprNode::var("V"), ExprNode::power(ExprNode::var("R"), ExprNode::num(-1))});
    Condition positive;
    positive.text = "R > 0";
    // The condition compares diff with zero, so R > 0 needs just R. With R = 0 the request is
    // refused before R^-1 would divide by zero. The text is what the message shows.
    positive.diff = ExprNode::var("R");
    positive.op = ConditionOp::Greater;
    ohm.conditions = {positive};
    Equation law;
    // Checks the computed output against the inputs: for 10 V and 5 ohm, I = 2 gives 2 * 5 = 10.
    law.lhs = ExprNode::product({ExprNode::var("I"), ExprNode::var("R")});
    law.rhs = ExprNode::var("V");
    ohm.equations = {law};
    pack.procedures.push_back(ohm);

    // One formula output each, for the checks on a formula's value.
    auto formula = [&](std::string key, ExprNode expr) {
        // The key doubles as the name, so it is also the prefix of the messages the tests expect.
        Procedure p;
        p.key = key;
        p.name = key;
        p.primary = "y";
        p.inputs = {test_input("x", "number", "x")};
        p.outputs = {test_output("y", "number", "y")};
        p.outputs[0].expr = std::move(expr);
        pack.procedures.push_back(std::move(p));
    };
    formula("negated", ExprNode::product({ExprNode::num(-1), ExprNode::var("x")}));
    formula("tiny", ExprNode::product({ExprNode::var("x"), ExprNode::num(1e-200), ExprNode::num(1e-200)}));
    formula("root", ExprNode::power(ExprNode::var("x"), ExprNode::num(0.5)));
    formula("reciprocal", ExprNode::power(ExprNode::var("x"), ExprNode::num(-1)));
    formula("off_by_one", ExprNode::var("x"));
    Equation off;  // y = x + 1 cannot hold when y is x
    off.lhs = ExprNode::var("y");
    off.rhs = ExprNode::sum({ExprNode::var("x"), ExprNode::num(1)});
    // back() is the procedure pushed last, so this has to follow the off_by_one call directly.
    pack.procedures.back().equations = {off};
    // Neither native nor given an expression, so there is no way to compute y.
    Procedure missing;
    missing.key = "no_formula";
    missing.name = "no_formula";
    missing.inputs = {test_input("x", "number", "x")};
    missing.outputs = {test_output("y", "number", "y")};
    pack.procedures.push_back(std::move(missing));
    return pack;
}

// Builds a new pack on each call, so a test can alter its model without affecting the others.
SubjectModel make_test_model() {
    SubjectModel model;
    model.pack = std::make_shared<const Pack>(make_test_pack());
    model.run = &run_test;
    return model;
}

}  // namespace tn::test
