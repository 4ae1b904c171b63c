// The schematic readers' one out-of-line entry: a choice input's text in ASCII
// lower case.
#include "figures/schematic_values.hpp"

#include <variant>

namespace ee {

std::optional<std::string> choice_text(const tn::FigureContext& context, std::string_view name) {
    const std::optional<tn::TypedInput> input = tn::coerced_input(context, name);
    if (!input) return std::nullopt;
    const std::string* text = std::get_if<std::string>(&*input);
    if (!text) return std::nullopt;
    std::string lower = *text;
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace ee
