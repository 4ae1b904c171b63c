// How the planner reads a solved answer: the primary output, the outputs plotted with it (one unit,
// values within a factor of 30, list entries), the output that labels a figure, the answer phrase
// and its cut, and the outputs compared when an input moves, at most twelve.
#include <gtest/gtest.h>

#include "ee/subject.hpp"
#include "figures/figure_plan.hpp"
#include "figures/sweep_inputs.hpp"

namespace tn {
namespace {

// The number is handed over as text, not as a double, so a case can hold 1e999, which counts as no
// number when the outputs are read. The third field, the meaning, stays empty.
OutputRecord num(const char* symbol, const char* number, const char* unit = "") {
    return {symbol, unit, "", JsonValue::number_text(number)};
}

OutputRecord text(const char* symbol, std::string value) {
    return {symbol, "", "", JsonValue::string(std::move(value))};
}

OutputRecord list(const char* symbol, std::vector<const char*> numbers) {
    std::vector<JsonValue> items;
    for (const char* n : numbers) items.push_back(JsonValue::number_text(n));
    return {symbol, "", "", JsonValue::array(std::move(items))};
}

// Turns targets into display names, where list entries count from 1. Comparing names checks which
// targets were chosen and their order in one step.
std::vector<std::string> names(std::span<const PlotTarget> targets) {
    std::vector<std::string> out;
    for (const PlotTarget& t : targets) out.push_back(target_display_name(t));
    return out;
}

// The symbol that the model gives for a known key wins over solved_for. An unknown key falls back
// to solved_for, and without that the result is an empty string.
TEST(PlannerAnswerReading, PrimaryOutput) {
    const SubjectModel& model = ee::subject_model();
    Answer answer;
    answer.solved_for = "V";
    EXPECT_EQ(primary_output_symbol(model, "voltage_divider", answer), "Vout");
    EXPECT_EQ(primary_output_symbol(model, "no_such_key", answer), "V");
    EXPECT_EQ(primary_output_symbol(model, "no_such_key", Answer{}), "");
}

TEST(PlannerAnswerReading, PlotTargets) {
    struct Case {
        const char* label;
        std::vector<OutputRecord> outputs;
        const char* primary;
        std::vector<std::string> targets;
    };
    // The primary leads, and up to two more scalars of its unit follow in the order of the
    // outputs, if their size is within a factor of 30 either way. For I = 2, the value 0.1 is 20
    // times smaller and stays, while 0.05 (40 times) and 100 (50 times) go. With no scalar numbers
    // a list is used: at most four entries, none at all from a list of nine, and a list with an
    // unusable entry is passed over for the next.
    const Case cases[] = {
        {"ratios 40 and 50 are too far",
         {num("I", "2", "A"), num("I2", "0.05", "A"), num("I3", "100", "A")},
         "I",
         {"I"}},
        {"ratio 20", {num("I", "2", "A"), num("I2", "0.1", "A"), num("I3", "100", "A")}, "I", {"I", "I2"}},
        {"ratio exactly 30", {num("I", "3", "A"), num("I2", "0.1", "A")}, "I", {"I", "I2"}},
        {"at most three",
         {num("a", "1", "V"), num("b", "2", "V"), num("c", "3", "V"), num("d", "4", "V")},
         "a",
         {"a", "b", "c"}},
        {"other units left out",
         {num("V", "2", "V"), num("I", "2", "A"), num("V2", "3", "V")},
         "V",
         {"V", "V2"}},
        {"unit 1 stands alone", {num("g", "2", "1"), num("h", "3", "1")}, "g", {"g"}},
        {"no unit stands alone", {num("g", "2"), num("h", "3")}, "g", {"g"}},
        {"zero primary stands alone", {num("V", "0", "V"), num("V2", "3", "V")}, "V", {"V"}},
        {"primary not a number: the first number",
         {text("V", "x"), num("b", "2", "V"), num("c", "3", "V")},
         "V",
         {"b", "c"}},
        {"a later primary", {num("a", "1", "V"), num("b", "2", "V")}, "b", {"b", "a"}},
        {"list of 5 entries", {list("x", {"1", "2", "3", "4", "5"})}, "", {"x[1]", "x[2]", "x[3]", "x[4]"}},
        {"list of 2 entries", {text("s", "t"), list("x", {"1", "2"})}, "", {"x[1]", "x[2]"}},
        {"list of 9 entries", {list("x", {"1", "2", "3", "4", "5", "6", "7", "8", "9"})}, "", {}},
        {"the primary list first", {list("x", {"1", "2"}), list("p", {"3"})}, "p", {"p[1]"}},
        {"a list with a gap", {list("x", {"1", "1e999"}), list("y", {"3"})}, "", {"y[1]"}},
        {"no numbers at all", {text("s", "t")}, "s", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(names(plot_targets(c.outputs, c.primary)), c.targets);
    }
}

TEST(PlannerAnswerReading, LabelOutput) {
    struct Case {
        const char* label;
        std::vector<OutputRecord> outputs;
        std::optional<std::string> symbol;
    };
    // The first output with a short text wins, and false counts just as true does. Numbers are
    // passed over, as are symbols ending in "_exact" and the name "formula". The length rules are
    // those of value_short_text: 49 characters or none give no label.
    const Case cases[] = {
        {"first short text", {num("a", "1"), text("b", "x"), text("c", "y")}, "b"},
        {"_exact and form are skipped",
         {text("R_exact", "1/2"), text("formula", "A+B"), text("ok", "yes")},
         "ok"},
        {"booleans count", {{"ok", "", "", JsonValue::boolean(false)}}, "ok"},
        {"too long a text", {text("t", std::string(49, 'a'))}, std::nullopt},
        {"an empty text", {text("t", "")}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(label_output(c.outputs), c.symbol);
    }
}

TEST(PlannerAnswerReading, Phrase) {
    // The lengths sit on both sides of a limit. " = 4 V" adds 6 characters, so 29 letters make a
    // phrase of 35, which stands alone, and 28 make 34, which still takes a neighbour.
    const std::string s29(29, 'q');
    const std::string s28(28, 'q');
    struct Case {
        const char* label;
        std::vector<OutputRecord> outputs;
        const char* primary;
        std::string phrase;
    };
    // In the 55 case the pair would be 7 + 3 + 51 = 61 characters, so the number stays alone. In
    // the 60 case it would be 54 + 3 + 7 = 64, so the number moves to the front, where a cut
    // cannot reach it. In the last case the two texts would make 102, and the second is left out
    // whole instead of being broken off.
    const Case cases[] = {
        {"two numbers", {num("V", "4", "V"), num("I", "0.002", "A")}, "V", "V = 4 V;  I = 0.002 A"},
        {"35 characters get nothing appended",
         {num(s29.c_str(), "4", "V"), num("I", "2", "A")},
         s29.c_str(),
         s29 + " = 4 V"},
        {"34 characters get their neighbour",
         {num(s28.c_str(), "4", "V"), num("I", "2", "A")},
         s28.c_str(),
         s28 + " = 4 V;  I = 2 A"},
        {"over 55 together", {num("V", "4", "V"), text("note", std::string(44, 'n'))}, "V", "V = 4 V"},
        {"text subject, numeric neighbour after it",
         {text("msg", "hello"), num("V", "4", "V")},
         "msg",
         "msg = hello;  V = 4 V"},
        {"text subject, numeric neighbour first when over 60",
         {text("msg", std::string(48, 'a')), num("V", "4", "V")},
         "msg",
         "V = 4 V;  msg = " + std::string(48, 'a')},
        {"text subject without numbers takes the next value text",
         {text("msg", "hello"), text("ok", "yes")},
         "msg",
         "msg = hello;  ok = yes"},
        {"subject from the first target",
         {{"z", "", "", JsonValue::null()}, num("b", "2", "V")},
         "z",
         "b = 2 V"},
        {"cut to 64 characters",
         {text("msg", std::string(48, 'a')), text("m2", std::string(40, 'b'))},
         "msg",
         "msg = " + std::string(48, 'a')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The phrase needs targets read from the same outputs and primary. In the row where the
        // primary z is null, the first of these targets, b, becomes the subject.
        const auto targets = plot_targets(c.outputs, c.primary);
        EXPECT_EQ(answer_phrase(c.outputs, c.primary, targets), c.phrase);
    }
}

TEST(PlannerAnswerReading, PhraseIsCut) {
    const std::string long_symbol(70, 'v');
    const std::vector<OutputRecord> outputs = {num(long_symbol.c_str(), "4", "V")};
    const std::string phrase = answer_phrase(outputs, long_symbol, plot_targets(outputs, long_symbol));
    // The symbol and " = 4 V" make 76 characters. 61 are kept and "..." brings the phrase to
    // exactly 64.
    EXPECT_EQ(phrase, std::string(61, 'v') + "...");
}

TEST(PlannerAnswerReading, ComparedOutputs) {
    FigurePlan plan;
    // V is the one usable number, since 1e999 overflows. Of the six texts and booleans, R_exact is
    // skipped and four of the other five are kept, so "more" falls off the end. "formula" is
    // compared although label_output would not choose it.
    plan.outputs = {num("V", "4", "V"),     text("state", "on"),  num("I", "1e999", "A"),
                    text("R_exact", "1/2"), text("formula", "x"), {"ok", "", "", JsonValue::boolean(true)},
                    text("mode", "m"),      text("more", "n")};
    plan.targets = plot_targets(plan.outputs, "V");
    // The targets and the label are filled in before fix_compared_outputs gets the plan, so set
    // both first when adding a case.
    plan.label_output = label_output(plan.outputs);
    ProbeResults r;
    fix_compared_outputs(r, plan);
    EXPECT_EQ(names(r.tracked), std::vector<std::string>{"V"});
    ASSERT_EQ(r.tracked_baselines.size(), 1u);
    EXPECT_EQ(r.tracked_baselines[0], 4.0);
    EXPECT_EQ(r.text_outputs, (std::vector<std::string>{"state", "formula", "ok", "mode"}));
    // Baselines stand at the same index as their outputs. Booleans are held as the words "yes" and
    // "no", so they compare as text like the rest.
    EXPECT_EQ(r.text_baselines, (std::vector<std::optional<std::string>>{"on", "x", "yes", "m"}));

    FigurePlan lists;
    lists.outputs = {list("x", {"1", "2", "3"}), text("formula", "x")};
    lists.targets = plot_targets(lists.outputs, "");
    lists.label_output = label_output(lists.outputs);
    // The same results object is used again on purpose: the names and baselines of the first plan
    // must be replaced, not added to.
    fix_compared_outputs(r, lists);
    EXPECT_EQ(names(r.tracked), (std::vector<std::string>{"x[1]", "x[2]", "x[3]"}));
    // List entries are tracked one by one, each with its own number as the baseline.
    EXPECT_EQ(r.tracked_baselines, (std::vector<std::optional<double>>{1.0, 2.0, 3.0}));
    EXPECT_EQ(r.text_outputs, std::vector<std::string>{"formula"});
}

TEST(PlannerAnswerReading, AtMostTwelveTracked) {
    FigurePlan plan;
    std::vector<std::string> symbols;
    for (int i = 0; i < 14; ++i) symbols.push_back("o" + std::to_string(i));
    for (const std::string& s : symbols) plan.outputs.push_back(num(s.c_str(), "1"));
    // Values without a unit are plotted alone, so at most one of the fourteen is a target. The
    // other tracked names must come from the plan's outputs.
    plan.targets = plot_targets(plan.outputs, "");
    ProbeResults r;
    fix_compared_outputs(r, plan);
    ASSERT_EQ(r.tracked.size(), 12u);
    // The outputs are taken in order, so o0 to o11 stay and the last two are dropped.
    EXPECT_EQ(r.tracked.back().name, "o11");
}

}  // namespace
}  // namespace tn
