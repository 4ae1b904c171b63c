// The object form of a step and the script reader: the keys each action reads
// under its names, numbers by the text they were written with, and every
// refusal compared whole.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "action/action_object.hpp"
#include "automation/script_reader.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;

// A bad literal in a test is reported here and replaced by null, so the caller still gets a value.
// ASSERT_TRUE could not be used, because it returns without a value and this function must return
// one.
tn::JsonValue json(std::string_view text) {
    auto value = tn::json_parse(text);
    EXPECT_TRUE(value) << text;
    return value ? std::move(*value) : tn::JsonValue::null();
}

tn::Result<ScriptStep, std::string> step_of(std::string_view text) {
    return parse_action_object(json(text));
}

// Each field can go by several names. A null under one name lets the next be tried, as when
// "input" is null and "symbol" gives B. Numbers and booleans become text as they were written:
// 2.50 stays "2.50" and 1e3 stays "1e3", so the digits the script's writer chose reach the action
// unchanged.
TEST(ActionObject, StepsThatRead) {
    // Rows that leave out the last two fields expect no hold and a step that waits, which are the
    // values of a step that says nothing about either.
    struct Case {
        std::string_view json;
        Action action;
        std::optional<float> hold = std::nullopt;
        bool wait = true;
    };
    // An empty "unit" is kept as an empty string, while an absent one gives no unit; an empty
    // "capability" or "region" counts as absent. A "wait" whose "ms" is a string or a fraction
    // falls back to waiting for idle. The zoom region "out" means zooming out only in lower case,
    // since "Out" is kept as a region name. A title's chapter defaults to the title itself, false
    // removes it, and a blank "narrate" gives no narration.
    const Case cases[] = {
        {R"("set R1 2 kohm")", act::Set{"R1", "2 kohm", std::nullopt}},
        {R"({"action":"ASK","question":"What is the gain?"})", act::Ask{"What is the gain?"}},
        {R"({"action":"set","symbol":"R1","value":2.50,"unit":"kohm"})", act::Set{"R1", "2.50", "kohm"}},
        {R"({"action":"set","input":"A","value":true})", act::Set{"A", "true", std::nullopt}},
        {R"({"action":"set","input":"A","value":"x","unit":""})", act::Set{"A", "x", std::string()}},
        {R"({"action":"set","input":null,"symbol":"B","value":1e3})", act::Set{"B", "1e3", std::nullopt}},
        {R"({"action":"find","input":"R2"})", act::Find{"R2"}},
        {R"({"action":"open","path":"electrical_engineering/voltage_divider"})",
         act::Open{"electrical_engineering", "voltage_divider"}},
        {R"({"action":"open","model":"m","capability":"","path":"x/y"})", act::Open{"m", std::nullopt}},
        {R"({"action":"search","query":"divider"})", act::Search{"divider"}},
        {R"({"action":"search"})", act::Search{""}},
        {R"({"action":"choose","index":2})", act::Choose{2}},
        {R"({"action":"figure","title":"3"})", act::ShowFigure{ItemRef{std::uint64_t{3}}}},
        {R"({"action":"enlarge","name":"Step response"})",
         act::Enlarge{ItemRef{std::string("Step response")}}},
        {R"({"action":"reading","number":1})", act::Reading{ItemRef{std::uint64_t{1}}}},
        {R"({"action":"tab","name":"figures"})", act::Tab{PageTab::Figures}},
        {R"({"action":"nav","show":false})", act::Nav{ShowChoice::Hide}},
        {R"({"action":"toggle nav"})", act::Nav{ShowChoice::Toggle}},
        {R"({"action":"theme","value":"dark"})", act::Theme{ThemeChoice::Dark}},
        {R"({"action":"scroll","region":"Inputs","by":"down"})",
         act::Scroll{"inputs", {ScrollTarget::Kind::By, 300}}},
        {R"({"action":"resize","width":1600,"height":1000})", act::Resize{1600, 1000}},
        {R"({"action":"resize","size":"800x600"})", act::Resize{800, 600}},
        {R"({"action":"wait","ms":600000})", act::Wait{600000}},
        {R"({"action":"wait","ms":"500"})", act::WaitIdle{}},
        {R"({"action":"wait","ms":1.5})", act::WaitIdle{}},
        {R"({"action":"wait idle"})", act::WaitIdle{}},
        {R"({"action":"screenshot","path":"a.png","region":""})", act::Screenshot{"a.png", std::nullopt}},
        {R"({"action":"screenshot","file":"a.png","wait":false})", act::Screenshot{"a.png", std::nullopt}},
        {R"({"action":"state","file":""})", act::State{std::nullopt}},
        {R"({"action":"plan","text":"open it","run":true})", act::Intent{"open it", false}},
        {R"({"action":"do","sentence":"open it","run":false})", act::Intent{"open it", false}},
        {R"({"action":"record","file":"v.mp4","fps":30})", act::RecordStart{"v.mp4", 30}},
        {R"({"action":"record","args":"stop"})", act::RecordStop{}},
        {R"({"action":"say","text":"Hi","caption":true,"block":true})",
         act::Narrate{"Hi", std::string("Hi"), true}},
        {R"({"action":"narrate","say":"Hi","caption":"Cap"})", act::Narrate{"Hi", std::string("Cap"), false}},
        {R"({"action":"chapter","text":"One"})", act::Chapter{"One"}},
        {R"({"action":"caption","secs":2})", act::Caption{"", 2.0f}},
        {R"({"action":"title","title":"T"})",
         act::Title{"T", "", std::nullopt, std::string("T"), std::nullopt}},
        {R"({"action":"title","title":"T","chapter":false,"sub":"S","say":"spoken"})",
         act::Title{"T", "S", std::string("spoken"), std::nullopt, std::nullopt}},
        {R"({"action":"title","text":"T","chapter":"C","narrate":"  "})",
         act::Title{"T", "", std::nullopt, std::string("C"), std::nullopt}},
        {R"({"action":"zoom","region":"out"})", act::Zoom{std::nullopt, std::nullopt}},
        {R"({"action":"zoom"})", act::Zoom{std::nullopt, std::nullopt}},
        {R"({"action":"zoom","region":"Out","seconds":1})", act::Zoom{std::string("Out"), 1.0f}},
        {R"({"action":"highlight","region":"Answer Box"})", act::Highlight{"Answer Box", std::nullopt}},
        {R"({"action":"quit"})", act::Quit{}},
        {R"({"action":"next","text":"figure"})", act::NextFigure{}},
        {R"({"action":"compute","hold":2})", act::Compute{}, 2.0f},
        {R"({"action":"compute","wait":false})", act::Compute{}, std::nullopt, false},
        {R"({"action":"wait","wait":false})", act::WaitIdle{}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto step = step_of(c.json);
        // Stops the test when a step is refused, because the checks below read through the result.
        ASSERT_TRUE(step) << step.error();
        // The comparison covers the whole action with its fields; on a mismatch action_text shows
        // what was read instead.
        EXPECT_TRUE(step->action == c.action) << action_text(step->action);
        EXPECT_EQ(step->hold, c.hold);
        // Among these rows "wait":false takes effect on compute alone. The screenshot and wait
        // rows carry the key too, yet still expect true.
        EXPECT_EQ(step->wait, c.wait);
    }
}

// Several rows fix which fault is reported when more than one is present. An unknown action is
// named before its bad "hold", and a bad "seconds" on a title comes before the missing title.
// Changing the order of the checks in the reader changes these messages.
TEST(ActionObject, StepsThatFail) {
    struct Case {
        std::string_view json, error;
    };
    // A name that is present but blank ends the search: "question" with two spaces is refused even
    // though "text" holds words. Null is not treated alike everywhere either, as "number" and
    // "hold" refuse it. Whole numbers are judged by their written form, so 2.0 is no index. The
    // twenty-digit "ms" is larger than 64 bits can hold and must still get the limit message. The
    // string "30" for "fps" shows doubled quotes because the value's own JSON quotes are quoted
    // again.
    const Case cases[] = {
        {"3", "an action is a string or an object {\"action\": ...}"},
        {"null", "an action is a string or an object {\"action\": ...}"},
        {"[]", "an action is a string or an object {\"action\": ...}"},
        {"true", "an action is a string or an object {\"action\": ...}"},
        {"{}", "the object has no \"action\""},
        {R"({"action":null})", "the object has no \"action\""},
        {R"("x")", "unknown action \"x\" (docs/DESKTOP_AUTOMATION.md lists them)"},
        {R"({"action":"ask","question":"  ","text":"real"})", "ask needs \"question\""},
        {R"({"action":"set","value":1})", "set needs \"input\""},
        {R"({"action":"set","input":"R1"})", "set needs \"value\""},
        {R"({"action":"find"})", "find needs \"symbol\""},
        {R"({"action":"open"})", "open needs \"model\" (and \"capability\") or \"path\""},
        {R"({"action":"open","path":""})", "give a model, or model/capability"},
        {R"({"action":"choose","index":0})", "choose needs \"index\" (from 1)"},
        {R"({"action":"choose","index":"2"})", "choose needs \"index\" (from 1)"},
        {R"({"action":"figure","index":2.0})", "\"index\" is a whole number from 1"},
        {R"({"action":"figure","number":null,"title":"x"})", "\"number\" is a whole number from 1"},
        {R"({"action":"figure"})", "give \"index\" (from 1) or \"title\""},
        {R"({"action":"tab"})", "\"\": use inputs, figures or explanation"},
        {R"({"action":"scroll","amount":3})", "scroll needs \"region\""},
        {R"({"action":"scroll","region":"inputs"})", "scroll needs \"amount\""},
        {R"({"action":"resize","width":600,"height":500})",
         "600x500: the window is between 640x480 and 7680x4320"},
        {R"({"action":"resize","width":1600})", "resize needs \"width\" and \"height\" or \"size\""},
        {R"({"action":"wait","ms":600001})", "wait at most 600000 ms"},
        {R"({"action":"wait","ms":99999999999999999999})", "wait at most 600000 ms"},
        {R"({"action":"screenshot","file":""})", "screenshot needs \"file\""},
        {R"({"action":"intent","text":" "})", "intent needs \"text\""},
        {R"({"action":"record","file":"v.mp4","fps":"30"})", "\"\"30\"\": frames a second, 1 to 120"},
        {R"({"action":"record"})", "record start <file.mp4> [fps], or record stop"},
        {R"({"action":"say"})", "narrate needs \"text\""},
        {R"({"action":"say","text":"Hi","caption":3})", "\"caption\" is true, false or a text"},
        {R"({"action":"chapter","title":""})", "chapter needs \"title\""},
        {R"({"action":"caption","seconds":"2"})", "\"seconds\" is 0 to 600"},
        {R"({"action":"title","seconds":700})", "\"seconds\" is 0 to 600"},
        {R"({"action":"title"})", "title needs \"title\""},
        {R"({"action":"title","title":"T","chapter":3})", "\"chapter\" is a title, or false"},
        {R"({"action":"zoom","seconds":-1})", "\"seconds\" is 0 to 600"},
        {R"({"action":"highlight","secs":1})", "highlight needs \"region\""},
        {R"({"action":"compute","hold":"2"})", "\"hold\" is seconds of video, 0 to 600"},
        {R"({"action":"compute","hold":null})", "\"hold\" is seconds of video, 0 to 600"},
        {R"({"action":"compute","hold":601})", "\"hold\" is seconds of video, 0 to 600"},
        {R"({"action":"nope","hold":"bad"})",
         "unknown action \"nope\" (docs/DESKTOP_AUTOMATION.md lists them)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto step = step_of(c.json);
        // If the step reads after all, the test prints the action it became and stops before
        // asking for an error that is not there.
        ASSERT_FALSE(step) << action_text(step->action);
        EXPECT_EQ(step.error(), c.error);
    }
}

// The names are tried in the order given, not the order in the object. Absent keys, nulls and
// lists are passed over, so a, b, c ends at c and gives "12.0" with its written decimal. False is
// a value like any other and gives "false". A document that is not an object gives nothing instead
// of failing.
TEST(ActionObject, FirstTextField) {
    const auto o = json(R"({"a":null,"b":[1],"c":12.0,"d":"x","e":false})");
    EXPECT_EQ(first_text_field(o, {"a", "b", "c"}), "12.0");
    EXPECT_EQ(first_text_field(o, {"e", "d"}), "false");
    EXPECT_EQ(first_text_field(o, {"missing", "a"}), std::nullopt);
    EXPECT_EQ(first_text_field(json("[1]"), {"a"}), std::nullopt);
}

// A bare list is taken as the steps alone, with every setting left unset. The object form adds
// settings around the same list.
TEST(ScriptReader, ListsAndObjects) {
    auto empty = parse_script("[]");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->steps.empty());
    EXPECT_FALSE(empty->size || empty->theme || empty->record || empty->scale || empty->renderer);

    // The three entries under "steps" give two steps, since a string whose first non-blank
    // character is # is dropped. The recording's hold of 900 is cut to 600, and the theme keeps
    // the capital letter it was written with.
    auto full = parse_script(R"({"size":"1600x1000","theme":"Dark","renderer":"gl","narration":{"voice":1},
        "record":{"file":"v.mp4","fps":24,"hold":900,"pointer":false,"frames":true,"other":1},
        "scale":1.5,"unknown":true,"steps":["  # a comment","home",{"action":"compute","hold":1}]})");
    ASSERT_TRUE(full) << full.error();
    EXPECT_EQ(full->size, (std::pair{1600.0f, 1000.0f}));
    EXPECT_EQ(full->theme, "Dark");
    EXPECT_EQ(full->renderer, "gl");
    ASSERT_TRUE(full->narration);
    // The narration is kept as JSON and not interpreted here, so it is compared in its compact
    // written form.
    EXPECT_EQ(tn::json_compact(*full->narration), R"({"voice":1})");
    ASSERT_TRUE(full->record);
    EXPECT_EQ(full->record->file, "v.mp4");
    EXPECT_EQ(full->record->fps, 24u);
    EXPECT_EQ(full->record->hold, 600.0f);
    EXPECT_FALSE(full->record->pointer);
    EXPECT_TRUE(full->record->frames);
    EXPECT_EQ(full->scale, 1.5f);
    // Has to be an assertion, because the next line indexes the second step.
    ASSERT_EQ(full->steps.size(), 2u);
    EXPECT_EQ(full->steps[1].hold, 1.0f);

    // A plain string under "record" is short for an object with only a file name. The lines below
    // therefore fix the defaults: 30 frames a second, a hold of 1.2 seconds, the pointer drawn and
    // no separate frames.
    auto text_record = parse_script(R"({"record":"v.mp4","steps":[]})");
    ASSERT_TRUE(text_record);
    EXPECT_EQ(text_record->record->fps, 30u);
    EXPECT_EQ(text_record->record->hold, 1.2f);
    EXPECT_TRUE(text_record->record->pointer);
    EXPECT_FALSE(text_record->record->frames);

    // A recording's hold is clamped, unlike a step's, which is refused outside 0 to 600: -1
    // becomes 0, and 1e999, too large for a double, becomes 600. A value that is not a number,
    // such as the string "5", leaves the default of 1.2.
    const std::pair<std::string_view, float> holds[] = {
        {"-1", 0}, {"\"5\"", 1.2f}, {"1e999", 600}, {"2.5", 2.5f}};
    for (const auto& [hold, expected] : holds) {
        // Doubled braces are how fmt writes literal ones; the single pair takes the hold. It is
        // inserted without added quotes, so each row decides whether JSON sees a number or a
        // string. The record has no "file", which the reader accepts.
        auto read = parse_script(fmt::format(R"({{"record":{{"hold":{}}},"steps":[]}})", hold));
        ASSERT_TRUE(read) << hold;
        EXPECT_EQ(read->record->hold, expected) << hold;
    }
    // Both ends of the range are included; 0.49 and 4.01 are refused in the next test.
    for (std::string_view scale : {"0.5", "4"})
        EXPECT_TRUE(parse_script(fmt::format(R"({{"scale":{},"steps":[]}})", scale))) << scale;

    // A "#" after a word is no comment.
    auto hash = parse_script(R"(["home # back"])");
    ASSERT_TRUE(hash);
    EXPECT_EQ(hash->steps.size(), 1u);
}

// Most settings of the wrong kind are refused, not skipped: a null "record" is an error, and so is
// a scale written as a string. Where size and scale are both bad, the size is the one reported.
TEST(ScriptReader, Refusals) {
    const std::string scale =
        "\"scale\" is a number from 0.5 to 4 (1.5 draws the interface half as large again)";
    struct Case {
        std::string_view text;
        std::string error;
    };
    // Step numbers in messages count the entries as written, comments included: in the list with
    // "# a comment" before "x", the failure is at step 2, although x would have been the first
    // step kept. This lets a reader of the message find the entry in the script.
    const Case cases[] = {
        {"", "the script is not valid JSON: "},
        {"[1,", "the script is not valid JSON: "},
        {"\"home\"", "a script is a list of actions or an object with \"steps\""},
        {"3", "a script is a list of actions or an object with \"steps\""},
        {"null", "a script is a list of actions or an object with \"steps\""},
        {"false", "a script is a list of actions or an object with \"steps\""},
        {R"({"size":"1600x1000"})", "the script has no \"steps\" list"},
        {R"({"steps":{}})", "the script has no \"steps\" list"},
        {R"({"steps":"home"})", "the script has no \"steps\" list"},
        {R"({"size":"big","scale":9,"steps":[]})", "\"big\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
        {R"({"theme":"blue","steps":[]})", "\"blue\": use dark, light or toggle"},
        {R"({"record":null,"steps":[]})", "\"record\" is a file name or {\"file\": ..., \"fps\": ...}"},
        {R"({"record":{"fps":0},"steps":[]})", "\"0\": frames a second, 1 to 120"},
        {R"({"record":{"fps":"24"},"steps":[]})", "\"\"24\"\": frames a second, 1 to 120"},
        {R"({"scale":0.49,"steps":[]})", scale},
        {R"({"scale":4.01,"steps":[]})", scale},
        {R"({"scale":"1.5","steps":[]})", scale},
        {R"(["# a comment","x"])", "step 2: unknown action \"x\" (docs/DESKTOP_AUTOMATION.md lists them)"},
        {R"(["home",{"action":"set"}])", "step 2: set needs \"input\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = parse_script(c.text);
        ASSERT_FALSE(read);
        // An expected text ending in a colon and a space is only a prefix. The JSON parser's own
        // wording follows it, so the test checks the start and that a line position is given,
        // without fixing the rest. A new row whose full message ends that way would be checked as
        // a prefix too.
        if (c.error.ends_with(": "))
            EXPECT_TRUE(read.error().starts_with(c.error) &&
                        read.error().find(" at line ") != std::string::npos)
                << read.error();
        else
            EXPECT_EQ(read.error(), c.error);
    }
    // Settings other than those read, and "size" or "theme" of another kind, are ignored.
    EXPECT_TRUE(parse_script(R"({"size":1600,"theme":false,"renderer":3,"steps":[]})"));
}

}  // namespace
