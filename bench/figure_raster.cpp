// Rasterising a figure as the window shows it, at scale 2 (1040 pixels wide), in
// the light and the dark theme: a hand-made 520 x 340 chart with a 200-point
// curve, and each figure the engine draws for a solved request (schematics,
// curves, charts). Fonts are loaded before timing.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <cmath>
#include <string>

#include "ee/subject.hpp"
#include "figures/figure_raster.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace {

// Times torven::rasterise_figure on one synthetic chart and on whatever figures the engine returns
// for three fixed requests. The chart has an ordinary benchmark whose argument selects the theme.
// The engine's figures are not known until the requests are solved, so that happens during static
// initialisation, and one benchmark per figure and theme is registered from the replies. Each
// benchmark body draws its figure once before the timed loop and gives up with an error if that
// draw fails, so the loop repeats a draw that has already worked.
std::string typical_chart() {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340" viewBox="0 0 520 340">)"
        R"(<style>.tnp-axis{stroke:#8a8794;stroke-width:1}.tnp-grid{stroke:#8a879455;stroke-width:0.5})"
        R"(.tnp-tick{fill:#85828f;font-size:11px}.tnp-label{fill:#7f7c8a;font-size:12px})"
        R"(.tnp-curve{fill:none;stroke:#3b82f6;stroke-width:2}</style>)";
    // Eleven grid lines each way: x goes from 50 to 500 in steps of 45 and y from 20 to 300 in
    // steps of 28, so the outermost lines meet the ends of the axis path below.
    for (int i = 0; i <= 10; ++i) {
        const int x = 50 + i * 45;
        const int y = 20 + i * 28;
        svg += fmt::format(R"(<line class="tnp-grid" x1="{}" y1="20" x2="{}" y2="300"/>)", x, x);
        svg += fmt::format(R"(<line class="tnp-grid" x1="50" y1="{}" x2="500" y2="{}"/>)", y, y);
        svg +=
            fmt::format(R"(<text class="tnp-tick" x="{}" y="316" text-anchor="middle">{}</text>)", x, i * 10);
        // SVG y grows downwards, so the labels count down from 1.0 at y = 20 to 0.0 at y = 300.
        // The extra 4 lowers the text baseline so that a label sits level with its line.
        svg += fmt::format(R"(<text class="tnp-tick" x="44" y="{}" text-anchor="end">{:.1f}</text>)", y + 4,
                           1.0 - i * 0.1);
    }
    svg += R"(<path class="tnp-axis" d="M50,20 L50,300 L500,300"/>)";
    svg += R"(<polyline class="tnp-curve" points=")";
    // Dividing by 199 rather than 200 puts the last point at t = 1: the curve starts at 50,300 and
    // ends at x = 500, y = 300 - 280 * (1 - e^-5), about 21.9.
    for (int i = 0; i < 200; ++i) {
        const double t = i / 199.0;
        svg += fmt::format("{:.2f},{:.2f} ", 50 + 450 * t, 300 - 280 * (1 - std::exp(-5 * t)));
    }
    svg += R"("/><text class="tnp-label" x="275" y="334" text-anchor="middle">time t (ms))"
           R"(</text><text class="tnp-label" x="60" y="14">output voltage Vout / Vin</text></svg>)";
    return svg;
}

void figure_raster(benchmark::State& state) {
    const std::string svg = typical_chart();
    const bool dark = state.range(0) != 0;
    if (!torven::rasterise_figure(svg, dark, 2.0F)) {
        state.SkipWithError("the chart did not rasterise");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(torven::rasterise_figure(svg, dark, 2.0F));
}
BENCHMARK(figure_raster)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The figures of a solved request, as the window receives them.
std::vector<std::string> engine_figures(std::string_view request, std::vector<std::string>* slugs) {
    const tn::SubjectModel& model = ee::subject_model();
    (void)tn::solve_json(model, request);
    const auto reply = tn::json_parse(tn::figures_for_request(model, request));
    std::vector<std::string> svgs;
    // A reply that does not parse, or is not an array, gives an empty list, and the request then
    // registers no benchmark.
    if (!reply || !reply->is_array()) return svgs;
    for (const tn::JsonValue& f : reply->items()) {
        const tn::JsonValue* svg = f.find("svg");
        const tn::JsonValue* slug = f.find("slug");
        // An entry without SVG text is dropped together with its slug, while a missing slug is
        // stored as an empty string, so slugs[i] still belongs to svgs[i].
        if (svg == nullptr || !svg->is_string()) continue;
        svgs.push_back(svg->as_string());
        if (slugs != nullptr) slugs->push_back(slug != nullptr && slug->is_string() ? slug->as_string() : "");
    }
    return svgs;
}

// The raw strings need the j delimiter: the last request contains a parenthesis followed by a
// quote, after "not C", which would end a plain raw string there.
constexpr std::string_view figure_requests[] = {
    R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1000 ohm","R2":"2000 ohm"}})j",
    R"j({"key":"series_rlc_impedance","inputs":{"R":"100 ohm","L":"0.05 H","C":"1e-05 F","f":"1000 Hz"}})j",
    R"j({"key":"truth_table_sop","inputs":{"expression":"A and (B or not C)"}})j",
};

// Each figure of each request, one benchmark per figure, named by its slug.
void register_engine_figures() {
    for (std::string_view request : figure_requests) {
        std::vector<std::string> slugs;
        const std::vector<std::string> svgs = engine_figures(request, &slugs);
        for (std::size_t i = 0; i < svgs.size(); ++i) {
            for (const bool dark : {false, true}) {
                // The lambda owns a copy of the SVG because the benchmark runs long after this
                // function has returned and its vectors are gone.
                benchmark::RegisterBenchmark(
                    fmt::format("engine_figure_raster/{}/{}", slugs[i], dark ? "dark" : "light").c_str(),
                    [svg = svgs[i], dark](benchmark::State& state) {
                        if (!torven::rasterise_figure(svg, dark, 2.0F)) {
                            state.SkipWithError("the figure did not rasterise");
                            return;
                        }
                        for (auto _ : state)
                            benchmark::DoNotOptimize(torven::rasterise_figure(svg, dark, 2.0F));
                    })
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
}
// The comma expression exists only for its side effect: initialising this constant registers the
// figures before the library runs its benchmarks. All the requests are therefore solved at every
// start of the program, even when a filter selects other benchmarks.
const bool registered = (register_engine_figures(), true);

}  // namespace
