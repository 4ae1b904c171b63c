// The four cards of a capability page, each drawn into the rectangle the
// page's arrangement gives it, queuing its actions on the App.
#pragma once
#include <optional>
#include <string>

#include "app/app.hpp"
#include "app/page_arrangement.hpp"
#include "ui/theme.hpp"

namespace torven {

// Sets `changed` when an input, a unit or the target changed in this frame.
void show_inputs_panel(App& app, const Theme& theme, const Box& box, CapabilityPage& page,
                       const std::optional<std::string>& focus, bool& changed);
void show_answer_panel(App& app, const Theme& theme, const Box& box, const CapabilityPage& page);
void show_details_panel(App& app, const Theme& theme, const Box& box, const CapabilityPage& page);
void show_figures_panel(App& app, const Theme& theme, const Box& box, CapabilityPage& page);

// Starts a raster job for the slot unless one is in flight or the slot already
// holds a raster of that width and theme; a job that cannot start puts the slot
// back to idle and is logged.
void start_figure_raster(App& app, TextureSlot& slot, const ShownFigure& figure, std::uint32_t width_px,
                         bool dark, std::uint64_t generation, std::size_t index, std::uint8_t slot_number);

// Marks the inputs edited and schedules the compute 350 ms from now.
void note_input_edit(App& app, CapabilityPage& page);

// The answer card's texts for a value: the first 1500 characters and " …" past that.
std::string value_text(const std::string& display);
// "0.42 ms", "12.3 ms", "250 ms"
std::string elapsed_text(double ms);

}  // namespace torven
