// Polynomials in s as the control capabilities read them: coefficient lists,
// highest power first, as runtime Lists of Floats, and the open-loop
// G(s) = num(s)/den(s) built from two of them. Every operation builds new
// values and leaves its arguments as they were.
#pragma once
#include <string_view>
#include <vector>

#include "support/capability_row.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

using Coefficients = std::vector<tn::RuntimeValue>;
using CoefficientsResult = tn::Result<Coefficients, tn::RuntimeError>;

// Every item as a Float (float() of each, its error first), then the leading
// exact zeros dropped while more than one item remains: [0, 0] gives [0.0].
CoefficientsResult coefficient_items(const tn::RuntimeValue& sequence);
tn::ValueResult read_coefficients(const tn::RuntimeValue& sequence);  // the same as a new List

struct TransferFunction {
    Coefficients num;
    Coefficients den;
};
// Both lists read, then refused in this order: "the denominator must not be
// zero", "the numerator must not be zero", "the transfer function must be
// proper (numerator degree <= denominator degree)", "coefficients must be finite".
tn::Result<TransferFunction, tn::RuntimeError> check_transfer_function(const tn::RuntimeValue& num,
                                                                       const tn::RuntimeValue& den);

inline const tn::RuntimeValue int_zero =
    tn::RuntimeValue::integer(0);  // the Int 0 that coefficients are compared with
inline constexpr std::string_view msg_pole_on_axis =
    "G(s) has a pole on the imaginary axis at this frequency";

// Horner's rule from 0j for a Complex point, else from 0.0: acc * x + c.
tn::ValueResult poly_eval(const Coefficients& coefficients, const tn::RuntimeValue& x);
// G(jw) = num(jw) / den(jw), den first; den(jw) exactly 0 is refused "G(s) has a
// pole on the imaginary axis at this frequency".
tn::ValueResult eval_transfer_at(const Coefficients& num, const Coefficients& den, const tn::RuntimeValue& w);
// The coefficient-wise sum aligned at the constant term; leading zeros are kept.
CoefficientsResult add_coefficients(const Coefficients& a, const Coefficients& b);

// Whether every coefficient equals 0 (an empty list counts as all zero).
bool all_zero(const Coefficients& coefficients);

}  // namespace ee
