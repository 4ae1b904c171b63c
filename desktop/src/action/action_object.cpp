// Keys are read exactly as written and texts taken as given; a number keeps the
// text it was written with, so a value of 2.50 reaches the input as "2.50".
// Words the object form has no keys for go to the text reader.
#include "action/action_object.hpp"

#include <fmt/format.h>
#include <cmath>

#include "action/action_args.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using StepResult = tn::Result<ScriptStep, std::string>;
using ActionResult = tn::Result<Action, std::string>;

// Wraps a message as the error side of a result, so a reader can return it whatever its success
// type is: an action, a step, an item or a number of seconds.
tn::Unexpected<std::string> fail(std::string text) {
    return tn::unexpected(std::move(text));
}

// Turns a text of white space alone into no value, so the caller's one test for a missing key also
// refuses "   ". A text that passes comes back untrimmed.
std::optional<std::string> nonblank(std::optional<std::string> text) {
    if (text && trim_white(*text).empty()) return std::nullopt;
    return text;
}

const tn::JsonValue* member(const tn::JsonValue& object, std::string_view key) {
    return object.find(key);
}

// A member of another type counts as absent, not as an error: with "run" given as the string
// "false", the caller's default applies.
std::optional<bool> boolean_member(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* value = member(object, key);
    if (value == nullptr || !value->is_bool()) return std::nullopt;
    return value->as_bool();
}

// A JSON number whose text is digits only, within 64 bits.
std::optional<std::uint64_t> whole_number(const tn::JsonValue* value, bool plus_allowed) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    std::string_view text = value->number_text();
    // A leading plus is turned away before parse_u64 sees the text. The choose action asks for
    // this, while an item's "index" or "number" passes its text on as it stands.
    if (!plus_allowed && !text.empty() && text.front() == '+') return std::nullopt;
    return parse_u64(text);
}

// A JSON number from 0 to 600, as a 32-bit float.
std::optional<float> seconds_number(const tn::JsonValue* value) {
    if (value == nullptr || !value->is_number()) return std::nullopt;
    const auto seconds = read_float(value->number_text());
    // The finite test is needed beside the range: NaN < 0 and NaN > 600 are both false, so a NaN
    // would pass the two comparisons. Both ends, 0 and 600, are allowed.
    if (!seconds || !std::isfinite(*seconds) || *seconds < 0 || *seconds > 600) return std::nullopt;
    return seconds;
}

// Keeps three outcomes apart: no key is a success holding nothing, a good number is a success
// holding it, and a bad one is an error. "secs" is looked up only when "seconds" is absent, so a
// "seconds" out of range is refused even beside a good "secs".
tn::Result<std::optional<float>, std::string> read_seconds_key(const tn::JsonValue& object) {
    const tn::JsonValue* value = member(object, "seconds");
    if (value == nullptr) value = member(object, "secs");
    if (value == nullptr) return std::optional<float>();
    const auto seconds = seconds_number(value);
    if (!seconds) return fail("\"seconds\" is 0 to 600");
    return seconds;
}

// The unit is a field of its own here, whereas the text form leaves it inside the value. Only
// missing keys are refused; an empty "value" still makes a Set.
ActionResult read_set(const tn::JsonValue& o) {
    auto input = first_text_field(o, {"input", "symbol"});
    if (!input) return fail("set needs \"input\"");
    auto value = first_text_field(o, {"value"});
    if (!value) return fail("set needs \"value\"");
    return act::Set{std::move(*input), std::move(*value), first_text_field(o, {"unit"})};
}

ActionResult read_open(const tn::JsonValue& o) {
    if (auto model = first_text_field(o, {"model"})) {
        auto capability = first_text_field(o, {"capability"});
        // An empty capability counts as none, as it does for "open model/" in the text form.
        if (capability && capability->empty()) capability.reset();
        return act::Open{std::move(*model), std::move(capability)};
    }
    // The path is read as a typed line, so "a/b" becomes model a with capability b, and a bad path
    // is refused in the text reader's words. It is tried only when "model" gives nothing.
    if (auto path = first_text_field(o, {"path"})) return parse_action("open " + *path);
    return fail("open needs \"model\" (and \"capability\") or \"path\"");
}

ActionResult read_resize(const tn::JsonValue& o) {
    const auto width = tn::json_finite_number(member(o, "width"));
    const auto height = tn::json_finite_number(member(o, "height"));
    std::optional<std::string> size;
    // The two numbers are joined into one text so that parse_window_size sets the limits for both
    // spellings. If either number is missing or not finite, the other is ignored and "size" is
    // tried.
    if (width && height)
        size = fmt::format("{}x{}", shortest_double(*width), shortest_double(*height));
    else
        size = first_text_field(o, {"size"});
    if (!size) return fail("resize needs \"width\" and \"height\" or \"size\"");
    TN_TRY(const auto read, parse_window_size(*size));
    return act::Resize{read.first, read.second};
}

ActionResult read_wait(const tn::JsonValue& o) {
    const tn::JsonValue* ms = member(o, "ms");
    if (ms == nullptr || !ms->is_number()) return act::WaitIdle{};
    const std::string& text = ms->number_text();
    // A sign, a point or an exponent makes this a wait for idle: -5, 1.5 and 1e3 each hold a
    // character outside 0 to 9. For plain digits, 600000 is accepted and 600001 is refused below.
    if (text.find_first_not_of("0123456789") != std::string::npos) return act::WaitIdle{};
    // Digits past the 64-bit range are a wait far too long, not a wait for idle.
    const auto value = parse_u64(text);
    if (!value || *value > 600000) return fail("wait at most 600000 ms");
    return act::Wait{*value};
}

ActionResult read_narrate(const tn::JsonValue& o) {
    auto text = nonblank(first_text_field(o, {"text", "say"}));
    if (!text) return fail("narrate needs \"text\"");
    std::optional<std::string> caption;
    // A missing key, null and false all leave the step without a caption. A string is used as it
    // is, even when empty, and true repeats the spoken text, which has to be copied here because
    // the return below moves it away.
    if (const tn::JsonValue* c = member(o, "caption"); c != nullptr && !c->is_null()) {
        if (c->is_bool()) {
            if (c->as_bool()) caption = *text;
        } else if (c->is_string()) {
            caption = c->as_string();
        } else {
            return fail("\"caption\" is true, false or a text");
        }
    }
    return act::Narrate{std::move(*text), std::move(caption), boolean_member(o, "block").value_or(false)};
}

ActionResult read_title(const tn::JsonValue& o) {
    TN_TRY(const auto seconds, read_seconds_key(o));
    auto text = nonblank(first_text_field(o, {"title", "text"}));
    if (!text) return fail("title needs \"title\"");
    act::Title title;
    title.seconds = seconds;
    const tn::JsonValue* chapter = member(o, "chapter");
    // The title is its own chapter unless told otherwise: with no key, or true, the chapter takes
    // the title's text. A string replaces it, false and null leave the field untouched, and a
    // number, an array or an object is refused.
    if (chapter == nullptr || (chapter->is_bool() && chapter->as_bool()))
        title.chapter = *text;
    else if (chapter->is_string())
        title.chapter = chapter->as_string();
    else if (!chapter->is_null() && !chapter->is_bool())
        return fail("\"chapter\" is a title, or false");
    title.subtitle = first_text_field(o, {"subtitle", "sub"}).value_or("");
    title.narrate = nonblank(first_text_field(o, {"narrate", "say"}));
    // Moved last, because the default chapter above is a copy of this text.
    title.text = std::move(*text);
    return title;
}

// The word arrives lower-cased but with its inner spaces, which is how "toggle nav" and "record
// start" can match. The tests run from top to bottom and the first match returns; a word that
// matches none falls to the text reader at the end.
ActionResult read_by_word(const std::string& word, const tn::JsonValue& o) {
    if (word == "ask") {
        auto question = nonblank(first_text_field(o, {"question", "text"}));
        if (!question) return fail("ask needs \"question\"");
        return act::Ask{std::move(*question)};
    }
    if (word == "set") return read_set(o);
    if (word == "find") {
        auto symbol = first_text_field(o, {"symbol", "input"});
        if (!symbol) return fail("find needs \"symbol\"");
        return act::Find{std::move(*symbol)};
    }
    if (word == "open") return read_open(o);
    if (word == "search") return act::Search{first_text_field(o, {"text", "query"}).value_or("")};
    if (word == "choose") {
        // Results count from 1, so 0 is refused. A quoted "2" is refused too, since whole_number
        // accepts only a JSON number.
        const auto index = whole_number(member(o, "index"), false);
        if (!index || *index == 0) return fail("choose needs \"index\" (from 1)");
        return act::Choose{*index};
    }
    if (word == "figure" || word == "enlarge" || word == "reading") {
        TN_TRY(ItemRef item, item_ref_from_object(o));
        if (word == "figure") return act::ShowFigure{std::move(item)};
        if (word == "enlarge") return act::Enlarge{std::move(item)};
        return act::Reading{std::move(item)};
    }
    if (word == "tab") {
        // With neither key the parser gets an empty text, just as it does for a bare "tab" line,
        // so both forms give the same answer. The nav and theme branches below do likewise.
        TN_TRY(const PageTab tab, parse_tab_name(first_text_field(o, {"tab", "name"}).value_or("")));
        return act::Tab{tab};
    }
    if (word == "nav" || word == "navigation" || word == "toggle nav") {
        // A boolean "show" settles the choice by itself; without one, "value" is read in the words
        // of the text form.
        if (const auto show = boolean_member(o, "show"))
            return act::Nav{*show ? ShowChoice::Show : ShowChoice::Hide};
        TN_TRY(const ShowChoice choice, parse_on_off(first_text_field(o, {"value"}).value_or("")));
        return act::Nav{choice};
    }
    if (word == "theme") {
        TN_TRY(const ThemeChoice choice,
               parse_theme_word(first_text_field(o, {"theme", "value"}).value_or("")));
        return act::Theme{choice};
    }
    if (word == "scroll") {
        const auto region = first_text_field(o, {"region"});
        if (!region) return fail("scroll needs \"region\"");
        // Both keys are looked up before either is parsed, so a missing "amount" is reported ahead
        // of a bad region name.
        const auto amount = first_text_field(o, {"amount", "by"});
        if (!amount) return fail("scroll needs \"amount\"");
        TN_TRY(std::string name, parse_region_name(*region));
        TN_TRY(const ScrollTarget target, parse_scroll_target(*amount));
        return act::Scroll{std::move(name), target};
    }
    if (word == "resize") return read_resize(o);
    if (word == "wait") return read_wait(o);
    if (word == "screenshot") {
        auto file = first_text_field(o, {"file", "path"});
        if (!file || file->empty()) return fail("screenshot needs \"file\"");
        auto region = first_text_field(o, {"region"});
        if (region && region->empty()) region.reset();
        return act::Screenshot{std::move(*file), std::move(region)};
    }
    if (word == "state") {
        auto file = first_text_field(o, {"file"});
        if (file && file->empty()) file.reset();
        return act::State{std::move(file)};
    }
    if (word == "do" || word == "intent" || word == "plan") {
        auto text = nonblank(first_text_field(o, {"text", "sentence"}));
        if (!text) return fail("intent needs \"text\"");
        // A plan is never run, whatever "run" says, because the && stops before reading it. The
        // other two words run unless "run" is false.
        const bool run = word != "plan" && boolean_member(o, "run").value_or(true);
        return act::Intent{std::move(*text), run};
    }
    // Only a start that names its file is built here. Without "file" the word falls to the last
    // lines, where "record" with the text "stop" becomes the line "record stop".
    if ((word == "record" || word == "record start") && first_text_field(o, {"file"})) {
        act::RecordStart start{*first_text_field(o, {"file"}), std::nullopt};
        if (const tn::JsonValue* fps = member(o, "fps")) {
            // The member is turned back into JSON text so that parse_fps applies the same check as
            // in the text form.
            TN_TRY(const std::uint32_t read, parse_fps(tn::json_compact(*fps)));
            start.fps = read;
        }
        return start;
    }
    if (word == "say" || word == "narrate") return read_narrate(o);
    if (word == "chapter") {
        auto title = nonblank(first_text_field(o, {"title", "text"}));
        if (!title) return fail("chapter needs \"title\"");
        return act::Chapter{std::move(*title)};
    }
    if (word == "caption") {
        TN_TRY(const auto seconds, read_seconds_key(o));
        return act::Caption{first_text_field(o, {"text"}).value_or(""), seconds};
    }
    if (word == "title") return read_title(o);
    if (word == "zoom") {
        TN_TRY(const auto seconds, read_seconds_key(o));
        auto region = first_text_field(o, {"region"});
        // A Zoom without a region is the zoom back out, so a missing, an empty and an "out" region
        // all come to the same action.
        if (region && (region->empty() || *region == "out")) region.reset();
        return act::Zoom{std::move(region), seconds};
    }
    if (word == "highlight") {
        TN_TRY(const auto seconds, read_seconds_key(o));
        auto region = first_text_field(o, {"region"});
        if (!region) return fail("highlight needs \"region\"");
        return act::Highlight{std::move(*region), seconds};
    }
    // Builds the line a person would have typed: "copy" with the text "answer" becomes "copy
    // answer", and "compute" alone goes through as it is.
    if (const auto args = first_text_field(o, {"text", "args"})) return parse_action(word + " " + *args);
    return parse_action(word);
}

}  // namespace

// A key holding null, an array or an object is passed over and the search goes on, so a null
// "input" beside "symbol": "x" gives "x". An empty string does end the search and is returned as
// an empty text, which callers must test for if they mind.
std::optional<std::string> first_text_field(const tn::JsonValue& object,
                                            std::initializer_list<std::string_view> keys) {
    if (!object.is_object()) return std::nullopt;
    for (std::string_view key : keys) {
        const tn::JsonValue* value = object.find(key);
        if (value == nullptr) continue;
        if (value->is_string()) return value->as_string();
        if (value->is_number()) return value->number_text();
        if (value->is_bool()) return std::string(value->as_bool() ? "true" : "false");
    }
    return std::nullopt;
}

tn::Result<ItemRef, std::string> item_ref_from_object(const tn::JsonValue& object) {
    std::string_view key;
    // The presence of a number key decides the form, before its value is looked at: a bad "index"
    // is an error even when a good "title" stands beside it. When both number keys are given,
    // "index" is the one read.
    if (object.find("index") != nullptr)
        key = "index";
    else if (object.find("number") != nullptr)
        key = "number";
    if (!key.empty()) {
        const auto number = whole_number(object.find(key), true);
        if (!number || *number == 0) return fail(fmt::format("\"{}\" is a whole number from 1", key));
        return ItemRef{*number};
    }
    const auto text = first_text_field(object, {"title", "name", "text"});
    if (!text) return fail("give \"index\" (from 1) or \"title\"");
    return parse_item_ref(*text);
}

StepResult parse_action_object(const tn::JsonValue& value) {
    if (value.is_string()) {
        TN_TRY(Action action, parse_action(value.as_string()));
        return ScriptStep{std::move(action), std::nullopt, true};
    }
    if (!value.is_object()) return fail("an action is a string or an object {\"action\": ...}");
    bool wait = boolean_member(value, "wait").value_or(true);
    const auto word = first_text_field(value, {"action"});
    if (!word) return fail("the object has no \"action\"");
    TN_TRY(Action action, read_by_word(ascii_lower(*word), value));
    std::optional<float> hold;
    // An absent hold is fine, but one that is present must be good: null, -1 and 601 all refuse
    // the step.
    if (const tn::JsonValue* held = member(value, "hold")) {
        hold = seconds_number(held);
        if (!hold) return fail("\"hold\" is seconds of video, 0 to 600");
    }
    // These two wait for the window even when the object says "wait": false. The test is on the
    // finished action, not on its word, so a "wait idle" that went through the text reader is
    // caught as well, while a wait in milliseconds keeps its setting.
    if (std::holds_alternative<act::WaitIdle>(action) || std::holds_alternative<act::Screenshot>(action))
        wait = true;
    return ScriptStep{std::move(action), hold, wait};
}

}  // namespace torven
