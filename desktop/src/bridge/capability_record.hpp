// A capability as the desktop opens it: its inputs with meaning, unit and the
// worked example's value, from the model pack's declarations and the model
// index's example. A record is a snapshot owned by whoever asked for it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torven {

struct InputField {
    std::string symbol;
    std::string meaning;
    std::string unit;  // the SI unit of the input's quantity kind; empty or "1" for none
    std::string type;  // "number", "integer", "vector", "matrix", "text", "choice", "boolean"
    std::vector<std::string> choices;
    std::string value;  // what the inputs form edits and a computation sends
    std::string value_unit;
    std::string example_value;
    std::string example_unit;
    bool required = false;
};

struct CapabilityRecord {
    std::string key;
    std::vector<InputField> inputs;  // in the pack's order
    std::optional<std::string> target;
    std::optional<std::string> default_target;
    std::string_view model_id;
    bool is_formula = false;
};

// None when the key is neither a formula nor a procedure of the model (bytes compared).
std::optional<CapabilityRecord> load_capability(std::string_view key);

}  // namespace torven
