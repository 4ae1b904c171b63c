// Any bytes read as an engine request: reading it, its identity and the
// coercion of every input against one spec of each declared type must answer
// without crashing, and every answer must keep the result contract: messages
// start with the symbol, numbers are finite, matrices rectangular, edges named
// and weighted all or none.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <variant>

#include "coerce/coerce.hpp"
#include "engine/request.hpp"
#include "json/json.hpp"
#include "pack/procedure.hpp"

namespace {

// Traps rather than returning, so a broken promise ends the run as a crash on the input that
// caused it.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Every spec carries the symbol "x", which is what lets one prefix, "x: ", be tested on the
// refusals of all types.
std::vector<tn::InputSpec> fixed_specs() {
    std::vector<tn::InputSpec> specs;
    using tn::InputType;
    for (const InputType type : {InputType::Text, InputType::Choice, InputType::Boolean, InputType::Integer,
                                 InputType::Vector, InputType::Matrix, InputType::Edges, InputType::Number}) {
        tn::InputSpec spec;
        spec.symbol = "x";
        spec.type = type;
        specs.push_back(std::move(spec));
    }
    // These indexes follow the order of the type list above: 0 is Text, 1 Choice, 3 Integer, 4
    // Vector, 6 Edges. Reordering that list would put the limits on the wrong types.
    specs[0].min_length = 2;
    specs[0].max_length = 8;
    specs[1].choices = {"lowpass", "HighPass", "2", "ÄB"};
    specs[3].min = tn::InputBound{-5.0, "-5"};
    specs[3].max = tn::InputBound{1e6, "1e+06"};
    specs[4].max_length = 12;
    specs[6].min_length = 1;
    return specs;
}

bool all_finite(const std::vector<double>& xs) {
    for (const double x : xs)
        if (!std::isfinite(x)) return false;
    return true;
}

void check_typed(const tn::TypedInput& typed) {
    if (const auto* xs = std::get_if<std::vector<double>>(&typed)) check(all_finite(*xs));
    if (const auto* rows = std::get_if<tn::TypedMatrix>(&typed)) {
        // Must come first: front() below needs a first row. Rows of 2 and 1 numbers then trap at
        // the second, since 1 differs from 2.
        check(!rows->empty() && !rows->front().empty());
        for (const auto& row : *rows) check(row.size() == rows->front().size() && all_finite(row));
    }
    if (const auto* edges = std::get_if<std::vector<tn::Edge>>(&typed)) {
        for (const tn::Edge& e : *edges) {
            check(!e.u.empty() && !e.v.empty());
            // Comparing with the first edge is enough for all or none: weights 2, none trap at the
            // second edge. An empty list never gets here, so front() is valid.
            check(e.weight.has_value() == edges->front().weight.has_value());
            check(!e.weight || std::isfinite(*e.weight));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<tn::InputSpec> specs = fixed_specs();
    const auto doc = tn::json_read(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!doc) return 0;
    const std::string identity = tn::canonical_request(*doc);
    check(!identity.empty() && tn::json_read(identity).has_value());
    const tn::EngineRequest request = tn::request_from_json(*doc);
    for (const tn::NamedInput& input : request.inputs) {
        // Each input meets each spec whatever its own name, so mismatched types are tried too.
        for (const tn::InputSpec& spec : specs) {
            const tn::CoerceResult result = tn::coerce_input(spec, input.value);
            // A refusal is an accepted answer; its text is tested only when it has one.
            if (result)
                check_typed(*result);
            else if (result.error().message)
                check(result.error().message->starts_with("x: "));
        }
        if (const auto x = tn::coerce_number(input.value, "x")) check(std::isfinite(*x));
    }
    return 0;
}
