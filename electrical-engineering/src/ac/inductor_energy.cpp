// The energy L I^2 / 2 stored in a linear inductor and its flux linkage L I.
// The current may have either sign; the check takes the energy as half the
// flux linkage times the current.
#include <cmath>
#include <limits>

#include "ac/ac_procedures.hpp"
#include "dc/rounded_once.hpp"
#include "support/procedure_support.hpp"

namespace ee {

namespace {

// L I^2 / 2 for an L below twice the smallest normal double, where L / 2 would lose its digits (5e-324 H
// halves to 0) while the energy need not: the fractions of L and I multiplied, their powers of two put back
// once at the end.
double energy_of_tiny_inductance(double l, double i) {
    int l_exponent = 0;
    int i_exponent = 0;
    const double l_fraction = std::frexp(l, &l_exponent);
    const double i_fraction = std::frexp(i, &i_exponent);
    return std::ldexp(0.5 * l_fraction * i_fraction * i_fraction, l_exponent + 2 * i_exponent);
}

}  // namespace

tn::ValueResult inductor_energy_body(V l, V i) {
    TN_TRY(require_positive(named_dict({{"L", l}})));
    const double l_value = number_or_nan(l);
    const double i_value = number_or_nan(i);
    if (l_value < 2 * std::numeric_limits<double>::min() && std::isfinite(i_value))
        return named_dict({{"energy", energy_of_tiny_inductance(l_value, i_value)}, {"flux_linkage", l * i}});
    // (L I) I / 2 in doubled precision, rounded once: the plain chain rounds twice.
    const Wide energy = wide_mul(two_product(l_value, i_value), 0.5 * i_value);
    if (keeps_wide_digits(energy.hi) && (energy.hi != 0.0 || i_value == 0.0)) {
        const double rounded = rounded_once(energy, [&] {
            const V exact_current = exact_fraction_of(i_value);
            return exact_fraction_of(l_value) * exact_current * exact_current / 2;
        });
        return named_dict({{"energy", rounded}, {"flux_linkage", l * i}});
    }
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
