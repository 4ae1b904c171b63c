// A balanced three-phase load of R + jX per phase, in wye or delta. Q carries
// the sign of X; the power factor R/|Z| has none. The check confirms the line
// current only through S = sqrt(3) VL IL, which holds in both connections.
#include "ac/ac_arith.hpp"
#include "ac/ac_procedures.hpp"
#include "support/procedure_frame.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

ValueResult root_three() {
    return math_of("sqrt", int_of(3));
}

bool is_wye(const RuntimeValue& connection) {
    return tn::value_eq(connection, tn::make_str("wye"));
}

// (3 Iph) Iph x: the real power for x = R, the reactive power for x = X
ValueResult three_phase_power(const RuntimeValue& iph, const RuntimeValue& x) {
    TN_TRY(auto three_i, tn::value_mul(int_of(3), iph));
    TN_TRY(auto three_i2, tn::value_mul(three_i, iph));
    return tn::value_mul(three_i2, x);
}

tn::Result<void, RuntimeError> require_load(const RuntimeValue& vl, const RuntimeValue& r,
                                            const RuntimeValue& x) {
    TN_TRY(bool ok, is_less(int_of(0), vl));
    if (ok) {
        TN_TRY(ok, is_finite(vl));
    }
    if (!ok) return tn::unexpected(RuntimeError::value("the line voltage must be positive"));
    TN_TRY(bool bad, is_less(r, int_of(0)));
    if (!bad) bad = tn::value_eq(r, int_of(0)) && tn::value_eq(x, int_of(0));
    if (bad)
        return tn::unexpected(RuntimeError::value("the phase impedance must have R >= 0 and not be zero"));
    return {};
}

}  // namespace

ValueResult three_phase_load_body(RuntimeValue vl, RuntimeValue r, RuntimeValue x, RuntimeValue connection) {
    TN_TRY(require_load(vl, r, x));
    TN_TRY(auto z, tn::builtin_complex(r, x));
    TN_TRY(auto z_size, tn::builtin_abs(z));
    TN_TRY(auto sqrt3, root_three());
    RuntimeValue vph, iph, il;
    if (is_wye(connection)) {
        TN_TRY(vph, tn::value_truediv(vl, sqrt3));
        TN_TRY(iph, tn::value_truediv(vph, z_size));
        il = iph;
    } else {
        vph = vl;
        TN_TRY(iph, tn::value_truediv(vph, z_size));
        TN_TRY(il, tn::value_mul(sqrt3, iph));
    }
    TN_TRY(auto p, three_phase_power(iph, r));
    TN_TRY(auto q, three_phase_power(iph, x));
    TN_TRY(auto three_v, tn::value_mul(int_of(3), vph));
    TN_TRY(auto s, tn::value_mul(three_v, iph));
    TN_TRY(auto power_factor, tn::value_truediv(r, z_size));
    return named_dict({{"phase_voltage", std::move(vph)},
                       {"phase_current", std::move(iph)},
                       {"line_current", std::move(il)},
                       {"P", std::move(p)},
                       {"Q", std::move(q)},
                       {"S", std::move(s)},
                       {"power_factor", std::move(power_factor)}});
}

namespace {

// |power - (S_exp x) / |Z|| / S_exp
ValueResult power_share_error(const RuntimeValue& power, const RuntimeValue& s_exp, const RuntimeValue& x,
                              const RuntimeValue& z_size) {
    TN_TRY(auto scaled, tn::value_mul(s_exp, x));
    TN_TRY(auto model, tn::value_truediv(scaled, z_size));
    TN_TRY(auto error, abs_diff(power, model));
    return tn::value_truediv(error, s_exp);
}

}  // namespace

ValueResult three_phase_load_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto vl, dict_item(inputs, "VL"));
    TN_TRY(auto r, dict_item(inputs, "R"));
    TN_TRY(auto x, dict_item(inputs, "X"));
    TN_TRY(auto connection, dict_item(inputs, "connection"));
    TN_TRY(auto z, tn::builtin_complex(r, x));
    TN_TRY(auto z_size, tn::builtin_abs(z));
    TN_TRY(auto line_current, dict_item(outputs, "line_current"));
    TN_TRY(auto sqrt3, root_three());
    TN_TRY(auto sqrt3_vl, tn::value_mul(sqrt3, vl));
    TN_TRY(auto s_exp, tn::value_mul(sqrt3_vl, line_current));
    RuntimeValue vph_exp = vl;
    if (is_wye(connection)) {
        TN_TRY(vph_exp, tn::value_truediv(vl, sqrt3));
    }
    TN_TRY(auto vph, dict_item(outputs, "phase_voltage"));
    TN_TRY(auto residual, rel_diff(vph, vph_exp));
    TN_TRY(auto iph, dict_item(outputs, "phase_current"));
    TN_TRY(auto iph_z, tn::value_mul(iph, z_size));
    TN_TRY(auto ohm_term, rel_diff(iph_z, vph));
    TN_TRY(residual, tn::value_add(residual, ohm_term));
    TN_TRY(auto s, dict_item(outputs, "S"));
    TN_TRY(auto s_term, rel_diff(s, s_exp));
    TN_TRY(residual, tn::value_add(residual, s_term));
    TN_TRY(auto p, dict_item(outputs, "P"));
    TN_TRY(auto p_term, power_share_error(p, s_exp, r, z_size));
    TN_TRY(residual, tn::value_add(residual, p_term));
    TN_TRY(auto q, dict_item(outputs, "Q"));
    TN_TRY(auto q_term, power_share_error(q, s_exp, x, z_size));
    TN_TRY(residual, tn::value_add(residual, q_term));
    TN_TRY(auto power_factor, dict_item(outputs, "power_factor"));
    TN_TRY(auto pf_model, tn::value_truediv(r, z_size));
    TN_TRY(auto pf_term, abs_diff(power_factor, pf_model));
    return tn::value_add(residual, pf_term);
}

}  // namespace ee
