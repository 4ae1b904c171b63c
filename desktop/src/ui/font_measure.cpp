// A toolkit session of its own with the program's fonts, for measuring formulas where no window
// is open.
#include "ui/font_measure.hpp"

#include "ui/fonts.hpp"
#include "ui/toolkit_session.hpp"

namespace torven {

namespace {

class ToolkitFontMeasure final : public FontMeasure {
  public:
    ToolkitFontMeasure(float width, float height) : session_(width, height) {
        // The fonts are loaded once the context has run a frame.
        session_.run_bare_frame([] {});
    }
    const FontSet& fonts() const override { return fonts_; }

  private:
    ToolkitSession session_;
    ToolkitFontSet fonts_;
};

}  // namespace

std::unique_ptr<FontMeasure> open_font_measure(float width, float height) {
    return std::make_unique<ToolkitFontMeasure>(width, height);
}

}  // namespace torven
