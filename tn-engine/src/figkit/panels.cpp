// Two chart bodies stacked in one figure, and the short labels of quantities
// and of the outputs a figure plots.
#include <fmt/format.h>

#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Each panel gets its own clip name, CLIPID0 or CLIPID1, which the document
// wrapper later turns into the figure's clip id followed by that digit.
std::string with_clip_name(std::string_view body, std::string_view name) {
    constexpr std::string_view placeholder = "CLIPID";
    std::string out;
    std::size_t at = 0;
    for (std::size_t found = body.find(placeholder); found != std::string_view::npos;
         found = body.find(placeholder, at)) {
        out.append(body.substr(at, found - at));
        out.append(name);
        at = found + placeholder.size();
    }
    out.append(body.substr(at));
    return out;
}

}  // namespace

ChartBody stack_two_panels(std::string_view top, std::string_view bottom) {
    std::string body = R"svg(<g transform="translate(0,0)">)svg" + with_clip_name(top, "CLIPID0") + "</g>";
    body += R"svg(<g transform="translate(0,340)">)svg" + with_clip_name(bottom, "CLIPID1") + "</g>";
    return ChartBody{std::move(body), 680.0};
}

std::string quantity_label(std::string_view name, double value, std::string_view unit) {
    return fmt::format("{} = {}", name, format_quantity(value, unit));
}

std::string selector_label(std::string_view symbol, std::optional<std::size_t> entry) {
    if (!entry) return std::string(symbol);
    return fmt::format("{}[{}]", symbol, *entry + 1);
}

}  // namespace tn
