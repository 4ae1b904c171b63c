// Lookups that never fail on a wrong type: a course file is a person's typing,
// and a member of the wrong kind is reported by its reader, not here.
#include "course/course_members.hpp"

namespace torven {

const tn::JsonValue* member_of(const tn::JsonValue& value, std::string_view key) {
    return value.is_object() ? value.find(key) : nullptr;
}

const tn::JsonValue* member_at(const tn::JsonValue& value, std::string_view outer, std::string_view inner) {
    const tn::JsonValue* middle = member_of(value, outer);
    return middle != nullptr ? member_of(*middle, inner) : nullptr;
}

}  // namespace torven
