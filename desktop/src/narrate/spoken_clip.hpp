// One narration text spoken into a clip: the speech command runs once per
// distinct command and spoken text, and its WAV file is kept in the cache under
// a hash of both. Clips are mono 16-bit, cut to the sound with 50 ms around it.
#pragma once
#include <chrono>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "narrate/narration_settings.hpp"
#include "tn/result.hpp"

namespace torven {

struct SpokenClip {
    std::vector<std::int16_t> samples;
    std::uint32_t rate = 0;  // Hz
};

// Speaks through the settings' command (which must be there), or reads the cached clip.
tn::Result<SpokenClip, std::string> synthesise_clip(const NarrationSettings& settings, std::string_view text);
// FNV-1a 64 of the command's elements and the spoken text, joined by U+0001, as 16 hex digits.
std::string clip_cache_key(const std::vector<std::string>& command, std::string_view spoken);
std::filesystem::path clip_cache_folder(const NarrationSettings& settings);

// A RIFF/WAVE file of 16-bit PCM: its rate, channels and sample bytes (inside the file's bytes).
struct Pcm16Wav {
    std::uint32_t rate = 0;
    std::uint16_t channels = 0;
    std::span<const std::uint8_t> data;
};
// The error is the reason alone ("no data chunk"); the caller names the file.
tn::Result<Pcm16Wav, std::string> read_pcm16_wav(std::span<const std::uint8_t> bytes);
std::vector<std::int16_t> mono_samples(std::span<const std::uint8_t> data, std::uint16_t channels);
std::vector<std::int16_t> trim_silence(std::vector<std::int16_t> samples, std::uint32_t rate);

// One spoken text may take this long; the program is stopped after it.
constexpr std::chrono::seconds speech_limit{120};
// Clip rates above this are refused: a cached file's header decides the track's size.
constexpr std::uint32_t highest_clip_rate = 192000;

}  // namespace torven
