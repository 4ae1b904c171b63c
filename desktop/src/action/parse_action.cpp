// The text form's reader: the first word picks the row, the rest is the
// argument in its own case, and fixed argument words are compared lower-cased.
// A refused argument of a known word is reported with the whole line, so the
// author sees what was typed.
#include <fmt/format.h>

#include "action/action.hpp"
#include "action/action_args.hpp"

namespace torven {

namespace {

using ActionResult = tn::Result<Action, std::string>;

// Also used for a known word with a wrong second word, such as "next page", so it takes the whole
// line and not just the first word.
std::string unknown(std::string_view line) {
    return fmt::format("unknown action \"{}\" (docs/DESKTOP_AUTOMATION.md lists them)", line);
}

// Splits at the first slash only, so "a/b/c" is model a with capability "b/c". Both sides are
// trimmed, and an empty capability, as in "open a/", counts as none.
ActionResult read_open(std::string_view arg) {
    TN_TRY(const std::string text, require_text_arg(arg, "a model, or model/capability"));
    const auto slash = text.find('/');
    if (slash == std::string::npos) return act::Open{text, std::nullopt};
    std::string model(trim_white(std::string_view(text).substr(0, slash)));
    // "open /" or "open /key" names no model to open it in.
    if (model.empty()) return tn::unexpected(std::string("give a model, or model/capability"));
    const std::string_view key = trim_white(std::string_view(text).substr(slash + 1));
    return act::Open{std::move(model), key.empty() ? std::nullopt : std::optional<std::string>(key)};
}

// The equals sign is optional: "x 5" and "x = 5" both give input x and value 5, as one sign is
// dropped from the front of what follows the first word. A unit is not split off, so "x 5 kg" has
// the value "5 kg" and no unit.
ActionResult read_set(std::string_view arg) {
    auto [input, rest] = split_first_word(arg);
    std::string_view value = trim_white(rest);
    if (!value.empty() && value.front() == '=') value = trim_white(value.substr(1));
    if (input.empty() || value.empty()) return tn::unexpected(std::string("set <input> <value> [unit]"));
    return act::Set{std::move(input), std::string(value), std::nullopt};
}

ActionResult read_screenshot(std::string_view arg) {
    auto [file, rest] = split_first_word(arg);
    if (file.empty()) return tn::unexpected(std::string("screenshot <file.png> [region]"));
    // All that follows the file is the region, so a region may hold blanks inside it.
    const std::string_view region = trim_white(rest);
    return act::Screenshot{std::move(file),
                           region.empty() ? std::nullopt : std::optional<std::string>(region)};
}

ActionResult read_record(std::string_view arg) {
    auto [first, rest] = split_first_word(arg);
    // Only the word to compare is lower-cased; the file name is split from the rest and keeps its
    // case.
    const std::string word = ascii_lower(first);
    if (word == "stop" || word == "end") return act::RecordStop{};
    if (word != "start") return tn::unexpected(std::string("record start <file.mp4> [fps], or record stop"));
    auto [file, after] = split_first_word(rest);
    if (file.empty()) return tn::unexpected(std::string("record start <file.mp4> [fps]"));
    const std::string_view fps_text = trim_white(after);
    act::RecordStart start{std::move(file), std::nullopt};
    // With no rate typed, fps stays unset and no default is filled in here. A rate that cannot be
    // read refuses the whole line.
    if (!fps_text.empty()) {
        TN_TRY(const std::uint32_t fps, parse_fps(fps_text));
        start.fps = fps;
    }
    return start;
}

// The seconds are taken off before the bar is looked for, so "Intro | Part one 3s" gives the text
// "Intro", the subtitle "Part one" and 3 seconds. Only the first bar divides; a later one stays in
// the subtitle.
ActionResult read_title(std::string_view arg) {
    TN_TRY(const TextWithSeconds read, parse_text_with_seconds(arg));
    const std::string_view whole = read.text;
    const auto bar = whole.find('|');
    std::string text(trim_white(whole.substr(0, bar)));
    // The test for npos is needed: npos + 1 wraps to 0, so without it a title with no bar would
    // come back whole as its own subtitle.
    std::string subtitle =
        bar == std::string_view::npos ? std::string() : std::string(trim_white(whole.substr(bar + 1)));
    if (text.empty())
        return tn::unexpected(std::string("title <text> [| <line under it>] [seconds, e.g. 3s]"));
    act::Title title;
    // Copied before the next line moves the text away. A title in the text form always names a
    // chapter too; only the object form can turn that off.
    title.chapter = text;
    title.text = std::move(text);
    title.subtitle = std::move(subtitle);
    title.seconds = read.seconds;
    return title;
}

ActionResult read_zoom(std::string_view arg) {
    TN_TRY(const TextWithSeconds read, parse_text_with_seconds(arg));
    // A quoted region of blanks alone names no region, as an empty one does.
    const std::string text = remove_white_space(ascii_lower(read.text));
    if (text.empty()) return tn::unexpected(std::string("zoom <region> [seconds], or zoom out [seconds]"));
    // The three words come to the same action, a Zoom with no region. The text is already
    // lower-cased and free of white space, so "Out" matches as well.
    if (text == "out" || text == "reset" || text == "window") return act::Zoom{std::nullopt, read.seconds};
    return act::Zoom{text, read.seconds};
}

// Drops white space from the region as zoom does, but keeps its case.
ActionResult read_highlight(std::string_view arg) {
    TN_TRY(const TextWithSeconds read, parse_text_with_seconds(arg));
    std::string region = remove_white_space(read.text);
    if (region.empty()) return tn::unexpected(std::string("highlight <region> [seconds]"));
    return act::Highlight{std::move(region), read.seconds};
}

// Made appears only in the body, so it cannot be deduced and each caller names it, as in
// item_action<act::Enlarge>(arg). It must be a type that can be built from one ItemRef.
template <class Made>
ActionResult item_action(std::string_view arg) {
    TN_TRY(ItemRef item, parse_item_ref(arg));
    return Made{std::move(item)};
}

}  // namespace

// Serves typed lines and also the object form, which hands over lines it has put together itself.
// The line is a view into the caller's text, so what an action keeps is copied into strings of its
// own. The tests run from top to bottom and the first word that matches returns.
ActionResult parse_action(std::string_view text) {
    const std::string_view line = trim_white(text);
    auto [first, rest] = split_first_word(line);
    const std::string word = ascii_lower(first);
    const std::string_view arg = trim_white(rest);
    // Kept beside arg for comparing with fixed words; what goes into an action comes from arg,
    // whose case is untouched.
    const std::string lowered = ascii_lower(arg);
    if (word.empty()) return tn::unexpected(std::string("empty action"));

    if (word == "home") return act::Home{};
    // An empty query is accepted here, whereas ask refuses an empty question.
    if (word == "search") return act::Search{std::string(arg)};
    if (word == "choose") {
        const auto index = parse_u64(arg);
        if (!index || *index == 0)
            return tn::unexpected(std::string("choose <n>: the number of a search result, from 1"));
        return act::Choose{*index};
    }
    if (word == "open") return read_open(arg);
    if (word == "ask") {
        if (arg.empty()) return tn::unexpected(std::string("give a question"));
        return act::Ask{std::string(arg)};
    }
    if (word == "set") return read_set(arg);
    if (word == "find") {
        TN_TRY(std::string symbol, require_text_arg(arg, "the symbol to find"));
        return act::Find{std::move(symbol)};
    }
    if (word == "compute") return act::Compute{};
    if (word == "reset") return act::Reset{};
    if (word == "tab") {
        TN_TRY(const PageTab tab, parse_tab_name(arg));
        return act::Tab{tab};
    }
    if (word == "nav" || word == "navigation") {
        TN_TRY(const ShowChoice choice, parse_on_off(arg));
        return act::Nav{choice};
    }
    if (word == "say" || word == "narrate") {
        TN_TRY(std::string said, require_text_arg(arg, "the text to narrate"));
        // No caption and no blocking: those two are set only through the keys of the object form.
        return act::Narrate{std::move(said), std::nullopt, false};
    }
    if (word == "figure") return item_action<act::ShowFigure>(arg);
    if (word == "enlarge") return item_action<act::Enlarge>(arg);
    if (word == "reading") return item_action<act::Reading>(arg);
    if (word == "next" || word == "prev" || word == "previous") {
        // The second word may be left out, so "next" and "next figure" are the same action.
        if (!lowered.empty() && lowered != "figure") return tn::unexpected(unknown(line));
        if (word == "next") return act::NextFigure{};
        return act::PreviousFigure{};
    }
    if (word == "copy") {
        if (!lowered.empty() && lowered != "answer") return tn::unexpected(unknown(line));
        return act::CopyAnswer{};
    }
    if (word == "close") {
        if (lowered.empty()) return act::Close{};
        // These three words share one action, which is distinct from the bare "close" above.
        if (lowered == "reading" || lowered == "banner" || lowered == "question") return act::CloseReading{};
        return tn::unexpected(fmt::format("close \"{}\": use close, or close reading", lowered));
    }
    if (word == "about") return act::About{};
    if (word == "theme") {
        TN_TRY(const ThemeChoice choice, parse_theme_word(arg));
        return act::Theme{choice};
    }
    if (word == "toggle") {
        // The toggle is built directly, without parse_on_off or parse_theme_word.
        if (lowered == "nav" || lowered == "navigation") return act::Nav{ShowChoice::Toggle};
        if (lowered == "theme") return act::Theme{ThemeChoice::Toggle};
        return tn::unexpected(fmt::format("toggle \"{}\": use toggle nav or toggle theme", lowered));
    }
    if (word == "scroll") {
        auto [region_word, target_text] = split_first_word(arg);
        // The region is checked before the target, so when both are bad the region's error is the
        // one reported.
        TN_TRY(std::string region, parse_region_name(region_word));
        TN_TRY(const ScrollTarget target, parse_scroll_target(target_text));
        return act::Scroll{std::move(region), target};
    }
    if (word == "resize") {
        TN_TRY(const auto size, parse_window_size(arg));
        return act::Resize{size.first, size.second};
    }
    if (word == "wait") {
        // A bare "wait" means idle; any argument other than "idle" has to be a duration.
        if (lowered.empty() || lowered == "idle") return act::WaitIdle{};
        TN_TRY(const std::uint64_t ms, parse_duration_ms(arg));
        return act::Wait{ms};
    }
    if (word == "quit" || word == "exit") return act::Quit{};
    if (word == "do" || word == "intent") {
        if (arg.empty()) return tn::unexpected(std::string("give a sentence"));
        return act::Intent{std::string(arg), true};
    }
    if (word == "plan") {
        TN_TRY(std::string sentence, require_text_arg(arg, "a sentence"));
        // The same action as "do" makes, with its run flag false.
        return act::Intent{std::move(sentence), false};
    }
    if (word == "state") return act::State{arg.empty() ? std::nullopt : std::optional<std::string>(arg)};
    if (word == "screenshot") return read_screenshot(arg);
    if (word == "record") return read_record(arg);
    if (word == "caption") {
        TN_TRY(TextWithSeconds read, parse_text_with_seconds(arg));
        // An empty text is not refused here, as it is for a title.
        return act::Caption{std::move(read.text), read.seconds};
    }
    if (word == "title") return read_title(arg);
    if (word == "chapter") {
        TN_TRY(std::string title, require_text_arg(arg, "the chapter's title"));
        return act::Chapter{std::move(title)};
    }
    if (word == "zoom") return read_zoom(arg);
    if (word == "highlight") return read_highlight(arg);
    return tn::unexpected(unknown(line));
}

// The words the reader knows, for the document's check and the fuzz target's seeds.
const std::vector<std::string_view>& action_words() {
    // Kept by hand beside the tests in parse_action, so a word added there must be added here too.
    // The list is static, built on the first call, which keeps the returned reference valid.
    static const std::vector<std::string_view> words = {
        "home",    "search",   "choose",     "open",  "ask",      "set",    "find",    "compute",    "reset",
        "tab",     "nav",      "navigation", "say",   "narrate",  "figure", "enlarge", "reading",    "next",
        "prev",    "previous", "copy",       "close", "about",    "theme",  "toggle",  "scroll",     "resize",
        "wait",    "quit",     "exit",       "do",    "intent",   "plan",   "state",   "screenshot", "record",
        "caption", "title",    "chapter",    "zoom",  "highlight"};
    return words;
}

}  // namespace torven
