// The figures entry's reading of a request and writing of its figures, and the
// one place where an engine renderer's body becomes a numbered Figure.
#include "figures/figures_entry.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/request.hpp"
#include "figures/figure_plan.hpp"
#include "json/json.hpp"
#include "json/json_stream.hpp"
#include "tn/ascii_text.hpp"
#include "tn/figure_kit.hpp"

namespace tn {
namespace {

// Reads a request text into a FigureRequest, turns rendered bodies into numbered figures and
// writes finished figures as a JSON array. Reading is lenient: text that is not JSON gives none,
// while an unusable budget, time or clock just falls back to absent or the default. The length of
// the caller's list is the only figure counter, so all engine figures of one request must go
// through the same list.
constexpr std::size_t max_engine_figures = 4;
constexpr double engine_figure_height = 340.0;

// Only digits as written: "2.0", "1e3" and "-3" are no budget, though they read as numbers.
std::optional<std::uint64_t> budget_of(const JsonValue* member) {
    if (!member || !member->is_number()) return std::nullopt;
    const std::string& text = member->number_text();
    if (!std::all_of(text.begin(), text.end(), ascii_is_digit)) return std::nullopt;
    std::uint64_t n = 0;
    // A value above the 64-bit range is reported as an error, so 18446744073709551616 counts as no
    // budget instead of wrapping to 0.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Unlike the budget, this takes a number in any JSON spelling, so "1e3" is 1000 ms. Zero, negative
// and non-finite values count as absent.
std::optional<double> ms_of(const JsonValue* member) {
    if (!member || !member->is_number()) return std::nullopt;
    const double ms = json_number_to_double(member->number_text());
    if (!std::isfinite(ms) || !(ms > 0.0)) return std::nullopt;
    return ms;
}

}  // namespace

std::optional<FigureRequest> read_figure_request(std::string_view request_text) {
    Result<JsonValue, JsonError> doc = json_read(json_without_byte_order_mark(request_text));
    if (!doc) return std::nullopt;
    EngineRequest request = request_from_json(*doc);
    // Keeps the first 64 inputs. The identity below is still computed from the parsed document,
    // not from this shortened list.
    if (request.inputs.size() > max_request_inputs)
        request.inputs.erase(request.inputs.begin() + max_request_inputs, request.inputs.end());
    // The values are matched to the fields by position, so their order must follow FigureRequest.
    // The request's members are moved out here and must not be read afterwards.
    FigureRequest figures{std::move(request.key),
                          std::move(request.inputs),
                          std::move(request.target),
                          budget_of(request_member(*doc, "budget")),
                          ms_of(request_member(*doc, "ms")),
                          true,
                          canonical_request(*doc)};
    if (const JsonValue* clock = request_member(*doc, "clock"); clock && clock->is_bool())
        figures.clock = clock->as_bool();
    return figures;
}

std::string figures_json(std::span<const Figure> figures) {
    // Room for the texts and about one escape in eight bytes, as an SVG's quotes
    // need, so that the array is not copied again as it grows.
    std::size_t room = 128;
    // The 64 covers one object's braces, keys, quotes and commas, about 55 bytes. The total is
    // only an estimate: with more escapes the string simply grows.
    for (const Figure& figure : figures)
        room += figure.slug.size() + figure.kind.size() + figure.title.size() + figure.caption.size() +
                figure.svg.size() + figure.svg.size() / 8 + 64;
    std::string out;
    out.reserve(room);
    JsonStream json(out);
    json.begin_array();
    for (const Figure& figure : figures) {
        json.begin_object();
        json.key("slug").string(figure.slug);
        json.key("kind").string(figure.kind);
        json.key("title").string(figure.title);
        json.key("svg").string(figure.svg);
        json.key("caption").string(figure.caption);
        json.end_object();
    }
    json.end_array();
    return out;
}

void add_engine_figure(std::string_view inputs_sentence, std::string_view figure_key,
                       std::vector<Figure>& engine_list, std::string_view kind,
                       const std::optional<FigureBody>& rendered) {
    // An absent body uses up no number, so the numbers stay consecutive.
    if (!rendered || engine_list.size() >= max_engine_figures) return;
    const std::size_t n = engine_list.size() + 1;
    // The inputs sentence is joined before the SVG is built, so the document and the Figure carry
    // the same caption.
    std::string caption = rendered->caption + std::string(inputs_sentence);
    std::string svg = svg_document(fmt::format("tnr-{}-{}", figure_key, n), rendered->title, caption,
                                   rendered->body, engine_figure_height);
    // The caption may be moved only now, after svg_document has read it. With two figures in the
    // list and key "k", this one gets slug "k-live-3" and id "tnr-k-3".
    engine_list.push_back({fmt::format("{}-live-{}", figure_key, n), std::string(kind), rendered->title,
                           std::move(svg), std::move(caption)});
}

}  // namespace tn
