// The clips are placed by their start frame, not one after another; overlaps add
// up in 32 bits and saturate only when the sums become 16-bit samples.
#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "record/narration_audio.hpp"
#include "record/side_files.hpp"

namespace torven {

namespace {

void put_u16(std::string& out, std::size_t at, std::uint32_t v) {
    out[at] = static_cast<char>(v & 0xFF);
    out[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put_u32(std::string& out, std::size_t at, std::uint32_t v) {
    put_u16(out, at, v & 0xFFFF);
    put_u16(out, at + 2, v >> 16);
}

std::uint64_t rounded_offset(double x) {
    const double r = std::round(x);
    if (!(r > 0)) return 0;
    if (r >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(r);
}

void add_clip(std::vector<std::int32_t>& sums, const PlacedClip& placed, double fps, std::uint32_t rate) {
    const SpokenClip& clip = placed.clip;
    const std::size_t n = clip.samples.size();
    if (n == 0 || clip.rate == 0) return;
    const double t = static_cast<double>(clip.rate) / rate;
    const auto length = static_cast<std::uint64_t>(std::floor(static_cast<double>(n) / t));
    const std::uint64_t s = rounded_offset(static_cast<double>(placed.start) / fps * rate);
    if (s >= sums.size()) return;
    const std::uint64_t count = std::min<std::uint64_t>(length, sums.size() - s);
    std::int32_t* out = sums.data() + s;
    if (clip.rate == rate) {
        for (std::uint64_t j = 0; j < count; ++j) out[j] += clip.samples[j];
        return;
    }
    for (std::uint64_t j = 0; j < count; ++j) {
        const double p = static_cast<double>(j) * t;
        const auto i = static_cast<std::size_t>(p);
        const double a = clip.samples[std::min(i, n - 1)], b = clip.samples[std::min(i + 1, n - 1)];
        out[j] += static_cast<std::int32_t>(std::round((b - a) * (p - static_cast<double>(i)) + a));
    }
}

}  // namespace

std::filesystem::path narration_track_path(const std::filesystem::path& video) {
    return video.parent_path() / (video_stem(video) + ".narration.wav");
}

tn::Result<std::optional<std::filesystem::path>, std::string> write_narration_track(
    const Recorder& recorder, const std::filesystem::path& video) {
    if (recorder.clips.empty()) return std::optional<std::filesystem::path>{};
    const double fps = recorder.fps == 0 ? 1.0 : recorder.fps;
    const std::uint32_t rate = recorder.clips.front().clip.rate;
    const double wanted = std::ceil(static_cast<double>(recorder.frames_written) / fps * rate);
    const auto n = static_cast<std::size_t>(wanted > 0 ? wanted : 0);
    std::vector<std::int32_t> sums(n, 0);
    for (const PlacedClip& placed : recorder.clips) add_clip(sums, placed, fps, rate);
    std::string file(44 + 2 * n, '\0');
    std::memcpy(file.data(), "RIFF", 4);
    put_u32(file, 4, static_cast<std::uint32_t>(36 + 2 * n));
    std::memcpy(file.data() + 8, "WAVEfmt ", 8);
    put_u32(file, 16, 16);
    put_u16(file, 20, 1);
    put_u16(file, 22, 1);
    put_u32(file, 24, rate);
    put_u32(file, 28, 2 * rate);
    put_u16(file, 32, 2);
    put_u16(file, 34, 16);
    std::memcpy(file.data() + 36, "data", 4);
    put_u32(file, 40, static_cast<std::uint32_t>(2 * n));
    for (std::size_t i = 0; i < n; ++i)
        put_u16(file, 44 + 2 * i, static_cast<std::uint16_t>(std::clamp(sums[i], -32768, 32767)));
    const std::filesystem::path track = narration_track_path(video);
    if (auto written = write_text_file(track, file); !written)
        return tn::unexpected(fmt::format("could not write {}: {}", track.string(), written.error()));
    return std::optional<std::filesystem::path>{track};
}

}  // namespace torven
