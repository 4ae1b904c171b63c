// The engine request: one JSON text naming a capability key, its inputs and an
// optional target, read into the solve's arguments; and the request identity
// by which a later call on the same thread recognises the same request.
// Solving and writing the answer belong to the engine's JSON entry.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/input_value.hpp"

namespace tn {

class JsonValue;

struct EngineRequest {
    std::string key;                    // empty when absent or not a text
    std::vector<NamedInput> inputs;     // in the request's order
    std::optional<std::string> target;  // absent when absent or not a text
};

// Reading: any JSON value; one that is not an object gives an empty key and no
// inputs. A top-level key given twice counts by its last occurrence.
EngineRequest request_from_json(const JsonValue& doc);
// The member of that key (its last occurrence), or nullptr; nullptr for a non-object.
const JsonValue* request_member(const JsonValue& doc, std::string_view key);

// Identity: the compact JSON of [key, inputs, target], each member copied as
// written (any JSON type) and null when absent. Never empty for a parsed
// request; callers still never store or match an empty identity.
std::string canonical_request(const JsonValue& doc);

}  // namespace tn
