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
#include "child_process.hpp"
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
    R"j({"key":"thevenin_equivalent","inputs":{"netlist":"V1 1 0 12; R1 1 2 4000; R2 2 0 4000","node_a":"2","node_b":"0"}})j",
    // Control: other orders, an unstable loop, a ramp, an uncontrollable pair, light damping.
    R"j({"key":"bode_point","inputs":{"num":"100","den":"1, 12, 20","w":"30 rad/s"}})j",
    R"j({"key":"lead_compensator","inputs":{"z":"2 rad/s","p":"50 rad/s"}})j",
    R"j({"key":"closed_loop_poles","inputs":{"num":"1","den":"1, 2, 5, 0","K":"20"}})j",
    R"j({"key":"routh_hurwitz","inputs":{"coefficients":"1, 1, 4, 30"}})j",
    R"j({"key":"phase_margin","inputs":{"num":"100","den":"1, 10, 0"}})j",
    R"j({"key":"gain_margin","inputs":{"num":"50","den":"1, 6, 5, 0"}})j",
    R"j({"key":"steady_state_error","inputs":{"num":"10","den":"1, 3, 0","input":"ramp"}})j",
    R"j({"key":"state_space_to_tf","inputs":{"A":"[[0, 1, 0], [0, 0, 1], [-6, -11, -6]]","B":"[0, 0, 1]","C":"[1, 0, 0]","D":"0"}})j",
    R"j({"key":"controllability_observability","inputs":{"A":"[[-1, 0], [0, -2]]","B":"[1, 0]","C":"[1, 1]"}})j",
    R"j({"key":"second_order_step","inputs":{"zeta":"0.1","wn":"2 rad/s"}})j",
    R"j({"key":"dc_motor","inputs":{"V":"24 V","R":"2 ohm","Kt":"0.1","Ke":"0.1","T":"0.5 N*m","b":"0.001"}})j",
    // Devices: negative inputs, other sizes, the Zener feeding 1 kohm, a bigger transistor stage.
    R"j({"key":"inverting_amplifier","inputs":{"Rin":"1 kohm","Rf":"100 kohm","Vin":"-0.12 V"}})j",
    R"j({"key":"noninverting_amplifier","inputs":{"Rg":"4.7 kohm","Rf":"47 kohm","Vin":"-0.5 V"}})j",
    R"j({"key":"difference_amplifier","inputs":{"V1":"2 V","V2":"0.5 V","R1":"1 kohm","R2":"3.3 kohm","R3":"1 kohm","R4":"3.3 kohm"}})j",
    R"j({"key":"opamp_integrator","inputs":{"R":"100 kohm","C":"10 nF","Vin":"-1 V","t":"2 ms","V0":"2 V"}})j",
    R"j({"key":"summing_amplifier","inputs":{"V":"0.5, -1, 2, -0.25","R":"1000, 2200, 4700, 1000","Rf":"10 kohm"}})j",
    R"j({"key":"diode_circuit","inputs":{"Vs":"12 V","R":"470 ohm","Is":"1e-12 A","n":"2","VT":"0.02585 V"}})j",
    R"j({"key":"zener_regulator","inputs":{"Vin":"15 V","R":"220 ohm","Vz":"5.1 V","RL":"1 kohm"}})j",
    R"j({"key":"mosfet_saturation","inputs":{"kn":"0.0005","WL":"20","VGS":"5 V","VTH":"1 V","VDS":"10 V"}})j",
    R"j({"key":"bjt_divider_bias","inputs":{"VCC":"20 V","R1":"47 kohm","R2":"10 kohm","RC":"4.7 kohm","RE":"1.2 kohm","beta":"200","VBE":"0.7 V"}})j",
    // Transients: a decay, a falling target, an overdamped and a lightly damped step.
    R"j({"key":"first_order_transient","inputs":{"V0":"10 V","Vf":"0 V","tau":"1 ms","t":"0.5 ms"}})j",
    R"j({"key":"first_order_time_to_value","inputs":{"V0":"12 V","Vf":"2 V","tau":"5 ms","v":"5 V"}})j",
    R"j({"key":"series_rlc_step","inputs":{"R":"200 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"0.01 s"}})j",
    R"j({"key":"series_rlc_step","inputs":{"R":"2 ohm","L":"0.1 H","C":"0.0001 F","V":"12 V","t":"0.02 s"}})j",
};

constexpr std::uint32_t sheet_columns = 3;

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

struct Walk {
    std::vector<Drawn> drawn;
    std::size_t requests = 0;
};

Walk draw_walk() {
    Walk walk;
    std::vector<Drawn>& out = walk.drawn;
    const tn::SubjectModel& model = ee::subject_model();
    const std::vector<std::string> requests = worked_requests();
    walk.requests = requests.size();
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
    return walk;
}

// The picture over a page of that colour, as the window shows it: the PNG keeps
// no alpha, and a faint fill saved bare would show at its full colour.
torven::FigureRaster on_page(const torven::FigureRaster& picture, int r, int g, int b) {
    torven::FigureRaster out = picture;
    const int page[3] = {r, g, b};
    for (std::size_t i = 0; i + 3 < out.pixels.size(); i += 4) {
        const int a = out.pixels[i + 3];
        for (int c = 0; c < 3; ++c)
            out.pixels[i + c] =
                static_cast<std::uint8_t>((out.pixels[i + c] * a + page[c] * (255 - a)) / 255);
        out.pixels[i + 3] = 255;
    }
    return out;
}

// Pictures side by side, three to a row, each at its own size in a 520 x 340 cell or taller.
torven::FigureRaster contact_sheet(const std::vector<const torven::FigureRaster*>& pictures) {
    constexpr std::uint32_t columns = sheet_columns;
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

std::uint32_t sheet_cell_height(const std::vector<const torven::FigureRaster*>& pictures) {
    std::uint32_t cell_h = 0;
    for (const auto* p : pictures) cell_h = std::max(cell_h, p->height);
    return cell_h + 4;
}

// The pictures in runs of as many rows as one sheet holds.
std::vector<std::vector<const torven::FigureRaster*>> sheet_pages(
    const std::vector<const torven::FigureRaster*>& pictures) {
    const std::uint32_t rows =
        std::max<std::uint32_t>(torven::figure_max_side_px / sheet_cell_height(pictures), 1);
    const std::size_t per_sheet = std::size_t{rows} * sheet_columns;
    std::vector<std::vector<const torven::FigureRaster*>> pages;
    for (std::size_t i = 0; i < pictures.size(); i += per_sheet)
        pages.emplace_back(
            pictures.begin() + static_cast<std::ptrdiff_t>(i),
            pictures.begin() + static_cast<std::ptrdiff_t>(std::min(i + per_sheet, pictures.size())));
    return pages;
}

TEST(FigurePictures, ContactSheetsSplitRatherThanCut) {
    // 40 pictures 340 high need 14 rows of 344 px: 4816 px, past the largest side.
    torven::FigureRaster one;
    one.width = 520;
    one.height = 340;
    one.pixels.assign(std::size_t{520} * 340 * 4, 0);
    const std::vector<const torven::FigureRaster*> forty(40, &one);
    const auto pages = sheet_pages(forty);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0].size(), 33u);  // 11 rows of 3: 3784 px
    EXPECT_EQ(pages[1].size(), 7u);
    std::size_t shown = 0;
    for (const auto& page : pages) {
        const torven::FigureRaster sheet = contact_sheet(page);
        EXPECT_LE(sheet.height, torven::figure_max_side_px);
        EXPECT_GE(sheet.height, ((page.size() + 2) / 3) * 344);  // every row whole
        shown += page.size();
    }
    EXPECT_EQ(shown, forty.size());
}

TEST(FigurePictures, EveryFigureOfTheWalkReadsCleanly) {
    const Walk walk = torven_test::on_worker(draw_walk);
    const std::vector<Drawn>& walked = walk.drawn;
    ASSERT_FALSE(walked.empty());
    // A variant that draws nothing has a typing fault of its own and checks nothing.
    for (std::size_t i = walk.requests - std::size(variants); i < walk.requests; ++i)
        EXPECT_TRUE(std::any_of(walked.begin(), walked.end(), [i](const Drawn& d) {
            return d.request_index == i;
        })) << variants[i - (walk.requests - std::size(variants))];
    const std::filesystem::path folder = "figure_pictures";
    std::filesystem::remove_all(folder);
    std::map<std::string, std::vector<const torven::FigureRaster*>> families;
    for (const Drawn& d : walked) {
        SCOPED_TRACE(d.slug + " of " + d.request);
        ASSERT_TRUE(d.light && d.dark) << "the renderer could not read the document";
        std::filesystem::create_directories(folder / d.kind);
        const std::string name = std::to_string(d.request_index) + "-" + d.slug;
        torven_test::write_file(folder / d.kind / (name + ".svg"), d.svg);
        if (const auto png = torven::encode_png(on_page(*d.light, 255, 255, 255)))
            torven_test::write_file(folder / d.kind / (name + "-light.png"), *png);
        if (const auto png = torven::encode_png(on_page(*d.dark, 30, 30, 34)))
            torven_test::write_file(folder / d.kind / (name + "-dark.png"), *png);
        families[d.kind].push_back(&*d.light);
        for (const std::string& fault : tn_test::geometry_faults(d.svg)) ADD_FAILURE() << fault;
    }
    for (const auto& [kind, pictures] : families) {
        // A sheet past the raster's largest side would lose its last rows: split into several.
        const std::vector<std::vector<const torven::FigureRaster*>> sheets = sheet_pages(pictures);
        for (std::size_t page = 0; page < sheets.size(); ++page) {
            const torven::FigureRaster sheet = contact_sheet(sheets[page]);
            EXPECT_LE(sheet.height, torven::figure_max_side_px);
            const std::string suffix = page == 0 ? "" : "-" + std::to_string(page + 1);
            if (const auto png = torven::encode_png(sheet))
                torven_test::write_file(folder / ("sheet-" + kind + suffix + ".png"), *png);
        }
    }
}

}  // namespace
