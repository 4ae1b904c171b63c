// Every function of four variables, and every function of three with
// don't-cares, against the smallest covers found by brute force: a search over
// unions of product terms, independent of prime implicants.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "logic/sop_minimiser.hpp"
#include "logic/sop_verification.hpp"

namespace {

struct Cost {
    int terms = -1;  // -1: not reached
    int literals = 0;
};

// For every set of rows of n variables, the fewest terms and then literals of a sum of products that
// is 1 exactly there. Breadth first by the number of terms: a smallest cover of k terms without any
// one of them is a smallest cover of k - 1 terms of what remains, so each layer extends the last.
std::vector<Cost> smallest_covers(int n) {
    const std::uint32_t rows = 1U << n;
    std::vector<std::uint32_t> cube_rows;
    std::vector<int> cube_literals;
    for (std::uint32_t mask = 0; mask < rows; ++mask) {
        for (std::uint32_t value = 0; value < rows; ++value) {
            if ((value & mask) != 0) continue;
            std::uint32_t set = 0;
            for (std::uint32_t r = 0; r < rows; ++r)
                if ((r & ~mask) == value) set |= 1U << r;
            cube_rows.push_back(set);
            cube_literals.push_back(n - std::popcount(mask));
        }
    }
    std::vector<Cost> best(std::size_t{1} << rows);
    best[0] = {0, 0};
    std::vector<std::uint32_t> layer{0};
    for (int k = 0; !layer.empty(); ++k) {
        std::vector<std::uint32_t> next;
        for (const std::uint32_t f : layer) {
            for (std::size_t c = 0; c < cube_rows.size(); ++c) {
                const std::uint32_t g = f | cube_rows[c];
                Cost& cost = best[g];
                const int literals = best[f].literals + cube_literals[c];
                if (cost.terms == -1) {
                    cost = {k + 1, literals};
                    next.push_back(g);
                } else if (cost.terms == k + 1 && literals < cost.literals) {
                    cost.literals = literals;
                }
            }
        }
        layer = std::move(next);
    }
    return best;
}

std::vector<std::uint32_t> rows_in(std::uint32_t set, int n) {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t r = 0; r < (1U << n); ++r)
        if ((set >> r) & 1U) rows.push_back(r);
    return rows;
}

const std::vector<std::string> names{"A", "B", "C", "D"};

// FNV-1a over each answer's text and a line feed, in the order the functions are taken.
void fold_text(std::uint64_t& hash, std::string_view text) {
    for (const char c : std::string(text) + "\n") {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3U;
    }
}
constexpr std::uint64_t fnv_offset = 0xcbf29ce484222325U;

// The answer reads back to the function and states the counts of its own text.
void expect_sound(const ee::MinimalSop& sop, int n, const std::vector<std::uint32_t>& ones,
                  const std::vector<std::uint32_t>& free_rows) {
    const auto agreement =
        ee::evaluate_sop(sop.text, std::span(names).first(static_cast<std::size_t>(n)), ones, free_rows);
    ASSERT_TRUE(agreement) << sop.text;
    EXPECT_EQ(agreement->wrong, 0) << sop.text;
    EXPECT_EQ(agreement->terms, sop.terms) << sop.text;
    EXPECT_EQ(agreement->literals, sop.literals) << sop.text;
}

// The texts, tie order included, hash to what python3 gives for a literal reading of the rules
// (all-pairs merging, the essential implicants, then every combination of the others by size).
TEST(ExhaustiveMinimisation, EveryFunctionOfFourVariables) {
    const std::vector<Cost> best = smallest_covers(4);
    int failures = 0;
    std::uint64_t texts = fnv_offset;
    for (std::uint32_t f = 0; f < 65536 && failures < 10; ++f) {
        const std::vector<std::uint32_t> ones = rows_in(f, 4);
        const auto sop = ee::minimal_sop(4, names, ones, {});
        ASSERT_TRUE(sop);
        const bool smallest = sop->terms == best[f].terms && sop->literals == best[f].literals;
        EXPECT_TRUE(smallest) << "function " << f << ": " << sop->text << " against " << best[f].terms
                              << " terms, " << best[f].literals << " literals";
        expect_sound(*sop, 4, ones, {});
        fold_text(texts, sop->text);
        if (!smallest || ::testing::Test::HasFailure()) ++failures;
    }
    EXPECT_EQ(texts, 0x25730b3462f66694U);
}

// Each row a minterm, a don't-care or 0: the smallest cover is the smallest over every
// function that is 1 on the minterms and 0 off the don't-cares.
TEST(ExhaustiveMinimisation, EveryFunctionOfThreeVariablesWithDontCares) {
    const std::vector<Cost> best = smallest_covers(3);
    int failures = 0;
    std::uint64_t texts = fnv_offset;
    for (int code = 0; code < 6561 && failures < 10; ++code) {
        std::uint32_t ones_set = 0;
        std::uint32_t free_set = 0;
        for (int r = 0, c = code; r < 8; ++r, c /= 3) {
            if (c % 3 == 1) ones_set |= 1U << r;
            if (c % 3 == 2) free_set |= 1U << r;
        }
        Cost target{1000, 1000};
        for (std::uint32_t extra = free_set;; extra = (extra - 1) & free_set) {
            const Cost& cost = best[ones_set | extra];
            if (cost.terms < target.terms || (cost.terms == target.terms && cost.literals < target.literals))
                target = cost;
            if (extra == 0) break;
        }
        const std::vector<std::uint32_t> ones = rows_in(ones_set, 3);
        const std::vector<std::uint32_t> free_rows = rows_in(free_set, 3);
        const auto sop = ee::minimal_sop(3, std::span(names).first(3), ones, free_rows);
        ASSERT_TRUE(sop);
        const bool smallest = sop->terms == target.terms && sop->literals == target.literals;
        EXPECT_TRUE(smallest) << "minterms " << ones_set << " don't-cares " << free_set << ": " << sop->text;
        expect_sound(*sop, 3, ones, free_rows);
        fold_text(texts, sop->text);
        if (!smallest) ++failures;
    }
    EXPECT_EQ(texts, 0x541d8684d53e4eb2U);  // python3, the same literal reading
}

}  // namespace
