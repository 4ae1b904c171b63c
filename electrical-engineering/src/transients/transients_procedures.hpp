// The bodies and checks of the transient capabilities. A body takes its inputs
// as formulas in the table's order and gives the dict of its outputs or a
// RuntimeError (Value: a refusal for the user); a check gives the residual of
// the outputs against the inputs.
#pragma once
#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// v(t) = Vf + (V0 - Vf) exp(-t/tau) at one time, and the fraction of the change completed
tn::ValueResult first_order_transient_body(V v0, V vf, V tau, V t);
tn::ValueResult first_order_transient_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// The same law inverted: the time at which the response reaches v
tn::ValueResult first_order_time_to_value_body(V v0, V vf, V tau, V v);
tn::ValueResult first_order_time_to_value_check(const tn::RuntimeValue& inputs,
                                                const tn::RuntimeValue& outputs);

// Capacitor voltage and loop current of a series RLC circuit switched onto a DC step from rest
tn::ValueResult series_rlc_step_body(V r, V l, V c, V v, V t);
tn::ValueResult series_rlc_step_check(const tn::RuntimeValue& inputs, const tn::RuntimeValue& outputs);

// The body's vC and i at another time x, max(x, 0.0), for the same circuit, or its error: what the check
// differentiates. The positivity of R, L and C is the body's, already passed.
struct SeriesRlcState {
    V vc, i;
};
struct SeriesRlcAtTime {
    V r, l, c, v;
    tn::Result<SeriesRlcState, tn::RuntimeError> operator()(const V& x) const;
};

}  // namespace ee
