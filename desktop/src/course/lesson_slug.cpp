// Working on bytes is enough for the slug: every byte of a non-ASCII character
// is a separator, and separators collapse, so a character and its bytes give
// the same slug; white space at the ends is a separator at the ends, dropped.
#include "course/lesson_slug.hpp"

#include <algorithm>

namespace torven {

namespace {

constexpr std::string_view empty_slug = "lesson";

bool is_kept(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

char lower_ascii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

std::string slugify(std::string_view id) {
    std::string slug;
    bool separated = false;
    for (char c : id) {
        if (!is_kept(c)) {
            separated = !slug.empty();
            continue;
        }
        if (separated) slug += '-';
        separated = false;
        slug += lower_ascii(c);
    }
    return slug.empty() ? std::string(empty_slug) : slug;
}

tn::JsonValue merge_objects(const tn::JsonValue& base, const tn::JsonValue& overlay) {
    std::vector<tn::JsonMember> members;
    if (base.is_object()) members = base.members();
    if (overlay.is_object()) {
        for (const tn::JsonMember& member : overlay.members()) {
            auto present = std::ranges::find(members, member.key, &tn::JsonMember::key);
            if (present != members.end())
                present->value = member.value;
            else
                members.push_back(member);
        }
    }
    return tn::JsonValue::object(std::move(members));
}

}  // namespace torven
