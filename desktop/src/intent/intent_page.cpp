// The page model's one out-of-line helper: a state report's member as plain
// text (a string as itself, null as empty, any other value as compact JSON).
#include "intent/intent_page.hpp"

#include "tn/json_text.hpp"

namespace torven {

std::string json_text(const tn::JsonValue* value) {
    if (value == nullptr || value->is_null()) return {};
    if (value->is_string()) return value->as_string();
    return tn::json_compact(*value);
}

}  // namespace torven
