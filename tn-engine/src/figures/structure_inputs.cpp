// The declared-input lookups of the structural figures; a refused coercion only
// means no figure, so its error is dropped.
#include "figures/structure_inputs.hpp"

#include "coerce/coerce.hpp"

namespace tn {

const InputDescriptor* find_descriptor(const FigurePlan& plan, std::string_view symbol) {
    for (const InputDescriptor& d : plan.descriptors)
        if (d.symbol == symbol) return &d;
    return nullptr;
}

std::optional<TypedInput> coerce_declared(const InputDescriptor& descriptor, const InputValue& value) {
    if (descriptor.spec == nullptr) return std::nullopt;
    auto typed = coerce_input(*descriptor.spec, value);
    if (!typed) return std::nullopt;
    return std::move(*typed);
}

}  // namespace tn
