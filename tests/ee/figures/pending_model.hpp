// A model for the schematics of capabilities that have not landed: the
// subject's pack with their procedures added, and a run entry that computes
// them by the textbook formulas, so that their figures can re-solve.
#pragma once
#include <cmath>
#include <memory>
#include <string>
#include <variant>

#include "ee/subject.hpp"
#include "tn/subject_model.hpp"

namespace ee_figures_test {

// Builds JSON text for three procedures. Every entry ends with a comma and a space because
// pending_model inserts the text straight after the opening bracket of the pack's list, ahead of
// the entries already there. At least one entry must therefore follow, or the list would end in a
// comma.
inline std::string pending_procedures() {
    // The strings are joined without escaping, so a symbol, kind or type must not contain a quote
    // or a backslash.
    const auto input = [](const char* symbol, const char* kind, const char* type) {
        return std::string(R"({"symbol": ")") + symbol + R"(", "kind": ")" + kind +
               R"(", "meaning": "an input", "required": true, "type": ")" + type + R"("})";
    };
    const auto output = [](const char* symbol, const char* kind) {
        return std::string(R"({"symbol": ")") + symbol + R"(", "kind": ")" + kind +
               R"(", "meaning": "an output", "expr": null})";
    };
    // The key doubles as the name, and inputs and outputs arrive as JSON objects already joined by
    // commas. The equations are empty and every output has a null expr, so the numbers can only
    // come from run_pending, whose branches must use the same keys and symbols.
    const auto procedure = [](const char* key, const char* primary, const std::string& inputs,
                              const std::string& outputs) {
        return std::string(R"({"key": ")") + key + R"(", "name": ")" + key +
               R"(", "topic": "Tests", "method": "by hand", "primary": ")" + primary +
               R"(", "native": true, "inputs": [)" + inputs + R"(], "outputs": [)" + outputs +
               R"(], "conditions": [], "equations": [], "assumptions": [], "structured_example": "", "keywords": [], "templates": [], "questions": []}, )";
    };
    return procedure("opamp_integrator", "Vout",
                     input("R", "resistance", "number") + ", " + input("C", "capacitance", "number") + ", " +
                         input("Vin", "voltage", "number") + ", " + input("t", "time", "number"),
                     output("Vout", "voltage")) +
           procedure("bjt_divider_bias", "IC",
                     input("VCC", "voltage", "number") + ", " + input("R1", "resistance", "number") + ", " +
                         input("R2", "resistance", "number") + ", " + input("RC", "resistance", "number") +
                         ", " + input("RE", "resistance", "number") + ", " +
                         input("beta", "number", "number"),
                     output("VB", "voltage") + ", " + output("VE", "voltage") + ", " +
                         output("VC", "voltage") + ", " + output("IC", "current") + ", " +
                         output("VCE", "voltage") + ", " + output("IC_mA", "number")) +
           procedure("summing_amplifier", "Vout",
                     input("V", "number", "vector") + ", " + input("R", "number", "vector") + ", " +
                         input("Rf", "resistance", "number"),
                     output("Vout", "voltage") + ", " + output("gains", "number"));
}

// Reads an input that must be a number: std::get throws std::bad_variant_access if the entry holds
// another alternative, such as the vectors of the summing amplifier.
inline double si_of(const tn::InputMap& inputs, const char* symbol) {
    return std::get<tn::TypedNumber>(inputs.at(symbol)).si;
}

inline tn::JsonValue number(double x) {
    return tn::JsonValue::number_or_null(x);
}

// Vout = -Vin t / (R C); the bias point with VBE = 0.7 V; the summing gains -Rf / Ri.
// The transistor refuses supplies above 20 V, so that one of its sweeps fails.
inline tn::RunResult run_pending(std::string_view key, const tn::InputMap& inputs) {
    if (key == "opamp_integrator") {
        const double vout =
            -si_of(inputs, "Vin") * si_of(inputs, "t") / (si_of(inputs, "R") * si_of(inputs, "C"));
        return tn::RunOutputs{{{"Vout", number(vout)}}, 0.0};
    }
    if (key == "bjt_divider_bias") {
        const double vcc = si_of(inputs, "VCC"), r1 = si_of(inputs, "R1"), r2 = si_of(inputs, "R2");
        const double rc = si_of(inputs, "RC"), re = si_of(inputs, "RE"), beta = si_of(inputs, "beta");
        // Checked before any arithmetic, and exactly 20 V still passes. For a given supply of 12 V
        // the sweeps at 6 V and 12 V go through and the one at 24 V is refused.
        if (vcc > 20.0) return tn::RunRefused{"the supply is above the transistor's rating"};
        // The divider is replaced by its Thevenin source. With 12 V, 10 kΩ and 2.2 kΩ, vth = 2.164
        // V and rth = 1803 Ω.
        const double vth = vcc * r2 / (r1 + r2), rth = r1 * r2 / (r1 + r2);
        // The emitter resistor carries (beta + 1) times the base current, so it counts (beta + 1)
        // times in the base loop: 1.464 V / (1803 + 101 · 220) Ω = 60.94 µA, and times 100 that is
        // IC = 6.094 mA.
        const double ib = (vth - 0.7) / (rth + (beta + 1.0) * re);
        const double ic = beta * ib, ve = (beta + 1.0) * ib * re, vc = vcc - ic * rc;
        return tn::RunOutputs{{{"VB", number(ve + 0.7)},
                               {"VE", number(ve)},
                               {"VC", number(vc)},
                               {"IC", number(ic)},
                               {"VCE", number(vc - ve)},
                               {"IC_mA", number(ic * 1000.0)}},
                              0.0};
    }
    if (key == "summing_amplifier") {
        const auto& v = std::get<std::vector<double>>(inputs.at("V"));
        const auto& r = std::get<std::vector<double>>(inputs.at("R"));
        const double rf = si_of(inputs, "Rf");
        std::vector<tn::JsonValue> gains;
        double vout = 0.0;
        // Stops at the shorter list, so lists of different lengths still solve. The schematic
        // tests rely on this: two voltages with three resistors must come back solved, with the
        // figure left out by the drawing code.
        for (std::size_t i = 0; i < v.size() && i < r.size(); ++i) {
            // The gains keep the order of the inputs, so the first gain belongs to the first
            // voltage and resistor.
            gains.push_back(number(-rf / r[i]));
            vout += -rf / r[i] * v[i];
        }
        return tn::RunOutputs{{{"Vout", number(vout)}, {"gains", tn::JsonValue::array(std::move(gains))}},
                              0.0};
    }
    return tn::RunNotHandled{};
}

inline const tn::SubjectModel& pending_model() {
    // Built on the first call and then shared by all callers, so the reference stays valid for the
    // rest of the test run.
    static const tn::SubjectModel model = [] {
        std::string pack(ee::model_pack_text());
        const std::string opening = "\"procedures\": [";
        // Inserts at the first match. The pack must contain this exact spelling, with one space
        // after the colon, for the position to be meaningful.
        pack.insert(pack.find(opening) + opening.size(), pending_procedures());
        tn::SubjectModel m;
        auto loaded = tn::load_pack(pack);
        // If the pack does not load, the model is still returned, with its pack as
        // default-constructed.
        if (loaded) m.pack = std::move(*loaded);
        // This run entry computes only the three added procedures. Any other key, including those
        // of the subject's own pack, gets RunNotHandled.
        m.run = run_pending;
        return m;
    }();
    return model;
}

}  // namespace ee_figures_test
