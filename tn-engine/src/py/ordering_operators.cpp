// The entries for < and <=: set inclusion for sets, fast paths for floats,
// and the general ordering (value_compare) for everything else.
#include <algorithm>

#include "py/boxes.hpp"
#include "py/operand_kinds.hpp"
#include "py/operators.hpp"
#include "py/value_compare.hpp"
#include "py/work_limit.hpp"
#include "pympf/mpf.hpp"

namespace tn {
namespace {

// Every element of a equals some element of b (b's element is the stored one).
bool set_is_subset(const RuntimeValue& a, const RuntimeValue& b) {
    const SetBox& x = value_set(a);
    const SetBox& y = value_set(b);
    SharedBorrow read_x(x.borrow);
    SharedBorrow read_y(y.borrow);
    return std::ranges::all_of(x.items,
                               [&](const RuntimeValue& e) { return y.index.find(y.items, e).has_value(); });
}

// An integer against a float is compared exactly: past 2**53 a double cannot
// tell neighbouring integers apart, and in Python 2**53 + 1 <= 2.0**53 is False.
// Nothing when neither operand pair is small integer and float.
std::optional<PartialOrdering> int_float_order(const RuntimeValue& a, const RuntimeValue& b) {
    if (is_small_int(a) && b.is(ValueKind::Float))
        return compare_i64_f64(small_int_value(a), b.float_value());
    if (a.is(ValueKind::Float) && is_small_int(b)) {
        switch (compare_i64_f64(small_int_value(b), a.float_value())) {
            case PartialOrdering::Less: return PartialOrdering::Greater;
            case PartialOrdering::Greater: return PartialOrdering::Less;
            case PartialOrdering::Equal: return PartialOrdering::Equal;
            case PartialOrdering::Unordered: return PartialOrdering::Unordered;
        }
    }
    return std::nullopt;
}

bool is_float_or_small(const RuntimeValue& v) {
    return is_small_int(v) || v.is(ValueKind::Float);
}

Result<std::pair<double, double>, RuntimeError> both_f64(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(const auto x, value_to_f64(a));
    TN_TRY(const auto y, value_to_f64(b));
    return std::pair{x, y};
}

}  // namespace

ValueResult value_lt(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(work_tick());
    if (a.is(ValueKind::Float) && b.is(ValueKind::Float))
        return RuntimeValue::boolean(a.float_value() < b.float_value());
    if (a.is(ValueKind::Set) || b.is(ValueKind::Set)) {
        if (!a.is(ValueKind::Set) || !b.is(ValueKind::Set)) return tn::unexpected(unsupported_operand("<"));
        return RuntimeValue::boolean(set_is_subset(a, b) && !set_is_subset(b, a));
    }
    if (a.is(ValueKind::Mpf) || b.is(ValueKind::Mpf))
        return RuntimeValue::boolean(mpf_compare(a, b) == PartialOrdering::Less);
    if (const auto order = int_float_order(a, b))
        return RuntimeValue::boolean(*order == PartialOrdering::Less);
    TN_TRY(const auto order, value_compare(a, b));
    return RuntimeValue::boolean(order == Ordering::Less);
}

ValueResult value_le(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(work_tick());
    if (a.is(ValueKind::Float) && b.is(ValueKind::Float))
        return RuntimeValue::boolean(a.float_value() <= b.float_value());
    if (a.is(ValueKind::Set) || b.is(ValueKind::Set)) {
        if (!a.is(ValueKind::Set) || !b.is(ValueKind::Set)) return tn::unexpected(unsupported_operand("<="));
        return RuntimeValue::boolean(set_is_subset(a, b));
    }
    if (const auto order = int_float_order(a, b))
        return RuntimeValue::boolean(*order == PartialOrdering::Less || *order == PartialOrdering::Equal);
    // Mpf operands among plain reals go through their nearest doubles here, unlike <.
    const bool mpf_among_reals = (a.is(ValueKind::Mpf) || b.is(ValueKind::Mpf)) &&
                                 (is_float_or_small(a) || a.is(ValueKind::Mpf)) &&
                                 (is_float_or_small(b) || b.is(ValueKind::Mpf));
    if (mpf_among_reals) {
        TN_TRY(const auto xy, both_f64(a, b));
        return RuntimeValue::boolean(xy.first <= xy.second);
    }
    TN_TRY(const auto order, value_compare(a, b));
    return RuntimeValue::boolean(order != Ordering::Greater);
}

}  // namespace tn
