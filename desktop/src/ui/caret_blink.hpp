// The text cursor blinks half a second on and half a second off, and shows again
// at once after each edit. The window sleeps between the blink's two timed
// repaints a second; under automation the cursor does not blink at all, so that
// recorded frames do not depend on timing.
#pragma once
#include <optional>

namespace torven {

struct App;

// Before the panels: sets the active text field's cursor phase from the App's
// clock and asks for the repaint at the next change.
void blink_caret(App& app);
// Whether the toolkit drew the active text field's cursor in the last frame; none
// when no text field is active.
std::optional<bool> caret_drawn();

}  // namespace torven
