// Every time in the side files is a frame number over the recording's rate, so
// the subtitles, the chapters and the narration list agree with the video to the frame.
#include "record/side_files.hpp"

#include <fmt/format.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "cards/unicode_words.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// Turns a finished recording's texts and chapters into files beside the video and adds a report
// entry for each kind written. write_side_files drives it: timed_texts converts frames to seconds,
// subtitle_text passes those cues through split_cues for both subtitle formats, and write_side
// stores the result. Long texts are cut at sentences first, then at clauses, then between words,
// and short neighbours are joined again. The recorder is only read; the report is the one object
// changed, and an entry goes in only after its files were written.
constexpr std::size_t cue_limit = 84;
// Half of cue_limit, so a full cue can fit on two lines: with a space at position 42 of 84, the
// break leaves 42 and 41 characters.
constexpr std::size_t line_limit = 42;

// Collapses each run of white space, line breaks included, to one space. Subtitle entries end at a
// blank line, so a blank line inside a text would otherwise cut its cue short.
std::string normalise(std::string_view text) {
    std::string out;
    for (const std::string& word : split_unicode_space(text)) {
        if (!out.empty()) out += ' ';
        out += word;
    }
    return out;
}

// Fills each piece greedily with whole words. The 1 added in the test is the joining space: a
// chunk of 78 takes a word of 5 (84) but not one of 6 (85). A word longer than the limit is never
// cut and becomes a piece of its own.
std::vector<std::string> pack_words(const std::string& clause) {
    std::vector<std::string> pieces;
    std::string chunk;
    std::size_t chunk_length = 0;
    for (std::string& word : split_unicode_space(clause)) {
        const std::size_t length = scalar_count(word);
        if (chunk.empty()) {
            chunk = std::move(word);
            chunk_length = length;
        } else if (chunk_length + length + 1 <= cue_limit) {
            chunk += ' ' + word;
            chunk_length += length + 1;
        } else {
            pieces.push_back(std::move(chunk));
            chunk = std::move(word);
            chunk_length = length;
        }
    }
    if (!chunk.empty()) pieces.push_back(std::move(chunk));
    return pieces;
}

// Uses the coarsest cut that fits, so a sentence within the limit is never divided at its commas.
std::vector<std::string> cue_pieces(const std::string& text) {
    std::vector<std::string> pieces;
    for (std::string& sentence : split_at_marks(text, U".!?")) {
        if (scalar_count(sentence) <= cue_limit) {
            pieces.push_back(std::move(sentence));
            continue;
        }
        for (std::string& clause : split_at_marks(sentence, U",;:")) {
            if (scalar_count(clause) <= cue_limit) {
                pieces.push_back(std::move(clause));
                continue;
            }
            for (std::string& piece : pack_words(clause)) pieces.push_back(std::move(piece));
        }
    }
    // Joins neighbours again while they fit, across sentence and clause borders too, so short
    // pieces don't flash by as separate cues. Lengths 30, 40 and 20 give 71 for the first two;
    // adding the third would make 92, so it starts a new cue.
    std::vector<std::string> merged;
    for (std::string& piece : pieces) {
        if (!merged.empty() && scalar_count(merged.back()) + scalar_count(piece) + 1 <= cue_limit)
            merged.back() += ' ' + piece;
        else
            merged.push_back(std::move(piece));
    }
    return merged;
}

// Negative and NaN input gives 0. The upper bound is 2^64, the first double beyond the integer's
// range; converting it or anything larger would be undefined, so such values become the largest
// integer.
std::uint64_t rounded_milliseconds(double seconds) {
    const double ms = std::round(std::max(0.0, seconds) * 1000);
    if (!(ms >= 0)) return 0;
    if (ms >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(ms);
}

// Rounds down where rounded_milliseconds rounds to nearest: 59.9 gives 59, so a clock never shows
// a second that has not been reached. The range guards are the same.
std::uint64_t whole_seconds(double seconds) {
    const double s = std::floor(std::max(0.0, seconds));
    if (!(s >= 0)) return 0;
    if (s >= 18446744073709551616.0) return UINT64_MAX;
    return static_cast<std::uint64_t>(s);
}

tn::JsonValue json_number(double value) {
    const auto text = tn::json_double_text(value);
    return text ? tn::JsonValue::number_text(*text) : tn::JsonValue::null();
}

std::vector<Cue> timed_texts(const Recorder& r, const std::vector<TimedText>& texts) {
    const double fps = r.fps == 0 ? 1.0 : r.fps;
    std::vector<Cue> cues;
    for (const TimedText& t : texts)
        if (!t.text.empty())
            cues.push_back({t.text, static_cast<double>(t.start) / fps, static_cast<double>(t.end) / fps});
    return cues;
}

// The two formats differ in three ways here: VTT has a header line and a dot before the
// milliseconds, while SRT numbers its entries from 1 and uses a comma. Numbers are given after
// splitting, so they run on without gaps.
std::string subtitle_text(const std::vector<Cue>& cues, bool vtt) {
    std::string text = vtt ? "WEBVTT\n\n" : "";
    std::size_t number = 0;
    for (const Cue& cue : split_cues(cues)) {
        if (!vtt) text += fmt::format("{}\n", ++number);
        const char separator = vtt ? '.' : ',';
        text += fmt::format("{} --> {}\n{}\n\n", subtitle_time(cue.start, separator),
                            subtitle_time(cue.end, separator), break_caption_line(cue.text));
    }
    return text;
}

tn::Result<void, std::string> write_side(const std::filesystem::path& path, std::string_view text) {
    if (auto written = write_text_file(path, text); !written)
        return tn::unexpected(fmt::format("could not write {}: {}", path.string(), written.error()));
    return {};
}

tn::JsonValue path_value(const std::filesystem::path& path) {
    return tn::JsonValue::string(path.string());
}

// Needs at least one chapter, because the first is read without a check. Problems are only
// reported; they don't stop the chapter file from being written.
tn::JsonValue chapter_report(const Recorder& r, const std::filesystem::path& file) {
    const double fps = r.fps == 0 ? 1.0 : r.fps;
    const double length = static_cast<double>(r.frames_written) / fps;
    std::vector<tn::JsonValue> list;
    std::vector<tn::JsonValue> problems;
    const auto& chapters = r.chapter_list;
    for (const Chapter& c : chapters) {
        const double seconds = static_cast<double>(c.frame) / fps;
        list.push_back(tn::JsonValue::object({{"seconds", json_number(std::round(seconds * 1000) / 1000)},
                                              {"time", tn::JsonValue::string(clock_text(seconds))},
                                              {"title", tn::JsonValue::string(c.title)}}));
    }
    // The checks compare whole seconds, as the chapter file shows them: chapters at 0.9 s and 10.1
    // s count as 0 and 10 and pass. The signed type lets a chapter that begins after the next one,
    // or after the video's end, give a negative length that is reported as too short instead of
    // wrapping to a huge one.
    const auto floor_of = [&](std::size_t i) {
        return static_cast<std::int64_t>(whole_seconds(static_cast<double>(chapters[i].frame) / fps));
    };
    if (floor_of(0) > 0)
        problems.push_back(
            tn::JsonValue::string(fmt::format("the first chapter starts at {}, not 0:00",
                                              clock_text(static_cast<double>(chapters[0].frame) / fps))));
    if (chapters.size() < 3)
        problems.push_back(tn::JsonValue::string(
            fmt::format("{} chapters; YouTube shows chapters from three", chapters.size())));
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        // The last chapter has no successor, so it is measured to the end of the frames written.
        const std::int64_t next =
            i + 1 < chapters.size() ? floor_of(i + 1) : static_cast<std::int64_t>(whole_seconds(length));
        if (next - floor_of(i) < 10)
            problems.push_back(
                tn::JsonValue::string(fmt::format("\"{}\" is shorter than 10 s", chapters[i].title)));
    }
    const bool ok = problems.empty();
    return tn::JsonValue::object({{"file", path_value(file)},
                                  {"list", tn::JsonValue::array(std::move(list))},
                                  {"youtube_ok", tn::JsonValue::boolean(ok)},
                                  {"problems", tn::JsonValue::array(std::move(problems))}});
}

}  // namespace

// A mark ends a piece only before white space or at the end of the text, so "3.5" stays whole and
// "Wait... what" splits after the third dot. The mark stays with the text before it, and the tail
// is kept even without a mark.
std::vector<std::string> split_at_marks(std::string_view text, std::u32string_view marks) {
    std::vector<std::string> pieces;
    std::string current;
    const auto keep = [&] {
        std::string trimmed = trim_unicode_space(current);
        if (!trimmed.empty()) pieces.push_back(std::move(trimmed));
        current.clear();
    };
    for (std::size_t at = 0; at < text.size();) {
        const Scalar s = scalar_at(text, at);
        current.append(text.substr(at, s.bytes));
        at += s.bytes;
        if (marks.find(s.value) == std::u32string_view::npos) continue;
        if (at >= text.size() || is_white_space(scalar_at(text, at).value)) keep();
    }
    keep();
    return pieces;
}

// Divides time by piece length, without the spaces between pieces. Pieces of 60 and 40 characters
// over 2 s to 12 s give 2 to 8 and 8 to 12.
std::vector<Cue> split_cues(const std::vector<Cue>& inputs) {
    std::vector<Cue> cues;
    for (const Cue& input : inputs) {
        std::string text = normalise(input.text);
        if (scalar_count(text) <= cue_limit) {
            cues.push_back({std::move(text), input.start, input.end});
            continue;
        }
        const std::vector<std::string> pieces = cue_pieces(text);
        std::size_t total = 0;
        for (const std::string& piece : pieces) total += scalar_count(piece);
        if (total == 0) total = 1;
        std::size_t running = 0;
        double start = input.start;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            running += scalar_count(pieces[i]);
            // Each end is worked out from the input's start and the running length, so rounding
            // errors don't add up. The last piece takes the input's end exactly, and each piece
            // starts where the previous one ended, leaving no gap or overlap.
            const double end = i + 1 == pieces.size()
                                   ? input.end
                                   : input.start + static_cast<double>(running) * (input.end - input.start) /
                                                       static_cast<double>(total);
            cues.push_back({pieces[i], start, end});
            start = end;
        }
    }
    return cues;
}

std::string break_caption_line(const std::string& text) {
    const std::size_t length = scalar_count(text);
    if (length <= line_limit) return text;
    const std::size_t half = length / 2;
    // Two measures run side by side: best_at is a byte offset for cutting, while before counts
    // characters for the distance. With 50 characters and spaces at 20 and 28, the distances from
    // 25 are 5 and 3, so 28 wins; on a tie the earlier space stays.
    std::size_t best_at = std::string::npos, best_distance = 0, before = 0;
    for (std::size_t at = 0; at < text.size(); ++before) {
        const Scalar s = scalar_at(text, at);
        if (s.value == U' ') {
            const std::size_t distance = before > half ? before - half : half - before;
            if (best_at == std::string::npos || distance < best_distance) {
                best_at = at;
                best_distance = distance;
            }
        }
        at += s.bytes;
    }
    // A text without a space stays on one line. Otherwise the newline replaces the space, which is
    // a single byte in UTF-8, hence the 1 skipped.
    if (best_at == std::string::npos) return text;
    return text.substr(0, best_at) + "\n" + text.substr(best_at + 1);
}

// The suffix comes without its leading dot and may hold one inside: talk.mp4 with "chapters.txt"
// gives talk.chapters.txt.
std::filesystem::path side_file_path(const std::filesystem::path& video, std::string_view suffix) {
    return video.parent_path() / (video_stem(video) + "." + std::string(suffix));
}

std::string subtitle_time(double seconds, char separator) {
    // Rounding comes before the split into fields so that it carries: 59.9996 s becomes 60000 ms
    // and prints as one minute, not as 59 seconds and 1000 milliseconds.
    const std::uint64_t ms = rounded_milliseconds(seconds);
    return fmt::format("{:02}:{:02}:{:02}{}{:03}", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60, separator,
                       ms % 1000);
}

std::string clock_text(double seconds) {
    const std::uint64_t s = whole_seconds(seconds);
    if (s < 3600) return fmt::format("{}:{:02}", s / 60, s % 60);
    return fmt::format("{}:{:02}:{:02}", s / 3600, s / 60 % 60, s % 60);
}

tn::Result<void, std::string> write_text_file(const std::filesystem::path& path, std::string_view text) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return tn::unexpected(std::generic_category().message(errno));
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // Saved at once, because fclose may overwrite errno.
    const int error = errno;
    // fclose stands first so the file is closed even after a short write. Its result matters too:
    // buffered bytes may reach the disk only here, and a full disk can show up at this point.
    if (std::fclose(file) != 0 || !written)
        return tn::unexpected(std::generic_category().message(written ? errno : error));
    return {};
}

// Stops at the first failure, leaving the files and report entries already made in place.
tn::Result<void, std::string> write_side_files(const Recorder& r, const std::filesystem::path& video,
                                               tn::JsonValue& report) {
    // Narration takes precedence over captions for the subtitles; the two are never mixed.
    const bool narrated = !r.narration_texts.empty();
    const std::vector<Cue> cues = timed_texts(r, narrated ? r.narration_texts : r.caption_texts);
    if (!cues.empty()) {
        const auto srt = side_file_path(video, "srt"), vtt = side_file_path(video, "vtt");
        if (auto written = write_side(srt, subtitle_text(cues, false)); !written) return written;
        if (auto written = write_side(vtt, subtitle_text(cues, true)); !written) return written;
        // The cues figure counts texts before long ones are split, so the files can hold more
        // entries.
        report.append_member(
            "subtitles",
            tn::JsonValue::object({{"srt", path_value(srt)},
                                   {"vtt", path_value(vtt)},
                                   {"cues", tn::JsonValue::number(static_cast<std::int64_t>(cues.size()))},
                                   {"from", tn::JsonValue::string(narrated ? "narration" : "captions")}}));
    }
    if (!r.chapter_list.empty()) {
        const double fps = r.fps == 0 ? 1.0 : r.fps;
        std::string text;
        for (const Chapter& c : r.chapter_list)
            text += fmt::format("{} {}\n", clock_text(static_cast<double>(c.frame) / fps), c.title);
        const auto file = side_file_path(video, "chapters.txt");
        if (auto written = write_side(file, text); !written) return written;
        report.append_member("chapters", chapter_report(r, file));
    }
    if (!r.narration_texts.empty()) {
        const double fps = r.fps == 0 ? 1.0 : r.fps;
        std::string text;
        for (const TimedText& t : r.narration_texts) {
            text += fmt::format("[{} - {}] {}\n", clock_text(static_cast<double>(t.start) / fps),
                                clock_text(static_cast<double>(t.end) / fps), t.text);
            // The spoken form is listed only where the pronunciations change the text, so the
            // script shows both what was written and what the voice was given.
            const std::string spoken = apply_pronunciations(r.narration.pronunciations, t.text);
            if (spoken != t.text) text += fmt::format("    spoken: {}\n", spoken);
        }
        const auto file = side_file_path(video, "narration.txt");
        if (auto written = write_side(file, text); !written) return written;
        const bool spoken = !r.clips.empty();
        tn::JsonValue narration = tn::JsonValue::object(
            {{"texts", tn::JsonValue::number(static_cast<std::int64_t>(r.narration_texts.size()))},
             {"script", path_value(file)},
             {"spoken", tn::JsonValue::number(static_cast<std::int64_t>(r.clips.size()))},
             {"voice", spoken ? tn::JsonValue::string(r.narration.voice_name) : tn::JsonValue::null()}});
        // Added only when some text went unspoken; the recorded speech problem is the reason
        // given, with a general text when there is none.
        if (r.unspoken_texts >= 1)
            narration.append_member(
                "note",
                tn::JsonValue::string(fmt::format(
                    "{}: {} of {} texts were not spoken (their time is estimated from the words); the "
                    "subtitles and the narration script are written",
                    r.narration.speech_problem.value_or(no_speech_program_text()), r.unspoken_texts,
                    r.narration_texts.size())));
        report.append_member("narration", std::move(narration));
    }
    return {};
}

}  // namespace torven
