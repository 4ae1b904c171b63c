// The built torven under Xvfb with --screenshot and TORVEN_FRAME_RECORD: the
// home page and the voltage divider's page in both themes, wide, narrow and at
// twice the pixels, and the enlarged figure. Texts and regions are checked
// through the frame record, pixels only where a colour is fixed; the pictures
// stay under build/pictures/window for a person to open.
#include <gtest/gtest.h>

#include <algorithm>

#include "child_process.hpp"
#include "draw/rgba.hpp"
#include "figures/figure_raster.hpp"
#include "tn/json_text.hpp"
#include "ui/theme.hpp"
#include "x_server.hpp"

namespace {

using namespace torven_test;
namespace fs = std::filesystem;
using std::chrono::milliseconds;

const fs::path pictures = fs::path(pictures_folder()) / "window";

struct PageCase {
    std::string name;
    std::vector<std::string> args;
    bool dark = false;
    float pixels_per_point = 1;
    std::string renderer = "opengl";
};

void PrintTo(const PageCase& c, std::ostream* os) {
    *os << c.name;
}

struct Shot {
    tn::JsonValue record = tn::JsonValue::null();
    torven::FigureRaster image;
    std::string out;
};

std::optional<Shot> screenshot(const PageCase& c, std::string& why) {
    const fs::path folder = fresh_folder("pages");
    fs::create_directories(pictures);
    const fs::path png = pictures / (c.name + ".png");
    const fs::path record = pictures / (c.name + ".json");
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--renderer", c.renderer, "--theme", c.dark ? "dark" : "light", "--screenshot",
                             png.string()});
    const auto done =
        run_to_end(torven_program(), args, screenshot_env(folder, XServer::shared().display(), record),
                   folder, milliseconds(150000));
    fs::remove_all(folder);
    if (!done) return why = "the run did not end", std::nullopt;
    if (done->status != 0)
        return why = "status " + std::to_string(done->status) + ": " + done->out + done->err, std::nullopt;
    Shot shot;
    shot.out = done->out;
    auto parsed = tn::json_parse(read_text(record));
    auto image = torven::decode_png(read_text(png));
    if (!parsed || !image) return why = "no record or picture", std::nullopt;
    shot.record = std::move(*parsed);
    shot.image = std::move(*image);
    return shot;
}

double number(const tn::JsonValue& v) {
    return tn::json_number_to_double(v.number_text());
}

const tn::JsonValue* region(const Shot& shot, std::string_view name) {
    return shot.record.find("regions")->find(name);
}

const tn::JsonValue* text(const Shot& shot, std::string_view wanted) {
    for (const tn::JsonValue& t : shot.record.find("texts")->items())
        if (t.find("text")->as_string() == wanted) return &t;
    return nullptr;
}

// The figures the page shows, as its figures tab counts them: "Figures (3)".
std::string figures_planned(const Shot& shot) {
    for (const tn::JsonValue& t : shot.record.find("texts")->items())
        if (t.find("text")->as_string().starts_with("Figures (")) return t.find("text")->as_string();
    return {};
}

torven::Rgba pixel(const Shot& shot, double x, double y, float ppp) {
    const auto px = static_cast<std::uint32_t>(x * ppp), py = static_cast<std::uint32_t>(y * ppp);
    const std::uint8_t* p = &shot.image.pixels[(std::size_t{py} * shot.image.width + px) * 4];
    return {p[0], p[1], p[2], 255};
}

std::string hex(torven::Rgba c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
    return text;
}

void check_common(const Shot& shot, const PageCase& c) {
    EXPECT_NE(shot.out.find("\"ok\":true,\"file\""), std::string::npos) << shot.out;
    EXPECT_NE(shot.out.find("{\"done\":true,\"step\":1,\"ok\":true}"), std::string::npos) << shot.out;
    const torven::Theme theme = torven::theme_for(c.dark);
    const tn::JsonValue* bar = region(shot, "top_bar");
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(hex(pixel(shot, number(*bar->find("x")) + 400, 6, c.pixels_per_point)), hex(theme.faint));
    const tn::JsonValue* content = region(shot, "content");
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(hex(pixel(shot, number(*content->find("x")) + 6, number(*bar->find("height")) + 8,
                        c.pixels_per_point)),
              hex(theme.panel));
    // Left of the content, from 900 points on, the navigation panel.
    if (number(*content->find("x")) > 0) {
        ASSERT_NE(region(shot, "navigation"), nullptr);
        EXPECT_EQ(hex(pixel(shot, 6, number(*bar->find("height")) + 8, c.pixels_per_point)),
                  hex(theme.faint));
    }
}

class WindowPages : public ::testing::TestWithParam<PageCase> {};

TEST_P(WindowPages, HomePage) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    PageCase c = GetParam();
    c.name = "home-" + c.name;
    std::string why;
    const auto shot = screenshot(c, why);
    ASSERT_TRUE(shot) << why;
    check_common(*shot, c);
    EXPECT_NE(text(*shot, "64 capabilities in 7 topics · version 1.5.0"), nullptr);
    EXPECT_NE(region(*shot, "model_header"), nullptr);
    EXPECT_NE(region(*shot, "model"), nullptr);
}

TEST_P(WindowPages, VoltageDivider) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    PageCase c = GetParam();
    c.name = "divider-" + c.name;
    c.args.insert(c.args.end(), {"--open", "electrical_engineering/voltage_divider"});
    std::string why;
    const auto shot = screenshot(c, why);
    ASSERT_TRUE(shot) << why;
    check_common(*shot, c);
    const torven::Theme theme = torven::theme_for(c.dark);
    ASSERT_NE(text(*shot, "Voltage divider"), nullptr);
    const tn::JsonValue* answer = text(*shot, "Answer");
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer->find("colour")->as_string(), hex(theme.good) + "ff");
    const auto& texts = shot->record.find("texts")->items();
    const auto at = [&](std::string_view t) {
        return std::ranges::find_if(texts,
                                    [&](const tn::JsonValue& v) { return v.find("text")->as_string() == t; });
    };
    ASSERT_NE(at("Vout"), texts.end());
    ASSERT_NE(at("I"), texts.end());
    EXPECT_LT(at("Vout"), at("I"));
    EXPECT_NE(at("8"), texts.end());
    for (const char* input : {"Vin", "R1", "R2"}) EXPECT_NE(at(input), texts.end()) << input;
    for (const char* unit : {"V", "ohm"}) EXPECT_NE(at(unit), texts.end()) << unit;
    for (const char* name : {"answer", "inputs", "compute_button", "capability_name"})
        EXPECT_NE(region(*shot, name), nullptr) << name;
    const tn::JsonValue* compute = region(*shot, "compute_button");
    ASSERT_NE(compute, nullptr);
    EXPECT_EQ(
        hex(pixel(*shot, number(*compute->find("x")) + 6,
                  number(*compute->find("y")) + number(*compute->find("height")) / 2, c.pixels_per_point)),
        "#e02a6f");
    const std::string layout = shot->record.find("layout")->as_string();
    // 1280 points less the navigation's 280 put the figures and explanation in tabs.
    EXPECT_EQ(layout, c.args.front() == "--size" && c.args[1] == "860x900"
                          ? "narrow"
                          : "wide, figures and explanation as tabs");
    if (layout != "wide") {
        EXPECT_NE(region(*shot, "tab:figures"), nullptr);
    } else {
        // The explanation with its formula and both conditions.
        EXPECT_NE(region(*shot, "explanation"), nullptr);
        EXPECT_NE(at("Formula"), texts.end());
        EXPECT_NE(at("HOLDS WHEN"), texts.end());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arrangements, WindowPages,
    ::testing::Values(PageCase{"wide-light", {"--size", "1280x800"}, false},
                      PageCase{"wide-dark", {"--size", "1280x800"}, true},
                      PageCase{"narrow-light", {"--size", "860x900"}, false},
                      PageCase{"narrow-dark", {"--size", "860x900"}, true},
                      PageCase{"scale2-light", {"--size", "1280x800", "--scale", "2"}, false, 2},
                      PageCase{"scale2-dark", {"--size", "1280x800", "--scale", "2"}, true, 2}),
    [](const ::testing::TestParamInfo<PageCase>& param) {
        std::string name = param.param.name;
        std::ranges::replace(name, '-', '_');
        return name;
    });

TEST(WindowPages, EnlargedFigure) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    const PageCase c{
        "divider-enlarged",
        {"--size", "1280x800", "--open", "electrical_engineering/voltage_divider", "--enlarge", "0"}};
    std::string why;
    const auto shot = screenshot(c, why);
    ASSERT_TRUE(shot) << why;
    EXPECT_NE(region(*shot, "enlarged"), nullptr);
    EXPECT_NE(region(*shot, "enlarged_figure"), nullptr);
    // The figures planner keeps to a wall-clock budget, so a slow run (sanitized, on a busy
    // machine) may plan the divider's two figures without its third sweep.
    EXPECT_TRUE(text(*shot, "1 of 3") != nullptr || text(*shot, "1 of 2") != nullptr);
}

// Each renderer draws the same page, figures included, to within the rounding of
// its rasteriser: no more than 1 % of the pixels differ by more than 8 levels.
// The light page shows the figures card's textures, the dark enlarged view the
// enlarged one's.
TEST(WindowPages, EveryRendererDrawsTheSamePage) {
    if (skip_without_x()) GTEST_SKIP() << "no X server (Debian's xvfb) for the window";
    struct Page {
        std::string name;
        std::vector<std::string> args;
        bool dark;
        const char* figure_region;
    };
    const Page pages[] = {
        {"divider",
         {"--size", "1280x800", "--open", "electrical_engineering/voltage_divider"},
         false,
         "figures"},
        {"enlarged",
         {"--size", "1280x800", "--open", "electrical_engineering/voltage_divider", "--enlarge", "0"},
         true,
         "enlarged_figure"},
    };
    for (const Page& page : pages) {
        SCOPED_TRACE(page.name);
        struct Drawn {
            std::string renderer;
            Shot shot;
        };
        // The figures' planner stops on a wall clock, so a loaded machine may plan fewer figures in
        // one run than in another: the renderers are compared on runs that planned alike.
        std::vector<Drawn> drawn;
        for (int attempt = 0; attempt < 3; ++attempt) {
            drawn.clear();
            for (const char* renderer : {"opengl", "gl", "vulkan"}) {
                PageCase c{page.name + "-renderer-" + renderer, page.args, page.dark};
                c.renderer = renderer;
                std::string why;
                auto shot = screenshot(c, why);
                ASSERT_TRUE(shot) << renderer << ": " << why;
                // The renderer asked for drew it: a failed start would have fallen through to another.
                EXPECT_NE(shot->out.find(std::string("\"renderer\":\"") + renderer + "\""), std::string::npos)
                    << shot->out;
                EXPECT_EQ(text(*shot, "This figure could not be drawn."), nullptr) << renderer;
                ASSERT_NE(region(*shot, page.figure_region), nullptr) << renderer;
                drawn.push_back({renderer, std::move(*shot)});
            }
            const bool planned_alike = std::ranges::all_of(drawn, [&](const Drawn& d) {
                return figures_planned(d.shot) == figures_planned(drawn.front().shot);
            });
            if (planned_alike) break;
        }
        const torven::FigureRaster& reference = drawn.front().shot.image;
        // With a figure enlarged, the comparison is of the enlarged view itself: the page under its
        // cover is the first case's, and the tree behind it may stand at another scroll offset.
        std::size_t x0 = 0, y0 = 0, x1 = reference.width, y1 = reference.height;
        if (std::string_view(page.figure_region) == "enlarged_figure") {
            const tn::JsonValue& r = *region(drawn.front().shot, page.figure_region);
            x0 = static_cast<std::size_t>(number(*r.find("x")));
            y0 = static_cast<std::size_t>(number(*r.find("y")));
            x1 = std::min<std::size_t>(x1, x0 + static_cast<std::size_t>(number(*r.find("width"))));
            y1 = std::min<std::size_t>(y1, y0 + static_cast<std::size_t>(number(*r.find("height"))));
        }
        for (const Drawn& other : drawn) {
            const torven::FigureRaster& image = other.shot.image;
            ASSERT_EQ(image.width, reference.width) << other.renderer;
            ASSERT_EQ(image.height, reference.height) << other.renderer;
            std::size_t differing = 0, compared = 0;
            for (std::size_t y = y0; y < y1; ++y)
                for (std::size_t x = x0; x < x1; ++x) {
                    const std::size_t p = (y * image.width + x) * 4;
                    int most = 0;
                    for (std::size_t k = 0; k < 3; ++k)
                        most =
                            std::max(most, std::abs(int{image.pixels[p + k]} - int{reference.pixels[p + k]}));
                    if (most > 8) ++differing;
                    ++compared;
                }
            ASSERT_GT(compared, 0u) << other.renderer;
            const double share = static_cast<double>(differing) / static_cast<double>(compared);
            EXPECT_LE(share, 0.01) << other.renderer << " against opengl: " << differing << " pixels differ";
        }
    }
}

}  // namespace
