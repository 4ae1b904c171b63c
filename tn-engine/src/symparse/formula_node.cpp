// Formula nodes: construction, the number literal reader and the size measure.
#include <algorithm>
#include <string>

#include "pymath/int_text.hpp"
#include "pymath/number_readers.hpp"
#include "symparse/formula_node.hpp"
#include "tn/ascii_text.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

FormulaNodePtr formula_node(FormulaKind kind) {
    auto node = std::make_unique<FormulaNode>();
    node->kind = kind;
    return node;
}

// Upper-case digits are not accepted, so the text must be lower-cased first, as
// read_number_literal does.
bool is_hex_digit(char c) {
    return ascii_is_digit(c) || (c >= 'a' && c <= 'f');
}
bool is_radix_digit(char c, int radix) {
    if (radix == 16) return is_hex_digit(c);
    return c >= '0' && c < '0' + radix;
}

// Checks and removes the "_" digit separators of a lower-cased literal.
std::optional<std::string> without_separators(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '_') {
            out += text[i];
            continue;
        }
        // A separator needs a digit on both sides, so _1, 1_ and 1__0 are all refused. Hex digits
        // count for every radix here; the callers check the digits against the actual radix
        // afterwards.
        if (i == 0 || i + 1 == text.size() || !is_hex_digit(text[i - 1]) || !is_hex_digit(text[i + 1]))
            return std::nullopt;
    }
    return out;
}

FormulaNodePtr read_radix_literal(std::string_view rest, int radix) {
    // One separator may follow the prefix directly, as in 0x_ff. With two, the second is left at
    // the front and without_separators refuses it.
    if (rest.starts_with('_')) rest.remove_prefix(1);
    const auto digits = without_separators(rest);
    // A bare prefix such as 0x leaves no digits and is refused here, since the all_of below would
    // accept an empty string.
    if (!digits || digits->empty()) return nullptr;
    if (!std::ranges::all_of(*digits, [&](char c) { return is_radix_digit(c, radix); })) return nullptr;
    return formula_int(digits_to_bigint(*digits, radix));
}

// The sign is optional but a digit is not: 1e5 and 1e-5 pass, 1e and 1e+ do not.
bool is_exponent_part(std::string_view part) {
    if (part.starts_with('+') || part.starts_with('-')) part.remove_prefix(1);
    return !part.empty() && std::ranges::all_of(part, ascii_is_digit);
}

// Digits may be missing on one side of the point, so 1. and .5 pass, but a point alone does not.
bool is_mantissa(std::string_view part) {
    return !part.empty() && part != "." && std::ranges::count(part, '.') <= 1 &&
           std::ranges::all_of(part, [](char c) { return ascii_is_digit(c) || c == '.'; });
}

FormulaNodePtr read_decimal_literal(const std::string& text) {
    if (std::ranges::all_of(text, ascii_is_digit)) {
        // all_of holds for an empty string too, so this branch also catches empty text, which a
        // lone j leaves once its suffix is cut off.
        if (text.empty()) return nullptr;
        // Python refuses leading zeros ("007"), except in zero itself.
        if (text.size() > 1 && text[0] == '0' && !std::ranges::all_of(text, [](char c) { return c == '0'; }))
            return nullptr;
        return formula_int(digits_to_bigint(text, 10));
    }
    const std::size_t e = text.find('e');
    // Without an exponent e is npos, and substr then takes the whole text as the mantissa.
    const std::string_view mantissa = std::string_view(text).substr(0, e);
    if (!is_mantissa(mantissa)) return nullptr;
    if (e != std::string::npos && !is_exponent_part(std::string_view(text).substr(e + 1))) return nullptr;
    if (e == std::string::npos && mantissa.find('.') == std::string_view::npos) return nullptr;
    const std::optional<double> value = parse_float_text(text);
    if (!value) return nullptr;
    return formula_float(*value);
}

}  // namespace

FormulaNodePtr formula_int(BigInt value) {
    auto node = formula_node(FormulaKind::Int);
    node->integer = std::move(value);
    return node;
}
FormulaNodePtr formula_float(double value) {
    auto node = formula_node(FormulaKind::Float);
    node->real = value;
    return node;
}
FormulaNodePtr formula_const() {
    return formula_node(FormulaKind::Const);
}
FormulaNodePtr formula_name(std::string name) {
    auto node = formula_node(FormulaKind::Name);
    node->name = std::move(name);
    return node;
}
// Takes ownership of both operands, which must not be null: tree_size and the evaluator follow
// them without a check.
FormulaNodePtr formula_binary(char32_t op, FormulaNodePtr left, FormulaNodePtr right) {
    auto node = formula_node(FormulaKind::Binary);
    node->op = op;
    node->left = std::move(left);
    node->right = std::move(right);
    return node;
}
// The operand goes into left and right stays null, so walks over the tree must treat a Unary node
// apart from a Binary one.
FormulaNodePtr formula_unary(char32_t op, FormulaNodePtr operand) {
    auto node = formula_node(FormulaKind::Unary);
    node->op = op;
    node->left = std::move(operand);
    return node;
}
FormulaNodePtr formula_opaque(std::uint64_t size) {
    auto node = formula_node(FormulaKind::Opaque);
    node->opaque_size = size;
    return node;
}

FormulaNodePtr read_number_literal(std::string_view literal) {
    const std::string text = ascii_lower(literal);
    // The radix prefix is tested before anything else because e and b are digits in hex: 0x1e5 is
    // the integer 485, not a number with an exponent.
    if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'o' || text[1] == 'b'))
        return read_radix_literal(std::string_view(text).substr(2), text[1] == 'x'   ? 16
                                                                    : text[1] == 'o' ? 8
                                                                                     : 2);
    if (text.ends_with('j')) {
        // The part before the suffix is read only to check that it is well formed. Its value is
        // dropped, since a Const node carries none and the evaluator refuses it.
        if (!read_number_literal(std::string_view(text).substr(0, text.size() - 1))) return nullptr;
        return formula_const();
    }
    const auto digits = without_separators(text);
    if (!digits) return nullptr;
    return read_decimal_literal(*digits);
}

// Adds up the node costs along the right-hand spine and recurses for left operands and call
// arguments. For x + 2*y, the sum adds 2 for x and 2 for itself, the product 1 for the 2 and 2 for
// itself, and the final y 2, which makes 9.
std::uint64_t tree_size(const FormulaNode& node) {
    std::uint64_t total = 0;
    const FormulaNode* n = &node;
    // Walks down right operands and signs in a loop: long chains need no stack.
    while (true) {
        switch (n->kind) {
            case FormulaKind::Int:
            case FormulaKind::Float:
            case FormulaKind::Const: return total + 1;
            case FormulaKind::Name: return total + 2;
            case FormulaKind::Binary:
                total += tree_size(*n->left) + 2;
                n = n->right.get();
                continue;
            case FormulaKind::Unary:
                total += 2;
                n = n->left.get();
                continue;
            case FormulaKind::Call:
                // The keyword arguments are no longer in the tree, so their share comes from the
                // sum stored in the node. A call sin(x) counts 3 + 0 + 2 = 5.
                total += 3 + n->keyword_size;
                for (const FormulaNodePtr& arg : n->args) total += tree_size(*arg);
                return total;
            case FormulaKind::Opaque: return total + n->opaque_size;
        }
        throw Panic("tree_size: invalid FormulaKind");  // only a corrupted tag gets here
    }
}

}  // namespace tn
