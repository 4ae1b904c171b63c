// The order of the checks: --version and --help print and exit first; a mode
// this build does not have is refused with status 2 rather than ignored;
// otherwise the window runs, and its workers get two seconds to finish.
#include "run_main.hpp"

#include <fmt/format.h>
#include <cstdio>

#include "action/action_args.hpp"
#include "automation/script_reader.hpp"
#include "course/course_run.hpp"
#include "log/log.hpp"
#include "narrate/narration_settings.hpp"
#include "platform/files.hpp"
#include "platform/memory_reuse.hpp"
#include "program/command_line.hpp"
#include "program/crash_report.hpp"
#include "selftest/selftest.hpp"
#include "window/start_window.hpp"
#include "workers/workers.hpp"

namespace torven {

namespace {

constexpr int status_failed = 1;
constexpr int status_bad_input = 2;
// At the end, workers still inside the engine get this long to finish.
constexpr std::chrono::milliseconds worker_grace{2000};

void write_out(std::FILE* stream, const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

// A script that cannot be read ends the run before any window exists, with
// its message on standard error and nothing on standard output.
std::optional<int> read_script(const std::string& file, LaunchOptions& options) {
    auto text = read_whole_file(file);
    if (!text) {
        write_out(stderr, fmt::format("could not read the script {}: {}\n", file, text.error()));
        return status_bad_input;
    }
    if (!is_valid_utf8(*text)) {
        write_out(stderr, fmt::format("could not read the script {}: the file is not UTF-8 text\n", file));
        return status_bad_input;
    }
    auto script = parse_script(*text);
    if (!script) {
        write_out(stderr, fmt::format("{}: {}\n", file, script.error()));
        return status_bad_input;
    }
    options.script = std::make_shared<const AutomationScript>(std::move(*script));
    return std::nullopt;
}

// The script's narration settings, once the script reads; the clips go into --out unless it names a cache.
std::optional<int> read_script_narration(const std::string& file, LaunchOptions& options) {
    const tn::JsonValue* value = options.script->narration ? &*options.script->narration : nullptr;
    auto settings = read_narration(value, std::filesystem::path(file).parent_path());
    if (!settings) {
        write_out(stderr, fmt::format("{}: narration: {}\n", file, settings.error()));
        return status_bad_input;
    }
    if (!settings->cache) settings->cache = std::filesystem::path(options.out) / "tts-cache";
    options.narration = std::make_shared<const NarrationSettings>(std::move(*settings));
    return std::nullopt;
}

// The command line over the script's settings: each option given wins, a missing one keeps the script's.
void merge_script_settings(Arguments arguments, LaunchOptions& options) {
    auto script = std::make_shared<AutomationScript>(*options.script);
    if (!options.size) options.size = script->size;
    if (!options.scale) options.scale = script->scale;
    if (!options.theme) options.theme = script->theme;
    if (!options.renderer) options.renderer = script->renderer;
    if (auto record = option_value(arguments, "--record")) {
        const RecordSettings asked = read_record_request(arguments, *record);
        const bool fps_given = option_value(arguments, "--fps").has_value();
        script->record = script->record ? merge_record(*script->record, asked, fps_given) : asked;
    }
    options.script = std::move(script);
}

// A typed sentence as a script of one step: carried out, or with --plan only planned. Carried
// out, a --screenshot file is taken after it and --record films it.
std::shared_ptr<const AutomationScript> do_script(Arguments arguments, const std::string& sentence,
                                                  const std::optional<std::string>& screenshot) {
    auto script = std::make_shared<AutomationScript>();
    const bool plan_only = has_flag(arguments, "--plan");
    script->steps.push_back(ScriptStep{act::Intent{sentence, !plan_only}, std::nullopt, true});
    if (plan_only) return script;
    if (screenshot)
        script->steps.push_back(ScriptStep{act::Screenshot{*screenshot, std::nullopt}, std::nullopt, true});
    if (auto record = option_value(arguments, "--record"))
        script->record = read_record_request(arguments, *record);
    return script;
}

LaunchOptions launch_options(Arguments arguments) {
    LaunchOptions options;
    if (auto size = option_value(arguments, "--size")) options.size = parse_size(*size);
    options.theme = option_value(arguments, "--theme");
    if (auto scale = option_value(arguments, "--scale")) options.scale = parse_scale(*scale);
    options.renderer = option_value(arguments, "--renderer");
    options.open = option_value(arguments, "--open");
    options.ask = option_value(arguments, "--ask");
    if (auto enlarge = option_value(arguments, "--enlarge")) options.enlarge = parse_enlarge(*enlarge);
    options.screenshot = option_value(arguments, "--screenshot");
    options.headless = has_flag(arguments, "--headless");
    if (auto out = option_value(arguments, "--out")) options.out = *out;
    return options;
}

int run_course_mode(Arguments arguments, const std::string& course) {
    CourseRequest request;
    request.course_path = course;
    if (auto out = option_value(arguments, "--out")) request.output_folder = *out;
    request.headless = has_flag(arguments, "--headless");
    request.only_ids = only_lesson_ids({arguments.begin(), arguments.end()});
    return run_course(request);
}

int run_window(const LaunchOptions& options) {
    // The workers make and drop large blocks again and again (figures' pixels, the runtime's
    // growing lists and dicts); kept for reuse, they are not faulted in afresh each time.
    keep_large_blocks_for_reuse();
    auto ran = start_window(options);
    if (!ran) {
        append_log(fmt::format("the window could not open: {}", ran.error()));
        write_out(stderr, fmt::format("TORVEN could not open its window: {}\n", ran.error()));
        return status_failed;
    }
    (void)wait_for_workers_before_exit(worker_grace);
    return static_cast<int>(exit_status.load());
}

}  // namespace

int run_main(const std::vector<std::string>& arguments) {
    if (has_flag(arguments, "--version") || has_flag(arguments, "-V")) {
        write_out(stdout, version_text());
        return 0;
    }
    if (has_flag(arguments, "--help") || has_flag(arguments, "-h")) {
        write_out(stdout, usage_text());
        return 0;
    }
    if (has_flag(arguments, "--selftest")) {
        // A native fault still ends the run with its crash report; panics are the self-test's to count.
        install_crash_handlers();
        return run_selftest();
    }
    if (auto course = option_value(arguments, "--course")) {
        install_crash_handlers();
        return run_course_mode(arguments, *course);
    }
    install_crash_handlers();
    LaunchOptions options = launch_options(arguments);
    if (auto script = option_value(arguments, "--script")) {
        if (auto refused = read_script(*script, options)) return *refused;
        if (auto refused = read_script_narration(*script, options)) return *refused;
        merge_script_settings(arguments, options);
        options.screenshot.reset();
        // Replies go to a reader that may stop reading; the run goes on without it.
        ignore_broken_pipe();
        return run_window(options);
    }
    if (has_flag(arguments, "--control")) {
        options.screenshot.reset();
        options.control = true;
        ignore_broken_pipe();
        return run_window(options);
    }
    if (auto sentence = option_value(arguments, "--do")) {
        options.script = do_script(arguments, *sentence, options.screenshot);
        options.screenshot.reset();
        ignore_broken_pipe();
        return run_window(options);
    }
    return run_window(options);
}

}  // namespace torven
