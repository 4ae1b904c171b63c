// What the window shows at this moment, as one JSON object: the page, the open
// capability and its inputs, the answer, the figures, the question's reading,
// the search, the navigation rows, the About box, whether the window is idle,
// and the pixel rectangle of every region the last frame drew. Built whole on
// demand on the GUI thread; it changes nothing and keeps nothing.
#pragma once
#include <cstddef>
#include <optional>
#include <vector>

#include "app/app.hpp"
#include "program/renderer.hpp"
#include "tn/json_value.hpp"

namespace torven {

struct SearchItem;

// The report, with the renderer that current_renderer reports.
tn::JsonValue state_report(const App& app);
// The same with the renderer given: none stands for the time before the first frame.
tn::JsonValue state_report(const App& app, std::optional<Renderer> renderer);

// One item of a list of capabilities, at its 0-based position.
tn::JsonValue search_item_json(const SearchItem& item, std::size_t position);
// The fields of the inputs form in order, leaving out the one whose symbol is the target.
std::vector<tn::JsonValue> input_field_json(const std::vector<InputField>& fields,
                                            const std::optional<std::string>& target);

// A 32-bit measure as the shortest text that reads back to it, whole values with ".0"; null when not finite.
tn::JsonValue measure_json(float x);
// The navigation rows that were on screen, by their tops in the total order of floats; stable.
std::vector<NavRow> rows_by_top(const std::vector<NavRow>& rows);

// A question being read, a recompute due, a queued action or scroll, a compute or a figure drawing.
bool window_has_work(const App& app);
// No work, and none in flight as the last frame ended either: the driver's waits and the report's "idle".
bool window_is_idle(const App& app);

}  // namespace torven
