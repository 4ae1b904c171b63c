// Integers from big-integer arithmetic: every integer result passes through
// here, so a BigInt never holds a number of the 64-bit range.
#include "py/bigint_box_pool.hpp"
#include "py/boxes.hpp"
#include "py/operators.hpp"

namespace tn {

RuntimeValue make_int(BigInt n) {
    if (n.fits_i64()) return RuntimeValue::integer(n.to_i64());
    return make_bigint_value(std::move(n));
}

RuntimeValue make_int_i128(Int128 n) {
    if (n >= INT64_MIN && n <= INT64_MAX) return RuntimeValue::integer(static_cast<std::int64_t>(n));
    BigIntBox* box = bigint_box_acquire();
    box->number.assign_i128(n);
    return RuntimeValue::adopt_box(box);
}

ValueResult make_int_bounded(BigInt n) {
    if (n.bit_length() > max_exact_bits)
        return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
    return make_int(std::move(n));
}

}  // namespace tn
