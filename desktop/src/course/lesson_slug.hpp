// Two small operations of course mode: a lesson id's slug, which names the
// lesson's folder and files and which the lesson filter is compared with, and
// the shallow merge that lays a lesson's own settings over the course's.
#pragma once
#include <string>
#include <string_view>

#include "tn/json_value.hpp"

namespace torven {

// ASCII letters (lower-cased), digits and "_" kept, every other character a
// separator; runs of separators become one "-", none at either end. Never
// empty: "lesson" when nothing is kept.
std::string slugify(std::string_view id);

// The base's members (none when it is not an object), then the overlay's laid
// over them: a key present keeps its place with the overlay's value, a new one
// is appended. Shallow: an object value is replaced whole. Always an object.
tn::JsonValue merge_objects(const tn::JsonValue& base, const tn::JsonValue& overlay);

}  // namespace torven
