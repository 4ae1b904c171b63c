// Speaking one clip: the speech command runs with the text on its standard
// input, never in its arguments, and its WAV is trimmed to the sound and cached.
#include "narrate/spoken_clip.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/child_process.hpp"
#include "platform/environment.hpp"
#include "platform/files.hpp"
#include "tn/ascii_text.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Turns a text into a trimmed mono clip, by way of a cache of WAV files. The pronunciations are
// applied first, the key is hashed from the command and the spoken text, and a file already under
// that key is read instead of running the program. Otherwise the program writes a part file, which
// is decoded and then renamed to the final name. Both ways end in the same decoding, mixing and
// trimming, so a cached clip and a new one come out alike. The little-endian readers check no
// bounds; their callers do.
std::uint16_t u16_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
std::uint32_t u32_at(std::span<const std::uint8_t> b, std::size_t at) {
    return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
           (static_cast<std::uint32_t>(b[at + 2]) << 16) | (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
bool tag_at(std::span<const std::uint8_t> b, std::size_t at, const char* tag) {
    return std::memcmp(b.data() + at, tag, 4) == 0;
}

std::string replace_all(std::string text, std::string_view from, std::string_view to) {
    // The search goes on behind the inserted text, so a path that itself contains "{wav}" is not
    // expanded again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string first_line(const std::string& error_output) {
    const std::string decoded = tn::utf8_replace_invalid(error_output);
    // Trimmed before the cut, so blank lines at the start do not hide the message.
    const std::string trimmed(tn::ascii_trim(decoded));
    const std::size_t end = trimmed.find_first_of("\r\n");
    return end == std::string::npos ? trimmed : trimmed.substr(0, end);
}

tn::Result<SpokenClip, std::string> clip_of(const std::string& bytes, const std::filesystem::path& file) {
    const std::span<const std::uint8_t> view(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                             bytes.size());
    auto wav = read_pcm16_wav(view);
    if (!wav) return tn::unexpected(fmt::format("{}: {}", display_path(file), wav.error()));
    // The WAV's data is only a view into the bytes; mixing copies the samples out, so the clip
    // outlives them.
    return SpokenClip{trim_silence(mono_samples(wav->data, wav->channels), wav->rate), wav->rate};
}

tn::Result<SpokenClip, std::string> read_clip(const std::filesystem::path& file) {
    auto bytes = read_whole_file(file.string());
    if (!bytes)
        return tn::unexpected(fmt::format("could not read {}: {}", display_path(file), bytes.error()));
    return clip_of(*bytes, file);
}

// The program speaks into the part file; only a clip that reads is kept under the
// final name, which later runs trust without reading the program again.
tn::Result<SpokenClip, std::string> speak(const std::vector<std::string>& command, const std::string& spoken,
                                          const std::filesystem::path& part,
                                          const std::filesystem::path& wav) {
    // A part file left by an earlier run is not this run's clip.
    std::error_code ignored;
    std::filesystem::remove(part, ignored);
    // The program's standard output is discarded; its error stream is kept for the failure
    // message.
    ChildSpec spec{{}, ChildStream::Pipe, ChildStream::Null, ChildStream::Pipe};
    for (std::size_t i = 0; i < command.size(); ++i)
        spec.argv.push_back(i == 0 ? command[i] : replace_all(command[i], "{wav}", display_path(part)));
    auto child = ChildProcess::start(spec);
    if (!child)
        return tn::unexpected(
            fmt::format("could not start the text-to-speech program {}: {}", command.front(), child.error()));
    // Feeding and ending share one deadline: if the text took 30 s to write, the program has about
    // 90 s left to end.
    const auto deadline = std::chrono::steady_clock::now() + speech_limit;
    auto fed = child->write_input(spoken + "\n", speech_limit);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // The text has been written already, so no input is passed; finish closes the pipe, which
    // tells the program that the text is complete. Time overdrawn is raised to 0, not passed on as
    // negative.
    auto ended = child->finish("", std::max(left, std::chrono::milliseconds(0)));
    // A program that ended before it read the text is reported by how it ended, as when it ends
    // after: which of the two comes first is the system's timing, not the program's fault. Only one
    // that left a clip without reading the text is told so.
    if (!fed && (!ended || ended->timed_out || (ended->status.success() && entry_exists(part))))
        return tn::unexpected("the text-to-speech program did not take the text: " + fed.error());
    if (!ended) return tn::unexpected("text-to-speech: " + ended.error());
    if (ended->timed_out)
        return tn::unexpected(fmt::format(
            "the text-to-speech program did not end within {} s; it was stopped", speech_limit.count()));
    if (!ended->status.success() || !entry_exists(part))
        return tn::unexpected(fmt::format("the text-to-speech program failed ({}): {}",
                                          exit_status_text(ended->status), first_line(ended->error)));
    auto bytes = read_whole_file(part.string());
    if (!bytes)
        return tn::unexpected(fmt::format("could not read {}: {}", display_path(part), bytes.error()));
    // Decoded before the rename: an unreadable file stays under the part name, where the next
    // attempt removes it, and never counts as cached.
    auto clip = clip_of(*bytes, part);
    if (!clip) return clip;
    std::error_code renamed;
    // Both names lie in the same folder, so this is a rename within one file system and the final
    // name appears with its whole content.
    std::filesystem::rename(part, wav, renamed);
    if (renamed)
        return tn::unexpected(fmt::format("could not keep {}: {}", display_path(wav), renamed.message()));
    return clip;
}

}  // namespace

// The command is hashed with "{wav}" still in it, so the key does not depend on where the cache
// lies. Changing an argument, the order of arguments or the spoken text gives another key and so a
// new clip.
std::string clip_cache_key(const std::vector<std::string>& command, std::string_view spoken) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    const auto fold = [&](std::string_view bytes) {
        // The cast keeps bytes from 0x80 up from being sign-extended into the upper bits of the
        // hash. The multiplication is meant to wrap at 64 bits.
        for (const char c : bytes) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    };
    for (const std::string& element : command) {
        // The separator keeps {"ab", "c"} and {"a", "bc"} apart, which would otherwise feed the
        // same bytes.
        fold(element);
        fold("\x01");
    }
    fold(spoken);
    return fmt::format("{:016x}", hash);
}

std::filesystem::path clip_cache_folder(const NarrationSettings& settings) {
    if (settings.cache) return *settings.cache;
    return std::filesystem::path(temp_folder()) / "torven-tts-cache";
}

tn::Result<SpokenClip, std::string> synthesise_clip(const NarrationSettings& settings,
                                                    std::string_view text) {
    if (!settings.command || settings.command->empty()) return tn::unexpected(no_speech_program_text());
    // Replaced before hashing, so a changed rule costs a new clip only for texts it alters.
    const std::string spoken = apply_pronunciations(settings.pronunciations, text);
    const std::string key = clip_cache_key(*settings.command, spoken);
    const std::filesystem::path folder = clip_cache_folder(settings);
    std::error_code made;
    std::filesystem::create_directories(folder, made);
    if (made)
        return tn::unexpected(fmt::format("could not make {}: {}", display_path(folder), made.message()));
    const std::filesystem::path wav = folder / (key + ".wav");
    if (entry_exists(wav)) return read_clip(wav);
    return speak(*settings.command, spoken, folder / (key + ".part.wav"), wav);
}

// Walks the chunks and notes where the format and the data lie, in whichever order they come; a
// repeated chunk replaces the earlier one. The result points into the given bytes, which must
// outlive it.
tn::Result<Pcm16Wav, std::string> read_pcm16_wav(std::span<const std::uint8_t> b) {
    const std::size_t length = b.size();
    if (length < 12 || !tag_at(b, 0, "RIFF") || !tag_at(b, 8, "WAVE"))
        return tn::unexpected(std::string("not a WAV file"));
    std::optional<std::size_t> fmt_at;
    std::optional<std::span<const std::uint8_t>> data;
    // Counted in 64 bits, so a chunk size near 4 GiB cannot wrap the position back into the file.
    for (std::uint64_t at = 12; at + 8 <= length;) {
        const std::uint64_t size = u32_at(b, at + 4);
        if (tag_at(b, at, "fmt ")) fmt_at = at;
        if (tag_at(b, at, "data")) {
            // A size that reaches past the end of the file is cut to the bytes that are there.
            const std::uint64_t end = std::min<std::uint64_t>(at + 8 + size, length);
            data = b.subspan(at + 8, end - (at + 8));
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (length < 20 || !fmt_at) return tn::unexpected(std::string("no fmt chunk"));
    // 8 bytes of chunk header and 16 of format fields; the last one read below, the bit depth,
    // ends exactly there.
    if (*fmt_at + 24 > length) return tn::unexpected(std::string("bad fmt"));
    if (!data) return tn::unexpected(std::string("no data chunk"));
    const std::uint16_t tag = u16_at(b, *fmt_at + 8), channels = u16_at(b, *fmt_at + 10);
    const std::uint32_t rate = u32_at(b, *fmt_at + 12);
    const std::uint16_t bits = u16_at(b, *fmt_at + 22);
    // 1 is plain PCM and 0xFFFE the extensible format, which keeps these fields in the same
    // places.
    if ((tag != 1 && tag != 0xFFFE) || bits != 16 || channels == 0)
        return tn::unexpected(fmt::format("only 16-bit PCM is read (format {}, {} bits)", tag, bits));
    // A rate of 0 would divide the track's length by zero; a huge one would size it past memory.
    if (rate == 0 || rate > highest_clip_rate) return tn::unexpected(std::string("bad fmt"));
    return Pcm16Wav{rate, channels, *data};
}

std::vector<std::int16_t> mono_samples(std::span<const std::uint8_t> data, std::uint16_t channels) {
    const std::size_t c = std::max<std::uint16_t>(channels, 1);
    // An incomplete last frame is dropped: 7 bytes of stereo give one frame of 4.
    const std::size_t frames = data.size() / (2 * c);
    std::vector<std::int16_t> out(frames);
    for (std::size_t f = 0; f < frames; ++f) {
        // 32 bits are enough for the largest channel count: 65535 * 32768 is 2147450880, just
        // below 2^31.
        std::int32_t sum = 0;
        for (std::size_t k = 0; k < c; ++k) sum += static_cast<std::int16_t>(u16_at(data, (f * c + k) * 2));
        // The count is made signed first; dividing by the unsigned one would turn a negative sum
        // into a huge positive number.
        out[f] = static_cast<std::int16_t>(sum / static_cast<std::int32_t>(c));
    }
    return out;
}

std::vector<std::int16_t> trim_silence(std::vector<std::int16_t> samples, std::uint32_t rate) {
    const auto loud = [](std::int16_t s) { return std::abs(static_cast<int>(s)) >= 181; };
    const auto first = std::find_if(samples.begin(), samples.end(), loud);
    // With no loud sample there is nothing to cut to, so the clip keeps its full length.
    if (first == samples.end()) return samples;
    const auto last = std::find_if(samples.rbegin(), samples.rend(), loud);
    // A twentieth of a second: 1102 samples at 22050 Hz.
    const std::size_t m = rate / 20;
    const auto f = static_cast<std::size_t>(first - samples.begin());
    // Turns the distance from the end into an index: of 10 samples with the last loud one 3 from
    // the end, 10 - 1 - 3 = 6.
    const std::size_t l = samples.size() - 1 - static_cast<std::size_t>(last - samples.rbegin());
    const std::size_t from = f > m ? f - m : 0, to = std::min(samples.size(), l + 1 + m);
    // The tail goes first; cutting the front first would shift the samples and make the tail's
    // index wrong.
    samples.erase(samples.begin() + static_cast<std::ptrdiff_t>(to), samples.end());
    samples.erase(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(from));
    return samples;
}

}  // namespace torven
