// The chart kit's drawings over Boolean variables: a truth table with one or
// more value columns, and the same values as a Karnaugh map. Both only build
// the SVG body; they compute and re-solve nothing.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace tn {

struct BarSeries;

// Row r gives the first input the most significant of n bits. Entries a column
// lacks, or holds absent, show "-"; a ring outside the rows draws nothing.
std::string draw_truth_table(const std::vector<std::string>& inputs, const std::vector<BarSeries>& columns,
                             std::optional<std::size_t> ring, const std::string& title);

// Values are indexed by truth-table row; the first floor(n / 2) variables run
// down the rows, the others across, both in Gray order.
std::string draw_karnaugh_map(const std::vector<std::string>& variables,
                              const std::vector<std::optional<double>>& values,
                              std::optional<std::size_t> ring, const std::string& title);

// The low `width` bits of value, most significant first.
std::string bits_text(std::uint64_t value, std::size_t width);

}  // namespace tn
