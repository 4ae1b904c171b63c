// The network capabilities through the engine's JSON entry, as a desktop asks
// them, and their checks by themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>

#include "dc/network_procedures.hpp"
#include "dispatch/run_capability.hpp"
#include "ee/subject.hpp"
#include "ee_test_support.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

using tn::JsonValue;
using tn::RuntimeValue;

std::string request_text(std::string_view key, std::vector<tn::JsonMember> inputs) {
    return tn::json_write(JsonValue::object({{"key", JsonValue::string(std::string(key))},
                                             {"inputs", JsonValue::object(std::move(inputs))},
                                             {"target", JsonValue::null()}}));
}

JsonValue solve(const std::string& request) {
    auto answer = tn::json_read(tn::solve_json(ee::subject_model(), request));
    if (!answer) throw std::runtime_error("the answer is not JSON");
    return std::move(*answer);
}

JsonValue solve_network(std::string_view network) {
    return solve(request_text("resistor_network", {{"network", JsonValue::string(std::string(network))}}));
}

std::string member_text(const JsonValue& answer, std::string_view key) {
    const JsonValue* found = answer.find(key);
    return found == nullptr ? "(absent)" : tn::json_write(*found);
}

struct NetworkAnswer {
    const char* network;
    const char* values;  // the answer's "values"
};

// python3: the exact equivalent in fractions on the leaves' doubles, rounded once, over the same grammar
// (1 || 2 || 3 is 6/11, 0.5454545454545454, where 1/fsum(1/v) gives 0.5454545454545455).
constexpr NetworkAnswer solved_networks[] = {
    {"10 + (20 || 30)", R"([["equivalent",22.0,"ohm"],["resistors",3.0,""]])"},
    {"(100 || 100) + 50", R"([["equivalent",100.0,"ohm"],["resistors",3.0,""]])"},
    {"4 || (6 + 6)", R"([["equivalent",3.0,"ohm"],["resistors",3.0,""]])"},
    {"5 + 5", R"([["equivalent",10.0,"ohm"],["resistors",2.0,""]])"},
    {"1 || 2 || 3", R"([["equivalent",0.5454545454545454,"ohm"],["resistors",3.0,""]])"},
    {"0.1 + 0.2", R"([["equivalent",0.30000000000000004,"ohm"],["resistors",2.0,""]])"},
    {".5 + 1.5E+3", R"([["equivalent",1500.5,"ohm"],["resistors",2.0,""]])"},
    {"1e308 || 1e308", R"([["equivalent",5e+307,"ohm"],["resistors",2.0,""]])"},
    {"((60e-3 + (29e-4 || 442 || 366) + (43e2 || 303 || 996)) + ((19.550 || 36e-6 || 188) + (28.69 || 54e-2) "
     "+ 90.245) + 207) + 513",
     R"([["equivalent",1031.2525747637344,"ohm"],["resistors",15.0,""]])"},
};

TEST(ResistorNetwork, SolvesThroughTheEngine) {
    for (const auto& c : solved_networks) {
        SCOPED_TRACE(c.network);
        const JsonValue answer = solve_network(c.network);
        EXPECT_EQ(member_text(answer, "outcome"), R"("SOLVED")");
        EXPECT_EQ(member_text(answer, "values"), c.values);
    }
}

TEST(ResistorNetwork, WorkedAnswerInFull) {
    EXPECT_EQ(
        tn::solve_json(ee::subject_model(),
                       request_text("resistor_network", {{"network", JsonValue::string("10 + (20 || 30)")}})),
        R"({"outcome":"SOLVED","message":"","value":22.0,"unit":"ohm","solved_for":"equivalent",)"
        R"("values":[["equivalent",22.0,"ohm"],["resistors",3.0,""]],"target":"equivalent",)"
        R"("phrase":"equivalent resistance","assumptions":["every resistance positive",)"
        R"("at least two resistors","'||' binds tighter than '+'"],)"
        R"("name":"Equivalent resistance of a series-parallel resistor network",)"
        R"("equation":"recursive reduction of the expression tree: series groups add, parallel groups add reciprocally"})");
}

struct NetworkRefusal {
    const char* network;
    const char* refusal;  // the body's sentence; the answer names the capability and ends it
};

constexpr NetworkRefusal refused_networks[] = {
    {"470", "the expression has a single resistor: combine at least two with + or ||"},
    {"(470)", "the expression has a single resistor: combine at least two with + or ||"},
    {"((470))", "the expression has a single resistor: combine at least two with + or ||"},
    {"470 ohm", "unexpected 'o' in the network expression"},
    {"(470", "the network expression ends too early (unbalanced parentheses?)"},
    {"10 + (20 || 0)", "every resistance must be positive"},
    {"10 + (20 || 30", "the network expression ends too early (unbalanced parentheses?)"},
    {"10 + (20 || 30))", "unexpected ')' in the network expression"},
    {"(20 || 30 10)", "unbalanced parentheses in the network expression"},
    {"-5 + 10", "expected a resistance value, found '-'"},
    {"10 +", "expected a resistance value, found None"},
    {"1e400 + 1", "every resistance must be positive"},
    // past the largest double on the way: the frame's overflow sentence, not a defect
    {"1e308 + 1e308",
     "with these inputs, equivalent is beyond the range of numbers this program can represent (about "
     "1.8e308)"},
    // A parallel group below the smallest normal double keeps too few digits for the steps after it and
    // for the check, even inside a sum that is in range; 1/1e-320 itself overflows.
    {"1e-320 || 1",
     "with these inputs, a parallel group comes out at about 1e-320 ohm, smaller than the smallest number "
     "this program can represent (about 1e-308): it is effectively zero"},
    {"474741e-321 || 3081e-321 || 3087",
     "with these inputs, a parallel group comes out at about 1e-318 ohm, smaller than the smallest number "
     "this program can represent (about 1e-308): it is effectively zero"},
    {"(1111111e-320 || 11111e-320) + 2e150",
     "with these inputs, a parallel group comes out at about 1e-316 ohm, smaller than the smallest number "
     "this program can represent (about 1e-308): it is effectively zero"},
};

TEST(ResistorNetwork, RefusesWithTheReadersSentences) {
    for (const auto& c : refused_networks) {
        SCOPED_TRACE(c.network);
        const JsonValue answer = solve_network(c.network);
        EXPECT_EQ(member_text(answer, "outcome"), R"("INVALID_INPUT")");
        EXPECT_EQ(member_text(answer, "message"),
                  tn::json_write(JsonValue::string(
                      std::string("Equivalent resistance of a series-parallel resistor network: ") +
                      c.refusal + ".")));
    }
}

// The 400-character bound is the input's; nesting is bounded well inside it.
TEST(ResistorNetwork, LengthAndNestingBounds) {
    const std::string deepest = std::string(100, '(') + "1 + 1" + std::string(100, ')');
    EXPECT_EQ(member_text(solve_network(deepest), "values"),
              R"([["equivalent",2.0,"ohm"],["resistors",2.0,""]])");
    const JsonValue too_deep = solve_network("(" + deepest + ")");
    EXPECT_EQ(member_text(too_deep, "message"),
              R"("Equivalent resistance of a series-parallel resistor network: )"
              R"(the network expression nests parentheses too deeply (at most 100 levels).")");
    std::string longest = "1";
    while (longest.size() < 400) longest += "+1";
    longest.resize(399);
    EXPECT_EQ(member_text(solve_network(longest), "values"),
              R"([["equivalent",200.0,"ohm"],["resistors",200.0,""]])");
    EXPECT_EQ(member_text(solve_network(longest + "+1"), "outcome"), R"("INVALID_INPUT")");
}

RuntimeValue dict_of(std::vector<std::pair<const char*, RuntimeValue>> items) {
    std::vector<tn::DictItem> pairs;
    for (auto& [key, value] : items) pairs.emplace_back(tn::make_str(key), std::move(value));
    return tn::make_dict(std::move(pairs));
}

struct CheckCase {
    const char* name;
    const char* network;
    double equivalent;
    double resistors;
    double residual;  // python3: the largest of the share deviation, rel_diff and the count difference
};

constexpr CheckCase check_cases[] = {
    // the shares of 20 || 30 add up to one less 2**-52
    {"published values", "10 + (20 || 30)", 22.0, 3.0, 2.220446049250313e-16},
    {"no parallel group", "5 + 5", 10.0, 2.0, 0.0},
    {"equivalent off by 1 in 22", "10 + (20 || 30)", 23.0, 3.0, 1.0 / 23.0},
    {"one resistor too many", "10 + (20 || 30)", 22.0, 4.0, 1.0},
    {"nested groups", "7 || (7 || (7 || 7))", 1.75, 4.0, 0.0},
};

TEST(ResistorNetworkCheck, SeesWrongOutputs) {
    for (const auto& c : check_cases) {
        SCOPED_TRACE(c.name);
        auto residual =
            ee::resistor_network_check(dict_of({{"network", tn::make_str(c.network)}}),
                                       dict_of({{"equivalent", RuntimeValue::floating(c.equivalent)},
                                                {"resistors", RuntimeValue::floating(c.resistors)}}));
        ASSERT_TRUE(residual) << residual.error().message;
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

// An answer without its count is not confirmed: the check cannot count what is not there.
TEST(ResistorNetworkCheck, MissingCountFailsTheCheck) {
    auto residual = ee::resistor_network_check(dict_of({{"network", tn::make_str("1 || 1")}}),
                                               dict_of({{"equivalent", RuntimeValue::floating(0.5)}}));
    ASSERT_FALSE(residual);
    EXPECT_EQ(residual.error().kind, tn::ErrorKind::Key);
}

struct MatrixCase {
    const char* key;
    const char* a;
    const char* b;
    // python3: the same elimination and compensated back substitution on floats, then one step on the
    // residual in exact fractions, rounded to floats
    const char* solution;
    std::vector<double> exact;  // python3: the Fraction solution of the decimal entries, as floats
};

const MatrixCase matrix_cases[] = {
    {"nodal_voltages", "[[0.5, -0.25], [-0.25, 0.75]]", "[2, 0]", "[4.8,1.6]", {4.8, 1.6}},
    {"nodal_voltages", "[[0.3, -0.1], [-0.1, 0.2]]", "[1, 0.5]", "[5.0,5.0]", {5.0, 5.0}},
    {"mesh_currents", "[[4, -2], [-2, 6]]", "[10, 0]", "[3.0,1.0]", {3.0, 1.0}},
    {"mesh_currents", "[[10, -4], [-4, 8]]", "[12, 0]", "[1.5,0.75]", {1.5, 0.75}},
    {"mesh_currents",
     "[[6, -2, 0], [-2, 8, -3], [0, -3, 7]]",
     "[10, 0, -5]",
     "[1.7322834645669292,0.1968503937007874,-0.6299212598425197]",
     {1.7322834645669292, 0.1968503937007874, -0.6299212598425197}},
    // rows exchanged; a tie in the first column keeps the upper row
    {"mesh_currents", "[[0, 1], [1, 0]]", "[2, 3]", "[3.0,2.0]", {3.0, 2.0}},
    {"mesh_currents", "[[-1, 0.1], [1, 0.7]]", "[1, 0.2]", "[-0.85,1.5]", {-0.85, 1.5}},
    {"mesh_currents", "[[2]]", "[4]", "[2.0]", {2.0}},
    {"nodal_voltages", "[[1e-13]]", "[1e-13]", "[1.0]", {1.0}},
    // entries of very different sizes: small pivots only in the units the matrix is written in
    {"nodal_voltages", "[[1e-30, 0], [0, 1]]", "[1, 1]", "[9.999999999999999e+29,1.0]", {1e30, 1.0}},
    {"nodal_voltages", "[[1e13, 1], [1, 0]]", "[0, 12]", "[12.0,-120000000000000.0]", {12.0, -1.2e14}},
    {"mesh_currents",
     "[[1e-13, -1e-13, 1], [-1e-13, 2e-13, 0], [1, 0, 0]]",
     "[0, 0, 12]",
     "[12.0,6.0,-6.000000000000001e-13]",
     {12.0, 6.0, -6e-13}},
    // x0 of 1.6e-599 falls below every double, and its terms below the rows' other terms with it
    {"nodal_voltages", "[[0.5, -0.25], [-0.25, 1e-300]]", "[1e-300, 0]", "[0.0,-4e-300]", {0.0, -4e-300}},
    // A row of 1e-300 S that ties the unknowns together: its products fall below every double, and the
    // double solver lost it (x1 came out 0.0); solved again on fractions and powers of two, and, x1 lying
    // below 1e-12 of the unknowns' largest before that, in exact fractions, rounded once (python3's
    // fractions on the entries' doubles)
    {"nodal_voltages",
     "[[1e30, -0.25], [1e-300, 1e-300]]",
     "[2, 0]",
     "[1.9999999999999998e-30,-1.9999999999999998e-30]",
     {1.9999999999999998e-30, -1.9999999999999998e-30}},
    {"mesh_currents",
     "[[10, 1e300], [1e-300, 1e-300]]",
     "[12, 0]",
     "[-1.1999999999999998e-299,1.1999999999999998e-299]",
     {-1.1999999999999998e-299, 1.1999999999999998e-299}},
    // sums of the rows' terms past the largest double
    {"mesh_currents",
     "[[10, -4], [-4, 8]]",
     "[1e308, 1e308]",
     "[1.875e+307,2.1875e+307]",
     {1.875e307, 2.1875e307}},
    // a four-node ladder of conductances, and a dense five-by-five
    {"nodal_voltages",
     "[[0.0011, -0.0001, 0, -0.001], [-0.0001, 0.00035, -0.00025, 0], [0, -0.00025, 0.00125, -0.001], "
     "[-0.001, 0, -0.001, 0.0030303]]",
     "[0.012, 0, 0, -0.001]",
     "[21.92650198971173,14.426501989711733,11.426501989711733,10.676501989711733]",
     {21.92650198971173, 14.426501989711733, 11.426501989711733, 10.676501989711733}},
    {"mesh_currents",
     "[[3.3, 1.2, -0.7, 0.05, 2.0], [1.1, -4.4, 0.3, 0.9, -1.5], [0.25, 0.6, 5.1, -2.2, 0.4], "
     "[-1.7, 0.35, 0.8, 6.6, 1.05], [0.9, -0.45, 1.6, 0.75, -3.8]]",
     "[1, -2.5, 0.75, 4, -1.25]",
     "[-0.10043576949209285,0.5023387338379478,0.25345986987879476,0.45255670942909665,0.4417128160810353]",
     {-0.10043576949209285, 0.5023387338379478, 0.25345986987879476, 0.45255670942909665,
      0.4417128160810353}},
    // an unknown that is exactly 0 on the entries' doubles, which the elimination left at 1e-32, and one
    // that is not: 0.3 and 0.1 as doubles leave 2.1e-16 where the decimals as written would cancel (python3's
    // fractions on the entries' doubles)
    {"nodal_voltages",
     "[[1.2, 0, -0.2], [0, 1.0, 0], [-0.2, 0, 0.4]]",
     "[-0.5, 1.5, 1]",
     "[0.0,1.5,2.5]",
     {0.0, 1.5, 2.5}},
    {"nodal_voltages",
     "[[0.3, -0.1], [-0.1, 0.25]]",
     "[1.5, -0.5]",
     "[5.0,2.135044278125301e-16]",
     {5.0, 2.135044278125301e-16}},
};

JsonValue solve_matrix(std::string_view key, std::string_view a, std::string_view b) {
    return solve(request_text(
        key, {{"A", JsonValue::string(std::string(a))}, {"b", JsonValue::string(std::string(b))}}));
}

TEST(MatrixEquations, SolveThroughTheEngine) {
    for (const auto& c : matrix_cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.a + " " + c.b);
        const JsonValue answer = solve_matrix(c.key, c.a, c.b);
        EXPECT_EQ(member_text(answer, "outcome"), R"("SOLVED")");
        const JsonValue* values = answer.find("values");
        ASSERT_NE(values, nullptr);
        ASSERT_EQ(values->items().size(), 2u);
        const JsonValue& solution = values->items()[0];
        EXPECT_EQ(tn::json_write(solution.items()[0]),
                  std::string("\"") + (c.key[0] == 'n' ? "voltages" : "currents") + "\"");
        EXPECT_EQ(tn::json_write(solution.items()[1]), c.solution);
        EXPECT_EQ(tn::json_write(values->items()[1].items()[1]),
                  tn::json_write(solution.items()[1].items()[0]));
        const auto& entries = solution.items()[1].items();
        ASSERT_EQ(entries.size(), c.exact.size());
        for (std::size_t k = 0; k < entries.size(); ++k) {
            const double x = std::stod(tn::json_write(entries[k]));
            EXPECT_LE(std::fabs(x - c.exact[k]), 1e-13 * std::fabs(c.exact[k]) + 1e-300) << k;
        }
    }
}

struct MatrixRefusal {
    const char* key;
    const char* a;
    const char* b;
    const char* message;
};

constexpr MatrixRefusal matrix_refusals[] = {
    {"mesh_currents", "[[4, -2], [-2, 6]]", "[2, 0, 1]",
     "Mesh currents from the mesh equations (Kirchhoff's voltage law): the vector needs 2 entries, one per "
     "row of "
     "the matrix."},
    {"nodal_voltages", "[[0.5, -0.25], [-0.25, 0.75]]", "[2]",
     "Node voltages from the nodal equations (Kirchhoff's current law): the vector needs 2 entries, one per "
     "row of "
     "the matrix."},
    {"mesh_currents", "[[1, 2, 3], [4, 5, 6]]", "[1, 2]",
     "Mesh currents from the mesh equations (Kirchhoff's voltage law): the matrix must be square."},
    {"mesh_currents", "[[1, 2], [2, 4]]", "[1, 1]",
     "Mesh currents from the mesh equations (Kirchhoff's voltage law): the system is singular: the equations "
     "do not "
     "determine every unknown."},
    // An unknown below every double, whose terms the rows need: 1e300 x1 = 0.25 x0 at x0 = 2e-30 V
    // (python3: fractions, x1 = 5.0e-331 V), and 1e30 x1 = -1e-300 x0 at x0 = 1.2 A (x1 = -1.2e-330 A)
    {"nodal_voltages", "[[1e30, -0.25], [-0.25, 1e300]]", "[2, 0]",
     "Node voltages from the nodal equations (Kirchhoff's current law): with these inputs, voltages[1] comes "
     "out at about 1e-330, smaller than the smallest number this program can represent (about 1e-308): it is "
     "effectively zero."},
    {"mesh_currents", "[[10, -4], [1e-300, 1e30]]", "[12, 0]",
     "Mesh currents from the mesh equations (Kirchhoff's voltage law): with these inputs, currents[1] comes "
     "out at about 1e-330, smaller than the smallest number this program can represent (about 1e-308): it is "
     "effectively zero."},
    {"nodal_voltages", "[[1e300, -0.25], [-0.25, 0.75]]", "[1e-300, 0]",
     "Node voltages from the nodal equations (Kirchhoff's current law): with these inputs, voltages[0] comes "
     "out at about 1e-600, smaller than the smallest number this program can represent (about 1e-308): it is "
     "effectively zero."},
    // x0 of -7.5e-571 V, which the row of 1e300 S needs beside x1 = 1e-270 V
    {"nodal_voltages", "[[0.5, 1e-30], [1e300, 0.75]]", "[1e-300, 0]",
     "Node voltages from the nodal equations (Kirchhoff's current law): with these inputs, voltages[0] comes "
     "out at about 1e-570, smaller than the smallest number this program can represent (about 1e-308): it is "
     "effectively zero."},
    {"nodal_voltages", "[[0]]", "[5]",
     "Node voltages from the nodal equations (Kirchhoff's current law): the system is singular: the "
     "equations do "
     "not determine every unknown."},
};

std::string rows_of(std::size_t rows, std::size_t columns) {
    std::string text = "[";
    for (std::size_t r = 0; r < rows; ++r) {
        text += r == 0 ? "[" : ", [";
        for (std::size_t c = 0; c < columns; ++c)
            text += c == 0 ? (r == c ? "1" : "0") : (r == c ? ", 1" : ", 0");
        text += "]";
    }
    return text + "]";
}

std::string ones(std::size_t n) {
    std::string text = "[1";
    for (std::size_t k = 1; k < n; ++k) text += ", 1";
    return text + "]";
}

// A matrix is at most 30 by 30, typed as text or sent as a JSON list, and one
// past the bound is refused before its numbers are read (an "x" in it is not
// what the user hears of).
TEST(MatrixEquations, BoundOfThirtyRowsAndColumns) {
    constexpr const char* rows_refusal = "A: allows at most 30 rows and 30 columns, got more than 30 rows.";
    constexpr const char* columns_refusal =
        "A: allows at most 30 rows and 30 columns, got more than 30 columns.";
    std::string semicolon_rows;
    for (int r = 0; r < 31; ++r) semicolon_rows += r == 0 ? "x" : "; 1";
    const std::string with_x = "[[x" + rows_of(31, 1).substr(3);
    struct BoundCase {
        const char* name;
        std::string a;
        bool as_list;
        const char* message;  // none: solved
    };
    const BoundCase cases[] = {
        {"30 by 30 text", rows_of(30, 30), false, nullptr},
        {"30 by 30 list", rows_of(30, 30), true, nullptr},
        {"31 rows text", rows_of(31, 30), false, rows_refusal},
        {"31 rows list", rows_of(31, 1), true, rows_refusal},
        {"31 rows with an x", with_x, false, rows_refusal},
        {"31 rows at semicolons", semicolon_rows, false, rows_refusal},
        {"31 columns text", rows_of(30, 31), false, columns_refusal},
        {"31 columns list", rows_of(2, 31), true, columns_refusal},
        {"31 columns in the second row", "[[1, 2], [" + ones(31).substr(1), false, columns_refusal},
        {"one row of 31 typed plainly",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 "
         "27 28 29 30 31",
         false, columns_refusal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto parsed = tn::json_read(c.a);
        JsonValue a = c.as_list && parsed ? *parsed : JsonValue::string(c.a);
        const JsonValue answer =
            solve(request_text("mesh_currents", {{"A", std::move(a)}, {"b", JsonValue::string(ones(30))}}));
        if (c.message == nullptr) {
            EXPECT_EQ(member_text(answer, "outcome"), R"("SOLVED")");
            continue;
        }
        EXPECT_EQ(member_text(answer, "outcome"), R"("INVALID_INPUT")");
        EXPECT_EQ(member_text(answer, "message"), tn::json_write(JsonValue::string(c.message)));
    }
}

TEST(MatrixEquations, RefuseWithTheirSentences) {
    for (const auto& c : matrix_refusals) {
        SCOPED_TRACE(std::string(c.a) + " " + c.b);
        const JsonValue answer = solve_matrix(c.key, c.a, c.b);
        EXPECT_EQ(member_text(answer, "outcome"), R"("INVALID_INPUT")");
        EXPECT_EQ(member_text(answer, "message"), tn::json_write(JsonValue::string(c.message)));
    }
}

// The square test comes before the length test, and an empty matrix reaches the length test.
TEST(MatrixEquations, BodyTestsInOrder) {
    const auto list = [](std::vector<RuntimeValue> items) { return tn::make_list(std::move(items)); };
    const auto f = [](double x) { return RuntimeValue::floating(x); };
    struct BodyCase {
        const char* name;
        RuntimeValue a;
        RuntimeValue b;
        const char* message;
    };
    const BodyCase cases[] = {
        {"not square, b too long", list({list({f(1), f(2), f(3)}), list({f(4), f(5), f(6)})}),
         list({f(1), f(2), f(3)}), "the matrix must be square"},
        {"no rows, one entry", list({}), list({f(1)}),
         "the vector needs 0 entries, one per row of the matrix"},
        {"no rows, no entries", list({}), list({}),
         "the matrix must be square and the vector must have one entry per row"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = ee::mesh_currents_body(c.a, c.b);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.message);
    }
}

RuntimeValue floats(std::initializer_list<double> xs) {
    std::vector<RuntimeValue> items;
    for (double x : xs) items.push_back(RuntimeValue::floating(x));
    return tn::make_list(std::move(items));
}

struct MatrixCheckCase {
    const char* name;
    RuntimeValue x;
    double first;
    double residual;  // python3, from the row terms and the first entry
};

TEST(MatrixEquationCheck, SeesWrongSolutions) {
    // A = [[4, -2], [-2, 6]], b = [10, 0]: the solution is [3, 1]
    const RuntimeValue inputs =
        dict_of({{"A", tn::make_list({floats({4, -2}), floats({-2, 6})})}, {"b", floats({10, 0})}});
    const MatrixCheckCase cases[] = {
        {"the solution", floats({3, 1}), 3.0, 0.0},
        // row 0: |16 - 2 - 10| / (16 + 2 + 10), row 1: |-8 + 6| / (8 + 6)
        {"first entry off by one", floats({4, 1}), 4.0, 1.0 / 7.0},
        // row 1: |-6 + 12| / (6 + 12) outweighs row 0
        {"second entry doubled", floats({3, 2}), 3.0, 1.0 / 3.0},
        // the rows hold; rel_diff(3.3, 3) is added
        {"first published wrongly", floats({3, 1}), 3.3, 0.09090909090909086},
        {"one entry short", floats({3}), 3.0, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const RuntimeValue outputs = dict_of({{"currents", c.x}, {"first", RuntimeValue::floating(c.first)}});
        EXPECT_DOUBLE_EQ(ee::mesh_currents_check(inputs, outputs), c.residual);
    }
}

TEST(MatrixEquationCheck, ReportsItsOwnErrors) {
    const RuntimeValue inputs = dict_of({{"A", tn::make_list({floats({2})})}, {"b", floats({4})}});
    // the nodal check looks for "voltages", which these outputs do not have
    const RuntimeValue outputs = dict_of({{"currents", floats({2})}, {"first", RuntimeValue::floating(2)}});
    ee_test::DebugCapture capture("");
    EXPECT_TRUE(std::isnan(ee::nodal_voltages_check(inputs, outputs)));
    EXPECT_EQ(capture.written(), "check error: Key(\"'voltages'\")\n");
}

// Every solved form of these keys, and each of its variants, solves from its documented inputs.
TEST(NetworkForms, DocumentedInputsSolve) {
    const std::string_view keys[] = {"resistor_network", "nodal_voltages", "mesh_currents"};
    int solved_forms = 0;
    for (const JsonValue& form : ee::subject_model().pack->forms) {
        const JsonValue* key = form.find("key");
        if (key == nullptr || std::ranges::find(keys, key->as_string()) == std::end(keys)) continue;
        ++solved_forms;
        std::vector<const JsonValue*> readings{form.find("inputs")};
        for (const JsonValue& variant : form.find("checks")->items())
            readings.push_back(variant.find("inputs"));
        for (const JsonValue* inputs : readings) {
            SCOPED_TRACE(tn::json_write(*inputs));
            EXPECT_EQ(member_text(solve(request_text(key->as_string(), inputs->members())), "outcome"),
                      R"("SOLVED")");
        }
    }
    EXPECT_EQ(solved_forms, 3 + 2 + 3);
}

}  // namespace
