// The energy L I^2 / 2 stored in a linear inductor and its flux linkage L I.
// The current may have either sign; the check takes the energy as half the
// flux linkage times the current.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

ValueResult inductor_energy_body(RuntimeValue l, RuntimeValue i) {
    TN_TRY(require_positive(named_dict({{"L", l}})));
    TN_TRY(auto half_l, tn::value_mul(float_of(0.5), l));
    TN_TRY(auto half_li, tn::value_mul(half_l, i));
    TN_TRY(auto energy, tn::value_mul(half_li, i));
    TN_TRY(auto flux_linkage, tn::value_mul(l, i));
    return named_dict({{"energy", std::move(energy)}, {"flux_linkage", std::move(flux_linkage)}});
}

ValueResult inductor_energy_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto energy, dict_item(outputs, "energy"));
    TN_TRY(auto flux_linkage, dict_item(outputs, "flux_linkage"));
    TN_TRY(auto l, dict_item(inputs, "L"));
    TN_TRY(auto i, dict_item(inputs, "I"));
    TN_TRY(auto half_flux, tn::value_mul(float_of(0.5), flux_linkage));
    TN_TRY(auto energy_model, tn::value_mul(half_flux, i));
    TN_TRY(auto energy_term, rel_diff(energy, energy_model));
    TN_TRY(auto flux_model, tn::value_mul(l, i));
    TN_TRY(auto flux_term, rel_diff(flux_linkage, flux_model));
    return tn::value_add(energy_term, flux_term);
}

}  // namespace ee
