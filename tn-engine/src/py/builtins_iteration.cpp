// zip, reversed, enumerate and itertools.combinations. Python gives lazy
// iterators for these; here each gives a new list, built from the collected items.
#include <algorithm>
#include <numeric>

#include "py/builtins.hpp"
#include "py/value_compare.hpp"

namespace tn {

ValueResult builtin_zip(std::span<const RuntimeValue> iterables) {
    std::vector<std::vector<RuntimeValue>> columns;
    columns.reserve(iterables.size());
    std::size_t shortest = iterables.empty() ? 0 : SIZE_MAX;
    for (const RuntimeValue& iterable : iterables) {
        TN_TRY(auto items, value_collect(iterable));
        shortest = std::min(shortest, items.size());
        columns.push_back(std::move(items));
    }
    std::vector<RuntimeValue> rows;
    rows.reserve(shortest);
    for (std::size_t i = 0; i < shortest; ++i) {
        std::vector<RuntimeValue> row;
        row.reserve(columns.size());
        for (std::vector<RuntimeValue>& column : columns) row.push_back(std::move(column[i]));
        rows.push_back(make_tuple(std::move(row)));
    }
    return make_list(std::move(rows));
}

ValueResult builtin_reversed(const RuntimeValue& iterable) {
    TN_TRY(auto items, value_collect(iterable));
    std::ranges::reverse(items);
    return make_list(std::move(items));
}

ValueResult builtin_enumerate(const RuntimeValue& iterable) {
    TN_TRY(auto items, value_collect(iterable));
    std::vector<RuntimeValue> pairs;
    pairs.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i)
        pairs.push_back(
            make_tuple({RuntimeValue::integer(static_cast<std::int64_t>(i)), std::move(items[i])}));
    return make_list(std::move(pairs));
}

namespace {

Result<std::int64_t, RuntimeError> combination_size(const RuntimeValue& r) {
    switch (r.kind()) {
        case ValueKind::None: return tn::unexpected(unsupported_operand("combinations"));
        case ValueKind::Bool: return r.bool_value() ? 1 : 0;
        case ValueKind::Int:
            if (r.int_value() < 0) return tn::unexpected(RuntimeError::value("r must be non-negative"));
            return r.int_value();
        case ValueKind::BigInt:
            return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
        case ValueKind::Float:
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
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type(std::string(msg_integer_required)));
    }
    throw Panic("combination_size: invalid ValueKind");
}

// Whether C(n, r) passes `bound`, for r <= n, without building the number:
// C(n - k + i, i) grows with i for k = min(r, n - r), and each step is exact.
bool binomial_exceeds(std::uint64_t n, std::uint64_t r, std::uint64_t bound) {
    const std::uint64_t k = std::min(r, n - r);
    std::uint64_t c = 1;
    for (std::uint64_t i = 1; i <= k; ++i) {
        std::uint64_t product;
        if (__builtin_mul_overflow(c, n - k + i, &product)) return true;
        c = product / i;
        if (c > bound) return true;
    }
    return false;
}

}  // namespace

ValueResult itertools_combinations(const RuntimeValue& iterable, const RuntimeValue& r) {
    TN_TRY(auto items, value_collect(iterable));
    TN_TRY(const auto size, combination_size(r));
    const std::size_t n = items.size();
    const auto k = static_cast<std::uint64_t>(size);
    if (k > n) return make_list({});
    // Counted before generating: a walk past the bound would fail after all its work.
    if (binomial_exceeds(n, k, max_combinations))
        return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));

    std::vector<std::size_t> positions(k);
    std::iota(positions.begin(), positions.end(), std::size_t{0});
    std::vector<RuntimeValue> out;
    for (;;) {
        std::vector<RuntimeValue> combination;
        combination.reserve(k);
        for (std::size_t p : positions) combination.push_back(items[p]);
        out.push_back(make_tuple(std::move(combination)));
        // The rightmost position that can still move right moves one step; those after it follow it.
        std::size_t i = k;
        while (i > 0 && positions[i - 1] == i - 1 + n - k) --i;
        if (i == 0) break;
        ++positions[i - 1];
        for (std::size_t j = i; j < k; ++j) positions[j] = positions[j - 1] + 1;
    }
    return make_list(std::move(out));
}

}  // namespace tn
