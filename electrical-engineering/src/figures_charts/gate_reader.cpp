// The gate tree of an expression: tokens, the reader by precedence (OR lowest,
// then XOR, AND, NOT), the tree's measures, its text and the assignments text.
#include <algorithm>

#include "figures_charts/gate_diagram.hpp"
#include "logic/logic_text.hpp"
#include "tn/ascii_text.hpp"
#include "tn/unicode_text.hpp"

namespace ee {

namespace {

// Bounds the recursion through brackets. The outermost level is 0, so ten nested pairs are read
// and an eleventh makes the expression unreadable.
constexpr std::uint64_t max_parenthesis_depth = 10;

// The Unicode White_Space set.
bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// Works on code points, because a space such as U+00A0 takes several bytes in UTF-8 and has to go
// as a whole. The view points into the decoded string, which must outlive it.
std::string trimmed(std::string_view text) {
    std::u32string_view points;
    const std::u32string all = tn::utf8_decode(text);
    points = all;
    while (!points.empty() && is_white_space(points.front())) points.remove_prefix(1);
    while (!points.empty() && is_white_space(points.back())) points.remove_suffix(1);
    return tn::utf8_encode(points);
}

// A recursive-descent reader: read_or calls read_xor, which calls read_and, which calls
// read_operand, so a tighter operator is gathered deeper in the tree. All share the position at_,
// which moves forward only. The token list is held by reference and must outlive the reader.
class GateReader {
  public:
    explicit GateReader(const std::vector<std::string>& tokens) : tokens_(tokens) {}

    std::optional<GateNode> read_all() {
        auto node = read_or(0);
        // Tokens left over mean that the expression did not end where the tree did: "A B" stops
        // after A and is refused.
        if (!node || at_ != tokens_.size()) return std::nullopt;
        return node;
    }

  private:
    bool next_is(std::initializer_list<std::string_view> operators) const {
        if (at_ >= tokens_.size()) return false;
        const std::string upper = tn::ascii_upper(tokens_[at_]);
        return std::find(operators.begin(), operators.end(), upper) != operators.end();
    }

    using Level = std::optional<GateNode> (GateReader::*)(std::uint64_t);

    // Operands joined by one level's operators make one gate with that many inputs.
    std::optional<GateNode> read_level(std::uint64_t depth, Level operand,
                                       std::initializer_list<std::string_view> operators,
                                       std::string_view gate) {
        auto first = (this->*operand)(depth);
        if (!first) return std::nullopt;
        // A lone operand is passed up as it is, so a Gate node has two or more children. "A" comes
        // through all three levels as a plain Input.
        if (!next_is(operators)) return first;
        GateNode node{GateNode::Kind::Gate, std::string(gate), false, {}};
        node.children.push_back(std::move(*first));
        // "A + B + C" becomes one OR with three children. In "(A + B) + C" the bracketed gate
        // arrives as a single operand, so the nesting is kept and the outer OR has two. An
        // operator with nothing after it, as in "A +", fails.
        while (next_is(operators)) {
            ++at_;
            auto more = (this->*operand)(depth);
            if (!more) return std::nullopt;
            node.children.push_back(std::move(*more));
        }
        return node;
    }

    // For "A + B & C" the second operand is read down to read_and, which takes "B & C" whole; the
    // result is OR(A, AND(B, C)).
    std::optional<GateNode> read_or(std::uint64_t depth) {
        return read_level(depth, &GateReader::read_xor, {"+", "|", "OR", "∨"}, "OR");
    }
    std::optional<GateNode> read_xor(std::uint64_t depth) {
        return read_level(depth, &GateReader::read_and, {"^", "XOR", "⊕"}, "XOR");
    }
    std::optional<GateNode> read_and(std::uint64_t depth) {
        return read_level(depth, &GateReader::read_operand, {"&", "*", "·", "AND", "∧"}, "AND");
    }

    std::optional<GateNode> read_operand(std::uint64_t depth) {
        if (at_ >= tokens_.size()) return std::nullopt;
        if (next_is({"NOT", "!", "~", "¬"})) {
            ++at_;
            // NOT takes one operand and not the rest of the level: "!A & B" is AND(NOT(A), B). A
            // quote after the operand is read inside this call, so "!A'" is NOT(NOT(A)).
            auto child = read_operand(depth);
            if (!child) return std::nullopt;
            return negated(std::move(*child));
        }
        if (depth > max_parenthesis_depth) return std::nullopt;
        const std::string& token = tokens_[at_++];
        std::optional<GateNode> node;
        if (token == "1" || token == "0") {
            node = GateNode{GateNode::Kind::Constant, {}, token == "1", {}};
        } else if (token == "(") {
            // Inside brackets reading starts again at the lowest precedence, one level deeper.
            // Empty brackets fail, since ")" is no operand, and so does a missing closing bracket.
            node = read_or(depth + 1);
            if (!node || at_ >= tokens_.size() || tokens_[at_] != ")") return std::nullopt;
            ++at_;
        } else if (!token.empty() && tn::ascii_is_letter(static_cast<unsigned char>(token[0]))) {
            const std::string upper = tn::ascii_upper(token);
            // Operator words are refused as input names in any case, so "A AND OR" fails instead
            // of yielding an input called OR.
            if (upper == "AND" || upper == "NOT" || upper == "XOR" || upper == "OR") return std::nullopt;
            node = GateNode{GateNode::Kind::Input, token, false, {}};
        } else {
            return std::nullopt;
        }
        // Each quote wraps what has been read so far in another NOT: "A''" is NOT(NOT(A)), and "(A
        // + B)'" negates the whole bracket.
        while (at_ < tokens_.size() && tokens_[at_] == "'") {
            ++at_;
            node = negated(std::move(*node));
        }
        return node;
    }

    static GateNode negated(GateNode child) {
        GateNode node{GateNode::Kind::Not, {}, false, {}};
        node.children.push_back(std::move(child));
        return node;
    }

    const std::vector<std::string>& tokens_;
    std::size_t at_ = 0;
};

}  // namespace

// Splits at code points, so operators outside ASCII become one token each. An empty expression
// gives an empty list, which the reader then refuses for want of an operand.
std::optional<std::vector<std::string>> gate_tokens(std::string_view expression) {
    static constexpr std::u32string_view single = U"()'!~¬&·*∧+|∨^⊕";
    const std::u32string points = tn::utf8_decode(expression);
    std::vector<std::string> tokens;
    std::size_t i = 0;
    while (i < points.size()) {
        const char32_t c = points[i];
        if (is_white_space(c)) {
            ++i;
        } else if (tn::ascii_is_letter(c)) {
            // Takes the longest run of letters, digits and underscores, so "AB" is one name and
            // not A times B.
            std::size_t end = i + 1;
            while (end < points.size() && (tn::ascii_is_letter(points[end]) ||
                                           tn::ascii_is_digit(points[end]) || points[end] == U'_'))
                ++end;
            tokens.push_back(tn::utf8_encode(std::u32string_view(points).substr(i, end - i)));
            i = end;
        } else if (c == U'0' || c == U'1' || single.find(c) != std::u32string_view::npos) {
            // Digits stand alone: "10" becomes the tokens "1" and "0", which the reader refuses
            // because no operator joins them.
            tokens.push_back(tn::utf8_encode(std::u32string_view(&points[i], 1)));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return tokens;
}

std::optional<GateNode> parse_gate_expression(const std::vector<std::string>& tokens) {
    return GateReader(tokens).read_all();
}

// Counts the gates on the longest path from an input to the output, with NOT as a gate of its own:
// "A + B & C" has depth 2, and a lone input 0.
std::uint64_t gate_tree_depth(const GateNode& node) {
    switch (node.kind) {
        case GateNode::Kind::Input:
        case GateNode::Kind::Constant: return 0;
        case GateNode::Kind::Not: return 1 + gate_tree_depth(node.children.front());
        case GateNode::Kind::Gate: {
            std::uint64_t deepest = 0;
            for (const GateNode& child : node.children) deepest = std::max(deepest, gate_tree_depth(child));
            return deepest + 1;
        }
    }
    return 0;
}

std::uint64_t gate_leaf_count(const GateNode& node) {
    switch (node.kind) {
        case GateNode::Kind::Input:
        case GateNode::Kind::Constant: return 1;
        case GateNode::Kind::Not:
        case GateNode::Kind::Gate: {
            std::uint64_t leaves = 0;
            // Inputs are counted by occurrence, not by name: "A & A" has two leaves.
            for (const GateNode& child : node.children) leaves += gate_leaf_count(child);
            return leaves;
        }
    }
    return 0;
}

std::string gate_expression_text(const GateNode& node) {
    switch (node.kind) {
        case GateNode::Kind::Input: return node.name;
        case GateNode::Kind::Constant: return node.constant ? "1" : "0";
        case GateNode::Kind::Not: return "NOT (" + gate_expression_text(node.children.front()) + ")";
        case GateNode::Kind::Gate: {
            std::string text;
            for (const GateNode& child : node.children) {
                if (!text.empty()) text += " " + node.name + " ";
                // Each operand gets its own brackets, so the text does not rest on precedence:
                // OR(A, AND(B, C)) is written "(A) OR ((B) AND (C))".
                text += "(" + gate_expression_text(child) + ")";
            }
            return text;
        }
    }
    return {};
}

std::map<std::string, std::string> gate_assignments(std::string_view values) {
    std::map<std::string, std::string> assignments;
    std::size_t start = 0;
    // When the text ends in a separator, start equals the size and the last piece is empty, which
    // the test for "=" passes over. After the last piece start is one past the size, and the loop
    // ends.
    while (start <= values.size()) {
        std::size_t end = values.find_first_of(",;", start);
        if (end == std::string_view::npos) end = values.size();
        const std::string_view piece = values.substr(start, end - start);
        const std::size_t equals = piece.find('=');
        // Splits at the first "=" and skips a piece without one. "A=1, B=0; A=0" gives A the value
        // 0 and B the value 0.
        if (equals != std::string_view::npos)
            assignments[trimmed(piece.substr(0, equals))] = trimmed(piece.substr(equals + 1));
        start = end + 1;
    }
    return assignments;
}

}  // namespace ee
