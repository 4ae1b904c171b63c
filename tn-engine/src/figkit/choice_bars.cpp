// The bars of one input's choices, the entered choice highlighted.
#include "tn/chart_kit.hpp"

namespace tn {

std::string draw_choice_bars(const std::vector<std::string>& categories, const BarSeries& series,
                             std::optional<std::size_t> highlighted, std::string_view x_title,
                             std::string_view y_title, std::string_view title) {
    std::vector<std::size_t> lit;
    if (highlighted) lit.push_back(*highlighted);
    return draw_bar_chart(categories, {series}, lit, x_title, y_title, title);
}

}  // namespace tn
