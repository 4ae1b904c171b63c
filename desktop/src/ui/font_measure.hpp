// The program's fonts in a toolkit context of their own, for measuring formulas
// outside the window (the self-test). Behind an interface, so that a caller in
// the program reaches it through the window's library without knowing the toolkit.
#pragma once
#include <memory>

#include "math/font_set.hpp"

namespace torven {

class FontMeasure {
  public:
    virtual ~FontMeasure() = default;
    virtual const FontSet& fonts() const = 0;
};

// The fonts are loaded by the time this returns.
std::unique_ptr<FontMeasure> open_font_measure(float width, float height);

}  // namespace torven
