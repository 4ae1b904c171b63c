#include "network/nodal_analysis.hpp"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "network/dense_solve.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

constexpr double negligible_factor = 1e-12;

std::optional<double> NodalSolution::voltage_of(const std::string& node) const {
    if (node == ground_node) return 0.0;
    const auto it = index.find(node);
    if (it == index.end()) return std::nullopt;
    return voltages[it->second];
}

namespace {

// The sort key (0, int(name), "") of a name made of digits, else (1, 0, name);
// the integer is kept as its decimal digits without leading zeros.
struct NodeKey {
    bool is_number;
    std::string digits;
};

bool is_ascii(std::string_view s) {
    return std::ranges::all_of(s, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

tn::Result<NodeKey, RuntimeError> node_key(const std::string& name) {
    if (is_ascii(name)) {
        if (name.empty() || !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; }))
            return NodeKey{false, {}};
        const std::size_t first = name.find_first_not_of('0');
        return NodeKey{true, first == std::string::npos ? std::string() : name.substr(first)};
    }
    // Other scripts' digits: isdigit() and int() are the runtime's, and a digit
    // that int() cannot read (a superscript) stops the sort with its error.
    const RuntimeValue text = tn::make_str(name);
    TN_TRY(auto digit, tn::call_method(text, "isdigit", {}));
    if (!tn::value_truthy(digit)) return NodeKey{false, {}};
    TN_TRY(auto number, tn::builtin_int(text));
    std::string digits = tn::value_str(number);
    if (digits == "0") digits.clear();
    return NodeKey{true, std::move(digits)};
}

bool key_less(const NodeKey& a, const std::string& name_a, const NodeKey& b, const std::string& name_b) {
    if (a.is_number != b.is_number) return a.is_number;
    if (a.is_number) {
        if (a.digits.size() != b.digits.size()) return a.digits.size() < b.digits.size();
        return a.digits < b.digits;
    }
    return name_a < name_b;  // UTF-8 bytes sort as code points
}

tn::Result<std::vector<std::string>, RuntimeError> node_order(const Netlist& elements) {
    std::vector<std::string> nodes;
    std::unordered_set<std::string_view> seen;
    for (const NetlistElement& e : elements)
        for (const std::string* node : {&e.first, &e.second})
            if (*node != ground_node && seen.insert(*node).second) nodes.push_back(*node);
    std::vector<NodeKey> keys;
    keys.reserve(nodes.size());
    for (const std::string& node : nodes) {
        TN_TRY(auto key, node_key(node));
        keys.push_back(std::move(key));
    }
    std::vector<std::size_t> order(nodes.size());
    for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
    std::ranges::stable_sort(
        order, [&](std::size_t a, std::size_t b) { return key_less(keys[a], nodes[a], keys[b], nodes[b]); });
    std::vector<std::string> sorted;
    sorted.reserve(nodes.size());
    for (std::size_t k : order) sorted.push_back(std::move(nodes[k]));
    return sorted;
}

// The runtime's max of magnitudes (the first of equals, NaN only in first
// place), 0.0 for none.
double largest_magnitude(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    double best = std::fabs(values.front());
    for (std::size_t k = 1; k < values.size(); ++k)
        if (best < std::fabs(values[k])) best = std::fabs(values[k]);
    return best;
}

void clean_negligible(std::vector<double>& values) {
    const double threshold = negligible_factor * largest_magnitude(values);
    for (double& v : values)
        if (std::fabs(v) <= threshold) v = 0.0;  // a -0.0 becomes 0.0 too
}

// Kirchhoff's current law at every node, then one constraint per voltage
// source; ground has no unknown, so its terms are left out.
class MnaSystem {
  public:
    MnaSystem(std::size_t nodes, std::size_t sources)
        : n_(nodes), size_(nodes + sources), m_(size_ * (size_ + 1), 0.0) {}
    void add(std::optional<std::size_t> i, std::optional<std::size_t> j, double v) {
        if (i && j) at(*i, *j) = at(*i, *j) + v;
    }
    double& at(std::size_t i, std::size_t j) { return m_[i * (size_ + 1) + j]; }
    double& rhs(std::size_t i) { return at(i, size_); }
    std::size_t source_row(std::size_t k) const { return n_ + k; }
    std::size_t size() const { return size_; }
    std::vector<double> take() { return std::move(m_); }

  private:
    std::size_t n_;
    std::size_t size_;
    std::vector<double> m_;
};

}  // namespace

tn::Result<NodalSolution, RuntimeError> mna_solve(const Netlist& elements) {
    NodalSolution solution;
    TN_TRY(solution.nodes, node_order(elements));
    solution.index.reserve(solution.nodes.size());
    for (std::size_t k = 0; k < solution.nodes.size(); ++k) solution.index.emplace(solution.nodes[k], k);
    const auto place = [&](const std::string& node) -> std::optional<std::size_t> {
        const auto it = solution.index.find(node);
        if (it == solution.index.end()) return std::nullopt;
        return it->second;
    };
    struct Terminals {
        std::optional<std::size_t> a, b;
    };
    std::vector<Terminals> terminals;
    terminals.reserve(elements.size());
    std::vector<std::size_t> sources;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        terminals.push_back({place(elements[k].first), place(elements[k].second)});
        if (elements[k].kind == ElementKind::VoltageSource) sources.push_back(k);
    }
    const std::size_t n = solution.nodes.size();
    MnaSystem system(n, sources.size());
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const NetlistElement& e = elements[k];
        const auto [ia, ib] = terminals[k];
        switch (e.kind) {
            case ElementKind::Resistor: {
                if (e.value == 0.0) return tn::unexpected(RuntimeError::zero_division());
                const double g = 1.0 / e.value;
                system.add(ia, ia, g);
                system.add(ib, ib, g);
                system.add(ia, ib, -g);
                system.add(ib, ia, -g);
                break;
            }
            case ElementKind::CurrentSource:
                if (ia) system.rhs(*ia) = system.rhs(*ia) - e.value;
                if (ib) system.rhs(*ib) = system.rhs(*ib) + e.value;
                break;
            case ElementKind::VoltageSource: break;  // after every resistor and current source
        }
    }
    for (std::size_t k = 0; k < sources.size(); ++k) {
        const NetlistElement& e = elements[sources[k]];
        const std::size_t r = system.source_row(k);
        const auto [ia, ib] = terminals[sources[k]];
        if (ia) {
            system.at(*ia, r) = system.at(*ia, r) + 1.0;
            system.at(r, *ia) = system.at(r, *ia) + 1.0;
        }
        if (ib) {
            system.at(*ib, r) = system.at(*ib, r) - 1.0;
            system.at(r, *ib) = system.at(r, *ib) - 1.0;
        }
        system.rhs(r) = e.value;
    }
    const std::size_t size = system.size();
    TN_TRY(auto x, solve_real_augmented(system.take(), size));
    solution.voltages.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    solution.source_currents.assign(x.begin() + static_cast<std::ptrdiff_t>(n), x.end());
    clean_negligible(solution.voltages);
    clean_negligible(solution.source_currents);
    for (std::size_t k : sources) solution.source_names.push_back(elements[k].name);
    return solution;
}

RuntimeValue nodal_voltages_dict(const NodalSolution& solution, bool with_ground) {
    std::vector<tn::DictItem> items;
    items.reserve(solution.nodes.size() + 1);
    if (with_ground) items.emplace_back(tn::make_str(ground_node), RuntimeValue::floating(0.0));
    for (std::size_t k = 0; k < solution.nodes.size(); ++k)
        items.emplace_back(tn::make_str(solution.nodes[k]), RuntimeValue::floating(solution.voltages[k]));
    return tn::make_dict(std::move(items));
}

RuntimeValue nodal_currents_dict(const NodalSolution& solution) {
    std::vector<tn::DictItem> items;
    items.reserve(solution.source_names.size());
    for (std::size_t k = 0; k < solution.source_names.size(); ++k)
        items.emplace_back(tn::make_str(solution.source_names[k]),
                           RuntimeValue::floating(solution.source_currents[k]));
    return tn::make_dict(std::move(items));
}

}  // namespace ee
