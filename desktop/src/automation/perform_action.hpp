// Carrying out one action on the App: the one performer that the window's own
// gestures and the automation share. A refusal is a message in lower case that
// says what to change, and leaves the App as it was.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "action/action.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct App;
struct CapabilityPage;
struct InputField;
struct NavRow;

// A JSON value (null for most actions, an object whose keys go into a reply) or a message.
using StepResult = tn::Result<tn::JsonValue, std::string>;

StepResult perform_action(App& app, const Action& action);

// The model's id for its id or display name, in any case, with blanks or hyphens for "_".
tn::Result<std::string, std::string> resolve_model(std::string_view text);
// A capability key of the model by its key or its name, compared the same way.
tn::Result<std::string, std::string> resolve_capability(std::string_view model, std::string_view text);
// The first input whose symbol equals the text, exactly or in another ASCII case, passing over `skip`.
const InputField* find_input(const std::vector<InputField>& inputs, const std::optional<std::string>& skip,
                             std::string_view text);
const InputField* find_symbol(const std::vector<InputField>& inputs, std::string_view text);
std::optional<std::string> find_choice(const std::vector<std::string>& choices, std::string_view text);
// An index counted from 0 among the titles, or the message that says why none matches.
tn::Result<std::size_t, std::string> find_item(const ItemRef& item, const std::vector<std::string>& titles);
tn::Result<std::vector<std::string>, std::string> page_figure_titles(const App& app);
tn::Result<CapabilityPage*, std::string> open_page(App& app);
void set_marked_input(App& app, std::string_view symbol);
// A row of the last frame, on screen, opens model/key.
bool nav_row_shown(const std::vector<NavRow>& rows, std::string_view model, std::string_view key);
// Trimmed, lower-cased, with every "-" and blank written "_".
std::string normalise_name(std::string_view text);
// Timed effects off for the rest of the run: the caret does not blink.
void disable_animations(App& app);

}  // namespace torven
