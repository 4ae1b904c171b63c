// A subject figure made whole: its slug and id from the capability key and kind,
// and its caption completed with the answer's value in SI units and the inputs.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// " In SI units: Vout = 0.5 V."; empty without a finite value and a symbol, or when
// the caption already shows the value's text.
std::string si_sentence(const Answer& answer, std::string_view caption) {
    if (!answer.value || !std::isfinite(*answer.value)) return std::string();
    const std::optional<std::string>& symbol = answer.target ? answer.target : answer.solved_for;
    if (!symbol) return std::string();
    const std::string value_text = figure_number_text(*answer.value, 4);
    if (caption.find(value_text) != std::string_view::npos) return std::string();
    const bool unitless = !answer.unit || answer.unit->empty() || *answer.unit == "1";
    return fmt::format(" In SI units: {} = {}{}{}.", *symbol, value_text, unitless ? "" : " ",
                       unitless ? "" : *answer.unit);
}

}  // namespace

Figure make_model_figure(const FigureContext& context, std::string_view kind, std::string_view title,
                         std::string_view caption, std::string_view body, double height) {
    std::string key_text = context.key;
    std::replace(key_text.begin(), key_text.end(), '_', '-');
    std::string text(caption);
    text += si_sentence(context.answer, caption);
    text += your_inputs_sentence(context.inputs);
    const std::string id = fmt::format("tnm-{}-{}", key_text, kind);
    Figure figure{fmt::format("{}-{}", key_text, kind), std::string(kind), std::string(title), std::string(),
                  text};
    figure.svg = svg_document(id, title, text, body, height);
    return figure;
}

}  // namespace tn
