// Any bytes as an action line, a region text, a step object and a script: the
// readers must answer without crashing, and an action read from text must come
// back equal through its written form, except where the written form cannot
// carry it (quotes in a caption or title, blanks in a file name or an input
// name, a value that begins with "="), and for the UTF-8 texts that the program
// lets in.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "action/action.hpp"
#include "action/action_args.hpp"
#include "action/action_object.hpp"
#include "action/region_rect.hpp"
#include "automation/script_reader.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool text_survives(const Action& action) {
    if (const auto* caption = std::get_if<act::Caption>(&action))
        return caption->text.find('"') == std::string::npos;
    if (const auto* title = std::get_if<act::Title>(&action))
        return title->text.find('"') == std::string::npos && title->subtitle.find('"') == std::string::npos;
    if (const auto* shot = std::get_if<act::Screenshot>(&action)) return !has_white_space(shot->file);
    if (const auto* set = std::get_if<act::Set>(&action))
        return !has_white_space(set->input) && (set->value.empty() || set->value.front() != '=');
    return true;
}

void check_line(std::string_view text) {
    const auto action = parse_action(text);
    if (!action) {
        check(!action.error().empty());
        return;
    }
    const std::string written = action_text(*action);
    // Lines are checked as UTF-8 where they enter; stray bytes could join into a blank once one is taken out.
    if (!is_valid_utf8(text) || !text_survives(*action)) return;
    const auto again = parse_action(written);
    check(again.has_value());
    check(*again == *action);
    check(action_text(*again) == written);
}

void check_region(std::string_view text) {
    const std::map<std::string, DrawnRect> regions = {{"compute_button", {10.5f, 20.25f, 100, 30}},
                                                      {"input:R1", {0, 0, 1e30f, 5}}};
    for (const float scale : {1.0f, 2.0f}) {
        const auto rect = region_rect_in(regions, text, scale, 1320, 860);
        if (!rect) continue;
        check(rect->width >= 1 && rect->height >= 1);
        check(rect->x < 1320 && rect->y < 860);
        check(rect->width <= 1320 - rect->x && rect->height <= 860 - rect->y);
    }
}

void check_json(std::string_view text) {
    if (auto value = tn::json_parse(text)) {
        if (auto step = parse_action_object(*value)) {
            (void)action_text(step->action);
            check(!step->hold || (*step->hold >= 0 && *step->hold <= 600));
        }
    }
    if (auto script = parse_script(text)) {
        for (const ScriptStep& step : script->steps) (void)action_text(step.action);
        check(!script->scale || (*script->scale >= 0.5f && *script->scale <= 4));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_line(text);
    check_region(text);
    check_json(text);
    return 0;
}
