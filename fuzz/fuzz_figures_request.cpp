// Any bytes as a request text, solved and then asked for its figures on the same
// thread, as the window's compute worker does: the reply must be a JSON array of
// figures, each with its five texts in order, a whole SVG document, and no number
// that is not finite. Whatever the request, the figures entry never fails.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_figure(const tn::JsonValue& figure) {
    check(figure.is_object());
    constexpr std::string_view members[] = {"slug", "kind", "title", "svg", "caption"};
    check(figure.members().size() == std::size(members));
    for (std::size_t i = 0; i < std::size(members); ++i) {
        check(figure.members()[i].key == members[i]);
        check(figure.members()[i].value.is_string());
    }
    const std::string& svg = figure.find("svg")->as_string();
    check(svg.starts_with("<svg ") && svg.ends_with("</svg>"));
    for (std::string_view bad : {"NaN", "inf\"", "=\"inf", "=\"-inf"})
        check(svg.find(bad) == std::string::npos);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tn::SubjectModel& model = ee::subject_model();
    (void)tn::solve_json(model, text);
    const auto reply = tn::json_read(tn::figures_for_request(model, text));
    check(reply.has_value() && reply->is_array());
    for (const tn::JsonValue& figure : reply->items()) check_figure(figure);
    return 0;
}
