// The id of the one model built into the program, as the model rows, the
// catalogue, the search items and "--open" name it; compared byte for byte.
#pragma once
#include <string_view>

namespace torven {

inline constexpr std::string_view model_id = "electrical_engineering";

}  // namespace torven
