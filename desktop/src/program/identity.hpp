// The program's fixed identity: its version, its title and its command name,
// as the version text, the usage text, the window and the crash reports give
// them. The id of its model is data/model_id.hpp's, which the data reads too.
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace torven {

inline constexpr std::string_view version = "1.5.0";

// "TORVEN " and the model's catalogue name: "TORVEN Electrical Engineering"
std::string app_title();
// "torven-electrical-engineering"
std::string app_id();
// The question of the model's first capability, in catalogue order, that has one;
// none for a model that is not built in or has no question.
std::optional<std::string> first_example_question(std::string_view model_id);

}  // namespace torven
