// Nodal and mesh equations written out as textbooks write them, "0.6 V1 - 0.2 V2 = 4 and
// -0.2 V1 + 0.5 V2 = 1": the coefficients of the unknowns, row by row, are the matrix and the
// right-hand sides the vector, for a capability that takes one matrix and one vector.
#include <algorithm>
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ask/value_placer.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/ascii_text.hpp"

namespace tn {
namespace {

// More unknowns than the matrices a question holds in practice; the vector input takes at most 30.
constexpr std::size_t unknowns_max = 12;

struct Unknown {
    std::string letters;  // lower case: "v" of V1
    int index = 0;        // 1 of V1
};

// "V1", "I2", "x3": letters, then the unknown's number.
std::optional<Unknown> unknown_of(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return std::nullopt;
    const std::string& w = t.lower;
    const auto digits =
        std::ranges::find_if(w, [](char c) { return ascii_is_digit(static_cast<unsigned char>(c)); });
    if (digits == w.begin() || digits == w.end() || w.end() - digits > 2 ||
        !std::all_of(w.begin(), digits,
                     [](char c) { return ascii_is_letter(static_cast<unsigned char>(c)); }) ||
        !std::all_of(digits, w.end(), [](char c) { return ascii_is_digit(static_cast<unsigned char>(c)); }) ||
        digits - w.begin() > 2)
        return std::nullopt;
    const int index = std::stoi(std::string(digits, w.end()));
    if (index < 1) return std::nullopt;
    return Unknown{std::string(w.begin(), digits), index};
}

struct WrittenEquation {
    std::size_t first = 0;
    std::size_t last = 0;  // one past the right-hand side
    std::map<int, double> coefficients;
    double rhs = 0.0;
    std::string letters;
};

// One equation from p: terms "[+|-] [c [*]] X" until "=", then a number.
std::optional<WrittenEquation> equation_at(const std::vector<QuestionToken>& tokens, std::size_t p) {
    WrittenEquation e{p, p, {}, 0.0, {}};
    bool first_term = true;
    while (p < tokens.size()) {
        double sign = 1.0;
        if (is_symbol(tokens[p], "+") || is_symbol(tokens[p], "-")) {
            if (first_term && is_symbol(tokens[p], "+")) return std::nullopt;
            sign = is_symbol(tokens[p], "-") ? -1.0 : 1.0;
            ++p;
        } else if (!first_term) {
            break;
        }
        if (p >= tokens.size()) return std::nullopt;
        double c = 1.0;
        if (tokens[p].kind == TokenKind::Number) {
            c = tokens[p].number;
            ++p;
            if (p < tokens.size() && is_symbol(tokens[p], "*")) ++p;
        }
        if (p >= tokens.size()) return std::nullopt;
        const std::optional<Unknown> x = unknown_of(tokens[p]);
        if (!x || (!e.letters.empty() && x->letters != e.letters)) return std::nullopt;
        e.letters = x->letters;
        e.coefficients[x->index] += sign * c;
        ++p;
        first_term = false;
    }
    if (first_term || p + 1 >= tokens.size() || !is_symbol(tokens[p], "=") ||
        tokens[p + 1].kind != TokenKind::Number)
        return std::nullopt;
    e.rhs = tokens[p + 1].number;
    e.last = p + 2;
    return e;
}

}  // namespace

void place_linear_equations(PlacerState& s) {
    const auto of_type = [&](InputType type) {
        return std::ranges::find(s.procedure.inputs, type, &InputSpec::type);
    };
    const auto matrix = of_type(InputType::Matrix);
    const auto vector = of_type(InputType::Vector);
    if (matrix == s.procedure.inputs.end() || vector == s.procedure.inputs.end() ||
        std::ranges::count(s.procedure.inputs, InputType::Matrix, &InputSpec::type) != 1 ||
        std::ranges::count(s.procedure.inputs, InputType::Vector, &InputSpec::type) != 1)
        return;
    const std::vector<QuestionToken>& tokens = s.tokens;
    // Most questions write no "=" after an unknown: they are passed at a look.
    if (std::ranges::none_of(tokens, [](const QuestionToken& t) { return is_symbol(t, "="); })) return;
    std::vector<WrittenEquation> equations;
    for (std::size_t p = 0; p < tokens.size();) {
        const bool opens = p == 0 || tokens[p - 1].kind != TokenKind::Number;
        std::optional<WrittenEquation> e = opens && !s.used_tokens[p] ? equation_at(tokens, p) : std::nullopt;
        if (!e || (!equations.empty() && e->letters != equations.front().letters)) {
            ++p;
            continue;
        }
        p = e->last;
        equations.push_back(std::move(*e));
    }
    if (equations.size() < 2 || equations.size() > unknowns_max) return;
    std::vector<int> unknowns;
    for (const WrittenEquation& e : equations)
        for (const auto& [index, c] : e.coefficients)
            if (std::ranges::find(unknowns, index) == unknowns.end()) unknowns.push_back(index);
    std::ranges::sort(unknowns);
    // As many equations as unknowns, or the system is not the square one the capability solves.
    if (unknowns.size() != equations.size()) return;
    std::vector<JsonValue> rows;
    std::vector<JsonValue> rhs;
    for (const WrittenEquation& e : equations) {
        std::vector<JsonValue> row;
        for (const int index : unknowns) {
            const auto found = e.coefficients.find(index);
            row.push_back(
                JsonValue::number_or_null(found == e.coefficients.end() ? 0.0 : found->second + 0.0));
        }
        rows.push_back(JsonValue::array(std::move(row)));
        rhs.push_back(JsonValue::number_or_null(e.rhs));
        for (std::size_t p = e.first; p < e.last; ++p) s.used_tokens[p] = 1;
    }
    // "Determine V1 and V2": the unknowns asked are the solution, which the first result holds whole.
    for (const WrittenEquation& e : equations)
        for (std::size_t p = e.first; p < e.last; ++p)
            if (tokens[p].kind == TokenKind::Word) s.written_words.insert(tokens[p].lower);
    if (!s.procedure.outputs.empty()) s.referred_target = s.procedure.outputs.front().symbol;
    s.equation_unknowns = equations.front().letters;
    s.placed_values.insert_or_assign(matrix->symbol, InputValue::list(JsonValue::array(std::move(rows))));
    s.placed_values.insert_or_assign(vector->symbol, InputValue::list(JsonValue::array(std::move(rhs))));
}

}  // namespace tn
