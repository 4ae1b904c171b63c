// The search tests' pack as JSON text: a relation and fourteen procedures shaped like the subject's
// records, and documented forms with checks, among them three the form reader must refuse.
#include "search_test_pack.hpp"

#include <stdexcept>
#include <string>

namespace tn::test {

// Supplies a fixed JSON pack and the one model built from it, so search tests run on known
// records. The text is a string literal, so the returned view stays valid for the whole run;
// search_model parses it on its first call and afterwards hands out the same object. The json
// delimiter is needed because the text itself contains a parenthesis followed by a quote, as in
// "(R1 + R2)", which would end a plain raw string. Forms state inputs in base units, so "R1 = 1
// kohm" stands as 1000.0, and each check changes a single input of its form, such as Vin from 12
// to 13.
std::string_view search_pack_text() {
    return R"json({
  "model": "search_fixture", "version": "0.1",
  "kinds": {
    "voltage": {"dim": ["1", "2", "-3", "-1", "0", "0", "0", "0"], "unit": "V"},
    "current": {"dim": ["0", "0", "0", "1", "0", "0", "0", "0"], "unit": "A"},
    "resistance": {"dim": ["1", "2", "-3", "-2", "0", "0", "0", "0"], "unit": "ohm"},
    "dimensionless": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"},
    "temperature_difference": {"dim": ["0", "0", "0", "0", "1", "0", "0", "0"], "unit": "K", "difference": true}
  },
  "relations": [
    {"key": "ohms_law", "name": "Ohm's law", "equation": "V = I*R", "family": "basic_laws",
     "order": ["V", "I", "R"],
     "symbols": {"V": {"kind": "voltage", "desc": "voltage across the resistor"},
                 "I": {"kind": "current", "desc": "current through the resistor"},
                 "R": {"kind": "resistance", "desc": "resistance"}},
     "forms": {}, "residual_terms": [], "residual_bounded": [], "examples": ["What is the current through a 10 ohm resistor at 5 V?"],
     "assumptions": ["linear resistor"]},
    {"key": "gain_ratio", "name": "Gain ratio", "equation": "g = a/b", "family": "",
     "order": ["g", "a", "b"],
     "symbols": {"g": {"kind": "dimensionless", "desc": "gain"},
                 "a": {"kind": "dimensionless", "desc": "output amplitude"},
                 "b": {"kind": "dimensionless", "desc": "input amplitude"}},
     "forms": {}, "residual_terms": [], "residual_bounded": []}
  ],
  "procedures": [
    {"key": "voltage_divider", "name": "Voltage divider", "topic": "DC circuits / dividers",
     "method": "Vout = Vin R2 / (R1 + R2)", "primary": "Vout",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "input voltage", "type": "number"},
                {"symbol": "R1", "kind": "resistance", "meaning": "top resistor", "type": "number"},
                {"symbol": "R2", "kind": "resistance", "meaning": "bottom resistor", "type": "number"}],
     "outputs": [{"symbol": "Vout", "kind": "voltage", "meaning": "output voltage"},
                 {"symbol": "I", "kind": "current", "meaning": "current through the divider"}],
     "templates": ["Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm."],
     "questions": ["A voltage divider has Vin = 5 V, R1 = 10 kohm and R2 = 10 kohm. What is the output voltage?"]},
    {"key": "current_divider", "name": "Current divider", "topic": "DC circuits / dividers",
     "method": "I1 = I R2 / (R1 + R2)", "primary": "I1",
     "inputs": [{"symbol": "I", "kind": "current", "meaning": "total current", "type": "number"},
                {"symbol": "R1", "kind": "resistance", "meaning": "first branch resistor", "type": "number"},
                {"symbol": "R2", "kind": "resistance", "meaning": "second branch resistor", "type": "number"}],
     "outputs": [{"symbol": "I1", "kind": "current", "meaning": "current in the first branch"}],
     "templates": ["Find the branch currents of a current divider with I = 6 A, R1 = 4 ohm, R2 = 2 ohm."]},
    {"key": "thevenin_equivalent", "name": "Thevenin equivalent", "topic": "DC circuits / equivalents",
     "method": "Vth is the open-circuit voltage; Rth the resistance seen from the terminals",
     "inputs": [{"symbol": "netlist", "kind": "", "meaning": "circuit netlist", "type": "text"}],
     "outputs": [{"symbol": "Vth", "kind": "voltage", "meaning": "open-circuit voltage"},
                 {"symbol": "Rth", "kind": "resistance", "meaning": "equivalent resistance"}],
     "templates": ["Find the Thevenin equivalent of the circuit seen from terminals a and b."]},
    {"key": "norton_equivalent", "name": "Norton equivalent", "topic": "DC circuits / equivalents",
     "method": "In is the short-circuit current",
     "inputs": [{"symbol": "netlist", "kind": "", "meaning": "circuit netlist", "type": "text"}],
     "outputs": [{"symbol": "In", "kind": "current", "meaning": "short-circuit current"}]},
    {"key": "series_resistance", "name": "Series resistance", "topic": "DC circuits / combinations",
     "method": "R = R1 + R2 + ...", "keywords": ["resistors in series"],
     "inputs": [{"symbol": "values", "kind": "resistance", "meaning": "resistor values", "type": "vector"}],
     "outputs": [{"symbol": "R", "kind": "resistance", "meaning": "total resistance"}],
     "questions": ["Find the total resistance of (100, 220, 330) ohm in series."]},
    {"key": "parallel_resistance", "name": "Parallel resistance", "topic": "DC circuits / combinations",
     "method": "1/R = 1/R1 + 1/R2 + ...",
     "inputs": [{"symbol": "values", "kind": "resistance", "meaning": "resistor values", "type": "vector"}],
     "outputs": [{"symbol": "R", "kind": "resistance", "meaning": "total resistance"}]},
    {"key": "half_wave_rectifier", "name": "Half-wave rectifier", "topic": "diodes_and_transistors",
     "method": "Vdc = Vp / pi",
     "inputs": [{"symbol": "Vp", "kind": "voltage", "meaning": "peak voltage", "type": "number"},
                {"symbol": "vp", "kind": "voltage", "meaning": "peak voltage again", "type": "number", "required": false}],
     "outputs": [{"symbol": "Vdc", "kind": "voltage", "meaning": "average output voltage"}]},
    {"key": "adc_conversion", "name": "ADC conversion", "topic": "digital logic",
     "method": "code = floor(Vin / Vref * 2^bits)",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "analogue input", "type": "number"},
                {"symbol": "Vref", "kind": "voltage", "meaning": "reference voltage", "type": "number"},
                {"symbol": "bits", "kind": "number", "meaning": "resolution in bits", "type": "integer"}],
     "outputs": [{"symbol": "code", "kind": "number", "meaning": "output code"}]},
    {"key": "inverting_amplifier", "name": "Inverting amplifier", "topic": "operational amplifiers",
     "method": "Vout = -Rf/Rin Vin",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "input voltage", "type": "number"},
                {"symbol": "Rin", "kind": "resistance", "meaning": "input resistor", "type": "number"},
                {"symbol": "Rf", "kind": "resistance", "meaning": "feedback resistor", "type": "number"}],
     "outputs": [{"symbol": "Vout", "kind": "voltage", "meaning": "output voltage"}]},
    {"key": "noninverting_amplifier", "name": "Non-inverting amplifier", "topic": "operational amplifiers",
     "method": "Vout = (1 + Rf/Rg) Vin",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "input voltage", "type": "number"},
                {"symbol": "Rg", "kind": "resistance", "meaning": "ground resistor", "type": "number"},
                {"symbol": "Rf", "kind": "resistance", "meaning": "feedback resistor", "type": "number"},
                {"symbol": "load", "kind": "resistance", "meaning": "load resistor", "type": "number", "required": false}],
     "outputs": [{"symbol": "Vout", "kind": "voltage", "meaning": "output voltage"}]},
    {"key": "resistor_tolerance", "name": "Resistor tolerance", "topic": "DC circuits / components",
     "method": "Rmin = R (1 - tol)",
     "inputs": [{"symbol": "R", "kind": "resistance", "meaning": "nominal resistance", "type": "number"},
                {"symbol": "tol", "kind": "number", "meaning": "tolerance", "type": "number"},
                {"symbol": "dT", "kind": "temperature_difference", "meaning": "temperature rise", "type": "number", "required": false}],
     "outputs": [{"symbol": "Rmin", "kind": "resistance", "meaning": "smallest resistance"}]},
    {"key": "matrix_trace", "name": "Matrix trace", "topic": "",
     "method": "",
     "inputs": [{"symbol": "M", "kind": "", "meaning": "square matrix", "type": "matrix"},
                {"symbol": "label", "kind": "", "meaning": "list label", "type": "text"}],
     "outputs": [{"symbol": "t", "kind": "number", "meaning": "trace"}]},
    {"key": "what_is_it", "name": "What is it", "topic": "", "method": "",
     "inputs": [], "outputs": []}
  ],
  "labels": {},
  "forms": [
    {"q": "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.", "outcome": "SOLVED",
     "key": "voltage_divider", "inputs": {"Vin": 12.0, "R1": 1000.0, "R2": 2000.0},
     "checks": [{"q": "Find the output of a voltage divider with Vin = 13 V, R1 = 1 kohm, R2 = 2 kohm.",
                 "inputs": {"Vin": 13.0, "R1": 1000.0, "R2": 2000.0}},
                {"q": "Find the output of a voltage divider with Vin = 12 V, R1 = 2 kohm, R2 = 2 kohm.",
                 "inputs": {"Vin": 12.0, "R1": 2000.0, "R2": 2000.0}},
                {"q": "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 3 kohm.",
                 "inputs": {"Vin": 12.0, "R1": 1000.0, "R2": 3000.0}}]},
    {"q": "Find the ADC output code for Vin = 1.2 V, Vref = 5 V, bits = 8.", "outcome": "SOLVED",
     "key": "adc_conversion", "inputs": {"Vin": 1.2, "Vref": 5.0, "bits": 8.0},
     "checks": [{"q": "Find the ADC output code for Vin = 1.74 V, Vref = 5 V, bits = 8.",
                 "inputs": {"Vin": 1.74, "Vref": 5.0, "bits": 8.0}},
                {"q": "Find the ADC output code for Vin = 1.2 V, Vref = 6 V, bits = 8.",
                 "inputs": {"Vin": 1.2, "Vref": 6.0, "bits": 8.0}}]},
    {"q": "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm.", "outcome": "NEEDS_INPUT"},
    {"q": "A 100 ohm resistor has a tolerance of 5 % and warms by 20 degC.", "outcome": "SOLVED",
     "key": "resistor_tolerance", "inputs": {"R": 100, "tol": 0.05, "dT": "20 degC"}},
    {"q": "Find the total resistance of (100, 220, 330) ohm in series.", "outcome": "SOLVED",
     "key": "series_resistance", "inputs": {"values": [100, 220, 330]}},
    {"q": "Please could you find the trace of [[1, 2], [3, 4]] labelled (5, 6, 7)?", "outcome": "SOLVED",
     "key": "matrix_trace", "inputs": {"M": "[[1, 2], [3, 4]]", "label": "5, 6, 7"}, "target": "t"},
    {"q": "Find the parallel resistance of (100, 220) with 5 and 5 spare.", "outcome": "SOLVED",
     "key": "parallel_resistance", "inputs": {"values": 220, "spare": 5}},
    {"q": "Find V for I = 2 A and R = 5 kohm.", "outcome": "SOLVED", "key": "ohms_law",
     "inputs": {"I": {"si": 2.0}, "R": {"si": 5000.0}}, "target": "V"},
    {"q": "Find the gain ratio g for a = 3 V and b = -4.", "outcome": "SOLVED", "key": "gain_ratio",
     "inputs": {"a": {"si": 3.0}, "b": {"si": 4.0}}, "target": "g"},
    {"q": "Find V for I = 2 A.", "outcome": "SOLVED", "key": "ohms_law", "inputs": {"I": {"si": 2.0}, "R": {}}},
    {"q": "Find nothing.", "outcome": "SOLVED", "key": "", "inputs": {}},
    {"outcome": "SOLVED", "key": "voltage_divider", "inputs": {}}
  ]
})json";
}

// Callers get a const reference to one shared object, not a copy: a copy would have its own
// address and so count as a different model wherever the address serves as the key. Bind the
// result to a reference for the same reason, since "auto m = search_model()" would make such a
// copy. Because tests in the same program share this object, one that needs a changed pack has to
// build its own model instead of altering this one.
const SubjectModel& search_model() {
    // A function-local static is initialised when control first reaches it, so the parsing cost
    // falls on the first caller and nothing depends on the order in which static objects of other
    // source files are set up. The language makes concurrent first callers wait until one of them
    // has finished. The lambda is called on the spot, which lets several steps and a failure check
    // run while the finished object can still be const.
    static const SubjectModel model = [] {
        // The result holds either a loaded pack or an error, so it must be tested before it is
        // dereferenced. It is a local of the lambda and is gone once the model is built, while the
        // text it was read from is a literal and outlives both.
        auto pack = load_pack(search_pack_text());
        // This check has to come before the dereference below, which needs a loaded pack. A
        // mistake made while editing the JSON text thus stops the calling test with the loader's
        // own message behind a prefix naming the fixture: an error "bad kind" would read "search
        // test pack: bad kind". When the exception leaves the lambda, the static counts as not
        // initialised, so the next call parses the text again and, the text being constant, can be
        // expected to fail the same way for each test that asks for the model.
        if (!pack) throw std::runtime_error("search test pack: " + pack.error());
        // Built as a plain local because the static itself is const and can't be filled in
        // afterwards. Only the pack is set here, so whatever else the model holds keeps its
        // default state; a test that relies on more than the pack needs it set before the return.
        SubjectModel m;
        // Reached only with a loaded pack. The dereferenced result is a named object and is not
        // moved from, so it stays whole until the lambda ends.
        m.pack = *pack;
        // The returned value initialises the static, and the compiler may either build it in place
        // or move it there. The address of m is therefore not sure to be the one callers see, and
        // nothing in this lambda should store a pointer or reference to m.
        return m;
    }();
    // Every successful call yields the same address, so &search_model() == &search_model() holds,
    // and a test may keep the reference for as long as it runs. The object is destroyed at program
    // exit, in reverse order of construction: a static object completed before the first call here
    // outlives the model, so its destructor must not use the reference.
    return model;
}

}  // namespace tn::test
