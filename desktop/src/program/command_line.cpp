// Option values are read whole, a leading "+" allowed although from_chars takes
// none; what does not read is left to its default.
#include "program/command_line.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <charconv>

#include "data/model_id.hpp"
#include "program/identity.hpp"
#include "tn/ascii_text.hpp"

namespace torven {

namespace {

// Finds options in the argument list and turns their texts into numbers and recording settings.
// option_value and has_flag search the list afresh on each call and keep no state; the parse
// functions give none for text that does not read, which leaves the choice of a default to their
// caller. read_record_request makes that choice for the frame rate, and merge_record then lays the
// result over a script's own settings.
constexpr std::uint32_t default_fps = 30;
constexpr std::uint32_t max_fps = 120;

// The whole text as a float: digits, an exponent, "inf" or "NaN", with an optional sign.
std::optional<float> read_float(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.front() == '+') return std::nullopt;
    float value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both checks are needed: from_chars succeeds on "1.5abc" but stops before the "a", and that
    // text must not count as 1.5.
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

template <class Unsigned>
std::optional<Unsigned> read_unsigned(std::string_view text) {
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    // With only digits left, the one thing from_chars can still refuse is the range: 4294967296
    // gives none for 32 bits.
    if (text.empty() || !std::all_of(text.begin(), text.end(), tn::ascii_is_digit)) return std::nullopt;
    Unsigned value = 0;
    const auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (err != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::string> option_value(Arguments arguments, std::string_view name) {
    const auto found = std::find(arguments.begin(), arguments.end(), name);
    // The next argument is taken as it is, even when it is an option: "--fps --frames" gives
    // "--frames" as the value, which does not read as a rate, while has_flag still finds the flag.
    if (found == arguments.end() || found + 1 == arguments.end()) return std::nullopt;
    return *(found + 1);
}

bool has_flag(Arguments arguments, std::string_view flag) {
    return std::find(arguments.begin(), arguments.end(), flag) != arguments.end();
}

std::optional<std::pair<float, float>> parse_size(std::string_view text) {
    // Splits at the first x, so "1280x720" gives 1280 and 720, while in "1x2x3" the height "2x3"
    // does not read and the whole is refused.
    const auto x = text.find_first_of("xX");
    if (x == std::string_view::npos) return std::nullopt;
    const auto width = read_float(tn::ascii_trim(text.substr(0, x)));
    const auto height = read_float(tn::ascii_trim(text.substr(x + 1)));
    if (!width || !height) return std::nullopt;
    return std::pair{*width, *height};
}

std::optional<float> parse_scale(std::string_view text) {
    const auto scale = read_float(text);
    // Written as a negated range so that NaN, which read_float accepts, is refused: each
    // comparison with it is false.
    if (!scale || !(*scale >= 0.5f && *scale <= 4.0f)) return std::nullopt;
    return scale;
}

std::optional<std::uint64_t> parse_enlarge(std::string_view text) {
    return read_unsigned<std::uint64_t>(text);
}

RecordSettings read_record_request(Arguments arguments, std::string file) {
    RecordSettings settings;
    settings.file = std::move(file);
    const auto fps_text = option_value(arguments, "--fps");
    const auto fps = fps_text ? read_unsigned<std::uint32_t>(*fps_text) : std::nullopt;
    // A rate outside 1 to 120 is not clamped: 240 gives 30, not 120.
    settings.fps = fps && *fps >= 1 && *fps <= max_fps ? *fps : default_fps;
    settings.frames = has_flag(arguments, "--frames");
    return settings;
}

RecordSettings merge_record(const RecordSettings& script, const RecordSettings& command_line,
                            bool fps_given) {
    RecordSettings merged = script;
    merged.file = command_line.file;
    // command_line.fps holds 30 also when --fps was absent, so the value alone cannot tell;
    // without the flag a script's 60 would drop to 30.
    if (fps_given) merged.fps = command_line.fps;
    merged.frames = script.frames || command_line.frames;
    return merged;
}

std::string version_text() {
    return fmt::format("{} {} (model {})\n", app_title(), version, model_id);
}

std::string usage_text() {
    return fmt::format(
        "usage: {0} [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] [--size WxH] [--renderer dx12|vulkan|gl|opengl] [--screenshot file.png [--enlarge N]]\n"
        "       {0} --script tour.json [--out <folder>] [--headless] [--record video.mp4 [--fps N] [--frames]]\n"
        "       {0} --do \"open the BJT and set R1 to 120 ohm\" [--plan] [--open <model>/<capability>] [--headless]\n"
        "       {0} --control [--out <folder>] [--headless]\n"
        "       {0} --course course.json --out <folder> [--headless] [--only <lesson id>]\n"
        "       {0} --selftest | --version\n",
        app_id());
}

}  // namespace torven
