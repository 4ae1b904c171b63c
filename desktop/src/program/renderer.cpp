// The renderer cell is a lock-free atomic and the memory reader allocates
// nothing, so the crash handler may use both; a memory that avoids every
// default renderer is cleared and the defaults tried again.
#include "program/renderer.hpp"

#include <algorithm>
#include <atomic>
#include <filesystem>

#include "platform/arguments.hpp"
#include "platform/data_folder.hpp"
#include "platform/raw_files.hpp"
#include "tn/ascii_text.hpp"

namespace torven {

namespace {

// Turns renderers into names and back, keeps the one in use in a process-wide cell, and works out
// which to try at a start. A memory text passes from read_renderer_memory through
// avoided_renderers into a list; renderer_order combines that list with a preference, and
// renderer_memory_text turns a list back into a line the reader accepts. The cell and the memory
// file are independent: setting the current renderer writes nothing to disk, and renderer_order
// only reports that the memory should be cleared.
constexpr std::int8_t no_renderer = -1;
std::atomic<std::int8_t> current_cell{no_renderer};
static_assert(std::atomic<std::int8_t>::is_always_lock_free);

constexpr std::array default_renderers = {Renderer::Dx12, Renderer::Vulkan, Renderer::OpenGl};
// Larger memories are read only this far: the program writes at most one short line.
constexpr std::size_t memory_read_bytes = 64 * 1024;

// Only text is folded, so lower must already be in lower case: "D3D12" matches "d3d12", but an
// alias spelled "Vk" would match nothing.
bool equals_folded(std::string_view text, std::string_view lower) {
    if (text.size() != lower.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lower[i]) return false;
    }
    return true;
}

bool contains(const std::vector<Renderer>& list, Renderer renderer) {
    return std::find(list.begin(), list.end(), renderer) != list.end();
}

}  // namespace

std::string_view renderer_name(Renderer renderer) {
    switch (renderer) {
        case Renderer::Dx12: return "dx12";
        case Renderer::Vulkan: return "vulkan";
        case Renderer::Gl: return "gl";
        case Renderer::OpenGl: return "opengl";
    }
    return "none yet";
}

std::string_view renderer_name(std::optional<Renderer> renderer) {
    return renderer ? renderer_name(*renderer) : "none yet";
}

std::string_view renderer_title(std::optional<Renderer> renderer) {
    if (!renderer) return "none";
    switch (*renderer) {
        case Renderer::Dx12: return "Direct3D 12";
        case Renderer::Vulkan: return "Vulkan";
        case Renderer::Gl: return "OpenGL ES";
        case Renderer::OpenGl: return "OpenGL";
    }
    return "none";
}

std::optional<Renderer> renderer_from_name(std::string_view name) {
    name = tn::ascii_trim(name);
    struct Alias {
        std::string_view name;
        Renderer renderer;
    };
    constexpr Alias aliases[] = {
        {"dx12", Renderer::Dx12},     {"d3d12", Renderer::Dx12},    {"directx", Renderer::Dx12},
        {"vulkan", Renderer::Vulkan}, {"vk", Renderer::Vulkan},     {"gl", Renderer::Gl},
        {"gles", Renderer::Gl},       {"opengl", Renderer::OpenGl},
    };
    for (const Alias& alias : aliases)
        if (equals_folded(name, alias.name)) return alias.renderer;
    // An unknown or empty name gives no renderer, so for_each_avoided passes over it and goes on
    // to the next name on the line.
    return std::nullopt;
}

std::optional<Renderer> current_renderer() {
    const std::int8_t value = current_cell.load();
    // The marker -1 lies outside the enum's values 0 to 3, so it cannot be mistaken for a
    // renderer.
    if (value == no_renderer) return std::nullopt;
    return static_cast<Renderer>(value);
}

void set_current_renderer(Renderer renderer) {
    current_cell.store(static_cast<std::int8_t>(renderer));
}

std::vector<Renderer> avoided_renderers(std::string_view memory_text) {
    std::vector<Renderer> renderers;
    for_each_avoided(memory_text, [&](Renderer r) { renderers.push_back(r); });
    return renderers;
}

// An empty list gives "avoid=" and a line break, which reads back as no renderers.
std::string renderer_memory_text(const std::vector<Renderer>& renderers) {
    std::string text = "avoid=";
    for (std::size_t i = 0; i < renderers.size(); ++i) {
        if (i > 0) text += ',';
        text += renderer_name(renderers[i]);
    }
    return text + "\n";
}

std::string renderer_memory_path() {
    return (std::filesystem::path(app_data_dir()) / "renderer.txt").string();
}

std::vector<Renderer> read_renderer_memory() {
    std::string text(memory_read_bytes, '\0');
    const long length = raw_read_file(renderer_memory_path().c_str(), text.data(), text.size());
    if (length < 0) return {};
    text.resize(static_cast<std::size_t>(length));
    // A text that valid_utf8 would change counts as no memory at all, rather than being read in
    // part.
    if (valid_utf8(text) != text) return {};
    return avoided_renderers(text);
}

void write_renderer_memory(const std::vector<Renderer>& renderers) {
    (void)raw_replace_file(renderer_memory_path().c_str(), renderer_memory_text(renderers));
}

// Avoidance applies to the defaults only, so a preferred renderer comes first even when it is
// avoided. With Gl preferred and Dx12 avoided the order is Gl, Vulkan, OpenGl.
RendererOrder renderer_order(std::optional<Renderer> preferred, const std::vector<Renderer>& avoided) {
    RendererOrder order;
    std::vector<Renderer> defaults;
    for (Renderer r : default_renderers)
        if (!contains(avoided, r)) defaults.push_back(r);
    if (defaults.empty()) {
        defaults.assign(default_renderers.begin(), default_renderers.end());
        order.clears_memory = true;
    }
    if (preferred) order.renderers.push_back(*preferred);
    // An empty preference differs from each renderer, so nothing is dropped then; otherwise this
    // keeps the preferred one from being tried twice.
    for (Renderer r : defaults)
        if (r != preferred) order.renderers.push_back(r);
    return order;
}

}  // namespace torven
