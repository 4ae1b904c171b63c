// Quine-McCluskey, then a cover search that branches on the row with the fewest
// candidates and prunes by a bound from rows needing a term each; past its work
// budget the function is refused, not answered late.
#include "logic/sop_minimiser.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>
#include <set>
#include <unordered_set>

namespace ee {

using tn::RuntimeError;

namespace {

constexpr std::string_view middle_dot = "\u00B7";

std::vector<std::uint32_t> distinct_sorted(std::span<const std::uint32_t> rows) {
    std::vector<std::uint32_t> out(rows.begin(), rows.end());
    std::ranges::sort(out);
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::uint64_t implicant_key(Implicant t) {
    return (std::uint64_t{t.value} << 32) | t.mask;
}

}  // namespace

bool implicant_covers(Implicant term, std::uint32_t row) {
    return (row & ~term.mask) == term.value;
}

int implicant_literals(Implicant term, int n) {
    return n - std::popcount(term.mask);
}

std::string sop_term_text(Implicant term, std::span<const std::string> names) {
    const std::size_t k = names.size();
    std::string text;
    for (std::size_t i = 0; i < k; ++i) {
        const std::size_t bit = k - 1 - i;
        if (bit < 32 && ((term.mask >> bit) & 1U) != 0) continue;
        if (!text.empty()) text += middle_dot;
        text += names[i];
        if (bit >= 32 || ((term.value >> bit) & 1U) == 0) text += '\'';
    }
    return text.empty() ? "1" : text;
}

// Each pass merges two implicants of one mask that differ in one fixed bit;
// what merges with nothing is prime. The same merged term reached through
// several pairs is kept once.
std::vector<Implicant> prime_implicants(std::span<const std::uint32_t> rows) {
    std::vector<Implicant> current;
    for (const std::uint32_t row : distinct_sorted(rows)) current.push_back({row, 0});
    std::vector<Implicant> primes;
    while (!current.empty()) {
        std::unordered_set<std::uint64_t> present;
        std::uint32_t spread = 0;
        for (const Implicant& t : current) {
            present.insert(implicant_key(t));
            spread |= t.value;
        }
        std::set<Implicant> next;
        std::unordered_set<std::uint64_t> used;
        for (const Implicant& t : current) {
            for (std::uint32_t rest = spread & ~t.value & ~t.mask; rest != 0; rest &= rest - 1) {
                const std::uint32_t bit = rest & (~rest + 1);
                const Implicant partner{t.value | bit, t.mask};
                if (!present.contains(implicant_key(partner))) continue;
                next.insert({t.value, t.mask | bit});
                used.insert(implicant_key(t));
                used.insert(implicant_key(partner));
            }
        }
        for (const Implicant& t : current)
            if (!used.contains(implicant_key(t))) primes.push_back(t);
        current.assign(next.begin(), next.end());
    }
    std::ranges::sort(primes);
    return primes;
}

namespace {

std::array<int, 64> filled(int value) {
    std::array<int, 64> out{};
    out.fill(value);
    return out;
}

// The exact cover of the rows the essential implicants leave. A branch takes,
// for the uncovered row with the fewest candidates, one candidate and rules
// out those tried before it, so every cover is reached once. Rows that no
// candidate covers together each need a term of their own: their number, and
// the fewest literals of a term for each, bound what the rest must cost, and
// cut every branch that cannot beat the best cover so far.
class CoverSearch {
  public:
    CoverSearch(int n, std::vector<Implicant> candidates, std::uint64_t rows)
        : candidates_(std::move(candidates)), rows_(rows), excluded_(candidates_.size(), false) {
        for (const Implicant& t : candidates_) {
            std::uint64_t covered = 0;
            for (std::uint64_t r = rows; r != 0; r &= r - 1) {
                const auto row = static_cast<std::uint32_t>(std::countr_zero(r));
                if (implicant_covers(t, row)) covered |= std::uint64_t{1} << row;
            }
            covers_.push_back(covered);
            literals_.push_back(implicant_literals(t, n));
        }
        for (std::uint64_t r = rows; r != 0; r &= r - 1) {
            const auto row = static_cast<std::size_t>(std::countr_zero(r));
            for (std::size_t k = 0; k < candidates_.size(); ++k) {
                if (((covers_[k] >> row) & 1U) == 0) continue;
                neighbours_[row] |= covers_[k];
                row_literals_[row] = std::min(row_literals_[row], literals_[k]);
            }
            rows_by_degree_.push_back(static_cast<std::uint32_t>(row));
        }
        // The rows with the fewest neighbours first leave the most rows independent.
        std::ranges::stable_sort(rows_by_degree_, {},
                                 [&](std::uint32_t row) { return std::popcount(neighbours_[row]); });
    }

    tn::Result<std::vector<Implicant>, RuntimeError> run() {
        search(rows_);
        if (work_ > sop_search_budget)
            return tn::unexpected(
                RuntimeError::value("this function has too many prime implicants to minimize "
                                    "exactly"));
        std::vector<Implicant> chosen;
        for (const std::size_t k : best_) chosen.push_back(candidates_[k]);
        return chosen;
    }

  private:
    struct Bound {
        int terms = 0;
        int literals = 0;
    };
    Bound lower_bound(std::uint64_t uncovered) const {
        Bound bound;
        std::uint64_t blocked = 0;
        for (const std::uint32_t row : rows_by_degree_) {
            if (((uncovered >> row) & 1U) == 0 || ((blocked >> row) & 1U) != 0) continue;
            ++bound.terms;
            bound.literals += row_literals_[row];
            blocked |= neighbours_[row];
        }
        return bound;
    }

    bool is_better(const std::vector<std::size_t>& sorted, int literals) const {
        if (!found_) return true;
        if (sorted.size() != best_.size()) return sorted.size() < best_.size();
        if (literals != best_literals_) return literals < best_literals_;
        return std::ranges::lexicographical_compare(sorted, best_);  // candidates are in ascending order
    }

    void record() {
        std::vector<std::size_t> sorted = chosen_;
        std::ranges::sort(sorted);
        if (!is_better(sorted, chosen_literals_)) return;
        best_ = std::move(sorted);
        best_literals_ = chosen_literals_;
        found_ = true;
    }

    // Equal bounds go on: the order of the implicants may still decide.
    bool cannot_win(std::uint64_t uncovered) const {
        if (!found_) return false;
        const Bound rest = lower_bound(uncovered);
        const auto terms = static_cast<int>(chosen_.size()) + rest.terms;
        const auto best_terms = static_cast<int>(best_.size());
        if (terms != best_terms) return terms > best_terms;
        return chosen_literals_ + rest.literals > best_literals_;
    }

    // The uncovered row with the fewest candidates still allowed; none when one has no candidate.
    std::optional<std::uint32_t> branching_row(std::uint64_t uncovered) const {
        std::optional<std::uint32_t> chosen_row;
        int fewest = 0;
        for (std::uint64_t r = uncovered; r != 0; r &= r - 1) {
            const auto row = static_cast<std::uint32_t>(std::countr_zero(r));
            int count = 0;
            for (std::size_t k = 0; k < candidates_.size(); ++k)
                if (!excluded_[k] && ((covers_[k] >> row) & 1U) != 0) ++count;
            if (count == 0) return std::nullopt;
            if (!chosen_row || count < fewest) {
                chosen_row = row;
                fewest = count;
            }
        }
        return chosen_row;
    }

    void search(std::uint64_t uncovered) {
        // A node costs a look at every candidate for every uncovered row.
        work_ += candidates_.size() * static_cast<std::uint64_t>(std::popcount(uncovered)) + 1;
        if (work_ > sop_search_budget) return;
        if (uncovered == 0) {
            record();
            return;
        }
        if (cannot_win(uncovered)) return;
        const std::optional<std::uint32_t> row = branching_row(uncovered);
        if (!row) return;
        std::vector<std::size_t> tried;
        for (std::size_t k = 0; k < candidates_.size(); ++k) {
            if (excluded_[k] || ((covers_[k] >> *row) & 1U) == 0) continue;
            chosen_.push_back(k);
            chosen_literals_ += literals_[k];
            search(uncovered & ~covers_[k]);
            chosen_literals_ -= literals_[k];
            chosen_.pop_back();
            excluded_[k] = true;
            tried.push_back(k);
            if (work_ > sop_search_budget) break;
        }
        for (const std::size_t k : tried) excluded_[k] = false;
    }

    std::vector<Implicant> candidates_;
    std::uint64_t rows_;
    std::vector<bool> excluded_;
    std::vector<std::uint64_t> covers_;
    std::vector<int> literals_;
    std::array<std::uint64_t, 64> neighbours_{};     // by row: every row that a candidate for it also covers
    std::array<int, 64> row_literals_ = filled(64);  // by row: the fewest literals of a candidate for it
    std::vector<std::uint32_t> rows_by_degree_;
    std::vector<std::size_t> chosen_;
    int chosen_literals_ = 0;
    std::vector<std::size_t> best_;
    int best_literals_ = 0;
    bool found_ = false;
    std::uint64_t work_ = 0;
};

RuntimeError too_many_variables() {
    return RuntimeError::value("exact minimization is offered for up to " +
                               std::to_string(sop_max_variables) + " variables");
}

}  // namespace

tn::Result<std::vector<Implicant>, RuntimeError> minimum_cover(int n, std::span<const std::uint32_t> minterms,
                                                               std::span<const std::uint32_t> dont_cares) {
    if (n < 0 || n > sop_max_variables) return tn::unexpected(too_many_variables());
    const std::vector<std::uint32_t> ones = distinct_sorted(minterms);
    if (ones.empty()) return std::vector<Implicant>{};
    std::vector<std::uint32_t> all = ones;
    for (const std::uint32_t row : dont_cares)
        if (!std::ranges::binary_search(ones, row)) all.push_back(row);
    const std::vector<Implicant> primes = prime_implicants(all);

    std::vector<Implicant> essential;
    for (const std::uint32_t row : ones) {
        std::optional<Implicant> only;
        int count = 0;
        for (const Implicant& p : primes)
            if (implicant_covers(p, row) && ++count == 1) only = p;
        if (count == 1 && std::ranges::find(essential, *only) == essential.end()) essential.push_back(*only);
    }
    std::uint64_t rest = 0;
    for (const std::uint32_t row : ones)
        if (std::ranges::none_of(essential, [&](Implicant e) { return implicant_covers(e, row); }))
            rest |= std::uint64_t{1} << row;
    if (rest == 0) return essential;

    // A prime that covers no remaining row is never part of a smallest cover.
    std::vector<Implicant> others;
    for (const Implicant& p : primes) {
        if (std::ranges::find(essential, p) != essential.end()) continue;
        bool useful = false;
        for (std::uint64_t r = rest; r != 0 && !useful; r &= r - 1)
            useful = implicant_covers(p, static_cast<std::uint32_t>(std::countr_zero(r)));
        if (useful) others.push_back(p);
    }
    CoverSearch search(n, std::move(others), rest);
    TN_TRY(auto chosen, search.run());
    essential.insert(essential.end(), chosen.begin(), chosen.end());
    return essential;
}

tn::Result<MinimalSop, RuntimeError> minimal_sop(int n, std::span<const std::string> names,
                                                 std::span<const std::uint32_t> minterms,
                                                 std::span<const std::uint32_t> dont_cares) {
    TN_TRY(auto cover, minimum_cover(n, minterms, dont_cares));
    if (cover.empty()) return MinimalSop{"0", 0, 0};
    const std::uint32_t full_mask = (std::uint32_t{1} << n) - 1;
    if (std::ranges::any_of(cover, [&](Implicant t) { return t.mask == full_mask; }))
        return MinimalSop{"1", 1, 0};
    std::vector<std::string> texts;
    int literals = 0;
    for (const Implicant& t : cover) {
        texts.push_back(sop_term_text(t, names));
        literals += implicant_literals(t, n);
    }
    // The order of the terms depends on their texts alone, never on how the cover was found.
    std::ranges::sort(texts);
    std::string text;
    for (const std::string& t : texts) {
        if (!text.empty()) text += " + ";
        text += t;
    }
    return MinimalSop{std::move(text), static_cast<int>(cover.size()), literals};
}

}  // namespace ee
