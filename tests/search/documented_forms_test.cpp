// The pack's documented questions as forms to match: request words stripped, the slots of a form and
// the values read at them, checks that keep only the slots they confirm, and every form of the
// built-in pack found by its own question.
#include <gtest/gtest.h>

#include <string>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "search/documented_form_checks.hpp"
#include "search/documented_question.hpp"
#include "search/number_scanners.hpp"
#include "search_test_pack.hpp"

namespace tn {
namespace {

// Drives documented-form reading and matching from tables whose expected results are short
// strings. A form goes through read_documented_form, and describe prints where each input is read
// from. For matching, a user question is cut by request_slice and compared with the read form by
// match_documented_form, and values prints what was read. The tables pick forms by their position
// in one fixture pack that the tests share, while the confirmation tests build their forms as JSON
// text. The last test repeats the round trip on the built-in pack.
const Pack& pack() {
    return *test::search_model().pack;
}

// Throws on malformed text, so a typing mistake in a test's JSON shows up as an error and cannot
// pass as a form that was rightly refused.
JsonValue json(std::string_view text) {
    auto v = json_read(text);
    if (!v) throw std::runtime_error("bad JSON in a test: " + std::string(text));
    return *v;
}

// Joins with one space whatever the spacing was in the question, so a mark typed against a word
// stands apart in the expected text: "compute. the" leaves ". the".
std::string texts(const std::vector<QuestionToken>& tokens) {
    std::string out;
    for (const QuestionToken& t : tokens) out += (out.empty() ? "" : " ") + t.text;
    return out;
}

// Phrases are stripped before final marks. In "Can you . ?" the dot still counts as the token
// after the phrase, so the phrase goes and then the marks go, leaving nothing; with marks taken
// first, "Can you" would stay as it does in the next case. The same need for a following token
// keeps "find" and the second "the".
TEST(StripRequestWords, LeadingPhrasesAndFinalMarks) {
    const std::pair<const char*, const char*> cases[] = {
        {"Please could you find the value of x?", "value of x"},
        {"What is it?!", "it"},
        {"tell me the answer.", "answer"},
        {"Work out me 5", "5"},
        {"find", "find"},
        {"the the", "the"},
        {"?", ""},
        {"", ""},
        {"Can you . ?", ""},
        {"Can you", "Can you"},  // a phrase needs a token after it
        {"what's the gain", "gain"},
        {"compute. the", ". the"},  // the marks go only from the end
    };
    for (const auto& [question, slice] : cases) {
        SCOPED_TRACE(question);
        EXPECT_EQ(texts(request_slice(question)), slice);
    }
}

// Each input of a read form as text: "name=slot:<token>:<reading>" or "name=<JSON>".
std::string describe(const DocumentedQuestion& q) {
    // Indexed by the numeric value of SlotReadingKind, so the names must stay in the order of its
    // enumerators.
    static constexpr const char* readings[] = {"plain",   "percent", "written", "converted",
                                               "element", "whole",   "text"};
    std::string out;
    for (const FormInput& in : q.inputs) {
        if (!out.empty()) out += ' ';
        out += in.name + '=';
        // An input holding plain JSON has no slot: it keeps its documented value, printed without
        // a reading name. That is how the tables tell "bits=8.0" from "Vin=1.2:plain".
        if (const JsonValue* fixed = std::get_if<JsonValue>(&in.source)) {
            out += json_write(*fixed);
            continue;
        }
        const FormSlot& s = std::get<FormSlot>(in.source);
        out += q.tokens[s.token].text + ':' + readings[static_cast<int>(s.reading.kind)];
        // The suffixes come in a fixed order that the expected strings rely on: int, unit, neg,
        // element index, brackets. For example "(100, 220):element:int:1" is the whole-number
        // element at index 1, which is 220.
        if (s.reading.integral) out += ":int";
        if (!s.reading.unit_text.empty()) out += ':' + s.reading.unit_text;
        if (s.reading.negated) out += ":neg";
        if (s.reading.kind == SlotReadingKind::ListElement) out += ':' + std::to_string(s.reading.element);
        if (s.reading.bracketed) out += ":brackets";
    }
    return out;
}

// The index is the form's place in the fixture pack, so a form inserted before others there shifts
// the tables below. The at call throws on a bad index where plain indexing would be undefined.
const JsonValue& form_at(std::size_t i) {
    return pack().forms.at(i);
}

// A converted slot is one whose number gives the input only after its unit is applied: R1 is
// documented as 1000 and written "1 kohm", 1 x 1000. A percent slot divides by 100. A value that
// could come from two tokens gets no slot, as with spare in form 6.
TEST(ReadDocumentedForm, SlotsOfTheFixtureForms) {
    const std::pair<std::size_t, const char*> cases[] = {
        {0, "Vin=12:plain R1=1:converted:kohm R2=2:converted:kohm"},
        {1, "Vin=1.2:plain Vref=5:plain bits=8.0"},  // no check changes bits
        {2, ""},
        {3, "R=100:plain:int tol=5:percent dT=20:written:degC"},
        {4, "values=(100, 220, 330):whole"},
        {5, "M=[[1, 2], [3, 4]]:text:brackets label=(5, 6, 7):text"},
        {6, "values=(100, 220):element:int:1 spare=5"},  // the two 5s are ambiguous
        {7, "I=2:written:A R=5:written:kohm"},
        {8, "a=3:written b=-4:written:neg"},  // dimensionless: the number as written
    };
    for (const auto& [i, expected] : cases) {
        SCOPED_TRACE(json_write(form_at(i)).substr(0, 60));
        const std::optional<DocumentedQuestion> q = read_documented_form(form_at(i), pack());
        ASSERT_TRUE(q.has_value());
        EXPECT_EQ(describe(*q), expected);
    }
    // A form that asks for more input carries no key, no target and no inputs, yet it is still
    // read, not refused.
    const auto needs = read_documented_form(form_at(2), pack());
    EXPECT_EQ(needs->outcome, "NEEDS_INPUT");
    EXPECT_TRUE(needs->key.empty());
    EXPECT_FALSE(needs->target.has_value());
    const auto trace = read_documented_form(form_at(5), pack());
    EXPECT_EQ(trace->target, "t");
    // The stored tokens already lack the request words, so they line up with the request_slice of
    // a user's question.
    EXPECT_EQ(texts(trace->tokens).substr(0, 5), "trace");
}

TEST(ReadDocumentedForm, RefusedForms) {
    for (std::size_t i : {9u, 10u, 11u}) {  // a formula input without "si", an empty key, no "q"
        SCOPED_TRACE(i);
        EXPECT_FALSE(read_documented_form(form_at(i), pack()).has_value());
    }
    // Inputs must be an object and so must the form itself; a form with nothing but its question
    // is accepted.
    EXPECT_FALSE(
        read_documented_form(json(R"({"q": "x", "outcome": "SOLVED", "key": "k", "inputs": []})"), pack()));
    EXPECT_FALSE(read_documented_form(json(R"([1])"), pack()));
    EXPECT_TRUE(read_documented_form(json(R"({"q": "x"})"), pack()).has_value());
}

// unit_marks runs parallel to tokens, one flag for each, and is set on the unit after a number
// whose reading depends on that unit.
TEST(ReadDocumentedForm, UnitMarksFollowWrittenAndConvertedSlots) {
    const auto divider = read_documented_form(form_at(0), pack());
    std::string marked;
    for (std::size_t i = 0; i < divider->tokens.size(); ++i)
        if (divider->unit_marks[i]) marked += divider->tokens[i].text + ' ';
    EXPECT_EQ(marked, "kohm kohm ");  // after the Plain 12 the V is no unit mark
}

// A slot needs one token for one input. With 5 written twice, or with 7 wanted by both a and b,
// the documented values stay fixed. The 10 after "^" is an exponent and no candidate, so the other
// 10 is unambiguous and n gets its slot.
TEST(ReadDocumentedForm, RepeatsAndExponents) {
    const auto read = [](std::string_view form) {
        auto q = read_documented_form(json(form), pack());
        // Gives a refused form a text of its own, since describing an empty optional would be
        // undefined.
        return q ? describe(*q) : std::string("refused");
    };
    EXPECT_EQ(read(R"({"q": "with 5 V and 5 ohm", "outcome": "SOLVED", "key": "k", "inputs": {"V": 5}})"),
              "V=5");
    EXPECT_EQ(read(R"({"q": "with 7 here", "outcome": "SOLVED", "key": "k", "inputs": {"a": 7, "b": 7}})"),
              "a=7 b=7");
    EXPECT_EQ(read(R"({"q": "2 ^ 10 and 10", "outcome": "SOLVED", "key": "k", "inputs": {"n": 10}})"),
              "n=10:plain:int");
    EXPECT_EQ(read(R"({"q": "speed 9.81 m/s^2", "outcome": "SOLVED", "key": "k", "inputs": {"g": "9.81"}})"),
              "g=\"9.81\"");
}

// Keeps two outcomes apart: "none" is a question that does not match, and an empty string is a
// match that has no inputs, as for form 2.
std::string values(const std::optional<std::vector<NamedInput>>& inputs) {
    if (!inputs) return "none";
    std::string out;
    for (const NamedInput& in : *inputs)
        out += (out.empty() ? "" : " ") + in.name + '=' + json_write(input_value_to_json(in.value));
    return out;
}

// One question tried against one fixture form; inputs is the text that values returns, so "none"
// expects no match.
struct MatchCase {
    std::size_t form;
    const char* question;
    const char* inputs;
};
// The words around the slots must all be there and in place: a missing "a" or an added "now"
// refuses the match, while "Output" for "output" does not. Numbers without a slot must be repeated
// as documented, so bits = 10 fails, and so does 5.0 for 5. An integral slot refuses 2.5 and 1e16.
// In a list read by element, the length and the other elements are fixed: (100, 470) gives 470,
// but (150, 470) gives nothing.
constexpr MatchCase match_cases[] = {
    {0, "Find the output of a voltage divider with Vin = 9 V, R1 = 3 kohm, R2 = 6 kohm.",
     "Vin=9.0 R1=3000.0 R2=6000.0"},
    {0, "Please find the Output of a Voltage Divider with Vin = 9 V, R1 = 3 kohm, R2 = 6 kohm?",
     "Vin=9.0 R1=3000.0 R2=6000.0"},
    {0, "Find the output of a voltage divider with Vin = 9 V, R1 = 3 kOhm, R2 = 6 kohm.", "none"},
    {0, "Find the output of a voltage divider with Vin = 9 V, R1 = 3 kohm, R2 = 6 kohm now.", "none"},
    {0, "Find the output of voltage divider with Vin = 9 V, R1 = 3 kohm, R2 = 6 kohm.", "none"},
    {0, "Find the output of a voltage divider with Vin = 9 v, R1 = 3 kohm, R2 = 6 kohm.", "none"},
    {1, "Find the ADC output code for Vin = 2 V, Vref = 3.3 V, bits = 8.", "Vin=2.0 Vref=3.3 bits=8.0"},
    {1, "Find the ADC output code for Vin = 2 V, Vref = 3.3 V, bits = 10.", "none"},
    {2, "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm.", ""},
    {2, "Find the output of a voltage divider with Vin = 12 V, R1 = 2 kohm.", "none"},
    {3, "A 8 ohm resistor has a tolerance of 50 % and warms by 35 degC.", "R=8 tol=0.5 dT=\"35 degC\""},
    {3, "A 2.5 ohm resistor has a tolerance of 50 % and warms by 35 degC.", "none"},
    {3, "A 1e16 ohm resistor has a tolerance of 50 % and warms by 35 degC.", "none"},
    {3, "A 8 ohm resistor has a tolerance of 50 % and warms by 35 degc.", "none"},
    {3, "A 8 ohm resistor has a tolerance of 50 % and warms by +35 degC.", "R=8 tol=0.5 dT=\"+35 degC\""},
    {4, "Find the total resistance of (1, 2.5,3) ohm in series.", "values=[1,2.5,3]"},
    {4, "Find the total resistance of [[1], [2]] ohm in series.", "none"},
    {5, "Find the trace of [[5, 6],[7, 8]] labelled (1, 2).", "M=\"[[5, 6],[7, 8]]\" label=\"1, 2\""},
    {6, "Find the parallel resistance of (100, 470) with 5 and 5 spare.", "values=470 spare=5"},
    {6, "Find the parallel resistance of (150, 470) with 5 and 5 spare.", "none"},
    {6, "Find the parallel resistance of (100, 470, 1) with 5 and 5 spare.", "none"},
    {6, "Find the parallel resistance of (100, 2.5) with 5 and 5 spare.", "none"},
    {6, "Find the parallel resistance of (100, 470) with 5.0 and 5 spare.", "none"},
    {7, "Find V for I = 3 A and R = 4 kohm.", "I=\"3 A\" R=\"4 kohm\""},
    {8, "Find the gain ratio g for a = 7 V and b = -2.", "a=\"7\" b=\"2\""},
    {8, "Find the gain ratio g for a = 7 V and b = +2.", "a=\"7\" b=\"-2\""},
};

// Form 8 documents b = -4 where its question shows 4, so that slot flips the sign of whatever is
// typed: "+2" reads as "-2" and "-2" as "2". Written slots hand on text with its unit, "4 kohm",
// where converted ones hand on the number, 3 kohm as 3000.0.
TEST(MatchDocumentedForm, ValuesReadAtTheSlots) {
    for (const MatchCase& c : match_cases) {
        SCOPED_TRACE(c.question);
        const auto form = read_documented_form(form_at(c.form), pack());
        ASSERT_TRUE(form.has_value());
        EXPECT_EQ(values(match_documented_form(*form, request_slice(c.question))), c.inputs);
    }
}

// A single letter counts as a symbol, and so does a word with a capital after its first letter. A
// capital at the start alone does not, which leaves "Vin" and "Ohm" as ordinary words.
TEST(MatchDocumentedForm, SymbolLikeWords) {
    const std::pair<const char*, bool> cases[] = {
        {"mA", true},  {"VCC", true}, {"Vin", false},    {"ohm", false}, {"OHM", true},       {"Ohm", false},
        {"of", false}, {"x", true},   {"k\u03a9", true}, {"5", false},   {"caf\u00c9", true},
    };
    for (const auto& [text, symbol] : cases) {
        SCOPED_TRACE(text);
        const auto tokens = tokenize_question(text);
        // Stops the test before tokens[0] is read if the text gave no token, and shows when a word
        // was split.
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(looks_like_symbol(tokens[0]), symbol);
    }
}

// A divider form with the given checks, read against the fixture pack.
std::string divider_with_checks(std::string_view checks) {
    // An empty argument leaves the "checks" member out altogether, which is a different case from
    // passing "[]".
    const std::string form =
        R"({"q": "Find the output of a voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.",
            "outcome": "SOLVED", "key": "voltage_divider", "inputs": {"Vin": 12.0, "R1": 1000.0, "R2": 2000.0})" +
        (checks.empty() ? std::string() : ", \"checks\": " + std::string(checks)) + "}";
    const auto q = read_documented_form(json(form), pack());
    return q ? describe(*q) : "refused";
}

// Builds one check: the divider question with its own Vin and R1, and the inputs documented for
// it. R1 is given in kohm for the question, but the documented inputs hold ohms, so "2" goes with
// 2000.0.
std::string check(std::string_view vin, std::string_view r1, std::string_view documented) {
    return R"({"q": "Find the output of a voltage divider with Vin = )" + std::string(vin) +
           " V, R1 = " + std::string(r1) + R"( kohm, R2 = 2 kohm.", "inputs": )" + std::string(documented) +
           "}";
}

TEST(ConfirmSlots, ChecksKeepOnlyTheSlotsTheyConfirm) {
    // Differs from the form in one token, 12 to 13, and in one documented input, which is what
    // lets a check confirm a slot. The next one does the same for R1.
    const std::string vin13 = check("13", "1", R"({"Vin": 13.0, "R1": 1000.0, "R2": 2000.0})");
    const std::string r1_2 = check("12", "2", R"({"Vin": 12.0, "R1": 2000.0, "R2": 2000.0})");
    EXPECT_EQ(divider_with_checks(""), "Vin=12:plain R1=1:converted:kohm R2=2:converted:kohm");
    // An empty list confirms nothing, so each slot falls back to its documented value. A missing
    // member, or one that is not a list, leaves the slots as they were read.
    EXPECT_EQ(divider_with_checks("[]"), "Vin=12.0 R1=1000.0 R2=2000.0");
    EXPECT_EQ(divider_with_checks("{}"), "Vin=12:plain R1=1:converted:kohm R2=2:converted:kohm");
    EXPECT_EQ(divider_with_checks("[" + vin13 + "]"), "Vin=12:plain R1=1000.0 R2=2000.0");
    EXPECT_EQ(divider_with_checks("[" + vin13 + "," + r1_2 + "]"),
              "Vin=12:plain R1=1:converted:kohm R2=2000.0");
    // Two changed tokens: ignored.
    const std::string both = check("13", "2", R"({"Vin": 13.0, "R1": 2000.0, "R2": 2000.0})");
    EXPECT_EQ(divider_with_checks("[" + both + "]"), "Vin=12.0 R1=1000.0 R2=2000.0");
    // The Vin token changes while the documented change is R1's: Vin is refuted, whatever confirmed it.
    const std::string wrong = check("13", "1", R"({"Vin": 12.0, "R1": 2000.0, "R2": 2000.0})");
    EXPECT_EQ(divider_with_checks("[" + vin13 + "," + wrong + "]"), "Vin=12.0 R1=1000.0 R2=2000.0");
    // The read value must be the documented one, within a relative 1e-6.
    const std::string near = check("1.7400001", "1", R"({"Vin": 1.74, "R1": 1000.0, "R2": 2000.0})");
    // The question reads 1.7400001 against 1.74, a relative difference of about 6e-8, so Vin is
    // confirmed. The 1.75 below is off by about 6e-3 and is not.
    EXPECT_EQ(divider_with_checks("[" + near + "]"), "Vin=12:plain R1=1000.0 R2=2000.0");
    const std::string off = check("1.75", "1", R"({"Vin": 1.74, "R1": 1000.0, "R2": 2000.0})");
    EXPECT_EQ(divider_with_checks("[" + off + "]"), "Vin=12.0 R1=1000.0 R2=2000.0");
    // Only the first 32 checks are looked at.
    std::string many = "[";
    // The fillers have a number for a question and confirm nothing, but they still use up the 32
    // places, so the good check that follows comes 33rd and has no effect.
    for (int i = 0; i < 32; ++i) many += R"({"q": 1, "inputs": {}},)";
    EXPECT_EQ(divider_with_checks(many + vin13 + "]"), "Vin=12.0 R1=1000.0 R2=2000.0");
}

TEST(ConfirmSlots, FormulaChecksCompareSiValues) {
    const std::string form =
        R"({"q": "Find V for I = 2 A and R = 5 kohm.", "outcome": "SOLVED", "key": "ohms_law",
        "inputs": {"I": {"si": 2.0}, "R": {"si": 5000.0}}, "checks": [
        {"q": "Find V for I = 2 A and R = 7 kohm.", "inputs": {"I": {"si": 2.0}, "R": {"si": 7000.0}}},
        {"q": "Find V for I = 3 A and R = 5 kohm.", "inputs": {"I": {"si": 3.5}, "R": {"si": 5000.0}}}]})";
    const auto q = read_documented_form(json(form), pack());
    ASSERT_TRUE(q.has_value());
    EXPECT_EQ(describe(*q), "I=2.0 R=5:written:kohm");
}

// Two JSON texts to compare; formula says that they are formula inputs, whose "si" members are
// what counts.
struct ValuesCase {
    const char* a;
    const char* b;
    bool formula;
    bool equal;
};
// Numbers compare within the tolerance even inside lists and texts, and a list equals its written
// form with either brackets or none. A bare number never equals a text, a unit's case matters, and
// objects outside formula mode compare exactly, so 1 and 1.0 differ there. In formula mode 2 and
// 2.000001 are equal, 5e-7 apart, the unit is ignored, and a missing "si" is unequal.
constexpr ValuesCase values_cases[] = {
    {"1.74", "1.7400001", false, true},
    {"1.74", "1.7401", false, false},
    {"1", "\"1\"", false, false},
    {"\"1, 2, 3\"", "\"[1, 2.0000000001, 3]\"", false, true},
    {"\"1, 2, 3\"", "[1, 2, 3]", false, true},
    {"[1, 2, 3]", "\"(1, 2, 3)\"", false, true},
    {"\"5 V\"", "\"5.0000000001 V\"", false, true},
    {"\"5 V\"", "\"5 v\"", false, false},
    {"[1, [2]]", "[1, [2.0000001]]", false, true},
    {"{\"si\": 2}", "{\"si\": 2.000001, \"unit\": \"A\"}", true, true},
    {"{\"si\": 2}", "{\"unit\": \"A\"}", true, false},
    {"true", "true", false, true},
    {"{\"a\": 1}", "{\"a\": 1}", false, true},
    {"{\"a\": 1}", "{\"a\": 1.0}", false, false},
    {"null", "false", false, false},
};

TEST(DocumentedValuesEqual, Table) {
    for (const ValuesCase& c : values_cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(documented_values_equal(json(c.a), json(c.b), c.formula), c.equal);
    }
}

// The built-in pack's forms as data: each one is found by its own question.
TEST(BuiltInForms, EachFormMatchesItsOwnQuestion) {
    auto built_in = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(built_in.has_value());
    for (const JsonValue& form : built_in->forms) {
        const JsonValue* q = form.find("q");
        // A fatal assertion leaves the whole test, so the forms after the first one that fails
        // here are not tried.
        ASSERT_TRUE(q != nullptr && q->is_string()) << json_write(form);
        const std::string& question = q->as_string();
        SCOPED_TRACE(question);
        const auto read = read_documented_form(form, *built_in);
        ASSERT_TRUE(read.has_value());
        const auto matched = match_documented_form(*read, request_slice(question));
        ASSERT_TRUE(matched.has_value());
        const JsonValue* documented = form.find("inputs");
        // A form documented without inputs must still match its question, with an empty list and
        // not with no result.
        if (documented == nullptr) {
            EXPECT_TRUE(matched->empty());
            continue;
        }
        // Checked before the names, because the loop below only walks the matched inputs and would
        // not notice a documented one that was left out.
        ASSERT_EQ(matched->size(), documented->members().size());
        for (const NamedInput& in : *matched) {
            SCOPED_TRACE(in.name);
            ASSERT_NE(documented->find(in.name), nullptr);
            EXPECT_TRUE(
                documented_values_equal(input_value_to_json(in.value), *documented->find(in.name), false));
        }
    }
}

}  // namespace
}  // namespace tn
