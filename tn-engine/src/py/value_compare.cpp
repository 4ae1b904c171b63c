// Python's == and the general ordering of values, and collection and iteration.
#include "py/value_compare.hpp"

#include <cmath>

#include "py/boxes.hpp"
#include "py/family_bridge.hpp"
#include "py/operand_kinds.hpp"
#include "pysym/sym_expr.hpp"

namespace tn {

// Decides equality and order between values of mixed kinds, and hands out the elements of iterable
// ones. value_eq and value_compare try the kinds in a fixed order, and the first rule that fits
// decides. Where two kinds do not go together, equality answers false while ordering returns an
// error. Integers meet floats in compare_i64_f64, and exact_compare takes over once a BigInt or
// Fraction is involved, so neither loses digits of an integer to a double. Containers recurse
// through the two entry points, each with its own depth counter per thread.
PartialOrdering compare_i64_f64(std::int64_t a, double b) noexcept {
    if (std::isnan(b)) return PartialOrdering::Unordered;
    constexpr std::int64_t exact_limit = std::int64_t{1} << 53;
    // Every integer of magnitude up to 2**53 has an exact double. Beyond that a cast may round:
    // 9007199254740993 would become 9007199254740992.0 and pass as equal to it.
    if (a >= -exact_limit && a <= exact_limit) {
        const double x = static_cast<double>(a);  // exact
        return x < b ? PartialOrdering::Less : x > b ? PartialOrdering::Greater : PartialOrdering::Equal;
    }
    // 2**63 is one more than the largest int64, so b at or above it beats every a; -2**63 is
    // itself an int64, so the lower test is strict. Both tests, which also catch the infinities,
    // have to come before the cast below, which is undefined for values out of range.
    if (b >= 9223372036854775808.0) return PartialOrdering::Less;
    if (b < -9223372036854775808.0) return PartialOrdering::Greater;
    const double floor_b = std::floor(b);
    const auto whole = static_cast<std::int64_t>(floor_b);  // fits: -2**63 <= floor(b) < 2**63
    if (a < whole) return PartialOrdering::Less;
    if (a > whole) return PartialOrdering::Greater;
    return floor_b == b ? PartialOrdering::Equal : PartialOrdering::Less;
}

namespace {

bool is_plain_real(const RuntimeValue& v) {
    return is_small_int(v) || v.is(ValueKind::Float);
}
bool is_big_or_fraction(const RuntimeValue& v) {
    return v.is(ValueKind::BigInt) || v.is(ValueKind::Fraction);
}

// A container that holds itself would otherwise compare forever. Past this
// depth two containers are equal only when they are the same box, which is
// what Python's identity shortcut answers for a self-containing list.
constexpr int max_eq_depth = 1000;
thread_local int eq_depth = 0;

struct DepthGuard {
    DepthGuard() { ++eq_depth; }
    ~DepthGuard() { --eq_depth; }
};

bool sequences_eq(const std::vector<RuntimeValue>& a, const std::vector<RuntimeValue>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!value_eq(a[i], b[i])) return false;
    return true;
}

bool containers_eq(const RuntimeValue& a, const RuntimeValue& b) {
    if (eq_depth >= max_eq_depth) return a.same_box(b);
    DepthGuard guard;
    switch (a.kind()) {
        case ValueKind::List: {
            const ListBox& la = value_list(a);
            const ListBox& lb = value_list(b);
            // Both borrows last until the elements are compared; changing either list meanwhile
            // runs into its borrow flag.
            SharedBorrow ra(la.borrow), rb(lb.borrow);
            return sequences_eq(la.items, lb.items);
        }
        case ValueKind::Tuple: return sequences_eq(value_tuple(a).items, value_tuple(b).items);
        case ValueKind::Set: {
            const SetBox& sa = value_set(a);
            const SetBox& sb = value_set(b);
            SharedBorrow ra(sa.borrow), rb(sb.borrow);
            // The items of a set are distinct, so with equal sizes it is enough that each item of
            // a is found in b.
            if (sa.items.size() != sb.items.size()) return false;
            for (const RuntimeValue& x : sa.items)
                if (!sb.index.find(sb.items, x)) return false;
            return true;
        }
        case ValueKind::Dict: {
            const DictBox& da = value_dict(a);
            const DictBox& db = value_dict(b);
            SharedBorrow ra(da.borrow), rb(db.borrow);
            if (da.items.size() != db.items.size()) return false;
            // Keys are unique, so each key of a has at most one partner in b, found by its hash.
            for (const DictItem& pa : da.items) {
                const auto i = db.index.find(db.items, pa.first);
                if (!i || !value_eq(pa.second, db.items[*i].second)) return false;
            }
            return true;
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return false;
    }
    throw Panic("containers_eq: invalid ValueKind");
}

}  // namespace

bool value_eq(const RuntimeValue& a, const RuntimeValue& b) {
    const ValueKind ka = a.kind(), kb = b.kind();
    // The keys of most dicts and sets, compared first.
    if (ka == ValueKind::Int && kb == ValueKind::Int) return a.int_value() == b.int_value();
    if (ka == ValueKind::None) return kb == ValueKind::None;
    if (ka == ValueKind::Str && kb == ValueKind::Str) return str_view(a) == str_view(b);
    if (ka == kb && (ka == ValueKind::List || ka == ValueKind::Tuple || ka == ValueKind::Set))
        return containers_eq(a, b);
    // Two Polys have their own test, a Poly against an Mpf goes to the Mpf rule, and a Poly
    // against anything else is unequal, even an Expr. The order of these three tests brings that
    // about.
    if (ka == ValueKind::Poly && kb == ValueKind::Poly) return poly_eq(a, b);
    if (ka == ValueKind::Mpf || kb == ValueKind::Mpf)
        return mpf_values_compare(a, b) == PartialOrdering::Equal;
    if (ka == ValueKind::Poly || kb == ValueKind::Poly) return false;
    if (ka == ValueKind::Expr || kb == ValueKind::Expr) {
        const std::optional<SymExpr> x = sym_from_value(a);
        if (!x) return false;
        const std::optional<SymExpr> y = sym_from_value(b);
        return y && sym_eq(*x, *y);
    }
    if (ka == ValueKind::Dict && kb == ValueKind::Dict) return containers_eq(a, b);
    if (ka == ValueKind::Complex || kb == ValueKind::Complex) {
        const auto x = value_as_complex(a);
        const auto y = value_as_complex(b);
        // If either side does not convert, control falls through to the tests below instead of
        // answering here.
        if (x && y) return x->re == y->re && x->im == y->im;
    }
    if (is_big_or_fraction(a) || is_big_or_fraction(b)) {
        // An error from exact_compare, as for a partner that has no rational value, counts as
        // unequal, and so does Unordered for a NaN.
        const auto order = exact_compare(a, b);
        return order && *order == PartialOrdering::Equal;
    }
    if (is_plain_real(a) && is_plain_real(b)) {
        if (is_small_int(a) && is_small_int(b)) return small_int_value(a) == small_int_value(b);
        if (is_small_int(a))
            return compare_i64_f64(small_int_value(a), b.float_value()) == PartialOrdering::Equal;
        if (is_small_int(b))
            return compare_i64_f64(small_int_value(b), a.float_value()) == PartialOrdering::Equal;
        return a.float_value() == b.float_value();
    }
    return false;
}

namespace {

Ordering ordering_of(int c) {
    return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

Result<Ordering, RuntimeError> from_partial(PartialOrdering p, std::string_view unordered_message) {
    if (p == PartialOrdering::Unordered)
        return tn::unexpected(RuntimeError::unsupported(std::string(unordered_message)));
    // Unordered is gone by now; the cast counts on Less, Equal and Greater having the same numbers
    // in both enums.
    return static_cast<Ordering>(p);
}

Result<Ordering, RuntimeError> compare_doubles(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return tn::unexpected(RuntimeError::unsupported("nan"));
    return x < y ? Ordering::Less : x > y ? Ordering::Greater : Ordering::Equal;
}

// Sequences nested deeper than Python's recursion limit, or a list that holds
// itself, end in Python's RecursionError instead of exhausting the stack.
constexpr int max_compare_depth = 1000;
thread_local int compare_depth = 0;

struct CompareDepthGuard {
    CompareDepthGuard() { ++compare_depth; }
    ~CompareDepthGuard() { --compare_depth; }
};

// The first unequal pair decides, and equal pairs are never ordered, so [None, 1] against [None,
// 2] is Less although None has no order. With no unequal pair the lengths decide.
Result<Ordering, RuntimeError> compare_sequences(const RuntimeValue& a, const RuntimeValue& b) {
    if (compare_depth >= max_compare_depth)
        return tn::unexpected(RuntimeError::other("maximum recursion depth exceeded in comparison"));
    CompareDepthGuard guard;
    // These are copies, so no borrow of a or b stays open while elements are compared.
    TN_TRY(auto xs, value_collect(a));
    TN_TRY(auto ys, value_collect(b));
    const std::size_t n = std::min(xs.size(), ys.size());
    for (std::size_t i = 0; i < n; ++i)
        if (!value_eq(xs[i], ys[i])) return value_compare(xs[i], ys[i]);
    // Each comparison gives 0 or 1, so sizes 2 and 3 yield 0 - 1 = -1, which is Less; subtracting
    // the sizes themselves would wrap, as they are unsigned.
    return ordering_of((xs.size() > ys.size()) - (xs.size() < ys.size()));
}

}  // namespace

Result<Ordering, RuntimeError> value_compare(const RuntimeValue& a, const RuntimeValue& b) {
    const ValueKind ka = a.kind(), kb = b.kind();
    if (is_small_int(a) && is_small_int(b)) {
        const std::int64_t x = small_int_value(a), y = small_int_value(b);
        return ordering_of((x > y) - (x < y));
    }
    if (ka == ValueKind::Mpf || kb == ValueKind::Mpf)
        return from_partial(mpf_values_compare(a, b), "nan or not a number");
    // Order goes by double value here, where value_eq asks sym_eq. If either side cannot be turned
    // into a double, its error is returned.
    if (ka == ValueKind::Expr || kb == ValueKind::Expr) {
        TN_TRY(auto x, value_to_f64(a));
        TN_TRY(auto y, value_to_f64(b));
        return compare_doubles(x, y);
    }
    if (is_big_or_fraction(a) || is_big_or_fraction(b)) {
        TN_TRY(auto order, exact_compare(a, b));
        return from_partial(order, "nan");
    }
    if (is_plain_real(a) && is_plain_real(b)) {
        // At least one is a float. An integer is compared exactly, not through a double.
        if (is_small_int(a)) return from_partial(compare_i64_f64(small_int_value(a), b.float_value()), "nan");
        if (is_small_int(b)) {
            // compare_i64_f64 takes the integer first, so b is compared with a and the answer
            // negated: for 2.5 against 3 it says Greater, which becomes Less. The negation counts
            // on Less and Greater being opposite numbers around an Equal of 0.
            auto reversed = from_partial(compare_i64_f64(small_int_value(b), a.float_value()), "nan");
            if (!reversed) return reversed;
            return static_cast<Ordering>(-static_cast<int>(*reversed));
        }
        return compare_doubles(a.float_value(), b.float_value());
    }
    // For UTF-8, byte order is also code point order, so nothing needs decoding.
    if (ka == ValueKind::Str && kb == ValueKind::Str) {
        const int c = str_view(a).compare(str_view(b));  // char_traits<char> compares as unsigned bytes
        return ordering_of(c);
    }
    if (ka == kb && (ka == ValueKind::List || ka == ValueKind::Tuple)) return compare_sequences(a, b);
    return tn::unexpected(RuntimeError::type(std::string(msg_not_ordered)));
}

namespace {

// The exact value of one side of an exact comparison; nullopt marks a float NaN.
Result<std::optional<Rational>, RuntimeError> exact_side(const RuntimeValue& v) {
    if (v.is(ValueKind::Float)) {
        // NaN is not an error at this point: exact_compare turns it into Unordered, and each
        // caller decides what that means.
        if (std::isnan(v.float_value())) return std::optional<Rational>();
        // The rational is the double's exact binary value, so 0.5 matches 1/2 but 0.1 lies
        // slightly above 1/10.
        return std::optional<Rational>(rational_from_finite_f64(v.float_value()));
    }
    std::optional<Rational> q = value_to_rational(v);
    if (!q) return tn::unexpected(unsupported_operand("<"));
    return q;
}

}  // namespace

Result<PartialOrdering, RuntimeError> exact_compare(const RuntimeValue& a, const RuntimeValue& b) {
    // Infinities have no rational value and are answered before exact_side. Both callers in this
    // file bring a BigInt or Fraction on at least one side, so two infinities do not meet here.
    if (b.is(ValueKind::Float) && std::isinf(b.float_value()))
        return b.float_value() > 0 ? PartialOrdering::Less : PartialOrdering::Greater;
    if (a.is(ValueKind::Float) && std::isinf(a.float_value()))
        return a.float_value() > 0 ? PartialOrdering::Greater : PartialOrdering::Less;
    TN_TRY(auto x, exact_side(a));
    TN_TRY(auto y, exact_side(b));
    if (!x || !y) return PartialOrdering::Unordered;
    return static_cast<PartialOrdering>(rational_cmp(*x, *y));
}

namespace {

std::size_t utf8_sequence_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;  // a stray continuation byte; Str values hold valid UTF-8, so this is only defensive
}

}  // namespace

// Returns the elements as a new vector, which later changes to the container do not touch. A Str
// gives one Str per code point, a Dict its keys, and a kind without elements a type error.
Result<std::vector<RuntimeValue>, RuntimeError> value_collect(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Str: {
            const std::string_view text = str_view(v);
            std::vector<RuntimeValue> out;
            out.reserve(text.size());
            for (std::size_t i = 0; i < text.size();) {
                const std::size_t n =
                    std::min(utf8_sequence_length(static_cast<unsigned char>(text[i])), text.size() - i);
                out.push_back(make_str(text.substr(i, n)));
                i += n;
            }
            return out;
        }
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            return l.items;
        }
        case ValueKind::Set: {
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            return s.items;
        }
        case ValueKind::Tuple: return value_tuple(v).items;
        case ValueKind::Dict: {
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            std::vector<RuntimeValue> keys;
            keys.reserve(d.items.size());
            for (const DictItem& item : d.items) keys.push_back(item.first);
            return keys;
        }
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type("object is not iterable"));
    }
    throw Panic("value_collect: invalid ValueKind");
}

// A list is kept itself and read live, so items appended during a loop are still visited, as in
// Python. Other iterables are collected up front, and later changes to them go unseen.
Result<ValueIterator, RuntimeError> ValueIterator::over(const RuntimeValue& iterable) {
    ValueIterator it;
    if (iterable.is(ValueKind::List)) {
        it.list_ = iterable;
        return it;
    }
    TN_TRY(auto items, value_collect(iterable));
    it.items_ = std::move(items);
    return it;
}

std::optional<RuntimeValue> ValueIterator::next() {
    if (list_.is(ValueKind::List)) {
        const ListBox& l = value_list(list_);
        // Borrowed for this one step only, which leaves the loop body free to change the list
        // between steps. The size is read again each time, so a list that has shrunk below the
        // index ends the loop.
        SharedBorrow read(l.borrow);
        if (index_ >= l.items.size()) return std::nullopt;
        return l.items[index_++];
    }
    if (index_ >= items_.size()) return std::nullopt;
    // The collected items belong to the iterator, and each is handed out once, so it can be moved.
    return std::move(items_[index_++]);
}

}  // namespace tn
