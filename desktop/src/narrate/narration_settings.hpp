// How a run speaks its narration: the speech command (a script's own, or piper
// with a voice model), the pronunciations, the clip cache, the pause after each
// narration and the loudness target of the track. Read once before the first
// step; a missing program or voice is no error, only a reason for silence.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "narrate/pronunciations.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"

namespace torven {

struct NarrationSettings {
    std::string voice_name;
    Pronunciations pronunciations;
    std::optional<std::vector<std::string>> command;  // "{wav}" stands for the clip file
    std::optional<std::string> speech_problem;        // why there is no command
    std::optional<std::filesystem::path> cache;
    std::optional<float> loudness = -16.0f;  // LUFS; none: no normalisation
    float pad = 0.45f;                       // seconds after each narration
};

// The script's "narration" value (none when it has no such member), its names
// taken relative to the script's folder.
tn::Result<NarrationSettings, std::string> read_narration(const tn::JsonValue* narration,
                                                          const std::filesystem::path& script_folder);
std::filesystem::path resolve_setting_path(const std::filesystem::path& folder, const std::string& path);
std::string voice_name_from_file(const std::filesystem::path& voice);  // "voice-a" for voice-a.onnx
std::string no_speech_program_text();

// A path as the messages show it, what is not UTF-8 as U+FFFD; and whether its entry can be queried.
std::string display_path(const std::filesystem::path& path);
bool entry_exists(const std::filesystem::path& path);

// A probe of "piper --help" that does not end within this has started: piper is there.
constexpr std::chrono::seconds piper_probe_limit{10};

}  // namespace torven
