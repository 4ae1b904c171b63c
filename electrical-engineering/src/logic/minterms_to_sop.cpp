// A minimal sum of products of F(A, B, C, D) = Σm(...) + d(...). The check reads
// the answer's text back, compares it with every row and minimises afresh.
#include <algorithm>
#include <cmath>

#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "logic/sop_minimiser.hpp"
#include "logic/sop_verification.hpp"
#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

// Minimises a function of one to four variables given by row numbers, and scores such an answer.
// The body turns both lists into sorted, distinct rows and lets minimal_sop build the text and its
// counts. The check reads the rows again from the inputs, evaluates the answer's text on them and
// minimises once more; zero means full agreement. A is the highest bit of a row number, so with
// three variables row 4 is A=1, B=0, C=0.
constexpr std::string_view variable_letters = "ABCD";

// The index is not checked against the four letters, so callers must limit n to 4 first, as the
// body and the check both do.
std::vector<std::string> letter_names(std::int64_t n) {
    std::vector<std::string> names;
    for (std::int64_t i = 0; i < n; ++i) names.emplace_back(1, variable_letters[static_cast<std::size_t>(i)]);
    return names;
}

// The items of a list input; None or an empty list is no item.
tn::Result<std::vector<RuntimeValue>, RuntimeError> list_items(const V& rows) {
    TN_TRY(auto list, rows);
    if (list.is(tn::ValueKind::None)) return std::vector<RuntimeValue>{};
    return tn::value_collect(list);
}

// int() of every item, before any range test, so that int's own error comes first.
tn::Result<std::vector<RuntimeValue>, RuntimeError> whole_numbers(std::span<const RuntimeValue> items) {
    // The results keep the order and count of the items, which lets the body pair the two lists by
    // index.
    std::vector<RuntimeValue> wholes;
    for (const RuntimeValue& x : items) {
        TN_TRY(auto whole, tn::builtin_int(x));
        wholes.push_back(std::move(whole));
    }
    return wholes;
}

bool is_row(const RuntimeValue& x, const RuntimeValue& whole, std::int64_t n) {
    // Equality with the original refuses what int() had to alter: 2.5 becomes 2 and no longer
    // matches.
    if (!tn::value_eq(x, whole)) return false;
    auto row = tn::value_to_i64(whole);
    // A number too large for 64 bits fails the conversion and counts as no row, without an error
    // of its own. For n = 3 the rows are 0 to 7.
    return row && *row >= 0 && *row < (std::int64_t{1} << n);
}

std::vector<std::uint32_t> distinct_rows(std::span<const RuntimeValue> wholes) {
    std::vector<std::uint32_t> rows;
    // The narrowing relies on is_row having accepted every item beforehand, which keeps the
    // numbers within 0 to 15.
    for (const RuntimeValue& w : wholes) rows.push_back(static_cast<std::uint32_t>(w.int_value()));
    // Sorting puts duplicates side by side for unique, and the body's binary search needs the
    // order as well.
    std::ranges::sort(rows);
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace

tn::ValueResult minterms_to_sop_body(V minterms, V variables, V dont_cares) {
    TN_TRY(auto n, logic_integer(variables));
    // Later steps lean on this range: the shifts by n, the letters and the cast of n to int.
    if (n < 1 || n > 4)
        return tn::unexpected(RuntimeError::value("minimization is offered for 1 to 4 variables"));
    TN_TRY(auto minterm_items, list_items(minterms));
    TN_TRY(auto dont_care_items, list_items(dont_cares));
    TN_TRY(auto minterm_wholes, whole_numbers(minterm_items));
    TN_TRY(auto dont_care_wholes, whole_numbers(dont_care_items));
    const auto out_of_range = RuntimeError::value("minterm numbers must be whole numbers from 0 to " +
                                                  std::to_string((std::int64_t{1} << n) - 1));
    for (std::size_t k = 0; k < minterm_items.size(); ++k)
        if (!is_row(minterm_items[k], minterm_wholes[k], n)) return tn::unexpected(out_of_range);
    for (std::size_t k = 0; k < dont_care_items.size(); ++k)
        if (!is_row(dont_care_items[k], dont_care_wholes[k], n)) return tn::unexpected(out_of_range);
    const std::vector<std::uint32_t> ones = distinct_rows(minterm_wholes);
    const std::vector<std::uint32_t> free_rows = distinct_rows(dont_care_wholes);
    // A row repeated within one list has already merged into one; only a row in both lists is
    // refused, as it would be required and optional at once.
    if (std::ranges::any_of(ones, [&](std::uint32_t r) { return std::ranges::binary_search(free_rows, r); }))
        return tn::unexpected(RuntimeError::value("a row cannot be both a minterm and a don't-care"));
    const std::vector<std::string> names = letter_names(n);
    // With two variables and minterms 1 and 3, the rows differ only in A, so the text is "B" with
    // one term and one literal. No minterms give "0" with both counts zero.
    TN_TRY(auto sop, minimal_sop(static_cast<int>(n), names, ones, free_rows));
    return named_dict({{"minimal_sop", tn::make_str(sop.text)},
                       {"terms", static_cast<double>(sop.terms)},
                       {"literals", static_cast<double>(sop.literals)},
                       {"variables", tn::make_str(tn::text_join(names, ", "))}});
}

namespace {

// The rows of a list input for the check: int() of each item, which must be a row of n variables.
tn::Result<std::vector<std::uint32_t>, RuntimeError> check_rows(const V& rows, std::int64_t n) {
    TN_TRY(auto items, list_items(rows));
    std::vector<std::uint32_t> out;
    for (const RuntimeValue& x : items) {
        TN_TRY(auto row, logic_integer(x));
        // The range is tested on the signed 64-bit number, before the cast below could wrap a
        // negative row into a large unsigned one.
        if (row < 0 || row >= (std::int64_t{1} << n))
            return tn::unexpected(RuntimeError::value("row " + std::to_string(row) + " is out of range"));
        out.push_back(static_cast<std::uint32_t>(row));
    }
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

}  // namespace

// Rows that disagree, plus the distances of the stated counts from the text's own and from a fresh minimum.
tn::ValueResult minterms_to_sop_check(const RuntimeValue& inputs, const RuntimeValue& outputs) {
    TN_TRY(auto n, logic_integer(dict_item(inputs, "variables")));
    if (n < 1 || n > 4)
        return tn::unexpected(RuntimeError::value("minimization is offered for 1 to 4 variables"));
    RuntimeValue dont_cares;
    // The key is looked up with dict_find because the input may be absent; the default-made value
    // then stands in for the list.
    if (auto at = tn::dict_find(inputs, tn::make_str("dont_cares")))
        dont_cares = tn::dict_pairs(inputs)[*at].second;
    TN_TRY(auto free_rows, check_rows(dont_cares, n));
    TN_TRY(auto sop, logic_text(dict_item(outputs, "minimal_sop")));
    TN_TRY(auto ones, check_rows(dict_item(inputs, "minterms"), n));
    const std::vector<std::string> names = letter_names(n);
    TN_TRY(auto agreement, evaluate_sop(sop, names, ones, free_rows));
    // Correct rows alone do not show that the answer is minimal, so a fresh minimum supplies the
    // counts to compare with.
    TN_TRY(auto best, minimal_sop(static_cast<int>(n), names, ones, free_rows));
    TN_TRY(auto terms, logic_number(dict_item(outputs, "terms")));
    TN_TRY(auto literals, logic_number(dict_item(outputs, "literals")));
    // For minterms 1 and 3 of two variables, the answer A'·B + A·B with stated counts 2 and 4 has
    // no wrong row and matches its own text, yet the minimum has 1 and 1, so the sum is 1 + 3 = 4.
    return RuntimeValue::floating(agreement.wrong + std::abs(terms - agreement.terms) +
                                  std::abs(literals - agreement.literals) + std::abs(terms - best.terms) +
                                  std::abs(literals - best.literals));
}

}  // namespace ee
