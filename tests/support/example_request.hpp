// A capability's worked example from the model index as a compute request:
// each input's text with its unit, as the page fills it in.
#pragma once
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace tn::test {

// extra: more members of the request after its inputs, each with its leading comma.
inline std::string example_request(std::string_view key, const tn::JsonValue& example,
                                   std::string_view extra = "") {
    std::string inputs;
    for (const tn::JsonMember& m : example.members()) {
        const auto& parts = m.value.items();
        std::string text = parts.at(0).as_string();
        if (parts.size() > 1 && !parts[1].as_string().empty()) text += " " + parts[1].as_string();
        if (!inputs.empty()) inputs += ",";
        inputs +=
            tn::json_write(tn::JsonValue::string(m.key)) + ":" + tn::json_write(tn::JsonValue::string(text));
    }
    return "{\"key\":" + tn::json_write(tn::JsonValue::string(std::string(key))) + ",\"inputs\":{" + inputs +
           "}" + std::string(extra) + "}";
}

}  // namespace tn::test
