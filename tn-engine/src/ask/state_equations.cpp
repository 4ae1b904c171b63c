// "x' = [0 1; -3 -4]x + [0; 1]u, y = [1 0]x": a state-space model written as its two equations with the
// matrices in place of their names. Each term is a written matrix times a one-letter signal, x the state
// and u the input.
#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "ask/value_placer.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"

namespace tn {
namespace {

struct SignalTerm {
    std::size_t matrix = 0;  // the List token
    char signal = 0;         // 'x' or 'u'
};

struct WrittenEquation {
    std::vector<SignalTerm> terms{};
    std::size_t first = 0;  // the equation's tokens, the signal on the left to the last term's
    std::size_t last = 0;
};

// The terms from p on, "[0 1; -3 -4]x + [0; 1]u", ending at the first token that continues none.
WrittenEquation matrix_terms(const std::vector<QuestionToken>& t, std::size_t first, std::size_t p) {
    WrittenEquation equation{{}, first, p};
    while (p + 1 < t.size() && t[p].kind == TokenKind::List && t[p + 1].kind == TokenKind::Word &&
           !t[p + 1].space_before && (t[p + 1].lower == "x" || t[p + 1].lower == "u")) {
        equation.terms.push_back(SignalTerm{p, t[p + 1].lower.front()});
        equation.last = p + 2;
        if (p + 2 >= t.size() || t[p + 2].text != "+") break;
        p += 3;
    }
    return equation;
}

// "x' = ..." or "ẋ = ...", and "y = ...": the equation of the signal named, if written with matrices.
std::optional<WrittenEquation> equation_of(const std::vector<QuestionToken>& t, std::string_view left) {
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        std::size_t equals = i + 1;
        if (left == "x") {
            const bool primed = t[i].lower == "x" && t[i + 1].text == "'" && !t[i + 1].space_before;
            if (primed) equals = i + 2;
            if (!primed && t[i].lower != "ẋ") continue;
        } else if (t[i].lower != left) {
            continue;
        }
        if (equals + 1 >= t.size() || t[equals].text != "=") continue;
        WrittenEquation equation = matrix_terms(t, i, equals + 1);
        if (!equation.terms.empty()) return equation;
    }
    return std::nullopt;
}

const SignalTerm* term_of(const WrittenEquation& equation, char signal) {
    const auto found = std::ranges::find(equation.terms, signal, &SignalTerm::signal);
    return found == equation.terms.end() ? nullptr : &*found;
}

const InputSpec* open_input(const PlacerState& s, std::string_view symbol) {
    const auto found = std::ranges::find(s.procedure.inputs, symbol, &InputSpec::symbol);
    if (found == s.procedure.inputs.end() || s.placed_values.contains(found->symbol)) return nullptr;
    return &*found;
}

void place_term(PlacerState& s, std::string_view symbol, const SignalTerm* term) {
    const InputSpec* input = open_input(s, symbol);
    if (input == nullptr || term == nullptr) return;
    // "+ [2]u": a feedthrough of one entry is that number.
    if (input->type == InputType::Number) {
        const std::optional<JsonValue> list = parse_number_list(s.tokens[term->matrix].text);
        if (!list || list->items().size() != 1) return;
        if (const std::optional<double> x = json_finite_number(list->items().front()))
            s.placed_values.insert_or_assign(input->symbol, InputValue::floating(*x));
        return;
    }
    if (std::optional<InputValue> value = assigned_value(s, *input, term->matrix))
        s.placed_values.insert_or_assign(input->symbol, std::move(*value));
}

void use_equation(PlacerState& s, const WrittenEquation& equation) {
    for (std::size_t k = equation.first; k < equation.last; ++k) s.used_tokens[k] = true;
    s.written_words.insert(s.tokens[equation.first].lower);
    for (const SignalTerm& term : equation.terms) s.written_words.insert(std::string(1, term.signal));
}

}  // namespace

void place_state_equations(PlacerState& s) {
    // Only a model given by its matrices is written so: most capabilities are passed at a look.
    if (std::ranges::none_of(s.procedure.inputs,
                             [](const InputSpec& input) { return input.type == InputType::Matrix; }))
        return;
    const std::vector<QuestionToken>& t = s.tokens;
    if (const std::optional<WrittenEquation> state = equation_of(t, "x")) {
        place_term(s, "A", term_of(*state, 'x'));
        place_term(s, "B", term_of(*state, 'u'));
        use_equation(s, *state);
    }
    if (const std::optional<WrittenEquation> output = equation_of(t, "y")) {
        place_term(s, "C", term_of(*output, 'x'));
        place_term(s, "D", term_of(*output, 'u'));
        // "y = [1 0]x" has no input term: the feedthrough is 0 as written.
        if (const InputSpec* d = open_input(s, "D");
            d != nullptr && d->type == InputType::Number && term_of(*output, 'u') == nullptr)
            s.placed_values.insert_or_assign(d->symbol, InputValue::floating(0.0));
        use_equation(s, *output);
    }
}

}  // namespace tn
