// What a clause reader answers: not mine (the next reader is tried), a message
// that ends the whole reading, or a plan of actions with an optional note. And
// what plan_intent gives for an understood sentence.
#pragma once
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "action/action.hpp"

namespace torven {

struct NotMine {};
struct Message {
    std::string text;
};
struct ClausePlan {
    std::vector<Action> actions;
    std::optional<std::string> note;
};
using ClauseResult = std::variant<NotMine, Message, ClausePlan>;

struct IntentPlan {
    std::vector<Action> actions;
    std::optional<std::string> note;
};

inline ClauseResult plan_of(Action action) {
    return ClausePlan{{std::move(action)}, std::nullopt};
}
inline ClauseResult note_of(std::string note) {
    return ClausePlan{{}, std::move(note)};
}
inline ClauseResult message_of(std::string text) {
    return Message{std::move(text)};
}

}  // namespace torven
