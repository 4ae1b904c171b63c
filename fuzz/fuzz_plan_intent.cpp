// Any bytes as a typed command, read against a state report: the bytes before
// the first NUL are the sentence, those after it the report's JSON text. When
// that text is no JSON, its first byte picks one of the pages below (none given:
// the divider). The reading must not crash, must give the same answer twice,
// must end in its time (below), and every planned action's text must read back as an
// action of the same text, for the driver reports the plan as those texts. The
// time allowed grows with the sentence (50 ms and 50 µs a byte, instrumented),
// so that a reading that grows faster than its text still stops the run.
#include <time.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "action/action.hpp"
#include "action/action_args.hpp"
#include "intent/plan_intent.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;

void check(bool ok) {
    if (!ok) __builtin_trap();
}

double thread_seconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + 1e-9 * static_cast<double>(now.tv_nsec);
}

// Pages as the window reports them, cut to what the reading looks at: the home
// page, the divider with an answer and figures, the RC filter with its choice
// input and a search on screen, and a page with readings, an enlarged figure
// and a chosen target.
constexpr std::string_view pages[] = {
    R"({"app":{"version":"1.5.0"},"window":{"theme":"light"},"view":"model",
        "model":{"id":"electrical_engineering"},"path":[{"name":"Electrical Engineering"}],
        "search":{"text":"","results":[]},"rects":{"navigation":{},"home":{},"search_box":{}}})",
    R"({"app":{"version":"1.5.0"},"window":{"theme":"dark"},"view":"capability",
        "model":{"id":"electrical_engineering"},
        "capability":{"name":"Voltage divider","open":"electrical_engineering/voltage_divider","tab":"inputs"},
        "path":[{"name":"Electrical Engineering"},{"name":"Voltage divider"}],
        "inputs":{"find":null,"fields":[
          {"symbol":"Vin","meaning":"input voltage","value":"12","unit":"V","unit_default":"V","type":"number"},
          {"symbol":"R1","meaning":"top resistor","value":"1000","unit":"ohm","unit_default":"ohm","type":"number"},
          {"symbol":"R2","meaning":"bottom resistor","value":"2000","unit":"ohm","unit_default":"ohm","type":"number"}]},
        "answer":{"state":"answer","values":[{"symbol":"Vout","meaning":"output voltage","value":"8","unit":"V"}]},
        "figures":{"shown":"all","items":[{"title":"Circuit"},{"title":"Output against the input"}]},
        "explanation":{"text":"The current is the same in both resistors."},
        "rects":{"inputs":{},"answer":{},"figures":{},"figure:1":{},"figure:2":{},"explanation":{}}})",
    R"({"app":{"version":"1.5.0"},"view":"capability","model":{"id":"electrical_engineering"},
        "capability":{"name":"RC filter","open":"electrical_engineering/rc_filter"},
        "search":{"text":"divider","results":[{"name":"Voltage divider","open":"electrical_engineering/voltage_divider"},
          {"name":"Current divider","open":"electrical_engineering/current_divider"},{"name":"Broken"}]},
        "inputs":{"fields":[
          {"symbol":"R","meaning":"resistance","value":"1","unit":"kohm","unit_default":"ohm","type":"number"},
          {"symbol":"C","meaning":"capacitance","value":"100","unit":"nF","unit_default":"F","type":"number"},
          {"symbol":"filter","meaning":"filter type","value":"lowpass","type":"choice","choices":["lowpass","highpass"]},
          {"symbol":"on","meaning":"switch","value":"true","type":"boolean"},
          {"symbol":"big","meaning":"huge","value":"1e308","type":"number"},
          {"symbol":"odd","meaning":"odd","value":"nan","type":"number"}]},
        "answer":{"state":"computing"},"figures":{"shown":"one at a time","current":1,"items":[{"title":"Bode magnitude"}]}})",
    R"({"app":{"version":"1.5.0"},"view":"capability","model":{"id":"electrical_engineering"},
        "capability":{"name":"Voltage divider","open":"electrical_engineering/voltage_divider"},
        "reading":{"other_readings":[{"name":"Current divider"},{"name":"Ohm's law"}]},
        "not_read":{"closest":[{"name":"Voltage divider"}]},
        "inputs":{"find":{"symbol":"R2"},"fields":[{"symbol":"R2","value":"-5","unit":"ohm","type":"number"}]},
        "answer":{"state":"refused","message":"R2 must be positive.","values":[]},
        "figures":{"items":[{"title":"One"},{"title":"Two"},{"title":"Three"}]},"enlarged":{"index":2},
        "about":{}})",
};

tn::JsonValue report_of(std::string_view text) {
    if (auto parsed = tn::json_parse(text)) return std::move(*parsed);
    const std::size_t page = text.empty() ? 1 : static_cast<unsigned char>(text.front()) % std::size(pages);
    auto canned = tn::json_parse(pages[page]);
    check(canned.has_value());
    return std::move(*canned);
}

// The answer as one text, so that two readings compare whole.
std::string written(const std::variant<IntentPlan, std::string>& result) {
    if (const auto* message = std::get_if<std::string>(&result)) return "message\n" + *message;
    const IntentPlan& plan = std::get<IntentPlan>(result);
    std::string out = "plan\n";
    for (const Action& action : plan.actions) out += action_text(action) + "\n";
    if (plan.note) out += "say\n" + *plan.note;
    return out;
}

void check_plan(std::string_view sentence, const IntentPlan& plan, bool utf8) {
    check(!plan.actions.empty() || plan.note.has_value());
    if (plan.note) check(!plan.note->empty() && (!utf8 || is_valid_utf8(*plan.note)));
    for (const Action& action : plan.actions) {
        // A question is asked whole, as typed (stray bytes read as U+FFFD), and alone.
        if (const auto* ask = std::get_if<act::Ask>(&action)) {
            check(plan.actions.size() == 1 && !plan.note && !ask->question.empty());
            check(!utf8 || sentence.find(ask->question) != std::string_view::npos);
        }
        const std::string text = action_text(action);
        check(!utf8 || is_valid_utf8(text));
        // The text form keeps a set's unit inside its value, so the texts are compared, not the actions.
        const auto again = parse_action(text);
        check(again.has_value());
        check(again->index() == action.index() && action_text(*again) == text);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = bytes.find('\0');
    const std::string_view sentence = bytes.substr(0, cut);
    const tn::JsonValue report = report_of(cut == std::string_view::npos ? "" : bytes.substr(cut + 1));
    const bool utf8 = is_valid_utf8(sentence);

    const double allowed = 0.05 + 50e-6 * static_cast<double>(sentence.size());
    double start = thread_seconds();
    auto result = plan_intent(sentence, report);
    // The sanitizers' allocator does its housekeeping on some call now and then: a slow input is slow twice.
    if (thread_seconds() - start >= allowed) {
        start = thread_seconds();
        result = plan_intent(sentence, report);
        check(thread_seconds() - start < allowed);
    }
    check(written(plan_intent(sentence, report)) == written(result));

    if (const auto* message = std::get_if<std::string>(&result)) {
        check(!message->empty() && (!utf8 || is_valid_utf8(*message)));
        return 0;
    }
    check_plan(sentence, std::get<IntentPlan>(result), utf8);
    return 0;
}
