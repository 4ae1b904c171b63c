// The command line: the options that run_main reads, the launch options that
// the window start and the application get, and the version and usage texts.
// Values that do not read fall back to their defaults without a message.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace torven {

using Arguments = std::span<const std::string>;

// The automation script that a --script run plays; the automation reads it.
struct AutomationScript;
struct NarrationSettings;

// The recording asked for with --record.
struct RecordSettings {
    std::string file;
    std::uint32_t fps = 30;
    float hold = 1.2f;  // seconds
    bool pointer = true;
    bool frames = false;
};

struct LaunchOptions {
    std::optional<std::uint64_t> enlarge;
    std::optional<std::string> open;
    std::optional<std::string> theme;
    std::optional<std::string> ask;
    std::optional<std::string> renderer;
    std::optional<float> scale;
    std::optional<std::pair<float, float>> size;
    // --screenshot: a script of one step that saves the settled window's picture here.
    std::optional<std::string> screenshot;
    // --script: its steps with the command line merged into its settings, and --out.
    std::shared_ptr<const AutomationScript> script;
    // The script's narration settings, read before the window opens.
    std::shared_ptr<const NarrationSettings> narration;
    std::string out = ".";
    bool control = false;  // --control: steps are standard input's lines, each answered with the state report
    bool headless = false;  // SDL's offscreen video: no display needed
};

// The argument after the first one equal to name; none when that one is last.
std::optional<std::string> option_value(Arguments arguments, std::string_view name);
bool has_flag(Arguments arguments, std::string_view flag);

// "WxH" (x or X, blanks around it allowed) as two floats.
std::optional<std::pair<float, float>> parse_size(std::string_view text);
// A float within 0.5 to 4.
std::optional<float> parse_scale(std::string_view text);
// Decimal digits with an optional leading "+", within 64 bits.
std::optional<std::uint64_t> parse_enlarge(std::string_view text);
RecordSettings read_record_request(Arguments arguments, std::string file);
// --record over a script's own "record": the command line's file, its --fps when given,
// the script's hold and pointer, and frames when either asks for them.
RecordSettings merge_record(const RecordSettings& script, const RecordSettings& command_line, bool fps_given);

std::string version_text();
std::string usage_text();

}  // namespace torven
