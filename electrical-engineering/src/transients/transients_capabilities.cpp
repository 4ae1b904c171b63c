// The transient capabilities, one row each: key, inputs in the pack's order, body and check.
#include "transients/transients_capabilities.hpp"

#include "transients/transients_procedures.hpp"

namespace ee {

namespace {

constexpr CapabilityRow rows[] = {
    {"first_order_transient",
     {"V0", "Vf", "tau", "t"},
     first_order_transient_body,
     first_order_transient_check},
    {"series_rlc_step", {"R", "L", "C", "V", "t"}, series_rlc_step_body, series_rlc_step_check},
    {"first_order_time_to_value",
     {"V0", "Vf", "tau", "v"},
     first_order_time_to_value_body,
     first_order_time_to_value_check},
};

}  // namespace

std::span<const CapabilityRow> transients_capabilities() {
    return rows;
}

}  // namespace ee
