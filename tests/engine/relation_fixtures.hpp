// Small packs and relations for the relation tests: the built-in pack holds no relations.
#pragma once
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "pack/pack.hpp"

namespace tn::testing {

// Builds expression trees, relations and a small pack in memory for the tests. Dimensions feed the
// quantity kinds, which sample_pack stores under their names; the node helpers build trees that
// form_of wraps as the forms of a relation. Symbols refer to kinds by name, so a kind used with
// the route must also be in sample_pack. The tests reach symbols by index and compare messages
// that list them in order, so that order must not change.
inline Dimension dimension_of(std::initializer_list<int> exponents) {
    Dimension d;
    std::size_t i = 0;
    // A short list leaves the remaining exponents as Dimension initialises them: {0, 1} sets kg to
    // 0 and m to 1 and touches nothing else.
    for (int e : exponents) d.exponents[i++] = Ratio{e, 1};
    return d;
}

// The difference flag is what separates temperature_difference from temperature, which has the
// same exponents and the same unit K.
inline QuantityKind kind_of(std::string name, std::initializer_list<int> exponents, std::string unit,
                            bool difference = false) {
    return QuantityKind{std::move(name), dimension_of(exponents), std::move(unit), difference};
}

// kg m s A K mol cd rad
inline Pack sample_pack() {
    Pack pack;
    for (QuantityKind k : {kind_of("voltage", {1, 2, -3, -1}, "V"), kind_of("current", {0, 0, 0, 1}, "A"),
                           kind_of("resistance", {1, 2, -3, -2}, "ohm"), kind_of("power", {1, 2, -3}, "W"),
                           kind_of("length", {0, 1}, "m"), kind_of("dimensionless", {}, "1"),
                           kind_of("angular_frequency", {0, 0, -1, 0, 0, 0, 0, 1}, "rad/s"),
                           kind_of("temperature", {0, 0, 0, 0, 1}, "K"),
                           kind_of("temperature_difference", {0, 0, 0, 0, 1}, "K", true)})
        pack.kinds.insert_or_assign(k.name, k);
    pack.labels.insert_or_assign("voltage", Label{"voltage", "plain"});
    return pack;
}

// `sign` is the pack's word, so that the fixtures read as the document does.
inline RelationSymbol symbol_of(std::string name, std::string kind, std::string_view sign = "any",
                                std::string desc = "", std::string role = "plain") {
    RelationSymbol s;
    s.name = std::move(name);
    s.kind = std::move(kind);
    const std::optional<SignRule> parsed = sign_rule_from_name(sign);
    // A misspelt word stops the test here instead of letting it run under another sign rule.
    if (!parsed) throw std::runtime_error("unknown sign rule in a test fixture");
    s.sign = *parsed;
    s.desc = std::move(desc);
    s.role = std::move(role);
    return s;
}

inline ExprNode var(const char* name) {
    return ExprNode::var(name);
}
inline ExprNode num(double x) {
    return ExprNode::num(x);
}
inline ExprNode times(std::vector<ExprNode> f) {
    return ExprNode::product(std::move(f));
}
// Negation is a product with -1, so residual terms can be subtracted while the relation itself
// just sums them.
inline ExprNode neg(ExprNode e) {
    return times({num(-1.0), std::move(e)});
}
// Also serves for division and roots: exponent -1 gives the reciprocal and 0.5 the square root.
inline ExprNode pow(ExprNode b, double e) {
    return ExprNode::power(std::move(b), num(e));
}

inline RelationForm form_of(ExprNode e) {
    RelationForm f;
    f.form = std::move(e);
    return f;
}

// Ohm's law V = I*R, with R positive.
inline Relation ohm_relation() {
    Relation r;
    r.key = "ohms_law";
    r.name = "Ohm's law";
    r.equation = "V = I*R";
    r.lhs = "V";
    r.symbols = {symbol_of("V", "voltage", "any", "voltage"), symbol_of("I", "current", "any", "current"),
                 symbol_of("R", "resistance", "positive", "resistance")};
    r.forms["V"].push_back(form_of(times({var("I"), var("R")})));
    r.forms["I"].push_back(form_of(times({var("V"), pow(var("R"), -1.0)})));
    r.forms["R"].push_back(form_of(times({var("V"), pow(var("I"), -1.0)})));
    // V - I*R, the difference that vanishes when the law holds; relation_residual scales it by the
    // sizes of these two terms, so they stay separate entries.
    r.residual_terms = {var("V"), neg(times({var("I"), var("R")}))};
    // Without this the route answers INTERNAL_ERROR and gives no value.
    r.dimensions_consistent = true;
    return r;
}

// x**2 = a with both roots as forms; the sign rule of x is the caller's.
inline Relation square_relation(std::string x_sign) {
    Relation r;
    r.key = "square";
    r.name = "Square";
    r.equation = "x**2 = a";
    r.lhs = "x";
    r.symbols = {symbol_of("x", "voltage", std::move(x_sign), "voltage"), symbol_of("a", "dimensionless")};
    // The positive root comes first; the tests expect 3 before -3 for a = 9.
    r.forms["x"].push_back(form_of(pow(var("a"), 0.5)));
    r.forms["x"].push_back(form_of(neg(pow(var("a"), 0.5))));
    r.residual_terms = {pow(var("x"), 2.0), neg(var("a"))};
    r.dimensions_consistent = true;
    return r;
}

}  // namespace tn::testing
