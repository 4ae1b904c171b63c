// Helpers of the schematic tests: a context made from a real solve (or from a
// hand-made answer, for capabilities that have not landed), the subject's
// figures of it, and a small well-formedness check of the SVG documents.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "figures/schematics.hpp"
#include "svg_checks.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"

namespace ee_figures_test {

inline std::vector<tn::NamedInput> text_inputs(
    std::initializer_list<std::pair<const char*, const char*>> items) {
    std::vector<tn::NamedInput> inputs;
    for (const auto& [name, text] : items) inputs.push_back({name, tn::InputValue::text(text)});
    return inputs;
}

// The inputs, the answer and the context over them; kept in place so that the
// context's references stay valid.
class Solved {
  public:
    // A real solve of the capability with the inputs.
    Solved(std::string key, std::vector<tn::NamedInput> inputs,
           const tn::SubjectModel& model = ee::subject_model())
        : model_(model), key_(std::move(key)), inputs_(std::move(inputs)) {
        tn::solve(answer_, model_, key_, inputs_, std::nullopt);
    }
    // A hand-made answer, as a capability that has not landed would give it.
    Solved(std::string key, std::vector<tn::NamedInput> inputs, tn::Answer answer)
        : model_(ee::subject_model()),
          key_(std::move(key)),
          inputs_(std::move(inputs)),
          answer_(std::move(answer)) {}
    Solved(const Solved&) = delete;
    Solved& operator=(const Solved&) = delete;

    const tn::Answer& answer() const { return answer_; }
    tn::Answer& answer() { return answer_; }
    tn::FigureContext& context() {
        if (!context_) context_.emplace(tn::FigureContext{model_, key_, inputs_, answer_, std::nullopt});
        return *context_;
    }
    std::vector<tn::Figure> figures() {
        std::vector<tn::Figure> out;
        ee::draw_figures(out, context());
        return out;
    }

  private:
    const tn::SubjectModel& model_;
    std::string key_;
    std::vector<tn::NamedInput> inputs_;
    tn::Answer answer_{};
    std::optional<tn::FigureContext> context_{};
};

// A solved answer by hand: the SI inputs and the outputs (numbers, or JSON values).
inline tn::Answer made_answer(std::initializer_list<std::pair<const char*, double>> si,
                              std::initializer_list<std::pair<const char*, tn::JsonValue>> values) {
    tn::Answer answer;
    answer.outcome = "SOLVED";
    for (const auto& [symbol, value] : si) answer.si.push_back({symbol, value});
    for (const auto& [symbol, value] : values) answer.values.push_back({symbol, value, ""});
    return answer;
}

inline bool is_well_formed_xml(std::string_view text) {
    return tn_test::xml_well_formed(text);
}

inline bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

inline std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t i = text.find(part); i != std::string_view::npos; i = text.find(part, i + part.size()))
        ++count;
    return count;
}

// What every schematic figure must be: well formed, no non-finite number, the
// slug and kind of its key, the title given.
inline void expect_figure(const tn::Figure& figure, std::string_view slug, std::string_view kind,
                          std::string_view title) {
    EXPECT_EQ(figure.slug, slug);
    EXPECT_EQ(figure.kind, kind);
    EXPECT_EQ(figure.title, title);
    EXPECT_TRUE(is_well_formed_xml(figure.svg)) << figure.svg;
    EXPECT_EQ(figure.svg.find("NaN"), std::string::npos);
    EXPECT_EQ(figure.svg.find("inf\""), std::string::npos);
    EXPECT_EQ(figure.svg.find("=\"inf"), std::string::npos);
    EXPECT_EQ(figure.svg.find("?"), std::string::npos) << "a value was drawn that is not finite";
}

// One drawn text element as draw_text_label writes it.
inline std::string text_element(std::string_view css_class, std::string_view x, std::string_view y,
                                std::string_view anchor, std::string_view text) {
    return "<text class=\"" + std::string(css_class) + "\" x=\"" + std::string(x) + "\" y=\"" +
           std::string(y) + "\" text-anchor=\"" + std::string(anchor) + "\">" + std::string(text) + "</text>";
}

}  // namespace ee_figures_test
