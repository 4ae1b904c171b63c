// The digital logic capabilities as one table: a row each, joined by the dispatcher.
#pragma once
#include <span>

#include "support/capability_row.hpp"

namespace ee {

std::span<const CapabilityRow> logic_capabilities();

}  // namespace ee
