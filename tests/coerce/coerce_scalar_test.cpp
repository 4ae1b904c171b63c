// Text, choice, boolean and integer inputs coerced from JSON and typed text, the float reader, and
// the not-a-number message for each kind of input; refusals and bounds compared whole.
#include <gtest/gtest.h>

#include <cmath>

#include "coerce_outcome.hpp"
#include "pack/procedure.hpp"

namespace tn {
namespace {

using coerce_test::Case;
using coerce_test::expect_all;
using coerce_test::outcome;
using coerce_test::spec_of;
using coerce_test::value_of;

// Numbers are read with their unit by the solve pipeline; an unknown type cannot load (pack tests).
TEST(CoerceInput, NumberTypeIsRefused) {
    // The value 1 is a good number, so the refusal rests on the type alone. The word itself is
    // known, since spec_of would otherwise throw before anything is coerced.
    const Case cases[] = {{"1", "error: x: unknown input type 'number'"}};
    expect_all(spec_of("x", "number"), cases);
}

TEST(CoerceText, CountsCharactersAndKeepsTheText) {
    InputSpec spec = spec_of("netlist", "text");
    spec.min_length = 5;
    spec.max_length = 6;
    // Length is counted in characters, not bytes: "Ωµ€ab" has 5 and passes, though its 9 UTF-8
    // bytes would exceed the maximum of 6. Outer spaces count and are kept, so "  R1 " just
    // reaches the minimum of 5. Numbers are refused, not turned into text.
    const Case cases[] = {
        {R"("R1")", "error: netlist: needs at least 5 characters, got 2"},
        {R"("Ωµ€ab")", "text 'Ωµ€ab'"},
        {R"("  R1 ")", "text '  R1 '"},
        {R"("R1 R2 R3")", "error: netlist: allows at most 6 characters, got 8"},
        {"12", "error: netlist: expected text, got 12"},
        {"1.5", "error: netlist: expected text, got 1.5"},
        {"null", "error: netlist: expected text, got None"},
        {"true", "error: netlist: expected text, got True"},
        {R"(["a", 1])", "error: netlist: expected text, got ['a', 1]"},
        {R"({"a": 1})", "error: netlist: expected text, got {'a': 1}"},
    };
    expect_all(spec, cases);
}

TEST(CoerceChoice, MatchesIgnoringCaseAndGivesTheDeclaredSpelling) {
    InputSpec spec = spec_of("filter", "choice");
    // "ÄB" needs case folding beyond ASCII to match "äb". The choice "2" matches the JSON integer
    // 2, whose text is the same, but not 2.0, which is written differently.
    spec.choices = {"lowpass", "HighPass", "2", "ÄB"};
    const Case cases[] = {
        {R"(" highpass ")", "text 'HighPass'"},
        {R"("LOWPASS")", "text 'lowpass'"},
        {R"("äb")", "text 'ÄB'"},
        {"2", "text '2'"},
        {R"("band")", "error: filter: one of lowpass, HighPass, 2, ÄB; got 'band'"},
        {"2.0", "error: filter: one of lowpass, HighPass, 2, ÄB; got 2.0"},
        {"null", "error: filter: one of lowpass, HighPass, 2, ÄB; got None"},
    };
    expect_all(spec, cases);
}

TEST(CoerceBoolean, ReadsWordsAndDigits) {
    // Words are matched without regard to case or outer spaces. The integers 1 and 0 are accepted,
    // but the float 1.0 is not.
    const Case cases[] = {
        {R"("Yes")", "bool True"},
        {R"(" 1 ")", "bool True"},
        {R"("TRUE")", "bool True"},
        {R"("No")", "bool False"},
        {R"("0")", "bool False"},
        {R"("false")", "bool False"},
        {"true", "bool True"},
        {"false", "bool False"},
        {"1", "bool True"},
        {"0", "bool False"},
        {R"("maybe")", "error: flag: expected true or false, got 'maybe'"},
        {"1.0", "error: flag: expected true or false, got 1.0"},
        {"null", "error: flag: expected true or false, got None"},
    };
    expect_all(spec_of("flag", "boolean"), cases);
}

TEST(CoerceInteger, AcceptsOnlyWholeNumbersWrittenExactly) {
    // Text in integer form is read without passing through a double, so the lowest 64-bit value
    // keeps its last digit. Floats are accepted when whole and no larger than 2^53, which is
    // 9007199254740992; above that, neighbouring integers share one double, so 9007199254740994.0
    // is refused although it is whole. Twenty nines do not fit in 64 bits and are refused, not
    // wrapped.
    const Case cases[] = {
        {R"("1,000")", "int 1000"},
        {R"("1_000")", "int 1000"},
        {R"("−5")", "int -5"},
        {R"("+7")", "int 7"},
        {R"(" 42 ")", "int 42"},
        {R"("-9223372036854775808")", "int -9223372036854775808"},
        {R"("12.0")", "int 12"},
        {R"("1e3")", "int 1000"},
        {"2.0", "int 2"},
        {"-12", "int -12"},
        {"9007199254740992.0", "int 9007199254740992"},
        {"9007199254740994.0",
         "error: bits: expected a whole number written exactly, got 9007199254740994.0"},
        {R"("12.5")", "error: bits: expected a whole number written exactly, got '12.5'"},
        {"2.5", "error: bits: expected a whole number written exactly, got 2.5"},
        {R"("1e300")", "error: bits: expected a whole number written exactly, got '1e300'"},
        {R"("99999999999999999999")",
         "error: bits: expected a whole number written exactly, got '99999999999999999999'"},
        {"true", "error: bits: expected a whole number, got True"},
        {R"("abc")", "error: bits: 'abc' is not a number"},
        {R"("nan")", "error: bits: 'nan' is not a finite number"},
        {"null", "error: bits: None is not a number"},
    };
    expect_all(spec_of("bits", "integer"), cases);
}

TEST(CoerceInteger, BoundsQuoteTheirTextAndSixDigits) {
    InputSpec spec = spec_of("bits", "integer");
    spec.min = InputBound{1.0, "1"};
    spec.max = InputBound{32.0, "32"};
    // The limits themselves are allowed, so 1 and 32 pass.
    const Case cases[] = {
        {"0", "error: bits: must be at least 1, got 0"},
        {"40", "error: bits: must be at most 32, got 40"},
        {"1", "int 1"},
        {R"("32")", "int 32"},
    };
    expect_all(spec, cases);
    InputSpec wide = spec_of("n", "integer");
    // A bound carries the number to compare with and the text to quote, here 1e+06. The refused
    // value is printed to six significant digits, so 1234567 appears as 1.23457e+06.
    wide.max = InputBound{1e6, "1e+06"};
    expect_all(wide, std::array{Case{"1234567", "error: n: must be at most 1e+06, got 1.23457e+06"}});
}

TEST(LooksLikeInteger, DigitsWithGroupSeparators) {
    struct Row {
        const char* text;
        bool expected;
    };
    // This looks at the form alone: "1.0" and "1e3" fail here, although an integer input accepts
    // both by their value. A separator cannot come first, and a sign needs a digit after it.
    const Row rows[] = {
        {"1,000", true}, {"-5", true},   {"−5", true},   {"+7", true},    {"1_000", true},
        {" 12 ", true},  {"1.0", false}, {"1e3", false}, {",100", false}, {"", false},
        {"--5", false},  {"+", false},   {"12a", false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.text);
        EXPECT_EQ(looks_like_integer(r.text), r.expected);
    }
}

TEST(CoerceNumber, ReadsFloatTextAndRefusesTheRest) {
    // Commas are dropped as group marks, so "1,5" is 15 and not one and a half. A single
    // underscore between digits is allowed, a double one is not. Unquoted 1e999 is already NaN
    // when input_from_json returns it, so the message says nan, while the quoted "1e400" keeps its
    // spelling.
    const Case cases[] = {
        {R"("−3.5")", "-3.5"},
        {R"("1,5")", "15.0"},
        {R"("1,234.5")", "1234.5"},
        {R"(" 1_000.5 ")", "1000.5"},
        {"7", "7.0"},
        {"2.5", "2.5"},
        {R"("inf")", "R: 'inf' is not a finite number"},
        {R"("-Infinity")", "R: '-Infinity' is not a finite number"},
        {R"("1e400")", "R: '1e400' is not a finite number"},
        {R"("abc")", "R: 'abc' is not a number"},
        {R"("1__0")", "R: '1__0' is not a number"},
        {R"("")", "R: '' is not a number"},
        {"1e999", "R: nan is not a finite number"},
        {"null", "R: None is not a number"},
        {"true", "R: expected a number, got True"},
        {"[1]", "R: [1] is not a number"},
        {R"({"a": 1})", "R: {'a': 1} is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto x = coerce_number(value_of(c.json), "R");
        // The error of coerce_number is the message itself, without the "error: " that outcome
        // puts before those of coerce_input.
        EXPECT_EQ(x ? float_repr(*x) : x.error(), c.expected);
    }
}

TEST(NotANumberMessage, WordsEachInputKind) {
    // This local type hides the shared Case, because the rows need values built directly, such as
    // NaN, and not JSON text.
    struct Case {
        InputValue value;
        std::string_view want;
    };
    // Values are printed in Python's style: a text holding a single quote takes double quotes, and
    // 1e22 becomes 1e+22. A number inside JSON is printed by value and not as spelled, so 2.50
    // appears as 2.5.
    const Case cases[] = {
        {InputValue::text("abc"), "R1: 'abc' is not a number"},
        {InputValue::text("it's"), "R1: \"it's\" is not a number"},
        {InputValue::integer(-42), "R1: -42 is not a number"},
        {InputValue::floating(1e22), "R1: 1e+22 is not a number"},
        {InputValue::floating(std::nan("")), "R1: nan is not a number"},
        {InputValue::null(), "R1: None is not a number"},
        {InputValue::boolean(true), "R1: True is not a number"},
        {InputValue::list(JsonValue::array({JsonValue::number(1), JsonValue::string("a")})),
         "R1: [1, 'a'] is not a number"},
        {InputValue::object(JsonValue::object({JsonMember{"k", JsonValue::number_text("2.50")}})),
         "R1: {'k': 2.5} is not a number"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        EXPECT_EQ(not_a_number_message("R1", c.value), c.want);
    }
}

}  // namespace
}  // namespace tn
