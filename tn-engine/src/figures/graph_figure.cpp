// The graph from the plan alone: entered edges before computed ones, at most 60
// edges and 32 nodes; the names and values of outputs and inputs decide which
// nodes are filled or ringed.
#include "figures/graph_figure.hpp"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "figures/figure_plan.hpp"
#include "figures/structure_inputs.hpp"
#include "tn/ascii_text.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/json_text.hpp"

namespace tn {
namespace {

// Turns a plan's edge list into an SVG node-and-line drawing with its title and caption.
// draw_graph_figure settles on one edge source, then lists the node names in the order they first
// appear as edge ends, and the helpers for coordinates, answer marks and rings all work against
// that list. Names are matched as exact text. Coordinates, positions and the values written under
// nodes are all read by index into the same list, so it must not be reordered once built. No
// usable edges, or too many nodes, means no figure.
constexpr std::size_t most_edges = 60;
constexpr std::size_t most_nodes = 32;
// Twice the node limit, so an array with one item for each node always fits; longer answer arrays
// are passed over when marks are sought.
constexpr std::size_t most_output_items = 64;
constexpr std::size_t most_weighted_edges = 30;

// The name is an input name or an output symbol, as from_answer tells. It goes into the title, and
// ringed_nodes uses it to leave out the input that supplied the edges.
struct EdgeSource {
    std::vector<Edge> edges;
    std::string name;
    bool from_answer = false;
};

// Takes the first input declared as edges whose value coerces to an edge list; an input that fails
// to coerce is passed over and the search goes on.
std::optional<EdgeSource> entered_edges(const FigurePlan& plan) {
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr || descriptor->type != "edges") continue;
        auto typed = coerce_declared(*descriptor, input.value);
        if (!typed || !std::holds_alternative<std::vector<Edge>>(*typed)) continue;
        auto& edges = std::get<std::vector<Edge>>(*typed);
        // An empty list ends the search with nothing, which sends draw_graph_figure on to the
        // computed edges.
        if (edges.empty()) return std::nullopt;
        return EdgeSource{std::move(edges), input.name, false};
    }
    return std::nullopt;
}

// A string gives its bare text, since JSON form would put quotes into the node name; other values
// use their compact JSON.
std::string node_text(const JsonValue& value) {
    return value.is_string() ? value.as_string() : json_compact(value);
}

// None for an edge array holding an item that is not a pair or longer list.
std::optional<EdgeSource> computed_edges(const FigurePlan& plan) {
    EdgeSource source;
    source.from_answer = true;
    // All matching outputs feed one list, each adding at most its first 60 items, and the last one
    // supplies the name. Two outputs of 40 pairs make 80 edges, which draw_graph_figure then turns
    // down. Only the first two items of an edge are read, so computed edges carry no weight.
    for (const OutputRecord& output : plan.outputs) {
        if (!str_contains(output.symbol, "edge") || !output.value.is_array()) continue;
        const auto& items = output.value.items();
        for (std::size_t i = 0; i < std::min(items.size(), most_edges); ++i) {
            if (!items[i].is_array() || items[i].items().size() < 2) return std::nullopt;
            source.edges.push_back(
                {node_text(items[i].items()[0]), node_text(items[i].items()[1]), std::nullopt});
        }
        source.name = output.symbol;
    }
    return source;
}

// Accepts only an optional sign followed by digits, so 3 qualifies but 3.0 and 1e3 do not. Going
// through a 64-bit integer and back gives one spelling for each number, which matters because
// nodes are compared as text.
std::optional<std::string> integer_text(const JsonValue& value) {
    if (!value.is_number()) return std::nullopt;
    std::string_view text = value.number_text();
    const std::size_t digits_from = !text.empty() && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (text.size() == digits_from ||
        !std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits_from), text.end(), ascii_is_digit))
        return std::nullopt;
    auto n = json_number_to_i64(text);
    if (!n) return std::nullopt;
    return std::to_string(*n);
}

std::optional<std::string> item_text(const JsonValue& value) {
    if (value.is_string()) return value.as_string();
    return integer_text(value);
}

bool contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

// Reads a node name as a zero-based row number, with one leading plus allowed: "0" is the first
// row, while "-1" and "A" give nothing.
std::optional<std::size_t> row_index(std::string_view name) {
    std::string_view digits = name;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ascii_is_digit)) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
        // Tests before multiplying, because unsigned overflow would wrap round to a wrong row.
        // With value 1844674407370955161 the digit 5 still fits and 6 is refused.
        if (value > (UINT64_MAX - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return static_cast<std::size_t>(value);
}

// The last matrix input with two entries a row that gives every node a row.
std::optional<std::vector<ChartPoint>> node_coordinates(const FigurePlan& plan,
                                                        const std::vector<std::string>& nodes) {
    std::optional<std::vector<ChartPoint>> coordinates;
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr || descriptor->type != "matrix") continue;
        auto typed = coerce_declared(*descriptor, input.value);
        if (!typed || !std::holds_alternative<TypedMatrix>(*typed)) continue;
        const auto& rows = std::get<TypedMatrix>(*typed);
        if (rows.empty() || rows.front().size() != 2) continue;
        std::vector<ChartPoint> points;
        for (const std::string& node : nodes) {
            auto index = row_index(node);
            // Stopping early leaves fewer points than nodes, so the size test below rejects the
            // matrix as a whole. Nodes 0, 1 and 4 need at least five rows; rows that no node names
            // are ignored.
            if (!index || *index >= rows.size()) break;
            points.emplace_back(rows[*index][0], rows[*index][1]);
        }
        if (points.size() == nodes.size()) coordinates = std::move(points);
    }
    return coordinates;
}

bool names_a_node_role(std::string_view symbol) {
    for (std::string_view word : {"best", "most", "node", "nearest", "farthest"})
        if (str_contains(symbol, word)) return true;
    return false;
}

// When values_symbol is set, values holds one text for each node, in node order; otherwise it is
// empty.
struct NodeMarks {
    std::vector<std::string> filled;
    std::optional<std::string> values_symbol;
    std::vector<std::string> values;
};

// Sorts answers into two kinds of mark. With nodes 0 to 3, the array [0, 2] fills two nodes, [0.5,
// 1, 7, 2] becomes the values under the nodes, and [2, 0, 1, 3] marks nothing, because it names
// every node and so singles none out.
NodeMarks answer_marks(const FigurePlan& plan, const std::vector<std::string>& nodes) {
    NodeMarks marks;
    for (const OutputRecord& output : plan.outputs) {
        const JsonValue& value = output.value;
        if (value.is_array()) {
            const auto& items = value.items();
            if (items.empty() || items.size() > most_output_items) continue;
            std::vector<std::optional<std::string>> texts;
            for (const JsonValue& item : items) texts.push_back(item_text(item));
            const bool all_nodes = std::all_of(texts.begin(), texts.end(),
                                               [&](const auto& t) { return t && contains(nodes, *t); });
            // Only the first such array is kept. The equal count is what lets the drawing loop
            // read a value by node index, and an array made up wholly of node names is not taken
            // for values.
            if (!marks.values_symbol && items.size() == nodes.size() && !all_nodes) {
                auto numbers = json_numbers(items);
                if (numbers) {
                    marks.values_symbol = output.symbol;
                    for (double v : *numbers) marks.values.push_back(figure_number_text(v, 3));
                    continue;
                }
            }
            // all_nodes has already shown that each text is present, so the dereferences below are
            // valid.
            if (all_nodes && items.size() < nodes.size())
                for (const auto& t : texts)
                    if (!contains(marks.filled, *t)) marks.filled.push_back(*t);
            continue;
        }
        auto text = item_text(value);
        // A lone number can equal a node name by chance, so a single value also needs a symbol
        // that suggests a node, such as one containing "nearest".
        if (text && contains(nodes, *text) && names_a_node_role(output.symbol)) marks.filled.push_back(*text);
    }
    return marks;
}

// Rings nodes that the other inputs name, such as a start or an end. An input counts only if all
// its pieces are nodes and there are fewer pieces than nodes: among A, B, C and D, "A, D" rings
// two, while "A, X" rings none.
std::vector<std::string> ringed_nodes(const FigurePlan& plan, const std::vector<std::string>& nodes,
                                      std::string_view source_name) {
    std::vector<std::string> ringed;
    for (const NamedInput& input : plan.inputs) {
        if (input.name == source_name) continue;
        const InputDescriptor* descriptor = find_descriptor(plan, input.name);
        if (descriptor == nullptr) continue;
        const std::string text = input_value_text(input.value).value_or("");
        std::vector<std::string> pieces;
        if (descriptor->type == "text" || descriptor->type == "integer" || descriptor->type == "vector")
            pieces = split_node_names(text);
        else if (descriptor->type == "number")
            pieces = {std::string(ascii_trim(text))};
        else
            continue;
        if (pieces.size() >= nodes.size() ||
            !std::all_of(pieces.begin(), pieces.end(),
                         [&](const std::string& p) { return contains(nodes, p); }))
            continue;
        for (const std::string& piece : pieces)
            if (!contains(ringed, piece)) ringed.push_back(piece);
    }
    return ringed;
}

// Returns one pixel position for each node, in node order. Entered coordinates go through a fitted
// equal scale; otherwise the nodes are spaced by equal angles round an ellipse centred at (300,
// 165).
std::vector<ChartPoint> node_positions(const std::optional<std::vector<ChartPoint>>& coordinates,
                                       std::size_t n) {
    std::vector<ChartPoint> positions;
    if (coordinates) {
        std::vector<double> xs;
        std::vector<double> ys;
        for (const auto& [x, y] : *coordinates) {
            xs.push_back(x);
            ys.push_back(y);
        }
        const auto [x_axis, y_axis] = fit_equal_scale(xs, ys);
        for (const auto& [x, y] : *coordinates)
            positions.emplace_back(axis_pixel(x_axis, x), axis_pixel(y_axis, y));
        return positions;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The quarter turn taken off puts node 0 at the top. With four nodes the positions are
        // (300, 56), (436.25, 165), (300, 274) and (163.75, 165), which runs clockwise because SVG
        // y grows downwards.
        const double a =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n) - std::numbers::pi / 2.0;
        positions.emplace_back(300.0 + 136.25 * std::cos(a), 165.0 + 109.0 * std::sin(a));
    }
    return positions;
}

}  // namespace

std::vector<std::string> split_node_names(std::string_view text) {
    std::vector<std::string> pieces;
    std::string piece;
    auto flush = [&] {
        if (std::string t(ascii_trim(piece)); !t.empty()) pieces.push_back(std::move(t));
        piece.clear();
    };
    for (char c : text) {
        if (c == ',' || c == ';' || c == ' ')
            flush();
        else
            piece += c;
    }
    // The last piece has no separator after it, so without this call it would be lost.
    flush();
    return pieces;
}

std::optional<FigureBody> draw_graph_figure(const FigurePlan& plan) {
    std::optional<EdgeSource> source = entered_edges(plan);
    if (!source) source = computed_edges(plan);
    if (!source || source->edges.empty() || source->edges.size() > most_edges) return std::nullopt;
    // Edges B-A and A-C give the order B, A, C. The linear search is cheap enough, as 60 edges
    // have at most 120 ends.
    std::vector<std::string> nodes;
    for (const Edge& edge : source->edges)
        for (const std::string* name : {&edge.u, &edge.v})
            if (!contains(nodes, *name)) nodes.push_back(*name);
    if (nodes.size() > most_nodes) return std::nullopt;

    const auto coordinates = node_coordinates(plan, nodes);
    const NodeMarks marks = answer_marks(plan, nodes);
    const std::vector<std::string> ringed = ringed_nodes(plan, nodes, source->name);
    const std::vector<ChartPoint> positions = node_positions(coordinates, nodes.size());
    const double radius = nodes.size() <= 16 ? 13.0 : 9.0;
    // The search cannot miss, because both ends of every edge were put into nodes above.
    auto position_of = [&](const std::string& name) {
        return positions[static_cast<std::size_t>(std::find(nodes.begin(), nodes.end(), name) -
                                                  nodes.begin())];
    };

    std::string body;
    draw_chart_title(body, plan.phrase);
    const bool write_weights = source->edges.size() <= most_weighted_edges;
    bool any_weight = false;
    // Edges are written before nodes because SVG paints in document order, so the circles cover
    // the line ends.
    for (const Edge& edge : source->edges) {
        const auto [x1, y1] = position_of(edge.u);
        const auto [x2, y2] = position_of(edge.v);
        body += fmt::format(R"(<line class="tnp-k" x1="{}" y1="{}" x2="{}" y2="{}"/>)", svg_f1(x1),
                            svg_f1(y1), svg_f1(x2), svg_f1(y2));
        any_weight = any_weight || edge.weight.has_value();
        if (write_weights && edge.weight)
            body += fmt::format(R"(<text class="tnp-vt" x="{}" y="{}" text-anchor="middle">{}</text>)",
                                svg_f1((x1 + x2) / 2.0 + 4.0), svg_f1((y1 + y2) / 2.0 - 4.0),
                                svg_escape(figure_number_text(*edge.weight, 4)));
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const auto [x, y] = positions[i];
        // The ring is 5 wider than the node, 18 round 13 or 14 round 9, and is written first so
        // that the node is painted over it.
        if (contains(ringed, nodes[i]))
            body += fmt::format(R"(<circle class="tnp-k" cx="{}" cy="{}" r="{}"/>)", svg_f1(x), svg_f1(y),
                                svg_f1(radius + 5.0));
        // Names come from inputs or answers and land in markup, so they are escaped. Shortening
        // has to come first, or it could cut an escape sequence in half.
        body +=
            fmt::format(R"(<circle class="{}" cx="{}" cy="{}" r="{}"/><text class="tnp-bt" x="{}" y="{}" )"
                        R"(text-anchor="middle">{}</text>)",
                        contains(marks.filled, nodes[i]) ? "tnp-d" : "tnp-d4", svg_f1(x), svg_f1(y),
                        svg_num(radius), svg_f1(x), svg_f1(y + 4.5), svg_escape(ellipsize(nodes[i], 4)));
        if (marks.values_symbol)
            body += fmt::format(R"(<text class="tnp-vt" x="{}" y="{}" text-anchor="middle">{}</text>)",
                                svg_f1(x), svg_f1(y + radius + 15.0), svg_escape(marks.values[i]));
    }

    FigureBody figure;
    figure.body = std::move(body);
    figure.title = source->from_answer ? fmt::format("The computed {} as a graph", source->name)
                                       : fmt::format("The network of {} ({} nodes, {} edges)", source->name,
                                                     nodes.size(), source->edges.size());
    figure.caption = fmt::format("The {} edges as given{}, drawn {}.", source->edges.size(),
                                 any_weight ? " (weights written on them)" : "",
                                 coordinates ? "at the given coordinates" : "with the nodes on a circle");
    if (!marks.filled.empty())
        figure.caption +=
            fmt::format(" Filled: nodes named by the answer ({}).", text_join(marks.filled, ", "));
    if (!ringed.empty())
        figure.caption += fmt::format(" Ringed: nodes named in the inputs ({}).", text_join(ringed, ", "));
    if (marks.values_symbol) figure.caption += fmt::format(" Under each node: its {}.", *marks.values_symbol);
    return figure;
}

}  // namespace tn
