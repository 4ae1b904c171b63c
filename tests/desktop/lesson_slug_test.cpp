// A lesson's slug and the settings merge. The slugs' expected texts come from
// a second reading of the rule in python3 (str.strip, then per character).
#include <gtest/gtest.h>

#include "course/lesson_slug.hpp"
#include "tn/json_text.hpp"

namespace {

using torven::merge_objects;
using torven::slugify;

struct SlugCase {
    std::string_view id, slug;
};
constexpr SlugCase slug_cases[] = {
    {"  Ohm's Law (part 2)  ", "ohm-s-law-part-2"},
    {"\u00dcber_Strom", "ber_strom"},  // the non-ASCII letter is a separator, dropped at the start
    {"---", "lesson"},
    {"", "lesson"},
    {"A__B", "a__b"},
    {"ohm-s-law-part-2", "ohm-s-law-part-2"},  // a slug stays as it is
    {"_", "_"},
    {"\u00a0Intro\u3000", "intro"},  // Unicode white space at the ends
    {"a\u2028b", "a-b"},
    {"\u03a9-ohm", "ohm"},
    {"x--y__-z", "x-y__-z"},
};

TEST(LessonSlug, KeepsAsciiLettersDigitsAndUnderscores) {
    for (const SlugCase& c : slug_cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(slugify(c.id), c.slug);
        EXPECT_EQ(slugify(c.slug), c.slug) << "a slug is its own slug";
    }
}

tn::JsonValue parsed_json(std::string_view text) {
    return tn::json_parse(text).value();
}

TEST(LessonSettings, MergeIsShallowAndKeepsTheBaseOrder) {
    struct Case {
        std::string_view base, overlay, merged;
    };
    const Case cases[] = {
        {R"({"a":1,"b":{"x":1}})", R"({"b":{"y":2},"c":3})", R"({"a":1,"b":{"y":2},"c":3})"},
        {"[1]", R"({"c":3})", R"({"c":3})"},
        {R"({"a":1})", "\"text\"", R"({"a":1})"},
        {"null", "null", "{}"},
        {R"({"fps":30,"file":"a.mp4"})", R"({"file":"b.mp4","fps":24})", R"({"fps":24,"file":"b.mp4"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.base) + " + " + std::string(c.overlay));
        const tn::JsonValue base = parsed_json(c.base), overlay = parsed_json(c.overlay);
        EXPECT_EQ(tn::json_compact(merge_objects(base, overlay)), c.merged);
        EXPECT_EQ(tn::json_compact(base), tn::json_compact(parsed_json(c.base)))
            << "the base is left as it was";
    }
}

}  // namespace
