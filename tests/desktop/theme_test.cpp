// The two themes and the shared widgets: the palettes as written, the faded
// colours, the style read back after switching, and each widget's colours,
// size and response through the frame's drawing record.
#include <gtest/gtest.h>

#include "draw/number_text.hpp"
#include "toolkit_fonts.hpp"
#include "ui/theme.hpp"
#include "ui/widget_helpers.hpp"

namespace {

using namespace torven;

// Checks colours as plain values first, then the style after themes are applied to the toolkit,
// then widgets drawn in a frame. The widget tests share one toolkit session: a lambda draws inside
// run_frame, the widget's response is carried out by reference, and the drawing record tells which
// text was drawn in which colour, font and size. The style test needs that session's context to be
// current before it applies a theme.
TEST(Theme, PalettesAsWritten) {
    struct Case {
        // A pointer to member lets one loop read the same colour from both palettes, so a new
        // colour needs only a new row.
        Rgba Theme::*field;
        std::uint32_t light, dark;
    };
    const Case cases[] = {
        {&Theme::panel, 0xf6f4ef, 0x0b0b10},       {&Theme::faint, 0xefece5, 0x101017},
        {&Theme::surface, 0xffffff, 0x15151d},     {&Theme::field, 0xf7f5f1, 0x1c1c26},
        {&Theme::hover, 0xece8e0, 0x22222e},       {&Theme::border, 0xe2ded5, 0x262631},
        {&Theme::text, 0x19171f, 0xeeedf3},        {&Theme::text_muted, 0x57545f, 0xa4a1ad},
        {&Theme::text_faint, 0x8e8a95, 0x6f6c7a},  {&Theme::accent, 0xc8155a, 0xf0347a},
        {&Theme::accent_soft, 0xfbe4ed, 0x3a1628}, {&Theme::good, 0x0f8055, 0x3ddc97},
        {&Theme::bad, 0xb03528, 0xff867a},         {&Theme::bad_soft, 0xfcece9, 0x34181a},
    };
    const Theme light = theme_for(false), dark = theme_for(true);
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.light);
        EXPECT_EQ(light.*c.field, rgb_hex(c.light));
        EXPECT_EQ(dark.*c.field, rgb_hex(c.dark));
    }
}

TEST(Theme, FadedColoursRoundHalfUp) {
    struct Case {
        bool dark;
        float f;
        Rgba expected;
    };
    // Colour and alpha are both scaled, which gives a premultiplied colour. The light accent is
    // 200, 21, 90: at 0.5 the green 10.5 becomes 11 and the alpha 127.5 becomes 128, so rounding
    // down or to even would fail on the green.
    const Case cases[] = {
        {true, 0.6f, {144, 31, 73, 153}}, {false, 0.6f, {120, 13, 54, 153}},
        {true, 0.5f, {120, 26, 61, 128}}, {false, 0.5f, {100, 11, 45, 128}},
        {true, 0.4f, {96, 21, 49, 102}},  {false, 0.22f, {44, 5, 20, 56}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.f);
        EXPECT_EQ(faded(theme_for(c.dark).accent, c.f), c.expected);
    }
    // The hovered background carries the 0.6 fade (0.6 x 255 = 153). The selection fades by theme,
    // 0.4 in the dark one and 0.22 in the light one, with the same results as the rows above.
    EXPECT_EQ(theme_visuals(true).hovered.background.colour.a, 153);
    EXPECT_EQ(theme_visuals(true).selection, (Rgba{96, 21, 49, 102}));
    EXPECT_EQ(theme_visuals(false).selection, (Rgba{44, 5, 20, 56}));
}

// Equal to within one step in each channel, alpha included: 21 against 22 passes, 21 against 23
// does not. It absorbs the rounding of a colour that goes to straight alpha and back.
bool near(Rgba a, Rgba b) {
    auto close = [](int x, int y) { return std::abs(x - y) <= 1; };
    return close(a.r, b.r) && close(a.g, b.g) && close(a.b, b.b) && close(a.a, b.a);
}

TEST(Theme, SwitchingRestoresTheSameStyle) {
    // Called for its side effect: it runs an empty frame in the shared session, which makes that
    // context current for the style calls below.
    torven_test::real_fonts();
    apply_theme(true);
    const StyleReadback dark = read_style();
    const Theme t = theme_for(true);
    EXPECT_EQ(dark.window_fill, t.panel);
    EXPECT_EQ(dark.frame, t.field);
    EXPECT_EQ(dark.frame_hovered, t.hover);
    EXPECT_EQ(dark.popup_fill, t.surface);
    // Straight alpha in the toolkit: the selection reads back as the premultiplied colour.
    EXPECT_TRUE(near(dark.selection, Rgba{96, 21, 49, 102}));
    EXPECT_FLOAT_EQ(dark.window_rounding, 14);
    EXPECT_FLOAT_EQ(dark.frame_rounding, 8);
    EXPECT_FLOAT_EQ(dark.popup_rounding, 10);
    // Applying the theme already in force must leave the window colour as it was.
    apply_theme(true);
    EXPECT_EQ(read_style().window_fill, dark.window_fill);
    apply_theme(false);
    const StyleReadback light = read_style();
    EXPECT_EQ(light.window_fill, theme_for(false).panel);
    EXPECT_TRUE(near(light.selection, Rgba{44, 5, 20, 56}));
    EXPECT_FALSE(style_shows_dark());
    apply_theme(true);
    const StyleReadback again = read_style();
    EXPECT_TRUE(style_shows_dark());
    // Compared exactly, without the tolerance used above: both sides come from the same theme by
    // the same conversion, so a difference means that something of the light theme stayed behind.
    for (auto field : {&StyleReadback::window_fill, &StyleReadback::popup_fill, &StyleReadback::text,
                       &StyleReadback::border, &StyleReadback::frame, &StyleReadback::frame_hovered,
                       &StyleReadback::frame_active, &StyleReadback::selection})
        EXPECT_EQ(again.*field, dark.*field);
    // Spacing, padding and scrollbar sizes do not depend on the theme, so the three readings must
    // agree and a switch does not move the layout.
    for (const StyleReadback& s : {dark, light, again}) {
        EXPECT_FLOAT_EQ(s.item_spacing_x, 8);
        EXPECT_FLOAT_EQ(s.item_spacing_y, 8);
        EXPECT_FLOAT_EQ(s.frame_padding_x, 12);
        EXPECT_FLOAT_EQ(s.frame_padding_y, 6);
        EXPECT_FLOAT_EQ(s.scrollbar_size, 6);
        EXPECT_FLOAT_EQ(s.grab_min_size, 12);
    }
    const std::pair<TextRole, float> sizes[] = {{TextRole::Heading, 22},
                                                {TextRole::Body, 14.5f},
                                                {TextRole::Button, 14},
                                                {TextRole::Small, 12.5f},
                                                {TextRole::Monospace, 14}};
    for (auto [role, size] : sizes) EXPECT_FLOAT_EQ(text_style(role).size, size);
    EXPECT_EQ(text_style(TextRole::Heading).family, "bold");
    EXPECT_EQ(text_style(TextRole::Monospace).family, "monospace");
}

// Returns the first text drawn that equals the whole string, or null if there is none. The pointer
// leads into the record's own list, so it must not be used after that list changes.
const DrawnText* find_text(const DrawingRecord& record, std::string_view text) {
    for (const DrawnText& t : record.texts)
        if (t.text == text) return &t;
    return nullptr;
}

TEST(WidgetHelpers, ChipsInBothStates) {
    ToolkitSession& session = torven_test::font_session();
    for (bool dark : {false, true}) {
        const Theme theme = theme_for(dark);
        for (bool selected : {false, true}) {
            SCOPED_TRACE(std::string(dark ? "dark" : "light") + (selected ? " selected" : ""));
            WidgetResponse chip;
            // The frame calls the lambda, so the response is filled in by the time the record is
            // read. No pointer position is passed, which is why the chip must not report a click.
            const DrawingRecord& record =
                session.run_frame([&] { chip = chip_button(theme, "Inputs", selected); });
            const DrawnText* label = find_text(record, "Inputs");
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(label->colour, selected ? theme.accent : theme.text);
            EXPECT_EQ(label->family, "proportional");
            EXPECT_FLOAT_EQ(label->size, 13);
            EXPECT_GE(chip.rect.height, 28);
            EXPECT_FALSE(chip.clicked);
        }
    }
}

TEST(WidgetHelpers, AccentButtonEnabledAndDisabled) {
    ToolkitSession& session = torven_test::font_session();
    const Theme theme = theme_for(true);
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "disabled");
        WidgetResponse button;
        // The lambda writes to the same response in every frame it is passed to, so each check
        // below reads the latest frame.
        auto draw = [&] { button = accent_button(theme, "Compute", 120, 36, enabled); };
        session.run_frame(draw);
        // Copied, because the later frames overwrite the response while the pointer position is
        // still worked out from this first layout.
        const DrawnRect r = button.rect;
        EXPECT_GE(r.width, 120);
        EXPECT_GE(r.height, 36);
        const DrawnText* label = find_text(session.last_record(), "Compute");
        ASSERT_NE(label, nullptr);
        // A disabled label is the accent at 0.75: 240, 52, 122 becomes 180, 39, 92 with alpha 191.
        EXPECT_EQ(label->colour, enabled ? rgb_hex(0xffffff) : faded(theme.accent, 0.75f));
        EXPECT_EQ(label->family, "bold");
        EXPECT_FLOAT_EQ(label->size, 14.5f);
        // Hover, press and release over it.
        const float x = r.x + r.width / 2, y = r.y + r.height / 2;
        // The disabled button still reports hover and shows the hand cursor; the two states differ
        // only in the click.
        session.run_frame(draw, {x, y, false});
        EXPECT_TRUE(button.hovered);
        EXPECT_TRUE(session.shows_hand_cursor());
        // A click takes two frames, one with the button down and one with it up again, and is read
        // after the release. One frame alone would not show it.
        session.run_frame(draw, {x, y, true});
        session.run_frame(draw, {x, y, false});
        EXPECT_EQ(button.clicked, enabled);
        session.run_frame(draw);
    }
}

TEST(WidgetHelpers, NavRowsAndOutlineButtons) {
    ToolkitSession& session = torven_test::font_session();
    const Theme theme = theme_for(false);
    WidgetResponse row;
    // The three rows cover the two flags: either one alone gives the accent colour, and neither
    // gives the plain text colour. Only the first row's response is kept, for its height.
    const DrawingRecord& record = session.run_frame([&] {
        row = nav_row(theme, "Voltage divider", true, false);
        nav_row(theme, "Thevenin equivalent", false, true);
        nav_row(theme, "Ohm's law", false, false);
        outline_button(theme.border, theme.text_muted, "Copy");
    });
    EXPECT_FLOAT_EQ(row.rect.height, 27);
    EXPECT_EQ(find_text(record, "Voltage divider")->colour, theme.accent);
    EXPECT_EQ(find_text(record, "Thevenin equivalent")->colour, theme.accent);
    EXPECT_EQ(find_text(record, "Ohm's law")->colour, theme.text);
    EXPECT_FLOAT_EQ(find_text(record, "Ohm's law")->size, 13.5f);
    EXPECT_EQ(find_text(record, "Copy")->colour, theme.text_muted);
    EXPECT_FLOAT_EQ(find_text(record, "Copy")->size, 13);
}

TEST(WidgetHelpers, ElidedLinesAndCaptions) {
    ToolkitSession& session = torven_test::font_session();
    // The first line is given a width of 0 and still draws a character with the ellipsis; the
    // second has 200, enough for its text to stay whole.
    const DrawingRecord& record = session.run_frame([&] {
        paint_elided_line(10, 10, "A long name of a capability", 13.5f, rgb_hex(0x112233), 0, false);
        paint_elided_line(10, 40, "Short", 13.5f, rgb_hex(0x112233), 200, true);
        caption_label(rgb_hex(0x445566), "Keyboard");
        caption_label(rgb_hex(0x445566), "This computer");
        caption_label(rgb_hex(0x445566), "straße");
    });
    // Stops the test before the indexed reads below if a text is missing. The indexes follow the
    // order of the calls above.
    ASSERT_GE(record.texts.size(), 5U);
    EXPECT_EQ(record.texts[0].text, "A…");  // 10 points wide: one character and the ellipsis
    EXPECT_EQ(record.texts[1].text, "Short");
    EXPECT_EQ(record.texts[1].family, "bold");
    EXPECT_EQ(record.texts[2].text, "KEYBOARD");
    EXPECT_EQ(record.texts[3].text, "THIS COMPUTER");
    // The capital form can be longer than the text: ß becomes SS, so six letters turn into seven.
    // A change made letter for letter could not give this.
    EXPECT_EQ(record.texts[4].text, "STRASSE");
    EXPECT_FLOAT_EQ(record.texts[2].size, 11.5f);
    EXPECT_EQ(record.texts[2].family, "bold");
}

TEST(WidgetHelpers, TrimPointZero) {
    struct Case {
        std::string_view text, trimmed;
    };
    // Only an optional minus, at least one digit and then exactly ".0" to the end is trimmed. A
    // plus sign, an exponent, a unit, a second decimal or a missing digit before the point leaves
    // the text as it came, so "1.00" stays "1.00".
    const Case cases[] = {
        {"12.0", "12"},     {"-12.0", "-12"},   {"0.0", "0"},     {"-.0", "-.0"},       {".0", ".0"},
        {"12.50", "12.50"}, {"1e5.0", "1e5.0"}, {"+1.0", "+1.0"}, {"12.0 V", "12.0 V"}, {"1.00", "1.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trim_point_zero(c.text), c.trimmed);
    }
}

}  // namespace
