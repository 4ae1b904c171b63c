// One input of a capability after coercion by its input specification: the
// form in which a procedure receives it (numbers already in SI units).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace tn {

struct Edge {
    std::string u;  // the first node's name
    std::string v;  // the second node's name
    std::optional<double> weight;
};

// The variants in this order: Number, Integer, Text (choices too), Boolean, Vector, Matrix, Edges.
struct TypedNumber {
    double si;
};
using TypedMatrix = std::vector<std::vector<double>>;
using TypedInput = std::variant<TypedNumber, std::int64_t, std::string, bool, std::vector<double>,
                                TypedMatrix, std::vector<Edge>>;

}  // namespace tn
