#include "identity.hpp"

namespace torven {

namespace {

// The display name of this model in the built-in catalogue of models.
constexpr std::string_view model_display = "Electrical Engineering";

}  // namespace

std::string app_title() {
    return "TORVEN " + std::string(model_display);
}

std::string app_id() {
    return "torven-electrical-engineering";
}

}  // namespace torven
