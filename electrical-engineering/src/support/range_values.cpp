// The range stops before a step would overflow, rather than wrap round.
#include "support/range_values.hpp"

namespace ee {

std::vector<tn::RuntimeValue> range_values(std::int64_t start, std::int64_t stop, std::int64_t step) {
    std::vector<tn::RuntimeValue> values;
    if (step == 0) return values;
    std::int64_t v = start;
    while (step > 0 ? v < stop : v > stop) {
        values.push_back(tn::RuntimeValue::integer(v));
        if (__builtin_add_overflow(v, step, &v)) break;
    }
    return values;
}

}  // namespace ee
