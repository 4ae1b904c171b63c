// Reading a request: a repeated key counts by its last occurrence, and the
// identity is written member by member so that a long netlist is not copied.
#include "engine/request.hpp"

#include "json/json.hpp"
#include "json/json_stream.hpp"

namespace tn {
namespace {

NamedInput named_input_from_pair(const JsonValue& item) {
    if (!item.is_array()) return {std::string(), InputValue::null()};
    const std::vector<JsonValue>& parts = item.items();
    std::string name = !parts.empty() && parts[0].is_string() ? parts[0].as_string() : std::string();
    InputValue value = parts.size() >= 2 ? input_from_json(parts[1]) : InputValue::null();
    return {std::move(name), std::move(value)};
}

std::vector<NamedInput> request_inputs(const JsonValue* inputs) {
    std::vector<NamedInput> out;
    if (inputs == nullptr) return out;
    if (inputs->is_object()) {
        out.reserve(inputs->members().size());
        for (const JsonMember& m : inputs->members()) out.push_back({m.key, input_from_json(m.value)});
    } else if (inputs->is_array()) {
        out.reserve(inputs->items().size());
        for (const JsonValue& item : inputs->items()) out.push_back(named_input_from_pair(item));
    }
    return out;
}

}  // namespace

// A repeated top-level key counts by its last occurrence, as a JSON object
// read into a map would keep it.
const JsonValue* request_member(const JsonValue& doc, std::string_view key) {
    if (!doc.is_object()) return nullptr;
    const JsonValue* found = nullptr;
    for (const JsonMember& m : doc.members())
        if (m.key == key) found = &m.value;
    return found;
}

EngineRequest request_from_json(const JsonValue& doc) {
    EngineRequest request;
    if (const JsonValue* key = request_member(doc, "key"); key != nullptr && key->is_string())
        request.key = key->as_string();
    request.inputs = request_inputs(request_member(doc, "inputs"));
    if (const JsonValue* target = request_member(doc, "target"); target != nullptr && target->is_string())
        request.target = target->as_string();
    return request;
}

// Written member by member through the stream, which gives the same text as
// writing the array of the three but copies no part of the request (the
// netlist may be long).
std::string canonical_request(const JsonValue& doc) {
    std::string out;
    out.reserve(64);
    JsonStream json(out);
    json.begin_array();
    for (const std::string_view key : {"key", "inputs", "target"}) {
        const JsonValue* member = request_member(doc, key);
        if (member != nullptr)
            json.value(*member);
        else
            json.null();
    }
    json.end_array();
    return out;
}

}  // namespace tn
