// The route in its steps: read the inputs onto symbols, fill defaults, settle
// the target, evaluate; a value with fewer than five certain digits is refused
// rather than shown.
#include "engine/relation_route.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "coerce/coerce.hpp"
#include "engine/input_quantities.hpp"
#include "engine/relation_eval.hpp"
#include "engine/relation_text.hpp"
#include "pack/pack.hpp"
#include "py/value_text.hpp"
#include "tn/ascii_text.hpp"
#include "tn/format.hpp"
#include "tn/panic.hpp"
#include "tn/subject_model.hpp"
#include "units/units.hpp"

namespace tn {

namespace {

// Turns named inputs into a finished answer, with one RouteState carrying the SI values, their
// display texts, their order and the assumptions from step to step. Inputs go in first, then the
// target name is resolved, and only then do defaults fill gaps, so a default can neither replace
// an input nor bind the target. With exactly one symbol left unbound the relation is solved, and
// the result is put back into its terms as a check before it is shown. Each refusal replaces the
// whole answer and ends the call, so later steps can rely on what earlier ones established.
bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// "V (voltage/output, V), R (resistance, ohm)": what the messages about
// unknown names offer instead.
std::string symbol_list(const Relation& relation, const Pack& pack) {
    std::vector<std::string> parts;
    parts.reserve(relation.symbols.size());
    for (const RelationSymbol& s : relation.symbols)
        parts.push_back(fmt::format("{} ({}{}, {})", s.name, spaced_kind_name(s.kind),
                                    s.role == "plain" ? "" : "/" + s.role, kind_unit(pack, s.kind)));
    return text_join(parts, ", ");
}

std::string phrase_of(const RelationSymbol& s) {
    return s.desc.empty() ? spaced_kind_name(s.kind) : s.desc;
}

// The working state of one call.
struct RouteState {
    // SI values by symbol. The target is not in here while it is being solved for, which is how an
    // unknown is recognised.
    VarMap values;
    // Display text by symbol, used in failure sentences and in the answer's rows; a default has
    // its note here instead of a number.
    RawTexts raw;
    // Symbols in the order they were first set, inputs before defaults. Each name in it is bound
    // in values, because set is what adds it.
    std::vector<std::string> given_order;
    std::vector<std::string> assumptions;

    // The order is extended before the value is stored, since afterwards the symbol would always
    // look known. Two inputs that resolve to the same symbol leave one entry in the order, and the
    // later value wins.
    void set(const std::string& symbol, double x) {
        if (!values.contains(symbol)) given_order.push_back(symbol);
        values.insert_or_assign(symbol, x);
    }
};

// Reads one input onto its symbol, as a procedure's quantity input is read;
// messages name the input as given. An answer when it fails.
std::optional<Answer> read_input(RouteState& state, const Pack& pack, const Relation& relation,
                                 const NamedInput& input) {
    const std::optional<std::string> symbol = resolve_target(relation.symbols, pack, input.name);
    if (!symbol)
        return answer_with_outcome(
            outcome::invalid_input,
            fmt::format("'{}' is not an input of {}. It takes: {}.", input_excerpt(input.name), relation.key,
                        symbol_list(relation, pack)));
    // The symbol is dereferenced without a null test, which relies on resolve_target returning
    // only names found in relation.symbols.
    const auto kind = pack.kinds.find(find_symbol(relation.symbols, *symbol)->kind);
    if (kind == pack.kinds.end())
        return internal_error_answer();  // a pack defect: every symbol's kind is declared
    const std::optional<QuantityReading> reading = split_quantity(input.value, kind->second.unit);
    if (!reading) return unreadable_quantity_answer(input.value, kind->second, input.name);
    const auto unit = parse_unit(reading->unit);
    if (!unit) return unreadable_quantity_answer(input.value, kind->second, input.name);
    // Compared before converting, so a readable unit of the wrong dimension, such as metres for a
    // voltage, never reaches the state as a number.
    if (!(unit->dimension == kind->second.dimension))
        return wrong_unit_answer(input.name, kind->second, reading->unit);
    state.set(*symbol, quantity_si(*reading, *unit, kind->second.difference));
    // The display text is rebuilt from the parsed number and unit rather than copied from the
    // input. Trimming matters when the unit is empty: 12 with no unit would otherwise read "12 "
    // with a trailing space.
    std::string raw = number_text(reading->number, number_text_value_digits);
    raw += ' ';
    raw += reading->unit;
    state.raw.insert_or_assign(*symbol, std::string(ascii_trim(raw)));
    return std::nullopt;
}

// Defaults fill the symbols left out, never the target; a default whose unit
// does not read leaves its symbol unknown, and step by step it is asked for.
void apply_defaults(RouteState& state, const Pack& pack, const Relation& relation,
                    const std::optional<std::string>& target) {
    for (const RelationSymbol& s : relation.symbols) {
        // The target is skipped even if it has a default, because a bound target would no longer
        // count as unknown. With no target named, every readable default applies, so a symbol
        // filled here cannot be chosen as the target later.
        if (!s.default_value || state.values.contains(s.name) || (target && s.name == *target)) continue;
        const SymbolDefault& d = *s.default_value;
        const auto unit = parse_unit(d.unit);
        if (!unit) continue;
        const auto kind = pack.kinds.find(s.kind);
        state.set(s.name, unit_to_si(d.value, *unit, kind != pack.kinds.end() && kind->second.difference));
        // The row text marks the value as a default, so it is not mistaken for something the user
        // typed.
        state.raw.insert_or_assign(s.name, "default: " + d.assumption.value_or(""));
        state.assumptions.push_back(d.assumption ? *d.assumption : "default " + s.name);
    }
}

// Groups the failures by what the user can do: choose between values, accept a limit of the
// arithmetic, or correct the inputs.
std::string_view failure_outcome(DomainFailureKind kind) {
    switch (kind) {
        case DomainFailureKind::SeveralValues: return outcome::ambiguous;
        case DomainFailureKind::OutOfRange:
        case DomainFailureKind::Cancellation: return outcome::out_of_scope;
        case DomainFailureKind::InputViolates:
        case DomainFailureKind::ResultViolates:
        case DomainFailureKind::NoRealValue:
        case DomainFailureKind::ImpossibleMagnitude: return outcome::invalid_input;
    }
    // Reached only by a value outside the enumerators. The switch has no default label, so
    // compilers that check enum switches can point out a kind added later.
    throw Panic("failure_outcome: invalid DomainFailureKind");
}

// Stands in when the failure names a symbol the relation does not have.
std::string short_failure_text(const Relation& relation, const DomainFailure& f) {
    // Also used when a failure that should list values has none, since domain_failure_message
    // returns an empty text then too.
    switch (f.kind) {
        case DomainFailureKind::InputViolates: {
            const RelationSymbol* s = find_symbol(relation.symbols, f.symbol);
            return fmt::format(
                "{} = {} violates '{}'.", f.symbol,
                number_text(f.values.empty() ? 0.0 : f.values.front(), number_text_value_digits),
                s == nullptr ? std::string_view() : sign_rule_name(s->sign));
        }
        case DomainFailureKind::SeveralValues:
            return fmt::format("{} admissible values for {} ({}); the branch is not determined.",
                               f.values.size(), f.symbol, text_join(values_text6(f.values), ", "));
        case DomainFailureKind::Cancellation: return fmt::format("{} cannot be computed reliably.", f.symbol);
        case DomainFailureKind::ResultViolates:
        case DomainFailureKind::NoRealValue:
        case DomainFailureKind::OutOfRange:
        case DomainFailureKind::ImpossibleMagnitude:
            return fmt::format("no admissible real value for {}.", f.symbol);
    }
    throw Panic("short_failure_text: invalid DomainFailureKind");
}

// Keeps the target and the bound inputs on the refusal, so a caller still sees what was asked and
// with which SI values.
Answer failed_answer(std::string_view code, const Relation& relation, std::string text,
                     const std::string& target, std::vector<SiValue> si) {
    Answer a = answer_with_outcome(code, fmt::format("{}: {}", relation.name, text));
    a.solved_for = target;
    a.si = std::move(si);
    return a;
}

// Fewer than five certain digits: the message says how many, or that none is.
std::string uncertain_digits_message(const Relation& relation, const Pack& pack, const RelationSymbol& target,
                                     double x, double epsilon) {
    const std::string phrase = phrase_of(target);
    // The relative error gives the count of certain digits: 3e-4 gives 3.52, hence 3 digits, and
    // 0.02 gives 1.69, hence 1. An error above 1 would give a negative count, which is raised to
    // 0. The caller comes here only above 1e-5, so the count is at most 4.
    const int digits = std::max(0, static_cast<int>(std::floor(-std::log10(epsilon))));
    if (digits <= 1)
        return fmt::format(
            "{}: with these inputs {} ({}) cannot be computed reliably: nearly equal quantities "
            "cancel in the formula. Give the inputs with more significant digits, or check that "
            "they are not almost equal by mistake.",
            relation.name, phrase, target.name);
    std::string unit = kind_unit(pack, target.kind);
    const std::string suffix = unit.empty() || unit == "1" ? std::string() : " " + unit;
    return fmt::format(
        "{}: with these inputs only about {} significant digits of {} ({}) are certain (nearly "
        "equal quantities cancel in the formula): {} \u2248 {}{}. Give the inputs with more "
        "significant digits, or check that they are not almost equal by mistake.",
        relation.name, digits, phrase, target.name, phrase, number_text(x, static_cast<unsigned>(digits)),
        suffix);
}

}  // namespace

void solve_relation_route(Answer& answer, const Pack& pack, const Relation& relation,
                          std::span<const NamedInput> inputs, const std::optional<std::string>& target_text) {
    RouteState state;
    for (const NamedInput& input : inputs) {
        // The first input that cannot be read ends the call; later ones are not looked at.
        if (std::optional<Answer> refused = read_input(state, pack, relation, input)) {
            answer = std::move(*refused);
            return;
        }
    }
    std::optional<std::string> target;
    if (target_text) {
        target = resolve_target(relation.symbols, pack, *target_text);
        if (!target) {
            answer = answer_with_outcome(
                outcome::invalid_input,
                fmt::format("target '{}' is not a quantity of {}. It has: {}.", input_excerpt(*target_text),
                            relation.key, symbol_list(relation, pack)));
            return;
        }
        // Only inputs are bound at this point, so a hit means the user supplied the very quantity
        // asked for.
        if (state.values.contains(*target)) {
            answer = answer_with_outcome(
                outcome::invalid_input,
                fmt::format("{} is given as an input and asked for as the target.", *target));
            return;
        }
    }
    // Has to come before apply_defaults, which appends its notes; assigning afterwards would
    // discard them.
    state.assumptions = relation.assumptions;
    apply_defaults(state, pack, relation, target);

    std::vector<std::string> unknowns;
    for (const RelationSymbol& s : relation.symbols)
        if (!state.values.contains(s.name)) unknowns.push_back(s.name);
    if (!target) {
        if (unknowns.size() == 1)
            target = unknowns.front();
        else if (contains(unknowns, relation.lhs))
            target = relation.lhs;
    }
    // Happens only without a named target, since a named one is never bound. Defaults count as
    // given here.
    if (unknowns.empty()) {
        answer = answer_with_outcome(
            outcome::invalid_input,
            fmt::format("every quantity of {} is given; leave out the one to compute (or pass target=).",
                        relation.key));
        return;
    }
    // Whatever is unknown besides the target has to be asked for, as the solver needs all other
    // symbols bound.
    const std::vector<std::string> missing = names_except(unknowns, target);
    if (!target || !missing.empty()) {
        const std::vector<std::string> needed = quantity_list(missing, relation, pack);
        answer = answer_with_outcome(
            outcome::needs_input,
            fmt::format(
                "{} needs {}. Example: solve({}, {}).", relation.key,
                needed.empty() ? std::string("to know which quantity to compute (pass target=)")
                               : text_join(needed, ", "),
                str_repr(relation.key),
                text_join(example_arguments(relation.symbols, pack, target ? *target : relation.lhs), ", ")));
        return;
    }

    // Taken before solving, so failures and successes alike report the inputs and defaults,
    // without the target.
    std::vector<SiValue> si = bind_names(state.given_order, state.values);
    auto solved = solve_relation(relation, *target, state.values);
    if (!solved) {
        std::string text = domain_failure_message(relation.symbols, pack, solved.error(), state.raw);
        if (text.empty()) text = short_failure_text(relation, solved.error());
        answer = failed_answer(failure_outcome(solved.error().kind), relation, std::move(text), *target,
                               std::move(si));
        return;
    }
    const double x = solved->value;
    const double b = solved->bound;

    // The result goes into a copy, which leaves state.values holding only inputs and defaults.
    VarMap checked = state.values;
    checked.insert_or_assign(*target, x);
    const std::optional<RelationResidual> residual = relation_residual(relation, checked);
    if (!residual) {
        DomainFailure none;
        none.kind = DomainFailureKind::NoRealValue;
        none.symbol = *target;
        answer = failed_answer(outcome::invalid_input, relation,
                               domain_failure_message(relation.symbols, pack, none, state.raw), *target,
                               std::move(si));
        return;
    }
    // Either test is enough: a residual of 3e-12 with a bound of 1e-12 passes the first, being
    // below 4e-12.
    const bool check_passed =
        residual->residual <= 4.0 * residual->bound || residual->residual <= solved_residual_limit;
    // Relative error of the result; a zero result would divide by zero and is given none. For x =
    // 200, a bound of 0.001 gives 5e-6 and is accepted, while 0.01 gives 5e-5 and is refused.
    const double epsilon = x == 0.0 ? 0.0 : b / std::fabs(x);
    const RelationSymbol& target_symbol = *find_symbol(relation.symbols, *target);
    // Lost digits are blamed only when the check passed and the dimensions agree; otherwise the
    // result ends as an internal error below.
    if (check_passed && epsilon > 1e-5 && relation.dimensions_consistent) {
        answer = answer_with_outcome(outcome::out_of_scope,
                                     uncertain_digits_message(relation, pack, target_symbol, x, epsilon));
        answer.solved_for = *target;
        answer.si = std::move(si);
        return;
    }

    // A NaN epsilon counts as small; a relation whose dimensions do not agree is never trusted.
    const bool trusted = check_passed && !(epsilon > 1e-5) && relation.dimensions_consistent;
    if (!relation.requirements.empty())
        state.assumptions.push_back("the situation is: " +
                                    text_join(humanize_names(relation.requirements), ", "));
    Answer a;
    a.outcome = std::string(trusted ? outcome::solved : outcome::internal_error);
    // An untrusted result leaves the value unset, though unit, rows and equation are still filled
    // in.
    if (trusted) a.value = x;
    a.unit = kind_unit(pack, target_symbol.kind);
    a.solved_for = *target;
    a.si = std::move(si);
    a.target = *target;
    a.phrase = phrase_of(target_symbol);
    a.assumptions = std::move(state.assumptions);
    a.name = relation.name;
    a.equation = relation.equation;
    a.rows = quantity_rows(state.given_order, relation, pack, state.values, state.raw);
    answer = std::move(a);
}

}  // namespace tn
