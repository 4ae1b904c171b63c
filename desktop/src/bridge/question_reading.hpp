// A question typed in words, read by the engine's question reader: which
// capability it names, the values it states, what it lacks and how it came
// out, or else a message with the closest capabilities to offer instead.
// Runs on the ask worker's thread; any number may run at once.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "bridge/capability_search.hpp"

namespace torven {

inline constexpr std::string_view empty_question_message =
    "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view unread_question_message =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// One value read, as the editor shows it.
struct ReadInput {
    std::string symbol;
    std::string value;
    std::string unit;
    bool operator==(const ReadInput&) const = default;
};

// The reader named a capability.
struct QuestionRead {
    SearchItem capability;
    std::vector<ReadInput> inputs;         // in the reader's order
    std::vector<SearchItem> alternatives;  // at most 6, without the one read
    std::string outcome;
    std::string message;
    std::vector<std::string> needs;
    std::optional<std::string> target;  // the request's: what a formula solves for
    // The output the question asks for, whatever the capability: a procedure's
    // request never names one, so it is taken from the result itself.
    std::optional<std::string> asked_output;
    bool has_answer = false;
    // The reader's solved answer, kept where it needed fewer inputs than the capability's form
    // holds: the form cannot solve it until they are typed.
    std::string answer_text;
};

// No capability was read.
struct QuestionNotRead {
    std::string message;
    std::vector<SearchItem> closest;  // at most 6
};

using QuestionReading = std::variant<QuestionRead, QuestionNotRead>;

// Never fails: whatever the reader answers becomes one of the two forms.
QuestionReading read_question(std::string_view text);

// The same with other entries for the reader (question -> ask result JSON) and
// the ranking; read_question uses the engine's with this program's model.
using AskEntry = std::string (*)(std::string_view question);
QuestionReading read_question_with(std::string_view text, AskEntry ask, Ranking ranking);

}  // namespace torven
