// Questions about what the window shows, answered from the page model alone:
// where the user is, the theme, the answer, a value by symbol or meaning, an
// input's setting. Anything it cannot answer goes on to the later readers.
#include <fmt/format.h>

#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "intent/clause_readers.hpp"
#include "intent/named_input.hpp"
#include "intent/words.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Names are joined from the outermost in the order given, so "A" and "B" read "On screen: A / B."
std::string where_sentence(const IntentPage& page) {
    if (page.path_names.empty()) return "On screen: the home page.";
    std::string path;
    for (const std::string& name : page.path_names) {
        if (!path.empty()) path += " / ";
        path += name;
    }
    return fmt::format("On screen: {}.", path);
}

// While the answer is refused no number is given, only what the value means and why there is none.
std::string value_note(const PageValue& value, const IntentPage& page) {
    if (page.answer_state == "refused")
        return fmt::format("There is no {} now: {}", value.meaning, page.answer_message);
    return describe_answer_value(value);
}

// The order of the values decides, not that of the words. A symbol has to equal a whole token
// after lower-casing, so it is not found inside a longer word.
const PageValue* find_value_by_symbol(const std::vector<PageValue>& values, TokenSpan tokens) {
    for (const PageValue& value : values) {
        const std::string symbol = tn::uni_lower(value.symbol);
        for (const Token& t : tokens)
            if (symbol == t.lower) return &value;
    }
    return nullptr;
}

// Only the model named by model_id has an index to look in; any other model, or an unknown key,
// gives null.
const CapData* index_capability(std::string_view model, std::string_view key) {
    if (model != model_id) return nullptr;
    const ModelIndex& index = load_model_index(0);
    const auto found = index.caps.find(std::string(key));
    return found == index.caps.end() ? nullptr : &found->second;
}

// Both tests are made on one output before the next is tried, so an earlier output matched by
// symbol wins over a later one matched by meaning.
const Output* find_output_by_words(const std::vector<Output>& outputs, const std::vector<std::string>& keys,
                                   TokenSpan tokens) {
    for (const Output& output : outputs) {
        if (contains_every(word_stems(output.meaning), keys)) return &output;
        const std::string symbol = tn::uni_lower(output.symbol);
        for (const Token& t : tokens)
            if (symbol == t.lower) return &output;
    }
    return nullptr;
}

// Looks for the name asked about in the model index rather than in the answer values. It needs a
// refused answer, at least one key and an open page; without them the question goes on to the
// inputs.
std::optional<std::string> refused_output(const IntentPage& page, const std::vector<std::string>& keys,
                                          TokenSpan rest) {
    if (page.answer_state != "refused" || keys.empty() || !page.page_open) return std::nullopt;
    // The text before the first slash is the model and all the rest is the key: "m/a/b" gives "m"
    // and "a/b".
    const std::size_t slash = page.page_open->find('/');
    if (slash == std::string::npos) return std::nullopt;
    const std::string_view path = *page.page_open;
    const CapData* data = index_capability(path.substr(0, slash), path.substr(slash + 1));
    if (data == nullptr) return std::nullopt;
    const Output* output = find_output_by_words(data->outputs, keys, rest);
    if (output == nullptr) return std::nullopt;
    return fmt::format("There is no {} for these inputs: {}", output->meaning, page.answer_message);
}

// Tries the values of the answer first, then the outputs of a refused answer, and the inputs last,
// so a word that fits both an answer and an input is answered from the answer.
ClauseResult look_up(TokenSpan rest, const IntentPage& page) {
    const std::vector<std::string> keys = key_stems(rest);
    const PageValue* by_symbol = find_value_by_symbol(page.answer_values, rest);
    const auto all = values_with_all_stems(page.answer_values, keys);
    // The exact matches are among the matches of every stem, and there are none without stems.
    const auto exact =
        keys.empty() ? std::vector<const PageValue*>{} : values_with_exact_stems(page.answer_values, keys);
    // One match is enough, either by all stems or exactly. If two values contain the stem asked
    // for but only one has nothing besides it, that one is chosen. A value matched by its symbol
    // goes before both.
    if (all.size() == 1 || exact.size() == 1) {
        const PageValue* chosen = by_symbol != nullptr ? by_symbol
                                  : all.size() == 1    ? all.front()
                                                       : exact.front();
        return note_of(value_note(*chosen, page));
    }
    // Several values fit and no single one fits exactly, so the user gets the list to choose from,
    // each with the symbol that can be typed next.
    if (all.size() >= 2) {
        std::string listed;
        for (const PageValue* value : all) {
            if (!listed.empty()) listed += ", ";
            listed += fmt::format("{} ({})", value->meaning, value->symbol);
        }
        return note_of(fmt::format("Which one: {}?", listed));
    }
    // No meaning fitted, so a symbol alone is enough here.
    if (by_symbol != nullptr) return note_of(value_note(*by_symbol, page));
    if (auto note = refused_output(page, keys, rest)) return note_of(std::move(*note));
    const NamedInput named = find_named_input(page.inputs, rest);
    // A name that does not lead to one input is left to the later readers, and any message from
    // find_named_input is not passed on.
    if (named.input == nullptr) return NotMine{};
    const PageInput& input = *named.input;
    const std::string unit = input.unit.empty() ? std::string() : " " + input.unit;
    return note_of(fmt::format("{} ({}) is set to {}{}.", input.symbol, input.meaning, input.value, unit));
}

}  // namespace

// The steps go from fixed sentences to open ones: whole questions, then an opener with a known
// topic, then a look-up by words. Where the user is and the theme are answered on any page, the
// rest only on a capability.
ClauseResult read_screen_question(TokenSpan tokens, const IntentPage& page) {
    // Question marks are dropped so that "where am i?" equals the listed sentence.
    Tokens asked;
    for (const Token& t : tokens)
        if (t.lower != "?") asked.push_back(t);
    if (is_one_of(lower_text(asked), {"where am i", "what am i looking at", "what's open",
                                      "which capability is this", "what is open", "what is this",
                                      "what's on screen", "what is on screen", "what page is this"}))
        return note_of(where_sentence(page));

    // The longest opener has to win: with "what" taken from "what value is RC", the words "value
    // is" would be left in the topic.
    const std::size_t m = longest_opener(
        tokens, {"what is", "what's", "whats", "what are", "how much is", "how big is", "how large is",
                 "how high is", "tell me", "show me", "give me", "read me", "say", "what does",
                 "what value is", "what was", "how much", "what", "value of"});
    if (m == 0) return NotMine{};
    const Tokens rest = skip_question_fillers(tokens.subspan(m));
    if (rest.empty()) return NotMine{};
    // A number or an equals sign means a value is being given or computed, which is not a question
    // about the screen.
    for (const Token& t : rest)
        if (is_number_text(t.lower) || t.lower == "=") return NotMine{};
    // More than six words besides the stop words is too much for the name of a value, so a longer
    // question goes on.
    if (without_stop_words(rest).size() > 6) return NotMine{};

    const std::string joined = lower_text(rest);
    // A view into joined, which therefore has to stay alive and unchanged while the topic is
    // compared. Leading articles are cut from the view only: "the answer" becomes "answer".
    std::string_view topic_text = joined;
    while (topic_text.starts_with("the ")) topic_text.remove_prefix(4);
    while (topic_text.starts_with("a ")) topic_text.remove_prefix(2);
    if (is_one_of(topic_text, {"open", "this", "this page", "where am i"}))
        return note_of(where_sentence(page));
    if (is_one_of(topic_text, {"mode", "theme"}))
        return note_of(fmt::format("The {} theme.", page.dark ? "dark" : "light"));
    // The topics below need an answer or inputs, so other views stop here.
    if (page.view != "capability") return NotMine{};
    // A refused answer is tested first and gives its reason. Otherwise the first value stands for
    // the whole answer, and with no values the question is passed on.
    if (is_one_of(topic_text, {"it", "answer", "result", "output"})) {
        if (page.answer_state == "refused")
            return note_of(fmt::format("There is no number: {}", page.answer_message));
        if (!page.answer_values.empty()) return note_of(describe_answer_value(page.answer_values.front()));
        return NotMine{};
    }
    return look_up(rest, page);
}

}  // namespace torven
