// The JSON solve entry on a stand-in subject: answers written whole, the last solved answer kept per
// thread under its request's identity with its work count, messages that quote at most 200 code
// points of a ten-million-character input, and the answer writer's nulls and escapes.
#include "tn/engine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>

#include "ee/subject.hpp"
#include "engine/answer_json.hpp"
#include "engine/last_solved.hpp"
#include "engine/request.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "py/work_limit.hpp"
#include "solve_test_pack.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

// A stand-in subject: the built-in pack's kinds with one divider record, and a
// run entry with the divider's formulas, so the entry is tested without the
// subject library.
Procedure divider_procedure() {
    Procedure p{"voltage_divider"};
    // These descriptions are quoted in the messages for missing and unknown inputs, so a change of
    // wording here must be made in the expected answers too.
    p.inputs = {
        InputSpec{"Vin", "voltage", "input voltage", true, InputType::Number},
        InputSpec{"R1", "resistance", "top resistor (from the input to the output)", true, InputType::Number},
        InputSpec{"R2", "resistance", "bottom resistor (from the output to ground)", true, InputType::Number},
    };
    // The order here matches the order in which divider_run pushes its entries and in which the
    // answer lists its values.
    p.outputs = {
        OutputSpec{"Vout", "voltage", "output voltage across R2 (unloaded)"},
        OutputSpec{"I", "current", "current through the divider"},
    };
    p.name = "Voltage divider";
    p.method = "Vout = Vin R2 / (R1 + R2)";
    // Names the output that the answer gives as its main value: Vout supplies the value 8.0, the
    // unit V, solved_for and the phrase.
    p.primary = "Vout";
    p.assumptions = {"no load on the output", "R1, R2 > 0"};
    // Quoted word for word after "Example:" when an input is missing.
    p.structured_example = "solve('voltage_divider', Vin='12 V', R1='1000 ohm', R2='2000 ohm')";
    p.native = true;
    p.topic = "DC circuits / dividers";
    return p;
}

using test::si_of;

// The least work that a kept answer may report; the test of the kept slot reads it as a lower
// bound.
constexpr int divider_run_ticks = 7;

// Any other key is declined before work is counted or an input is read. The loop also gives up as
// not handled if work_tick reports that no more work may be done.
RunResult divider_run(std::string_view key, const InputMap& inputs) {
    if (key != "voltage_divider") return RunNotHandled{};
    // A run that costs a known number of operations, so the kept work count can be checked.
    for (int i = 0; i < divider_run_ticks; ++i)
        if (!work_tick()) return RunNotHandled{};
    // The values arrive in SI units whatever the request wrote: "1 kohm" is 1000 here, the same
    // number that the answer lists under "si".
    const double vin = si_of(inputs, "Vin");
    const double r1 = si_of(inputs, "R1");
    const double r2 = si_of(inputs, "R2");
    // Written as a negated comparison so that a NaN is refused along with zero and negative
    // values. The text has no name and no full stop, as the answer adds both: "Voltage divider: R2
    // must be positive."
    if (!(r1 > 0)) return RunRefused{"R1 must be positive"};
    if (!(r2 > 0)) return RunRefused{"R2 must be positive"};
    RunOutputs out;
    // For 12 V, 1000 ohm and 2000 ohm this gives 12 * 2000 / 3000 = 8 V, and the current below is
    // 12 / 3000 = 0.004 A. Both checks above must come first, since they keep the sum from being
    // zero.
    out.entries.push_back({"Vout", JsonValue::number_or_null(vin * r2 / (r1 + r2))});
    out.entries.push_back({"I", JsonValue::number_or_null(vin / (r1 + r2))});
    return out;
}

// Built once, on first use, and shared by the tests as a constant.
const SubjectModel& test_model() {
    static const SubjectModel model = [] {
        SubjectModel m;
        auto pack = pack_from_text(ee::model_pack_text());
        // ADD_FAILURE is used because the ASSERT macros return without a value and this lambda
        // must return a model. The failure is recorded and the pack pointer stays null.
        if (!pack) ADD_FAILURE() << pack.error();
        if (pack) {
            // The record must be added before the pack is moved into its shared pointer, which
            // gives only const access.
            pack->procedures.push_back(divider_procedure());
            m.pack = std::make_shared<const Pack>(std::move(*pack));
        }
        m.run = divider_run;
        return m;
    }();
    return model;
}

// Compared as a whole text, so the order of members and the form of numbers count: 8.0, not 8. The
// raw strings need the delimiter j because the answer itself contains a closing parenthesis
// followed by a quote, which would end a plain raw string.
constexpr const char* divider_solved =
    R"j({"outcome":"SOLVED","message":"","value":8.0,"unit":"V","solved_for":"Vout",)j"
    R"j("si":[["Vin",12.0],["R1",1000.0],["R2",2000.0]],"values":[["Vout",8.0,"V"],["I",0.004,"A"]],)j"
    R"j("target":"Vout","phrase":"output voltage across R2 (unloaded)",)j"
    R"j("assumptions":["no load on the output","R1, R2 > 0"],"name":"Voltage divider",)j"
    R"j("equation":"Vout = Vin R2 / (R1 + R2)"})j";

struct RequestCase {
    const char* request;
    const char* answer;
};

// The refused 0 ohm case still carries solved_for and si, because its inputs were all read before
// the run refused them. Unreadable, unknown or missing inputs end earlier and give neither. Error
// columns are counted after a skipped byte-order mark: a lone mark fails at column 1 like the
// empty text, and a second mark is also reported at column 1. After a space the mark is not
// skipped, and the error is at column 2.
const RequestCase request_cases[] = {
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
     divider_solved},
    // the pairs form, spaces around the value, and a repeated input: the later
    // value counts, in the first one's place
    {R"j( {"key":"voltage_divider","inputs":[["Vin","5 V"],["R1","1 kohm"],["Vin","12 V"],["R2","2000 ohm"]]} )j"
     "\r\n\t",
     divider_solved},
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"0 ohm"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"Voltage divider: R2 must be positive.","value":null,"unit":null,)j"
     R"j("solved_for":"Vout","si":[["Vin",12.0],["R1",1000.0],["R2",0.0]]})j"},
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm"}})j",
     R"j({"outcome":"NEEDS_INPUT","message":"voltage_divider needs R2 (bottom resistor (from the output to ground)). )j"
     R"j(Example: solve('voltage_divider', Vin='12 V', R1='1000 ohm', R2='2000 ohm').","value":null,"unit":null})j"},
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V"}})j",
     R"j({"outcome":"NEEDS_INPUT","message":"voltage_divider needs R1, R2 (top resistor (from the input to the )j"
     R"j(output); bottom resistor (from the output to ground)). Example: solve('voltage_divider', Vin='12 V', )j"
     R"j(R1='1000 ohm', R2='2000 ohm').","value":null,"unit":null})j"},
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm","R3":"5 kohm"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"'R3' is not an input of voltage_divider. It takes: Vin (input )j"
     R"j(voltage), R1 (top resistor (from the input to the output)), R2 (bottom resistor (from the output to )j"
     R"j(ground)).","value":null,"unit":null})j"},
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 V","R2":"2 kohm"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"R1 is a resistance: its unit must be like ohm, not 'V'.",)j"
     R"j("value":null,"unit":null})j"},
    {R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"abc","R2":"2 kohm"}})j",
     R"j({"outcome":"INVALID_INPUT","message":"cannot read R1='abc': give a number and a unit of resistance )j"
     R"j((e.g. '3 ohm').","value":null,"unit":null})j"},
    {R"j({"key":"no_such_thing","inputs":{}})j",
     R"j({"outcome":"INVALID_INPUT","message":"unknown capability 'no_such_thing'","value":null,"unit":null})j"},
    {"{}", R"j({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})j"},
    {"[1,2]", R"j({"outcome":"INVALID_INPUT","message":"unknown capability ''","value":null,"unit":null})j"},
    {"",
     R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: EOF while parsing a value at line 1 column 1"})j"},
    {"{",
     R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: EOF while parsing an object at line 1 column 2"})j"},
    {"{}x",
     R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: trailing characters at line 1 column 3"})j"},
    // Editors start a UTF-8 file with a byte-order mark; one mark, and only at the start, is skipped.
    {"\xEF\xBB\xBF"
     R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j",
     divider_solved},
    {"\xEF\xBB\xBF",
     R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: EOF while parsing a value at line 1 column 1"})j"},
    {"\xEF\xBB\xBF\xEF\xBB\xBF{}",
     R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: expected value at line 1 column 1"})j"},
    {" \xEF\xBB\xBF{}",
     R"j({"outcome":"UNRECOGNIZED_FORMAT","message":"not a JSON request: expected value at line 1 column 2"})j"},
};

// The comparison is of exact text, so a change of wording, spacing or member order in an answer
// shows up here.
TEST(SolveJson, AnswersRequests) {
    for (const RequestCase& c : request_cases) {
        SCOPED_TRACE(c.request);
        EXPECT_EQ(solve_json(test_model(), c.request), c.answer);
    }
}

constexpr const char* divider_request =
    R"j({"key":"voltage_divider","inputs":{"Vin":"12 V","R1":"1 kohm","R2":"2 kohm"},"target":null})j";
// The same values with R1 before Vin. The divider would compute the same result, but the order of
// inputs is part of the identity.
constexpr const char* divider_swapped =
    R"j({"key":"voltage_divider","inputs":{"R1":"1 kohm","Vin":"12 V","R2":"2 kohm"},"target":null})j";

// Text that is not JSON gives an empty identity. That cannot be confused with a real one, since a
// canonical request is written as a bracketed list.
std::string identity_of(std::string_view request) {
    auto doc = json_read(request);
    return doc ? canonical_request(*doc) : std::string();
}

// Solves once, then looks the answer up by identity and checks the stored work, answer and request
// text.
TEST(SolveJson, KeepsTheSolvedAnswerForItsIdentity) {
    // The counter runs on across solves, so only its growth between the two readings says anything
    // about this one.
    const std::uint64_t before = work_slots().counter;
    (void)solve_json(test_model(), divider_request);
    // Read right after the solve, before the identity is parsed or the slot is searched, so that
    // nothing later can widen the upper bound.
    const std::uint64_t after = work_slots().counter;
    // Points at the stored entry. A later solve can empty the slot, so the entry is examined
    // before anything else is solved.
    const LastSolved* kept = last_solved_for(identity_of(divider_request));
    ASSERT_NE(kept, nullptr);
    // The exact count is not fixed, since reading the inputs may cost work besides the run's 7
    // ticks. It must lie between those 7 and the growth of the counter over the whole call.
    EXPECT_GE(kept->work, static_cast<std::uint64_t>(divider_run_ticks));
    EXPECT_LE(kept->work, after - before);
    EXPECT_EQ(answer_json(kept->answer), divider_solved);
    EXPECT_EQ(kept->request, identity_of(divider_request));
    // Equal identity: the same request with other spacing; swapped inputs differ.
    EXPECT_NE(last_solved_for(identity_of(std::string(" ") + divider_request)), nullptr);
    EXPECT_EQ(last_solved_for(identity_of(divider_swapped)), nullptr);
    // An empty identity must find nothing even while the slot is full, as this is what identity_of
    // returns for unreadable text.
    EXPECT_EQ(last_solved_for(""), nullptr);
    // Reading leaves the slot as it was.
    EXPECT_NE(last_solved_for(identity_of(divider_request)), nullptr);
}

TEST(SolveJson, TextThatIsNotJsonLeavesTheSlot) {
    (void)solve_json(test_model(), divider_request);
    (void)solve_json(test_model(), "{");
    // No request could be read from "{", so there is nothing to replace the kept answer with and
    // the earlier one is still found.
    EXPECT_NE(last_solved_for(identity_of(divider_request)), nullptr);
}

// Once a request has been read, failing to solve it clears the slot, whether an input is missing
// or the capability is unknown. The slot is filled again between the two checks, or the second
// would pass on a slot that was already empty.
TEST(SolveJson, UnsolvedRequestEmptiesTheSlot) {
    (void)solve_json(test_model(), divider_request);
    (void)solve_json(test_model(), R"j({"key":"voltage_divider","inputs":{"Vin":"12 V"}})j");
    EXPECT_FALSE(last_solved().has_value());
    (void)solve_json(test_model(), divider_request);
    (void)solve_json(test_model(), "{}");
    EXPECT_FALSE(last_solved().has_value());
}

TEST(SolveJson, EachThreadHasItsOwnSlot) {
    (void)solve_json(test_model(), divider_request);
    // Starts as false, so the test passes only if the thread ran and found its slot empty.
    bool other_thread_empty = false;
    // Joined before the flag is read: the thread writes to it by reference, and the join both
    // orders that write before the check and keeps the variable alive for it.
    std::thread([&] { other_thread_empty = !last_solved().has_value(); }).join();
    EXPECT_TRUE(other_thread_empty);
    // This thread's answer must outlast the other thread's look at its own slot.
    EXPECT_TRUE(last_solved().has_value());
}

// Gives "(missing)" for a member that is absent or not a string, so the comparison fails with a
// readable text instead of reading the wrong type.
std::string member_text(const JsonValue& doc, std::string_view key) {
    for (const JsonMember& m : doc.members())
        if (m.key == key && m.value.is_string()) return m.value.as_string();
    return "(missing)";
}

// A message quotes at most 200 code points of an input text, then the ellipsis,
// however long the text: the key, an input's name, its value and its unit.
TEST(SolveJson, MessagesQuoteTheFirst200CodePointsOfAnInput) {
    const std::string huge(10'000'000, 'x');
    // The ellipsis comes on top of the 200 code points and is not counted among them.
    const std::string shown = std::string(200, 'x') + "\u2026";
    const std::string a199(199, 'a');
    struct Case {
        const char* name;
        std::string request;
        std::string message;
    };
    const Case cases[] = {
        {"value",
         R"j({"key":"voltage_divider","inputs":{"Vin":")j" + huge + R"j(","R1":"1 kohm","R2":"2 kohm"}})j",
         "cannot read Vin='" + shown + "': give a number and a unit of voltage (e.g. '3 V')."},
        {"value of 200",
         R"j({"key":"voltage_divider","inputs":{"Vin":")j" + a199 +
             R"j(\u00e9","R1":"1 kohm","R2":"2 kohm"}})j",
         "cannot read Vin='" + a199 + "\u00e9': give a number and a unit of voltage (e.g. '3 V')."},
        {"value of 201",
         R"j({"key":"voltage_divider","inputs":{"Vin":")j" + a199 +
             R"j(\u00e9b","R1":"1 kohm","R2":"2 kohm"}})j",
         "cannot read Vin='" + a199 + "\u00e9\u2026': give a number and a unit of voltage (e.g. '3 V')."},
        {"key", R"j({"key":")j" + huge + R"j(","inputs":{}})j", "unknown capability '" + shown + "'"},
        {"input name", R"j({"key":"voltage_divider","inputs":{")j" + huge + R"j(":"1 V"}})j",
         "'" + shown +
             "' is not an input of voltage_divider. It takes: Vin (input voltage), R1 (top resistor (from "
             "the "
             "input to the output)), R2 (bottom resistor (from the output to ground))."},
    };
    for (const Case& c : cases) {
        // Traces the short name and not the request, which can be over ten million characters
        // long.
        SCOPED_TRACE(c.name);
        const std::string answer = solve_json(test_model(), c.request);
        // Bounds the whole answer, so a huge text that slipped into some other member would be
        // noticed too.
        EXPECT_LT(answer.size(), 1000u);
        auto doc = json_read(answer);
        // Must hold before the document is dereferenced below. Only the first 300 bytes are
        // printed, in case the answer is huge.
        ASSERT_TRUE(doc) << answer.substr(0, 300);
        EXPECT_EQ(member_text(*doc, "outcome"), "INVALID_INPUT");
        EXPECT_EQ(member_text(*doc, "message"), c.message);
    }
}

// JSON has no form for NaN or infinity, so both become null, in the main value as well as in a
// list. Finite numbers keep their details: negative zero keeps its sign, and 1e16 is written with
// an exponent.
TEST(AnswerJson, WritesNonFiniteNumbersAsNull) {
    Answer a;
    a.outcome = "SOLVED";
    a.value = std::nan("");
    // An empty unit is written as "", unlike a unit that was never set, which the next test shows
    // as null.
    a.unit = "";
    a.si = {{"x", INFINITY}, {"y", -0.0}, {"z", 1e16}, {"w", 1.5e-7}};
    EXPECT_EQ(answer_json(a), R"j({"outcome":"SOLVED","message":"","value":null,"unit":"",)j"
                              R"j("si":[["x",null],["y",-0.0],["z",1e+16],["w",1.5e-7]]})j");
}

// Also shows which members appear when they are not set: value and unit are written as null, while
// solved_for and si are left out.
TEST(AnswerJson, EscapesTexts) {
    Answer a;
    a.outcome = "INVALID_INPUT";
    a.message = "a \"q\" \\ \n\t\x01 \xc3\xa9";
    a.values = {{"s", JsonValue::string("t"), ""}};
    a.target = "x";
    EXPECT_EQ(answer_json(a), R"j({"outcome":"INVALID_INPUT","message":"a \"q\" \\ \n\t\u0001 )j"
                              "\xc3\xa9"
                              R"j(","value":null,"unit":null,"values":[["s","t",""]],"target":"x"})j");
}

}  // namespace
}  // namespace tn
