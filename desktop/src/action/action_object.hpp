// A step as a script or a control line gives it: a string in the text form, or
// an object that names its action under "action" and its arguments under keys
// of their own, with the two settings only an object can give (a hold of video
// after the step, and whether the step waits for an idle window).
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "action/action.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct ScriptStep {
    Action action;
    std::optional<float> hold;  // seconds of video, 0 to 600
    bool wait = true;
    // False for the steps a run adds around a script's own (its recording's start and stop):
    // they take no number, so that the script's steps keep the numbers its file gives them.
    bool counted = true;
    bool operator==(const ScriptStep&) const = default;
};

tn::Result<ScriptStep, std::string> parse_action_object(const tn::JsonValue& value);
// "index" or "number" as a whole number, else a title, a name or a text.
tn::Result<ItemRef, std::string> item_ref_from_object(const tn::JsonValue& object);
// The first listed key that holds a string, a number (its own text) or a boolean, as text.
std::optional<std::string> first_text_field(const tn::JsonValue& object,
                                            std::initializer_list<std::string_view> keys);

}  // namespace torven
