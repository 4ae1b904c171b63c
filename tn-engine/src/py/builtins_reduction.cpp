// sum() and math.fsum(). sum keeps integers exact, then adds number items in
// compensated floating point (Neumaier's variant of Kahan's sum), and leaves
// every other kind to "+"; fsum is the correctly rounded sum of Shewchuk's
// partials. Neither gives special treatment to infinities or NaN.
#include <algorithm>
#include <cmath>

#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/family_bridge.hpp"
#include "py/operators.hpp"

namespace tn {
namespace {

bool is_integer(const RuntimeValue& v) {
    return v.is(ValueKind::Int) || v.is(ValueKind::BigInt) || v.is(ValueKind::Bool);
}
bool is_float_summable(const RuntimeValue& v) {
    return is_integer(v) || v.is(ValueKind::Float) || v.is(ValueKind::Mpf);
}

// Only ever called on float-summable kinds. A big integer beyond the double
// range counts as an infinity here rather than an overflow.
double summand(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Float: return v.float_value();
        case ValueKind::Int: return static_cast<double>(v.int_value());
        case ValueKind::Bool: return v.bool_value() ? 1.0 : 0.0;
        case ValueKind::BigInt: return bigint_to_f64(value_bigint(v));
        case ValueKind::Mpf: return mpf_value_to_f64(v);
        case ValueKind::None:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly: throw Panic("summand: not a float-summable kind");
    }
    throw Panic("summand: invalid ValueKind");
}

// One step of the compensated sum: f is the running total, c the correction.
void neumaier_add(double& f, double& c, double h) {
    const double t = f + h;
    if (std::fabs(h) <= std::fabs(f))
        c += (f - t) + h;
    else
        c += (h - t) + f;
    f = t;
}

// Adding a zero correction would turn -0.0 into 0.0, and an infinite one NaN.
double corrected(double f, double c) {
    return std::isfinite(c) && c != 0.0 ? f + c : f;
}

RuntimeValue compensated_sum(double f, std::span<const RuntimeValue> items) {
    double c = 0.0;
    for (const RuntimeValue& item : items)
        neumaier_add(f, c, item.is(ValueKind::Float) ? item.float_value() : summand(item));
    return RuntimeValue::floating(corrected(f, c));
}

}  // namespace

double float_sum_compensated(std::span<const double> items) {
    double f = 0.0;
    double c = 0.0;
    for (double h : items) neumaier_add(f, c, h);
    return corrected(f, c);
}

ValueResult builtin_sum(const RuntimeValue& iterable, std::optional<RuntimeValue> start) {
    RuntimeValue total = start ? std::move(*start) : RuntimeValue::integer(0);
    TN_TRY(auto view, ItemsView::of(iterable));
    const std::span<const RuntimeValue> items = view.items();
    std::size_t i = 0;
    for (; i < items.size() && (total.is(ValueKind::Int) || total.is(ValueKind::BigInt)) &&
           is_integer(items[i]);
         ++i) {
        auto next = value_add(total, items[i]);
        if (!next) return next;
        total = std::move(*next);
    }
    if (i == items.size()) return total;
    const std::span<const RuntimeValue> rest = items.subspan(i);
    if (is_float_summable(total) && std::ranges::all_of(rest, is_float_summable))
        return compensated_sum(summand(total), rest);
    for (const RuntimeValue& item : rest) {
        auto next = value_add(total, item);
        if (!next) return next;
        total = std::move(*next);
    }
    return total;
}

namespace {

// The partials of an exact running sum: non-overlapping doubles in increasing
// magnitude. A few dozen suffice for ordinary data, so they start on the stack.
class Partials {
  public:
    Partials() : data_(inline_) {}
    Partials(const Partials&) = delete;
    Partials& operator=(const Partials&) = delete;

    void add(double x) {
        // Locals, not members, in the loop: x then stays in a register.
        double* const p = data_;
        const std::size_t n = size_;
        std::size_t kept = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const double y = p[j];
            const bool y_bigger = std::fabs(y) > std::fabs(x);
            const double big = y_bigger ? y : x;
            const double small = y_bigger ? x : y;
            const double hi = x + y;
            const double lo = small - (hi - big);
            if (lo != 0.0) p[kept++] = lo;  // a NaN is kept too: NaN != 0.0
            x = hi;
        }
        size_ = kept;
        push(x);
    }

    double total() const {
        if (size_ == 0) return 0.0;
        std::size_t n = size_;
        double hi = data_[--n];
        double lo = 0.0;
        while (n > 0) {
            const double x = hi;
            const double y = data_[--n];
            hi = x + y;
            lo = y - (hi - x);
            if (lo != 0.0) break;
        }
        // Round half to even across the partials: a lower partial of the same
        // sign as lo means the exact sum lies beyond the halfway point.
        if (n > 0 && ((lo < 0.0 && data_[n - 1] < 0.0) || (lo > 0.0 && data_[n - 1] > 0.0))) {
            const double y = lo * 2.0;
            const double x = hi + y;
            if (y == x - hi) hi = x;
        }
        return hi;
    }

  private:
    void push(double x) {
        if (size_ == capacity_) grow();
        data_[size_++] = x;
    }
    void grow() {
        heap_.resize(capacity_ * 2);
        if (data_ == inline_) std::copy(inline_, inline_ + size_, heap_.begin());
        data_ = heap_.data();
        capacity_ = heap_.size();
    }

    static constexpr std::size_t inline_capacity = 32;
    double inline_[inline_capacity];
    std::vector<double> heap_;
    double* data_;
    std::size_t size_ = 0;
    std::size_t capacity_ = inline_capacity;
};

}  // namespace

namespace {

// Infinities and NaN stay out of the partials, where inf - inf would turn the sum into NaN: the sum
// of the items that are not finite is the result (inf for [inf, 1.0], NaN for [inf, -inf]).
class ExactSum {
  public:
    void add(double x) {
        if (std::isfinite(x)) {
            partials_.add(x);
        } else {
            not_finite_ += x;
            any_not_finite_ = true;
        }
    }
    double total() const { return any_not_finite_ ? not_finite_ : partials_.total(); }

  private:
    Partials partials_;
    double not_finite_ = 0.0;
    bool any_not_finite_ = false;
};

}  // namespace

double float_sum_exact(std::span<const double> items) {
    ExactSum sum;
    for (double x : items) sum.add(x);
    return sum.total();
}

ValueResult math_fsum(const RuntimeValue& iterable) {
    TN_TRY(auto view, ItemsView::of(iterable));
    ExactSum sum;
    for (const RuntimeValue& item : view.items()) {
        if (item.is(ValueKind::Float)) {
            sum.add(item.float_value());
            continue;
        }
        TN_TRY(auto x, value_to_f64(item));
        sum.add(x);
    }
    return RuntimeValue::floating(sum.total());
}

}  // namespace tn
