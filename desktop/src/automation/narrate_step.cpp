// One narrated text on the recording: spoken first (cache or program), then
// placed once the narration and caption on screen have ended. A text that is not
// spoken still gets a span from its words, for the subtitles and the script.
#include <fmt/format.h>
#include <cmath>
#include <cstdio>

#include "automation/automation_run.hpp"
#include "cards/unicode_words.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Places one text on the running recording and builds the reply for it. Speech is made first if a
// command is set, then the frames still owed to the previous narration and caption are composed,
// and the new span starts at the frame count reached. The span goes into narration_end_frame,
// which the next call reads to know how long to hold back. Without a clip the length comes from
// the word count, and the reply carries a note with the reason.
tn::JsonValue rounded_seconds(float total) {
    // Rounding is done in double after widening, so 2.34567 is reported as 2.346 without the stray
    // digits of a float. A value that is not finite becomes null.
    const double seconds = std::round(static_cast<double>(total) * 1000) / 1000;
    const auto text = std::isfinite(seconds) ? tn::json_double_text(seconds) : std::nullopt;
    return text ? tn::JsonValue::number_text(*text) : tn::JsonValue::null();
}

std::string silence_reason(const NarrationSettings& settings) {
    return settings.speech_problem.value_or(no_speech_program_text());
}

}  // namespace

tn::Result<tn::JsonValue, std::string> speak_to_wav(Automation& run, std::string_view text,
                                                    const std::optional<std::string>& caption, bool wait) {
    std::optional<SpokenClip> clip;
    if (run.narration.command) {
        auto spoken = synthesise_clip(run.narration, text);
        if (!spoken) return tn::unexpected(spoken.error());
        clip = std::move(*spoken);
    }
    if (!run.recorder) return tn::unexpected(std::string("nothing is being recorded"));
    Recorder& r = *run.recorder;
    // The new text may start only after both the last narration and the caption on screen have
    // ended, whichever is later. Composing up to that frame comes before frames_written is read
    // below, or the two would overlap.
    std::uint64_t until = r.narration_end_frame;
    if (r.caption_overlay) until = std::max(until, r.caption_overlay->end);
    if (auto owed = compose_until(r, until); !owed) return tn::unexpected(owed.error());
    const bool spoken = clip.has_value();
    float seconds = 0;
    if (clip) {
        // 48000 samples at a rate of 24000 last 2 s. A rate of 0 counts as 1 to avoid dividing by
        // zero.
        seconds = static_cast<float>(clip->samples.size()) /
                  static_cast<float>(std::max<std::uint32_t>(clip->rate, 1));
    } else {
        ++r.unspoken_texts;
        const auto words = static_cast<float>(split_unicode_space(text).size());
        // Ten words are given 4 s. One word would get 0.4 s and is raised to 0.8 s, which is also
        // the length for a text without words.
        seconds = std::max(words / 2.5f, 0.8f);
    }
    const std::uint64_t n = r.frames_written;
    const float pad = r.narration.pad;
    const float total = seconds + pad;
    r.narration_end_frame = n + std::max<std::uint64_t>(1, frames_for(r.fps, total));
    // The subtitle keeps at most 0.3 s of the pad: with 2 s of speech and a pad of 0.5 s, the
    // narration ends after 2.5 s but its subtitle after 2.3 s. Both spans last at least one frame.
    const std::uint64_t end =
        n + std::max<std::uint64_t>(1, frames_for(r.fps, seconds + std::min(pad, 0.3f)));
    r.narration_texts.push_back({n, end, trim_unicode_space(text)});
    if (clip) r.clips.push_back({n, std::move(*clip)});
    if (caption && !trim_unicode_space(*caption).empty())
        if (auto shown = draw_caption(r, *caption, total); !shown) return tn::unexpected(shown.error());
    // Without wait the step returns at once and later steps run under the narration; the frames
    // still owed are composed by the next call at the latest.
    if (wait)
        if (auto waited = compose_until(r, r.narration_end_frame); !waited)
            return tn::unexpected(waited.error());
    tn::JsonValue reply = tn::JsonValue::object(
        {{"seconds", rounded_seconds(total)}, {"spoken", tn::JsonValue::boolean(spoken)}});
    if (!spoken) {
        const std::string reason = silence_reason(run.narration);
        reply.append_member(
            "note",
            tn::JsonValue::string(fmt::format(
                "{}: the video stays silent here; the text goes into the subtitles and the narration script",
                reason)));
        // The note goes into each silent reply, but the line on standard error is written once,
        // guarded by a flag in the run.
        if (!run.silent_narration_reported) {
            run.silent_narration_reported = true;
            const std::string line = fmt::format(
                "narration: {}; the video is made silent, with subtitles and a narration script\n", reason);
            (void)std::fwrite(line.data(), 1, line.size(), stderr);
            (void)std::fflush(stderr);
        }
    }
    return reply;
}

}  // namespace torven
