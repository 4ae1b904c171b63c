// The six series and parallel capabilities and the check of their lists. The
// expected equivalents are the doubles nearest the exact results (python3's
// fractions over the inputs' doubles); the compensated sum is compared bit for
// bit where a plain running sum would differ.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "dc/dc_procedures.hpp"
#include "dispatch/run_capability.hpp"
#include "ee_test_support.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace {

using ee_test::expect_solve;
using ee_test::solve_answer;
using ee_test::SolveCase;

// Lists arrive as text or as a JSON array and pass the request reader before the body, which
// decides the wording of a refusal. A single value is stopped by the reader with its count of
// entries; a zero or a negative reaches the body's own check, whose clause is set behind the title
// of the capability.
TEST(SeriesParallel, ResistanceAgainstExactValues) {
    // In 1e16 + 1 + 1 each plain addition would round back to 1e16, so the expected
    // 1.0000000000000002e+16 needs the lost parts carried along. Subnormal answers are not refused
    // for their size alone, since 1e-320 and 2e-320 pass, while the three-value row, near
    // 3.06e-318, is refused. The message names only a power of ten, hence about 1e-318 there and
    // about 1e-324 for half the smallest double.
    const SolveCase cases[] = {
        {"series worked example", "series_resistance", R"({"R":"10, 20, 30"})", "SOLVED",
         "equivalent=60.0; count=3.0"},
        {"series kilohms", "series_resistance", R"({"R":[1000, 2200]})", "SOLVED",
         "equivalent=3200.0; count=2.0"},
        {"series of tenths", "series_resistance", R"({"R":[0.1, 0.2, 0.3]})", "SOLVED",
         "equivalent=0.6; count=3.0"},
        {"series far apart", "series_resistance", R"({"R":[1e16, 1, 1]})", "SOLVED",
         "equivalent=1.0000000000000002e+16; count=3.0"},
        {"parallel worked example", "parallel_resistance", R"({"R":"10, 40"})", "SOLVED",
         "equivalent=8.0; count=2.0"},
        {"parallel of three", "parallel_resistance", R"({"R":[30, 60, 20]})", "SOLVED",
         "equivalent=10.0; count=3.0"},
        {"parallel equal pair", "parallel_resistance", R"({"R":[1000, 1000]})", "SOLVED",
         "equivalent=500.0; count=2.0"},
        {"parallel untidy", "parallel_resistance", R"({"R":[4.7, 2.2, 1.5]})", "SOLVED",
         "equivalent=0.749637506041566; count=3.0"},
        {"parallel across the range", "parallel_resistance", R"({"R":[1e-300, 1e300]})", "SOLVED",
         "equivalent=1e-300; count=2.0"},
        // 1/1e-320 overflows: the reciprocals are scaled by the smallest value instead
        {"parallel with a subnormal", "parallel_resistance", R"({"R":[1e-320, 1]})", "SOLVED",
         "equivalent=1e-320; count=2.0"},
        {"parallel of subnormals", "parallel_resistance", R"({"R":[3e-320, 6e-320]})", "SOLVED",
         "equivalent=2e-320; count=2.0"},
        {"parallel too small to check", "parallel_resistance", R"({"R":[4.74741e-316, 3.081e-318, 3087]})",
         "INVALID_INPUT",
         "Equivalent resistance of resistors in parallel: with these inputs, equivalent comes out at about "
         "1e-318, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        // exactly 2^-1075, half the smallest double, which rounds to 0
        {"parallel of two smallest doubles", "parallel_resistance", R"({"R":[5e-324, 5e-324]})",
         "INVALID_INPUT",
         "Equivalent resistance of resistors in parallel: with these inputs, equivalent comes out at about "
         "1e-324, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"series with a zero", "series_resistance", R"({"R":[10, 0, 5]})", "INVALID_INPUT",
         "Equivalent resistance of resistors in series: every resistor must be a positive finite number."},
        {"parallel with a negative", "parallel_resistance", R"({"R":[10, -40]})", "INVALID_INPUT",
         "Equivalent resistance of resistors in parallel: every resistor must be a positive finite number."},
        {"one value", "series_resistance", R"({"R":[5]})", "INVALID_INPUT",
         "R: needs at least 2 entries, got 1."},
        {"series past the range", "series_resistance", R"({"R":[1e308, 1e308]})", "INVALID_INPUT",
         "Equivalent resistance of resistors in series: with these inputs, equivalent is beyond the range of "
         "numbers this program can represent (about 1.8e308)."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// The unit is text handed through: the values are taken as they stand and nothing is converted, so
// 10 and 22 with mH give 32 with mH. When no unit is given the answer says so in words instead of
// assuming one.
TEST(SeriesParallel, InductanceAndCapacitanceKeepTheirUnit) {
    // Capacitors swap the two rules: in series 3 and 6 give 3 * 6 / 9 = 2, in parallel 3 + 6 = 9.
    // In the picofarad row the exact sum lies halfway between 790 and the next double, because the
    // last bit of 470.00000000000006 is half a step at 790, and rounding to even brings it back to
    // 790.0.
    const SolveCase cases[] = {
        {"series inductors", "series_inductance", R"({"L":"10, 22","unit":"mH"})", "SOLVED",
         R"(equivalent=32.0; count=2.0; unit="mH")"},
        {"series inductors, no unit", "series_inductance", R"({"L":[10, 22]})", "SOLVED",
         R"(equivalent=32.0; count=2.0; unit="the unit of the inputs")"},
        {"series of three", "series_inductance", R"({"L":[1, 2, 3],"unit":"mH"})", "SOLVED",
         R"(equivalent=6.0; count=3.0; unit="mH")"},
        {"parallel inductors", "parallel_inductance", R"({"L":[10, 40],"unit":"mH"})", "SOLVED",
         R"(equivalent=8.0; count=2.0; unit="mH")"},
        {"parallel microhenries", "parallel_inductance", R"({"L":[6, 3],"unit":"uH"})", "SOLVED",
         R"(equivalent=2.0; count=2.0; unit="uH")"},
        {"series capacitors", "series_capacitance", R"({"C":[3, 6],"unit":"uF"})", "SOLVED",
         R"(equivalent=2.0; count=2.0; unit="uF")"},
        {"series of three capacitors", "series_capacitance", R"({"C":[10, 10, 5],"unit":"nF"})", "SOLVED",
         R"(equivalent=2.5; count=3.0; unit="nF")"},
        {"series, nearly equal", "series_capacitance", R"({"C":[0.10000000000000002, 0.1],"unit":"uF"})",
         "SOLVED", R"(equivalent=0.05; count=2.0; unit="uF")"},
        {"parallel capacitors", "parallel_capacitance", R"({"C":[3, 6],"unit":"uF"})", "SOLVED",
         R"(equivalent=9.0; count=2.0; unit="uF")"},
        {"parallel picofarads", "parallel_capacitance", R"({"C":[100, 220, 470.00000000000006],"unit":"pF"})",
         "SOLVED", R"(equivalent=790.0; count=3.0; unit="pF")"},
        {"any unit text comes back", "parallel_capacitance", R"({"C":[1, 2],"unit":"furlongs"})", "SOLVED",
         R"(equivalent=3.0; count=2.0; unit="furlongs")"},
        {"capacitor of zero", "series_capacitance", R"({"C":[3, 0],"unit":"uF"})", "INVALID_INPUT",
         "Equivalent capacitance of capacitors in series: every capacitor must be a positive finite number."},
        {"parallel of two smallest doubles", "parallel_inductance", R"({"L":[5e-324, 5e-324],"unit":"H"})",
         "INVALID_INPUT",
         "Equivalent inductance of inductors in parallel: with these inputs, equivalent comes out at about "
         "1e-324, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"series of two smallest doubles", "series_capacitance", R"({"C":[5e-324, 5e-324]})", "INVALID_INPUT",
         "Equivalent capacitance of capacitors in series: with these inputs, equivalent comes out at about "
         "1e-324, smaller than the smallest number this program can represent (about 1e-308): it is "
         "effectively zero."},
        {"inductor below zero", "parallel_inductance", R"({"L":[-1, 3]})", "INVALID_INPUT",
         "Equivalent inductance of inductors in parallel: every inductor must be a positive finite number."},
    };
    for (const auto& c : cases) expect_solve(c);
}

// The list path: the dispatcher hands the body one dict of the inputs present.
TEST(SeriesParallel, ListFormOfTheDispatcher) {
    // The text is left without its closing bracket so that both lists grow from it, one closed
    // after 50 and one after a further 51. The values 1 to 50 add up to 50 * 51 / 2 = 1275, and
    // the two rows hold the upper limit from both sides.
    const std::string fifty = [] {
        std::string list = "[1";
        for (int k = 2; k <= 50; ++k) list += ", " + std::to_string(k);
        return list;
    }();
    // These are named locals because a pointer from c_str() is valid only while its string lives,
    // and the table below is used until the loop ends.
    const std::string fifty_values = R"({"R":)" + fifty + "]}";
    const std::string fifty_one_values = R"({"R":)" + fifty + ", 51]}";
    const SolveCase cases[] = {
        {"fifty values", "series_resistance", fifty_values.c_str(), "SOLVED",
         "equivalent=1275.0; count=50.0"},
        {"fifty-one values", "series_resistance", fifty_one_values.c_str(), "INVALID_INPUT",
         "R: allows at most 50 entries, got 51."},
        {"no list", "series_capacitance", R"({"unit":"uF"})", "NEEDS_INPUT",
         "series_capacitance needs C (the capacitance values, all in one unit (F, mF, uF, nF ...; a list, "
         "e.g. "
         "'10, 22, 47')). Example: solve('series_capacitance', C='3, 6', unit='uF')."},
        {"empty unit", "series_inductance", R"({"L":[1, 2],"unit":""})", "INVALID_INPUT",
         "unit: needs at least 1 character, got 0."},
    };
    for (const auto& c : cases) expect_solve(c);

    // Without its list the body fails on the lookup, a defect and not a refusal.
    tn::InputMap unit_only;
    unit_only.emplace("unit", std::string("uF"));
    // These three bodies take a unit beside the list, so the map holds an entry and still lacks
    // the one they need. The same gap asked through a request, as in the row named "no list", is
    // answered with NEEDS_INPUT instead.
    for (const char* key : {"series_capacitance", "parallel_capacitance", "series_inductance"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(std::holds_alternative<tn::RunNotHandled>(ee::run_capability(key, unit_only)));
    }
    // The resistance capabilities give back no unit, so an empty map stands for the missing list
    // here.
    EXPECT_TRUE(std::holds_alternative<tn::RunNotHandled>(ee::run_capability("parallel_resistance", {})));
}

// A plain running sum gives 0.6000000000000001 here; the compensated sum gives the exact 0.6.
TEST(SeriesParallel, CompensatedSumBitForBit) {
    const tn::JsonValue answer = solve_answer("series_resistance", R"({"R":[0.1, 0.2, 0.3]})");
    const tn::JsonValue* values = answer.find("values");
    ASSERT_NE(values, nullptr);
    // Comparing the written text also pins the order of the entries, the unit ohm, and the count
    // as 3.0 with an empty unit.
    EXPECT_EQ(tn::json_write(*values), R"([["equivalent",0.6,"ohm"],["count",3.0,""]])");
}

struct ListCase {
    const char* name;
    std::vector<double> values;
    // Given in the plural: the refusal for too few values uses it as it stands, while the one for
    // a bad value drops a final s, if there is one, to speak of every resistor.
    const char* noun;
    const char* refusal;  // empty: accepted
};

// The count is judged before the values, so a lone -1 is told to give two inductors and not that
// it is negative. The lower bound is zero itself and not the smallest normal double, which is why
// 5e-324 is accepted.
TEST(ComponentValues, RefusalsInTheirOrder) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // NaN compares false with everything, so a test for v <= 0 alone would let it through; the
    // check has to ask for a finite number as well.
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const ListCase cases[] = {
        {"two values", {1.0, 2.0}, "resistors", ""},
        {"one value", {5.0}, "resistors", "give at least two resistors"},
        {"no value", {}, "capacitors", "give at least two capacitors"},
        {"the count comes before the values", {-1.0}, "inductors", "give at least two inductors"},
        {"a zero", {10.0, 0.0, 5.0}, "resistors", "every resistor must be a positive finite number"},
        {"a negative", {10.0, -40.0}, "capacitors", "every capacitor must be a positive finite number"},
        {"NaN", {10.0, nan}, "inductors", "every inductor must be a positive finite number"},
        {"infinity", {inf, 1.0}, "resistors", "every resistor must be a positive finite number"},
        {"minus infinity", {1.0, -inf}, "resistors", "every resistor must be a positive finite number"},
        {"a noun without a final s",
         {1.0, 0.0},
         "equipment",
         "every equipment must be a positive finite number"},
        {"the smallest positive double", {5e-324, 1.0}, "resistors", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = ee::require_component_values(tn::make_float_list(c.values), tn::make_str(c.noun));
        // The view compares characters; two const char pointers compared with == would only
        // compare addresses.
        if (std::string_view(c.refusal).empty()) {
            EXPECT_TRUE(result);
            continue;
        }
        // Fatal, since the lines after it read the error, which exists only when the check
        // refused.
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().kind, tn::ErrorKind::Value);
        // This is the bare clause. In the answers of the capabilities it follows their title and a
        // colon, and ends in a full stop.
        EXPECT_EQ(result.error().message, c.refusal);
    }
}

// The check recomputes by another route: the exact sum, or the shares eq / v adding up to 1.
TEST(SeriesParallel, ChecksSeeWrongOutputs) {
    tn::InputMap inputs;
    inputs.emplace("R", std::vector<double>{10.0, 40.0});
    // Puts hand-made outputs through the same finishing step as a real answer. A wrong value still
    // comes back as RunOutputs and shows only in its residual; if it came back as anything else,
    // std::get would throw and fail the test.
    const auto finish_with = [&](ee::ValueCheck check, double equivalent, double count) {
        const tn::RunResult result =
            ee::finish_procedure(ee::named_dict({{"equivalent", tn::RuntimeValue::floating(equivalent)},
                                                 {"count", tn::RuntimeValue::floating(count)}}),
                                 inputs, check);
        return std::get<tn::RunOutputs>(result).residual;
    };
    // The shares are 8/10 + 8/40 = 0.8 + 0.2 = 1, and the count matches the two values, so nothing
    // is left over.
    EXPECT_EQ(finish_with(ee::parallel_resistance_check, 8.0, 2.0), 0.0);
    EXPECT_DOUBLE_EQ(finish_with(ee::parallel_resistance_check, 10.0, 2.0), 0.25);  // 10/10 + 10/40 - 1
    // The equivalent is right here, so the whole residual comes from a count of 3 against a list
    // of 2.
    EXPECT_DOUBLE_EQ(finish_with(ee::parallel_resistance_check, 8.0, 3.0), 1.0);    // the count term
    EXPECT_EQ(finish_with(ee::series_resistance_check, 50.0, 2.0), 0.0);
    // The deviation is taken relative to the recomputed sum of 50; relative to the given 55 it
    // would be about 0.091.
    EXPECT_DOUBLE_EQ(finish_with(ee::series_resistance_check, 55.0, 2.0), 0.1);  // 5 / 50
    // an answer without its count is not confirmed
    const tn::RunResult without_count =
        ee::finish_procedure(ee::named_dict({{"equivalent", tn::RuntimeValue::floating(8.0)}}), inputs,
                             ee::ValueCheck{ee::parallel_resistance_check});
    // NaN fails every comparison with a tolerance, so it cannot pass for a small residual. It also
    // differs from itself, which is why the test asks isnan instead of comparing.
    EXPECT_TRUE(std::isnan(std::get<tn::RunOutputs>(without_count).residual));
}

}  // namespace

namespace {

// The body hands back a unit only when one was given and is not empty; the
// request reader refuses an empty one first, so only the body shows this.
TEST(SeriesParallel, UnitFallbackOfTheBody) {
    struct UnitCase {
        const char* name;
        // Optional, to keep a unit that is absent apart from one that is present and empty; both
        // must lead to the same fallback text by different paths.
        std::optional<const char*> unit;
        const char* expected;
    };
    const UnitCase cases[] = {
        {"given", "mH", "mH"},
        {"empty", "", "the unit of the inputs"},
        {"absent", std::nullopt, "the unit of the inputs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<tn::DictItem> items;
        // The list itself is valid, so the body gets past its check of the values and reaches the
        // choice of the unit.
        items.emplace_back(tn::make_str("L"), tn::make_float_list(std::vector<double>{10.0, 40.0}));
        if (c.unit) items.emplace_back(tn::make_str("unit"), tn::make_str(*c.unit));
        // Calling the body directly with a dict built by hand is what lets the empty unit reach
        // it.
        const auto outputs = ee::parallel_inductance_body(tn::make_dict(std::move(items)));
        ASSERT_TRUE(outputs);
        // The lookup must succeed in all three cases: the outputs carry a unit entry even when the
        // inputs had none.
        const auto unit = tn::value_getitem(*outputs, tn::make_str("unit"));
        ASSERT_TRUE(unit);
        EXPECT_EQ(tn::value_str(*unit), c.expected);
    }
}

}  // namespace
