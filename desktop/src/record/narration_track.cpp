// The clips are placed by their start frame, not one after another; overlaps add
// up in 32 bits and saturate only when the sums become 16-bit samples.
#include <fmt/format.h>
#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "record/narration_audio.hpp"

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

// A clip on the track: its first sample there, its length at the track's rate, and
// t, its rate over the track's.
struct Placement {
    const SpokenClip* clip;
    std::uint64_t start = 0, length = 0;
    double t = 1;
};

// The clip's samples that fall into the block [first, first + sums.size()).
void add_to_block(std::vector<std::int32_t>& sums, std::uint64_t first, const Placement& p, bool same_rate) {
    const std::uint64_t from = std::max(first, p.start),
                        to = std::min(first + sums.size(), p.start + p.length);
    if (from >= to) return;
    const std::vector<std::int16_t>& samples = p.clip->samples;
    std::int32_t* out = sums.data() + (from - first);
    const std::uint64_t j0 = from - p.start, count = to - from;
    if (same_rate) {
        const std::int16_t* in = samples.data() + j0;
        for (std::uint64_t k = 0; k < count; ++k) out[k] += in[k];
        return;
    }
    const std::size_t last = samples.size() - 1;
    for (std::uint64_t k = 0; k < count; ++k) {
        const double x = static_cast<double>(j0 + k) * p.t;
        const auto i = static_cast<std::size_t>(x);
        const double a = samples[std::min(i, last)], b = samples[std::min(i + 1, last)];
        out[k] += static_cast<std::int32_t>(std::round((b - a) * (x - static_cast<double>(i)) + a));
    }
}

// Little-endian 16-bit samples, as the file holds them.
void put_samples(const std::vector<std::int32_t>& sums, std::vector<std::int16_t>& out) {
    out.resize(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i) {
        const auto v = static_cast<std::uint16_t>(std::clamp(sums[i], -32768, 32767));
        out[i] = static_cast<std::int16_t>(
            std::endian::native == std::endian::little ? v : static_cast<std::uint16_t>(v << 8 | v >> 8));
    }
}

std::string wav_header(std::uint32_t rate, std::size_t n) {
    std::string head(44, '\0');
    std::memcpy(head.data(), "RIFF", 4);
    put_u32(head, 4, static_cast<std::uint32_t>(36 + 2 * n));
    std::memcpy(head.data() + 8, "WAVEfmt ", 8);
    put_u32(head, 16, 16);
    put_u16(head, 20, 1);
    put_u16(head, 22, 1);
    put_u32(head, 24, rate);
    put_u32(head, 28, 2 * rate);
    put_u16(head, 32, 2);
    put_u16(head, 34, 16);
    std::memcpy(head.data() + 36, "data", 4);
    put_u32(head, 40, static_cast<std::uint32_t>(2 * n));
    return head;
}

// Samples are mixed a block at a time into sums that stay in the cache and go to
// the file as they are done: a 10-minute track never holds its 80 MB of sums and
// samples in memory at once, whose first touch alone cost more than the mixing.
constexpr std::size_t block_samples = 1 << 16;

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
    std::vector<Placement> placed;
    for (const PlacedClip& c : recorder.clips) {
        if (c.clip.samples.empty() || c.clip.rate == 0) continue;
        const double t = static_cast<double>(c.clip.rate) / rate;
        placed.push_back(
            {&c.clip, rounded_offset(static_cast<double>(c.start) / fps * rate),
             static_cast<std::uint64_t>(std::floor(static_cast<double>(c.clip.samples.size()) / t)), t});
    }
    const std::filesystem::path track = narration_track_path(video);
    const auto failed = [&](int error) {
        return tn::unexpected(
            fmt::format("could not write {}: {}", track.string(), std::generic_category().message(error)));
    };
    std::FILE* file = std::fopen(track.c_str(), "wb");
    if (file == nullptr) return failed(errno);
    (void)std::setvbuf(file, nullptr, _IONBF, 0);  // the blocks go out whole, without a copy
    const std::string head = wav_header(rate, n);
    bool written = std::fwrite(head.data(), 1, head.size(), file) == head.size();
    std::vector<std::int32_t> sums;
    std::vector<std::int16_t> samples;
    for (std::uint64_t first = 0; written && first < n; first += block_samples) {
        sums.assign(std::min<std::uint64_t>(block_samples, n - first), 0);
        for (const Placement& p : placed) add_to_block(sums, first, p, p.clip->rate == rate);
        put_samples(sums, samples);
        written = std::fwrite(samples.data(), 2, samples.size(), file) == samples.size();
    }
    const int error = errno;
    if (std::fclose(file) != 0 || !written) return failed(written ? errno : error);
    return std::optional<std::filesystem::path>{track};
}

}  // namespace torven
