// The ask tests' pack as JSON text: dividers with their formulas and near relatives, a probe with an
// input of each type, and documented forms that disagree on purpose (one wording documented for two
// capabilities, two outcomes documented for one question).
#include "ask_test_pack.hpp"

#include <stdexcept>
#include <string>
#include <string_view>

namespace tn::test {
namespace {

constexpr std::string_view ask_pack_text = R"json({
  "model": "ask_fixture", "version": "0.1",
  "kinds": {
    "voltage": {"dim": ["1", "2", "-3", "-1", "0", "0", "0", "0"], "unit": "V"},
    "current": {"dim": ["0", "0", "0", "1", "0", "0", "0", "0"], "unit": "A"},
    "resistance": {"dim": ["1", "2", "-3", "-2", "0", "0", "0", "0"], "unit": "ohm"},
    "dimensionless": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}
  },
  "relations": [],
  "procedures": [
    {"key": "voltage_divider", "name": "Voltage divider", "topic": "DC circuits / dividers",
     "method": "Vout = Vin R2 / (R1 + R2)", "primary": "Vout",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "input voltage", "type": "number"},
                {"symbol": "R1", "kind": "resistance", "meaning": "top resistor", "type": "number"},
                {"symbol": "R2", "kind": "resistance", "meaning": "bottom resistor", "type": "number"}],
     "outputs": [{"symbol": "Vout", "kind": "voltage", "meaning": "output voltage across R2 (unloaded)",
                  "expr": {"*": [{"s": "Vin"}, {"s": "R2"}, {"^": [{"+": [{"s": "R1"}, {"s": "R2"}]}, {"n": -1}]}]}},
                 {"symbol": "I", "kind": "current", "meaning": "current through the divider",
                  "expr": {"*": [{"s": "Vin"}, {"^": [{"+": [{"s": "R1"}, {"s": "R2"}]}, {"n": -1}]}]}}]},
    {"key": "current_divider", "name": "Current divider", "topic": "DC circuits / dividers",
     "method": "I1 = I R2 / (R1 + R2)", "primary": "I1",
     "inputs": [{"symbol": "I", "kind": "current", "meaning": "total current", "type": "number"},
                {"symbol": "R1", "kind": "resistance", "meaning": "first branch resistor", "type": "number"},
                {"symbol": "R2", "kind": "resistance", "meaning": "second branch resistor", "type": "number"}],
     "outputs": [{"symbol": "I1", "kind": "current", "meaning": "current in the first branch",
                  "expr": {"*": [{"s": "I"}, {"s": "R2"}, {"^": [{"+": [{"s": "R1"}, {"s": "R2"}]}, {"n": -1}]}]}}]},
    {"key": "divider_ratio", "name": "Divider ratio", "topic": "DC circuits / dividers",
     "method": "Vout / Vin = R2 / (R1 + R2)", "primary": "Vout",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "source voltage", "type": "number"},
                {"symbol": "R1", "kind": "resistance", "meaning": "upper resistor", "type": "number"},
                {"symbol": "R2", "kind": "resistance", "meaning": "lower resistor", "type": "number"}],
     "outputs": [{"symbol": "Vout", "kind": "voltage", "meaning": "output voltage of the ratio"}]},
    {"key": "unloaded_divider", "name": "Unloaded voltage divider", "topic": "DC circuits / dividers",
     "method": "Vout = Vin R2 / (R1 + R2)", "primary": "Vout",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "input voltage", "type": "number"},
                {"symbol": "R1", "kind": "resistance", "meaning": "top resistor", "type": "number"},
                {"symbol": "R2", "kind": "resistance", "meaning": "bottom resistor", "type": "number"}],
     "outputs": [{"symbol": "Vout", "kind": "voltage", "meaning": "output voltage",
                  "expr": {"*": [{"s": "Vin"}, {"s": "R2"}, {"^": [{"+": [{"s": "R1"}, {"s": "R2"}]}, {"n": -1}]}]}}]},
    {"key": "load_probe", "name": "Load probe", "topic": "test fixtures", "primary": "P",
     "inputs": [{"symbol": "Vs", "kind": "voltage", "meaning": "supply voltage", "type": "number"},
                {"symbol": "eta", "kind": "dimensionless", "meaning": "efficiency", "type": "number", "required": false},
                {"symbol": "pf", "kind": "dimensionless", "meaning": "factor in percent", "type": "number", "required": false},
                {"symbol": "bits", "kind": "number", "meaning": "resolution in bits", "type": "integer", "required": false},
                {"symbol": "connection", "kind": "", "meaning": "connection", "type": "choice",
                 "choices": ["wye", "delta"], "choice_names": {"wye": ["star"], "delta": ["triangle"]}, "required": false},
                {"symbol": "loads", "kind": "resistance", "meaning": "resistor values", "type": "vector", "required": false},
                {"symbol": "A", "kind": "", "meaning": "coupling matrix", "type": "matrix", "required": false}],
     "outputs": [{"symbol": "P", "kind": "", "meaning": "output power"}]},
    {"key": "series_sum", "name": "Equivalent resistance of resistors in series", "topic": "DC circuits",
     "primary": "R", "inputs": [{"symbol": "values", "kind": "resistance", "meaning": "resistances", "type": "vector"}],
     "outputs": [{"symbol": "R", "kind": "resistance", "meaning": "equivalent resistance"}]},
    {"key": "parallel_sum", "name": "Equivalent resistance of resistors in parallel", "topic": "DC circuits",
     "primary": "R", "inputs": [{"symbol": "values", "kind": "resistance", "meaning": "resistances", "type": "vector"}],
     "outputs": [{"symbol": "R", "kind": "resistance", "meaning": "equivalent resistance"}]},
    {"key": "adc_conversion", "name": "Analog-to-digital conversion: output code and resolution",
     "topic": "digital logic", "method": "code = Vin / Vref * 2^bits", "primary": "code",
     "inputs": [{"symbol": "Vin", "kind": "voltage", "meaning": "analogue input", "type": "number"},
                {"symbol": "Vref", "kind": "voltage", "meaning": "reference voltage", "type": "number"},
                {"symbol": "bits", "kind": "number", "meaning": "resolution in bits", "type": "number"}],
     "outputs": [{"symbol": "code", "kind": "number", "meaning": "output code",
                  "expr": {"*": [{"s": "Vin"}, {"^": [{"s": "Vref"}, {"n": -1}]}, {"^": [{"n": 2}, {"s": "bits"}]}]}}]}
  ],
  "labels": {},
  "forms": [
    {"q": "Find the ADC output code for Vin = 1.2 V, Vref = 5 V, bits = 8.", "outcome": "SOLVED",
     "key": "adc_conversion", "inputs": {"Vin": 1.2, "Vref": 5.0, "bits": 8},
     "checks": [{"q": "Find the ADC output code for Vin = 1.74 V, Vref = 5 V, bits = 8.",
                 "inputs": {"Vin": 1.74, "Vref": 5.0, "bits": 8}},
                {"q": "Find the ADC output code for Vin = 1.2 V, Vref = 6 V, bits = 8.",
                 "inputs": {"Vin": 1.2, "Vref": 6.0, "bits": 8}},
                {"q": "Find the ADC output code for Vin = 1.2 V, Vref = 5 V, bits = 10.",
                 "inputs": {"Vin": 1.2, "Vref": 5.0, "bits": 10}}]},
    {"q": "Find the ADC output code for Vin = 1.2 V, Vref = 5 V.", "outcome": "NEEDS_INPUT"},
    {"q": "Find the ADC output code for a negative reference.", "outcome": "INVALID_INPUT"},
    {"q": "Find the ADC output code for a missing reference.", "outcome": "UNRECOGNIZED_FORMAT"},
    {"q": "Find the ADC output code for a missing reference.", "outcome": "NEEDS_INPUT"},
    {"q": "Find the divider output for Vin = 6 V.", "outcome": "SOLVED", "key": "voltage_divider",
     "inputs": {"Vin": 6.0, "R1": 1000.0, "R2": 1000.0}},
    {"q": "Find the divider output for Vin = 6 V.", "outcome": "SOLVED", "key": "current_divider",
     "inputs": {"I": 6.0, "R1": 1000.0, "R2": 1000.0}},
    {"q": "Find the divider output for a 6 V source.", "outcome": "SOLVED", "key": "voltage_divider",
     "inputs": {"Vin": 6.0, "R1": 1000.0, "R2": 1000.0}},
    {"q": "Find the divider output for a 6 V source.", "outcome": "SOLVED", "key": "voltage_divider",
     "inputs": {"Vin": 6.0, "R1": 1000.0, "R2": 2000.0}}
  ]
})json";

}  // namespace

// The model is a function-local static, so the first caller pays for the parsing and later callers
// get the same object. The language runs that initialization once even when several threads arrive
// together. Because the object lives until the program ends, a test may keep the reference, and
// the address stays fixed as the index cache needs. If loading throws, the static counts as not
// yet initialized and the next call tries again, so each test that asks for the model fails with
// the load error rather than only the first one.
const SubjectModel& ask_model() {
    // The lambda is called on the spot, which lets loading, checking and wrapping run inside the
    // one guarded initialization while the model itself stays const. Moving the load out of the
    // lambda would parse the text again on every call.
    static const SubjectModel model = [] {
        // The result holds either a pack or an error text, so it has to be tested before it is
        // dereferenced. The text passed in is a string literal with static storage and therefore
        // outlives the model.
        auto pack = load_pack(ask_pack_text);
        // The function returns a reference and has no empty model to hand back, so a failed load
        // can only leave by exception. The loader's own reason is appended, which makes a slip in
        // the JSON above show up as a readable test failure instead of as odd answers later.
        if (!pack) throw std::runtime_error("the ask test pack does not load: " + pack.error());
        // Only the pack is supplied and the other two members stay null, so whatever this model
        // can solve has to come from the JSON text. Tests reach the pack again through the model's
        // pack member, for example to look up names for a list of alternatives.
        return SubjectModel{*pack, nullptr, nullptr};
    }();
    return model;
}

}  // namespace tn::test
