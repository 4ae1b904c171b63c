// The font atlas's builder: the toolkit's own stb_truetype builder step for step,
// except that the glyphs of its sources are rasterised on several threads at once
// and the packing skips what cannot change a rectangle's place. Each source draws
// only into the rectangles packed for it, so the atlas is the toolkit's byte for byte.
#pragma once

struct ImFontBuilderIO;

namespace torven {

// For ImFontAtlas::FontBuilderIO; up to four threads, the caller's included.
const ImFontBuilderIO* parallel_font_builder();

}  // namespace torven
