// The record through which a subject model plugs into the engine: its model
// pack as the engine read it, and two plain entries, one that runs a
// capability's procedure and one that draws the subject's figures. The subject
// library builds the record once and never changes it afterwards; the engine
// only reads it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "tn/json_value.hpp"
#include "tn/result.hpp"
#include "tn/typed_input.hpp"

namespace tn {

// The coerced inputs of one solve by input symbol (exact, case-sensitive).
// Its iteration order is the hasher's and carries no meaning.
using InputMap = std::unordered_map<std::string, TypedInput>;

// One output of a procedure: its symbol and its value as JSON.
struct OutputEntry {
    std::string symbol{};
    JsonValue value = JsonValue::null();
};

// The largest residual of a self-check that lets an answer be shown: procedures,
// their frame and the formula routes all judge by it.
inline constexpr double solved_residual_limit = 1e-9;

// What a run gives: the outputs with the residual of the procedure's own check,
// the procedure's refusal, or "not handled" (unknown key, missing input, defect).
struct RunOutputs {
    std::vector<OutputEntry> entries{};  // in the order the body produced them
    double residual = 0.0;               // NaN when the check failed or was not numeric
};
struct RunRefused {
    std::string message{};  // as the procedure wrote it; the solve adds name and full stop
};
struct RunNotHandled {};
using RunResult = std::variant<RunOutputs, RunRefused, RunNotHandled>;

// Figure records are in tn/figure.hpp; the record only carries the entry.
struct FigureContext;
struct Figure;

using RunEntry = RunResult (*)(std::string_view key, const InputMap& inputs);
// Appends the subject's figures of a solved answer to `out`, any number of them.
using FiguresEntry = void (*)(std::vector<Figure>& out, FigureContext& context);

// The engine's reading of a model pack; what it holds is the engine's own.
struct Pack;
// Reads a subject's pack document; the error is one line that names the fault.
Result<std::shared_ptr<const Pack>, std::string> load_pack(std::string_view pack_text);

// A null entry means the subject offers no such service.
struct SubjectModel {
    std::shared_ptr<const Pack> pack{};
    RunEntry run = nullptr;
    FiguresEntry figures = nullptr;
};

}  // namespace tn
