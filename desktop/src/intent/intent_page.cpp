#include "intent/intent_page.hpp"

#include "tn/json_text.hpp"

namespace torven {

std::string json_text(const tn::JsonValue* value) {
    if (value == nullptr || value->is_null()) return {};
    if (value->is_string()) return value->as_string();
    return tn::json_compact(*value);
}

}  // namespace torven
