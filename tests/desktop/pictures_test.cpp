// Pictures of the formulas and the widgets, in light and in dark, drawn by the
// program's OpenGL renderer on SDL's offscreen driver and kept under
// build/pictures for a person to open. Texts are checked through the drawing
// record; pixels only where a colour is fixed.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

#include <fmt/format.h>

#include "built_paths.hpp"
#include "data/model_index.hpp"
#include "math/math_layout.hpp"
#include "tn/unicode_text.hpp"
#include "toolkit_fonts.hpp"
#include "ui/frame_picture.hpp"
#include "ui/math_paint.hpp"
#include "ui/theme.hpp"
#include "ui/widget_helpers.hpp"

namespace {

using namespace torven;

const std::filesystem::path pictures = torven_test::pictures_folder();
constexpr float details_width = 520;  // the details panel's formulas, as the capability page sizes it

// The list holds pointers into the loaded index and owns nothing, so the index has to outlive it.
std::vector<std::pair<std::string, const CapData*>> capabilities_by_id() {
    std::vector<std::pair<std::string, const CapData*>> caps;
    for (const auto& [id, cap] : load_model_index(0).caps) caps.emplace_back(id, &cap);
    // Sorting by id fixes which capability falls on which page, so a numbered picture shows the
    // same formulas from run to run as long as the index is unchanged.
    std::ranges::sort(caps);
    return caps;
}

// One page of the sheet: the capabilities from `first`, `count` of them.
void formula_sheet(const Theme& theme, std::size_t first, std::size_t count) {
    const auto caps = capabilities_by_id();
    // The upper bound is cut to the list, so the last page may be short: with 23 capabilities, a
    // start at 20 and a count of 10, it draws 20 to 22.
    for (std::size_t c = first; c < std::min(first + count, caps.size()); ++c) {
        const CapData* cap = caps[c].second;
        caption_label(theme.text_muted, cap->name);
        equation_block(*cap, theme);
        // The conditions and their formula trees are parallel lists, but the second may be shorter
        // or have gaps. A condition without a tree is passed on with its plain text and a null
        // pointer.
        for (std::size_t k = 0; k < cap->conditions.size(); ++k) {
            const tn::JsonValue* tree =
                k < cap->cond_math.size() && cap->cond_math[k] ? &*cap->cond_math[k] : nullptr;
            // A result from the check means the tree has a fault, so it is dropped and the line is
            // drawn from the text instead.
            if (tree && check_math_tree(*tree)) tree = nullptr;
            condition_line(theme.accent, theme.text, tree, cap->conditions[k]);
        }
    }
}

// Shows the widgets in contrasting states. Some labels are relied on by the tests below:
// "Keyboard" must be drawn in capitals, "Computing" in the faded colour of a disabled button, and
// the overlong row cut with an ellipsis.
void helper_sheet(const Theme& theme) {
    chip_button(theme, "Inputs", true);
    chip_button(theme, "Explanation", false);
    nav_row(theme, "Voltage divider", true, false);
    nav_row(theme, "Thevenin equivalent", false, true);
    nav_row(theme, "A navigation row whose name is far too long for the narrow panel that holds it, and more",
            false, false);
    caption_label(theme.text_muted, "Keyboard");
    outline_button(theme.border, theme.text, "Copy");
    accent_button(theme, "Compute", 160, 40, true);
    accent_button(theme, "Computing", 160, 40, false);
}

TEST(Pictures, FormulaSheetInBothThemes) {
    constexpr std::size_t per_page = 10;
    const auto caps = capabilities_by_id();
    // One page is 536 wide and 1500 high, which allows 150 for each of the ten capabilities.
    ToolkitSession session(details_width + 16, per_page * 150.0f);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        apply_theme(dark);
        const Theme theme = theme_for(dark);
        // Gathered over all pages of a theme, because the drawing record read below is that of the
        // last frame only, while the checks after the loop concern the whole set.
        std::vector<DrawnText> texts;
        for (std::size_t first = 0; first < caps.size(); first += per_page) {
            auto picture = picture_frame(session, [&] { formula_sheet(theme, first, per_page); });
            ASSERT_TRUE(picture.has_value()) << picture.error();
            // The page number counts from 1: a start at 20 with ten per page gives
            // "formulas-light-3.png".
            const std::string name =
                fmt::format("formulas-{}-{}.png", dark ? "dark" : "light", first / per_page + 1);
            ASSERT_TRUE(save_picture(*picture, pictures / name));
            EXPECT_EQ(picture->pixel_at(1, 1), theme.panel);
            const auto& drawn = session.last_record().texts;
            texts.insert(texts.end(), drawn.begin(), drawn.end());
        }
        // Every capability's name is there, and formula runs in the formula families.
        for (const auto& [id, cap] : caps) {
            // Captions are drawn in capitals, so the name is raised the same way, beyond ASCII
            // too, before the comparison.
            const std::string caption = tn::uni_upper(cap->name);
            EXPECT_TRUE(std::ranges::any_of(texts, [&](const DrawnText& t) { return t.text == caption; }))
                << id;
        }
        EXPECT_TRUE(std::ranges::any_of(texts, [](const DrawnText& t) { return t.family == "math-it"; }));
        // Only runs in a formula family are held to the text colour, since captions and conditions
        // use others.
        for (const DrawnText& t : texts) {
            if (!t.family.starts_with("math")) continue;
            EXPECT_TRUE(t.colour == theme.text) << t.text;
        }
    }
}

// The renderer keeps its picture between frames and repaints only what changed:
// a frame drawn over the last one is the one a new window draws whole, and
// another than the last, so that a repaint left undone would show.
TEST(Pictures, AFrameRepaintedWhereItChangedIsTheFrameDrawnWhole) {
    ToolkitSession session(420, 480);
    apply_theme(false);
    const Theme theme = theme_for(false);
    // Captured by reference in `draw`, so changing it between the frames is the only difference
    // between them.
    std::string label = "Compute";
    const auto draw = [&] {
        helper_sheet(theme);
        (void)accent_button(theme, label, 160, 40, true);
    };
    std::optional<FramePicture> first, repainted;
    {
        // The window lives only in this block. It is gone before the reference picture is drawn,
        // so that one can't build on its kept pixels.
        auto window = OffscreenWindow::open(session);
        ASSERT_TRUE(window.has_value()) << window.error();
        (*window)->begin_frame();
        session.run_frame(draw);
        auto drawn = (*window)->picture();
        ASSERT_TRUE(drawn.has_value()) << drawn.error();
        first = std::move(*drawn);
        label = "Solve";
        (*window)->begin_frame();
        session.run_frame(draw);
        drawn = (*window)->picture();
        ASSERT_TRUE(drawn.has_value()) << drawn.error();
        repainted = std::move(*drawn);
    }
    auto whole = picture_frame(session, draw);
    ASSERT_TRUE(whole.has_value()) << whole.error();
    ASSERT_TRUE(save_picture(*repainted, pictures / "repainted-over-the-last.png"));
    ASSERT_EQ(repainted->image.pixels.size(), whole->image.pixels.size());
    // Guards the comparison below: if the two labels gave the same picture, a renderer that
    // repainted nothing would pass as well.
    EXPECT_NE(first->image.pixels, whole->image.pixels) << "the label changed";
    std::size_t differing = 0;
    // Four bytes make a pixel, of which the first three are compared and the fourth is left out.
    // Counting the differing pixels keeps a failure message short, where comparing the buffers
    // would print them.
    for (std::size_t i = 0; i < whole->image.pixels.size(); i += 4)
        differing +=
            !std::equal(&whole->image.pixels[i], &whole->image.pixels[i] + 3, &repainted->image.pixels[i]);
    EXPECT_EQ(differing, 0u);
}

TEST(Pictures, HelperSheetInBothThemes) {
    ToolkitSession session(420, 480);
    for (bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        apply_theme(dark);
        const Theme theme = theme_for(dark);
        // Filled while the frame is drawn and read afterwards, because the button's place is known
        // only once the layout has run.
        WidgetResponse compute;
        auto picture = picture_frame(session, [&] {
            helper_sheet(theme);
            compute = accent_button(theme, "Go", 120, 40, true);
        });
        ASSERT_TRUE(picture.has_value()) << picture.error();
        ASSERT_TRUE(save_picture(*picture, pictures / (dark ? "helpers-dark.png" : "helpers-light.png")));
        // Six in from the left edge at half height lies on the button's fill, clear of its rounded
        // corners and its centred label. The colour is the same in both themes.
        EXPECT_EQ(picture->pixel_at(compute.rect.x + 6, compute.rect.y + compute.rect.height / 2),
                  rgb_hex(0xe02a6f));
        EXPECT_EQ(picture->pixel_at(session.width() - 2, session.height() - 2), theme.panel);
        const DrawingRecord& record = session.last_record();
        // Gives the end of the list when the text wasn't drawn, so the ASSERT on "Computing" has
        // to come before its colour is read.
        const auto find = [&](std::string_view text) {
            return std::ranges::find_if(record.texts, [&](const DrawnText& t) { return t.text == text; });
        };
        ASSERT_NE(find("KEYBOARD"), record.texts.end());
        ASSERT_NE(find("Computing"), record.texts.end());
        EXPECT_EQ(find("Computing")->colour, faded(theme.accent, 0.75f));
        EXPECT_TRUE(
            std::ranges::any_of(record.texts, [](const DrawnText& t) { return t.text.ends_with("…"); }));
    }
}

}  // namespace
