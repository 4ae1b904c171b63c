// Small readers shared by the structural figures: the declared input behind a
// request input, and that input coerced by its declaration.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "figures/figure_plan.hpp"
#include "tn/ascii_text.hpp"
#include "tn/typed_input.hpp"

namespace tn {

// The first descriptor whose symbol is `symbol`, or nullptr.
const InputDescriptor* find_descriptor(const FigurePlan& plan, std::string_view symbol);
// None without a declaration of the input or when coercion refuses.
std::optional<TypedInput> coerce_declared(const InputDescriptor& descriptor, const InputValue& value);

}  // namespace tn
