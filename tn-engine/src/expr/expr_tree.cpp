// Formula trees: construction and the reader of the pack's JSON form.
#include "expr/expr_tree.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <optional>

#include "tn/panic.hpp"

namespace tn {

// Construction

ExprNode ExprNode::num(double value) {
    return ExprNode(ExprKind::Num, value, 0.0);
}

ExprNode ExprNode::ratio(double numerator, double denominator) {
    // The two parts are kept undivided because evaluation recognises the exponents 1/3 and -1/3 by
    // them. A zero denominator is accepted here.
    return ExprNode(ExprKind::Ratio, numerator, denominator);
}

ExprNode ExprNode::complex(double re, double im) {
    return ExprNode(ExprKind::Complex, re, im);
}

ExprNode ExprNode::var(std::string name) {
    ExprNode node(ExprKind::Var, 0.0, 0.0);
    node.name_ = std::move(name);
    return node;
}

ExprNode ExprNode::sum(std::vector<ExprNode> terms) {
    // The function kind is only a filler for a node that is not a function. Equality compares that
    // field too, so nodes of one kind must all be built with the same filler.
    return ExprNode(ExprKind::Sum, FuncKind::Sin, std::move(terms));
}

ExprNode ExprNode::product(std::vector<ExprNode> factors) {
    return ExprNode(ExprKind::Product, FuncKind::Sin, std::move(factors));
}

ExprNode ExprNode::power(ExprNode base, ExprNode exponent) {
    // The operands are moved in one by one because a braced initialiser list would copy them, and
    // copying a node copies its whole subtree. The order matters: base() reads the first child and
    // exponent() the second.
    std::vector<ExprNode> operands;
    operands.reserve(2);
    operands.push_back(std::move(base));
    operands.push_back(std::move(exponent));
    return ExprNode(ExprKind::Power, FuncKind::Sin, std::move(operands));
}

ExprNode ExprNode::func(FuncKind kind, std::vector<ExprNode> args) {
    return ExprNode(ExprKind::Func, kind, std::move(args));
}

// Function names

namespace {

struct FuncName {
    std::string_view name;
    FuncKind kind;
};

// LambertW is not here: its branch comes from the arguments.
constexpr std::array<FuncName, 14> plain_functions = {{
    {"sin", FuncKind::Sin},
    {"cos", FuncKind::Cos},
    {"tan", FuncKind::Tan},
    {"asin", FuncKind::Asin},
    {"acos", FuncKind::Acos},
    {"atan", FuncKind::Atan},
    {"exp", FuncKind::Exp},
    {"expm1", FuncKind::Expm1},
    {"log", FuncKind::Log},
    {"log1p", FuncKind::Log1p},
    {"Abs", FuncKind::Abs},
    {"sinh", FuncKind::Sinh},
    {"cosh", FuncKind::Cosh},
    {"tanh", FuncKind::Tanh},
}};

// The match is exact and case-sensitive, so "Abs" is found and "abs" is not.
std::optional<FuncKind> plain_function(std::string_view name) {
    for (const FuncName& f : plain_functions)
        if (f.name == name) return f.kind;
    return std::nullopt;
}

}  // namespace

std::string_view func_kind_name(FuncKind kind) {
    switch (kind) {
        // Both branches share one name, so the name alone does not give the kind back; reading
        // needs the arguments as well.
        case FuncKind::LambertW:
        case FuncKind::LambertWLower: return "LambertW";
        case FuncKind::Sin:
        case FuncKind::Cos:
        case FuncKind::Tan:
        case FuncKind::Asin:
        case FuncKind::Acos:
        case FuncKind::Atan:
        case FuncKind::Exp:
        case FuncKind::Expm1:
        case FuncKind::Log:
        case FuncKind::Log1p:
        case FuncKind::Abs:
        case FuncKind::Sinh:
        case FuncKind::Cosh:
        // The enum value is the index into the table, so the table rows must stay in the order of
        // FuncKind: Log is 8 and row 8 is "log". A new plain function needs its row at the
        // matching position.
        case FuncKind::Tanh: return plain_functions[static_cast<std::size_t>(kind)].name;
    }
    throw Panic("func_kind_name: invalid FuncKind");
}

// Reading

namespace {

using NodeResult = Result<ExprNode, std::string>;

std::string with_subject(std::string_view message, std::string_view subject) {
    std::string text;
    text.reserve(message.size() + 1 + subject.size());
    text.append(message);
    text.push_back(' ');
    text.append(subject);
    return text;
}

// Plain decimal notation with the shortest digits that read back: -2, 0.5.
std::string plain_decimal(double x) {
    std::array<char, 400> buffer{};  // the longest fixed form of a double is 310 characters
    const auto [end, ec] =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), x, std::chars_format::fixed);
    if (ec != std::errc()) throw Panic("plain_decimal: buffer too small");
    return std::string(buffer.data(), end);
}

// The caller has already checked that the value is text. A constant becomes an ordinary Num, so
// afterwards the tree cannot tell "pi" from the same number written out.
NodeResult read_constant(const JsonValue& name) {
    const std::string& text = name.as_string();
    if (text == "e") return ExprNode::num(2.718281828459045);
    if (text == "pi") return ExprNode::num(3.141592653589793);
    return tn::unexpected(with_subject("unknown constant", text));
}

// The pair of "q" and "c"; a list that is too short has no reading.
NodeResult read_pair(const JsonValue& list, ExprKind kind, double second_default,
                     std::string_view short_message) {
    const std::vector<JsonValue>& items = list.items();
    if (items.size() < 2) return tn::unexpected(std::string(short_message));
    // An entry that yields no finite number is replaced, not refused: the first by 0, the second
    // by the caller's default. That default is 1 for a ratio, so [5, "x"] reads as 5/1, and 0 for
    // a complex number, which leaves it real. Entries after the second are ignored.
    const double first = json_finite_number(items[0]).value_or(0.0);
    const double second = json_finite_number(items[1]).value_or(second_default);
    return kind == ExprKind::Ratio ? ExprNode::ratio(first, second) : ExprNode::complex(first, second);
}

NodeResult read_power(const JsonValue& list) {
    // The whole list is read before its length is checked, so an error inside an operand is
    // reported ahead of "bad power".
    TN_TRY(std::vector<ExprNode> nodes, expr_list_from_json(list));
    if (nodes.size() < 2) return tn::unexpected(std::string("bad power"));
    // Leading operands beyond the last two are checked above but not kept.
    ExprNode exponent = std::move(nodes.back());
    // Removing the moved-from exponent makes the base the last element. A list of three operands
    // a, b, c therefore becomes b^c.
    nodes.pop_back();
    return ExprNode::power(std::move(nodes.back()), std::move(exponent));
}

Result<FuncKind, std::string> lambert_w_branch(const JsonValue& args) {
    if (!args.is_array() || args.items().empty() || args.items().size() > 2)
        return tn::unexpected(std::string("bad LambertW arguments"));
    // Without a second argument the principal branch is meant.
    if (args.items().size() == 1) return FuncKind::LambertW;
    const JsonValue& branch = args.items()[1];
    // The branch must be written as a plain number node: {"n": -1} selects the lower branch, while
    // a ratio or a sum of the same value is refused.
    const JsonValue* n = branch.is_object() ? branch.find("n") : nullptr;
    if (n == nullptr || !n->is_number()) return tn::unexpected(std::string("bad LambertW branch"));
    const double k = json_number_to_double(n->number_text());
    if (k == 0.0) return FuncKind::LambertW;
    if (k == -1.0) return FuncKind::LambertWLower;
    // Any other number is named in the message in plain notation, so branch 2 gives "unsupported
    // LambertW branch 2".
    return tn::unexpected(with_subject("unsupported LambertW branch", plain_decimal(k)));
}

Result<FuncKind, std::string> function_kind(std::string_view name, const JsonValue& args) {
    // LambertW is handled before the table because its kind depends on the arguments and can fail
    // with messages of its own.
    if (name == "LambertW") return lambert_w_branch(args);
    if (const std::optional<FuncKind> plain = plain_function(name)) return *plain;
    return tn::unexpected(with_subject("unsupported function", name));
}

// The name is checked before the arguments are read; a name that is not text reads as "".
NodeResult read_function(const JsonValue& name_value, const JsonValue& args) {
    const std::string_view name = name_value.is_string() ? std::string_view(name_value.as_string()) : "";
    TN_TRY(auto kind, function_kind(name, args));
    // A LambertW branch argument is read as a child too. So LambertW of x and LambertW of x with
    // branch 0 have the same kind and value but compare unequal as trees.
    TN_TRY(auto nodes, expr_list_from_json(args));
    // This catches an empty list for the plain functions; for LambertW the branch check has
    // already refused it.
    if (nodes.empty()) return tn::unexpected(std::string(expr_missing_argument_message));
    return ExprNode::func(kind, std::move(nodes));
}

}  // namespace

Result<std::vector<ExprNode>, std::string> expr_list_from_json(const JsonValue& value) {
    if (!value.is_array()) return tn::unexpected(std::string("bad list"));
    std::vector<ExprNode> nodes;
    nodes.reserve(value.items().size());
    for (const JsonValue& item : value.items()) {
        // The first bad item abandons the list and its error is returned as it is, without the
        // item's position. This call and expr_from_json recurse into each other, once per nesting
        // level of the formula.
        TN_TRY(auto node, expr_from_json(item));
        nodes.push_back(std::move(node));
    }
    return nodes;
}

// The first key present, in this order, decides the node; other keys are
// ignored, and a "k" or "q" of the wrong type is passed over.
Result<ExprNode, std::string> expr_from_json(const JsonValue& value) {
    if (!value.is_object()) return tn::unexpected(std::string("an expression node must be an object"));
    if (const JsonValue* n = value.find("n")) {
        const std::optional<double> x = json_finite_number(*n);
        if (!x) return tn::unexpected(std::string("bad number"));
        return ExprNode::num(*x);
    }
    // A "k" that is not text falls through to the later keys: {"k": 5, "s": "x"} reads as the
    // variable x, while {"k": 5} alone ends as an unknown node.
    if (const JsonValue* k = value.find("k"); k != nullptr && k->is_string()) return read_constant(*k);
    if (const JsonValue* q = value.find("q"); q != nullptr && q->is_array())
        return read_pair(*q, ExprKind::Ratio, 1.0, "bad ratio");
    // Unlike "k" and "q", this key settles the node even with the wrong type, so a bad "c" is an
    // error and later keys are not tried.
    if (const JsonValue* c = value.find("c")) {
        if (!c->is_array()) return tn::unexpected(std::string("bad complex"));
        return read_pair(*c, ExprKind::Complex, 0.0, "bad complex");
    }
    if (const JsonValue* s = value.find("s")) {
        if (!s->is_string()) return tn::unexpected(std::string("bad symbol"));
        return ExprNode::var(s->as_string());
    }
    if (const JsonValue* terms = value.find("+")) {
        // An empty list is accepted and gives a sum without terms, which evaluates to 0; an empty
        // product below evaluates to 1.
        TN_TRY(auto nodes, expr_list_from_json(*terms));
        return ExprNode::sum(std::move(nodes));
    }
    if (const JsonValue* factors = value.find("*")) {
        TN_TRY(auto nodes, expr_list_from_json(*factors));
        return ExprNode::product(std::move(nodes));
    }
    if (const JsonValue* operands = value.find("^")) return read_power(*operands);
    const JsonValue* f = value.find("f");
    const JsonValue* a = value.find("a");
    // A function needs both keys; with only one of them the node counts as unknown.
    if (f != nullptr && a != nullptr) return read_function(*f, *a);
    return tn::unexpected(std::string("unknown expression node"));
}

}  // namespace tn
