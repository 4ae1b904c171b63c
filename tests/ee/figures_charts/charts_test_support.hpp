// A solved answer of the subject model with the figure context around it, and
// the checks every drawn chart must pass: well-formed SVG, no non-finite number.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "engine/solve.hpp"
#include "figures/schematics.hpp"
#include "figures_charts/figure_charts.hpp"
#include "svg_checks.hpp"
#include "tn/figure.hpp"
#include "tn/json_text.hpp"

namespace charts_test {

// The inputs are one JSON object, member by member in order.
struct Solved {
    std::vector<tn::NamedInput> inputs;
    tn::Answer answer;
    std::unique_ptr<tn::FigureContext> context;

    Solved(std::string_view key, std::string_view inputs_json, std::uint64_t limit = 400,
           const tn::SubjectModel& model = ee::subject_model()) {
        const auto parsed = tn::json_parse(inputs_json);
        if (parsed && parsed->is_object())
            for (const tn::JsonMember& m : parsed->members())
                inputs.push_back({m.key, tn::input_from_json(m.value)});
        tn::solve(answer, model, key, inputs, std::nullopt);
        context = std::make_unique<tn::FigureContext>(
            tn::FigureContext{model, std::string(key), inputs, answer, std::nullopt, 0, limit});
    }
    bool solved() const { return answer.outcome == "SOLVED"; }
};

// A hand-made answer: outputs as a JSON object (member order kept), SI inputs
// as (symbol, value) pairs, and the entered inputs as a JSON object.
struct Handmade {
    std::vector<tn::NamedInput> inputs;
    tn::Answer answer;
    std::unique_ptr<tn::FigureContext> context;

    Handmade(std::string_view key, std::string_view outputs_json, std::vector<tn::SiValue> si,
             std::string_view inputs_json = "{}", std::uint64_t limit = 400,
             const tn::SubjectModel& model = ee::subject_model()) {
        answer.outcome = "SOLVED";
        answer.si = std::move(si);
        if (const auto outputs = tn::json_parse(outputs_json); outputs && outputs->is_object())
            for (const tn::JsonMember& m : outputs->members()) answer.values.push_back({m.key, m.value, ""});
        if (const auto parsed = tn::json_parse(inputs_json); parsed && parsed->is_object())
            for (const tn::JsonMember& m : parsed->members())
                inputs.push_back({m.key, tn::input_from_json(m.value)});
        context = std::make_unique<tn::FigureContext>(
            tn::FigureContext{model, std::string(key), inputs, answer, std::nullopt, 0, limit});
    }
};

// The one figure of a key that draws one; none when its slot is empty.
inline std::optional<tn::Figure> only_figure(tn::FigureContext& context) {
    auto slots = ee::figure_slots(context);
    if (slots.size() != 1) return std::nullopt;
    return slots.front();
}

inline bool is_well_formed_xml(const std::string& svg) {
    return tn_test::xml_well_formed(svg);
}

inline void expect_clean_figure(const tn::Figure& figure) {
    EXPECT_TRUE(is_well_formed_xml(figure.svg)) << figure.slug;
    EXPECT_EQ(figure.svg.find("NaN"), std::string::npos) << figure.slug;
    EXPECT_EQ(figure.svg.find("nan"), std::string::npos) << figure.slug;
    EXPECT_EQ(figure.svg.find("inf\""), std::string::npos) << figure.slug;
    EXPECT_EQ(figure.svg.find("=\"inf"), std::string::npos) << figure.slug;
    EXPECT_EQ(figure.svg.find("=\"-inf"), std::string::npos) << figure.slug;
}

inline std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++n;
    return n;
}

inline bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace charts_test
