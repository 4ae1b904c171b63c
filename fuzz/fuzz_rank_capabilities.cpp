// Any bytes as a search text, with the electrical-engineering model, as the
// desktop's search box sends them: the answer must be a JSON list of at most
// `limit` results with the six keys in their order, scores of at most three
// decimals and snippets of at most 160 characters plus the ellipsis; the same
// text must rank the same way twice. The text is also read as a question
// against every documented form, and its tokens must stay within their limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "py/unicode_props.hpp"
#include "search/documented_form_checks.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "tn/engine.hpp"
#include "tn/subject_model.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_result(const tn::JsonValue& item) {
    constexpr std::string_view keys[] = {"key", "name", "kind", "topic", "score", "snippet"};
    check(item.is_object() && item.members().size() == 6);
    for (std::size_t i = 0; i < 6; ++i) check(item.members()[i].key == keys[i]);
    const tn::JsonValue& score = item.members()[4].value;
    check(score.is_number());
    const std::string& text = score.number_text();
    const std::size_t point = text.find('.');
    check(point != std::string::npos && text.size() - point - 1 <= 3);
    const std::string& snippet = item.members()[5].value.as_string();
    const std::size_t length = tn::utf8_length(snippet);
    check(length <= 160 || (length == 161 && snippet.ends_with("\u2026")));
}

void check_ranking(const tn::SubjectModel& model, std::string_view text, std::size_t limit) {
    const std::string out = tn::rank_capabilities(model, text, limit);
    check(out == tn::rank_capabilities(model, text, limit));
    const auto doc = tn::json_read(out);
    check(doc.has_value() && doc->is_array() && doc->items().size() <= limit);
    for (const tn::JsonValue& item : doc->items()) check_result(item);
}

void check_question(const tn::ReadingIndex& index, std::string_view text) {
    const auto tokens = tn::tokenize_question(text);
    check(tokens.size() <= tn::question_tokens_max);
    const auto slice = tn::request_slice(text);
    for (const tn::DocumentedQuestion& form : index.documented_forms)
        if (auto inputs = tn::match_documented_form(form, slice)) check(inputs->size() == form.inputs.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == tn::TokenKind::List) (void)tn::parse_number_list(tokens[i].text);
        if (tokens[i].kind == tn::TokenKind::Number) (void)tn::read_unit_tokens(tokens, i);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const tn::SubjectModel& model = ee::subject_model();
    // The first byte picks the limit; the rest is the text, bytes as they come.
    const std::size_t limit = data[0] % 32;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    check_ranking(model, text, limit);
    check_question(*tn::reading_index(model), text);
    return 0;
}
