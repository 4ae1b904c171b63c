// Every wait is a state tested once a frame; nothing here blocks the frame.
// Each step is answered by exactly one JSON line, and a script's run ends with
// the done line, the exit status and the window's close. A step begins only in
// the frame after the one that answered the step before it.
#include <fmt/format.h>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <system_error>

#include "action/action_args.hpp"
#include "app/app.hpp"
#include "automation/automation_run.hpp"
#include "automation/frame_record.hpp"
#include "automation/page_regions.hpp"
#include "automation/state_report.hpp"
#include "cards/unicode_words.hpp"
#include "intent/plan_intent.hpp"
#include "program/exit_status.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using namespace std::chrono_literals;

// A strict wait needs both this quiet time and more than settle_frames frames. At 60 frames a
// second the time decides; at 10 a second the frame count does.
constexpr auto settle_time = 120ms;
constexpr std::uint32_t settle_frames = 5;
// The error text in go_on_after_idle spells out 120 s, so the two must change together.
constexpr auto idle_timeout = 120s;
constexpr auto picture_timeout = 20s;
constexpr auto size_timeout = 10s;
// Whichever limit is passed first, this count or size_timeout, ends the wait for a size.
constexpr std::uint32_t size_frames = 600;

constexpr std::string_view video_only_note = "not recording: this shows only in a video";
constexpr std::string_view not_utf8_line = "the line is not UTF-8 text (lines are read as UTF-8)";
constexpr std::string_view size_note = "the window could not take that size here (the screen may be smaller)";

// Allocated once and not deleted, so the lock outlives static destruction and a late line can
// still take it. The same holds for the sink below.
std::mutex& sink_lock() {
    static auto* lock = new std::mutex;
    return *lock;
}

// An empty function means standard output. Read or replace it only while holding sink_lock, as
// write_line and set_reply_sink do.
std::function<void(std::string_view)>& reply_sink() {
    static auto* sink = new std::function<void(std::string_view)>;
    return *sink;
}

// Write and flush failures are dropped: a closed standard output never stops a run.
void write_line(const tn::JsonValue& line) {
    // The newline is part of the text, so a sink receives it too.
    const std::string text = tn::json_compact(line) + "\n";
    // Held while the sink runs, which keeps lines from different threads whole. The mutex is not
    // recursive: a sink that called set_reply_sink or wrote a line itself would deadlock.
    std::lock_guard hold(sink_lock());
    if (reply_sink()) {
        reply_sink()(text);
        return;
    }
    (void)std::fwrite(text.data(), 1, text.size(), stdout);
    (void)std::fflush(stdout);
}

tn::JsonValue count(std::uint64_t n) {
    return tn::JsonValue::number(static_cast<std::int64_t>(n));
}

// A whole measure written as a JSON float: 1600 as 1600.0.
tn::JsonValue whole_float(double x) {
    // Null stands in when json_double_text has no text for the value.
    const double rounded = std::round(x);
    const auto text = tn::json_double_text(rounded);
    return text ? tn::JsonValue::number_text(*text) : tn::JsonValue::null();
}

tn::JsonValue note_reply(std::string_view note) {
    return tn::JsonValue::object({{"note", tn::JsonValue::string(std::string(note))}});
}

// Ends a step whose action is already done. While recording, the wait is strict whatever `wait`
// says, and a picture is then taken and held for `hold` seconds before the value is reported.
// Without a recorder `hold` plays no part, and a false `wait` lets the reply go out at the next
// frame.
void finish_step_after_idle(Automation& run, bool wait, tn::JsonValue value, float hold, Instant now) {
    if (run.recorder) {
        run.state = AwaitIdle{TakePicture{HoldFrames{std::move(value), nullptr, hold}}, now, now, 0, true};
        return;
    }
    run.state = AwaitIdle{ReportResult{std::move(value)}, now, now, 0, wait};
}

void enter_await_idle(Automation& run, AfterIdle then, Instant now) {
    run.state = AwaitIdle{std::move(then), now, now, 0, true};
}

bool is_png_name(const std::filesystem::path& path) {
    // Lower-cased first, so "shot.PNG" passes as well.
    return ascii_lower(path.extension().string()) == ".png";
}

// Beside the file, then renamed over it: a write that fails half-way leaves the old file whole.
tn::Result<void, std::string> write_in_place(const std::filesystem::path& path, std::string_view bytes) {
    std::filesystem::path beside = path;
    // The suffix is added to the whole name, so the temporary file lies in the same directory and
    // the rename need not cross file systems.
    beside += ".part";
    std::FILE* file = std::fopen(beside.c_str(), "wb");
    if (file == nullptr) return tn::unexpected(std::generic_category().message(errno));
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Saved at once, because fclose may overwrite errno.
    const int error = errno;
    // fclose stands first in the condition so that the file is closed even after a short write.
    // Its result matters too: buffered bytes may reach the disk only here, and a full disk then
    // shows up now.
    if (std::fclose(file) != 0 || !written) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return tn::unexpected(written ? std::string("the file could not be written")
                                      : std::generic_category().message(error));
    }
    std::error_code renamed;
    std::filesystem::rename(beside, path, renamed);
    if (renamed) {
        std::error_code ignored;
        std::filesystem::remove(beside, ignored);
        return tn::unexpected(renamed.message());
    }
    return {};
}

// The rectangle is clamped to the image: x = 90 and width 30 in an image 100 wide keep 10 columns.
// An origin past the edge gives an empty picture and not a read outside the buffer. Pixels are 4
// bytes each, with rows packed without padding.
FigureRaster cut(const FigureRaster& image, const PixelRect& r) {
    const std::uint32_t x = std::min(r.x, image.width), y = std::min(r.y, image.height);
    const std::uint32_t w = std::min(r.width, image.width - x), h = std::min(r.height, image.height - y);
    FigureRaster out;
    out.width = w;
    out.height = h;
    out.pixels.resize(std::size_t{w} * h * 4);
    for (std::uint32_t row = 0; row < h; ++row) {
        const auto from =
            image.pixels.begin() + static_cast<std::ptrdiff_t>((std::size_t{y + row} * image.width + x) * 4);
        std::copy(from, from + static_cast<std::ptrdiff_t>(std::size_t{w} * 4),
                  out.pixels.begin() + static_cast<std::ptrdiff_t>(std::size_t{row} * w * 4));
    }
    return out;
}

// Every way out of here writes one step reply, which also sets the next state, so each failure
// must return right after it. The region is found in the pixels of the whole picture and is cut
// out before encoding; the width and height replied are those of the cut.
void save_screenshot(Automation& run, App& app, const SaveScreenshot& purpose, const WindowPicture& picture) {
    auto image = picture_to_rgba(picture);
    if (!image) return write_step_reply(run, app, tn::unexpected(image.error()));
    if (purpose.region) {
        auto rect = region_rect(*purpose.region, app, picture.pixels_per_point, image->width, image->height);
        if (!rect) return write_step_reply(run, app, tn::unexpected(rect.error()));
        *image = cut(*image, *rect);
    }
    const std::string shown = purpose.path.string();
    const auto failed = [&](std::string_view why) {
        write_step_reply(run, app, tn::unexpected(fmt::format("could not save {}: {}", shown, why)));
    };
    // Tested before the encoding, so a wrong extension costs no work and touches no file.
    if (!is_png_name(purpose.path)) return failed("pictures are written as .png files");
    const auto png = encode_png_fast(*image);
    if (!png) return failed("the picture could not be encoded");
    if (auto written = write_in_place(purpose.path, *png); !written) return failed(written.error());
    // Comes after the picture is in place: if the record fails, the step reports an error while
    // the .png stays on disk.
    if (run.frame_record) {
        auto record = write_frame_record(*run.frame_record, app, picture.pixels_per_point);
        if (!record) return write_step_reply(run, app, tn::unexpected(record.error()));
    }
    write_step_reply(run, app,
                     tn::JsonValue::object(
                         {{"file", tn::JsonValue::string(shown)},
                          {"width", count(image->width)},
                          {"height", count(image->height)},
                          {"renderer", tn::JsonValue::string(std::string(renderer_name(app.renderer)))}}));
}

// Runs when the first window picture has arrived; that picture is handed to start_recording. The
// settings come from the purpose, filled in when the step was taken.
void begin_recording(Automation& run, App& app, const BeginRecording& purpose, const WindowPicture& picture) {
    auto image = picture_to_rgba(picture);
    if (!image) return write_step_reply(run, app, tn::unexpected(image.error()));
    auto recorder =
        start_recording({purpose.path.string(), purpose.fps, purpose.hold, purpose.pointer, purpose.frames},
                        app.dark, *image);
    if (!recorder) return write_step_reply(run, app, tn::unexpected(recorder.error()));
    // Stored before the reply is written, because write_step_reply adds video_seconds only when
    // the run has a recorder.
    run.recorder = std::move(*recorder);
    run.recorder->narration = run.narration;
    write_step_reply(run, app,
                     tn::JsonValue::object({{"recording", tn::JsonValue::string(purpose.path.string())},
                                            {"width", count(run.recorder->video_width)},
                                            {"height", count(run.recorder->video_height)},
                                            {"fps", count(run.recorder->fps)}}));
}

// The end of each recorded step and of each typed prefix: the recorder gets the new picture, then
// frames of it for the hold time. Without a recorder only the continuation or the reply remains.
void hold_picture(Automation& run, App& app, const HoldFrames& purpose, const WindowPicture& picture) {
    if (run.recorder) {
        auto image = picture_to_rgba(picture);
        if (!image) return write_step_reply(run, app, tn::unexpected(image.error()));
        if (auto taken = take_window_picture(*run.recorder, *image); !taken)
            return write_step_reply(run, app, tn::unexpected(taken.error()));
        run.recorder->dark = app.dark;
        if (auto held = hold_frames(*run.recorder, purpose.hold); !held)
            return write_step_reply(run, app, tn::unexpected(held.error()));
    }
    // A continuation replaces the reply. Typing and the revealing of an input use it to pass
    // through a picture in the middle of a step; their value is null and is dropped, so the step
    // still has one reply.
    if (purpose.next) {
        run.state = purpose.next->state;
        return;
    }
    write_step_reply(run, app, purpose.value);
}

void use_picture(Automation& run, App& app, const PicturePurpose& purpose, const WindowPicture& picture) {
    if (const auto* save = std::get_if<SaveScreenshot>(&purpose))
        return save_screenshot(run, app, *save, picture);
    if (const auto* begin = std::get_if<BeginRecording>(&purpose))
        return begin_recording(run, app, *begin, picture);
    // std::get throws on another alternative, so a new kind of purpose needs its own test above
    // this line.
    hold_picture(run, app, std::get<HoldFrames>(purpose), picture);
}

// Pending steps go before the source: a plan's actions and a step put back for a second try run
// before the script continues. For a control channel this yields nothing more, and take_step reads
// the channel itself.
std::optional<ScriptStep> next_step(Automation& run) {
    if (!run.pending.empty()) {
        ScriptStep step = std::move(run.pending.front());
        run.pending.pop_front();
        return step;
    }
    if (auto* queue = std::get_if<ScriptQueue>(&run.source)) {
        if (queue->steps.empty()) return std::nullopt;
        ScriptStep step = std::move(queue->steps.front());
        queue->steps.pop_front();
        return step;
    }
    return std::nullopt;
}

// Success becomes null, which adds no keys of its own to the reply.
StepResult done_or_error(const tn::Result<void, std::string>& done) {
    if (!done) return tn::unexpected(done.error());
    return tn::JsonValue::null();
}

// A region's rectangle as fractions of the recorder's picture; a side of 0 counts as 1.
tn::Result<NormRect, std::string> region_fractions(const App& app, const Recorder& recorder,
                                                   std::string_view region) {
    // The pixel rectangle is divided by the size of the recorder's current picture: x = 320 in a
    // picture 1600 wide becomes 0.2.
    auto rect = region_pixel_rect(app, region);
    if (!rect) return tn::unexpected(rect.error());
    const auto pw = static_cast<float>(std::max<std::uint32_t>(recorder.picture.width, 1));
    const auto ph = static_cast<float>(std::max<std::uint32_t>(recorder.picture.height, 1));
    return NormRect{static_cast<float>(rect->x) / pw, static_cast<float>(rect->y) / ph,
                    static_cast<float>(rect->width) / pw, static_cast<float>(rect->height) / ph};
}

// A card with a spoken text stays as long as its narration, when that is longer.
StepResult titled(Automation& run, const App& app, const act::Title& title) {
    // The speech is made before the card is drawn, since its length can stretch the card: 3
    // seconds with a narration of 4.2 give 4.2. A narration without a usable "seconds" counts as 0
    // and leaves the card's own time.
    float seconds = title.seconds.value_or(3.0f);
    tn::JsonValue narration = tn::JsonValue::null();
    if (title.narrate) {
        auto spoken = speak_to_wav(run, *title.narrate, std::nullopt, false);
        if (!spoken) return tn::unexpected(spoken.error());
        const auto length = tn::json_finite_number(spoken->find("seconds"));
        seconds = std::max(seconds, static_cast<float>(length.value_or(0)));
        narration = std::move(*spoken);
    }
    run.recorder->dark = app.dark;
    if (auto drawn = draw_title_card(*run.recorder, title.text, title.subtitle, seconds, title.chapter);
        !drawn)
        return tn::unexpected(drawn.error());
    // The narration's own object becomes the reply; without speech it is null.
    return narration;
}

// Needs a running recorder, which driver_step checks before it calls this. The closing std::get
// takes whatever is left to be a Highlight, so another overlay must be handled above it.
StepResult recorded_overlay(Automation& run, App& app, const Action& action) {
    Recorder& recorder = *run.recorder;
    if (const auto* caption = std::get_if<act::Caption>(&action))
        return done_or_error(
            draw_caption(recorder, caption->text, caption->seconds.value_or(caption_seconds(caption->text))));
    if (const auto* title = std::get_if<act::Title>(&action)) return titled(run, app, *title);
    if (const auto* narrate = std::get_if<act::Narrate>(&action))
        return speak_to_wav(run, narrate->text, narrate->caption, narrate->block);
    if (const auto* chapter = std::get_if<act::Chapter>(&action))
        return done_or_error(mark_chapter(recorder, chapter->title));
    if (const auto* zoom = std::get_if<act::Zoom>(&action)) {
        // Stays empty when the step names no region, and animate_zoom then receives no rectangle.
        std::optional<NormRect> rect;
        if (zoom->region) {
            auto found = region_fractions(app, recorder, *zoom->region);
            if (!found) return tn::unexpected(found.error());
            rect = *found;
        }
        return done_or_error(animate_zoom(recorder, rect, zoom->seconds.value_or(0.9f)));
    }
    const auto& highlight = std::get<act::Highlight>(action);
    auto rect = region_fractions(app, recorder, highlight.region);
    if (!rect) return tn::unexpected(rect.error());
    return done_or_error(show_highlight(recorder, *rect, highlight.seconds.value_or(1.5f)));
}

// The pointer glides to the control the action uses and clicks it; nothing when
// no recording runs, its pointer is off, or the control is not on screen.
tn::Result<void, std::string> move_pointer(Automation& run, const App& app, const Action& action) {
    if (!run.recorder || !run.recorder->draw_pointer) return {};
    Recorder& recorder = *run.recorder;
    const auto label = action_region(app, action);
    if (!label) return {};
    auto rect = region_fractions(app, recorder, *label);
    if (!rect) return tn::unexpected(rect.error());
    // For a search or a question the pointer aims at 86% of the width and 60% of the height of the
    // region; other controls are hit in the middle.
    const bool typed =
        std::holds_alternative<act::Search>(action) || std::holds_alternative<act::Ask>(action);
    const NormPoint target{rect->x + (typed ? 0.86f : 0.5f) * rect->width,
                           rect->y + (typed ? 0.6f : 0.5f) * rect->height};
    // The glide begins where the last one ended; the first one begins at a fixed spot below the
    // middle of the picture.
    const NormPoint start = recorder.pointer.value_or(NormPoint{0.5f, 0.62f});
    // At least one frame, because n divides the loop counter below.
    const std::uint64_t n = std::max<std::uint64_t>(1, frames_for(recorder.fps, 0.7f));
    const std::uint64_t c = recorder.frames_written;
    // Counted in video frames from c: the highlight starts halfway through the glide and ends 1.4
    // seconds after the pointer arrives.
    recorder.highlight = Highlight{*rect, c + n / 2, c + n + frames_for(recorder.fps, 1.4f)};
    recorder.pointer_target = *rect;
    for (std::uint64_t i = 1; i <= n; ++i) {
        const float t = std::min(1.0f, static_cast<float>(i) / static_cast<float>(n));
        // Eases in and out: t = 0.25 gives 0.0625 * 2.5 = 0.156, 0.5 gives 0.5, and 1 gives
        // exactly 1, so the last frame has the pointer on its target.
        const float e = t * t * (3 - 2 * t);
        recorder.pointer = NormPoint{start.x + (target.x - start.x) * e, start.y + (target.y - start.y) * e};
        if (auto frame = composite_frame(recorder); !frame) return frame;
    }
    // Stamped after the loop, so that the click belongs to the pointer's arrival; the hold that
    // follows gives it frames to show in.
    recorder.click = Click{target, recorder.frames_written};
    return hold_frames(recorder, 0.35f);
}

// The input a recorded Set names, when it is on the page but its row is not on screen.
std::optional<std::string> input_to_reveal(const Automation& run, const App& app, const act::Set& set) {
    // Nothing to reveal on a window without a capability page, for an unknown input, or for a row
    // already on screen. Symbols are compared without regard to ASCII case, and the page's own
    // spelling is returned.
    const CapabilityPage* page = capability_page(app);
    if (page == nullptr) return std::nullopt;
    const auto input = std::ranges::find_if(page->record.inputs, [&](const InputField& field) {
        return ascii_lower(field.symbol) == ascii_lower(set.input);
    });
    if (input == page->record.inputs.end()) return std::nullopt;
    if (action_region(app, act::Set{input->symbol, set.value, set.unit})) return std::nullopt;
    // One try per step: perform_recorded notes the step's text before it retries. Without this
    // test a row that stays off screen would send the step round for ever.
    if (run.revealed_step == run.step_text) return std::nullopt;
    return input->symbol;
}

// Called by take_step for actions the driver does not do itself while a recording runs. Off-screen
// inputs are revealed first, then the pointer moves, then text is typed or the action is performed
// at once.
void perform_recorded(Automation& run, App& app, const ScriptStep& step, float hold, Instant now) {
    const Action& action = step.action;
    if (const auto* set = std::get_if<act::Set>(&action)) {
        if (const auto symbol = input_to_reveal(run, app, *set)) {
            // Marks the input and puts the step back, to be taken again once the row can be on
            // screen.
            set_marked_input(app, *symbol);
            run.revealed_step = run.step_text;
            // take_step has counted the step and will count it again: step 7 goes back to 6 here
            // and becomes 7 on the second try.
            if (step.counted) --run.step_count;
            run.pending.push_front(step);
            // The picture with the revealed row is held for 0.4 seconds. Its continuation is
            // DriverIdle, so the next frame takes the step from the pending queue and no reply is
            // written in between.
            enter_await_idle(run,
                             TakePicture{HoldFrames{tn::JsonValue::null(),
                                                    std::make_shared<DriverBox>(DriverIdle{}), 0.4f}},
                             now);
            return;
        }
    }
    // The pointer goes before the action, so the video shows the click ahead of its effect.
    if (auto moved = move_pointer(run, app, action); !moved)
        return write_step_reply(run, app, tn::unexpected(moved.error()));
    const auto* search = std::get_if<act::Search>(&action);
    const auto* ask = std::get_if<act::Ask>(&action);
    const std::string typed = search ? search->text : ask ? ask->question : std::string();
    // Text of white space alone is not typed out; the action is performed directly below.
    if (!trim_unicode_space(typed).empty()) {
        std::deque<std::string> prefixes = typing_prefixes(typed);
        // The prefixes share 1.6 seconds: four of them are held 0.4 seconds each.
        const float delay = 1.6f / static_cast<float>(std::max<std::size_t>(1, prefixes.size()));
        ScriptStep resolved = step;
        // The hold worked out in take_step is stored in the step, because type_next finishes it
        // many frames later.
        resolved.hold = hold;
        run.state = Typing{std::move(prefixes), std::move(resolved), delay, ask != nullptr};
        return;
    }
    StepResult result = perform_action(app, action);
    if (!result) return write_step_reply(run, app, result);
    if (run.recorder) run.recorder->dark = app.dark;
    finish_step_after_idle(run, step.wait, std::move(*result), hold, now);
}

// One prefix a frame-settle: the field shows it, and the picture is held for the delay.
void type_next(Automation& run, App& app, Typing typing, Instant now) {
    // With all prefixes shown, the action itself is performed, and only now does the step get its
    // result. Until then just the text fields have changed.
    if (typing.prefixes.empty()) {
        StepResult result = perform_action(app, typing.step.action);
        if (!result) return write_step_reply(run, app, result);
        return finish_step_after_idle(run, typing.step.wait, std::move(*result),
                                      typing.step.hold.value_or(run.hold), now);
    }
    std::string prefix = std::move(typing.prefixes.front());
    typing.prefixes.pop_front();
    if (typing.ask) {
        app.ask_text = prefix;
    } else {
        app.searching = prefix;
        // The selection goes back to the first entry with each prefix, since the text it belonged
        // to has changed.
        app.search_selection = 0;
    }
    // Read before `typing` is moved into the continuation.
    const float delay = typing.delay;
    // The rest of the typing travels as the continuation of the held picture. The cycle is Typing,
    // AwaitIdle, AwaitPicture, a held picture, then Typing again, until no prefix is left.
    auto next = std::make_shared<DriverBox>(DriverBox{std::move(typing)});
    enter_await_idle(run, TakePicture{HoldFrames{tn::JsonValue::null(), std::move(next), delay}}, now);
}

// The actions the driver carries out itself, in the order of the step table.
bool driver_step(Automation& run, App& app, const ScriptStep& step, float hold, Instant now) {
    const Action& action = step.action;
    if (const auto* resize = std::get_if<act::Resize>(&action)) {
        (void)perform_action(app, action);
        // await_size answers this step from the size the window really reaches.
        run.state = AwaitSize{now, resize->width, resize->height, 0, hold};
    } else if (const auto* wait = std::get_if<act::Wait>(&action)) {
        // Video time is frames: a recorded wait adds them at once instead of sleeping.
        if (run.recorder) {
            auto held = hold_milliseconds(*run.recorder, wait->milliseconds);
            write_step_reply(run, app,
                             held ? StepResult(tn::JsonValue::null()) : tn::unexpected(held.error()));
            return true;
        }
        run.state =
            Sleep{ReportResult{tn::JsonValue::null()}, now + std::chrono::milliseconds(wait->milliseconds)};
    } else if (std::holds_alternative<act::WaitIdle>(action)) {
        // A strict wait in any case; step.wait is not consulted.
        enter_await_idle(run, ReportResult{tn::JsonValue::null()}, now);
    } else if (const auto* shot = std::get_if<act::Screenshot>(&action)) {
        // output_path also creates the directories, so these exist before the wait begins.
        enter_await_idle(run, TakePicture{SaveScreenshot{output_path(run.out_dir, shot->file), shot->region}},
                         now);
    } else if (const auto* state = std::get_if<act::State>(&action)) {
        std::optional<std::filesystem::path> file;
        if (state->file) file = output_path(run.out_dir, *state->file);
        // Here step.wait does count: without it the state is read at the next frame, even of a
        // busy window.
        run.state = AwaitIdle{ReportState{std::move(file)}, now, now, 0, step.wait};
    } else if (std::holds_alternative<act::Quit>(action)) {
        write_step_reply(run, app, tn::JsonValue::null());
        // The reply comes first, so the quit's own line stands before the lines that close the
        // recording and the run. The test keeps a run that the reply has already ended from being
        // finished twice.
        if (!std::holds_alternative<DriverDone>(run.state)) finish_automation(run);
    } else if (const auto* intent = std::get_if<act::Intent>(&action)) {
        enter_await_idle(run, RunPlan{intent->sentence, intent->run}, now);
    } else if (const auto* start = std::get_if<act::RecordStart>(&action)) {
        if (run.recorder) {
            write_step_reply(
                run, app, tn::unexpected(std::string("a recording is running already (record stop first)")));
        } else {
            // The rate is kept in the run, so later recordings use it until another step names
            // one.
            if (start->fps) run.fps = *start->fps;
            enter_await_idle(run,
                             TakePicture{BeginRecording{output_path(run.out_dir, start->file), run.fps,
                                                        run.hold, run.pointer, run.frames}},
                             now);
        }
    } else if (std::holds_alternative<act::RecordStop>(action)) {
        if (!run.recorder) {
            write_step_reply(run, app, tn::unexpected(std::string("nothing is being recorded")));
        } else {
            // Taken out of the run before it is finished: the reply then carries no video_seconds,
            // and finish_automation cannot close the same recording again if the report fails.
            Recorder recorder = std::move(*run.recorder);
            run.recorder.reset();
            auto report = finish_recording(std::move(recorder));
            if (!report) return write_step_reply(run, app, tn::unexpected(report.error())), true;
            write_step_reply(run, app, tn::JsonValue::object({{"recording", std::move(*report)}}));
        }
    } else if (std::holds_alternative<act::Caption>(action) || std::holds_alternative<act::Title>(action) ||
               std::holds_alternative<act::Narrate>(action) || std::holds_alternative<act::Chapter>(action) ||
               std::holds_alternative<act::Zoom>(action) || std::holds_alternative<act::Highlight>(action)) {
        // The recorder's overlays: without a recording they have nothing to show on.
        if (!run.recorder) return write_step_reply(run, app, note_reply(video_only_note)), true;
        // The overlay is drawn while the argument is evaluated, so video_seconds in the reply
        // includes its frames.
        write_step_reply(run, app, recorded_overlay(run, app, action));
    } else {
        return false;
    }
    return true;
}

// A line that does not read still counts as a step, named by the line itself.
tn::Result<ScriptStep, std::string> read_control_line(std::string_view line) {
    // The line must not be empty; next_control_step has skipped blank ones. A first character of {
    // or a quotation mark selects JSON, and anything else is read as action text.
    if (line.front() == '{' || line.front() == '"') {
        auto value = tn::json_parse_described(line);
        if (!value) return tn::unexpected(fmt::format("not valid JSON: {}", value.error()));
        return parse_action_object(*value);
    }
    auto action = parse_action(line);
    if (!action) return tn::unexpected(action.error());
    // Carries no hold of its own, so take_step falls back to run.hold.
    return ScriptStep{std::move(*action), std::nullopt, true};
}

// The next line of the control channel, if one has come; its end finishes the run.
std::optional<ScriptStep> next_control_step(Automation& run, App& app, ControlChannel& channel) {
    // Loops only over blank lines, which get no reply and no count. The first other line ends the
    // loop, so one frame takes at most one step.
    for (;;) {
        // Two layers of optional: an empty outer one means that nothing has come yet, an empty
        // inner one that the channel has ended. An unset try_receive counts as nothing yet.
        auto received = channel.try_receive ? channel.try_receive() : std::nullopt;
        if (!received) {
            // The state stays DriverIdle, so the next frame asks the channel again; the flag stops
            // ask_for_next_frame from requesting that frame at once.
            run.awaiting_line = true;
            return std::nullopt;
        }
        if (!*received) {
            finish_automation(run);
            return std::nullopt;
        }
        const ControlText& input = **received;
        const std::string_view line = trim_white(input.text);
        if (line.empty()) continue;
        // Starts as the error and is replaced only for UTF-8 input, so other bytes do not reach
        // the parser.
        tn::Result<ScriptStep, std::string> step = tn::unexpected(std::string(not_utf8_line));
        if (input.is_utf8) step = read_control_line(line);
        if (step) return std::move(*step);
        // Counted and named by hand, because a line that does not read returns no step for
        // take_step to count.
        ++run.step_count;
        run.step_counted = true;
        run.step_text = std::string(line);
        write_step_reply(run, app, tn::unexpected(step.error()));
        return std::nullopt;
    }
}

// Takes one step in the idle state. An empty script queue finishes the run; an empty control
// channel just leaves it idle.
void take_step(Automation& run, App& app, Instant now) {
    auto step = next_step(run);
    if (!step) {
        if (std::holds_alternative<ScriptQueue>(run.source)) finish_automation(run);
        if (auto* channel = std::get_if<ControlChannel>(&run.source))
            step = next_control_step(run, app, *channel);
        if (!step) return;
    }
    // These fields must be set before anything is carried out: write_step_reply reads them, and a
    // step may be answered within this very call.
    run.step_counted = step->counted;
    if (step->counted) ++run.step_count;
    run.step_text = action_text(step->action);
    const float hold = step->hold.value_or(run.hold);
    // The driver's own actions come first, recording or not; what is left goes through the
    // recorded path or straight to the app.
    if (driver_step(run, app, *step, hold, now)) return;
    if (run.recorder) return perform_recorded(run, app, *step, hold, now);
    StepResult result = perform_action(app, step->action);
    if (!result) return write_step_reply(run, app, result);
    finish_step_after_idle(run, step->wait, std::move(*result), hold, now);
}

void report_state(Automation& run, App& app, const std::optional<std::filesystem::path>& file) {
    // Read only after the wait, so the report shows the window as it is then.
    auto report = state_report(app);
    // Placed under "state", the key that write_step_reply looks for before adding a report of its
    // own.
    if (!file) return write_step_reply(run, app, tn::JsonValue::object({{"state", std::move(report)}}));
    if (auto written = write_in_place(*file, tn::json_pretty(report) + "\n"); !written)
        return write_step_reply(run, app, tn::unexpected(write_error_message(*file, written.error())));
    write_step_reply(run, app, file_reply(*file));
}

// The sentence read against the window as it is now; a plan that runs goes first, in its order.
void run_plan(Automation& run, App& app, const RunPlan& step) {
    // A string in place of a plan is the reason why the sentence could not be used, and it becomes
    // the step's error.
    auto planned = plan_intent(step.sentence, state_report(app));
    if (auto* message = std::get_if<std::string>(&planned))
        return write_step_reply(run, app, tn::unexpected(*message));
    IntentPlan& plan = std::get<IntentPlan>(planned);
    auto texts = tn::JsonValue::array({});
    // The texts are gathered before the loop below moves the actions out of the plan.
    for (const Action& action : plan.actions) texts.append_item(tn::JsonValue::string(action_text(action)));
    auto reply =
        tn::JsonValue::object({{"plan", std::move(texts)}, {"runs", tn::JsonValue::boolean(step.run)}});
    if (plan.note) reply.append_member("say", tn::JsonValue::string(*plan.note));
    // Pushed to the front from last to first: a plan of A, B, C goes in as C, B, A and runs as A,
    // B, C, ahead of steps already pending.
    if (step.run)
        for (auto action = plan.actions.rbegin(); action != plan.actions.rend(); ++action)
            run.pending.push_front(ScriptStep{std::move(*action), std::nullopt, true});
    // This reply covers the planning alone. The actions follow as steps of their own, each with
    // its own count and line.
    write_step_reply(run, app, std::move(reply));
}

void go_on_after_idle(Automation& run, App& app, AfterIdle then, bool timed_out, Instant now) {
    if (auto* report = std::get_if<ReportResult>(&then)) {
        // A timeout is an error only for a plain result. A picture, a state report and a plan go
        // ahead with a window that is still busy.
        if (timed_out)
            return write_step_reply(
                run, app, tn::unexpected(std::string("the window did not become idle within 120 s")));
        return write_step_reply(run, app, report->result);
    }
    if (auto* picture = std::get_if<TakePicture>(&then)) {
        // The time limit for the picture starts here and not with the idle wait; false means that
        // no picture has been asked for yet.
        run.state = AwaitPicture{std::move(picture->purpose), now, false};
        return;
    }
    if (auto* state = std::get_if<ReportState>(&then)) return report_state(run, app, state->file);
    run_plan(run, app, std::get<RunPlan>(then));
}

void await_idle(Automation& run, App& app, AwaitIdle wait, Instant now) {
    ++wait.frames;
    const bool busy = app_is_busy(app);
    // Any busy frame starts the quiet time again. The wait begins with last_busy set to its start,
    // so even an idle window has to stay quiet for the full 120 ms.
    if (busy) wait.last_busy = now;
    const bool settled =
        !wait.strict || (!busy && wait.frames > settle_frames && now - wait.last_busy >= settle_time);
    if (settled) return go_on_after_idle(run, app, std::move(wait.then), false, now);
    // Measured from the start of the wait, so a window that keeps turning busy cannot hold the run
    // for ever. Settling is tested first and wins in the same frame.
    if (now - wait.since > idle_timeout) return go_on_after_idle(run, app, std::move(wait.then), true, now);
    // automation_frame has taken the state out of the run, so a wait that goes on must be put
    // back.
    run.state = std::move(wait);
}

void sleep(Automation& run, App& app, Sleep wait, Instant now) {
    if (now >= wait.until) {
        // Goes through a wait that is not strict, which passes at the next frame and writes the
        // reply.
        run.state = AwaitIdle{std::move(wait.then), now, now, 0, false};
        return;
    }
    if (app.toolkit.repaint_after)
        app.toolkit.repaint_after(std::chrono::ceil<std::chrono::milliseconds>(wait.until - now));
    run.state = std::move(wait);
}

void await_size(Automation& run, App& app, AwaitSize wait, Instant now) {
    const float width = app.screen_width, height = app.screen_height;
    // Both sides must be within one point, because the size the window takes may differ by a
    // fraction.
    const bool matched = std::abs(width - wait.width) < 1.0f && std::abs(height - wait.height) < 1.0f;
    // A match ends the wait at once; the two limits end it with whatever size there is.
    if (wait.frames > size_frames || matched || now - wait.started > size_timeout) {
        auto value = tn::JsonValue::object({{"width", whole_float(width)}, {"height", whole_float(height)}});
        // A size that was not reached is still a success: the reply gives the real size, with a
        // note beside it.
        if (!matched) value.append_member("note", tn::JsonValue::string(std::string(size_note)));
        finish_step_after_idle(run, true, std::move(value), wait.hold, now);
        return;
    }
    ++wait.frames;
    run.state = std::move(wait);
}

// Takes at least two frames. The first only raises picture_wanted and ignores a picture passed in,
// which was taken before this request; later frames use the picture or wait on.
void await_picture(Automation& run, App& app, AwaitPicture wait, const std::optional<WindowPicture>& picture,
                   Instant now) {
    if (!wait.requested) {
        run.picture_wanted = true;
        wait.requested = true;
        run.state = std::move(wait);
        return;
    }
    if (!picture) {
        if (now - wait.asked_at > picture_timeout)
            return write_step_reply(
                run, app, tn::unexpected(std::string("the renderer gave no picture of the window")));
        // automation_frame clears the flag at each frame, so it must be raised again as long as
        // the picture is missing.
        run.picture_wanted = true;
        run.state = std::move(wait);
        return;
    }
    use_picture(run, app, wait.purpose, *picture);
}

void ask_for_next_frame(const Automation& run, App& app) {
    // A finished run asks for no more frames; close_window is set by then.
    if (std::holds_alternative<DriverDone>(run.state)) return;
    // The control mode's reader wakes the window when a line comes; until then no frames.
    if (run.awaiting_line) return;
    if (app.toolkit.repaint) app.toolkit.repaint();
}

}  // namespace

// With no steps at all the run finishes at its first frame.
AutomationHandle script_run(std::deque<ScriptStep> steps, std::filesystem::path out_dir) {
    AutomationHandle run(new Automation, [](Automation* r) { delete r; });
    run->source = ScriptQueue{std::move(steps)};
    run->out_dir = std::move(out_dir);
    return run;
}

AutomationHandle control_run(ControlChannel channel, std::filesystem::path out_dir) {
    AutomationHandle run(new Automation, [](Automation* r) { delete r; });
    run->source = std::move(channel);
    run->out_dir = std::move(out_dir);
    // Changes four things: a failed step does not end the run, each reply carries the state
    // report, and the end writes neither a done line nor an exit status.
    run->script_run = false;
    return run;
}

// The one way out of a step. It writes the line and then sets the state: finished after a failure
// in a script, otherwise idle, so that the next frame takes the next step. Callers must not set
// another state afterwards.
void write_step_reply(Automation& run, App& app, const StepResult& result) {
    auto line = tn::JsonValue::object({});
    if (run.step_counted) line.append_member("step", count(run.step_count));
    line.append_member("action", tn::JsonValue::string(run.step_text));
    if (!result) {
        line.append_member("ok", tn::JsonValue::boolean(false));
        line.append_member("error", tn::JsonValue::string(result.error()));
        // Stays set for the rest of the run and decides the done line's "ok" and the exit status.
        run.failed = true;
    } else {
        line.append_member("ok", tn::JsonValue::boolean(true));
        // The reply's own keys stay: a result's "ok" must not end a step that succeeded.
        if (result->is_object())
            for (const tn::JsonMember& member : result->members())
                if (member.key != "step" && member.key != "action" && member.key != "ok" &&
                    member.key != "error")
                    line.append_member(member.key, member.value);
    }
    if (run.recorder) {
        // A rate of 0 counts as 1 to keep the division defined.
        const double fps = run.recorder->fps == 0 ? 1.0 : run.recorder->fps;
        // Rounded to milliseconds: 100 frames at 30 a second give 3.333.
        const double seconds =
            std::round(static_cast<double>(run.recorder->frames_written) / fps * 1000) / 1000;
        const auto text = tn::json_double_text(seconds);
        line.append_member("video_seconds", text ? tn::JsonValue::number_text(*text) : tn::JsonValue::null());
    }
    // The report goes last; a state step's own report is its result and is not written twice.
    if (!run.script_run && line.find("state") == nullptr) line.append_member("state", state_report(app));
    write_line(line);
    if (run.script_run && !result) {
        finish_automation(run);
        return;
    }
    run.state = DriverIdle{};
}

// Closes a running recording first, so that the video is completed and its line stands before the
// done line. It is reached when the script is used up, the channel ends, a script step fails, or a
// quit is read.
void finish_automation(Automation& run) {
    if (run.recorder) {
        // Moved out and reset before finishing, so the run no longer holds a recorder that is
        // being closed.
        Recorder recorder = std::move(*run.recorder);
        run.recorder.reset();
        auto report = finish_recording(std::move(recorder));
        auto line = tn::JsonValue::object({{"action", tn::JsonValue::string("record stop")}});
        if (report) {
            line.append_member("ok", tn::JsonValue::boolean(true));
            line.append_member("recording", std::move(*report));
        } else {
            // Set before the done line is built, so a recording that could not be finished also
            // fails the run.
            run.failed = true;
            line.append_member("ok", tn::JsonValue::boolean(false));
            line.append_member("error", tn::JsonValue::string(report.error()));
        }
        write_line(line);
    }
    if (run.script_run) {
        write_line(tn::JsonValue::object({{"done", tn::JsonValue::boolean(true)},
                                          {"step", count(run.step_count)},
                                          {"ok", tn::JsonValue::boolean(!run.failed)}}));
        exit_status.store(run.failed ? 1 : 0);
    }
    // DriverDone is kept by automation_frame in later frames, so no further step is taken while
    // the window closes.
    run.state = DriverDone{};
    run.close_window = true;
}

std::filesystem::path output_path(const std::filesystem::path& out_dir, const std::string& file) {
    std::filesystem::path path = file;
    // Only relative names are placed under out_dir; an absolute path is used as given.
    if (!path.is_absolute()) path = out_dir / path;
    std::error_code ignored;
    // A failure here is ignored, since opening a file in the missing directory fails in
    // write_in_place and is reported there.
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ignored);
    return path;
}

tn::Result<FigureRaster, std::string> picture_to_rgba(const WindowPicture& picture) {
    const FigureRaster& image = picture.image;
    // Dividing first avoids a product that could overflow; once this passes, width * height * 4 is
    // no more than the buffer's size. A 2 by 3 picture needs 24 bytes: 23 give 23 / 4 = 5, then 5
    // / 2 = 2, which is below 3 and refused.
    if (image.pixels.size() / 4 / std::max<std::size_t>(image.width, 1) < image.height ||
        image.pixels.size() < std::size_t{image.width} * image.height * 4)
        return tn::unexpected(std::string("the picture has no pixels"));
    // A copy, which save_screenshot may cut without touching the window's picture.
    return image;
}

tn::JsonValue file_reply(const std::filesystem::path& path) {
    return tn::JsonValue::object({{"file", tn::JsonValue::string(path.string())}});
}

std::string write_error_message(const std::filesystem::path& path, std::string_view error) {
    return fmt::format("could not write {}: {}", path.string(), error);
}

// Called once a frame, with a window picture if there is one. Exactly one state is handled per
// call, and its handler either puts a state back or lets the run fall to idle.
void automation_frame(Automation& run, App& app, const std::optional<WindowPicture>& picture) {
    const Instant now = app.toolkit.now();
    // Both flags hold for one frame only; the handlers raise them again as needed.
    run.picture_wanted = false;
    run.awaiting_line = false;
    // The state is moved out so that a handler can replace run.state while it still uses its own
    // data. What it does not put back is gone, and DriverIdle remains.
    DriverState state = std::exchange(run.state, DriverIdle{});
    if (std::holds_alternative<DriverIdle>(state)) {
        take_step(run, app, now);
    } else if (auto* wait = std::get_if<AwaitIdle>(&state)) {
        await_idle(run, app, std::move(*wait), now);
    } else if (auto* sleeping = std::get_if<Sleep>(&state)) {
        sleep(run, app, std::move(*sleeping), now);
    } else if (auto* sizing = std::get_if<AwaitSize>(&state)) {
        await_size(run, app, std::move(*sizing), now);
    } else if (auto* asked = std::get_if<AwaitPicture>(&state)) {
        await_picture(run, app, std::move(*asked), picture, now);
    } else if (auto* typing = std::get_if<Typing>(&state)) {
        type_next(run, app, std::move(*typing), now);
    } else {
        run.state = DriverDone{};
    }
    ask_for_next_frame(run, app);
}

float caption_seconds(std::string_view text) {
    const auto words = static_cast<float>(split_unicode_space(text).size());
    // 13 words give 13 / 2.6 + 1 = 6 seconds; up to three words stay at the minimum of 2.5.
    return std::max(2.5f, words / 2.6f + 1);
}

// Cuts only at spaces and at the end, so words and multi-byte characters stay whole: "a b c" gives
// "a", "a b" and "a b c".
std::deque<std::string> typing_prefixes(std::string_view text) {
    std::vector<std::size_t> ends;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == ' ') ends.push_back(i);
    ends.push_back(text.size());
    const std::size_t count = ends.size(), n = std::min<std::size_t>(count, 14);
    std::deque<std::string> prefixes;
    // Picks the word end numbered j * count / n, rounded up. With 20 ends and 14 prefixes, j = 1
    // takes the 2nd, j = 2 the 3rd, and j = 14 the 20th, so the last prefix is the whole text.
    for (std::size_t j = 1; j <= n; ++j)
        prefixes.emplace_back(text.substr(0, ends[(j * count + n - 1) / n - 1]));
    return prefixes;
}

tn::Result<void, std::string> hold_milliseconds(Recorder& recorder, std::uint64_t milliseconds) {
    const float frames = static_cast<float>(recorder.fps) * static_cast<float>(milliseconds) / 1000.0f;
    // Rounded to the nearest frame: 250 ms at 30 frames a second are 7.5 and become 8. A time
    // shorter than half a frame adds none.
    const auto n = static_cast<std::uint64_t>(std::round(std::max(0.0f, frames)));
    for (std::uint64_t i = 0; i < n; ++i)
        if (auto frame = composite_frame(recorder); !frame) return frame;
    return {};
}

// An empty function brings back standard output. The lock makes the change wait for a line that is
// just being written.
void set_reply_sink(std::function<void(std::string_view line)> sink) {
    std::lock_guard hold(sink_lock());
    reply_sink() = std::move(sink);
}

}  // namespace torven
