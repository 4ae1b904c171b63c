// The settings are read in a fixed order and the first fault decides, so a
// script with two bad settings is told of the first one only.
#include "automation/script_reader.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "action/action_args.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using ScriptResult = tn::Result<AutomationScript, std::string>;

// The text counts as a comment when "#" is its first character after leading white space, so "  #
// wait here" is left out of the steps. A blank string is no comment and goes on to the action
// parser; the test for empty also keeps front() off an empty view.
bool is_comment(const tn::JsonValue& step) {
    if (!step.is_string()) return false;
    const std::string_view text = trim_white_start(step.as_string());
    return !text.empty() && text.front() == '#';
}

// A bare string is the short form and sets the file alone. In the object form only fps can fail: a
// hold, pointer, frames or file of the wrong type is passed over, and the record keeps the value
// it started with.
tn::Result<RecordSettings, std::string> read_record(const tn::JsonValue& value) {
    RecordSettings record;
    if (value.is_string()) {
        record.file = value.as_string();
        return record;
    }
    if (!value.is_object())
        return tn::unexpected(std::string("\"record\" is a file name or {\"file\": ..., \"fps\": ...}"));
    if (const tn::JsonValue* fps = value.find("fps")) {
        // Written back to text so that parse_fps alone decides, whatever JSON type the script
        // gave.
        TN_TRY(const std::uint32_t read, parse_fps(tn::json_compact(*fps)));
        record.fps = read;
    }
    // Clamped while still a double, so -3 becomes 0 and 1000 becomes 600 before the cast. A number
    // such as 1e400 has no finite double and falls to the branch below, which gives 600.
    if (const auto hold = tn::json_finite_number(value.find("hold")))
        record.hold = static_cast<float>(std::clamp(*hold, 0.0, 600.0));
    else if (const tn::JsonValue* held = value.find("hold"); held != nullptr && held->is_number())
        // Beyond the range of a double: the nearer end.
        record.hold = held->number_text().front() == '-' ? 0.0f : 600.0f;
    if (const tn::JsonValue* pointer = value.find("pointer"); pointer != nullptr && pointer->is_bool())
        record.pointer = pointer->as_bool();
    if (const tn::JsonValue* frames = value.find("frames"); frames != nullptr && frames->is_bool())
        record.frames = frames->as_bool();
    if (const tn::JsonValue* file = value.find("file"); file != nullptr && file->is_string())
        record.file = file->as_string();
    return record;
}

tn::Result<void, std::string> read_steps(const std::vector<tn::JsonValue>& items, AutomationScript& script) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (is_comment(items[i])) continue;
        auto step = parse_action_object(items[i]);
        // Comments are counted too, so the number matches the place in the written list: a bad
        // action after one comment is "step 2".
        if (!step) return tn::unexpected(fmt::format("step {}: {}", i + 1, step.error()));
        script.steps.push_back(std::move(*step));
    }
    return {};
}

// A size, theme or renderer that is not a string is treated as absent, while a record or scale of
// the wrong type ends the reading.
tn::Result<void, std::string> read_settings(const tn::JsonValue& o, AutomationScript& script) {
    if (const tn::JsonValue* size = o.find("size"); size != nullptr && size->is_string()) {
        TN_TRY(const auto read, parse_window_size(size->as_string()));
        script.size = read;
    }
    if (const tn::JsonValue* theme = o.find("theme"); theme != nullptr && theme->is_string()) {
        // Parsed only as a check; the word itself is what is stored.
        TN_TRY(parse_theme_word(theme->as_string()));
        script.theme = theme->as_string();
    }
    if (const tn::JsonValue* renderer = o.find("renderer"); renderer != nullptr && renderer->is_string())
        script.renderer = renderer->as_string();
    if (const tn::JsonValue* narration = o.find("narration")) script.narration = *narration;
    if (const tn::JsonValue* record = o.find("record")) {
        TN_TRY(RecordSettings read, read_record(*record));
        script.record = std::move(read);
    }
    if (const tn::JsonValue* scale = o.find("scale")) {
        const auto number = scale->is_number() ? read_float(scale->number_text()) : std::nullopt;
        // The range is tested as a negated whole so that NaN, which fails both comparisons, is
        // refused as well.
        if (!number || !(*number >= 0.5f && *number <= 4.0f))
            return tn::unexpected(std::string(
                "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)"));
        script.scale = number;
    }
    return {};
}

}  // namespace

// A bare list carries steps and leaves each setting unset. In an object the settings come before
// the steps, so a bad theme is reported ahead of a missing "steps". An empty list gives a script
// without steps.
ScriptResult parse_script(std::string_view text) {
    auto document = tn::json_parse_described(text);
    if (!document) return tn::unexpected(fmt::format("the script is not valid JSON: {}", document.error()));
    AutomationScript script;
    if (document->is_array()) {
        TN_TRY(read_steps(document->items(), script));
        return script;
    }
    if (!document->is_object())
        return tn::unexpected(std::string("a script is a list of actions or an object with \"steps\""));
    TN_TRY(read_settings(*document, script));
    const tn::JsonValue* steps = document->find("steps");
    if (steps == nullptr || !steps->is_array())
        return tn::unexpected(std::string("the script has no \"steps\" list"));
    TN_TRY(read_steps(steps->items(), script));
    return script;
}

}  // namespace torven
