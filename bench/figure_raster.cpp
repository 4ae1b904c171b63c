// Rasterising a figure as the window shows it: a 520 x 340 chart with a style
// sheet, a grid, axes with labels and a 200-point curve, at scale 2 (1040 x 680
// pixels), in the light and the dark theme. Fonts are loaded before timing.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <cmath>
#include <string>

#include "figures/figure_raster.hpp"

namespace {

std::string typical_chart() {
    std::string svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340" viewBox="0 0 520 340">)"
        R"(<style>.tnp-axis{stroke:#8a8794;stroke-width:1}.tnp-grid{stroke:#8a879455;stroke-width:0.5})"
        R"(.tnp-tick{fill:#85828f;font-size:11px}.tnp-label{fill:#7f7c8a;font-size:12px})"
        R"(.tnp-curve{fill:none;stroke:#3b82f6;stroke-width:2}</style>)";
    for (int i = 0; i <= 10; ++i) {
        const int x = 50 + i * 45;
        const int y = 20 + i * 28;
        svg += fmt::format(R"(<line class="tnp-grid" x1="{}" y1="20" x2="{}" y2="300"/>)", x, x);
        svg += fmt::format(R"(<line class="tnp-grid" x1="50" y1="{}" x2="500" y2="{}"/>)", y, y);
        svg +=
            fmt::format(R"(<text class="tnp-tick" x="{}" y="316" text-anchor="middle">{}</text>)", x, i * 10);
        svg += fmt::format(R"(<text class="tnp-tick" x="44" y="{}" text-anchor="end">{:.1f}</text>)", y + 4,
                           1.0 - i * 0.1);
    }
    svg += R"(<path class="tnp-axis" d="M50,20 L50,300 L500,300"/>)";
    svg += R"(<polyline class="tnp-curve" points=")";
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

}  // namespace
