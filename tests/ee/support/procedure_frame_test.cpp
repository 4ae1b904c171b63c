// How a body's result becomes a run result: outputs with the check's residual, refusals, range
// errors and defects, what TN_DEBUG reports, and outputs that are not finite refused or withheld
// according to whether the inputs were finite.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <variant>
#include <vector>

#include "ee_test_support.hpp"
#include "py/builtins.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"

namespace {

using ee::finish_procedure;
using ee_test::DebugCapture;
using tn::RuntimeValue;
using tn::ValueResult;

// Pushes hand-made body results through finish_procedure and compares the run result as text, the
// residual and what was written to the debug output. The small functions that return a fixed or
// simple residual act as the check, so a table row pairs one body result with one check.
// outcome_text turns the result variant into a string, which lets refusals, outputs and defects
// share one column of expected text. The tests create their DebugCapture before the call and read
// it after, since it has to be in place while finish_procedure writes.
RuntimeValue outputs_dict() {
    std::vector<tn::DictItem> items;
    items.emplace_back(tn::make_str("Vout"), RuntimeValue::floating(8.0));
    items.emplace_back(tn::make_str("n"), RuntimeValue::integer(3));
    return tn::make_dict(std::move(items));
}

ValueResult residual_zero(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::floating(0.0);
}
// The limit itself passes: the row that uses this check expects an empty report, so the comparison
// with 1e-9 must let equality through.
ValueResult residual_at_limit(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::floating(1e-9);
}
// This is the next double above 1e-9. Together with residual_at_limit it pins the limit to the
// last bit: a threshold moved by one step either way fails one of the two rows.
ValueResult residual_above(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::floating(1.0000000000000003e-9);
}
ValueResult residual_nan(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::floating(std::numeric_limits<double>::quiet_NaN());
}
ValueResult residual_inf(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::floating(std::numeric_limits<double>::infinity());
}
// An integer residual is converted, not rejected: 2 is stored as 2.0 and reported as "residual 2".
ValueResult residual_int(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::integer(2);
}
// A complex number has no conversion to a double, so this check succeeds and the failure comes
// afterwards, when its value is read as the residual. The row expects a Type error in the report
// and NaN as the residual.
ValueResult residual_complex(const RuntimeValue&, const RuntimeValue&) {
    return RuntimeValue::complex(0.0, 1.0);
}
// outputs_dict holds Vout and n but no I, so the lookup fails and the check returns an error
// instead of a value. The run still keeps its outputs, with NaN as the residual.
ValueResult missing_key(const RuntimeValue&, const RuntimeValue& outputs) {
    return tn::value_getitem(outputs, tn::make_str("I"));
}
// The inputs dict holds every input of the map, extra ones too.
ValueResult counts_inputs(const RuntimeValue& inputs, const RuntimeValue&) {
    return tn::builtin_len(inputs);
}

// One row of the table. residual is read only when the result holds outputs, so the 0.0 in the
// refused and not handled rows is never compared. report applies to the pass with debugging on;
// the other pass expects nothing written.
struct FinishCase {
    const char* name;
    ValueResult body;
    ee::ValueCheck check;
    const char* outcome;  // "outputs", "refused: ...", "not handled"
    double residual;      // for outputs; NaN compares by isnan
    const char* report;   // what TN_DEBUG (empty value) makes the finish write
};

// RunOutputs and RunRefused are tested for by type, and what is left counts as not handled. The
// prefix on refusals keeps a refusal message from being mistaken for the text of an output list.
std::string outcome_text(const tn::RunResult& r) {
    if (const auto* o = std::get_if<tn::RunOutputs>(&r)) return ee_test::entries_text(*o);
    if (const auto* f = std::get_if<tn::RunRefused>(&r)) return "refused: " + f->message;
    return "not handled";
}

// Two rules show in the rows. A bad residual does not change the outcome: the outputs come back
// with the residual attached and only the report tells of it. Errors split by kind: a value error
// refuses with its own message, division by zero and overflow refuse with the range message, and
// unsupported or type errors are not handled and reported as internal.
TEST(FinishProcedure, OutcomesAndReports) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    const FinishCase cases[] = {
        {"solved", outputs_dict(), residual_zero, "Vout=8.0 n=3", 0.0, ""},
        {"refusal", tn::unexpected(tn::RuntimeError::value("R2 must be positive")), residual_zero,
         "refused: R2 must be positive", 0.0, ""},
        {"division by zero", tn::unexpected(tn::RuntimeError::zero_division()), residual_zero,
         "refused: with these inputs, a value in the calculation is beyond the range of numbers this program "
         "can represent (about 1.8e308)",
         0.0, ""},
        {"overflow", tn::unexpected(tn::RuntimeError::overflow()), residual_zero,
         "refused: with these inputs, a value in the calculation is beyond the range of numbers this program "
         "can represent (about 1.8e308)",
         0.0, ""},
        {"work limit", tn::unexpected(tn::RuntimeError::unsupported("work limit")), residual_zero,
         "not handled", 0.0, "internal error: Unsupported(\"work limit\")\n"},
        {"type error", tn::unexpected(tn::RuntimeError::type("a number is required")), residual_zero,
         "not handled", 0.0, "internal error: Type(\"a number is required\")\n"},
        {"list instead of dict", tn::make_list({}), residual_zero, "not handled", 0.0, ""},
        {"missing key in check", outputs_dict(), missing_key, "Vout=8.0 n=3", nan,
         "check error: Key(\"'I'\")\ncheck failed: residual NaN\n"},
        {"complex residual", outputs_dict(), residual_complex, "Vout=8.0 n=3", nan,
         "check error: Type(\"a number is required\")\ncheck failed: residual NaN\n"},
        {"nan residual", outputs_dict(), residual_nan, "Vout=8.0 n=3", nan, "check failed: residual NaN\n"},
        {"inf residual", outputs_dict(), residual_inf, "Vout=8.0 n=3",
         std::numeric_limits<double>::infinity(), "check failed: residual inf\n"},
        {"at the limit", outputs_dict(), residual_at_limit, "Vout=8.0 n=3", 1e-9, ""},
        {"just above", outputs_dict(), residual_above, "Vout=8.0 n=3", 1.0000000000000003e-9,
         "check failed: residual 0.0000000010000000000000003\n"},
        {"integer residual", outputs_dict(), residual_int, "Vout=8.0 n=3", 2.0, "check failed: residual 2\n"},
        {"extra inputs reach the check", outputs_dict(), counts_inputs, "Vout=8.0 n=3", 3.0,
         "check failed: residual 3\n"},
    };
    // All three inputs are finite, which the division by zero and overflow rows need in order to
    // be refusals. The count matters too: counts_inputs returns 3 here, and would return 2 if the
    // extra input were dropped on the way to the check.
    const tn::InputMap inputs = ee_test::number_inputs({{"Vin", 12}, {"R1", 1000}, {"extra", 1}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row runs with reporting on and off. The outcome and residual must be the same both
        // times, so debugging can change what is written but not what is answered.
        for (bool debug : {true, false}) {
            DebugCapture capture(debug ? std::optional<const char*>("") : std::nullopt);
            const tn::RunResult result = finish_procedure(c.body, inputs, c.check);
            EXPECT_EQ(capture.written(), debug ? c.report : "");
            EXPECT_EQ(outcome_text(result), c.outcome);
            if (const auto* o = std::get_if<tn::RunOutputs>(&result)) {
                if (std::isnan(c.residual))
                    EXPECT_TRUE(std::isnan(o->residual));
                else
                    EXPECT_EQ(o->residual, c.residual);
            }
        }
    }
}

// Past the range from an input that is already infinite or NaN, the arithmetic says nothing about the
// user's numbers: a body's range error stays a defect there.
TEST(FinishProcedure, RangeErrorFromANonFiniteInputIsADefect) {
    // One map has an infinite number, the other a vector whose first element is finite and whose
    // second is NaN. The second map fails if only the first element of a vector is looked at.
    const tn::InputMap non_finite[] = {
        ee_test::number_inputs({{"Vin", std::numeric_limits<double>::infinity()}}),
        tn::InputMap{
            {"v", tn::TypedInput(std::vector<double>{1.0, std::numeric_limits<double>::quiet_NaN()})}},
    };
    for (const tn::InputMap& inputs : non_finite) {
        for (const tn::RuntimeError& error :
             {tn::RuntimeError::zero_division(), tn::RuntimeError::overflow()}) {
            DebugCapture capture("");
            const tn::RunResult result = finish_procedure(tn::unexpected(error), inputs, residual_zero);
            EXPECT_TRUE(std::holds_alternative<tn::RunNotHandled>(result));
            EXPECT_EQ(capture.written(), "internal error: " + ee::runtime_error_debug(error) + "\n");
        }
    }
}

// This form returns a plain double, so it has no way to return an error. A NaN from it therefore
// gives the "check failed" line alone, without a "check error" line before it.
double float_check_nan(const RuntimeValue&, const RuntimeValue&) {
    return std::numeric_limits<double>::quiet_NaN();
}

TEST(FinishProcedure, FloatFormCheckGivesTheResidualItself) {
    DebugCapture capture("1");
    const tn::RunResult result = finish_procedure(outputs_dict(), {}, ee::FloatCheck{float_check_nan});
    EXPECT_EQ(capture.written(), "check failed: residual NaN\n");
    const auto* o = std::get_if<tn::RunOutputs>(&result);
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(std::isnan(o->residual));
}

// Vout stays finite and comes first, so a refusal has to look past it and name x as the output at
// fault.
RuntimeValue one_output(RuntimeValue value) {
    std::vector<tn::DictItem> items;
    items.emplace_back(tn::make_str("Vout"), RuntimeValue::floating(8.0));
    items.emplace_back(tn::make_str("x"), std::move(value));
    return tn::make_dict(std::move(items));
}

// An output that is not finite from finite inputs overflowed: refused before the
// check runs, so no residual can make it a defect. From an input that is already
// infinite it stays an output (null) for the check to withhold.
TEST(FinishProcedure, NonFiniteOutputFromFiniteInputsIsRefused) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    // The message names the output by its key, unlike the range message for a body error, which
    // can only speak of "a value in the calculation".
    const std::string refused =
        "refused: with these inputs, x is beyond the range of numbers this program can represent (about "
        "1.8e308)";
    const RuntimeValue self_holding = tn::make_list({RuntimeValue::floating(1.0)});
    // The copy refers to the same list as self_holding, so appending it makes the list its own
    // second element: [1.0, itself]. A search for non-finite numbers must stop at the repeat
    // instead of descending forever, and the expected text shows null at that place.
    const RuntimeValue itself[] = {self_holding};
    ASSERT_TRUE(tn::call_method(self_holding, "append", itself));
    // The inputs belong to the row because the same output value can go either way: infinity is
    // refused with Vin = 1e308 and kept as null with Vin infinite.
    struct OverflowCase {
        const char* name;
        RuntimeValue value;
        tn::InputMap inputs;
        std::string outcome;
    };
    const OverflowCase cases[] = {
        {"infinity", RuntimeValue::floating(inf), ee_test::number_inputs({{"Vin", 1e308}}), refused},
        {"negative infinity", RuntimeValue::floating(-inf), {}, refused},
        {"NaN through an infinity", RuntimeValue::floating(nan), ee_test::number_inputs({{"Vin", 1}}),
         refused},
        {"complex part", RuntimeValue::complex(1.0, inf), {}, refused},
        {"inside a list",
         tn::make_list({RuntimeValue::floating(1.0), tn::make_list({RuntimeValue::floating(inf)})}),
         {},
         refused},
        {"finite list that holds itself", self_holding, {}, "Vout=8.0 x=[1.0,null]"},
        {"from an infinite input", RuntimeValue::floating(inf), ee_test::number_inputs({{"Vin", inf}}),
         "Vout=8.0 x=null"},
        {"from a NaN in a vector input", RuntimeValue::floating(nan),
         tn::InputMap{{"v", tn::TypedInput(std::vector<double>{1.0, nan})}}, "Vout=8.0 x=null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebugCapture capture("");
        // residual_inf makes the order visible. Had the check run on a refused row, its infinite
        // residual would have been reported, so the empty capture below shows that the refusal
        // came first.
        const tn::RunResult result = finish_procedure(one_output(c.value), c.inputs, residual_inf);
        EXPECT_EQ(outcome_text(result), c.outcome);
        if (std::holds_alternative<tn::RunRefused>(result)) {
            EXPECT_EQ(capture.written(), "");
        }
    }
    ASSERT_TRUE(tn::call_method(self_holding, "clear", {}));  // the cycle would outlive the test
}

}  // namespace
