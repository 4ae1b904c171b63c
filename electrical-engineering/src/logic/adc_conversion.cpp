// An ideal n-bit converter with a truncating quantizer. The check places the
// input between the code's voltage and the next one's, reads the binary text
// back and places the quantized voltage at the code.
#include <algorithm>
#include <cmath>

#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Vin / LSB; where the LSB is a subnormal double, its digits lost (Vref 1e-320 V over 2^8 steps keeps
// 3 bits of 3.9e-323 V), Vin 2^n / Vref instead, whose scaling is exact there.
double input_in_steps(double input, double reference, double lsb, int bits) {
    if (is_subnormal(lsb)) return std::ldexp(input, bits) / reference;
    return input / lsb;
}

}  // namespace

tn::ValueResult adc_conversion_body(V vin, V vref, V bits) {
    TN_TRY(auto n, logic_integer(bits));
    if (n < 1 || n > 32) return tn::unexpected(RuntimeError::value("the resolution must be 1 to 32 bits"));
    TN_TRY(require_positive(named_dict({{"Vref", vref}})));
    TN_TRY(auto input, logic_number(vin));
    TN_TRY(auto reference, logic_number(vref));
    if (!(0 <= input && input <= reference))
        return tn::unexpected(RuntimeError::value("the input must be between 0 and Vref"));
    const double levels = std::ldexp(1.0, static_cast<int>(n));
    const double lsb = reference / levels;
    // A step below the smallest double would show as 0 V and make the code a division by zero.
    if (lsb == 0.0)
        return tn::unexpected(
            RuntimeError::value("Vref is too small to divide into 2^" + std::to_string(n) + " steps"));
    const double quotient = input_in_steps(input, reference, lsb, static_cast<int>(n));
    const auto top = static_cast<std::uint64_t>(levels) - 1;
    const std::uint64_t code = std::min(static_cast<std::uint64_t>(std::floor(quotient)), top);
    const auto code_value = static_cast<double>(code);
    return named_dict({{"code", code_value},
                       {"binary", tn::make_str(logic_digits(code, 2, static_cast<std::size_t>(n)))},
                       {"lsb", lsb},
                       {"lsb_mV", lsb * 1000.0},
                       {"quantized", code_value * lsb}});
}

tn::ValueResult adc_conversion_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto vin, logic_number(dict_item(inputs, "Vin")));
    TN_TRY(auto vref, logic_number(dict_item(inputs, "Vref")));
    TN_TRY(auto bits, logic_integer(dict_item(inputs, "bits")));
    TN_TRY(auto code, logic_number(dict_item(outputs, "code")));
    TN_TRY(auto lsb, logic_number(dict_item(outputs, "lsb")));
    TN_TRY(auto lsb_mv, logic_number(dict_item(outputs, "lsb_mV")));
    TN_TRY(auto binary, dict_item(outputs, "binary"));
    TN_TRY(auto quantized, logic_number(dict_item(outputs, "quantized")));
    if (bits < 1 || bits > 32)
        return tn::unexpected(RuntimeError::value("the resolution must be 1 to 32 bits"));
    const double levels = std::ldexp(1.0, static_cast<int>(bits));
    // With a subnormal LSB the input is placed in steps from the reference, and the LSB is the reference's
    // share as rounded there.
    const bool lsb_subnormal = is_subnormal(lsb);
    const double steps = lsb_subnormal ? std::ldexp(vin, static_cast<int>(bits)) / vref : 0.0;
    const bool placed =
        lsb_subnormal ? code <= steps * (1 + 1e-12) && (steps < code + 1 || code == levels - 1)
                      : code * lsb <= vin * (1 + 1e-12) && (vin < (code + 1) * lsb || code == levels - 1);
    const V lsb_term = lsb_subnormal ? V(lsb == vref / levels ? 0.0 : 1.0) : rel_diff(lsb * levels, vref);
    // Two Floats always have a relative difference, so the read-back is the one step here that can fail.
    TN_TRY(auto read_back, tn::builtin_int_base(binary, RuntimeValue::integer(2)));
    const bool binary_differs = !tn::value_eq(read_back, RuntimeValue::floating(code));
    // The code's voltage from the reference itself, so that a wrong lsb cannot carry it.
    return V(placed ? 0.0 : 1.0) + lsb_term + (binary_differs ? 1.0 : 0.0) + rel_diff(lsb_mv, lsb * 1000.0) +
           rel_diff(quantized, code * (vref / levels));
}

}  // namespace ee
