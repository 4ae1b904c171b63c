// Rectangles are in points, as the interface lays out; the pixels per point
// is written beside them so that a reader can find them in the picture.
#include "automation/frame_record.hpp"

#include <fmt/format.h>
#include <cerrno>
#include <cstdio>
#include <system_error>

#include "app/app.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Turns what the App remembers of its last frame into one JSON object and can write it to a file
// as a single line. Small converters handle a rectangle, a text and a navigation row;
// frame_record_json gathers their results, and write_frame_record serialises the whole. The App is
// only read, so the record is true to a picture only if both are taken before another frame
// replaces last_regions and drawn.
tn::JsonValue number(double x) {
    return tn::JsonValue::number_or_null(x);
}

tn::JsonValue rect_json(const DrawnRect& r) {
    return tn::JsonValue::object(
        {{"x", number(r.x)}, {"y", number(r.y)}, {"width", number(r.width)}, {"height", number(r.height)}});
}

// The colour becomes eight lower-case hex digits with alpha last: red 255, green 128, blue 0 and
// alpha 255 give "#ff8000ff".
tn::JsonValue text_json(const DrawnText& t) {
    return tn::JsonValue::object(
        {{"text", tn::JsonValue::string(t.text)},
         {"family", tn::JsonValue::string(t.family)},
         {"size", number(t.size)},
         {"colour", tn::JsonValue::string(fmt::format("#{:02x}{:02x}{:02x}{:02x}", t.colour.r, t.colour.g,
                                                      t.colour.b, t.colour.a))},
         {"rect", rect_json(t.rect)}});
}

// A row without a target keeps the member as null, so rows have the same members throughout. The
// selected, visible and open states are written as numbers, not as booleans.
tn::JsonValue nav_row_json(const NavRow& row) {
    return tn::JsonValue::object(
        {{"label", tn::JsonValue::string(row.label)},
         {"target", row.target ? tn::JsonValue::string(*row.target) : tn::JsonValue::null()},
         {"kind", tn::JsonValue::string(row.kind)},
         {"rect", rect_json(row.rect)},
         {"selected", tn::JsonValue::number(row.selected)},
         {"visible", tn::JsonValue::number(row.visible)},
         {"open", tn::JsonValue::number(row.open)}});
}

}  // namespace

tn::JsonValue frame_record_json(const App& app, float pixels_per_point) {
    const ScreenRegions& shown = app.last_regions;
    auto regions = tn::JsonValue::object({});
    // Regions become members of one object under their own names, while rows and texts stay arrays
    // in the order in which the App holds them.
    for (const auto& [name, rect] : shown.regions) regions.append_member(name, rect_json(rect));
    auto rows = tn::JsonValue::array({});
    for (const NavRow& row : shown.navigation_rows) rows.append_item(nav_row_json(row));
    auto texts = tn::JsonValue::array({});
    for (const DrawnText& text : app.drawn.texts) texts.append_item(text_json(text));
    return tn::JsonValue::object({{"pixels_per_point", number(pixels_per_point)},
                                  {"layout", tn::JsonValue::string(std::string(shown.layout))},
                                  {"figures_as_tabs", tn::JsonValue::boolean(shown.figures_as_tabs)},
                                  {"regions", std::move(regions)},
                                  {"navigation_rows", std::move(rows)},
                                  {"texts", std::move(texts)}});
}

tn::Result<void, std::string> write_frame_record(const std::filesystem::path& file, const App& app,
                                                 float pixels_per_point) {
    // The text is complete before the file is opened. Opening with "wb" empties an existing file
    // and keeps the closing newline as one byte on platforms that would translate it.
    const std::string text = tn::json_compact(frame_record_json(app, pixels_per_point)) + "\n";
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr)
        return tn::unexpected(
            fmt::format("could not write {}: {}", file.string(), std::generic_category().message(errno)));
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose stands first in the test so that the file is closed even after a short write. It must
    // be checked too, because buffered bytes may reach the disk only then and a full disk can show
    // up here.
    if (std::fclose(out) != 0 || !written)
        return tn::unexpected(
            fmt::format("could not write {}: the file could not be written", file.string()));
    return {};
}

}  // namespace torven
