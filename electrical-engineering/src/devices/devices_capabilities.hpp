// The operational-amplifier, diode and transistor capabilities as one table:
// a row each, joined by the dispatcher.
#pragma once
#include <span>

#include "support/capability_row.hpp"

namespace ee {

std::span<const CapabilityRow> devices_capabilities();

}  // namespace ee
