// The models built into the program and each model's index: per capability
// what the desktop shows about it (name, purpose, equation, conditions,
// outputs, worked example) and its explanation templates. The index has no
// order; the catalogue gives it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace tn {
struct SubjectModel;
}

namespace torven {

struct ModelRow {
    std::string_view id;
    const tn::SubjectModel& (*accessor)();
    std::string_view (*index)();
};

// The fixed list of built-in models: one row, model_id's.
std::span<const ModelRow> model_rows();
// The row's position, or none for an id that is not built in (bytes compared).
std::optional<std::size_t> model_row_position(std::string_view model_id);

struct EquationRun {
    std::string text;
    std::uint8_t style = 0;  // 0 normal, 1 superscript, 2 subscript
};

struct Output {
    std::string symbol;
    std::string meaning;
    std::string unit;
};

struct CapData {
    std::string name;
    std::string kind;
    std::string purpose;
    std::vector<EquationRun> eq;
    std::optional<tn::JsonValue> math;
    std::vector<tn::JsonValue> conditions;
    std::vector<std::optional<tn::JsonValue>> cond_math;
    std::vector<Output> outputs;
    std::string question;
    std::optional<std::string> target;
    std::unordered_map<std::string, std::pair<std::string, std::string>> example;  // symbol -> (value, unit)
};

struct Explain {
    std::string short_text;  // "short"
    std::string standard;
};

struct ModelIndex {
    std::string id;
    std::string dist;
    std::string display;
    std::string version;
    std::unordered_map<std::string, CapData> caps;
    std::unordered_map<std::string, Explain> explain;
};

// One index document; the error names the field or record that did not read.
tn::Result<ModelIndex, std::string> model_index_read(std::string_view text);
// The index, or the empty record and the log line that says why it did not read.
ModelIndex model_index_or_empty(std::string_view text);

// The index of the model row at `position`, read once and shared. An index that
// does not read gives the empty record and one log line. A position past the
// rows is a defect of the caller and panics.
const ModelIndex& load_model_index(std::size_t position);

}  // namespace torven
