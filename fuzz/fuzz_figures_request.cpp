// Any bytes as a request text, solved and then asked for its figures on the same
// thread, as the window's compute worker does: the reply must be a JSON array of
// figures, each with its five texts in order, a whole SVG document, and no number
// that is not finite. Whatever the request, the figures entry never fails.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

// The spellings of a number that is not finite: the markup's coordinates write
// NaN, inf and -inf, the number texts nan, inf and -inf.
constexpr std::string_view non_finite_words[] = {"NaN", "nan", "inf"};

bool contains_ignoring_case(std::string_view text, std::string_view word) {
    const auto same = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    };
    return std::search(text.begin(), text.end(), word.begin(), word.end(), same) != text.end();
}

// Every text the user typed: the request as given and, when it reads as JSON,
// each of its strings as decoded, so that an escaped name counts too.
void collect_strings(const tn::JsonValue& value, std::vector<std::string>& out) {
    if (value.is_string()) out.push_back(value.as_string());
    if (value.is_array())
        for (const tn::JsonValue& item : value.items()) collect_strings(item, out);
    if (value.is_object())
        for (const tn::JsonMember& member : value.members()) {
            out.push_back(member.key);
            collect_strings(member.value, out);
        }
}

std::vector<std::string> typed_texts(std::string_view request) {
    std::vector<std::string> texts{std::string(request)};
    if (const auto value = tn::json_read(request)) collect_strings(*value, texts);
    return texts;
}

bool number_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+';
}

// A drawn text may name what the user typed (a node called NaN is drawn as its
// label); a word that stands alone as nan or inf and that the user never typed
// is a number the kit wrote from a value that is not finite.
void check_text(std::string_view text, const std::vector<std::string>& typed) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (!number_char(text[at])) {
            ++at;
            continue;
        }
        std::size_t end = at;
        while (end < text.size() && number_char(text[end])) ++end;
        std::string_view word = text.substr(at, end - at);
        if (word.starts_with('-') || word.starts_with('+')) word.remove_prefix(1);
        for (std::string_view bad : non_finite_words) {
            if (word != bad) continue;
            check(std::any_of(typed.begin(), typed.end(),
                              [&](const std::string& t) { return contains_ignoring_case(t, bad); }));
        }
        at = end;
    }
}

bool lower_letter(char c) {
    return c >= 'a' && c <= 'z';
}

// Attribute values are the kit's own (coordinates, sizes, paths, classes, ids):
// no user text reaches them. A coordinate that is not finite is written NaN,
// inf or -inf, after a separator or a path command; inside a word such as an
// id's "info" it is no number.
void check_attribute(std::string_view value) {
    check(value.find("NaN") == std::string_view::npos);
    for (std::size_t at = value.find("inf"); at != std::string_view::npos; at = value.find("inf", at + 1)) {
        const bool word_before = at > 0 && lower_letter(value[at - 1]);
        const bool word_after =
            at + 3 < value.size() && std::isalpha(static_cast<unsigned char>(value[at + 3]));
        check(word_before || word_after);
    }
}

void check_attributes(std::string_view tag) {
    for (std::size_t open = tag.find("=\""); open != std::string_view::npos; open = tag.find("=\"", open)) {
        const std::size_t close = tag.find('"', open + 2);
        check(close != std::string_view::npos);
        check_attribute(tag.substr(open + 2, close - open - 2));
        open = close + 1;
    }
}

void check_svg(std::string_view svg, const std::vector<std::string>& typed) {
    check(svg.starts_with("<svg ") && svg.ends_with("</svg>"));
    std::size_t at = 0;
    while (at < svg.size()) {
        const std::size_t open = svg.find('<', at);
        check_text(svg.substr(at, open == std::string_view::npos ? std::string_view::npos : open - at),
                   typed);
        if (open == std::string_view::npos) break;
        const std::size_t close = svg.find('>', open);
        check(close != std::string_view::npos);
        check_attributes(svg.substr(open, close - open));
        at = close + 1;
    }
}

void check_figure(const tn::JsonValue& figure, const std::vector<std::string>& typed) {
    check(figure.is_object());
    constexpr std::string_view members[] = {"slug", "kind", "title", "svg", "caption"};
    check(figure.members().size() == std::size(members));
    for (std::size_t i = 0; i < std::size(members); ++i) {
        check(figure.members()[i].key == members[i]);
        check(figure.members()[i].value.is_string());
    }
    check_svg(figure.find("svg")->as_string(), typed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const tn::SubjectModel& model = ee::subject_model();
    (void)tn::solve_json(model, text);
    const auto reply = tn::json_read(tn::figures_for_request(model, text));
    check(reply.has_value() && reply->is_array());
    const std::vector<std::string> typed = typed_texts(text);
    for (const tn::JsonValue& figure : reply->items()) check_figure(figure, typed);
    return 0;
}
