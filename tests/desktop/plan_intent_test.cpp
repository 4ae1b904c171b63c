// Sentences read into plans, whole: against the state reports of the real
// window (home, voltage divider, RC filter and transformer pages, drawn once)
// and against synthetic reports for what no landed page shows (Bode titles,
// switch and text inputs, a choice of target, readings, a refused answer).
// Each row gives the sentence, the page, and the plan's action texts with its
// note, or the message.
#include <gtest/gtest.h>

#include <map>

#include "action/action.hpp"
#include "automation/perform_action.hpp"
#include "automation/state_report.hpp"
#include "frame_harness.hpp"
#include "intent/clause_readers.hpp"
#include "intent/page_effects.hpp"
#include "intent/plan_intent.hpp"
#include "intent/tokens.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using tn::JsonValue;

// Holds the parsed reports under the short page names that the rows use, such as "divider" or
// "bode". Set-up fills it once and outcome() looks pages up in it, so a new page name in a row
// needs an entry made in SetUpTestSuite.
std::map<std::string, JsonValue>& reports() {
    // Made on the first call and never deleted, so the reports outlive every test and no
    // destructor runs at exit in an order that could matter.
    static auto* kept = new std::map<std::string, JsonValue>;
    return *kept;
}

// A page that shows the Bode titles, a switch, a text and a choice input, a target choice and a banner.
constexpr std::string_view bode_report = R"({
  "app": {"version": "1.5.0"}, "window": {"theme": "dark"}, "view": "capability",
  "model": {"id": "electrical_engineering"},
  "capability": {"name": "Bode point", "open": "electrical_engineering/bode_point", "tab": "inputs"},
  "path": [{"name": "Electrical Engineering"}, {"name": "Bode point"}],
  "search": {"text": "", "results": []},
  "reading": {"other_readings": [{"name": "Transfer function"}, {"name": "Lead compensator"}]},
  "answer": {"state": "answer", "values": [
     {"symbol": "IC", "meaning": "collector current", "value": "2.5", "unit": "mA"},
     {"symbol": "IB", "meaning": "base current", "value": "25", "unit": "uA"},
     {"symbol": "wo", "meaning": "ωo natural frequency", "value": "3", "unit": "rad/s"}]},
  "inputs": {"find": {"symbol": "R2"}, "fields": [
     {"symbol": "R1", "meaning": "load resistance", "value": "1000", "unit": "ohm", "unit_default": "ohm", "type": "number", "choices": []},
     {"symbol": "R2", "meaning": "source resistance", "value": "fast", "unit": "ohm", "unit_default": "ohm", "type": "number", "choices": []},
     {"symbol": "N", "meaning": "stages", "value": "5", "unit": "", "unit_default": "", "type": "integer", "choices": []},
     {"symbol": "verbose", "meaning": "verbose output", "value": "false", "unit": "", "unit_default": "", "type": "boolean", "choices": []},
     {"symbol": "title", "meaning": "title of the plot", "value": "", "unit": "", "unit_default": "", "type": "text", "choices": []},
     {"symbol": "shape", "meaning": "filter shape", "value": "Fast", "unit": "", "unit_default": "", "type": "choice", "choices": ["Fast", "Slow"]},
     {"symbol": "RC", "meaning": "time constant", "value": "2.2", "unit": "ms", "unit_default": "s", "type": "number", "choices": []},
     {"symbol": "VCC", "meaning": "supply voltage", "value": "12", "unit": "V", "unit_default": "V", "type": "number", "choices": []},
     {"symbol": "big", "meaning": "a huge value", "value": "1e308", "unit": "", "unit_default": "", "type": "number", "choices": []},
     {"symbol": "odd", "meaning": "not a number", "value": "inf", "unit": "", "unit_default": "", "type": "number", "choices": []}]},
  "figures": {"shown": "all", "items": [{"title": "Bode magnitude"}, {"title": "Bode phase"}]},
  "explanation": {"text": "The gain falls off above the corner."},
  "about": null, "rects": {"figures": {}, "answer": {}, "inputs": {}, "figure:1": {}, "figure:2": {}}
})";

// A question that was not read, offering its closest capabilities, and an answer that was refused.
constexpr std::string_view refused_report = R"({
  "app": {"version": "1.5.0"}, "window": {"theme": "light"}, "view": "capability",
  "model": {"id": "electrical_engineering"},
  "capability": {"name": "Voltage divider", "open": "electrical_engineering/voltage_divider"},
  "path": [{"name": "Electrical Engineering"}, {"name": "Voltage divider"}],
  "not_read": {"closest": [{"name": "Voltage divider"}, {"name": "Current divider"}]},
  "answer": {"state": "refused", "message": "R2 must be positive.", "values": []},
  "inputs": {"fields": [{"symbol": "R2", "meaning": "lower resistance", "value": "-5", "unit": "ohm", "unit_default": "ohm", "type": "number"}]},
  "figures": {"items": [{"title": "One"}, {"title": "Two"}, {"title": "Three"}], "current": 3, "shown": "one at a time"},
  "enlarged": {"index": 2}
})";

// The fixture has no members of its own. It exists for its suite-wide set-up, because drawing the
// real pages is shared by all the tests instead of being repeated for each one.
class PlanIntent : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        // GoogleTest runs this set-up again when the tests are repeated in one process. The
        // reports from the first round are then kept and no second window is made.
        if (!reports().empty()) return;
        // The harness lives only until this function returns, so no window is left when a test
        // body runs. The sentences are planned from the stored reports alone, and no row performs
        // its plan.
        torven_test::FrameHarness h(1320, 860);
        // A failed ASSERT returns from this function at once, so no report is taken from a window
        // that did not settle.
        ASSERT_TRUE(h.settle());
        // Must come before the loop, since one app serves all four real reports and the opens
        // below leave the starting page. The rows treat this start-up state as a model's page:
        // "back" from it plans [home], and "scroll up" plans [scroll model -300].
        reports().insert_or_assign("home", state_report(*h.app, Renderer::OpenGl));
        // Each pair joins the name that rows use to the capability's key, which can differ: "rc"
        // stands for rc_filter.
        for (const auto& [name, key] : {std::pair{"divider", "voltage_divider"}, std::pair{"rc", "rc_filter"},
                                        std::pair{"transformer", "transformer"}}) {
            ASSERT_TRUE(perform_action(*h.app, act::Open{"electrical_engineering", key}));
            // Settles before the report is read, because rows on these pages count on a finished
            // page: "copy the answer" on the divider needs an answer, and "enlarge figure 2" needs
            // two figures.
            ASSERT_TRUE(h.settle());
            reports().insert_or_assign(name, state_report(*h.app, Renderer::OpenGl));
        }
        // The parse result is dereferenced without a test, so both literals must stay well-formed
        // JSON. After editing one, check its commas and brackets first if the whole suite stops
        // here.
        reports().insert_or_assign("bode", *tn::json_parse(bode_report));
        reports().insert_or_assign("refused", *tn::json_parse(refused_report));
        // A report with no fields at all. The rows on it pin the fallbacks: "where am i" answers
        // with the home page, and the version in "This is TORVEN ." comes out empty.
        reports().insert_or_assign("empty", JsonValue::null());
    }
};

// Plans one sentence and flattens the result to one string, so that a row compares actions, their
// order and the note in a single check. Two actions and a note read "plan: [a] [b] say: note"; a
// refusal reads "message: ...". A page name that set-up did not store makes at() throw, which
// GoogleTest reports as a failure of that test.
std::string outcome(std::string_view sentence, std::string_view page) {
    const auto result = plan_intent(sentence, reports().at(std::string(page)));
    // The result is either a message or a plan, never both. A message therefore stands for the
    // whole sentence, and no action planned by an earlier clause appears beside it.
    if (const auto* message = std::get_if<std::string>(&result)) return "message: " + *message;
    const IntentPlan& plan = std::get<IntentPlan>(result);
    std::string out = "plan:";
    // Brackets mark where each action ends, since an action's text may itself hold spaces, as in
    // "[set title my first circuit]".
    for (const Action& action : plan.actions) out += " [" + action_text(action) + "]";
    // The note is added even when there are no actions. A question answered from the screen thus
    // reads "plan: say: ...", with nothing between the two.
    if (plan.note) out += " say: " + *plan.note;
    return out;
}

// One case of a table. The sentence and page are views, so they must point at text that outlives
// the row, as literals do. The outcome owns its text because many rows build it at run time by
// appending the help.
struct Row {
    std::string_view sentence, page;
    std::string outcome;
};

// Checks every row even after one fails, since EXPECT_EQ does not leave the loop as ASSERT_EQ
// would.
void expect_rows(std::span<const Row> rows) {
    for (const Row& row : rows) {
        // Lasts for one turn of the loop and adds the page and sentence to a failure, which would
        // otherwise point at the same line for every row.
        SCOPED_TRACE(std::string(row.page) + ": " + std::string(row.sentence));
        EXPECT_EQ(outcome(row.sentence, row.page), row.outcome);
    }
}

// Taken from the planner's own constant, so rewording the help does not break the rows. It is a
// std::string so that rows can join it to other text with "+".
const std::string help(help_text);

// How a sentence is cut into clauses and what is dropped from them. Commas, "and", "then" and
// "after that" separate clauses, while "please" and "could you please ... for me" fall away. A
// question with given values stays whole, so the "and" in "if V = 5 V and R1 = 1 kohm" makes no
// second clause.
TEST_F(PlanIntent, TheSentenceAndItsEnding) {
    // For sentences that are empty or only white space. "please" alone is not blank, so it is
    // quoted back as not understood instead.
    const std::string say = "message: Say what to do. " + help;
    // Later clauses are read against the page that earlier ones lead to: "open the BJT and set RC
    // to 2 kohm" finds RC although the starting page has no inputs. A comma before exactly three
    // digits belongs to the number, so "1,000 ohm" is 1000 ohm, but "1,00 ohm" splits into 1 and a
    // leftover clause "00 ohm". Refused verbs such as "delete" are quoted as typed, capital
    // included, and count only as a command: "the deleted answer" is merely not understood.
    const Row rows[] = {
        {"", "home", say},
        {"   \t ", "home", say},
        {"please", "home", "message: Not understood: \"please\". " + help},
        {"help and what version is this", "home", "plan: say: " + help + " This is TORVEN 1.5.0."},
        {"what can i do", "home", "plan: say: " + help},
        {"help me", "home", "message: Not understood: \"help me\". " + help},
        {"what is the current through R1 if V = 5 V and R1 = 1 kohm?", "home",
         "plan: [ask what is the current through R1 if V = 5 V and R1 = 1 kohm?]"},
        {"what is the current through a 10 ohm resistor at 5 V?", "home",
         "plan: [ask what is the current through a 10 ohm resistor at 5 V?]"},
        {"compute and copy the answer", "divider", "plan: [compute] [copy answer]"},
        {"compute, then copy the answer", "home", "message: no capability is open (open one first)"},
        // The first clause plans a computation; the message of the third drops it.
        {"compute, go home and copy the answer", "divider",
         "message: there is no answer to copy (open a capability first)"},
        {"open the BJT and set RC to 2 kohm", "home",
         "plan: [open electrical_engineering/bjt_divider_bias] [set RC 2 kohm]"},
        {"Open the RC filter, set R to 2.2k and C to 100nF", "home",
         "plan: [open electrical_engineering/rc_filter] [set R 2.2 kohm] [set C 100 nF]"},
        {"delete the answer", "home",
         "message: \"delete\" is not something this app does: it computes and shows, offline, and changes nothing "
         "on the computer. " +
             help},
        {"Delete it", "home",
         "message: \"Delete\" is not something this app does: it computes and shows, offline, and changes nothing "
         "on the computer. " +
             help},
        {"share the figures with a friend", "home",
         "message: \"share\" is not something this app does: it computes and shows, offline, and changes nothing "
         "on the computer. " +
             help},
        {"the deleted answer", "home", "message: Not understood: \"the deleted answer\". " + help},
        {"open the voltage divider and set R1 to 120 ohm", "home",
         "plan: [open electrical_engineering/voltage_divider] [set R1 120 ohm]"},
        {"open the voltage divider and please set R1 to 120 ohm", "home",
         "plan: [open electrical_engineering/voltage_divider] [set R1 120 ohm]"},
        {"could you please open the voltage divider for me", "home",
         "plan: [open electrical_engineering/voltage_divider]"},
        {"set R1 to 1,000 ohm", "divider", "plan: [set R1 1000 ohm]"},
        {"set R1 to 1,00 ohm", "divider", "plan: [set R1 1 ohm] say: Not understood: \"00 ohm\"."},
        {"theme dark after that theme light", "home", "plan: [theme dark] [theme light]"},
        {"wait after the compute", "divider", "message: Not understood: \"wait after the compute\". " + help},
        {"switch to dark mode", "home", "plan: [theme dark]"},
        {"light and dark mode", "home", "plan: [theme light] [theme dark]"},
        {"what version is this", "home", "plan: say: This is TORVEN 1.5.0."},
        {"help and what version is this", "empty", "plan: say: " + help + " This is TORVEN ."},
    };
    // The rows do not build on each other. Each is planned afresh from its stored report, so a
    // page opened in one row is not open in the next.
    expect_rows(rows);
}

// A clause that no reader takes is named in the note; before, "sett" passed silently as done.
TEST_F(PlanIntent, UnreadClausesAreSaid) {
    // If at least one clause is read, the plan stands and each unread clause gets its own "Not
    // understood" in the note, in sentence order. If none is read, the result is one message that
    // quotes the whole sentence, "and" included, followed by the help.
    const Row rows[] = {
        {"open the voltage divider and sett R1 to 5", "home",
         "plan: [open electrical_engineering/voltage_divider] say: Not understood: \"sett R1 to 5\"."},
        {"frobnicate, compute and blorp", "divider",
         "plan: [compute] say: Not understood: \"frobnicate\". Not understood: \"blorp\"."},
        {"frobnicate and blorp", "divider", "message: Not understood: \"frobnicate and blorp\". " + help},
    };
    expect_rows(rows);
}

// A command is at most 4000 characters; past that the readers' scans would stall the window.
TEST_F(PlanIntent, LongSentencesAreRefused) {
    // "set R1 to 5 " is 12 characters long, so 3988 more make exactly 4000. If the opening words
    // change, the 12 must change with them.
    const std::string longest = "set R1 to 5 " + std::string(4000 - 12, 'x');
    // The limit is inclusive: 4000 characters still reach the readers, which fail to understand
    // them. Getting that message rather than the length message is the proof.
    EXPECT_EQ(outcome(longest, "divider"), "message: Not understood: \"" + longest + "\". " + help);
    // One character more is refused for its length, and the message gives the count, 4001, instead
    // of quoting the sentence.
    EXPECT_EQ(outcome(longest + "y", "divider"),
              "message: a command is at most 4000 characters (4001 given)");
    // The limit counts characters, not bytes, and leaves out the spaces at both ends. Here 3999
    // letters and one "ω", which takes two bytes in UTF-8, make 4000 characters, although the
    // string is 4005 bytes long. The first 20 characters of the outcome are enough to tell "Not
    // understood" from the length message.
    EXPECT_EQ(outcome("  " + std::string(3999, 'a') + "ω  ", "home").substr(0, 20), "message: Not underst");
}

// Short commands whose meaning depends on the page. "close" shuts the enlarged figure on
// "refused", closes the reading on "bode", and is an error on the divider, which has neither.
// "back" from a capability opens its model, and "back" after a planned "go home" adds only a note.
TEST_F(PlanIntent, CommandPhrases) {
    // Phrases are matched closely rather than by a single word: "take me home" is read, but "go
    // home now" is not. Words that turn a theme off select the opposite one, so "leave night mode"
    // plans [theme light].
    const Row rows[] = {
        {"close the window", "home", "plan: [quit]"},
        {"quit", "divider", "plan: [quit]"},
        {"close the figure", "refused", "plan: [close]"},
        {"close the figure", "divider",
         "message: nothing to close: no figure is enlarged and the About box is not open"},
        {"close", "bode", "plan: [close reading]"},
        {"close the menu", "home", "plan: [nav hide]"},
        {"never mind", "bode", "plan: [close reading]"},
        {"hide the banner", "divider", "message: no question's banner is on screen"},
        {"back", "divider", "plan: [open electrical_engineering]"},
        {"back", "home", "plan: [home]"},
        {"go home and back", "divider", "plan: [home] say: This is the home page already."},
        {"take me home", "divider", "plan: [home]"},
        {"go to the main page", "divider", "plan: [home]"},
        {"back to the beginning", "divider", "plan: [home]"},
        {"open the home page please", "divider", "plan: [home]"},
        {"start", "home", "message: Not understood: \"start\". " + help},
        {"go home now", "divider", "message: Not understood: \"go home now\". " + help},
        {"remove the sidebar", "home",
         "message: \"remove\" is not something this app does: it computes and shows, offline, and changes nothing "
         "on the computer. " +
             help},
        {"open the navigation", "home", "plan: [nav show]"},
        {"hide the sidebar", "home", "plan: [nav hide]"},
        // Both a show and a hide word: no navigation command, so the open reader takes "show".
        {"show or hide the menu", "home", "message: no capability matches \"or hide the menu\" (try search)"},
        {"toggle the menu", "home", "plan: [nav toggle]"},
        {"night", "home", "plan: [theme dark]"},
        {"turn off dark mode", "home", "plan: [theme light]"},
        {"leave night mode", "home", "plan: [theme light]"},
        {"use the other theme", "home", "plan: [theme toggle]"},
        {"change the graph colours", "divider",
         "message: Not understood: \"change the graph colours\". " + help},
        {"about", "home", "plan: [about]"},
        {"copy", "divider", "plan: [copy answer]"},
        {"copy the answer", "home", "message: there is no answer to copy (open a capability first)"},
    };
    expect_rows(rows);
}

// A screenshot needs a target and a file name. The target must be among the areas the page
// reports, so "the figures" is refused on the home page. Without a given name, the file is named
// after the target: screenshot-figures.png for the figures and plain screenshot.png for the whole
// window.
TEST_F(PlanIntent, Screenshots) {
    // "called", "named", "as" and a separate "call it" sentence all give the file name, and a full
    // stop that ends the sentence is not part of it: "Shot.PNG." saves as Shot.PNG. Figure 2
    // becomes enlarged_figure on "refused", where that figure is the enlarged one, and figure:2 on
    // "bode". After a planned open, the figures are accepted although the starting page had none.
    const Row rows[] = {
        {"take a screenshot", "home", "plan: [screenshot screenshot.png]"},
        {"take a screenshot of the figures", "divider", "plan: [screenshot screenshot-figures.png figures]"},
        {"take a screenshot of the figures", "home", "message: the figures is not on screen now"},
        {"screenshot the answer", "divider", "plan: [screenshot screenshot-answer.png answer]"},
        {"take a screenshot called result.png", "home", "plan: [screenshot result.png]"},
        {"take a screenshot of the inputs as inputs.png", "bode", "plan: [screenshot inputs.png inputs]"},
        // The divider's second figure has "input" in its title, so the words name that figure.
        {"take a screenshot of the inputs as inputs.png", "divider",
         "plan: [screenshot inputs.png figure:2]"},
        {"call it Shot.PNG. take a screenshot", "home", "plan: [screenshot Shot.PNG]"},
        {"take a screenshot named Shot.PNG.", "home", "plan: [screenshot Shot.PNG]"},
        {"take a screenshot of the whole window", "divider", "plan: [screenshot screenshot.png]"},
        {"screenshot everything", "divider", "plan: [screenshot screenshot.png]"},
        {"take a photo of the plots", "divider", "plan: [screenshot screenshot-figures.png figures]"},
        {"save a picture", "home", "plan: [screenshot screenshot.png]"},
        {"screenshot of the foo", "divider",
         "message: no part of the window is called \"the foo\"; a picture can show the window, the answer, the "
         "inputs, the figures, one figure or the explanation"},
        {"open the transformer and take a screenshot of the figures", "home",
         "plan: [open electrical_engineering/transformer] [screenshot screenshot-figures.png figures]"},
        {"screenshot of figure 2", "refused",
         "plan: [screenshot screenshot-enlarged-figure.png enlarged_figure]"},
        {"screenshot of figure 2", "bode", "plan: [screenshot screenshot-figure-2.png figure:2]"},
        {"screenshot of figure 3", "bode", "message: there are 2 figures, not 3"},
        {"take a screenshot of the search", "empty",
         "plan: [screenshot screenshot-search-box.png search_box]"},
        {"screenshot of the phase plot", "bode", "plan: [screenshot screenshot-figure-2.png figure:2]"},
    };
    expect_rows(rows);
}

// "choose" needs a list to choose from. A search planned earlier in the sentence supplies one:
// "divider" has 4 results, so "the last one" becomes [choose 4] and 0 is refused with that count.
// On "refused", the two closest capabilities are the list, so "choose 2" plans [reading 2].
TEST_F(PlanIntent, ComputeSearchAndChoosing) {
    // Filler is removed from the search text: "search for a capability about filters" looks for
    // "filters", while "Bode plots" keeps its capital. With two other readings on "bode", "the
    // other reading" means the first, but "choose a reading" names none and is answered with the
    // list.
    const Row rows[] = {
        {"compute", "divider", "plan: [compute]"},
        {"compute", "home", "message: no capability is open (open one first)"},
        {"Reset to the worked example", "divider", "plan: [reset]"},
        {"reset the figures", "divider", "message: Not understood: \"reset the figures\". " + help},
        {"search", "home", "plan: [search]"},
        {"search for a capability about filters", "home", "plan: [search filters]"},
        {"is there anything on transformers?", "home", "plan: [search transformers]"},
        {"search for Bode plots", "home", "plan: [search Bode plots]"},
        {"find me a divider", "home", "plan: [search divider]"},
        {"search for divider and choose 2", "home", "plan: [search divider] [choose 2]"},
        {"search for divider and choose 0", "home", "message: there are 4 search results, not 0"},
        {"search for divider and choose the last one", "home", "plan: [search divider] [choose 4]"},
        {"search for divider and pick the third result", "home", "plan: [search divider] [choose 3]"},
        {"search for divider and choose #2", "home", "plan: [search divider] [choose 2]"},
        // Not a choice without results; the figure reader then takes "the last one".
        {"choose the last one", "home", "message: there is no figure on screen (open a capability first)"},
        {"choose the last result", "home", "message: there are no search results (search first)"},
        {"use the other reading", "bode", "plan: [reading 1]"},
        {"use reading 2", "bode", "plan: [reading 2]"},
        {"use reading 3", "bode", "message: there are 2 other readings, not 3"},
        {"choose a reading", "bode", "message: which reading: Transfer function; Lead compensator"},
        {"choose the second one", "refused", "plan: [reading 2]"},
        {"choose 2", "refused", "plan: [reading 2]"},
        {"use the other reading", "divider", "message: no other reading is on screen (ask a question first)"},
    };
    expect_rows(rows);
}

// Calls the ordinal reader directly, without a page, to pin which words count as a position.
TEST_F(PlanIntent, OrdinalsInWords) {
    struct Case {
        std::string_view words;
        // Empty when the words hold no position. That differs from 0, which is returned as read
        // and left for the caller to refuse, as in "there are 2 figures, not 0".
        std::optional<std::uint64_t> n;
    };
    // Every case is read against a list of 5, so "the last" and "bottom" give 5. A digit counts
    // after "number", "figure", "result" or "#", but the 5 in "show the plot for 5 V" is a value
    // and gives nothing. Nor do "the 11th" and "twenty".
    const Case cases[] = {{"number 0", 0},  {"result #3", 3}, {"#+7", 7},      {"# 2", 2},
                          {"the 11th", {}}, {"twenty", {}},   {"the last", 5}, {"bottom", 5},
                          {"figure 2", 2},  {"no -", {}},     {"second", 2},   {"show the plot for 5 V", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        EXPECT_EQ(ordinal_in_words(sentence_tokens(c.words), 5), c.n);
    }
    // An empty list has no last item. The result must be nothing rather than 0, which would read
    // as a number that the user gave.
    EXPECT_EQ(ordinal_in_words(sentence_tokens("the last"), 0), std::nullopt);
}

// The number of matching names decides the plan. One match opens it, several turn into a search
// with a note on how to choose, and none gives a message.
TEST_F(PlanIntent, OpeningAndNavigating) {
    // Spaces, hyphens, underscores and capitals make no difference to a model's name. When "open
    // divider" becomes a search, a following "choose 2" works on its results and the note still
    // explains the change of plan. "open the app" names nothing to look up, so it is not
    // understood instead of being searched for.
    const Row rows[] = {
        {"open the voltage divider", "home", "plan: [open electrical_engineering/voltage_divider]"},
        {"open electrical engineering", "divider", "plan: [open electrical_engineering]"},
        {"open Electrical-Engineering", "divider", "plan: [open electrical_engineering]"},
        {"open electrical_engineering", "divider", "plan: [open electrical_engineering]"},
        {"open the app", "home", "message: Not understood: \"open the app\". " + help},
        {"show the page", "home", "message: Not understood: \"show the page\". " + help},
        {"open qwzx", "home", "message: no capability matches \"qwzx\" (try search)"},
        {"open divider", "home",
         "plan: [search divider] say: Several capabilities match \"divider\": Voltage divider; Current divider; DC operating point of a voltage-divider biased BJT. The "
         "search shows them; say \"choose 1\" (or another number)."},
        {"open divider and choose 2", "home",
         "plan: [search divider] [choose 2] say: Several capabilities match "
         "\"divider\": Voltage divider; Current divider; DC operating point of a "
         "voltage-divider biased BJT. The search shows them; "
         "say \"choose 1\" (or another number)."},
        {"show me the circuit bigger", "home",
         "message: Not understood: \"show me the circuit bigger\". " + help},
        {"open the RC filter", "home", "plan: [open electrical_engineering/rc_filter]"},
    };
    expect_rows(rows);
}

// Questions that the report itself can answer give a note and no action. A question that carries a
// value, such as "what is 5 V" or "what is R1 = 5", is passed on as [ask ...] instead.
TEST_F(PlanIntent, QuestionsAboutTheScreen) {
    // Names match by symbol or by meaning, in the answer's values and in the inputs. "current"
    // fits both IC and IB, so the note asks which one; "collector current" fits one and is
    // answered. The first letter of a meaning is raised even when it is not ASCII: "ωo" becomes
    // "Ωo". For a refused answer, the reason takes the place of the number.
    const Row rows[] = {
        {"Where am I?", "divider", "plan: say: On screen: Electrical Engineering / Voltage divider."},
        {"where am i", "empty", "plan: say: On screen: the home page."},
        {"which capability is this", "divider",
         "plan: say: On screen: Electrical Engineering / Voltage divider."},
        {"tell me where am i", "divider", "plan: say: On screen: Electrical Engineering / Voltage divider."},
        {"what is the theme", "bode", "plan: say: The dark theme."},
        {"what is the theme", "home", "plan: say: The light theme."},
        {"what is the answer", "refused", "plan: say: There is no number: R2 must be positive."},
        {"what is IC?", "bode", "plan: say: Collector current IC is 2.5 mA."},
        {"what is the current", "bode", "plan: say: Which one: collector current (IC), base current (IB)?"},
        {"what is the collector current", "bode", "plan: say: Collector current IC is 2.5 mA."},
        {"how big is the natural frequency", "bode", "plan: say: Ωo natural frequency wo is 3 rad/s."},
        {"what is R1 set to now?", "bode", "plan: say: R1 (load resistance) is set to 1000 ohm."},
        {"tell me the supply voltage", "bode", "plan: say: VCC (supply voltage) is set to 12 V."},
        {"what is R1 = 5", "bode", "plan: [ask what is R1 = 5]"},
        {"what is 5 V", "bode", "plan: [ask what is 5 V]"},
        {"what is here?", "bode", "message: Not understood: \"what is here?\". " + help},
        {"what is IC", "home", "message: Not understood: \"what is IC\". " + help},
        {"what is the lower resistance", "refused", "plan: say: R2 (lower resistance) is set to -5 ohm."},
    };
    expect_rows(rows);
}

// A figure is found by number, by a word of its title or as "it". "phase" is in one title and
// gives 2, while "bode" is in both and is refused with the two names. A number is checked against
// the figures on the page, so 0 and 5 fail where there are 2.
TEST_F(PlanIntent, Figures) {
    // "show figure 2" depends on how figures are shown: [enlarge 2] when all are visible, [figure
    // 2] when they come one at a time. "enlarge it" takes the enlarged figure first: "refused" has
    // figure 2 enlarged and figure 3 current, and the plan is [enlarge 2]. With nothing enlarged
    // on "bode", it takes figure 1. A plural such as "graphs" opens the figures tab instead.
    const Row rows[] = {
        {"enlarge figure 2", "bode", "plan: [enlarge 2]"},
        {"enlarge figure 5", "bode", "message: there are 2 figures, not 5"},
        {"show figure 0", "bode", "message: there are 2 figures, not 0"},
        {"show the last chart", "bode", "plan: [enlarge 2]"},
        {"show plot #2", "bode", "plan: [enlarge 2]"},
        {"show the phase plot", "bode", "plan: [enlarge 2]"},
        {"show the bode figure", "bode", "message: more than one figure fits: Bode magnitude; Bode phase"},
        {"next figure", "bode", "plan: [next figure]"},
        {"the next one", "bode", "plan: [next figure]"},
        {"previous", "bode", "plan: [previous figure]"},
        {"previous figure", "home", "message: there is no figure on screen"},
        {"enlarge it", "bode", "plan: [enlarge 1]"},
        {"enlarge it and next figure", "bode", "plan: [enlarge 1] [next figure]"},
        {"enlarge it", "refused", "plan: [enlarge 2]"},
        {"full screen", "bode", "plan: [enlarge 1]"},
        {"blow up figure 1", "bode", "plan: [enlarge 1]"},
        {"show figure 2", "refused", "plan: [figure 2]"},
        {"enlarge figure 2", "refused", "plan: [enlarge 2]"},
        {"make it smaller", "refused", "plan: [close]"},
        {"show me the graphs", "bode", "plan: [tab figures]"},
        {"zoom in on the graphs", "bode", "plan: [tab figures]"},
        {"show the plot", "home", "message: there is no figure on screen (open a capability first)"},
        {"enlarge figure 2", "divider", "plan: [enlarge 2]"},
        // No title holds "circuit", and five words without "it" name no figure on screen.
        {"show me the circuit bigger", "divider",
         "message: Not understood: \"show me the circuit bigger\". " + help},
        // Inputs that do not solve draw no figures: the old titles must not stand for them.
        {"set R1 to -5 and enlarge figure 2", "divider", "message: there are 0 figures, not 2"},
        {"set R1 to 500 and enlarge figure 2", "divider", "plan: [set R1 500 ohm] [enlarge 2]"},
    };
    expect_rows(rows);
}

// An input is named by symbol or by meaning, and its new value must suit its kind. "it", or no
// name at all, means the input set earlier in the same sentence: after "set R1 to 5", "set it to
// 3.3" changes R1. With no earlier input, the reply lists the inputs.
TEST_F(PlanIntent, NewValues) {
    // A number without a unit takes the input's own, and a bare prefix joins it: "5k" for R1 is 5
    // kohm and "5 k" for Vin is 5 kV. A unit of another quantity is refused, and so is any unit on
    // a pure number. Choices are matched loosely but written as the page spells them: "fast" gives
    // Fast and "high pass" gives highpass. A yes/no input takes "yes" but not 1.
    const Row rows[] = {
        {"set the load resistance to 120 ohm", "bode", "plan: [set R1 120 ohm]"},
        {"set R1 to 120 ohm", "divider", "plan: [set R1 120 ohm]"},
        {"R1 = 5k", "divider", "plan: [set R1 5 kohm]"},
        {"use 10 V for VCC", "bode", "plan: [set VCC 10 V]"},
        {"change the load resistance to one hundred twenty ohms", "bode", "plan: [set R1 120 ohm]"},
        {"set R1 to 5 and set it to 3.3", "bode", "plan: [set R1 5 ohm] [set R1 3.3 ohm]"},
        {"set it to 3.3", "bode",
         "message: which input? The inputs are R1, R2, N, verbose, title, shape, RC, VCC, big, odd"},
        {"set R1 to 5 and set to 7", "bode", "plan: [set R1 5 ohm] [set R1 7 ohm]"},
        {"set R9 to 5", "divider",
         "message: the open capability has no input \"R9\": its inputs are Vin, R1, R2"},
        {"set R9 to 5", "home",
         "message: no capability is open, so there is no input \"R9\" (open one first)"},
        {"set shape to 5", "bode", "message: shape is one of: Fast, Slow"},
        {"set shape to fast", "bode", "plan: [set shape Fast]"},
        {"set verbose to yes", "bode", "plan: [set verbose true]"},
        {"set verbose to 1", "bode", "message: verbose is one of: true, false"},
        {"set title to my first circuit", "bode", "plan: [set title my first circuit]"},
        {"set R1 to 5 mA", "divider",
         "message: R1 (top resistor (from the input to the output)) is in ohm; 5 mA is another quantity"},
        {"set Vin to 5 k", "divider", "plan: [set Vin 5 kV]"},
        {"open the RC filter and set the filter type to high pass", "home",
         "plan: [open electrical_engineering/rc_filter] [set filter highpass]"},
        {"set Np to 5 V", "transformer", "message: Np is a pure number: it takes no unit (V)"},
        {"set Np to 20", "transformer", "plan: [set Np 20]"},
    };
    expect_rows(rows);
}

TEST_F(PlanIntent, RelativeChanges) {
    // For R1 at 1000 ohm, "smaller" halves it to 500, "a little smaller" takes off a tenth to 900,
    // and "a lot smaller" leaves a tenth, 100. An amount is converted first: 0.1 kohm is 100 ohm,
    // so 1000 becomes 900. Whole-number inputs are rounded with halves going up: N is 5, so 10%
    // more is 5.5 and gives 6, and half is 2.5 and gives 3. Even doubling 1e308 would pass the
    // largest double, about 1.8e308.
    const Row rows[] = {
        {"double RC", "bode", "plan: [set RC 4.4 ms]"},
        {"increase VCC by 10%", "bode", "plan: [set VCC 13.2 V]"},
        {"decrease VCC by 10%", "bode", "plan: [set VCC 10.8 V]"},
        {"make R1 smaller", "bode", "plan: [set R1 500 ohm]"},
        {"make R1 a little smaller", "bode", "plan: [set R1 900 ohm]"},
        {"make R1 a lot smaller", "bode", "plan: [set R1 100 ohm]"},
        {"make R1 bigger", "bode", "plan: [set R1 2000 ohm]"},
        {"decrease R1 by 0.1 kohm", "bode", "plan: [set R1 900 ohm]"},
        {"decrease R1 by 5 mA", "bode", "message: R1 is in ohm; mA is another quantity"},
        {"increase R1 to 150", "bode", "plan: [set R1 150 ohm]"},
        {"divide R1 by 0", "bode", "message: dividing by zero is not a value"},
        {"multiply RC by 3", "bode", "plan: [set RC 6.6 ms]"},
        {"halve it", "bode",
         "message: which input? The inputs are R1, R2, N, verbose, title, shape, RC, VCC, big, odd"},
        {"set R1 to 1000 and halve it", "bode", "plan: [set R1 1000 ohm] [set R1 500 ohm]"},
        {"double R2", "bode", "message: R2 is \"fast\" now: only a number can be made larger or smaller"},
        {"increase N by 10%", "bode", "plan: [set N 6]"},
        {"halve N", "bode", "plan: [set N 3]"},
        {"double R1", "divider", "plan: [set R1 2000 ohm]"},
        {"double R7", "divider",
         "message: the open capability has no input \"R7\": its inputs are Vin, R1, R2"},
        // A value on screen that is no finite number, and a new value past the range of numbers.
        {"double odd", "bode", "message: odd is \"inf\" now: only a number can be made larger or smaller"},
        {"make big a lot bigger", "bode", "message: the new value of big is beyond the range of numbers"},
    };
    expect_rows(rows);
}

// Waits are planned in whole milliseconds and a bare number means seconds, so "wait 3" is 3000.
// Ten minutes, 600000, is still allowed, but 601 seconds and negative times are not. Halves round
// up: 1.5 ms gives 2 and 2.5 ms gives 3. Without a time, the wait lasts until the app is idle.
TEST_F(PlanIntent, TabsWaitsSizesAndScrolls) {
    // A scroll without a stated end moves by 300, negative for up, and the page picks the area:
    // inputs on a capability, home after a planned "go home". Both window sides must be in range,
    // so 1000 x 300 fails on its height, which is below 480. "why" opens the explanation tab and
    // also says its text in the note.
    const Row rows[] = {
        {"show me the inputs", "divider", "plan: [tab inputs]"},
        {"please show me the inputs", "divider", "plan: [tab inputs]"},
        {"why", "bode", "plan: [tab explanation] say: The gain falls off above the corner."},
        {"why", "home", "message: no capability is open (open one first)"},
        {"wait", "home", "plan: [wait idle]"},
        {"hold", "home", "plan: [wait idle]"},
        {"pause until it is done", "home", "plan: [wait idle]"},
        {"wait 2 seconds", "home", "plan: [wait 2000]"},
        {"wait 250 milliseconds", "home", "plan: [wait 250]"},
        {"wait 1.5 min", "home", "plan: [wait 90000]"},
        {"wait 10 min", "home", "plan: [wait 600000]"},
        {"wait 0 seconds", "home", "plan: [wait 0]"},
        {"wait 3", "home", "plan: [wait 3000]"},
        {"wait two seconds", "home", "plan: [wait 2000]"},
        {"wait 1.5 ms", "home", "plan: [wait 2]"},
        {"wait 2.5 ms", "home", "plan: [wait 3]"},
        {"wait 601 seconds", "home", "message: a wait is at most 10 minutes"},
        {"wait -1 seconds", "home", "message: a wait is at most 10 minutes"},
        // Minutes and hours in every spelling; before, "wait 2 minutes" waited 2 s.
        {"wait 2 minutes", "home", "plan: [wait 120000]"},
        {"wait 3 mins", "home", "plan: [wait 180000]"},
        {"wait a moment", "home", "message: Not understood: \"wait a moment\". " + help},
        {"wait 0.1 hours", "home", "plan: [wait 360000]"},
        {"wait 1 hour", "home", "message: a wait is at most 10 minutes"},
        {"wait 2 h", "home", "message: a wait is at most 10 minutes"},
        {"resize the window to 1600 by 1000", "home", "plan: [resize 1600x1000]"},
        {"resize the window to 1600x1000", "home", "plan: [resize 1600x1000]"},
        {"make the window 1000 x 300", "home",
         "message: 1000x300: the window is between 640x480 and 7680x4320"},
        {"scroll down", "divider", "plan: [scroll inputs 300]"},
        {"scroll up", "divider", "plan: [scroll inputs -300]"},
        {"page up", "divider", "plan: [scroll inputs -300]"},
        {"scroll to the top of the answer", "divider", "plan: [scroll answer top]"},
        {"scroll the explanation to the end", "divider", "plan: [scroll explanation bottom]"},
        {"scroll up", "home", "plan: [scroll model -300]"},
        {"go home and scroll up", "divider", "plan: [home] [scroll home -300]"},
        {"scroll the result list", "divider", "plan: [scroll navigation 300]"},
    };
    expect_rows(rows);
}

// "find" also starts a search, as in "find me a divider" on the home page. Here it is followed by
// the name of an input, so it plans to solve for that input. The symbol or the meaning will do:
// "find the load resistance" gives [find R1]. On this page "find" alone names nothing and is not
// understood.
TEST_F(PlanIntent, SolvingForAnInput) {
    const Row rows[] = {
        {"solve for R2", "bode", "plan: [find R2]"},
        {"find the load resistance", "bode", "plan: [find R1]"},
        {"work out VCC", "bode", "plan: [find VCC]"},
        {"get R2", "divider", "message: Not understood: \"get R2\". " + help},
        {"find", "bode", "message: Not understood: \"find\". " + help},
    };
    expect_rows(rows);
}

}  // namespace
