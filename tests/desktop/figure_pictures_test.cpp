// The figures walk as a person sees it: every capability at its worked example
// and at a few variants, each figure checked on its geometry (texts inside the
// view, apart from each other, off the plotted lines and markers, every legend
// series in sight) and drawn to pixels in both themes. The pictures and one
// contact sheet per figure kind are left in figure_pictures/ beside the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "bridge/capability_record.hpp"
#include "bridge/compute.hpp"
#include "data/model_index.hpp"
#include "ee/subject.hpp"
#include "figure_geometry.hpp"
#include "figures/figure_raster.hpp"
#include "on_worker.hpp"
#include "tn/engine.hpp"
#include "tn/json_text.hpp"

namespace {

// Variants beyond the worked examples: other signs, the other filter and
// connection, four variables with don't-cares, a 16-bit word.
constexpr std::string_view variants[] = {
    R"j({"key":"rc_filter","inputs":{"R":"1 kohm","C":"100 nF","f":"2 kHz","filter":"highpass"}})j",
    R"j({"key":"three_phase_load","inputs":{"VL":"400 V","R":"30 ohm","X":"40 ohm","connection":"delta"}})j",
    R"j({"key":"minterms_to_sop","inputs":{"minterms":"0, 2, 5, 7, 8, 10, 13","variables":"4","dont_cares":"15"}})j",
    R"j({"key":"twos_complement_encode","inputs":{"value":"-1000","bits":"16"}})j",
    R"j({"key":"complex_power","inputs":{"V":"230 V","V_phase":"0","I":"5 A","I_phase":"30"}})j",
    R"j({"key":"thevenin_equivalent","inputs":{"netlist":"V1 1 0 12; R1 1 2 4 kohm; R2 2 0 4 kohm","node_a":"2","node_b":"0"}})j",
};

struct Drawn {
    std::size_t request_index = 0;  // the same slug comes from several requests
    std::string request;
    std::string slug;
    std::string kind;
    std::string svg;
    std::optional<torven::FigureRaster> light, dark;
};

std::vector<std::string> worked_requests() {
    std::vector<std::string> out;
    const auto doc = tn::json_parse(ee::model_pack_text());
    const torven::ModelRow& row = torven::model_rows()[0];
    for (const tn::JsonValue& p : doc->find("procedures")->items()) {
        const auto record = torven::load_capability(p.find("key")->as_string());
        if (!record) continue;
        const torven::ComputeResult result = torven::compute_capability(row, *record);
        if (result.solved) out.push_back(result.request_text);
    }
    for (std::string_view v : variants) out.emplace_back(v);
    return out;
}

std::vector<Drawn> draw_walk() {
    std::vector<Drawn> out;
    const tn::SubjectModel& model = ee::subject_model();
    const std::vector<std::string> requests = worked_requests();
    for (std::size_t index = 0; index < requests.size(); ++index) {
        const std::string& request = requests[index];
        (void)tn::solve_json(model, request);
        const auto reply = tn::json_parse(tn::figures_for_request(model, request));
        if (!reply || !reply->is_array()) continue;
        for (const tn::JsonValue& f : reply->items()) {
            Drawn d;
            d.request_index = index;
            d.request = request;
            d.slug = f.find("slug")->as_string();
            d.kind = f.find("kind")->as_string();
            d.svg = f.find("svg")->as_string();
            d.light = torven::rasterise_figure(d.svg, false, 1.0F);
            d.dark = torven::rasterise_figure(d.svg, true, 1.0F);
            out.push_back(std::move(d));
        }
    }
    return out;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Pictures side by side, three to a row, each at its own size in a 520 x 340 cell or taller.
torven::FigureRaster contact_sheet(const std::vector<const torven::FigureRaster*>& pictures) {
    constexpr std::uint32_t columns = 3;
    std::uint32_t cell_h = 0;
    for (const auto* p : pictures) cell_h = std::max(cell_h, p->height);
    const std::uint32_t rows = static_cast<std::uint32_t>((pictures.size() + columns - 1) / columns);
    torven::FigureRaster sheet;
    sheet.width = std::min<std::uint32_t>(columns * 524, torven::figure_max_side_px);
    sheet.height = std::min<std::uint32_t>(rows * (cell_h + 4), torven::figure_max_side_px);
    sheet.size[0] = static_cast<float>(sheet.width);
    sheet.size[1] = static_cast<float>(sheet.height);
    sheet.pixels.assign(std::size_t{sheet.width} * sheet.height * 4, 255);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const auto& p = *pictures[i];
        const std::uint32_t x0 = static_cast<std::uint32_t>(i % columns) * 524;
        const std::uint32_t y0 = static_cast<std::uint32_t>(i / columns) * (cell_h + 4);
        for (std::uint32_t y = 0; y < p.height && y0 + y < sheet.height; ++y)
            for (std::uint32_t x = 0; x < p.width && x0 + x < sheet.width; ++x) {
                const std::uint8_t* from = &p.pixels[(std::size_t{y} * p.width + x) * 4];
                std::uint8_t* to = &sheet.pixels[(std::size_t{y0 + y} * sheet.width + x0 + x) * 4];
                // Over white, as a page shows it.
                for (int c = 0; c < 3; ++c)
                    to[c] = static_cast<std::uint8_t>((from[c] * from[3] + 255 * (255 - from[3])) / 255);
            }
    }
    return sheet;
}

TEST(FigurePictures, EveryFigureOfTheWalkReadsCleanly) {
    const std::vector<Drawn> walked = torven_test::on_worker(draw_walk);
    ASSERT_FALSE(walked.empty());
    const std::filesystem::path folder = "figure_pictures";
    std::filesystem::remove_all(folder);
    std::map<std::string, std::vector<const torven::FigureRaster*>> families;
    for (const Drawn& d : walked) {
        SCOPED_TRACE(d.slug + " of " + d.request);
        ASSERT_TRUE(d.light && d.dark) << "the renderer could not read the document";
        std::filesystem::create_directories(folder / d.kind);
        const std::string name = std::to_string(d.request_index) + "-" + d.slug;
        write_file(folder / d.kind / (name + ".svg"), d.svg);
        if (const auto png = torven::encode_png(*d.light))
            write_file(folder / d.kind / (name + "-light.png"), *png);
        if (const auto png = torven::encode_png(*d.dark))
            write_file(folder / d.kind / (name + "-dark.png"), *png);
        families[d.kind].push_back(&*d.light);
        for (const std::string& fault : tn_test::geometry_faults(d.svg)) ADD_FAILURE() << fault;
    }
    for (const auto& [kind, pictures] : families)
        if (const auto png = torven::encode_png(contact_sheet(pictures)))
            write_file(folder / ("sheet-" + kind + ".png"), *png);
}

}  // namespace
