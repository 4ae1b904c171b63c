// The four ways the window can draw, by number and short name; the cell that
// holds the renderer starting or running the window; and the renderer memory
// (renderer.txt in the data folder) of the renderers that were drawing when the
// process crashed, which the next start skips.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torven {

enum class Renderer : std::uint8_t { Dx12 = 0, Vulkan = 1, Gl = 2, OpenGl = 3 };

// Names: "dx12", "vulkan", "gl", "opengl"; a missing renderer is "none yet".
std::string_view renderer_name(Renderer renderer);
std::string_view renderer_name(std::optional<Renderer> renderer);
// The name a person reads, in the About box and the state report: "Vulkan", "OpenGL ES", ...; "none"
// without one.
std::string_view renderer_title(std::optional<Renderer> renderer);
// Trimmed and folded to lower case: dx12/d3d12/directx, vulkan/vk, gl/gles, opengl. Allocates nothing.
std::optional<Renderer> renderer_from_name(std::string_view name);

// The current-renderer cell: an atomic, so that the native crash handler reads it safely.
std::optional<Renderer> current_renderer();
void set_current_renderer(Renderer renderer);

// The renderers of every "avoid=" line of a memory text, in file order; allocates
// nothing, so the crash handler reads the memory with it too.
template <class Found>
void for_each_avoided(std::string_view text, Found&& found) {
    constexpr std::string_view prefix = "avoid=";
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.substr(0, prefix.size()) != prefix) continue;
        line.remove_prefix(prefix.size());
        for (;;) {
            const auto comma = line.find(',');
            if (auto renderer = renderer_from_name(line.substr(0, comma))) found(*renderer);
            if (comma == std::string_view::npos) break;
            line.remove_prefix(comma + 1);
        }
    }
}
std::vector<Renderer> avoided_renderers(std::string_view memory_text);
// "avoid=" with the names joined by "," and a line break.
std::string renderer_memory_text(const std::vector<Renderer>& renderers);

std::string renderer_memory_path();
std::vector<Renderer> read_renderer_memory();
void write_renderer_memory(const std::vector<Renderer>& renderers);

// The order in which the window start tries the renderers: the preferred one
// first, then dx12, vulkan and opengl without the avoided ones (all three again
// when that leaves none, which the flag reports so the memory is cleared); gl only
// when preferred.
struct RendererOrder {
    std::vector<Renderer> renderers;
    bool clears_memory = false;
};
RendererOrder renderer_order(std::optional<Renderer> preferred, const std::vector<Renderer>& avoided);

}  // namespace torven
