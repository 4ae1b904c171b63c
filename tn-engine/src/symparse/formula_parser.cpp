// Recursive descent over Python's expression grammar, loosest level first.
// Each level hands its operands to the next; the six binary levels share one
// table-driven routine, "or" and "and" one keyword-chain routine.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "symparse/formula_node.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

using Parsed = Result<FormulaNodePtr, FormulaParseFailure>;
using Ops = std::initializer_list<std::string_view>;

// True, False and None are listed too, so parse_atom has to test for them before it asks
// is_keyword, or they would be refused.
constexpr std::array<std::string_view, 35> keywords = {
    "False", "None",     "True",  "and",    "as",   "assert", "async",  "await",    "break",
    "class", "continue", "def",   "del",    "elif", "else",   "except", "finally",  "for",
    "from",  "global",   "if",    "import", "in",   "is",     "lambda", "nonlocal", "not",
    "or",    "pass",     "raise", "return", "try",  "while",  "with",   "yield"};

bool is_keyword(std::string_view word) {
    return std::ranges::find(keywords, word) != keywords.end();
}

Unexpected<FormulaParseFailure> unreadable() {
    return tn::unexpected(FormulaParseFailure::Unreadable);
}

// ---- The cursor

const FormulaToken& peek(const FormulaCursor& c, std::size_t ahead = 0) {
    // The End token is never consumed, so looking ahead stops there.
    return c.tokens[std::min(c.pos + ahead, c.tokens.size() - 1)];
}
bool at_op(const FormulaCursor& c, std::string_view text, std::size_t ahead = 0) {
    const FormulaToken& t = peek(c, ahead);
    return t.kind == FormulaTokenKind::Op && t.text == text;
}
bool at_name(const FormulaCursor& c, std::string_view text, std::size_t ahead = 0) {
    const FormulaToken& t = peek(c, ahead);
    return t.kind == FormulaTokenKind::Name && t.text == text;
}
bool at_any_op(const FormulaCursor& c, Ops ops) {
    return std::ranges::any_of(ops, [&](std::string_view op) { return at_op(c, op); });
}
// Stopping at End keeps pos a valid index, which parse_formula relies on when it reads
// tokens[cursor.pos] without peek.
void advance(FormulaCursor& c) {
    if (peek(c).kind != FormulaTokenKind::End) ++c.pos;
}
bool accept_op(FormulaCursor& c, std::string_view text) {
    if (!at_op(c, text)) return false;
    advance(c);
    return true;
}
bool accept_name(FormulaCursor& c, std::string_view text) {
    if (!at_name(c, text)) return false;
    advance(c);
    return true;
}

// Counts one level of nesting for as long as it lives. Every nested operand
// (brackets, a sign, an exponent, an argument) is read through parse_factor,
// which holds the guard; the other recursive levels need characters of their
// own per level, so the input's length bounds them.
class NestingGuard {
  public:
    // Undone in the destructor, so the count also goes back down on the early returns of TN_TRY
    // and on a refusal for depth.
    explicit NestingGuard(FormulaCursor& c) : c_(c) { ++c_.depth; }
    ~NestingGuard() { --c_.depth; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;
    bool too_deep() const { return c_.depth > formula_depth_max; }

  private:
    FormulaCursor& c_;
};

// ---- The levels, tightest last

Parsed parse_conditional(FormulaCursor& c);
Parsed parse_or_chain(FormulaCursor& c);
Parsed parse_bitwise_or(FormulaCursor& c);
Parsed parse_factor(FormulaCursor& c);
Result<std::uint64_t, FormulaParseFailure> parse_comprehension(FormulaCursor& c, const FormulaNode& element);

// Entered after "lambda" has been consumed. Every name before the ":" counts as a parameter, a
// default value's name included. Any token that is neither a name nor a listed operator is
// refused, and as End is one of those, the loop stops on unfinished input. For "lambda x, y: x"
// with a body of size 1 the result is 1 + 2 * 2 + 2 = 7.
Parsed parse_lambda(FormulaCursor& c) {
    std::uint64_t parameters = 0;
    while (!at_op(c, ":")) {
        const FormulaToken& t = peek(c);
        if (t.kind == FormulaTokenKind::Name && !is_keyword(t.text))
            ++parameters;
        else if (!at_any_op(c, {"*", ",", "/", "=", "**"}))
            return unreadable();
        advance(c);
    }
    advance(c);
    TN_TRY(auto body, parse_conditional(c));
    return formula_opaque(tree_size(*body) + 2 * parameters + 2);
}

// The value and the condition are read one level tighter, but the alternative comes back here, so
// "a if b else c if d else e" groups as a if b else (c if d else e). Without an "if" the value
// passes through and keeps its structure.
Parsed parse_conditional(FormulaCursor& c) {
    if (accept_name(c, "lambda")) return parse_lambda(c);
    TN_TRY(auto value, parse_or_chain(c));
    if (!accept_name(c, "if")) return value;
    TN_TRY(auto condition, parse_or_chain(c));
    if (!accept_name(c, "else")) return unreadable();
    TN_TRY(auto alternative, parse_conditional(c));
    return formula_opaque(tree_size(*value) + tree_size(*condition) + tree_size(*alternative) + 1);
}

// Adds the operand sizes into one flat node, however long the chain: "a and b and c" with operands
// of size 1 gives 3 + 2 = 5. With no keyword the first operand is returned as it is, so plain
// arithmetic does not turn Opaque on its way up.
Parsed parse_keyword_chain(FormulaCursor& c, std::string_view keyword, Parsed (*next)(FormulaCursor&)) {
    TN_TRY(auto first, next(c));
    if (!at_name(c, keyword)) return first;
    std::uint64_t size = tree_size(*first);
    while (accept_name(c, keyword)) {
        TN_TRY(auto operand, next(c));
        size += tree_size(*operand);
    }
    return formula_opaque(size + 2);
}

// Consumes one comparison operator if one is next; "not" must be followed by "in".
Result<bool, FormulaParseFailure> accept_comparison(FormulaCursor& c) {
    if (at_any_op(c, {"==", "!=", "<=", ">=", "<", ">"}) || at_name(c, "in")) {
        advance(c);
        return true;
    }
    if (accept_name(c, "not")) {
        if (!accept_name(c, "in")) return unreadable();
        return true;
    }
    if (accept_name(c, "is")) {
        accept_name(c, "not");
        return true;
    }
    return false;
}

// "not" binds looser than a comparison, so "not a == b" negates the whole comparison. A chain such
// as "a < b < c" becomes one node: with operands of size 1, 3 for the operands, 2 for the
// comparisons and 1 more give 6.
Parsed parse_not_expr(FormulaCursor& c) {
    if (accept_name(c, "not")) {
        TN_TRY(auto operand, parse_not_expr(c));
        return formula_opaque(tree_size(*operand) + 2);
    }
    TN_TRY(auto first, parse_bitwise_or(c));
    std::uint64_t size = tree_size(*first);
    std::uint64_t comparisons = 0;
    while (true) {
        TN_TRY(const bool compared, accept_comparison(c));
        if (!compared) break;
        TN_TRY(auto operand, parse_bitwise_or(c));
        size += tree_size(*operand);
        ++comparisons;
    }
    if (comparisons == 0) return first;
    return formula_opaque(size + comparisons + 1);
}

Parsed parse_and_chain(FormulaCursor& c) {
    return parse_keyword_chain(c, "and", parse_not_expr);
}

Parsed parse_or_chain(FormulaCursor& c) {
    return parse_keyword_chain(c, "or", parse_and_chain);
}

// A binary level: its operators, the next level, and how a pair is combined.
struct BinaryLevel {
    // Refers to an array that lives only as long as the call expression that builds the level, so
    // a BinaryLevel must not be copied to a place that outlives the call.
    Ops ops;
    Parsed (*next)(FormulaCursor&);
};

// The four arithmetic operators keep their operands as a tree; the others, "//" and "%" among
// them, are reduced to a size. op is compared in full, so op[0] is read only when the operator is
// a single character.
FormulaNodePtr combine(std::string_view op, FormulaNodePtr left, FormulaNodePtr right) {
    if (op == "+" || op == "-" || op == "*" || op == "/")
        return formula_binary(op[0], std::move(left), std::move(right));
    return formula_opaque(tree_size(*left) + tree_size(*right) + 2);
}

// Folding each new operand into left makes the level left-associative: "a - b - c" is combined as
// (a - b) - c. The loop ends at the first token that is not one of the level's operators and
// leaves it for the caller.
Parsed parse_binary_level(FormulaCursor& c, const BinaryLevel& level) {
    TN_TRY(auto left, level.next(c));
    while (true) {
        const auto op = std::ranges::find_if(level.ops, [&](std::string_view o) { return at_op(c, o); });
        if (op == level.ops.end()) return left;
        advance(c);
        TN_TRY(auto right, level.next(c));
        left = combine(*op, std::move(left), std::move(right));
    }
}

Parsed parse_term(FormulaCursor& c) {
    return parse_binary_level(c, {{"*", "/", "//", "%", "@"}, parse_factor});
}
Parsed parse_sum(FormulaCursor& c) {
    return parse_binary_level(c, {{"+", "-"}, parse_term});
}
Parsed parse_shift(FormulaCursor& c) {
    return parse_binary_level(c, {{"<<", ">>"}, parse_sum});
}
Parsed parse_bitwise_and(FormulaCursor& c) {
    return parse_binary_level(c, {{"&"}, parse_shift});
}
Parsed parse_exclusive_or(FormulaCursor& c) {
    return parse_binary_level(c, {{"^"}, parse_bitwise_and});
}
Parsed parse_bitwise_or(FormulaCursor& c) {
    return parse_binary_level(c, {{"|"}, parse_exclusive_or});
}

// ---- Atoms

Parsed parse_parenthesised(FormulaCursor& c) {
    if (accept_op(c, ")")) return formula_opaque(2);
    TN_TRY(auto first, parse_named_expr(c));
    if (at_name(c, "for")) {
        TN_TRY(const std::uint64_t size, parse_comprehension(c, *first));
        if (!accept_op(c, ")")) return unreadable();
        return formula_opaque(size);
    }
    // A lone expression in parentheses gets no node of its own, so "(x + 1)" has the structure and
    // size of "x + 1".
    if (accept_op(c, ")")) return first;
    std::uint64_t size = tree_size(*first);
    while (accept_op(c, ",")) {
        if (at_op(c, ")")) break;
        TN_TRY(auto element, parse_named_expr(c));
        size += tree_size(*element);
    }
    if (!accept_op(c, ")")) return unreadable();
    return formula_opaque(size + 2);
}

Parsed parse_list_display(FormulaCursor& c) {
    std::uint64_t size = 0;
    while (!accept_op(c, "]")) {
        TN_TRY(auto item, parse_named_expr(c));
        if (at_name(c, "for")) {
            TN_TRY(const std::uint64_t comprehension, parse_comprehension(c, *item));
            if (!accept_op(c, "]")) return unreadable();
            return formula_opaque(size + comprehension + 2);
        }
        size += tree_size(*item);
        if (!at_op(c, "]") && !accept_op(c, ",")) return unreadable();
    }
    return formula_opaque(size + 2);
}

Parsed parse_brace_display(FormulaCursor& c) {
    std::uint64_t size = 0;
    while (!accept_op(c, "}")) {
        accept_op(c, "**");
        TN_TRY(auto item, parse_named_expr(c));
        std::uint64_t last = tree_size(*item);
        const FormulaNode* last_item = item.get();
        // Declared outside the branch below because last_item may point to this node, and
        // parse_comprehension reads it after the branch has ended.
        FormulaNodePtr value;
        if (accept_op(c, ":")) {
            // The key is added at once, as parse_comprehension counts only the element it is
            // given; last holds the part not yet added. For "{a: b}" with parts of size 1, size
            // goes from 0 to 1 to 2 and the result is 3.
            size += last;
            TN_TRY(value, parse_conditional(c));
            last = tree_size(*value);
            last_item = value.get();
        }
        if (at_name(c, "for")) {
            TN_TRY(const std::uint64_t comprehension, parse_comprehension(c, *last_item));
            if (!accept_op(c, "}")) return unreadable();
            return formula_opaque(size + comprehension + 1);
        }
        size += last;
        if (!at_op(c, "}") && !accept_op(c, ",")) return unreadable();
    }
    return formula_opaque(size + 1);
}

Parsed parse_atom(FormulaCursor& c) {
    const FormulaToken& t = peek(c);
    switch (t.kind) {
        case FormulaTokenKind::Name: {
            if (t.text == "True" || t.text == "False" || t.text == "None") {
                advance(c);
                return formula_const();
            }
            if (is_keyword(t.text)) return unreadable();
            std::string name = t.text;
            advance(c);
            return formula_name(std::move(name));
        }
        case FormulaTokenKind::Number: {
            // The tokeniser collects number characters without checking the literal, so a
            // malformed number shows up only here, as a null pointer.
            FormulaNodePtr number = read_number_literal(t.text);
            if (!number) return unreadable();
            advance(c);
            return number;
        }
        case FormulaTokenKind::String:
            while (peek(c).kind == FormulaTokenKind::String) advance(c);
            return formula_const();
        case FormulaTokenKind::Op:
            if (accept_op(c, "...")) return formula_const();
            if (accept_op(c, "(")) return parse_parenthesised(c);
            if (accept_op(c, "[")) return parse_list_display(c);
            if (accept_op(c, "{")) return parse_brace_display(c);
            return unreadable();
        case FormulaTokenKind::End: return unreadable();
    }
    throw Panic("parse_atom: invalid FormulaTokenKind");  // only a corrupted tag gets here
}

// ---- Trailers

// The arguments of a call, after its "(", up to and including ")".
Parsed parse_call(FormulaCursor& c, FormulaNodePtr callee) {
    std::vector<FormulaNodePtr> positional;
    std::uint64_t positional_size = 0;
    std::uint64_t keyword_size = 0;
    std::uint64_t star_size = 0;
    bool positional_closed = false;  // after a keyword or ** argument
    while (!accept_op(c, ")")) {
        // One token of lookahead tells a keyword argument from an expression that starts with a
        // name. "==" is a token of its own and does not match "=".
        if (peek(c).kind == FormulaTokenKind::Name && at_op(c, "=", 1)) {
            advance(c);
            advance(c);
            TN_TRY(auto value, parse_conditional(c));
            keyword_size += tree_size(*value) + 1;
            positional_closed = true;
        } else if (accept_op(c, "*")) {
            TN_TRY(auto value, parse_conditional(c));
            star_size += tree_size(*value) + 2;
        } else if (accept_op(c, "**")) {
            TN_TRY(auto value, parse_conditional(c));
            star_size += tree_size(*value) + 1;
            positional_closed = true;
        } else {
            TN_TRY(auto value, parse_conditional(c));
            if (at_name(c, "for")) {
                TN_TRY(const std::uint64_t comprehension, parse_comprehension(c, *value));
                star_size += comprehension;
            } else {
                if (positional_closed) return unreadable();
                positional_size += tree_size(*value);
                positional.push_back(std::move(value));
            }
        }
        if (!at_op(c, ")") && !accept_op(c, ",")) return unreadable();
    }
    // Each starred or generator argument adds at least 1 to star_size, so 0 proves there was none.
    // A Call node needs that and a plain name as callee; of its keyword arguments only the total
    // size survives, while args still holds the positional nodes.
    if (star_size == 0 && callee->kind == FormulaKind::Name) {
        auto call = std::make_unique<FormulaNode>();
        call->kind = FormulaKind::Call;
        call->name = std::move(callee->name);
        call->args = std::move(positional);
        call->keyword_size = keyword_size;
        return call;
    }
    return formula_opaque(tree_size(*callee) + positional_size + keyword_size + star_size + 1);
}

// The size of the expressions in a subscript, after its "[", up to and including "]".
Result<std::uint64_t, FormulaParseFailure> parse_subscript(FormulaCursor& c) {
    std::uint64_t size = 0;
    const auto bound_absent = [&] { return at_any_op(c, {",", ":", "]"}); };
    while (!accept_op(c, "]")) {
        bool is_slice = false;
        if (!at_op(c, ":")) {
            TN_TRY(auto item, parse_conditional(c));
            size += tree_size(*item);
        }
        // Takes any number of colons, so "1:2:3" is one item. A missing bound goes back to the
        // loop test, which lets "::" pass. With bounds of size 1, "1:2" adds 1 + 1 and then 1 for
        // the slice, 3 in all.
        while (accept_op(c, ":")) {
            is_slice = true;
            if (bound_absent()) continue;
            TN_TRY(auto bound, parse_conditional(c));
            size += tree_size(*bound);
        }
        if (is_slice) ++size;
        if (!at_op(c, "]") && !accept_op(c, ",")) return unreadable();
    }
    return size;
}

// Trailers apply from left to right, each to the result so far. In "f(x)(y)" the first call turns
// the name into a Call node; the second has that Call as its callee and so becomes Opaque.
Parsed parse_primary(FormulaCursor& c) {
    TN_TRY(auto primary, parse_atom(c));
    while (true) {
        if (accept_op(c, "(")) {
            TN_TRY(primary, parse_call(c, std::move(primary)));
        } else if (accept_op(c, ".")) {
            const FormulaToken& t = peek(c);
            if (t.kind != FormulaTokenKind::Name || is_keyword(t.text)) return unreadable();
            advance(c);
            primary = formula_opaque(tree_size(*primary) + 2);
        } else if (accept_op(c, "[")) {
            TN_TRY(const std::uint64_t items, parse_subscript(c));
            primary = formula_opaque(tree_size(*primary) + items + 2);
        } else {
            return primary;
        }
    }
}

// The base is a primary, so a sign in front stays outside: "-x**2" is -(x**2). The exponent goes
// back to parse_factor, which allows "2**-x" and makes powers right-associative: "2**3**2" is
// 2**(3**2).
Parsed parse_power(FormulaCursor& c) {
    TN_TRY(auto base, parse_primary(c));
    if (!accept_op(c, "**")) return base;
    TN_TRY(auto exponent, parse_factor(c));
    return formula_binary('^', std::move(base), std::move(exponent));
}

Parsed parse_factor(FormulaCursor& c) {
    // Has to be constructed before any recursion and held until the return, so that the operand's
    // own calls count on top of this one.
    const NestingGuard guard(c);
    if (guard.too_deep()) return tn::unexpected(FormulaParseFailure::TooDeep);
    if (at_op(c, "+") || at_op(c, "-")) {
        const char32_t op = peek(c).text[0];
        advance(c);
        TN_TRY(auto operand, parse_factor(c));
        return formula_unary(op, std::move(operand));
    }
    if (accept_op(c, "~")) {
        TN_TRY(auto operand, parse_factor(c));
        return formula_opaque(tree_size(*operand) + 2);
    }
    if (at_name(c, "await")) return unreadable();
    return parse_power(c);
}

// ---- Comprehensions

Result<std::uint64_t, FormulaParseFailure> parse_comprehension(FormulaCursor& c, const FormulaNode& element) {
    // The element's size is counted here, so callers must not add it again. In "[x for x in y if
    // z]" with parts of size 1, the element gives 1 + 1, the clause 1 + 1 + 1 and the condition 1,
    // so 6; the list display then adds 2.
    std::uint64_t size = tree_size(element) + 1;
    while (accept_name(c, "for")) {
        // Read at a level tighter than comparisons, which would take the "in" as their own
        // operator.
        TN_TRY(auto target, parse_bitwise_or(c));
        if (!accept_name(c, "in")) return unreadable();
        // parse_conditional would take a following "if" as its own and then fail for want of an
        // "else", so the iterable and the conditions are read one level tighter.
        TN_TRY(auto iterable, parse_or_chain(c));
        size += tree_size(*target) + tree_size(*iterable) + 1;
        while (accept_name(c, "if")) {
            TN_TRY(auto condition, parse_or_chain(c));
            size += tree_size(*condition);
        }
    }
    return size;
}

}  // namespace

// A starred operand is read at the bitwise level, so it stops before a comparison, "and" or "or".
// With neither "*" nor ":=" the node is returned unchanged.
Parsed parse_named_expr(FormulaCursor& c) {
    if (accept_op(c, "*")) {
        TN_TRY(auto operand, parse_bitwise_or(c));
        return formula_opaque(tree_size(*operand) + 2);
    }
    TN_TRY(auto first, parse_conditional(c));
    if (!accept_op(c, ":=")) return first;
    TN_TRY(auto value, parse_conditional(c));
    return formula_opaque(tree_size(*first) + tree_size(*value) + 1);
}

}  // namespace tn
