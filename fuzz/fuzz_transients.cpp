// Arbitrary texts as the inputs of the transient capabilities, through
// solve_json: the first byte picks the capability, the rest, split at line
// feeds, are its inputs' texts in order. A refusal must be one of the
// capabilities' sentences or the pipeline's; a runtime error such as
// "math domain error" must never reach the user.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "capability_requests.hpp"

namespace {

using fuzz::Capability;

const std::vector<Capability> capabilities = {
    {"first_order_transient", "First-order (RC or RL) transient response", {"V0", "Vf", "tau", "t"}},
    {"first_order_time_to_value",
     "Time for a first-order response to reach a value",
     {"V0", "Vf", "tau", "v"}},
    {"series_rlc_step", "Step response of a series RLC circuit", {"R", "L", "C", "V", "t"}},
};

constexpr std::string_view sentences[] = {
    "the time must be zero or positive",
    "the initial and final values are equal: nothing changes",
    "the value is never reached: it must lie between V0 and Vf (Vf itself only as t goes to infinity)",
    "the step voltage must be finite and the time zero or positive",
    "at this time the oscillation has gone through too many cycles to compute its phase: give an earlier time",
    "with these inputs, ",
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::solve_and_check(data, size, capabilities, sentences);
    return 0;
}
