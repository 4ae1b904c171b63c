// Through the two public headers only, as a desktop calls them: the pack's
// records, the dispatcher and the dividers must meet the solve pipeline.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <variant>

#include "dc/dc_procedures.hpp"
#include "ee/subject.hpp"
#include "support/procedure_frame.hpp"
#include "tn/builtins.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

// One row of a request table. The first two tests compare just the beginning of the answer with
// answer_start, so a row may stop early; the two range tests compare the whole answer with it, so
// there it has to run to the closing brace.
struct RequestCase {
    const char* name;
    // Raw request text, handed to the solver unparsed, so a row can also hold broken JSON.
    const char* request;
    const char* answer_start;  // the answer text begins with this
};

// Sends requests through reading, input checks, the dividers and the answer writer in one go, so a
// row pins wording, key order and number format as well as values: a changed message or record
// text shows up here.
TEST(EndToEnd, DividerRequests) {
    const RequestCase cases[] = {
        {"voltage divider",
         R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":8.0,"unit":"V","solved_for":"Vout","si":[["Vin",12.0],["R1",1000.0],["R2",2000.0]],"values":[["Vout",8.0,"V"],["I",0.004,"A"]],"target":"Vout","phrase":"output voltage across R2 (unloaded)","assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider","equation":"Vout = Vin R2 / (R1 + R2)"})j"},
        {"current divider",
         R"j({"key":"current_divider","inputs":{"I":"6 A","R1":"4 ohm","R2":"2 ohm"},"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":2.0,"unit":"A","solved_for":"I1","si":[["I",6.0],["R1",4.0],["R2",2.0]],"values":[["I1",2.0,"A"],["I2",4.0,"A"]],"target":"I1","phrase":"current through R1","assumptions":["R1, R2 > 0"],"name":"Current divider","equation":"I1 = I R2/(R1 + R2)"})j"},
        {"refused",
         R"j({"key":"current_divider","inputs":{"I":"6 A","R1":"4 ohm","R2":"0 ohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"Current divider: R2 must be positive.")j"},
        {"missing R2", R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm"},"target":null})j",
         R"j({"outcome":"NEEDS_INPUT","message":"voltage_divider needs R2 )j"},
        {"two missing", R"j({"key":"voltage_divider","inputs":{"Vin":"12 V"},"target":null})j",
         R"j({"outcome":"NEEDS_INPUT","message":"voltage_divider needs R1, R2 (top resistor (from the input to the output); bottom resistor (from the output to ground)). Example: solve('voltage_divider', Vin='12 V', R1='1000 ohm', R2='2000 ohm').","value":null,"unit":null})j"},
        {"unknown input",
         R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm","R3":"1 ohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"'R3' is not an input of voltage_divider. It takes: Vin (input voltage), R1 (top resistor (from the input to the output)), R2 (bottom resistor (from the output to ground)).","value":null,"unit":null})j"},
        {"wrong unit kind",
         R"j({"key":"voltage_divider","inputs":{"Vin":"12 A","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"Vin is a voltage: its unit must be like V, not 'A'.","value":null,"unit":null})j"},
        {"unreadable value",
         R"j({"key":"voltage_divider","inputs":{"Vin":"twelve","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"cannot read Vin='twelve': give a number and a unit of voltage (e.g. '3 V').","value":null,"unit":null})j"},
        {"unknown capability", R"j({"key":"no_such_thing","inputs":{},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"unknown capability 'no_such_thing'","value":null,"unit":null})j"},
        {"not JSON", R"j({"key":"voltage_divider", )j",
         R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: EOF while parsing an object at line 1 column 27"})j"},
        {"pairs form",
         R"j({"key":"voltage_divider","inputs":[["Vin","12 V"],["R1","1 kohm"],["R2","2 kohm"]],"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":8.0,"unit":"V","solved_for":"Vout","si":[["Vin",12.0],["R1",1000.0],["R2",2000.0]],"values":[["Vout",8.0,"V"],["I",0.004,"A"]],"target":"Vout","phrase":"output voltage across R2 (unloaded)","assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider","equation":"Vout = Vin R2 / (R1 + R2)"})j"},
        {"repeated input: the later value counts", R"j({"key":"voltage_divider","inputs":[["Vin","12 V"],["R1","1 kohm"],["R2","2 kohm"],["R1","2 kohm"]],"target":null})j", R"j({"outcome":"SOLVED","message":"","value":6.0,"unit":"V","solved_for":"Vout","si":[["Vin",12.0],["R1",2000.0],["R2",2000.0]],"values":[["Vout",6.0,"V"],["I",0.003,"A"]],"target":"Vout","phrase":"output voltage across R2 (unloaded)","assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider","equation":"Vout = Vin R2 / (R1 + R2)"})j"},
        {"not a finite number",
         R"j({"key":"voltage_divider","inputs":{"Vin":"1e999 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"Vin: '1e999 V' is not a finite number.","value":null,"unit":null})j"},
    };
    for (const auto& c : cases) {
        // Ties a failure to its row. EXPECT_EQ does not end the loop, so the rows after a failed
        // one still run.
        SCOPED_TRACE(c.name);
        const std::string answer = tn::solve_json(ee::subject_model(), c.request);
        // Cuts the answer to the expected length before comparing. A shorter answer is taken whole
        // by substr and fails the comparison instead of throwing. The full answer is printed
        // because the cut one hides what follows.
        EXPECT_EQ(answer.substr(0, std::string(c.answer_start).size()), c.answer_start) << answer;
    }
}

// A list typed into an input box with its units: each value in the list's unit, that is the
// ohm for resistances, and for capacitances and inductances the unit input's, or the values' own
// when none is given.
TEST(EndToEnd, ListsTypedWithUnits) {
    // Series resistances add: 100 + 2500 + 4000 = 6600 ohm, and 4k7 reads as 4700, so 4700 + 10000
    // + 300 = 15000, the bare 300 counting as ohms. In parallel, 1/6 + 1/3 + 1/2 = 1. Series
    // capacitors give 3 * 6 / (3 + 6) = 2 in uF; with nF asked for, 3 uF becomes 3000 and the
    // result is 3000 * 6000 / 9000 = 2000. Parallel inductors give 10 * 22 / 32 = 6.875 mH. For
    // capacitances and inductances the answer's own unit is empty, and the unit's name stands in
    // the values list.
    const RequestCase cases[] = {
        {"resistances with prefixes",
         R"j({"key":"series_resistance","inputs":{"R":"100 ohm, 2.5 kohm, 4 kohm"}})j",
         R"j({"outcome":"SOLVED","message":"","value":6600.0,"unit":"ohm")j"},
        {"joined by and, one unit for all",
         R"j({"key":"parallel_resistance","inputs":{"R":"6, 3 and 2 ohm"}})j",
         R"j({"outcome":"SOLVED","message":"","value":1.0,"unit":"ohm")j"},
        {"resistor codes in a JSON list",
         R"j({"key":"series_resistance","inputs":{"R":["4k7", "10k", 300]}})j",
         R"j({"outcome":"SOLVED","message":"","value":15000.0,"unit":"ohm")j"},
        {"volts are no resistances", R"j({"key":"series_resistance","inputs":{"R":"10 V, 20 V"}})j",
         R"j({"outcome":"INVALID_INPUT","message":"R: '10 V' is not a value in ohm or another unit of its kind.")j"},
        {"capacitances in their own unit", R"j({"key":"series_capacitance","inputs":{"C":"3 uF, 6 uF"}})j",
         R"j({"outcome":"SOLVED","message":"","value":2.0,"unit":"","solved_for":"equivalent","values":[["equivalent",2.0,""],["count",2.0,""],["unit","uF",""]])j"},
        {"capacitances in the given unit",
         R"j({"key":"series_capacitance","inputs":{"C":"3 uF and 6000 nF","unit":"nF"}})j",
         R"j({"outcome":"SOLVED","message":"","value":2000.0,"unit":"","solved_for":"equivalent","values":[["equivalent",2000.0,""],["count",2.0,""],["unit","nF",""]])j"},
        {"inductances in a JSON list", R"j({"key":"parallel_inductance","inputs":{"L":["10 mH", "22 mH"]}})j",
         R"j({"outcome":"SOLVED","message":"","value":6.875,"unit":"","solved_for":"equivalent","values":[["equivalent",6.875,""],["count",2.0,""],["unit","mH",""]])j"},
        {"a capacitance in volts", R"j({"key":"series_capacitance","inputs":{"C":"3 uF, 6 uF","unit":"V"}})j",
         R"j({"outcome":"INVALID_INPUT","message":"C: '3 uF' is not a value in V or another unit of its kind.")j"},
        {"plain numbers stay as they were",
         R"j({"key":"series_capacitance","inputs":{"C":"3 6","unit":"uF"}})j",
         R"j({"outcome":"SOLVED","message":"","value":2.0,"unit":"","solved_for":"equivalent","values":[["equivalent",2.0,""],["count",2.0,""],["unit","uF",""]])j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These requests leave out target, which the divider requests send as null; both forms
        // have to be accepted.
        const std::string answer = tn::solve_json(ee::subject_model(), c.request);
        // The solved resistance rows stop after the unit, while the solved capacitance and
        // inductance rows go on through the values list, since that is where their unit is pinned.
        EXPECT_EQ(answer.substr(0, std::string(c.answer_start).size()), c.answer_start) << answer;
    }
}

// Finite inputs whose result goes past the largest double are the user's to
// change: INVALID_INPUT, never the failed-check answer kept for defects.
TEST(EndToEnd, OverflowingResultsAreRefused) {
    const RequestCase cases[] = {
        {"voltage divider: I overflows",
         R"j({"key":"voltage_divider","inputs":{"Vin":"1e308 V","R1":"1e-320 ohm","R2":"1e-320 ohm"},"target":null})j",
         R"j({"outcome":"INVALID_INPUT","message":"Voltage divider: with these inputs, I is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"Vout","si":[["Vin",1e+308],["R1",1e-320],["R2",1e-320]]})j"},
        // I R2 passes the range, the share of I that R2 leaves to R1 does not: a branch never carries more
        // than I
        {"current divider: I R2 past the range, the shares solved",
         R"j({"key":"current_divider","inputs":{"I":"1e308 A","R1":"1e-320 ohm","R2":"1e308 ohm"},"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":1e+308,"unit":"A","solved_for":"I1","si":[["I",1e+308],["R1",1e-320],["R2",1e+308]],"values":[["I1",1e+308,"A"],["I2",1e-320,"A"]],"target":"I1","phrase":"current through R1","assumptions":["R1, R2 > 0"],"name":"Current divider","equation":"I1 = I R2/(R1 + R2)"})j"},
        {"current divider: near the top of the range, still solved",
         R"j({"key":"current_divider","inputs":{"I":"1e308 A","R1":"1e-320 ohm","R2":"1e-320 ohm"},"target":null})j",
         R"j({"outcome":"SOLVED","message":"","value":5e+307,"unit":"A","solved_for":"I1","si":[["I",1e+308],["R1",1e-320],["R2",1e-320]],"values":[["I1",5e+307,"A"],["I2",5e+307,"A"]],"target":"I1","phrase":"current through R1","assumptions":["R1, R2 > 0"],"name":"Current divider","equation":"I1 = I R2/(R1 + R2)"})j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Compared whole, so a refusal may carry nothing past si. Its value is null, but it still
        // holds solved_for and the inputs as read, which the refusal of an unreadable value in the
        // first test lacks.
        EXPECT_EQ(tn::solve_json(ee::subject_model(), c.request), c.answer_start);
    }
}

// A ZeroDivision or Overflow of a body's arithmetic on finite inputs: a divisor that underflowed to 0, a
// product past the largest double. The user can change it, so it is refused as an output past the range is,
// with the capability's name and the inputs read.
TEST(EndToEnd, RangeErrorsInsideABodyAreRefused) {
    // Transformer: Np / Ns = 1e160 / 50 = 2e158, whose square 4e316 is out of range; with Ns =
    // 1e-155 the square is 2.5e315. Power factor: V^2 = 1e-330 lies below the smallest double,
    // about 4.9e-324, and becomes a zero divisor. RC filter: 2 pi R C = 6.3e308 overflows.
    // Impedances: 2 pi f L and 2 pi f C, near 6e-600, vanish. Series resonance: R / (2 L) = 5e-331
    // vanishes and sqrt(L / C) / R = 1e318 overflows. Parallel resonance: L C = 1e600.
    const RequestCase
        cases
            [] =
                {
                    {"transformer, Np = 1e160: Rin overflows",
                     R"j({"key":"transformer","inputs":{"Np":1e160,"Ns":50,"Vp":"230 V","RL":"10 ohm"},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"Ideal transformer: voltages, currents and reflected resistance: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"Vs","si":[["Np",1e+160],["Ns",50.0],["Vp",230.0],["RL",10.0]]})j"},
                    {"transformer, Ns = 1e-155",
                     R"j({"key":"transformer","inputs":{"Np":500,"Ns":1e-155,"Vp":"230 V","RL":"10 ohm"},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"Ideal transformer: voltages, currents and reflected resistance: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"Vs","si":[["Np",500.0],["Ns",1e-155],["Vp",230.0],["RL",10.0]]})j"},
                    {"power factor correction, V = 1e-165 V: V^2 underflows",
                     R"j({"key":"power_factor_correction","inputs":{"P":"10000 W","V":"1e-165 V","f":"50 Hz","pf_initial":0.7,"pf_target":0.95},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"Power-factor correction capacitor: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"C_uF","si":[["P",10000.0],["V",1e-165],["f",50.0],["pf_initial",0.7],["pf_target",0.95]]})j"},
                    {"RC filter, C = 1e305 F: RC overflows, fc underflows",
                     R"j({"key":"rc_filter","inputs":{"R":"1000 ohm","C":"1e305 F","f":"1591.55 Hz","filter":"lowpass"},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"First-order RC filter: cutoff, gain and phase: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"fc","si":[["R",1000.0],["C",1e+305],["f",1591.55]]})j"},
                    {"series impedance, every input 1e-300",
                     R"j({"key":"series_rlc_impedance","inputs":{"R":"1e-300 ohm","L":"1e-300 H","C":"1e-300 F","f":"1e-300 Hz"},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"Impedance of a series RLC circuit: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"impedance","si":[["R",1e-300],["L",1e-300],["C",1e-300],["f",1e-300]]})j"},
                    {"parallel impedance, every input 1e-300", R"j({"key":"parallel_rlc_impedance","inputs":{"R":"1e-300 ohm","L":"1e-300 H","C":"1e-300 F","f":"1e-300 Hz"},"target":null})j", R"j({"outcome":"INVALID_INPUT","message":"Impedance of a parallel RLC circuit: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"impedance","si":[["R",1e-300],["L",1e-300],["C",1e-300],["f",1e-300]]})j"},
                    {"series resonance, 1e-300 ohm beside 1e30 H: alpha underflows, Q overflows",
                     R"j({"key":"series_rlc_resonance","inputs":{"R":"1e-300 ohm","L":"1e30 H","C":"1e-06 F"},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"Resonance, Q factor and bandwidth of a series RLC circuit: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"Q","si":[["R",1e-300],["L",1e+30],["C",1e-6]]})j"},
                    {"parallel resonance, every input 1e300",
                     R"j({"key":"parallel_rlc_resonance","inputs":{"R":"1e300 ohm","L":"1e300 H","C":"1e300 F"},"target":null})j",
                     R"j({"outcome":"INVALID_INPUT","message":"Resonance, Q factor and bandwidth of a parallel RLC circuit: with these inputs, a value in the calculation is beyond the range of numbers this program can represent (about 1.8e308).","value":null,"unit":null,"solved_for":"Q","si":[["R",1e+300],["L",1e+300],["C",1e+300]]})j"},
                };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // These messages speak of a value in the calculation where the table before names the
        // output I: the error arises inside the body, before there is an output to name. The RC
        // row's si lists R, C and f but not the filter, which is text.
        EXPECT_EQ(tn::solve_json(ee::subject_model(), c.request), c.answer_start);
    }
}

// Stand-in run entries with the divider's body and a broken check or output:
// a defect stays INTERNAL_ERROR, whatever the residual.
tn::ValueResult check_raises(const tn::RuntimeValue&, const tn::RuntimeValue& outputs) {
    // Looks up a key that the divider's outputs, Vout and I, do not hold, so it hands back the
    // lookup's error in place of a residual. The test expects this to count as a failed check, not
    // as a refusal of the user's inputs.
    return tn::value_getitem(outputs, tn::make_str("no such output"));
}

// Has the shape of a run entry, so it can replace the model's own. The procedure key is ignored:
// whatever is asked for, the voltage divider's body runs, so it must be sent divider requests.
tn::RunResult divider_with_raising_check(std::string_view, const tn::InputMap& inputs) {
    // Reads one input in the form the body takes. The symbol has to be present and hold a
    // TypedNumber, or std::get throws; the requests below give Vin, R1 and R2 as numbers with
    // units.
    const auto number = [&](const char* symbol) {
        // si is the value after unit conversion: 1 kohm arrives here as 1000.
        return tn::RuntimeValue::floating(std::get<tn::TypedNumber>(inputs.at(symbol)).si);
    };
    // The body's outputs are right, 8 V and 0.004 A for the request below, so the raising check is
    // the sole reason for withholding the answer.
    return ee::finish_procedure(ee::voltage_divider_body(number("Vin"), number("R1"), number("R2")), inputs,
                                ee::ValueCheck{check_raises});
}

// Vout off by 1e10 V with Vin = 0: the check's error, over the 1e-300 floor, is infinite.
tn::RunResult divider_with_wrong_output(std::string_view, const tn::InputMap& inputs) {
    std::vector<tn::DictItem> outputs;
    // 1e10 / 1e-300 = 1e310 is past the largest double, about 1.8e308, hence infinity; an error of
    // 1e7 V would leave a finite 1e307.
    outputs.emplace_back(tn::make_str("Vout"), tn::RuntimeValue::floating(1e10));
    // Right for a supply of 0 V, so Vout is the one wrong output.
    outputs.emplace_back(tn::make_str("I"), tn::RuntimeValue::floating(0.0));
    // The divider's own check is kept here, since the defect to be caught lies in the outputs.
    return ee::finish_procedure(tn::make_dict(std::move(outputs)), inputs,
                                ee::ValueCheck{ee::voltage_divider_check});
}

// The wrong-output entry is first called directly to prove that its residual is infinite, then
// both entries go through solve_json to see what the user is told. Without the first step the
// second could pass on a merely large residual and no longer cover infinity.
TEST(EndToEnd, DefectsStayInternalErrors) {
    // The same SI values that the second request below gives as 0 V, 1 kohm and 2 kohm, so the
    // direct call and the full run see equal inputs.
    const tn::InputMap zero_supply{
        {"Vin", tn::TypedNumber{0}}, {"R1", tn::TypedNumber{1000}}, {"R2", tn::TypedNumber{2000}}};
    const tn::RunResult wrong = divider_with_wrong_output("voltage_divider", zero_supply);
    // ASSERT, not EXPECT: std::get on the next line would throw if the entry had returned
    // something other than outputs.
    ASSERT_TRUE(std::holds_alternative<tn::RunOutputs>(wrong));
    // Infinity equals itself, so an exact comparison works. The NaN of the other entry would not,
    // and is covered through its answer alone.
    EXPECT_EQ(std::get<tn::RunOutputs>(wrong).residual, std::numeric_limits<double>::infinity());

    struct DefectCase {
        const char* name;
        tn::RunEntry run;
        const char* request;
        const char* answer;
    };
    // Both answers keep unit, phrase and equation, but value is null and there is no values list,
    // so the number that failed is not shown. In the first row the hidden Vout, 12 * 2000 / 3000 =
    // 8 V, is correct and is withheld because its check failed to run. In the second it is 1e10 V
    // where 0 V is right.
    const DefectCase cases[] = {
        {"check raises: NaN residual", divider_with_raising_check,
         R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the checks, so I am not showing it.","value":null,"unit":"V","solved_for":"Vout","si":[["Vin",12.0],["R1",1000.0],["R2",2000.0]],"target":"Vout","phrase":"output voltage across R2 (unloaded)","assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider","equation":"Vout = Vin R2 / (R1 + R2)"})j"},
        {"wrong output: infinite residual", divider_with_wrong_output,
         R"j({"key":"voltage_divider","inputs":{"Vin":"0 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
         R"j({"outcome":"INTERNAL_ERROR","message":"I computed a value but it did not pass the checks, so I am not showing it.","value":null,"unit":"V","solved_for":"Vout","si":[["Vin",0.0],["R1",1000.0],["R2",2000.0]],"target":"Vout","phrase":"output voltage across R2 (unloaded)","assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider","equation":"Vout = Vin R2 / (R1 + R2)"})j"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate copy for each row, so the replaced entry does not reach the other row or the
        // other tests.
        tn::SubjectModel model = ee::subject_model();
        // Just the run entry changes. The records stay the real pack's, which is why the expected
        // name, phrase and equation match those of a normal divider answer.
        model.run = c.run;
        EXPECT_EQ(tn::solve_json(model, c.request), c.answer);
    }
}

}  // namespace
