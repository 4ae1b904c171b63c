/*
 * Reduces exact deviations to double residuals, and runs a check's exact computation only when its
 * plain residual fails or exceeds the limit.
 */
#include "devices/exact_checks.hpp"

#include "tn/builtins.hpp"
#include "tn/subject_model.hpp"

namespace ee {

tn::ValueResult exact_relative(const V& deviation, const V& scale) {
    TN_TRY(const bool no_scale, tn::truth(scale == 0));
    if (no_scale) {
        TN_TRY(const bool no_deviation, tn::truth(deviation == 0));
        return tn::RuntimeValue::floating(no_deviation ? 0.0 : 1.0);
    }
    // Dividing before the conversion lets exact operands outside the double range still give a
    // finite ratio.
    TN_TRY(auto ratio, tn::abs(deviation) / tn::abs(scale));
    TN_TRY(const double residual, tn::value_to_f64(ratio));
    return tn::RuntimeValue::floating(residual);
}

tn::ValueResult plain_else_exact(tn::ValueResult plain, const std::function<tn::ValueResult()>& exact) {
    if (plain) {
        const auto residual = tn::value_to_f64(*plain);
        // A NaN residual compares false here, so it goes on to the exact run.
        if (residual && *residual <= tn::solved_residual_limit) return plain;
    }
    tn::ValueResult again = exact();
    if (again) return again;
    return plain;
}

}  // namespace ee
