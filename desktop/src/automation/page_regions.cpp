// Labels are returned only for regions the last frame drew, so an action names
// a region only while its control is on screen.
#include "automation/page_regions.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "action/action_args.hpp"
#include "app/app.hpp"
#include "automation/perform_action.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"

namespace torven {

namespace {

// Maps an action to the name of the region its control was drawn under, and a region name to a
// rectangle in pixels. label_of proposes a name from the action and the open page, and
// action_region lets it through only if the last frame recorded it. An empty name means that the
// action has no region. The pixel functions pass the same recorded regions to region_rect_in, so
// they depend on a frame having been drawn. Item numbers in names count from 1, while find_item
// returns an index from 0.
std::string item_number(const CapabilityPage* page, const ItemRef& item, std::string_view prefix) {
    if (page == nullptr) return {};
    std::vector<std::string> titles;
    for (const ShownFigure& figure : page->figures) titles.push_back(figure.title);
    const auto index = find_item(item, titles);
    if (!index) return {};
    return fmt::format("{}{}", prefix, *index + 1);
}

// Opening a model alone has no region. A model or capability that cannot be resolved leaves the
// bare prefix, which action_region then looks up like other names.
std::string open_label(const act::Open& a) {
    if (!a.capability) return {};
    const auto model = resolve_model(a.model);
    if (!model) return "capability:";
    const auto key = resolve_capability(*model, *a.capability);
    return key ? "capability:" + *key : "capability:";
}

// The recorded name is returned in its own spelling, since the later lookup is exact: an action
// for "MASS" finds "input:mass". If nothing matches, the name is built from the action's text as
// given.
std::string set_label(const App& app, const act::Set& a) {
    constexpr std::string_view prefix = "input:";
    for (const auto& [name, rect] : app.last_regions.regions) {
        const std::string_view n = name;
        if (n.substr(0, prefix.size()) == prefix && ascii_equal_folded(n.substr(prefix.size()), a.input))
            return name;
    }
    return std::string(prefix) + a.input;
}

// The tests run at compile time for each action type, so a type without a line here, such as
// Scroll or Resize, ends at the empty name. The page may be null, which item_number accepts.
std::string label_of(const App& app, const Action& action) {
    const CapabilityPage* page = capability_page(app);
    return std::visit(
        [&](const auto& a) -> std::string {
            using A = std::decay_t<decltype(a)>;
            if constexpr (std::is_same_v<A, act::Home>) return "home_button";
            if constexpr (std::is_same_v<A, act::Search>) return "search_box";
            if constexpr (std::is_same_v<A, act::Choose>) return fmt::format("result:{}", a.index);
            if constexpr (std::is_same_v<A, act::Open>) return open_label(a);
            if constexpr (std::is_same_v<A, act::Ask>) return "ask_box";
            if constexpr (std::is_same_v<A, act::Set>) return set_label(app, a);
            if constexpr (std::is_same_v<A, act::Find>) return "find";
            if constexpr (std::is_same_v<A, act::Compute>) return "compute_button";
            if constexpr (std::is_same_v<A, act::Reset>) return "reset_button";
            if constexpr (std::is_same_v<A, act::Tab>) return fmt::format("tab:{}", page_tab_name(a.tab));
            if constexpr (std::is_same_v<A, act::ShowFigure>) return item_number(page, a.item, "figure_tab:");
            if constexpr (std::is_same_v<A, act::Enlarge>) return item_number(page, a.item, "figure:");
            if constexpr (std::is_same_v<A, act::NextFigure>) return "next_button";
            if constexpr (std::is_same_v<A, act::PreviousFigure>) return "previous_button";
            if constexpr (std::is_same_v<A, act::Reading>) {
                // Only a reading given by number has a region; one given by title yields none. The
                // list of closest capabilities and the list of other readings are numbered alike,
                // so the recorded regions decide which is meant, with closest taken first.
                const auto* number = std::get_if<std::uint64_t>(&a.item.ref);
                if (number == nullptr) return {};
                const std::string closest = fmt::format("closest:{}", *number);
                if (app.last_regions.regions.contains(closest)) return closest;
                return fmt::format("reading:{}", *number);
            }
            if constexpr (std::is_same_v<A, act::Close>) return "close_button";
            if constexpr (std::is_same_v<A, act::About>) return "about_button";
            if constexpr (std::is_same_v<A, act::Theme>) return "theme_button";
            if constexpr (std::is_same_v<A, act::Nav>) return "nav_button";
            if constexpr (std::is_same_v<A, act::CopyAnswer>) return "copy_button";
            return {};
        },
        action);
}

}  // namespace

std::optional<std::string> action_region(const App& app, const Action& action) {
    std::string label = label_of(app, action);
    // This check keeps a guessed name from leaving the file: the names above say what a control
    // would be called, not that it was drawn.
    if (label.empty() || !app.last_regions.regions.contains(label)) return std::nullopt;
    return label;
}

// Takes the scale and picture size from the caller, so a picture of another size than the present
// window can be measured.
tn::Result<PixelRect, std::string> region_rect(std::string_view name, const App& app, float pixels_per_point,
                                               std::uint32_t width, std::uint32_t height) {
    return region_rect_in(app.last_regions.regions, name, pixels_per_point, width, height);
}

tn::Result<PixelRect, std::string> region_pixel_rect(const App& app, std::string_view name) {
    const float s = app.pixels_per_point;
    // The window size in points is scaled to whole pixels: a width of 1280 at 1.5 pixels per point
    // gives 1920. The product is formed in double before rounding, and a size for which
    // saturate_u32 gives nothing becomes 0.
    const auto width = saturate_u32(std::round(static_cast<double>(s) * app.screen_width)).value_or(0);
    const auto height = saturate_u32(std::round(static_cast<double>(s) * app.screen_height)).value_or(0);
    return region_rect(name, app, s, width, height);
}

}  // namespace torven
