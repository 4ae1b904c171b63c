// The toolkit's stock backends blend with straight alpha, so the raster's bytes
// go to the renderer as they are; premultiplying them would darken every
// anti-aliased edge.
#include "ui/figure_texture.hpp"

#include <fmt/format.h>
#include <atomic>

namespace torven {

namespace {

TextureMaker* current_maker = nullptr;
std::atomic<std::size_t> live_textures{0};

}  // namespace

void set_texture_maker(TextureMaker* maker) {
    current_maker = maker;
}

std::size_t live_texture_count() {
    return live_textures.load();
}

tn::Result<TextureHandle, std::string> load_figure_texture(std::string_view name,
                                                           const FigureRaster& raster) {
    const std::size_t wanted = std::size_t{raster.width} * raster.height * 4;
    if (raster.width == 0 || raster.height == 0 || raster.pixels.size() != wanted)
        return tn::unexpected(fmt::format("{}: the picture has {} bytes for {} x {} pixels", name,
                                          raster.pixels.size(), raster.width, raster.height));
    if (current_maker == nullptr) return tn::unexpected(fmt::format("{}: no renderer makes textures", name));
    void* id = current_maker->create_texture(raster.pixels, raster.width, raster.height);
    if (id == nullptr)
        return tn::unexpected(fmt::format("{}: the renderer could not make the texture", name));
    ++live_textures;
    TextureMaker* maker = current_maker;
    return TextureHandle(new Texture{id, raster.width, raster.height}, [maker](const Texture* texture) {
        // A texture outliving its renderer only goes from the count: the renderer took it along.
        if (maker == current_maker) maker->free_texture(texture->id);
        --live_textures;
        delete texture;
    });
}

}  // namespace torven
