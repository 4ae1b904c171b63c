// The impedance of R, L and C in series or in parallel at one frequency. A net
// reactance (or susceptance) within 1e-12 of the larger of its two parts is
// resonance and snaps to 0.0, so that a tuned circuit reads as purely real.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeValue;
using tn::ValueResult;

namespace {

constexpr double snap_tolerance = 1e-12;

// The difference of two parts, 0.0 when it is within snap_tolerance of the larger.
ValueResult snapped_difference(const RuntimeValue& first, const RuntimeValue& second) {
    TN_TRY(auto difference, tn::value_sub(first, second));
    TN_TRY(auto size, tn::builtin_abs(difference));
    TN_TRY(auto scale, larger_of(first, second));
    TN_TRY(auto tolerance, tn::value_mul(float_of(snap_tolerance), scale));
    TN_TRY(bool resonant, is_at_most(size, tolerance));
    return resonant ? float_of(0.0) : difference;
}

ValueResult reciprocal_of_product(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(auto product, tn::value_mul(a, b));
    return tn::value_truediv(float_of(1.0), product);
}

ValueResult impedance_outputs(const RuntimeValue& z, const RuntimeValue& omega, const RuntimeValue& l,
                              const RuntimeValue& c) {
    TN_TRY(auto magnitude, tn::builtin_abs(z));
    TN_TRY(auto re_part, tn::attr_real(z));
    TN_TRY(auto im_part, tn::attr_imag(z));
    TN_TRY(auto re, plus_zero(re_part));
    TN_TRY(auto im, plus_zero(im_part));
    TN_TRY(auto cleaned, tn::builtin_complex(re, im));
    TN_TRY(auto angle, degrees_of_phase(cleaned));
    TN_TRY(auto phase_deg, plus_zero(angle));
    TN_TRY(auto xl, tn::value_mul(omega, l));
    TN_TRY(auto xc, reciprocal_of_product(omega, c));
    return named_dict({{"impedance", std::move(magnitude)},
                       {"phase_deg", std::move(phase_deg)},
                       {"real", std::move(re)},
                       {"imag", std::move(im)},
                       {"XL", std::move(xl)},
                       {"XC", std::move(xc)}});
}

// 0 <= R, asked only of a finite R so that NaN and infinity are refused too.
tn::Result<void, tn::RuntimeError> require_resistance(const RuntimeValue& r) {
    TN_TRY(bool finite, is_finite(r));
    bool ok = false;
    if (finite) {
        TN_TRY(ok, is_at_most(int_of(0), r));
    }
    if (!ok) return tn::unexpected(tn::RuntimeError::value("R must be zero or positive"));
    return {};
}

}  // namespace

ValueResult series_rlc_impedance_body(RuntimeValue r, RuntimeValue l, RuntimeValue c, RuntimeValue f) {
    TN_TRY(require_resistance(r));
    TN_TRY(require_positive(named_dict({{"L", l}, {"C", c}, {"f", f}})));
    TN_TRY(auto omega, angular_frequency(f));
    TN_TRY(auto xl, tn::value_mul(omega, l));
    TN_TRY(auto xc, reciprocal_of_product(omega, c));
    TN_TRY(auto x, snapped_difference(xl, xc));
    TN_TRY(auto z, tn::builtin_complex(r, x));
    return impedance_outputs(z, omega, l, c);
}

ValueResult parallel_rlc_impedance_body(RuntimeValue r, RuntimeValue l, RuntimeValue c, RuntimeValue f) {
    TN_TRY(require_positive(named_dict({{"R", r}, {"L", l}, {"C", c}, {"f", f}})));
    TN_TRY(auto omega, angular_frequency(f));
    TN_TRY(auto bc, tn::value_mul(omega, c));
    TN_TRY(auto bl, reciprocal_of_product(omega, l));
    TN_TRY(auto b, snapped_difference(bc, bl));
    TN_TRY(auto g, tn::value_truediv(float_of(1.0), r));
    TN_TRY(auto y, tn::builtin_complex(g, b));
    TN_TRY(auto z, tn::value_truediv(float_of(1.0), y));
    return impedance_outputs(z, omega, l, c);
}

namespace {

// Series: the model impedance's distance from the answer, relative to |Z0|, or to the larger
// reactance when |Z0| is 0. Parallel: the distance of Z0 Y from 1.
ValueResult model_term(const RuntimeValue& z0, const RuntimeValue& r, const RuntimeValue& l,
                       const RuntimeValue& c, const RuntimeValue& omega, bool series_circuit) {
    const RuntimeValue j = RuntimeValue::complex(0.0, 1.0);
    TN_TRY(auto j_omega, tn::value_mul(j, omega));
    TN_TRY(auto jwl, tn::value_mul(j_omega, l));
    TN_TRY(auto jwc, tn::value_mul(j_omega, c));
    if (series_circuit) {
        TN_TRY(auto rl, tn::value_add(r, jwl));
        TN_TRY(auto zc, tn::value_truediv(int_of(1), jwc));
        TN_TRY(auto zm, tn::value_add(rl, zc));
        TN_TRY(auto distance, abs_diff(z0, zm));
        TN_TRY(auto size, tn::builtin_abs(z0));
        if (tn::value_truthy(size)) return tn::value_truediv(distance, size);
        TN_TRY(auto xl, tn::value_mul(omega, l));
        TN_TRY(auto xc, reciprocal_of_product(omega, c));
        TN_TRY(auto scale, larger_of(xl, xc));
        return tn::value_truediv(distance, scale);
    }
    TN_TRY(auto gr, tn::value_truediv(int_of(1), r));
    TN_TRY(auto yl, tn::value_truediv(int_of(1), jwl));
    TN_TRY(auto partial, tn::value_add(gr, yl));
    TN_TRY(auto y, tn::value_add(partial, jwc));
    TN_TRY(auto product, tn::value_mul(z0, y));
    return abs_diff(product, int_of(1));
}

}  // namespace

ValueResult rlc_impedance_check(const RuntimeValue& inputs, const RuntimeValue& outputs,
                                bool series_circuit) {
    TN_TRY(auto r, dict_item(inputs, "R"));
    TN_TRY(auto l, dict_item(inputs, "L"));
    TN_TRY(auto c, dict_item(inputs, "C"));
    TN_TRY(auto f, dict_item(inputs, "f"));
    TN_TRY(auto omega, angular_frequency(f));
    TN_TRY(auto re, dict_item(outputs, "real"));
    TN_TRY(auto im, dict_item(outputs, "imag"));
    TN_TRY(auto z0, tn::builtin_complex(re, im));
    TN_TRY(auto residual, model_term(z0, r, l, c, omega, series_circuit));

    TN_TRY(auto impedance, dict_item(outputs, "impedance"));
    TN_TRY(auto size, tn::builtin_abs(z0));
    TN_TRY(auto magnitude_term, rel_diff(impedance, size));
    TN_TRY(residual, tn::value_add(residual, magnitude_term));

    TN_TRY(auto phase_deg, dict_item(outputs, "phase_deg"));
    TN_TRY(auto model_phase, degrees_of_phase(z0));
    TN_TRY(auto phase_error, abs_diff(phase_deg, model_phase));
    TN_TRY(auto phase_term, tn::value_truediv(phase_error, int_of(180)));
    TN_TRY(residual, tn::value_add(residual, phase_term));

    TN_TRY(auto xl, dict_item(outputs, "XL"));
    TN_TRY(auto model_xl, tn::value_mul(omega, l));
    TN_TRY(auto xl_term, rel_diff(xl, model_xl));
    TN_TRY(residual, tn::value_add(residual, xl_term));

    TN_TRY(auto xc, dict_item(outputs, "XC"));
    TN_TRY(auto wc, tn::value_mul(omega, c));
    TN_TRY(auto model_xc, tn::value_truediv(int_of(1), wc));
    TN_TRY(auto xc_term, rel_diff(xc, model_xc));
    return tn::value_add(residual, xc_term);
}

ValueResult series_rlc_impedance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return rlc_impedance_check(inputs, outputs, true);
}

ValueResult parallel_rlc_impedance_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    return rlc_impedance_check(inputs, outputs, false);
}

}  // namespace ee
