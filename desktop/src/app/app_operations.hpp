// The operations that change the App as a whole: opening a capability with its
// worked example, starting a compute on a worker, and putting the inputs back.
// They run on the GUI thread; a compute returns at once and answers through
// the worker channel.
#pragma once
#include <string_view>

namespace torven {

struct App;
struct CapabilityPage;

// The delay between the last edit of an input and the compute it starts.
inline constexpr auto compute_delay_ms = 350;

// Another model id, or a key the model does not know, changes nothing.
void open_capability(App& app, std::string_view model_id, std::string_view key, bool compute);
void start_compute(App& app);
void clear_reading_and_open(App& app, std::string_view model_id, std::string_view key);
// Every input back to the worked example's value and unit, the target to its default.
void reset_to_worked_example(CapabilityPage& page);
// The catalogue's topic of a capability of the built-in model; empty when none lists it.
std::string_view capability_topic(std::string_view key);

}  // namespace torven
