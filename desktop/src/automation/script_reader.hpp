// An automation script: its steps and how to present them (window size, theme,
// renderer, scale, narration and recording). Read once, before the window opens;
// the start-up applies the settings and hands the steps to the driver.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "action/action_object.hpp"
#include "program/command_line.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct AutomationScript {
    std::vector<ScriptStep> steps;  // comments left out
    std::optional<std::pair<float, float>> size;
    std::optional<std::string> theme;  // as written, once it reads
    std::optional<std::string> renderer;
    std::optional<tn::JsonValue> narration;  // kept raw for the narration reader
    std::optional<RecordSettings> record;
    std::optional<float> scale;
};

// Pure: the text of a script, or the message that says what is wrong with it.
tn::Result<AutomationScript, std::string> parse_script(std::string_view text);

}  // namespace torven
