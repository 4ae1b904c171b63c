// The exact minimal sum of products of a function given by its minterms and
// don't-cares: Quine-McCluskey prime implicants, the essential ones, then an
// exact search of the smallest cover of what they leave: fewest terms, then
// fewest literals, then the smallest sorted list of implicants. The first
// name is the most significant bit of a row number. Refuses what it cannot
// solve exactly in well under a second.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tn/result.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

// A product term: mask's 1 bits are the variables it leaves out; value holds the others (0 under mask).
struct Implicant {
    std::uint32_t value = 0;
    std::uint32_t mask = 0;
    friend auto operator<=>(const Implicant&, const Implicant&) = default;
};

// Every function of five variables is minimised in milliseconds; some of six take many seconds.
inline constexpr int sop_max_variables = 5;
// The work of one cover search, in candidate looks; past it the function is refused rather than
// answered late (a look costs a few nanoseconds, so the budget is a fraction of a second).
inline constexpr std::uint64_t sop_search_budget = 20'000'000;

struct MinimalSop {
    std::string text;  // terms in text order joined by " + "; "0" for none, "1" for the constant
    int terms = 0;
    int literals = 0;
};

// Rows below 2^n, in any order and repeated at will; a row in both lists is a minterm.
// Value "exact minimization is offered for up to 5 variables" past the bound.
tn::Result<MinimalSop, tn::RuntimeError> minimal_sop(int n, std::span<const std::string> names,
                                                     std::span<const std::uint32_t> minterms,
                                                     std::span<const std::uint32_t> dont_cares);
// The essential implicants in order of their first minterm, then the others chosen, ascending.
tn::Result<std::vector<Implicant>, tn::RuntimeError> minimum_cover(int n,
                                                                   std::span<const std::uint32_t> minterms,
                                                                   std::span<const std::uint32_t> dont_cares);
std::vector<Implicant> prime_implicants(std::span<const std::uint32_t> rows);  // sorted ascending

bool implicant_covers(Implicant term, std::uint32_t row);
int implicant_literals(Implicant term, int n);
// Every variable whose mask bit is 0 as a literal, the bits taken from the number of names:
// "A'·B" for (1, 4) over A, B, C; "1" for no literal.
std::string sop_term_text(Implicant term, std::span<const std::string> names);

}  // namespace ee
