// Figure pictures as textures of the renderer that draws the window. The
// renderer in use registers itself as the texture maker; a texture is freed
// when its last handle goes, so a page takes its textures with it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "app/app.hpp"
#include "figures/figure_raster.hpp"
#include "tn/result.hpp"

namespace torven {

class TextureMaker {
  public:
    virtual ~TextureMaker() = default;
    // Straight-alpha RGBA rows, top to bottom; null when the renderer cannot make it.
    virtual void* create_texture(std::span<const std::uint8_t> rgba, std::uint32_t width,
                                 std::uint32_t height) = 0;
    virtual void free_texture(void* id) = 0;
};

// The maker that new textures come from; none gives no textures.
void set_texture_maker(TextureMaker* maker);
// Textures made and not yet freed, in the whole process.
std::size_t live_texture_count();

// The raster as a texture; refuses a byte count other than width x height x 4. The
// name identifies the picture (generation, index, slot) for the log of a failure.
tn::Result<TextureHandle, std::string> load_figure_texture(std::string_view name, const FigureRaster& raster);

}  // namespace torven
