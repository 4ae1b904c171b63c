// The energy L I^2 / 2 stored in a linear inductor and its flux linkage L I.
// The current may have either sign; the check takes the energy as half the
// flux linkage times the current.
#include "ac/ac_procedures.hpp"
#include "support/procedure_support.hpp"

namespace ee {

tn::ValueResult inductor_energy_body(V l, V i) {
    TN_TRY(require_positive(named_dict({{"L", l}})));
    return named_dict({{"energy", 0.5 * l * i * i}, {"flux_linkage", l * i}});
}

tn::ValueResult inductor_energy_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs) {
    const V energy = dict_item(outputs, "energy");
    const V flux_linkage = dict_item(outputs, "flux_linkage");
    const V l = dict_item(inputs, "L");
    const V i = dict_item(inputs, "I");
    return rel_diff(energy, 0.5 * flux_linkage * i) + rel_diff(flux_linkage, l * i);
}

}  // namespace ee
