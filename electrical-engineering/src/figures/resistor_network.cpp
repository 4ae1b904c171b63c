// The figure reads the network with its own small parser (k and M suffixes, at
// most 12 levels) and draws it only within 12 resistors and the canvas, and
// only when its equivalent is the answer's.
#include "figures/resistor_network.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <variant>

#include "figures/schematic_values.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/schematic.hpp"

namespace ee {

namespace {

// Checked in parse_network_sum, where depth starts at 0 and grows by one per open parenthesis:
// twelve nested pairs are read and a thirteenth makes the whole text unreadable. The limit bounds
// the parser's recursion, and with it the depth of the tree that the later functions walk
// recursively.
constexpr int deepest_nesting = 12;
// Needed beside the two size limits, because a dense grid can fit the canvas and still be crowded:
// four parallel branches of four resistors each measure 400 by 224, but hold 16 resistors.
constexpr std::size_t most_resistors = 12;
// In canvas units, as network_node_size counts them. Four resistors in series take 360 and pass;
// five take 450 and do not.
constexpr double widest_network = 440.0;
// Four plain parallel branches take 224 and pass; five take 280 and do not.
constexpr double highest_network = 260.0;

// One Unicode scalar value of UTF-8 text; a bad byte reads as itself, which no rule accepts.
char32_t next_scalar(std::string_view text, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 1;
    char32_t value = lead;
    // The lead byte's high bits give the sequence length, and the mask keeps only its payload
    // bits. The tests run from the largest lead down, since each lower bound also admits the
    // longer forms.
    if (lead >= 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else if (lead >= 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xC0) {
        length = 2;
        value = lead & 0x1F;
    }
    // A sequence cut off by the end of the text is consumed as one byte, so the index always
    // advances and the caller's loop ends.
    if (length == 1 || i + length > text.size()) {
        ++i;
        return lead;
    }
    // Each continuation byte adds six bits. For the no-break space, bytes C2 A0, the lead leaves
    // 2, and (2 << 6) | 0x20 gives 0xA0.
    for (std::size_t k = 1; k < length; ++k) value = (value << 6) | (byte(i + k) & 0x3F);
    i += length;
    return value;
}

bool is_white_space(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The run of a number from `start`: digits, points, exponent letters, and a
// sign only right after an exponent letter.
std::size_t number_run_end(std::string_view text, std::size_t start) {
    // This only marks out the candidate text; read_float decides whether it is a number. "2e-3+5"
    // stops at index 4, because the minus follows an exponent letter and the plus follows a digit.
    // "1.2.3" is taken whole here and refused there.
    std::size_t end = start;
    while (end < text.size()) {
        const char c = text[end];
        const bool after_exponent = end > start && (text[end - 1] == 'e' || text[end - 1] == 'E');
        if (tn::ascii_is_digit(c) || c == '.' || c == 'e' || c == 'E' ||
            ((c == '-' || c == '+') && after_exponent))
            ++end;
        else
            break;
    }
    return end;
}

std::optional<double> read_float(std::string_view run) {
    double value = 0.0;
    // from_chars ignores the locale, so the decimal separator is a point everywhere. It may stop
    // early without an error, as after the 1.2 of "1.2.3", which is why the end pointer must also
    // reach the end of the run. A value out of double's range sets the error and gives none.
    const auto [end, error] = std::from_chars(run.data(), run.data() + run.size(), value);
    if (error != std::errc() || end != run.data() + run.size()) return std::nullopt;
    return value;
}

bool next_is(const std::vector<NetworkToken>& tokens, std::size_t position, NetworkToken::Kind kind) {
    // The bounds test comes first, so the parsers may ask about the position just past the last
    // token.
    return position < tokens.size() && tokens[position].kind == kind;
}

// A single term stays itself; two or more become one node of the kind, in reading order.
NetworkNode combined(NetworkNode::Kind kind, std::vector<NetworkNode> terms) {
    // Collapsing a single term keeps the rule that Series and Parallel nodes have at least two
    // children, and spares a lone resistor the rails of a parallel group. The list must not be
    // empty; both callers push a term before they can leave their loop.
    if (terms.size() == 1) return std::move(terms.front());
    return NetworkNode{.kind = kind, .ohms = 0.0, .children = std::move(terms)};
}

}  // namespace

// Scans left to right, choosing the token by its first character. It checks spelling only: order,
// balance and positive values are left to the parser, so empty text gives an empty list that the
// parser then refuses. A minus sign starts no token, so "-5" fails here.
std::optional<std::vector<NetworkToken>> network_tokens(std::string_view text) {
    std::vector<NetworkToken> tokens;
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '|') {
            if (i + 1 >= text.size() || text[i + 1] != '|') return std::nullopt;
            tokens.push_back({NetworkToken::Kind::Parallel, 0.0});
            i += 2;
        } else if (c == '+' || c == '(' || c == ')') {
            tokens.push_back({c == '+'   ? NetworkToken::Kind::Plus
                              : c == '(' ? NetworkToken::Kind::Open
                                         : NetworkToken::Kind::Close,
                              0.0});
            ++i;
        } else if (tn::ascii_is_digit(c) || c == '.') {
            const std::size_t end = number_run_end(text, i);
            std::optional<double> ohms = read_float(text.substr(i, end - i));
            if (!ohms) return std::nullopt;
            i = end;
            // The suffix must touch its number: "4.7k" gives 4700, while in "4.7 k" the blank ends
            // the number and the k is then refused. A lower-case m is no suffix, so it cannot be
            // mistaken for M. Scaling can overflow to infinity, which parse_network_factor
            // rejects.
            if (i < text.size() && (text[i] == 'k' || text[i] == 'K' || text[i] == 'M')) {
                *ohms *= text[i] == 'M' ? 1e6 : 1e3;
                ++i;
            }
            tokens.push_back({NetworkToken::Kind::Number, *ohms});
        } else {
            // What starts no token must be white space, which is skipped. It is decoded as a whole
            // scalar so that multi-byte blanks pasted with the text also pass.
            std::size_t after = i;
            if (!is_white_space(next_scalar(text, after))) return std::nullopt;
            i = after;
        }
    }
    return tokens;
}

// The outermost level of the grammar: a sum of parallel groups, so || binds tighter than +. "100 +
// 220 || 330" becomes a Series of 100 and a Parallel of 220 and 330, with no parentheses needed.
// On failure the position may already have moved, so the caller must give up rather than try
// another reading.
std::optional<NetworkNode> parse_network_sum(const std::vector<NetworkToken>& tokens, std::size_t& position,
                                             int depth) {
    if (depth > deepest_nesting) return std::nullopt;
    std::vector<NetworkNode> terms;
    while (true) {
        std::optional<NetworkNode> term = parse_network_parallel(tokens, position, depth);
        if (!term) return std::nullopt;
        terms.push_back(std::move(*term));
        if (!next_is(tokens, position, NetworkToken::Kind::Plus)) break;
        ++position;
    }
    return combined(NetworkNode::Kind::Series, std::move(terms));
}

std::optional<NetworkNode> parse_network_parallel(const std::vector<NetworkToken>& tokens,
                                                  std::size_t& position, int depth) {
    std::vector<NetworkNode> factors;
    while (true) {
        std::optional<NetworkNode> factor = parse_network_factor(tokens, position, depth);
        if (!factor) return std::nullopt;
        factors.push_back(std::move(*factor));
        // Any other token ends the group without being consumed; the sum above, or the closing
        // parenthesis check, deals with it.
        if (!next_is(tokens, position, NetworkToken::Kind::Parallel)) break;
        ++position;
    }
    return combined(NetworkNode::Kind::Parallel, std::move(factors));
}

std::optional<NetworkNode> parse_network_factor(const std::vector<NetworkToken>& tokens,
                                                std::size_t& position, int depth) {
    if (position >= tokens.size()) return std::nullopt;
    const NetworkToken& token = tokens[position];
    switch (token.kind) {
        // The inner sum stops at the first token it cannot use, which must be the matching
        // parenthesis. The inner node is returned as it is, so parentheses leave no trace in the
        // tree beyond its shape.
        case NetworkToken::Kind::Open: {
            ++position;
            std::optional<NetworkNode> inner = parse_network_sum(tokens, position, depth + 1);
            if (!inner || !next_is(tokens, position, NetworkToken::Kind::Close)) return std::nullopt;
            ++position;
            return inner;
        }
        case NetworkToken::Kind::Number:
            // Zero is refused because the parallel formula divides by each resistance, and
            // infinity because a large number with a suffix can overflow to it.
            if (!std::isfinite(token.ohms) || !(token.ohms > 0.0)) return std::nullopt;
            ++position;
            return NetworkNode{.kind = NetworkNode::Kind::Resistor, .ohms = token.ohms, .children = {}};
        case NetworkToken::Kind::Parallel:
        case NetworkToken::Kind::Plus:
        case NetworkToken::Kind::Close: return std::nullopt;
    }
    return std::nullopt;
}

// Resistances add in series and conductances add in parallel. For 100 + (220 || 330) the inner
// pair gives 1 / (1/220 + 1/330) = 132, and the whole 232 ohms.
double network_node_equivalent(const NetworkNode& node) {
    switch (node.kind) {
        case NetworkNode::Kind::Resistor: return node.ohms;
        case NetworkNode::Kind::Series: {
            double sum = 0.0;
            for (const NetworkNode& child : node.children) sum += network_node_equivalent(child);
            return sum;
        }
        case NetworkNode::Kind::Parallel: {
            double conductance = 0.0;
            for (const NetworkNode& child : node.children)
                conductance += 1.0 / network_node_equivalent(child);
            return 1.0 / conductance;
        }
    }
    return node.ohms;
}

NetworkSize network_node_size(const NetworkNode& node) {
    switch (node.kind) {
        // The width must match draw_network_node: a 70-unit body with a 10-unit lead at each end.
        case NetworkNode::Kind::Resistor: return {90.0, 56.0};
        case NetworkNode::Kind::Series: {
            NetworkSize size;
            for (const NetworkNode& child : node.children) {
                const NetworkSize s = network_node_size(child);
                size.width += s.width;
                size.height = std::max(size.height, s.height);
            }
            return size;
        }
        case NetworkNode::Kind::Parallel: {
            NetworkSize size;
            for (const NetworkNode& child : node.children) {
                const NetworkSize s = network_node_size(child);
                size.width = std::max(size.width, s.width);
                size.height += s.height;
            }
            // Room for the two rails, each 20 units in from the node's end. For 220 || 330 the
            // size is 130 by 112, and with 100 in series before it, 220 by 112.
            size.width += 40.0;
            return size;
        }
    }
    return {};
}

std::size_t network_node_resistors(const NetworkNode& node) {
    if (node.kind == NetworkNode::Kind::Resistor) return 1;
    std::size_t count = 0;
    for (const NetworkNode& child : node.children) count += network_node_resistors(child);
    return count;
}

// Places every node by the sizes from network_node_size, so a change to either function's
// measurements must be made in both. Labels are only collected here; the caller writes them after
// the whole tree is drawn.
void draw_network_node(const NetworkNode& node, tn::SchematicCanvas& canvas, double x, double y,
                       std::vector<ResistorLabel>& labels) {
    switch (node.kind) {
        case NetworkNode::Kind::Resistor:
            tn::draw_resistor(canvas, x + 10.0, y, x + 80.0, y);
            tn::draw_wire(canvas, {{x, y}, {x + 10.0, y}});
            tn::draw_wire(canvas, {{x + 80.0, y}, {x + 90.0, y}});
            labels.push_back({x + 45.0, y - 14.0, tn::format_quantity(node.ohms, "ohm")});
            return;
        case NetworkNode::Kind::Series:
            for (const NetworkNode& child : node.children) {
                draw_network_node(child, canvas, x, y, labels);
                // x is the function's own copy, so moving it along the row does not disturb the
                // caller. Each child starts where the last one ended, on the same centre line.
                x += network_node_size(child).width;
            }
            return;
        case NetworkNode::Kind::Parallel: {
            const NetworkSize size = network_node_size(node);
            const double left_rail = x + 20.0;
            const double right_rail = x + size.width - 20.0;
            const double inner = size.width - 40.0;
            // Branches are stacked downward from here, each in a band of its own height and
            // centred in it, plus a shift of 6. For 220 || 330 the centres fall at y - 22 and y +
            // 34.
            double top = y - size.height / 2.0;
            double first_centre = 0.0;
            double last_centre = 0.0;
            for (std::size_t i = 0; i < node.children.size(); ++i) {
                const NetworkNode& child = node.children[i];
                const NetworkSize s = network_node_size(child);
                const double centre = top + s.height / 2.0 + 6.0;
                // A branch narrower than the widest is centred between the rails, and the wires on
                // either side make up the difference.
                const double begin = left_rail + (inner - s.width) / 2.0;
                // Drawn even when it has no length, so that every branch has its two leads.
                tn::draw_wire(canvas, {{left_rail, centre}, {begin, centre}});
                draw_network_node(child, canvas, begin, centre, labels);
                tn::draw_wire(canvas, {{begin + s.width, centre}, {right_rail, centre}});
                top += s.height;
                if (i == 0) first_centre = centre;
                last_centre = centre;
            }
            // The rails run only from the first branch to the last. The node's own leads meet them
            // at y, which lies between those two centres, so the junction dots sit on the rails.
            tn::draw_wire(canvas, {{left_rail, first_centre}, {left_rail, last_centre}});
            tn::draw_wire(canvas, {{right_rail, first_centre}, {right_rail, last_centre}});
            tn::draw_wire(canvas, {{x, y}, {left_rail, y}});
            tn::draw_wire(canvas, {{right_rail, y}, {x + size.width, y}});
            tn::draw_junction(canvas, left_rail, y);
            tn::draw_junction(canvas, right_rail, y);
            return;
        }
    }
}

namespace {

// The tree of the whole text, or none when a token is left over.
std::optional<NetworkNode> read_network(std::string_view text) {
    const std::optional<std::vector<NetworkToken>> tokens = network_tokens(text);
    if (!tokens) return std::nullopt;
    std::size_t position = 0;
    std::optional<NetworkNode> tree = parse_network_sum(*tokens, position, 0);
    // The sum stops quietly at a token it cannot use, so "100 220" or "100)" would otherwise be
    // read as 100 alone.
    if (!tree || position != tokens->size()) return std::nullopt;
    return tree;
}

}  // namespace

std::optional<tn::Figure> resistor_network_figure(const tn::FigureContext& context) {
    const std::optional<tn::TypedInput> input = tn::coerced_input(context, "network");
    const std::string* text = input ? std::get_if<std::string>(&*input) : nullptr;
    const std::optional<double> equivalent = tn::output_number(context.answer, "equivalent");
    if (!text || !equivalent) return std::nullopt;
    const std::optional<NetworkNode> tree = read_network(*text);
    if (!tree) return std::nullopt;
    // The drawing must show the network the engine solved.
    if (std::abs(network_node_equivalent(*tree) - *equivalent) > std::max(std::abs(*equivalent), 1.0) * 1e-9)
        return std::nullopt;
    const NetworkSize size = network_node_size(*tree);
    const std::size_t resistors = network_node_resistors(*tree);
    if (size.width > widest_network || size.height > highest_network || resistors > most_resistors)
        return std::nullopt;

    // The network's band starts 50 units down, which leaves at least 70 below it for the
    // equivalent's line. A band of 112 gives a height of 232; a single resistor's 56 gets the
    // minimum of 220.
    const double height = std::max(120.0 + size.height, 220.0);
    tn::SchematicCanvas canvas = schematic_canvas(height);
    // Centres the network on the 520-unit width that schematic_canvas sets. At the widest allowed
    // network x0 is 40, which still leaves room for the terminals 20 units outside it.
    const double x0 = (520.0 - size.width) / 2.0;
    const double y0 = size.height / 2.0 + 50.0;
    std::vector<ResistorLabel> labels;
    tn::draw_terminal(canvas, x0 - 20.0, y0, "a");
    tn::draw_wire(canvas, {{x0 - 16.0, y0}, {x0, y0}});
    draw_network_node(*tree, canvas, x0, y0, labels);
    tn::draw_wire(canvas, {{x0 + size.width, y0}, {x0 + size.width + 16.0, y0}});
    tn::draw_terminal(canvas, x0 + size.width + 20.0, y0, "b");
    for (const ResistorLabel& label : labels)
        tn::draw_text_label(canvas, label.x, label.y, tn::TextAnchor::Middle, tn::TextClass::Value,
                            label.text);
    // The answer's own value is printed, not the tree's; the check above has already made them
    // agree.
    const std::string ohms = tn::format_quantity(*equivalent, "ohm");
    tn::draw_text_label(canvas, 260.0, height - 20.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        "equivalent resistance = " + ohms + " (" + std::to_string(resistors) + " resistors)");

    const std::string caption =
        "The resistor network as written (" + *text +
        "; + series, || parallel, resistances in ohms), drawn between terminals a and b "
        "and labelled with the equivalent resistance computed for it: " +
        ohms + ".";
    return tn::make_model_figure(context, "schematic", "The resistor network and its equivalent resistance",
                                 caption, canvas.markup, canvas.height);
}

}  // namespace ee
