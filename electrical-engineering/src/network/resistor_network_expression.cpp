// The tokens must give back every character but the blanks, so a stray
// character refuses the whole text; each group's equivalent is summed exactly
// and rounded once.
#include "network/resistor_network_expression.hpp"

#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "network/list_formulas.hpp"
#include "support/procedure_support.hpp"
#include "tn/ascii_text.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"
#include "tn/operators.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;
using tn::ValueResult;

namespace {

// A view into the text being read, which outlives the reader.
struct NetworkToken {
    std::string_view text;
    bool is_number = false;
};

std::size_t utf8_length(unsigned char lead) {
    if (lead < 0x80) return 1;
    if ((lead >> 5) == 0x6) return 2;
    if ((lead >> 4) == 0xe) return 3;
    if ((lead >> 3) == 0x1e) return 4;
    return 1;  // a stray byte stands for itself
}

char32_t code_point(std::string_view bytes) {
    const auto byte = [&](std::size_t k) {
        return static_cast<char32_t>(static_cast<unsigned char>(bytes[k]));
    };
    switch (bytes.size()) {
        case 2: return ((byte(0) & 0x1f) << 6) | (byte(1) & 0x3f);
        case 3: return ((byte(0) & 0x0f) << 12) | ((byte(1) & 0x3f) << 6) | (byte(2) & 0x3f);
        case 4:
            return ((byte(0) & 0x07) << 18) | ((byte(1) & 0x3f) << 12) | ((byte(2) & 0x3f) << 6) |
                   (byte(3) & 0x3f);
        default: return byte(0);
    }
}

// The separators of Unicode (and the ASCII controls that separate): what a
// blank is to both the tokens and the text they are compared with.
bool is_blank(char32_t c) {
    switch (c) {
        case U' ':
        case U'\t':
        case U'\n':
        case U'\v':
        case U'\f':
        case U'\r':
        case 0xa0:
        case 0x1680:
        case 0x2028:
        case 0x2029:
        case 0x202f:
        case 0x205f:
        case 0x3000: return true;
        default: return c >= 0x2000 && c <= 0x200a;
    }
}

std::size_t skip_digits(std::string_view text, std::size_t at) {
    while (at < text.size() && tn::ascii_is_digit(text[at])) ++at;
    return at;
}

// The end of a number that starts at `at` ("12", "1.5", ".5", then "e-3"), or `at` itself.
std::size_t number_end(std::string_view text, std::size_t at) {
    const auto digit_at = [&](std::size_t k) { return k < text.size() && tn::ascii_is_digit(text[k]); };
    std::size_t end = at;
    if (digit_at(at)) {
        end = skip_digits(text, at);
        if (end < text.size() && text[end] == '.' && digit_at(end + 1)) end = skip_digits(text, end + 1);
    } else if (text[at] == '.' && digit_at(at + 1)) {
        end = skip_digits(text, at + 1);
    } else {
        return at;
    }
    std::size_t exponent = end;
    if (exponent < text.size() && (text[exponent] == 'e' || text[exponent] == 'E')) {
        ++exponent;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) ++exponent;
        if (digit_at(exponent)) end = skip_digits(text, exponent);
    }
    return end;
}

// "||", "+", "(", ")", a number, or any other single character that is not blank.
std::vector<NetworkToken> network_tokens(std::string_view text) {
    std::vector<NetworkToken> tokens;
    tokens.reserve(text.size() / 2 + 1);
    std::size_t at = 0;
    while (at < text.size()) {
        if (text.substr(at, 2) == "||") {
            tokens.push_back({"||"});
            at += 2;
            continue;
        }
        if (const std::size_t end = number_end(text, at); end > at) {
            tokens.push_back({text.substr(at, end - at), true});
            at = end;
            continue;
        }
        const std::size_t length =
            std::min(utf8_length(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view character = text.substr(at, length);
        if (!is_blank(code_point(character))) tokens.push_back({character});
        at += length;
    }
    return tokens;
}

std::string without_blanks(std::string_view text) {
    std::string kept;
    kept.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t length =
            std::min(utf8_length(static_cast<unsigned char>(text[at])), text.size() - at);
        const std::string_view character = text.substr(at, length);
        if (!is_blank(code_point(character))) kept += character;
        at += length;
    }
    return kept;
}

// The tokens must give back every character that is not blank.
bool tokens_cover(const std::vector<NetworkToken>& tokens, std::string_view text) {
    std::string joined;
    joined.reserve(text.size());
    for (const NetworkToken& token : tokens) joined += token.text;
    return joined == without_blanks(text);
}

// A token as the sentences show it: its repr, or None past the end.
std::string quoted(const NetworkToken* token) {
    return token == nullptr ? std::string("None") : tn::value_repr(tn::make_str(token->text));
}

// series: parallel ("+" parallel)*; parallel: atom ("||" atom)*; atom: "(" series ")" | number.
class NetworkReader {
  public:
    explicit NetworkReader(std::vector<NetworkToken> tokens) : tokens_(std::move(tokens)) {}

    ValueResult read() {
        TN_TRY(auto tree, series());
        if (position_ != tokens_.size())
            return tn::unexpected(
                refusal("unexpected " + quoted(&tokens_[position_]) + " in the network expression"));
        return tree;
    }

  private:
    const NetworkToken* peek() const { return position_ < tokens_.size() ? &tokens_[position_] : nullptr; }
    bool next_is(std::string_view text) const {
        const NetworkToken* token = peek();
        return token != nullptr && token->text == text;
    }

    // Only the closing parenthesis is taken without a look first, so only it can run out.
    tn::Result<const NetworkToken*, RuntimeError> take() {
        if (position_ >= tokens_.size())
            return tn::unexpected(refusal("the network expression ends too early (unbalanced parentheses?)"));
        return &tokens_[position_++];
    }

    ValueResult atom() {
        const NetworkToken* token = peek();
        if (token != nullptr && token->text == "(") return parenthesised();
        if (token == nullptr || !token->is_number)
            return tn::unexpected(refusal("expected a resistance value, found " + quoted(token)));
        ++position_;
        TN_TRY(auto resistance, tn::builtin_float(tn::make_str(token->text)));
        // Too small for a double reads as 0.0, too large as an infinity: neither is a resistor.
        const double r = resistance.float_value();
        if (!(r > 0.0) || !std::isfinite(r))
            return tn::unexpected(refusal("every resistance must be positive"));
        return resistance;
    }

    ValueResult parenthesised() {
        ++position_;
        if (++depth_ > network_nesting_limit)
            return tn::unexpected(refusal("the network expression nests parentheses too deeply (at most " +
                                          tn::i64_to_decimal(network_nesting_limit) + " levels)"));
        TN_TRY(auto inside, series());
        TN_TRY(const NetworkToken* close, take());
        if (close->text != ")")
            return tn::unexpected(refusal("unbalanced parentheses in the network expression"));
        --depth_;
        return inside;
    }

    ValueResult parallel() { return joined("||", "p", &NetworkReader::atom); }
    ValueResult series() { return joined("+", "s", &NetworkReader::parallel); }

    // member (joiner member)*: the one member itself, or the group (kind, members).
    ValueResult joined(std::string_view joiner, std::string_view kind,
                       ValueResult (NetworkReader::*member)()) {
        std::vector<RuntimeValue> members;
        TN_TRY(auto first, (this->*member)());
        members.push_back(std::move(first));
        while (next_is(joiner)) {
            ++position_;
            TN_TRY(auto next, (this->*member)());
            members.push_back(std::move(next));
        }
        if (members.size() == 1) return std::move(members.front());
        std::vector<RuntimeValue> group;
        group.push_back(tn::make_str(kind));
        group.push_back(tn::make_list(std::move(members)));
        return tn::make_tuple(std::move(group));
    }

    std::vector<NetworkToken> tokens_;
    std::size_t position_ = 0;
    int depth_ = 0;
};

}  // namespace

ValueResult parse_network_expression(const RuntimeValue& text) {
    TN_TRY(auto str, tn::value_as_str(text));
    const std::string_view source = tn::str_view(str);
    std::vector<NetworkToken> tokens = network_tokens(source);
    if (!tokens_cover(tokens, source)) return tn::unexpected(refusal("cannot read the network expression"));
    return NetworkReader(std::move(tokens)).read();
}

bool network_is_series(const RuntimeValue& group) {
    auto kind = tn::value_getitem(group, RuntimeValue::integer(0));
    return kind && tn::value_eq(*kind, tn::make_str("s"));
}

tn::Result<std::vector<RuntimeValue>, RuntimeError> network_members(const RuntimeValue& group) {
    TN_TRY(auto members, tn::value_getitem(group, RuntimeValue::integer(1)));
    return tn::value_collect(members);
}

ValueResult network_parallel_reduce(const std::vector<RuntimeValue>& values) {
    TN_TRY(auto total, fsum_of(ratios_of(1.0, values)));
    TN_TRY(auto equivalent, is_float_infinite(total) ? tn::ValueExpr(reciprocal_sum_scaled(values))
                                                     : 1.0 / tn::ValueExpr(total));
    // A group this small would make every later step and the check guess at its few digits.
    if (equivalent.is(tn::ValueKind::Float) && is_subnormal(equivalent.float_value()))
        return tn::unexpected(
            RuntimeError::value(underflow_sentence("a parallel group", equivalent.float_value(), " ohm")));
    return equivalent;
}

ValueResult network_resistor_count(const RuntimeValue& tree) {
    if (tree.is(tn::ValueKind::Float)) return RuntimeValue::integer(1);
    TN_TRY(auto counts, network_walk_members(tree, network_resistor_count));
    return tn::builtin_sum(tn::make_list(std::move(counts)));
}

// Each group is summed exactly and rounded once, never by a running "+".
ValueResult network_equivalent(const RuntimeValue& tree) {
    if (tree.is(tn::ValueKind::Float)) return tree;
    TN_TRY(auto values, network_walk_members(tree, network_equivalent));
    if (network_is_series(tree)) return tn::math_fsum(tn::make_list(std::move(values)));
    return network_parallel_reduce(values);
}

}  // namespace ee
