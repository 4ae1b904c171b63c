// A reading's placed inputs as one line, "name=value " in declaration order, so that a table of
// cases can state what was placed as one text.
#pragma once
#include <string>

#include "ask/candidate_reading.hpp"
#include "json/json.hpp"
#include "search/number_scanners.hpp"

namespace tn::test {

inline std::string placed_inputs(const CandidateReading& r) {
    std::string out;
    for (const NamedInput& input : r.inputs)
        out += input.name + "=" + json_write(input_value_to_json(input.value)) + " ";
    return out;
}

}  // namespace tn::test
