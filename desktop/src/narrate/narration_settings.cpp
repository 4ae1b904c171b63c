// The narration settings read from the script and the environment: a script's
// command wins over piper, and every path is resolved against the script's folder.
#include "narrate/narration_settings.hpp"

#include <fmt/format.h>
#include <charconv>
#include <cmath>

#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "tn/json_text.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// A member of another type counts as absent, so the caller moves on to its next source without an
// error.
const tn::JsonValue* text_member(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* value = object.find(key);
    return value != nullptr && value->is_string() ? value : nullptr;
}

// Plain decimals of the shortest round trip: 1.0 as "1", 1e-7 as "0.0000001".
std::string plain_double(double value) {
    // Fixed notation can need over 300 digits on either side of the point; 400 characters hold any
    // finite double, which is why the result's error code is not looked at.
    char buffer[400];
    const auto done = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    std::string text(buffer, done.ptr);
    return text == "-0" ? "0" : text;
}

// Failures to read or parse are prefixed with the file's name; a message from parse_pronunciations
// is passed on as it is.
tn::Result<Pronunciations, std::string> read_pronunciation_file(const std::filesystem::path& file) {
    auto text = read_whole_file(file.string());
    if (!text) return tn::unexpected(fmt::format("could not read {}: {}", display_path(file), text.error()));
    auto value = tn::json_parse_described(*text);
    if (!value) return tn::unexpected(fmt::format("{}: {}", display_path(file), value.error()));
    return parse_pronunciations(*value);
}

// piper on the search path: started at all, whatever it answers, means it is there.
bool piper_on_path() {
    // All three streams are Null, and the exit status is not consulted, only whether the run gave
    // a result.
    auto probe = run_child({{"piper", "--help"}, ChildStream::Null, ChildStream::Null, ChildStream::Null}, "",
                           piper_probe_limit);
    return probe.has_value();
}

}  // namespace

std::string display_path(const std::filesystem::path& path) {
    return tn::utf8_replace_invalid(path.string());
}

bool entry_exists(const std::filesystem::path& path) {
    std::error_code error;
    // The error_code overload turns a failed lookup, such as a folder that may not be entered,
    // into false where the plain one would throw.
    return std::filesystem::exists(path, error) && !error;
}

std::string no_speech_program_text() {
    return "no text-to-speech program";
}

std::filesystem::path resolve_setting_path(const std::filesystem::path& folder, const std::string& path) {
    const std::filesystem::path given = path;
    // With no script folder a relative path stays relative, and so is looked up from the working
    // directory.
    if (given.is_absolute() || folder.empty()) return given;
    return folder / given;
}

std::string voice_name_from_file(const std::filesystem::path& voice) {
    const std::string name = voice.filename().string();
    if (name.empty()) return "";
    std::string stem = name;
    const auto dot = name.rfind('.');
    // Cuts the last extension, but keeps a name whose only dot is its first character. The loop
    // below then removes what is left of a double ending: "amy.onnx.json" becomes "amy.onnx" and
    // then "amy".
    if (name != ".." && dot != std::string::npos && dot != 0) stem = name.substr(0, dot);
    while (stem.ends_with(".onnx")) stem.resize(stem.size() - 5);
    return tn::utf8_replace_invalid(stem);
}

// Bad values in the script are returned as errors. A missing program or voice is not: the settings
// come back with speech_problem set and no command, so the rest of them remain usable. What does
// not depend on the speech program is read first, so that every early return of settings carries
// it.
tn::Result<NarrationSettings, std::string> read_narration(const tn::JsonValue* narration,
                                                          const std::filesystem::path& script_folder) {
    // Lets a script without narration take the same path as an empty object, so the environment
    // variables still apply.
    const tn::JsonValue empty = tn::JsonValue::object({});
    const tn::JsonValue& n = narration != nullptr ? *narration : empty;
    if (!n.is_object())
        return tn::unexpected(std::string(
            "\"narration\" is an object: {\"piper\": ..., \"voice\": ..., \"pronunciations\": ...}"));
    NarrationSettings settings;
    if (const tn::JsonValue* pad = n.find("pad")) {
        // Both ends are allowed. A pad that is present but is not a finite number is refused too;
        // only an absent one keeps the default.
        const auto value = tn::json_finite_number(pad);
        if (!value || *value < 0 || *value > 5)
            return tn::unexpected(std::string("\"pad\" is 0 to 5 seconds"));
        settings.pad = static_cast<float>(*value);
    }
    if (const tn::JsonValue* loudness = n.find("loudness")) {
        // null and false switch the setting off, -23 is accepted, and -3 or true is refused.
        // Leaving the member out keeps the default.
        const auto value = tn::json_finite_number(loudness);
        if (loudness->is_null() || (loudness->is_bool() && !loudness->as_bool()))
            settings.loudness.reset();
        else if (value && *value >= -40 && *value <= -5)
            settings.loudness = static_cast<float>(*value);
        else
            return tn::unexpected(std::string("\"loudness\" is -40 to -5 LUFS, or false"));
    }
    // A file named in "pronunciations" wins over the inline rules of "pronunciation"; the two are
    // not merged.
    if (const tn::JsonValue* file = text_member(n, "pronunciations")) {
        auto rules = read_pronunciation_file(resolve_setting_path(script_folder, file->as_string()));
        if (!rules) return tn::unexpected(rules.error());
        settings.pronunciations = std::move(*rules);
    } else if (const tn::JsonValue* inline_rules = n.find("pronunciation")) {
        auto rules = parse_pronunciations(*inline_rules);
        if (!rules) return tn::unexpected(rules.error());
        settings.pronunciations = std::move(*rules);
    }
    // The script's path is resolved against its folder, while the environment's is taken as it
    // stands. The same holds for the program and voice below.
    if (const tn::JsonValue* cache = text_member(n, "cache"))
        settings.cache = resolve_setting_path(script_folder, cache->as_string());
    else if (auto from_env = env_value("TORVEN_TTS_CACHE"))
        settings.cache = *from_env;
    const tn::JsonValue* voice_name = text_member(n, "voice_name");
    // A "command" that is not a list is passed over and piper is tried. Items that are not texts
    // are dropped, and a list with none left is an error.
    if (const tn::JsonValue* command = n.find("command"); command != nullptr && command->is_array()) {
        std::vector<std::string> words;
        for (const tn::JsonValue& item : command->items())
            if (item.is_string()) words.push_back(item.as_string());
        if (words.empty())
            return tn::unexpected(
                std::string("\"command\" is a list: the program and its arguments, with {wav} for the file"));
        // Must come before the move on the next line, which empties words.
        settings.voice_name = voice_name != nullptr ? voice_name->as_string() : words.front();
        settings.command = std::move(words);
        // Returns before any piper lookup, so a script with its own command needs neither piper
        // nor a voice.
        return settings;
    }
    std::optional<std::string> program, voice;
    if (const tn::JsonValue* piper = text_member(n, "piper"))
        program = resolve_setting_path(script_folder, piper->as_string()).string();
    else
        program = env_value("TORVEN_PIPER");
    if (const tn::JsonValue* model = text_member(n, "voice"))
        voice = resolve_setting_path(script_folder, model->as_string()).string();
    else
        voice = env_value("TORVEN_PIPER_VOICE");
    if (program) {
        // A program that was named but is missing ends the search here; piper on the PATH is not
        // tried in its place.
        if (!entry_exists(*program)) {
            settings.speech_problem =
                fmt::format("the Piper program {} is not there", display_path(*program));
            return settings;
        }
    } else if (piper_on_path()) {
        // The bare name is kept, so starting it relies on the search path again, as the probe did.
        program = "piper";
    } else {
        settings.speech_problem =
            "no text-to-speech program was found (\"piper\" in the script's narration, TORVEN_PIPER, or piper "
            "on the PATH)";
        return settings;
    }
    // Checked after the program, so when both are missing the message is about the program.
    if (!voice) {
        settings.speech_problem =
            "no voice is given (\"voice\" in the script's narration, or TORVEN_PIPER_VOICE)";
        return settings;
    }
    if (!entry_exists(*voice)) {
        settings.speech_problem = fmt::format("the voice {} is not there", display_path(*voice));
        return settings;
    }
    // Each element is one argument, so paths with spaces need no quoting. "{wav}" stays in the
    // list as a placeholder for the output file.
    std::vector<std::string> command = {display_path(*program), "--model", display_path(*voice),
                                        "--output_file",        "{wav}",   "--quiet"};
    // Options follow the order of this list, not the script's. Members that are not numbers are
    // left out without an error; a length_scale of 1.0 adds "--length_scale" and "1".
    for (const char* option : {"length_scale", "noise_scale", "noise_w", "speaker", "sentence_silence"}) {
        const tn::JsonValue* value = n.find(option);
        if (value == nullptr || !value->is_number()) continue;
        if (const auto number = tn::json_finite_number(value)) {
            command.push_back(fmt::format("--{}", option));
            command.push_back(plain_double(*number));
        }
    }
    settings.command = std::move(command);
    // Without a name in the script the voice is called after its model file.
    settings.voice_name = voice_name != nullptr ? voice_name->as_string() : voice_name_from_file(*voice);
    return settings;
}

}  // namespace torven
