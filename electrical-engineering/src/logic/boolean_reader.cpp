// The reader of Boolean expressions: one pass cuts the text into tokens,
// a second builds the tree. Tokenizing finishes first, so an unreadable
// character is reported even behind an earlier grammar fault.
#include <optional>

#include "logic/boolean_expression.hpp"
#include "logic/logic_text.hpp"
#include "tn/ascii_text.hpp"
#include "tn/unicode_text.hpp"

namespace ee {

using tn::RuntimeError;

namespace {

// Turns typed text into a tree in two stages. tokenize_boolean moves along the stripped text and
// lets match_token cut one token at a time, trying operator words before names so that AND is not
// taken for a variable. BoolParser then runs a single cursor over the finished token list, with
// one method for each level of precedence; each calls the next tighter one, and parse_unary
// returns to parse_or inside brackets. The first refusal in either stage ends the work and is
// passed up to the caller.
constexpr std::size_t unreadable_shown_chars = 12;

// Python's \w past ASCII, for the few scripts a user may type next to a digit:
// letters and digits of Latin, Greek, Cyrillic, CJK and Hangul.
bool is_wide_word_char(char32_t c) {
    if (c == 0xAA || c == 0xB2 || c == 0xB3 || c == 0xB5 || c == 0xB9 || c == 0xBA ||
        (c >= 0xBC && c <= 0xBE))
        return true;
    // The multiplication and division signs lie among the Latin letters and are left out.
    if (c >= 0xC0 && c <= 0x2C1) return c != 0xD7 && c != 0xF7;
    if (c >= 0x370 && c <= 0x3FF) return c != 0x375 && c != 0x37E && c != 0x384 && c != 0x385 && c != 0x387;
    if (c >= 0x400 && c <= 0x52F) return c < 0x482 || c > 0x489;
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7A3);
}
bool is_word_char(char32_t c) {
    return c < 0x80 ? logic_is_name_char(c) : is_wide_word_char(c);
}

struct OperatorWord {
    std::u32string_view word;
    BoolTokenKind kind;
};
// These are in upper case because match_word raises only the typed text before comparing.
constexpr OperatorWord operator_words[] = {
    {U"AND", BoolTokenKind::And},
    {U"OR", BoolTokenKind::Or},
    {U"NOT", BoolTokenKind::Not},
    {U"XOR", BoolTokenKind::Xor},
};

// An operator word in any letter case, not followed by a name character: "ANDY" is a name.
std::optional<BoolToken> match_word(std::u32string_view rest, std::size_t& length) {
    for (const OperatorWord& w : operator_words) {
        if (rest.size() < w.word.size()) continue;
        bool same = true;
        for (std::size_t k = 0; same && k < w.word.size(); ++k) same = tn::ascii_upper(rest[k]) == w.word[k];
        // In "ORB" the letter after OR makes it a name, while in "OR(" the bracket ends the word.
        if (!same || (rest.size() > w.word.size() && logic_is_name_char(rest[w.word.size()]))) continue;
        // length is written only on a match. match_token relies on this: after a failure its count
        // is still 0 when it starts to measure a name.
        length = w.word.size();
        return BoolToken{w.kind};
    }
    return std::nullopt;
}

std::optional<BoolToken> match_symbol(std::u32string_view rest, std::size_t& length) {
    // This is set even when no symbol matches, so the length means something only together with a
    // token. rest must not be empty, as rest[0] is read below.
    length = 1;
    // The doubled signs are tried first; otherwise "A && B" would give two AND tokens and the
    // parser would refuse the second.
    if (rest.size() >= 2 && ((rest[0] == U'&' && rest[1] == U'&') || (rest[0] == U'|' && rest[1] == U'|'))) {
        length = 2;
        return BoolToken{rest[0] == U'&' ? BoolTokenKind::And : BoolTokenKind::Or};
    }
    switch (rest[0]) {
        case U'&':
        case U'\u00B7':
        case U'*': return BoolToken{BoolTokenKind::And};
        case U'|':
        case U'+': return BoolToken{BoolTokenKind::Or};
        case U'^':
        case U'\u2295': return BoolToken{BoolTokenKind::Xor};
        case U'~':
        case U'!':
        case U'\u00AC': return BoolToken{BoolTokenKind::Not};
        case U'(': return BoolToken{BoolTokenKind::Open};
        case U')': return BoolToken{BoolTokenKind::Close};
        case U'\'': return BoolToken{BoolTokenKind::Complement};
        default: return std::nullopt;
    }
}

// One token at the start of rest, white space in front of it included; length is what it takes.
std::optional<BoolToken> match_token(std::u32string_view rest, std::size_t& length) {
    std::size_t blank = 0;
    while (blank < rest.size() && logic_is_space(rest[blank])) ++blank;
    const std::u32string_view at = rest.substr(blank);
    // The steps below read at[0], so a rest of nothing but blanks must stop here.
    if (at.empty()) return std::nullopt;
    std::size_t taken = 0;
    std::optional<BoolToken> token = match_word(at, taken);
    if (!token && logic_is_name_start(at[0])) {
        while (taken < at.size() && logic_is_name_char(at[taken])) ++taken;
        token = BoolToken{BoolTokenKind::Variable, tn::utf8_encode(at.substr(0, taken))};
    }
    // 10, 1.5 and 1A are no constants: a digit stands alone.
    if (!token && (at[0] == U'0' || at[0] == U'1') &&
        !(at.size() > 1 && (is_word_char(at[1]) || at[1] == U'.'))) {
        taken = 1;
        token = BoolToken{BoolTokenKind::Constant, {}, at[0] == U'1' ? 1 : 0};
    }
    // A digit turned down above is no symbol either, so "10" ends as unreadable instead of as two
    // constants.
    if (!token) token = match_symbol(at, taken);
    // For "  AND" this is 2 + 3 = 5, which takes the caller past the blanks as well.
    if (token) length = blank + taken;
    return token;
}

RuntimeError unreadable_at(std::u32string_view rest) {
    // The cut counts code points, not bytes, so it cannot split a character's UTF-8 sequence.
    return RuntimeError::value("cannot read the Boolean expression at '" +
                               tn::utf8_encode(rest.substr(0, unreadable_shown_chars)) + "'");
}

}  // namespace

std::string bool_token_text(const BoolToken& token) {
    switch (token.kind) {
        case BoolTokenKind::And: return "'AND'";
        case BoolTokenKind::Or: return "'OR'";
        case BoolTokenKind::Xor: return "'XOR'";
        case BoolTokenKind::Not: return "'NOT'";
        case BoolTokenKind::Open: return "'('";
        case BoolTokenKind::Close: return "')'";
        case BoolTokenKind::Complement: return "\"'\"";
        case BoolTokenKind::Variable: return "('v', '" + token.name + "')";  // names need no escapes
        case BoolTokenKind::Constant: return token.constant == 1 ? "('c', 1)" : "('c', 0)";
    }
    return {};
}

tn::Result<BoolTokens, RuntimeError> tokenize_boolean(std::string_view text) {
    const std::u32string points = tn::utf8_decode(text);
    // Without the strip, a blank at the end would yield no token and be refused as unreadable.
    const std::u32string_view stripped = logic_strip(points);
    BoolTokens tokens;
    std::size_t position = 0;
    while (position < stripped.size()) {
        const std::u32string_view rest = stripped.substr(position);
        std::size_t length = 0;
        std::optional<BoolToken> token = match_token(rest, length);
        if (!token) return tn::unexpected(unreadable_at(rest));
        tokens.push_back(std::move(*token));
        position += length;
    }
    if (tokens.empty()) return tn::unexpected(RuntimeError::value("the expression is empty"));
    return tokens;
}

namespace {

using NodeResult = tn::Result<BoolNode, RuntimeError>;

// The parse: the tokens, a cursor into them, and how deep the current path nests.
class BoolParser {
  public:
    // The parser owns its tokens, so the pointers that peek returns stay valid while it works.
    explicit BoolParser(BoolTokens tokens) : tokens_(std::move(tokens)) {}

    NodeResult parse_whole() {
        TN_TRY(auto tree, parse_or());
        // parse_or stops at the first token it cannot use. "A B" leaves B over and "A)" leaves the
        // bracket, and both are refused here.
        if (cursor_ < tokens_.size()) return tn::unexpected(unexpected_token(tokens_[cursor_]));
        return tree;
    }

  private:
    // Null marks the end of the tokens, which makes peek_is false there and ends the operator
    // loops.
    const BoolToken* peek() const { return cursor_ < tokens_.size() ? &tokens_[cursor_] : nullptr; }
    bool peek_is(BoolTokenKind kind) const {
        const BoolToken* t = peek();
        return t != nullptr && t->kind == kind;
    }
    tn::Result<BoolToken, RuntimeError> next() {
        // This is where "A AND" is refused, when the right operand is asked for.
        if (cursor_ >= tokens_.size())
            return tn::unexpected(RuntimeError::value("the Boolean expression ends too early"));
        return tokens_[cursor_++];
    }
    static RuntimeError unexpected_token(const BoolToken& t) {
        return RuntimeError::value("unexpected " + bool_token_text(t) + " in the Boolean expression");
    }
    // This only tests; parse_nested is what raises depth_. At depth 99 one more level passes, at
    // 100 it is refused, which bounds the parser's own recursion.
    tn::Result<void, RuntimeError> enter(int levels) {
        if (depth_ + levels > bool_max_nesting)
            return tn::unexpected(RuntimeError::value("the Boolean expression nests more than " +
                                                      std::to_string(bool_max_nesting) + " levels deep"));
        return {};
    }

    // The chain of tighter levels sets the precedence: in A OR B AND C, the second operand of OR
    // is the finished node for B AND C.
    NodeResult parse_or() { return parse_level(BoolTokenKind::Or, BoolKind::Or, &BoolParser::parse_xor); }
    NodeResult parse_xor() { return parse_level(BoolTokenKind::Xor, BoolKind::Xor, &BoolParser::parse_and); }
    NodeResult parse_and() {
        return parse_level(BoolTokenKind::And, BoolKind::And, &BoolParser::parse_unary);
    }

    // A run of one operator is one node with all its operands; a single operand stands alone.
    NodeResult parse_level(BoolTokenKind word, BoolKind kind, NodeResult (BoolParser::*tighter)()) {
        TN_TRY(auto first, (this->*tighter)());
        if (!peek_is(word)) return first;
        BoolNode node{kind};
        node.operands.push_back(std::move(first));
        while (peek_is(word)) {
            // peek_is has just confirmed the operator, so it can be passed over without next().
            ++cursor_;
            TN_TRY(auto operand, (this->*tighter)());
            node.operands.push_back(std::move(operand));
        }
        return node;
    }

    NodeResult parse_nested(NodeResult (BoolParser::*inner)()) {
        TN_TRY(enter(1));
        ++depth_;
        // The result is held and not unpacked with TN_TRY, so depth_ comes down again on a failure
        // too.
        NodeResult node = (this->*inner)();
        --depth_;
        return node;
    }

    NodeResult parse_bracket() {
        // parse_unary has already taken the opening bracket.
        TN_TRY(auto node, parse_or());
        TN_TRY(auto close, next());
        // "(A B" fails here because B stands where the bracket should close, while "(A" already
        // fails in next() as ending too early.
        if (close.kind != BoolTokenKind::Close)
            return tn::unexpected(RuntimeError::value("unbalanced parentheses"));
        return node;
    }

    // The postfix complement binds tighter than prefix NOT: NOT A' is not(not(A)).
    NodeResult parse_unary() {
        if (peek_is(BoolTokenKind::Not)) {
            ++cursor_;
            // NOT takes a single unary operand, so NOT A AND B is (NOT A) AND B, and NOT NOT A
            // nests two nodes.
            TN_TRY(auto operand, parse_nested(&BoolParser::parse_unary));
            BoolNode node{BoolKind::Not};
            node.operands.push_back(std::move(operand));
            return node;
        }
        TN_TRY(auto t, next());
        BoolNode node;
        if (t.kind == BoolTokenKind::Open) {
            // A bracket leaves no node of its own, but its content stays separate: (A OR B) OR C
            // is an OR of two operands, the first itself an OR.
            TN_TRY(node, parse_nested(&BoolParser::parse_bracket));
        } else if (t.kind == BoolTokenKind::Variable) {
            node = BoolNode{BoolKind::Var, std::move(t.name)};
        } else if (t.kind == BoolTokenKind::Constant) {
            node = BoolNode{BoolKind::Const, {}, t.constant};
        } else {
            // An operator or closing bracket where an operand is due ends here, as in "A AND OR B"
            // or "()".
            return tn::unexpected(unexpected_token(t));
        }
        for (int complements = 1; peek_is(BoolTokenKind::Complement); ++complements) {
            TN_TRY(enter(complements));
            ++cursor_;
            BoolNode outer{BoolKind::Not};
            // Each complement wraps what has been built so far, so A'' becomes two nested Not
            // nodes and nothing cancels out.
            outer.operands.push_back(std::move(node));
            node = std::move(outer);
        }
        return node;
    }

    BoolTokens tokens_;
    // Index of the next unread token; it equals the token count once all are read.
    std::size_t cursor_ = 0;
    // Number of parse_nested calls now open, so it is 0 again when the parse is over.
    int depth_ = 0;
};

}  // namespace

tn::Result<BoolNode, RuntimeError> parse_boolean_expression(std::string_view text) {
    TN_TRY(auto tokens, tokenize_boolean(text));
    // A parser serves one parse only, since its cursor is not set back.
    BoolParser parser(std::move(tokens));
    return parser.parse_whole();
}

}  // namespace ee
