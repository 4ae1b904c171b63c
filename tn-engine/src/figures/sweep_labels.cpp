// The names under which figures show a swept number.
#include <fmt/format.h>

#include "figures/sweep_inputs.hpp"
#include "tn/figure_kit.hpp"

namespace tn {

// Names a swept number in two ways, by its place in the request for a short label and by its
// description and unit for an axis title.
std::string sweep_input_label(const SweepInput& input) {
    if (input.text_template) return fmt::format("the number in {}", input.input_name);
    if (!input.is_element) return input.input_name;
    if (input.is_matrix) {
        // Guards the division; with 3 columns, index 4 of m reads m[2,2].
        const std::size_t columns = input.row_width == 0 ? 1 : input.row_width;
        return fmt::format("{}[{},{}]", input.input_name, input.entry_index / columns + 1,
                           input.entry_index % columns + 1);
    }
    return fmt::format("{}[{}]", input.input_name, input.entry_index + 1);
}

std::string sweep_axis_title(const SweepInput& input) {
    return titled_with_unit(ellipsize(capitalize_first(input.label), 52), input.unit);
}

}  // namespace tn
