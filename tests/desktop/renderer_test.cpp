// Renderer names, the renderer memory's lines and the order of the window start.
#include <gtest/gtest.h>

#include <limits>

#include "program/renderer.hpp"
#include "window/start_window.hpp"

namespace {

using namespace torven;
using R = Renderer;

TEST(Renderer, NamesReadTrimmedAndFolded) {
    struct Case {
        std::string_view text;
        std::optional<Renderer> renderer;
    };
    // Space around a name is dropped, tabs and newlines included, but space inside it is kept, so
    // "open gl" names nothing. Several spellings share one renderer: DX12, d3d12 and DirectX all
    // give Dx12.
    const Case cases[] = {
        {" OpenGL ", R::OpenGl}, {"opengl", R::OpenGl}, {"DX12", R::Dx12},         {"d3d12", R::Dx12},
        {"DirectX", R::Dx12},    {"vk", R::Vulkan},     {"\tVulkan\n", R::Vulkan}, {"gl", R::Gl},
        {"GLES", R::Gl},         {"wgl", std::nullopt}, {"", std::nullopt},        {"open gl", std::nullopt},
        {"ＶＫ", std::nullopt},  // only ASCII letters fold
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(renderer_from_name(c.text), c.renderer);
    }
    EXPECT_EQ(renderer_name(std::optional<Renderer>()), "none yet");
}

TEST(Renderer, MemoryListsEveryAvoidLineInOrder) {
    struct Case {
        std::string_view text;
        std::vector<Renderer> avoided;
    };
    // A line counts only if it starts with exactly "avoid=": a leading space, capitals or a space
    // before the sign leave it unread. Empty and unknown names are passed over, repeats are kept,
    // and the last line needs no newline.
    const Case cases[] = {
        {"avoid=vk, dx12\n", {R::Vulkan, R::Dx12}},
        {"avoid=opengl\r\navoid=opengl\n", {R::OpenGl, R::OpenGl}},
        {" avoid=dx12\nAVOID=vulkan\navoid =gl\n", {}},
        {"avoid=\n", {}},
        {"avoid=gl,,bogus,vulkan", {R::Gl, R::Vulkan}},
        {"x\navoid=dx12\ny", {R::Dx12}},
        {"", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(avoided_renderers(c.text), c.avoided);
    }
}

TEST(Renderer, MemoryIsWrittenAsOneLine) {
    // Even an empty list is written as a line, and the test above shows that this line reads back
    // as no renderers.
    EXPECT_EQ(renderer_memory_text({}), "avoid=\n");
    EXPECT_EQ(renderer_memory_text({R::Vulkan, R::Dx12}), "avoid=vulkan,dx12\n");
}

TEST(Renderer, OrderPutsThePreferenceFirstAndGlOnlyWhenPreferred) {
    struct Case {
        std::optional<Renderer> preferred;
        std::vector<Renderer> avoided, order;
        bool clears;
    };
    // The usual order is Dx12, Vulkan, OpenGl. A preference moves to the front without appearing
    // twice, and it stays even when avoided, as the Vulkan row shows. Other avoided renderers drop
    // out. When all that could be tried is avoided, the full order comes back and the memory is to
    // be cleared.
    const Case cases[] = {
        {{}, {}, {R::Dx12, R::Vulkan, R::OpenGl}, false},
        {R::OpenGl, {}, {R::OpenGl, R::Dx12, R::Vulkan}, false},
        {R::Gl, {}, {R::Gl, R::Dx12, R::Vulkan, R::OpenGl}, false},
        {{}, {R::Dx12}, {R::Vulkan, R::OpenGl}, false},
        {R::Vulkan, {R::Vulkan}, {R::Vulkan, R::Dx12, R::OpenGl}, false},
        {{}, {R::OpenGl, R::Vulkan, R::Dx12}, {R::Dx12, R::Vulkan, R::OpenGl}, true},
        {R::Gl, {R::Gl, R::Dx12, R::Vulkan, R::OpenGl}, {R::Gl, R::Dx12, R::Vulkan, R::OpenGl}, true},
        {{}, {R::Gl}, {R::Dx12, R::Vulkan, R::OpenGl}, false},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const RendererOrder order = renderer_order(cases[i].preferred, cases[i].avoided);
        EXPECT_EQ(order.renderers, cases[i].order);
        EXPECT_EQ(order.clears_memory, cases[i].clears);
    }
}

TEST(Renderer, APresentOptionDecidesAloneWhetherOrNotItNamesOne) {
    struct Case {
        std::optional<std::string> option, environment;
        std::optional<Renderer> preferred;
    };
    // An option that is present hides the environment even when it names nothing: "bogus" with
    // "vk" gives no preference, not Vulkan. Only an absent option lets the environment speak.
    const Case cases[] = {
        {"opengl", "vk", R::OpenGl}, {"bogus", "vk", std::nullopt}, {{}, "vk", R::Vulkan},
        {{}, "\xff", std::nullopt},  {{}, {}, std::nullopt},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(preferred_renderer(cases[i].option, cases[i].environment), cases[i].preferred);
    }
}

TEST(WindowSize, KeepsUsableSidesWithinTheirBounds) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::optional<std::pair<float, float>> size;
        std::pair<int, int> points;
    };
    // One side that is NaN, infinite, zero or negative discards the pair, so 800 by infinity gives
    // 1320x860 and not 800x860. Finite positive sides lose their fraction and are clamped one by
    // one: 1e30 by 700 gives 16384x700. The large side has to be bounded before it becomes an int,
    // which could not hold it.
    const Case cases[] = {
        {std::nullopt, {1320, 860}},
        {std::pair{800.0f, 600.0f}, {800, 600}},
        {std::pair{800.9f, 600.2f}, {800, 600}},
        {std::pair{100.0f, 100.0f}, {640, 480}},
        {std::pair{1e30f, 700.0f}, {16384, 700}},
        {std::pair{nan, 600.0f}, {1320, 860}},
        {std::pair{800.0f, inf}, {1320, 860}},
        {std::pair{-800.0f, 600.0f}, {1320, 860}},
        {std::pair{0.0f, 600.0f}, {1320, 860}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(window_inner_size(cases[i].size), cases[i].points);
    }
}

}  // namespace
