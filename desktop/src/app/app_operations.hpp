// The operations that change the App as a whole: opening a capability with its
// worked example, starting a compute on a worker, and putting the inputs back.
// They run on the GUI thread; a compute returns at once and answers through
// the worker channel.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace torven {

struct App;
struct CapabilityPage;
struct QuestionRead;
struct SearchItem;

// The questions the ask box remembers, oldest dropped first.
inline constexpr std::size_t history_limit = 100;

// The delay between the last edit of an input and the compute it starts.
inline constexpr auto compute_delay_ms = 350;

// Another model id, or a key the model does not know, changes nothing.
void open_capability(App& app, std::string_view model_id, std::string_view key, bool compute);
// `answered`, when given, is an answer already solved for the page's inputs, shown instead.
void start_compute(App& app, std::string answered = {});
void clear_reading_and_open(App& app, std::string_view model_id, std::string_view key);
// Files the ask box's text, trimmed, in the history and starts its reading on
// the ask worker; a blank text does nothing.
void submit_question(App& app);
// Opens a capability among the readings of the asked question, filled with the
// values that the reading stated for the symbols it shares.
void choose_reading(App& app, std::string_view model_id, std::string_view key);
// The worked question that the ask box's hint offers on the current page.
std::string example_question(const App& app);
// The reading's own capability, then its alternatives, without the given one.
std::vector<const SearchItem*> list_other_readings(const QuestionRead& reading, std::string_view model_id,
                                                   std::string_view key);
// The reading whose card the open page shows, or none.
const QuestionRead* reading_on_screen(const App& app);
// Every input back to the worked example's value and unit, the target to its default.
void reset_to_worked_example(CapabilityPage& page);
// The catalogue's topic of a capability of the built-in model; empty when none lists it.
std::string_view capability_topic(std::string_view key);

}  // namespace torven
