// What every schematic does first: read the values it labels from the answer,
// all of them or none, and start its canvas. An entered value is the first
// entry of that symbol in the answer's SI list; a computed one is the output.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures_charts/chart_figures.hpp"  // sig4
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/schematic.hpp"

namespace ee {

// The entered values of the symbols, in order; none when one is missing or not finite.
template <std::size_t N>
std::optional<std::array<double, N>> entered_values(const tn::Answer& answer,
                                                    const std::string_view (&symbols)[N]) {
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<double> v = tn::lookup_number(answer.si, symbols[i]);
        if (!v) return std::nullopt;
        values[i] = *v;
    }
    return values;
}

// The computed outputs of the symbols, in order; none when one is missing or not a finite number.
template <std::size_t N>
std::optional<std::array<double, N>> computed_values(const tn::Answer& answer,
                                                     const std::string_view (&symbols)[N]) {
    std::array<double, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        const std::optional<double> v = tn::output_number(answer, symbols[i]);
        if (!v) return std::nullopt;
        values[i] = *v;
    }
    return values;
}

inline tn::SchematicCanvas schematic_canvas(double height) {
    return tn::SchematicCanvas{.markup = {}, .width = 520.0, .height = height};
}

// The lower-case text of a choice input; none unless it coerces to a text.
std::optional<std::string> choice_text(const tn::FigureContext& context, std::string_view name);

}  // namespace ee
