// The structures fixture: a pack of four native procedures whose outputs have shapes no landed
// capability gives, the run entry that computes them, and the helpers that make plans and check
// bodies as clean SVG.
#include "structures_fixture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "engine/solve.hpp"
#include "figures/figure_readers.hpp"
#include "json/json.hpp"
#include "svg_checks.hpp"
#include "tn/json_text.hpp"

namespace tn::test {
namespace {

// Parses a JSON pack of four procedures into one shared model and gives tests the means to solve
// requests on it. The model's run entry picks a computation by procedure key; each computation
// reads its inputs by the symbols the pack declares and returns outputs under the declared
// symbols, so pack and code change together. The planning helper solves first and then fills the
// figure plan from the answer, each field resting on those before it. The remaining helpers build
// declarations and output records by hand and inspect drawn markup.
constexpr std::string_view fixture_pack = R"json({
  "model": "structures_fixture", "version": "0.1",
  "kinds": {"dimensionless": {"dim": ["0", "0", "0", "0", "0", "0", "0", "0"], "unit": "1"}},
  "relations": [],
  "procedures": [
    {"key": "quadratic_roots", "name": "Roots of a quadratic", "topic": "fixtures", "native": true, "primary": "r1",
     "inputs": [{"symbol": "a", "kind": "number", "meaning": "leading coefficient", "type": "number"},
                {"symbol": "b", "kind": "number", "meaning": "linear coefficient", "type": "number"},
                {"symbol": "c", "kind": "number", "meaning": "constant term", "type": "number"}],
     "outputs": [{"symbol": "r1", "kind": "number", "meaning": "first root"},
                 {"symbol": "r2", "kind": "number", "meaning": "second root"},
                 {"symbol": "largest_radius", "kind": "number", "meaning": "largest root radius"}]},
    {"key": "cross", "name": "Genotype score", "topic": "fixtures", "native": true, "primary": "score",
     "inputs": [{"symbol": "P1", "kind": "number", "meaning": "first parent", "type": "text"},
                {"symbol": "P2", "kind": "number", "meaning": "second parent", "type": "text"}],
     "outputs": [{"symbol": "score", "kind": "number", "meaning": "Dominant score"},
                 {"symbol": "scores", "kind": "number", "meaning": "the score and its double"}]},
    {"key": "checksum", "name": "Checksum of a values text", "topic": "fixtures", "native": true, "primary": "sum",
     "inputs": [{"symbol": "values", "kind": "number", "meaning": "variable values", "type": "text"}],
     "outputs": [{"symbol": "sum", "kind": "number", "meaning": "sum of the bytes"}]},
    {"key": "all_ones", "name": "A formula of ones only", "topic": "fixtures", "native": true, "primary": "holds",
     "inputs": [{"symbol": "f", "kind": "number", "meaning": "formula", "type": "text"}],
     "outputs": [{"symbol": "other", "kind": "number", "meaning": "a dictionary of other names"},
                 {"symbol": "witness", "kind": "number", "meaning": "the values of a witness"},
                 {"symbol": "holds", "kind": "number", "meaning": "Whether no zero is written"}]}
  ],
  "labels": {}, "forms": []
})json";

// Gives a root its object shape, "re" before "im"; a real root keeps the shape with an "im" of 0.
JsonValue complex_json(double re, double im) {
    JsonValue object = JsonValue::object({});
    object.append_member("re", JsonValue::number_or_null(re));
    object.append_member("im", JsonValue::number_or_null(im));
    return object;
}

// Reads the number in its SI form. A symbol missing from the map or an input held as text makes
// the access throw, so the symbols here follow the pack.
double number_input(const InputMap& inputs, const char* name) {
    return std::get<TypedNumber>(inputs.at(name)).si;
}

// Works in real arithmetic and takes its branch from the sign of the discriminant. For 1, 2, 5 it
// is 4 - 20 = -16, so the roots are -1 + 2i and -1 - 2i and the radius is about 2.236. Both
// branches divide by 2a, so a must not be zero.
RunResult run_quadratic(const InputMap& inputs) {
    const double a = number_input(inputs, "a");
    const double b = number_input(inputs, "b");
    const double c = number_input(inputs, "c");
    const double d = b * b - 4.0 * a * c;
    double re1, im1, re2, im2;
    // Zero belongs to this branch: both formulas then give the same real root -b / 2a.
    if (d >= 0.0) {
        re1 = (-b + std::sqrt(d)) / (2.0 * a);
        re2 = (-b - std::sqrt(d)) / (2.0 * a);
        im1 = im2 = 0.0;
    } else {
        // The roots are conjugates with one real part. With a positive, r1 takes the positive
        // imaginary part, an order the track tests rely on.
        re1 = re2 = -b / (2.0 * a);
        im1 = std::sqrt(-d) / (2.0 * a);
        im2 = -im1;
    }
    // hypot gives each root's distance from the origin; for real roots that is the absolute value,
    // so roots 2 and 1 give 2.
    const double radius = std::max(std::hypot(re1, im1), std::hypot(re2, im2));
    return RunOutputs{{{"r1", complex_json(re1, im1)},
                       {"r2", complex_json(re2, im2)},
                       {"largest_radius", JsonValue::number_or_null(radius)}},
                      0.0};
}

// Weighs the parents unequally so that swapping them or changing one gene shows in the score: AaBb
// with aabb gives 2, with Aabb 2 + 2 + 20 = 24.
RunResult run_cross(const InputMap& inputs) {
    // Upper-case letters of the first parent count once, of the second twice,
    // and the first letter of the second parent ten times as much again.
    const auto& p1 = std::get<std::string>(inputs.at("P1"));
    const auto& p2 = std::get<std::string>(inputs.at("P2"));
    double score = 0.0;
    for (char ch : p1) score += (ch >= 'A' && ch <= 'Z') ? 1.0 : 0.0;
    for (char ch : p2) score += (ch >= 'A' && ch <= 'Z') ? 2.0 : 0.0;
    // The bonus depends on position, not on the count: AaBB gives 6 + 20 = 26 from this parent,
    // while aABB gives only 6.
    if (!p2.empty() && p2[0] >= 'A' && p2[0] <= 'Z') score += 20.0;
    // The same score goes out as a scalar and as the first entry of a two-entry list, so a test
    // can plot a list element: a score of 2 gives [2, 4].
    return RunOutputs{{{"score", JsonValue::number_or_null(score)},
                       {"scores", JsonValue::array({JsonValue::number_or_null(score),
                                                    JsonValue::number_or_null(2 * score)})}},
                      0.0};
}

RunResult run_checksum(const InputMap& inputs) {
    double sum = 0.0;
    // Read as unsigned so that a byte above 127 adds its value from 128 to 255 on platforms where
    // char is signed. "A=1" gives 65 + 61 + 49 = 175, and an empty text gives 0.
    for (unsigned char ch : std::get<std::string>(inputs.at("values"))) sum += ch;
    return RunOutputs{{{"sum", JsonValue::number_or_null(sum)}}, 0.0};
}

// True when the text writes no 0 and no "false": a constant-only formula of
// ones, as the truth figure's substitutions make them.
RunResult run_all_ones(const InputMap& inputs) {
    const auto& f = std::get<std::string>(inputs.at("f"));
    // A plain substring search: the 0 inside "10" counts, "False" with a capital does not, and an
    // empty text holds.
    const bool holds = f.find('0') == std::string::npos && f.find("false") == std::string::npos;
    // Both dictionaries are constants that do not depend on f. They differ in their names and in
    // their values, one holding only numbers, the other a boolean and a number.
    auto other = json_read(R"({"A": 1, "C": 1})");
    auto witness = json_read(R"({"A": true, "B": 0})");
    return RunOutputs{{{"other", std::move(*other)},
                       {"witness", std::move(*witness)},
                       {"holds", JsonValue::boolean(holds)}},
                      0.0};
}

// Joins pack keys to code. A procedure added to the pack needs a branch here, or its key falls
// through to the not-handled result.
RunResult run_fixture(std::string_view key, const InputMap& inputs) {
    if (key == "all_ones") return run_all_ones(inputs);
    if (key == "quadratic_roots") return run_quadratic(inputs);
    if (key == "cross") return run_cross(inputs);
    if (key == "checksum") return run_checksum(inputs);
    return RunNotHandled{};
}

}  // namespace

// Built on the first call and kept to the end of the program, so the model pointer a request
// stores stays valid.
const SubjectModel& structures_model() {
    static const SubjectModel model = [] {
        auto pack = load_pack(fixture_pack);
        // A pack that fails to load throws with the loader's message. The static then stays
        // uninitialised, and the next call tries again.
        if (!pack) throw std::runtime_error(pack.error());
        return SubjectModel{*pack, run_fixture, nullptr};
    }();
    return model;
}

// Fills the caller's record in place rather than returning one, because the plan keeps a pointer
// to the answer beside it. The order is fixed: the solve needs the inputs, the outputs need the
// answer, the targets need the outputs and the primary symbol, and the phrase needs all three.
void solve_and_plan(SolvedRequest& request, const SubjectModel& model, std::string_view key,
                    std::vector<NamedInput> inputs) {
    request.model = &model;
    request.key = std::string(key);
    request.inputs = std::move(inputs);
    solve(request.answer, model, key, request.inputs, std::nullopt);
    FigurePlan& plan = request.plan;
    // Points into the same record, so copying or moving the request would leave the copy's plan
    // tied to the old answer.
    plan.answer = &request.answer;
    plan.primary = primary_output_symbol(model, key, request.answer);
    plan.outputs = output_records(model, key, request.answer);
    plan.targets = plot_targets(plan.outputs, plan.primary);
    plan.phrase = answer_phrase(plan.outputs, plan.primary, plan.targets);
    plan.descriptors = input_descriptors(model, key);
    plan.label_output = label_output(plan.outputs);
    plan.inputs = request.inputs;
}

// The solve count is the one limit given a number here; both optional arguments stay empty. A test
// passes a low count, such as 2 or 9, to make a figure run short.
SolveBudget unlimited_budget(const SolvedRequest& request, std::uint64_t max_solves) {
    return make_solve_budget(*request.model, request.key, std::nullopt, max_solves, std::nullopt, false);
}

// The kind is "number" for every type, texts and matrices included, just as the pack declares its
// text inputs.
InputSpec declared_spec(std::string_view symbol, InputType type) {
    InputSpec spec;
    spec.symbol = std::string(symbol);
    spec.kind = "number";
    spec.type = type;
    return spec;
}

// Keeps the address of the declaration, so a temporary must not be passed. The symbol doubles as
// the label, which is why expected captions show bare symbols.
InputDescriptor descriptor_of(const InputSpec& spec, std::string_view si_unit) {
    InputDescriptor d;
    d.spec = &spec;
    d.symbol = spec.symbol;
    d.type = std::string(input_type_name(spec.type));
    d.si_unit = std::string(si_unit);
    d.label = spec.symbol;
    return d;
}

OutputRecord output_of(std::string_view symbol, std::string_view json, std::string_view unit,
                       std::string_view meaning) {
    auto value = json_read(json);
    // A typing slip in a test's JSON throws here instead of passing on as a missing value.
    if (!value) throw std::runtime_error("bad fixture JSON");
    return OutputRecord{std::string(symbol), std::string(unit), std::string(meaning), std::move(*value)};
}

// Advances by one character after each hit, so overlapping matches count: "aa" occurs twice in
// "aaa".
std::size_t count_of(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

bool is_clean_svg_body(const std::string& body) {
    // "nan" is refused anywhere in the body, but "inf" only next to an attribute's quotes, so a
    // word that merely contains those letters passes.
    for (std::string_view bad : {"NaN", "nan", "inf\"", "=\"inf", "\"-inf"})
        if (body.find(bad) != std::string::npos) return false;
    // A body is a run of sibling elements, while XML needs a single root, hence the svg wrapper.
    return tn_test::xml_well_formed(R"(<svg xmlns="http://www.w3.org/2000/svg">)" + body + "</svg>");
}

}  // namespace tn::test
