// What the application construction reads of the toolkit before any theme is
// applied.
#pragma once

namespace torven {

struct App;

// The toolkit's own style before any theme is applied: true when it is dark.
bool toolkit_style_is_dark();

}  // namespace torven
