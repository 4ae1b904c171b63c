// The text form: each row of the reader's table, each variant's written text,
// the refusals compared whole, and the round trip through the writer.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "action/action.hpp"
#include "action/action_args.hpp"

namespace {

using namespace torven;

// The tests drive two functions against each other: parse_action turns a line into an Action or an
// error text, and action_text turns an Action back into a line. Each test but the last walks a
// local table in a loop, and the tests share no state, so they run in any order. The first tests
// pin what lines read to and which error texts come back, the next pins what the writer gives, and
// the round trip tests then feed written text to the reader again. This helper builds the expected
// error for a line whose words the reader does not know.
std::string unknown(std::string_view line) {
    // The line goes in as it stands, with no escaping: a line that itself has quotes, such as
    // "home page" in quotes, ends up between doubled quotes. The wording must match the reader's
    // to the character, since the callers compare the whole string.
    return fmt::format("unknown action \"{}\" (docs/DESKTOP_AUTOMATION.md lists them)", line);
}

// The parameter type makes a literal such as 2 reach ItemRef as a std::uint64_t and not as an int,
// so the expected value holds a number, not a title.
ItemRef number(std::uint64_t n) {
    return ItemRef{n};
}
// Words that are not a plain count are expected as a title. That includes "-2": "enlarge -2" looks
// for a title with that text, while "figure 0" is a number and is refused.
ItemRef title(std::string t) {
    return ItemRef{std::move(t)};
}

// Checks the reader alone, against actions built by hand. Case does not matter in command words,
// and some commands ignore what follows them ("HOME whatever follows", "compute now", "exit now"),
// while others give the rest a meaning: "close" and "close banner" are different actions.
TEST(ActionText, EveryRowOfTheReader) {
    struct Case {
        // A view is enough because each row's text is a string literal, which lives as long as the
        // program.
        std::string_view text;
        Action action;
    };
    // Rows worth knowing before a change: "open" splits at the first slash, so "dc /
    // voltage_divider / x" gives "dc" and "voltage_divider / x", and nothing after the slash gives
    // no capability. "set" leaves the unit inside the value and its third field empty. Times
    // differ by command: "wait 2s" is 2000, but a caption's "2s" is 2. Both "zoom" and "highlight"
    // drop the blanks of a region, but only "zoom" lowers its case, so a quoted "o u t" becomes
    // "out" and zooms out.
    const Case cases[] = {
        {"home", act::Home{}},
        {"HOME whatever follows", act::Home{}},
        {"search", act::Search{""}},
        {"search  Divider  ", act::Search{"Divider"}},
        {"choose 2", act::Choose{2}},
        {"choose +3", act::Choose{3}},
        {"open dc/voltage_divider", act::Open{"dc", "voltage_divider"}},
        {"open dc/", act::Open{"dc", std::nullopt}},
        {"open  dc / voltage_divider / x ", act::Open{"dc", "voltage_divider / x"}},
        {"open Electrical Engineering", act::Open{"Electrical Engineering", std::nullopt}},
        {"ASK What is the gain?", act::Ask{"What is the gain?"}},
        {"set R1 2 kohm", act::Set{"R1", "2 kohm", std::nullopt}},
        {"set R1 = 2 kohm", act::Set{"R1", "2 kohm", std::nullopt}},
        {"set \"R 1\" 5", act::Set{"R 1", "5", std::nullopt}},
        {"find Vout", act::Find{"Vout"}},
        {"compute now", act::Compute{}},
        {"reset", act::Reset{}},
        {"tab Figures", act::Tab{PageTab::Figures}},
        {"tab what this means", act::Tab{PageTab::Explanation}},
        {"nav", act::Nav{ShowChoice::Toggle}},
        {"navigation off", act::Nav{ShowChoice::Hide}},
        {"say Hello there", act::Narrate{"Hello there", std::nullopt, false}},
        {"narrate x", act::Narrate{"x", std::nullopt, false}},
        {"figure 2", act::ShowFigure{number(2)}},
        {"figure step response", act::ShowFigure{title("step response")}},
        {"enlarge -2", act::Enlarge{title("-2")}},
        {"reading 1", act::Reading{number(1)}},
        {"next", act::NextFigure{}},
        {"NEXT", act::NextFigure{}},
        {"next figure", act::NextFigure{}},
        {"prev", act::PreviousFigure{}},
        {"previous Figure", act::PreviousFigure{}},
        {"copy", act::CopyAnswer{}},
        {"copy answer", act::CopyAnswer{}},
        {"close", act::Close{}},
        {"close Reading", act::CloseReading{}},
        {"close banner", act::CloseReading{}},
        {"close question", act::CloseReading{}},
        {"about", act::About{}},
        {"theme", act::Theme{ThemeChoice::Toggle}},
        {"theme dark", act::Theme{ThemeChoice::Dark}},
        {"toggle theme", act::Theme{ThemeChoice::Toggle}},
        {"toggle Nav", act::Nav{ShowChoice::Toggle}},
        {"toggle navigation", act::Nav{ShowChoice::Toggle}},
        {"scroll inputs down", act::Scroll{"inputs", {ScrollTarget::Kind::By, 300}}},
        {"scroll Answer -12.5", act::Scroll{"answer", {ScrollTarget::Kind::By, -12.5f}}},
        {"scroll home top", act::Scroll{"home", {ScrollTarget::Kind::Top, 0}}},
        {"resize 1600x1000", act::Resize{1600, 1000}},
        {"wait", act::WaitIdle{}},
        {"wait IDLE", act::WaitIdle{}},
        {"wait 2s", act::Wait{2000}},
        {"wait 500", act::Wait{500}},
        {"quit", act::Quit{}},
        {"exit now", act::Quit{}},
        {"do open the BJT", act::Intent{"open the BJT", true}},
        {"intent x", act::Intent{"x", true}},
        {"plan open the BJT", act::Intent{"open the BJT", false}},
        {"state", act::State{std::nullopt}},
        {"state s.json", act::State{"s.json"}},
        {"screenshot c.png compute_button", act::Screenshot{"c.png", "compute_button"}},
        {"screenshot \"my shot.png\"", act::Screenshot{"my shot.png", std::nullopt}},
        {"record start \"my video.mp4\" 30fps", act::RecordStart{"my video.mp4", 30}},
        {"record start v.mp4", act::RecordStart{"v.mp4", std::nullopt}},
        {"record stop", act::RecordStop{}},
        {"record END and more", act::RecordStop{}},
        {"caption", act::Caption{"", std::nullopt}},
        {"caption \"Hi\" 2s", act::Caption{"Hi", 2}},
        {"caption answer 2s", act::Caption{"answer", 2}},
        {"title Ohm's law | V = I R 3s",
         act::Title{"Ohm's law", "V = I R", std::nullopt, std::string("Ohm's law"), 3.0f}},
        {"title Only", act::Title{"Only", "", std::nullopt, std::string("Only"), std::nullopt}},
        {"chapter Dividers", act::Chapter{"Dividers"}},
        {"zoom out 2s", act::Zoom{std::nullopt, 2.0f}},
        {"zoom reset", act::Zoom{std::nullopt, std::nullopt}},
        {"zoom window", act::Zoom{std::nullopt, std::nullopt}},
        {"zoom Answer Box", act::Zoom{std::string("answerbox"), std::nullopt}},
        {"zoom \"o u t\"", act::Zoom{std::nullopt, std::nullopt}},
        {"highlight Answer Box 1.5s", act::Highlight{"AnswerBox", 1.5f}},
    };
    for (const Case& c : cases) {
        // Adds the row's text to a failure message; without it, a failure in the loop gives the
        // same source line whichever row caused it.
        SCOPED_TRACE(c.text);
        const auto read = parse_action(c.text);
        // Must come before the lines that dereference the result, as a refusal holds no action. A
        // failed ASSERT leaves the whole test, so the rows after it are not run.
        ASSERT_TRUE(read) << read.error();
        // Compared apart from the value, so that a failure tells a wrong kind of action from a
        // right kind with wrong fields.
        EXPECT_EQ(read->index(), c.action.index());
        // The message shows the action as written, which leaves out some fields: a Title that
        // differs just in its third or fourth field prints the same text as the expected one.
        EXPECT_TRUE(*read == c.action) << action_text(*read);
    }
}

// The error texts are what the user sees, and they follow patterns. A missing argument gets the
// command's usage or a "give ..." line; a bad one is usually quoted first, then what is allowed.
TEST(ActionText, EveryRefusalOfTheReader) {
    struct Case {
        std::string_view text, error;
    };
    // Quoted blanks count as missing: an empty file name for "screenshot" or a blank region for
    // "zoom" gets the usage text. A lone "=" after "set R1" is no value. "close ALL" is quoted
    // back in lower case. An absent scroll amount is quoted as an empty string. 600x480 is refused
    // because its width is below 640, though its height is just allowed.
    const Case cases[] = {
        {"", "empty action"},
        {" \t ", "empty action"},
        {"choose 0", "choose <n>: the number of a search result, from 1"},
        {"choose two", "choose <n>: the number of a search result, from 1"},
        {"open", "give a model, or model/capability"},
        {"open /", "give a model, or model/capability"},
        {"open  / voltage_divider", "give a model, or model/capability"},
        {"ask", "give a question"},
        {"set R1", "set <input> <value> [unit]"},
        {"set R1 =", "set <input> <value> [unit]"},
        {"find", "give the symbol to find"},
        {"tab x", "\"x\": use inputs, figures or explanation"},
        {"nav maybe", "\"maybe\": use show, hide or toggle"},
        {"say", "give the text to narrate"},
        {"figure 0", "numbers count from 1"},
        {"enlarge", "give a number (from 1) or words of a title"},
        {"close all", "close \"all\": use close, or close reading"},
        {"close ALL", "close \"all\": use close, or close reading"},
        {"theme blue", "\"blue\": use dark, light or toggle"},
        {"toggle sound", "toggle \"sound\": use toggle nav or toggle theme"},
        {"scroll figures down",
         "\"figures\" does not scroll: use one of navigation, home, model, answer, inputs, "
         "explanation"},
        {"scroll inputs", "\"\": give points (positive scrolls down), top or bottom"},
        {"resize 600x480", "600x480: the window is between 640x480 and 7680x4320"},
        {"resize big", "\"big\": write the size as WIDTHxHEIGHT, e.g. 1600x1000"},
        {"wait 11m", "\"11m\": wait idle, or a time such as 500, 500ms or 2s (at most 10 minutes)"},
        {"do", "give a sentence"},
        {"plan  ", "give a sentence"},
        {"screenshot", "screenshot <file.png> [region]"},
        {"screenshot \"\" x", "screenshot <file.png> [region]"},
        {"record", "record start <file.mp4> [fps], or record stop"},
        {"record pause", "record start <file.mp4> [fps], or record stop"},
        {"record start", "record start <file.mp4> [fps]"},
        {"record start v.mp4 0", "\"0\": frames a second, 1 to 120"},
        {"caption \"Hi", "the text has no closing quote"},
        {"caption \"Hi\" soon", "\"soon\": write the time as 3s or 1500ms"},
        {"title | only a subtitle", "title <text> [| <line under it>] [seconds, e.g. 3s]"},
        {"title", "title <text> [| <line under it>] [seconds, e.g. 3s]"},
        {"chapter", "give the chapter's title"},
        {"zoom", "zoom <region> [seconds], or zoom out [seconds]"},
        {"zoom \"  \"", "zoom <region> [seconds], or zoom out [seconds]"},
        {"highlight", "highlight <region> [seconds]"},
        {"highlight \" \" 2s", "highlight <region> [seconds]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto read = parse_action(c.text);
        // The message is built only when the assertion fails, which is when an action was read, so
        // dereferencing it there is valid.
        ASSERT_FALSE(read) << action_text(*read);
        EXPECT_EQ(read.error(), c.error);
    }
}

// Words match whole, so "screenshots" and "nexts" are unknown. A known first word does not save a
// line either: "copy link" and "next page" are refused here, though "copy" and "next" alone are
// read.
TEST(ActionText, UnknownWordsQuoteTheWholeTrimmedLine) {
    const std::string_view lines[] = {"x", "screenshots", "  next page ",  "copy link", "prev  2",
                                      "a", "navigations", "\"home page\"", "nexts"};
    for (std::string_view line : lines) {
        SCOPED_TRACE(line);
        const auto read = parse_action(line);
        ASSERT_FALSE(read);
        // Trimming touches the ends only: "  next page " is quoted as "next page", but "prev  2"
        // keeps both of its inner blanks.
        EXPECT_EQ(read.error(), unknown(trim_white(line)));
    }
}

// Pins the one form the writer uses for each action, whichever synonym was read.
TEST(ActionText, EveryVariantIsWritten) {
    // The columns are the other way round from the reader's table: the action is the input here
    // and the text is the expected result.
    struct Case {
        Action action;
        std::string_view text;
    };
    // Not all fields reach the text. Narrate's caption and flag are dropped, and so are Title's
    // third and fourth fields. Numbers lose needless decimals (2.0f gives "2s", 1.5f gives
    // "1.5s"), while the value of "set" is text and keeps its "2.50". Captions, titles and
    // recorded file names are put in quotes.
    const Case cases[] = {
        {act::Home{}, "home"},
        {act::Search{""}, "search"},
        {act::Search{"divider  "}, "search divider"},
        {act::Choose{3}, "choose 3"},
        {act::Open{"m", std::nullopt}, "open m"},
        {act::Open{"m", "c"}, "open m/c"},
        {act::Ask{"Why?"}, "ask Why?"},
        {act::Set{"R1", "2", std::nullopt}, "set R1 2"},
        {act::Set{"R1", "2.50", "kohm"}, "set R1 2.50 kohm"},
        {act::Find{"R2"}, "find R2"},
        {act::Compute{}, "compute"},
        {act::Reset{}, "reset"},
        {act::Tab{PageTab::Explanation}, "tab explanation"},
        {act::ShowFigure{number(2)}, "figure 2"},
        {act::Enlarge{title("Bode plot")}, "enlarge Bode plot"},
        {act::NextFigure{}, "next figure"},
        {act::PreviousFigure{}, "previous figure"},
        {act::Reading{number(1)}, "reading 1"},
        {act::CloseReading{}, "close reading"},
        {act::Close{}, "close"},
        {act::About{}, "about"},
        {act::Theme{ThemeChoice::Light}, "theme light"},
        {act::Nav{ShowChoice::Hide}, "nav hide"},
        {act::Nav{ShowChoice::Show}, "nav show"},
        {act::Nav{ShowChoice::Toggle}, "nav toggle"},
        {act::Scroll{"inputs", {ScrollTarget::Kind::By, -300}}, "scroll inputs -300"},
        {act::Scroll{"answer", {ScrollTarget::Kind::Top, 0}}, "scroll answer top"},
        {act::Scroll{"model", {ScrollTarget::Kind::Bottom, 0}}, "scroll model bottom"},
        {act::Resize{1600.5f, 1000}, "resize 1600.5x1000"},
        {act::Wait{500}, "wait 500"},
        {act::WaitIdle{}, "wait idle"},
        {act::Screenshot{"c.png", std::nullopt}, "screenshot c.png"},
        {act::Screenshot{"c.png", "compute_button"}, "screenshot c.png compute_button"},
        {act::CopyAnswer{}, "copy answer"},
        {act::State{std::nullopt}, "state"},
        {act::State{"s.json"}, "state s.json"},
        {act::Quit{}, "quit"},
        {act::Intent{"open it", true}, "do open it"},
        {act::Intent{"open it", false}, "plan open it"},
        {act::RecordStart{"my video.mp4", 30}, "record start \"my video.mp4\" 30"},
        {act::RecordStart{"v.mp4", std::nullopt}, "record start v.mp4"},
        {act::RecordStop{}, "record stop"},
        {act::Caption{"Hi", 2.0f}, "caption \"Hi\" 2s"},
        {act::Caption{"", std::nullopt}, "caption \"\""},
        {act::Title{"Ohm", "", std::nullopt, std::nullopt, std::nullopt}, "title \"Ohm\""},
        {act::Title{"Ohm", "V = I R", "said", "ch", 3.0f}, "title \"Ohm | V = I R\" 3s"},
        {act::Narrate{"Hello", "cap", true}, "narrate Hello"},
        {act::Chapter{"Dividers"}, "chapter Dividers"},
        {act::Zoom{std::nullopt, 2.0f}, "zoom out 2s"},
        {act::Zoom{std::string("answer"), std::nullopt}, "zoom answer"},
        {act::Highlight{"AnswerBox", 1.5f}, "highlight AnswerBox 1.5s"},
    };
    // A set, so several rows of one variant, such as the three for Nav, count once.
    std::set<std::size_t> covered;
    for (const Case& c : cases) {
        // EXPECT and not ASSERT: a wrong text must not end the loop, or the count after it would
        // miss the remaining rows.
        EXPECT_EQ(action_text(c.action), c.text);
        covered.insert(c.action.index());
    }
    // Variant indexes run from 0 to one less than the size, so equal counts mean that no
    // alternative lacks a row. Adding an alternative to Action fails here until the table has a
    // row for it.
    EXPECT_EQ(covered.size(), std::variant_size_v<Action>);
}

// Compares actions, not strings, because the written line may differ from the one typed: "say
// Hello" is written as "narrate Hello", and "wait 1.5s" as "wait 1500". A title passes although
// its fourth field is not written, since the reader fills that field from the title's text again.
TEST(ActionText, ReadWrittenAndReadAgainComesBackEqual) {
    const std::string_view lines[] = {"home",
                                      "search divider",
                                      "search",
                                      "choose 2",
                                      "open dc/voltage_divider",
                                      "open dc/",
                                      "ask What is it?",
                                      "set R1 2 kohm",
                                      "find Vout",
                                      "compute",
                                      "reset",
                                      "tab details",
                                      "nav on",
                                      "say Hello",
                                      "figure 2",
                                      "figure -2",
                                      "enlarge step response",
                                      "reading 1",
                                      "next",
                                      "prev figure",
                                      "copy",
                                      "close",
                                      "close banner",
                                      "about",
                                      "theme",
                                      "toggle nav",
                                      "scroll inputs up",
                                      "scroll answer 12.25",
                                      "scroll home end",
                                      "resize 1600.25x1000",
                                      "wait 1.5s",
                                      "wait",
                                      "screenshot c.png 10,20,30,40",
                                      "copy answer",
                                      "state out.json",
                                      "quit",
                                      "do it",
                                      "plan it",
                                      "record start \"my video.mp4\" 30",
                                      "record stop",
                                      "caption",
                                      "caption hi 1500ms",
                                      "title Ohm's law | V = I R 3s",
                                      "title A|B|C",
                                      "narrate x",
                                      "chapter One",
                                      "zoom Answer Box 2s",
                                      "zoom out",
                                      "highlight Answer Box",
                                      "wait 0.5"};
    for (std::string_view line : lines) {
        SCOPED_TRACE(line);
        const auto read = parse_action(line);
        ASSERT_TRUE(read) << read.error();
        const std::string written = action_text(*read);
        const auto again = parse_action(written);
        // The written text is in the message because it, not the traced line, is what the reader
        // refused.
        ASSERT_TRUE(again) << written << ": " << again.error();
        // This shows only that both readings agree; whether the first was right is settled by
        // EveryRowOfTheReader.
        EXPECT_TRUE(*again == *read) << written;
    }
}

// Pins the known exceptions to the round trip. If the writer comes to quote such text, these rows
// fail and belong in the list of the test above.
TEST(ActionText, TheRoundTripFailsOnlyWhereTheWrittenFormCannotCarryTheText) {
    struct Case {
        std::string_view line, written;
    };
    // A quote in a caption, blanks in a file or an input, and a value that begins with "=".
    const Case cases[] = {
        {"caption say \"hi\" 2s", "caption \"say \"hi\"\" 2s"},
        {"screenshot \"my shot.png\"", "screenshot my shot.png"},
        {"set \"R 1\" 5", "set R 1 5"},
        {"set R1 = =5", "set R1 =5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const auto read = parse_action(c.line);
        ASSERT_TRUE(read) << read.error();
        EXPECT_EQ(action_text(*read), c.written);
        const auto again = parse_action(c.written);
        // Either outcome counts as a loss: the written text is refused, or it reads as another
        // action. "screenshot my shot.png" is the second kind, with "my" taken as the file and
        // "shot.png" as the region. The test for a refusal comes first so that an absent action is
        // not dereferenced.
        EXPECT_TRUE(!again || !(*again == *read));
    }
}

// Ties action_words() to parse_action, so a word listed there but not handled by the reader is
// caught.
TEST(ActionText, TheWordTableIsTheReadersTable) {
    for (std::string_view word : action_words()) {
        SCOPED_TRACE(word);
        const auto read = parse_action(word);
        // Every word is known: alone it reads, or it is refused with its own usage, never as unknown.
        if (!read) {
            // A refusal alone is no failure, as many commands need an argument: "ask" by itself
            // gives "give a question". Only the unknown-action text for that very word fails.
            EXPECT_NE(read.error(), unknown(word));
        }
    }
}

}  // namespace
