// Carrying out one action on the App: the one performer that the window's own
// gestures and the automation share. A refusal is a message in lower case that
// says what to change, and leaves the App as it was.
#pragma once
#include <string>
#include <vector>

#include "action/action.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct App;

// A JSON value (null for most actions, an object whose keys go into a reply) or a message.
using StepResult = tn::Result<tn::JsonValue, std::string>;

StepResult perform_action(App& app, const Action& action);

// An index counted from 0 among the titles, or the message that says why none matches.
tn::Result<std::size_t, std::string> find_item(const ItemRef& item, const std::vector<std::string>& titles);

}  // namespace torven
