// The dispatcher's joined table against the pack the subject hands to the
// engine, and the values a body receives: defaults of an absent last input and
// the dict of the list capabilities, seen through dispatch_input_values, the
// step run_capability takes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "dispatch/run_capability.hpp"
#include "ee/subject.hpp"
#include "pack/pack.hpp"
#include "tn/format.hpp"
#include "tn/runtime_value.hpp"

namespace {

const tn::Procedure* pack_procedure(std::string_view key) {
    for (const tn::Procedure& p : ee::subject_model().pack->procedures)
        if (p.key == key) return &p;
    return nullptr;
}

std::vector<std::string_view> pack_input_symbols(const tn::Procedure& p) {
    std::vector<std::string_view> out;
    for (const tn::InputSpec& input : p.inputs) out.push_back(input.symbol);
    return out;
}

// Python's repr of the list of values a body receives, or "none" when it would not run.
std::string body_values_text(std::string_view key, const tn::InputMap& inputs) {
    auto values = ee::dispatch_input_values(key, inputs);
    return values ? tn::value_repr(tn::make_list(std::move(*values))) : "none";
}

bool is_dict_of_present(const std::optional<std::vector<tn::RuntimeValue>>& values) {
    return values && values->size() == 1 && values->front().is(tn::ValueKind::Dict);
}

// A formula procedure is computed by the engine; only a native one needs a row.
TEST(DispatchTable, EveryNativePackProcedureHasItsInputsInOrder) {
    for (const tn::Procedure& p : ee::subject_model().pack->procedures) {
        if (!p.native) continue;
        SCOPED_TRACE(p.key);
        const std::span<const std::string_view> row = ee::dispatch_input_symbols(p.key);
        ASSERT_FALSE(row.empty()) << "no dispatcher row";
        EXPECT_EQ(std::vector<std::string_view>(row.begin(), row.end()), pack_input_symbols(p));
    }
}

// A body the pack does not declare could never be reached by a solve.
TEST(DispatchTable, EveryRowIsANativePackProcedure) {
    EXPECT_FALSE(ee::dispatch_rows().empty());
    for (const ee::CapabilityRow& row : ee::dispatch_rows()) {
        SCOPED_TRACE(row.key);
        const tn::Procedure* p = pack_procedure(row.key);
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(p->native);
    }
}

// A body takes one parameter per input, or the one dict of the list capabilities.
TEST(DispatchTable, EveryBodyTakesItsRowsInputs) {
    for (const ee::CapabilityRow& row : ee::dispatch_rows()) {
        SCOPED_TRACE(row.key);
        const std::size_t inputs = ee::dispatch_input_symbols(row.key).size();
        EXPECT_EQ(ee::body_arity(row), row.form == ee::InputForm::PresentDict ? 1U : inputs);
    }
}

TEST(DispatchTable, KeysAreUniqueAndInOrder) {
    const std::span<const ee::CapabilityRow> rows = ee::dispatch_rows();
    for (std::size_t k = 1; k < rows.size(); ++k) EXPECT_LT(rows[k - 1].key, rows[k].key);
}

TEST(DispatchTable, UnknownKeysHaveNoInputs) {
    EXPECT_TRUE(ee::dispatch_input_symbols("flux_capacitor").empty());
    EXPECT_TRUE(ee::dispatch_input_symbols("Voltage_divider").empty());
    EXPECT_TRUE(ee::dispatch_input_symbols("").empty());
}

// With every other input given, an input the pack requires stops the run, and
// one it leaves optional takes the dispatcher's default (or is left out of the dict).
TEST(DispatchTable, DefaultsAgreeWithWhatThePackRequires) {
    for (const tn::Procedure& p : ee::subject_model().pack->procedures) {
        if (!p.native) continue;
        for (const tn::InputSpec& absent : p.inputs) {
            SCOPED_TRACE(p.key + " without " + absent.symbol);
            tn::InputMap inputs;
            for (const tn::InputSpec& input : p.inputs)
                if (input.symbol != absent.symbol) inputs.emplace(input.symbol, tn::TypedNumber{1.0});
            const auto values = ee::dispatch_input_values(p.key, inputs);
            if (absent.required) {
                EXPECT_TRUE(!values || is_dict_of_present(values));
            } else {
                EXPECT_TRUE(values.has_value());
            }
        }
    }
}

tn::InputMap inputs_of(std::initializer_list<std::pair<const char*, tn::TypedInput>> items) {
    tn::InputMap map;
    for (const auto& [symbol, value] : items) map.emplace(symbol, value);
    return map;
}

struct BodyValuesCase {
    const char* what;
    const char* key;
    tn::InputMap inputs;
    std::string_view expected;  // repr of the values, or "none"
};

void expect_body_values(const BodyValuesCase& c) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(body_values_text(c.key, c.inputs), c.expected);
    if (ee::dispatch_input_symbols(c.key).empty()) return;
    // A row with a body runs exactly when its values can be read; a list body
    // given no list fails on the lookup of its symbol, the row's first.
    const bool handled = !std::holds_alternative<tn::RunNotHandled>(ee::run_capability(c.key, c.inputs));
    const bool dict_without_list = c.expected.starts_with("[{") &&
                                   !c.inputs.contains(std::string(ee::dispatch_input_symbols(c.key).front()));
    EXPECT_EQ(handled, c.expected != "none" && !dict_without_list);
}

TEST(DispatchInputValues, AbsentLastInputTakesItsDefault) {
    using Floats = std::vector<double>;
    const BodyValuesCase cases[] = {
        {"FloatOne", "closed_loop_poles", inputs_of({{"num", Floats{1.0}}, {"den", Floats{1.0, 2.0}}}),
         "[[1.0], [1.0, 2.0], 1.0]"},
        {"FloatOne given", "closed_loop_poles",
         inputs_of({{"num", Floats{1.0}}, {"den", Floats{1.0, 2.0}}, {"K", tn::TypedNumber{3.0}}}),
         "[[1.0], [1.0, 2.0], 3.0]"},
        {"FloatZero", "rms_waveform",
         inputs_of({{"shape", std::string("sine")}, {"amplitude", tn::TypedNumber{2.0}}}),
         "['sine', 2.0, 0.0]"},
        {"None", "minterms_to_sop",
         inputs_of({{"minterms", Floats{1.0, 3.0}}, {"variables", std::int64_t{2}}}),
         "[[1.0, 3.0], 2, None]"},
        {"None given", "minterms_to_sop",
         inputs_of({{"minterms", Floats{1.0}}, {"variables", std::int64_t{2}}, {"dont_cares", Floats{0.0}}}),
         "[[1.0], 2, [0.0]]"},
        {"inputs in the row's order, extras left out", "voltage_divider",
         inputs_of({{"R2", tn::TypedNumber{2000.0}},
                    {"Vin", tn::TypedNumber{12.0}},
                    {"R1", tn::TypedNumber{1000.0}},
                    {"R3", tn::TypedNumber{5.0}}}),
         "[12.0, 1000.0, 2000.0]"},
        {"every input given", "current_divider",
         inputs_of({{"I", tn::TypedNumber{6.0}}, {"R1", tn::TypedNumber{4.0}}, {"R2", tn::TypedNumber{2.0}}}),
         "[6.0, 4.0, 2.0]"},
    };
    for (const auto& c : cases) expect_body_values(c);
}

TEST(DispatchInputValues, AbsentEarlierOrRequiredInputStopsTheRun) {
    using Floats = std::vector<double>;
    const BodyValuesCase cases[] = {
        {"FloatOne row, middle absent", "closed_loop_poles",
         inputs_of({{"num", Floats{1.0}}, {"K", tn::TypedNumber{3.0}}}), "none"},
        {"FloatZero row, middle absent", "rms_waveform",
         inputs_of({{"shape", std::string("sine")}, {"offset", tn::TypedNumber{1.0}}}), "none"},
        {"None row, only the last given", "minterms_to_sop", inputs_of({{"dont_cares", Floats{0.0}}}),
         "none"},
        {"required last absent", "voltage_divider",
         inputs_of({{"Vin", tn::TypedNumber{12.0}}, {"R1", tn::TypedNumber{1000.0}}}), "none"},
        {"required first absent", "current_divider",
         inputs_of({{"R1", tn::TypedNumber{4.0}}, {"R2", tn::TypedNumber{2.0}}}), "none"},
        {"unknown key", "flux_capacitor", inputs_of({{"Vin", tn::TypedNumber{12.0}}}), "none"},
    };
    for (const auto& c : cases) expect_body_values(c);
}

// The list capabilities check their own inputs: the dict holds the present ones, in the row's order.
TEST(DispatchInputValues, DictHoldsOnlyThePresentInputs) {
    using Floats = std::vector<double>;
    const BodyValuesCase cases[] = {
        {"one input", "parallel_resistance", inputs_of({{"R", Floats{1.0, 2.0}}}), "[{'R': [1.0, 2.0]}]"},
        {"optional unit absent", "parallel_capacitance", inputs_of({{"C", Floats{1e-06}}}),
         "[{'C': [1e-06]}]"},
        {"row order, not the map's", "series_inductance",
         inputs_of({{"unit", std::string("mH")}, {"L", Floats{0.001}}}), "[{'L': [0.001], 'unit': 'mH'}]"},
        {"required input absent too", "series_capacitance", inputs_of({{"unit", std::string("uF")}}),
         "[{'unit': 'uF'}]"},
        {"nothing given", "series_resistance", {}, "[{}]"},
        {"other symbols left out", "parallel_inductance", inputs_of({{"L", Floats{1.0}}, {"R", Floats{2.0}}}),
         "[{'L': [1.0]}]"},
    };
    for (const auto& c : cases) expect_body_values(c);
}

// Rows with defaults still need their earlier inputs, and an unknown key has no row: neither runs.
TEST(DispatchInputValues, MissingInputsAndUnknownKeysAreNotHandled) {
    for (const char* key : {"closed_loop_poles", "rms_waveform", "minterms_to_sop"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(std::holds_alternative<tn::RunNotHandled>(
            ee::run_capability(key, inputs_of({{"R", std::vector<double>{1.0}}}))));
    }
}

}  // namespace
