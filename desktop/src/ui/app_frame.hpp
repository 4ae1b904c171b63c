// The application's frame and the toolkit settings that the application
// construction makes: what the window draws from the App each frame.
#pragma once

namespace torven {

struct App;

void draw_app_frame(App& app);
// The toolkit's own style before any theme is applied: true when it is dark.
bool toolkit_style_is_dark();
// Pixels per point: sizes and fonts scaled by it.
void set_toolkit_scale(float scale);

}  // namespace torven
