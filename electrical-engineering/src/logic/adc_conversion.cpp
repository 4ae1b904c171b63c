// An ideal n-bit converter with a truncating quantizer. The code is taken from
// the inputs as they were written: each double's shortest decimal digits, read
// as an exact fraction, so that 0.3 V of 0.8 V in 3 bits is the code 3 that
// 0.3 * 8 / 0.8 is, where the doubles' quotient 2.9999999999999996 would floor
// to 2. The check places the input between the code's step and the next one's
// on the same fractions, reads the binary text back and places the quantized
// voltage at the code.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "support/procedure_support.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"
#include "tn/value_expr.hpp"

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

// floor(Fraction(Vin) 2^n / Fraction(Vref)) as an Int, from the written values; none where a value
// has no fraction (the Float route then decides) or the step count leaves 64 bits.
std::optional<std::uint64_t> written_steps(double input, double reference, int bits) {
    const V steps =
        floor_div(written_fraction(V(input)) * tn::pow(V(2), V(bits)), written_fraction(V(reference)));
    if (!steps.has_value()) return std::nullopt;
    const auto whole = tn::value_to_i64(*steps);
    if (!whole || *whole < 0) return std::nullopt;
    return static_cast<std::uint64_t>(*whole);
}

// Whether the code's step holds the input on the written values: code <= Vin 2^n / Vref < code + 1,
// or the code is the top one; none where a value has no fraction.
std::optional<bool> placed_as_written(double input, double reference, double code, int bits, bool top) {
    const V scaled = written_fraction(V(input)) * tn::pow(V(2), V(bits));
    const V reference_fraction = written_fraction(V(reference));
    const V code_fraction = V::apply(tn::builtin_fraction, V(code));
    const auto low = tn::truth(code_fraction * reference_fraction <= scaled);
    const auto high = tn::truth(scaled < (code_fraction + 1) * reference_fraction);
    if (!low || !high) return std::nullopt;
    return *low && (*high || top);
}

// The code's voltage code Vref / 2^n on the written Vref, rounded once (3 steps of 0.8 V / 8 are 0.3 V,
// where 3 times the Float 0.1 is 0.30000000000000004; 255 steps of 1e-320 V / 256 are 1e-320 V, where
// 255 times the subnormal step 4e-323 is 1.02e-320); none where a value has no fraction.
std::optional<double> code_voltage(double code, double reference, int bits) {
    const V exact =
        V::apply(tn::builtin_fraction, V(code)) * written_fraction(V(reference)) / tn::pow(V(2), V(bits));
    const V rounded = V::apply(tn::builtin_float, exact);
    if (!rounded.has_value() || !rounded->is(tn::ValueKind::Float)) return std::nullopt;
    return rounded->float_value();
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
    const auto top = static_cast<std::uint64_t>(levels) - 1;
    // The steps from the written values; the Floats' quotient only where those have no fraction.
    const auto written = written_steps(input, reference, static_cast<int>(n));
    const std::uint64_t steps = written ? *written
                                        : static_cast<std::uint64_t>(std::floor(
                                              input_in_steps(input, reference, lsb, static_cast<int>(n))));
    const std::uint64_t code = std::min(steps, top);
    const auto code_value = static_cast<double>(code);
    return named_dict(
        {{"code", code_value},
         {"binary", tn::make_str(logic_digits(code, 2, static_cast<std::size_t>(n)))},
         {"lsb", lsb},
         {"lsb_mV", lsb * 1000.0},
         {"quantized", code_voltage(code_value, reference, static_cast<int>(n)).value_or(code_value * lsb)}});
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
    // The code's step placed on the written values, as the body takes it, so that a code one step low
    // is caught where the Floats' bracket has room for both (0.3 V of 0.8 V in 3 bits: 2 * 0.1 <= 0.3 <
    // 3 * 0.1 = 0.30000000000000004); the Floats' bracket only where a value has no fraction.
    const auto exact_placed = placed_as_written(vin, vref, code, static_cast<int>(bits), code == levels - 1);
    const bool placed =
        exact_placed    ? *exact_placed
        : lsb_subnormal ? code <= steps * (1 + 1e-12) && (steps < code + 1 || code == levels - 1)
                        : code * lsb <= vin * (1 + 1e-12) && (vin < (code + 1) * lsb || code == levels - 1);
    const V lsb_term = lsb_subnormal ? V(lsb == vref / levels ? 0.0 : 1.0) : rel_diff(lsb * levels, vref);
    // Two Floats always have a relative difference, so the read-back is the one step here that can fail.
    TN_TRY(auto read_back, tn::builtin_int_base(binary, RuntimeValue::integer(2)));
    const bool binary_differs = !tn::value_eq(read_back, RuntimeValue::floating(code));
    // The code's voltage from the reference itself, so that a wrong lsb cannot carry it.
    return V(placed ? 0.0 : 1.0) + lsb_term + (binary_differs ? 1.0 : 0.0) + rel_diff(lsb_mv, lsb * 1000.0) +
           rel_diff(quantized,
                    code_voltage(code, vref, static_cast<int>(bits)).value_or(code * (vref / levels)));
}

}  // namespace ee
