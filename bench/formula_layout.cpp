// The window's fonts and formulas: building the font atlas at one and at two
// pixels per point (with its size and glyph count), measure_formula over every
// tree of the model index, and the longest equation broken into lines in a
// narrow panel. Layout runs every frame, so these bound the frame's cost.
#include <benchmark/benchmark.h>

#include <functional>

#include "data/model_index.hpp"
#include "math/formula_blocks.hpp"
#include "math/math_layout.hpp"
#include "ui/fonts.hpp"
#include "ui/toolkit_session.hpp"

namespace {

using namespace torven;

void font_atlas(benchmark::State& state) {
    const float pixels_per_point = static_cast<float>(state.range(0));
    AtlasFacts facts;
    for (auto _ : state) {
        ToolkitSession session(800, 600, pixels_per_point);
        facts = font_atlas_facts();
    }
    state.counters["atlas_width"] = facts.width;
    state.counters["atlas_height"] = facts.height;
    state.counters["glyphs"] = static_cast<double>(facts.glyphs);
    state.counters["fonts"] = static_cast<double>(facts.fonts);
}
BENCHMARK(font_atlas)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

ToolkitSession& session() {
    static ToolkitSession shared(800, 600);
    return shared;
}

std::vector<std::pair<const tn::JsonValue*, float>> every_tree() {
    std::vector<std::pair<const tn::JsonValue*, float>> trees;
    for (const auto& [id, cap] : load_model_index(0).caps) {
        if (cap.math) trees.emplace_back(&*cap.math, 21.0f);
        for (const auto& tree : cap.cond_math)
            if (tree) trees.emplace_back(&*tree, 15.5f);
    }
    return trees;
}

void measure_every_tree(benchmark::State& state) {
    session().run_frame([] {});
    const ToolkitFontSet fonts;
    const auto trees = every_tree();
    for (auto _ : state)
        for (const auto& [tree, size] : trees) benchmark::DoNotOptimize(measure_formula(fonts, *tree, size));
    state.counters["trees"] = static_cast<double>(trees.size());
}
BENCHMARK(measure_every_tree)->Unit(benchmark::kMillisecond);

std::size_t node_count(const tn::JsonValue& node) {
    if (!node.is_array()) return 0;
    std::size_t n = node.items().empty() || !node.items()[0].is_string() ? 0 : 1;
    for (const tn::JsonValue& item : node.items()) n += node_count(item);  // rows are arrays of nodes
    return n;
}

void equation_of_the_longest(benchmark::State& state) {
    session().run_frame([] {});
    const ToolkitFontSet fonts;
    // The longest equation that breaks: in a panel a third of its width, it takes the three
    // layouts (whole, per segment, per line).
    const tn::JsonValue* longest = nullptr;
    auto third = [&](const tn::JsonValue& tree) { return measure_formula(fonts, tree, 21)->width / 3; };
    for (const auto& [id, cap] : load_model_index(0).caps) {
        if (!cap.math || equation_line_nodes(fonts, *cap.math, third(*cap.math)).size() < 2) continue;
        if (longest == nullptr || node_count(*cap.math) > node_count(*longest)) longest = &*cap.math;
    }
    if (longest == nullptr) {
        state.SkipWithError("no equation of the index breaks into lines");
        return;
    }
    const float width = third(*longest);
    std::size_t lines = 0;
    for (auto _ : state) lines = equation_lines(fonts, *longest, width, Rgba{}).size();
    state.counters["nodes"] = static_cast<double>(node_count(*longest));
    state.counters["lines"] = static_cast<double>(lines);
}
BENCHMARK(equation_of_the_longest)->Unit(benchmark::kMicrosecond);

}  // namespace
