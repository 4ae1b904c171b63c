// The structural figures decided from the plan alone, on hand-made plans whose
// shapes no landed capability gives: edge lists, point tables, plane vectors,
// list and matrix outputs, and texts whose letters moved. Markup of the small
// cases was written out by an independent script of the same rules.
#include <gtest/gtest.h>

#include "figures/graph_figure.hpp"
#include "figures/matrix_figure.hpp"
#include "figures/points_figure.hpp"
#include "figures/series_figure.hpp"
#include "structures_fixture.hpp"
#include "tn/chart_kit.hpp"
#include "tn/figure_kit.hpp"
#include "tn/json_text.hpp"

namespace tn {
namespace {

using test::count_of;
using test::declared_spec;
using test::descriptor_of;
using test::output_of;

// A plan of hand-made outputs and declared inputs; the specs stay in the record.
struct HandPlan {
    // Each descriptor in the plan points at an element of this vector. It must not reallocate, and
    // a copied HandPlan would still point into the original.
    std::vector<InputSpec> specs;
    std::vector<NamedInput> inputs;
    // Only descriptors, inputs and outputs are filled. The phrase, targets and primary keep their
    // defaults, so a test shows what the figure reads from shapes alone.
    FigurePlan plan;

    // Adds a declaration, its descriptor and its value together, so that all three lists keep the
    // same order. Returns the object itself for chaining; chains start from a named plan so that
    // the pointers stay good.
    HandPlan& input(std::string_view name, InputType type, InputValue value, std::string_view si_unit = "") {
        specs.reserve(16);  // descriptors point into specs
        // Stored before the descriptor is made, because the descriptor must take the address of
        // the stored element and not of the temporary.
        specs.push_back(declared_spec(name, type));
        plan.descriptors.push_back(descriptor_of(specs.back(), si_unit));
        inputs.push_back({std::string(name), std::move(value)});
        // Assigned again after each input so that the plan follows the grown list.
        plan.inputs = inputs;
        return *this;
    }
    // Parses the value at once, so malformed JSON throws in the test that wrote it.
    HandPlan& output(std::string_view symbol, std::string_view json, std::string_view unit = "",
                     std::string_view meaning = "") {
        plan.outputs.push_back(output_of(symbol, json, unit, meaning));
        return *this;
    }
};

// Covers weights, fills, rings and node values in one drawing. The path names A and B and
// nearest_node adds C, so all three are filled, though no single output lists every node. Only A
// is named by an input, so only A has a ring.
TEST(StructuresGraphFigure, EnteredEdgesOnACircleWithMarks) {
    HandPlan hand;
    hand.input("E", InputType::Edges, InputValue::text("A-B 4, B-C 2, A-C 7"))
        .input("start", InputType::Text, InputValue::text("A"))
        .output("path", R"(["A", "B"])")
        .output("dist", "[0, 4, 6]")
        .output("nearest_node", R"("C")")
        .output("result", R"("B")");
    auto figure = draw_graph_figure(hand.plan);
    ASSERT_TRUE(figure);
    // Edges come first so that the nodes lie over their ends. A stands at the top, B and C follow
    // clockwise. A weight sits 4 right of and 4 above the middle of its edge: A to B has its
    // middle at (359, 137.75), so the text is at (363, 133.8). Names stand 4.5 below the node's
    // centre and values 28 below it; the ring of radius 18 goes round the node of radius 13.
    const std::string expected =
        R"svg(<line class="tnp-k" x1="300.0" y1="56.0" x2="418.0" y2="219.5"/>)svg"
        R"svg(<text class="tnp-vt" x="363.0" y="133.8" text-anchor="middle">4</text>)svg"
        R"svg(<line class="tnp-k" x1="418.0" y1="219.5" x2="182.0" y2="219.5"/>)svg"
        R"svg(<text class="tnp-vt" x="304.0" y="215.5" text-anchor="middle">2</text>)svg"
        R"svg(<line class="tnp-k" x1="300.0" y1="56.0" x2="182.0" y2="219.5"/>)svg"
        R"svg(<text class="tnp-vt" x="245.0" y="133.8" text-anchor="middle">7</text>)svg"
        R"svg(<circle class="tnp-k" cx="300.0" cy="56.0" r="18.0"/>)svg"
        R"svg(<circle class="tnp-d" cx="300.0" cy="56.0" r="13"/>)svg"
        R"svg(<text class="tnp-bt" x="300.0" y="60.5" text-anchor="middle">A</text>)svg"
        R"svg(<text class="tnp-vt" x="300.0" y="84.0" text-anchor="middle">0</text>)svg"
        R"svg(<circle class="tnp-d" cx="418.0" cy="219.5" r="13"/>)svg"
        R"svg(<text class="tnp-bt" x="418.0" y="224.0" text-anchor="middle">B</text>)svg"
        R"svg(<text class="tnp-vt" x="418.0" y="247.5" text-anchor="middle">4</text>)svg"
        R"svg(<circle class="tnp-d" cx="182.0" cy="219.5" r="13"/>)svg"
        R"svg(<text class="tnp-bt" x="182.0" y="224.0" text-anchor="middle">C</text>)svg"
        R"svg(<text class="tnp-vt" x="182.0" y="247.5" text-anchor="middle">6</text>)svg";
    EXPECT_EQ(figure->body, expected);
    EXPECT_EQ(figure->title, "The network of E (3 nodes, 3 edges)");
    EXPECT_EQ(figure->caption,
              "The 3 edges as given (weights written on them), drawn with the nodes on a circle. Filled: "
              "nodes named "
              "by the answer (A, B, C). Ringed: nodes named in the inputs (A). Under each node: its dist.");
}

// Both the output's symbol and its value decide. The same "C" fills a node as nearest_node and
// fills none as result.
TEST(StructuresGraphFigure, WhatFillsAndWhatDoesNot) {
    struct Case {
        const char* symbol;
        const char* json;
        const char* filled;  // the caption's sentence, or empty
    };
    const Case cases[] = {
        {"path", R"(["A", "B", "C"])", ""},  // names every node: a listing, not a choice
        {"path", R"(["A", "B"])", " Filled: nodes named by the answer (A, B)."},
        {"nearest_node", R"("C")", " Filled: nodes named by the answer (C)."},
        {"result", R"("C")", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        HandPlan hand;
        // The edges carry no weights and no input names a node, so the caption has neither the
        // weights remark nor a sentence on rings.
        hand.input("E", InputType::Edges, InputValue::text("A-B, B-C, A-C")).output(c.symbol, c.json);
        auto figure = draw_graph_figure(hand.plan);
        ASSERT_TRUE(figure);
        EXPECT_EQ(figure->caption,
                  std::string("The 3 edges as given, drawn with the nodes on a circle.") + c.filled);
    }
}

// Edges can also come from an output made of pairs. A numeric end such as 3 becomes a node whose
// name is its written form.
TEST(StructuresGraphFigure, EdgesFromTheAnswer) {
    HandPlan hand;
    hand.output("edges", R"([["A", "B"], ["B", 3]])").output("dist", "[0, 1, 2]");
    auto figure = draw_graph_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The computed edges as a graph");
    EXPECT_NE(figure->body.find(">3</text>"), std::string::npos);
    // Nodes A, B, 3 against values 0, 1, 2: the values name no node, so they are written.
    EXPECT_EQ(figure->caption,
              "The 2 edges as given, drawn with the nodes on a circle. Under each node: its dist.");

    HandPlan naming;  // values that name every node are a listing, not node values
    naming.input("E", InputType::Edges, InputValue::text("0-1, 1-2")).output("dist", "[0, 1, 2]");
    figure = draw_graph_figure(naming.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->caption, "The 2 edges as given, drawn with the nodes on a circle.");

    // The second entry is a bare name and not a pair; one such entry is enough to refuse the whole
    // list.
    HandPlan single;
    single.output("edges", R"([["A", "B"], "C"])");
    EXPECT_FALSE(draw_graph_figure(single.plan));
}

// Tests the two limits apart: 60 edges are drawn and 61 are not, 32 nodes are drawn and 33 are
// not.
TEST(StructuresGraphFigure, LimitsOfEdgesAndNodes) {
    // A chain reads "n0-n1, n1-n2" and gains a node with each edge. Otherwise the same edge A-B
    // repeats, so the edge count grows while the nodes stay at two.
    auto edge_list = [](std::size_t edges, bool chain) {
        std::string text;
        for (std::size_t i = 0; i < edges; ++i)
            text += (i ? ", " : "") +
                    (chain ? "n" + std::to_string(i) + "-n" + std::to_string(i + 1) : std::string("A-B 1"));
        return text;
    };
    struct Case {
        std::size_t edges;
        bool chain;
        bool drawn;
    };
    // A chain of 31 edges has 32 nodes; of 32 edges, 33.
    const Case cases[] = {{60, false, true}, {61, false, false}, {31, true, true}, {32, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edges);
        HandPlan hand;
        hand.input("E", InputType::Edges, InputValue::text(edge_list(c.edges, c.chain)));
        auto figure = draw_graph_figure(hand.plan);
        EXPECT_EQ(figure.has_value(), c.drawn);
        if (figure && c.chain) {
            // The pattern is the end of a circle element, so 32 matches mean one circle for each
            // node of the chain.
            EXPECT_EQ(count_of(figure->body, R"(r="9"/>)"), 32u);  // 17 or more nodes: radius 9
            EXPECT_TRUE(test::is_clean_svg_body(figure->body));
        }
    }
    // With 31 weighted edges the body has no text of class tnp-vt, the class that carried the
    // weights in the three-edge drawing.
    HandPlan weighted;
    weighted.input("E", InputType::Edges, InputValue::text(edge_list(31, false)));
    auto figure = draw_graph_figure(weighted.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(count_of(figure->body, "tnp-vt"), 0u);
    EXPECT_NE(figure->caption.find("(weights written on them)"), std::string::npos);
}

// A matrix with a row for each node gives the positions, and a numeric node name is the row's
// index from 0: node 1 takes the row "1 0".
TEST(StructuresGraphFigure, NodesAtGivenCoordinates) {
    HandPlan hand;
    hand.input("E", InputType::Edges, InputValue::text("0-1, 1-2"))
        .input("xy", InputType::Matrix, InputValue::text("0 0; 1 0; 0 1"));
    auto figure = draw_graph_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->caption, "The 2 edges as given, drawn at the given coordinates.");
    // The arguments are the matrix's columns, all x and then all y. Fitting them again here gives
    // the same axes as the figure, so the expected centre of node 1 needs no pixel numbers.
    const auto [x_axis, y_axis] = fit_equal_scale({0, 1, 0}, {0, 0, 1});
    EXPECT_NE(figure->body.find(R"(<circle class="tnp-d4" cx=")" + svg_f1(axis_pixel(x_axis, 1.0)) +
                                R"(" cy=")" + svg_f1(axis_pixel(y_axis, 0.0)) + R"(" r="13"/>)"),
              std::string::npos);

    // Node 3 has no row, since three rows serve indices 0 to 2. The coordinates are then dropped
    // for all nodes and the circle is used.
    HandPlan out_of_range;
    out_of_range.input("E", InputType::Edges, InputValue::text("0-1, 1-3"))
        .input("xy", InputType::Matrix, InputValue::text("0 0; 1 0; 0 1"));
    figure = draw_graph_figure(out_of_range.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->caption, "The 2 edges as given, drawn with the nodes on a circle.");
}

// Delta has five letters and is drawn as "D...", four characters in all, while the caption keeps
// the full name.
TEST(StructuresGraphFigure, LongNamesAreCutOnlyInTheDrawing) {
    HandPlan hand;
    hand.input("E", InputType::Edges, InputValue::text("Delta-Echo")).output("best", R"("Delta")");
    auto figure = draw_graph_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_NE(figure->body.find(">D...</text>"), std::string::npos);
    EXPECT_EQ(figure->caption,
              "The 1 edges as given, drawn with the nodes on a circle. Filled: nodes named by the "
              "answer (Delta).");
}

// Commas, semicolons and white space all separate, and a run of them counts as one break, so a
// text of separators alone gives an empty list and not empty names.
TEST(StructuresGraphFigure, SplitNodeNames) {
    EXPECT_EQ(split_node_names("A, B;C"), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(split_node_names("  ,;  "), std::vector<std::string>{});
    EXPECT_EQ(split_node_names("n1\t;n2"), (std::vector<std::string>{"n1", "n2"}));
}

// Combines a point table, labels, a line and a star. The label list has one entry for each row; w
// and b define the line, and v, the other vector of two numbers, becomes the star.
TEST(StructuresPointsFigure, PointsColouredByLabelsWithLineAndStar) {
    HandPlan hand;
    hand.input("P", InputType::Matrix, InputValue::text("0 0; 1 1; 2 0.5"))
        .input("w", InputType::Vector, InputValue::text("1, -1"))
        .input("b", InputType::Number, InputValue::text("0.5"))
        .input("v", InputType::Vector, InputValue::text("1, 2"))
        .output("cluster", R"(["a", "b", "a"])");
    auto figure = draw_points_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The points of P in the plane");
    EXPECT_EQ(
        figure->caption,
        "The 3 rows of P as points (first column across, second up), coloured by cluster. Star: v = (1, 2). "
        "Line: where w.x + b = 0.");
    const std::string& body = figure->body;
    // Labels a, b, a colour the rows in order of first appearance: two dots in the first class and
    // one in the second.
    EXPECT_EQ(count_of(body, R"(<circle class="tnp-d" )"), 2u);
    EXPECT_EQ(count_of(body, R"(<circle class="tnp-d2" )"), 1u);
    EXPECT_EQ(count_of(body, R"(<path class="tnp-m" )"), 1u);
    EXPECT_NE(body.find(">cluster a</text>"), std::string::npos);
    EXPECT_NE(body.find(">cluster b</text>"), std::string::npos);
    // The line x - y + 0.5 = 0 runs from (x_min, x_min + 0.5) to (x_max, x_max + 0.5).
    const auto [x_axis, y_axis] = fit_equal_scale({0, 1, 2, 1}, {0, 1, 0.5, 2});
    // With w = (1, -1) and b = 0.5 the line is y = x + 0.5, so each end's height comes from the x
    // axis limit plus 0.5.
    const std::string line = R"(<line class="tnp-c4" stroke-dasharray="6 4" x1=")" +
                             svg_f1(axis_pixel(x_axis, x_axis.min)) + R"(" y1=")" +
                             svg_f1(axis_pixel(y_axis, x_axis.min + 0.5)) + R"(" x2=")" +
                             svg_f1(axis_pixel(x_axis, x_axis.max)) + R"(" y2=")" +
                             svg_f1(axis_pixel(y_axis, x_axis.max + 0.5)) + R"("/>)";
    EXPECT_NE(body.find(line), std::string::npos) << body;
    EXPECT_TRUE(test::is_clean_svg_body(body));
}

// A zero in w needs its own treatment, because solving for y divides by the second entry. "0, 2"
// gives 2y + 0.5 = 0, so y = -0.25; "3, 0" gives 3x + 0.5 = 0, so x = -1/6; "0, 0" fixes no
// direction and nothing is drawn.
TEST(StructuresPointsFigure, TheLineOfEachW) {
    struct Case {
        const char* w;
        bool horizontal;  // else vertical, or none
        double at;        // y of a horizontal line, x of a vertical one
        bool drawn;
    };
    const Case cases[] = {
        {"0, 2", true, -0.25, true}, {"3, 0", false, -1.0 / 6.0, true}, {"0, 0", false, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        HandPlan hand;
        hand.input("P", InputType::Matrix, InputValue::text("0 0; 1 1; 2 -1"))
            .input("w", InputType::Vector, InputValue::text(c.w))
            .input("b", InputType::Number, InputValue::text("0.5"));
        auto figure = draw_points_figure(hand.plan);
        ASSERT_TRUE(figure);
        EXPECT_TRUE(figure->caption.ends_with(" Line: where w.x + b = 0."));
        // The line takes no part in the fit; the axes come from the three points alone.
        const auto [x_axis, y_axis] = fit_equal_scale({0, 1, 2}, {0, 1, -1});
        std::string line = R"(<line class="tnp-c4" stroke-dasharray="6 4" )";
        // A horizontal line spans the x axis limits at a fixed height, a vertical one the y axis
        // limits at a fixed x.
        if (c.horizontal)
            line += "x1=\"" + svg_f1(axis_pixel(x_axis, x_axis.min)) + "\" y1=\"" +
                    svg_f1(axis_pixel(y_axis, c.at)) + "\" x2=\"" + svg_f1(axis_pixel(x_axis, x_axis.max)) +
                    "\" y2=\"" + svg_f1(axis_pixel(y_axis, c.at)) + "\"/>";
        else
            line += "x1=\"" + svg_f1(axis_pixel(x_axis, c.at)) + "\" y1=\"" +
                    svg_f1(axis_pixel(y_axis, y_axis.min)) + "\" x2=\"" + svg_f1(axis_pixel(x_axis, c.at)) +
                    "\" y2=\"" + svg_f1(axis_pixel(y_axis, y_axis.max)) + "\"/>";
        EXPECT_EQ(figure->body.find(line) != std::string::npos, c.drawn) << figure->body;
        // Counting the dashes as well shows that no second line appears, and that w = 0 leaves
        // none at some other place.
        EXPECT_EQ(count_of(figure->body, "stroke-dasharray=\"6 4\""), c.drawn ? 1u : 0u);
    }
}

// There are four colours, so the fifth label takes the first one again. A legend could then no
// longer tell p from t, and none is written.
TEST(StructuresPointsFigure, FiveLabelsWrapTheColoursAndDropTheLegend) {
    HandPlan hand;
    hand.input("P", InputType::Matrix, InputValue::text("0 0; 1 0; 2 0; 3 0; 4 0"))
        .output("group", R"(["p", "q", "r", "s", "t"])");
    auto figure = draw_points_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(count_of(figure->body, R"(<circle class="tnp-d" )"), 2u);  // labels 0 and 4
    EXPECT_EQ(count_of(figure->body, ">group "), 0u);
}

// A second matrix is drawn as squares when it is the smaller one, as 10 rows beside 50. With 50
// beside 50 only P is drawn, and 401 rows are too many for a figure.
TEST(StructuresPointsFigure, WhichMatrixIsThePointTable) {
    // Writes rows of two numbers, "0 0; 1 1; 2 2" and so on, the second wrapping at 7 so that long
    // tables stay low.
    auto rows = [](std::size_t n) {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += (i ? "; " : "") + std::to_string(i) + " " + std::to_string(i % 7);
        return text;
    };
    struct Case {
        std::size_t first;
        std::size_t second;
        const char* caption_end;  // after the points sentence, or null for no points figure
    };
    const Case cases[] = {
        {3, 0, "."},
        {401, 0, nullptr},
        {50, 10, ". Squares: Q (10 points)."},
        {50, 50, "."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        HandPlan hand;
        hand.input("P", InputType::Matrix, InputValue::text(rows(c.first)));
        // A second count of 0 stands for no Q at all, not for an empty matrix.
        if (c.second > 0) hand.input("Q", InputType::Matrix, InputValue::text(rows(c.second)));
        auto figure = draw_points_figure(hand.plan);
        ASSERT_EQ(figure.has_value(), c.caption_end != nullptr);
        if (figure) {
            EXPECT_EQ(figure->caption, "The " + std::to_string(c.first) +
                                           " rows of P as points (first column across, second up)" +
                                           c.caption_end);
        }
    }
    // An input of edges is enough to rule the points figure out, even beside a matrix that would
    // serve alone.
    HandPlan with_edges;
    with_edges.input("P", InputType::Matrix, InputValue::text(rows(5)))
        .input("E", InputType::Edges, InputValue::text("A-B"));
    EXPECT_FALSE(draw_points_figure(with_edges.plan));
}

TEST(StructuresPointsFigure, VectorsOfTheAnswersUnit) {
    HandPlan hand;
    hand.input("A", InputType::Vector, InputValue::text("1, 0"), "V")
        .output("B", "[0, 2]", "V")
        .output("I", "[1, 1]", "A")
        .output("Z", "[0, 0]", "V");
    auto figure = draw_points_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The vectors in the plane");
    EXPECT_EQ(figure->caption,
              "Each vector drawn from the origin: A = (1, 0), B = (0, 2) (answers drawn bold). Zero (not "
              "drawn): Z.");
    // The last field of each vector marks an answer: false for the input A, true for the output B,
    // which is drawn bold.
    EXPECT_EQ(figure->body, draw_plane_vectors({{"A", 1, 0, false}, {"B", 0, 2, true}}, hand.plan.phrase,
                                               "x (V)", "y (V)"));

    // The input A alone does not make a figure; at least one answer has to be drawn, and the only
    // one here is zero.
    HandPlan only_zero;
    only_zero.input("A", InputType::Vector, InputValue::text("1, 0")).output("Z", "[0, 0]");
    EXPECT_FALSE(draw_points_figure(only_zero.plan));
    // A 2 x 2 matrix is no point table; the vectors figure is drawn instead.
    HandPlan small_matrix;
    small_matrix.input("M", InputType::Matrix, InputValue::text("1 2; 3 4"))
        .input("A", InputType::Vector, InputValue::text("1, 0"))
        .output("B", "[0, 2]");
    figure = draw_points_figure(small_matrix.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The vectors in the plane");
}

// f rises strictly and so serves as the axis for gain. Title words come from the meaning when
// there is one, "frequency", and otherwise from the symbol, while the caption uses the symbols.
TEST(StructuresSeriesFigure, OneListAgainstAnother) {
    HandPlan hand;
    hand.output("f", "[1, 2, 5, 10]", "Hz", "frequency").output("gain", "[0.5, 0.7, 0.9, 0.99]");
    auto figure = draw_series_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->caption, "The computed gain plotted against f (4 points, from your inputs).");
    EXPECT_EQ(figure->title, "Gain against frequency");
    // Under 40 points each dot stands on a stem.
    EXPECT_EQ(count_of(figure->body, R"("/><circle class="tnp-d" )"), 4u);
    EXPECT_EQ(count_of(figure->body, R"(r="3.5"/>)"), 4u);
    EXPECT_TRUE(test::is_clean_svg_body(figure->body));

    // The value 2 comes twice, so f no longer rises strictly and cannot be an axis. The figure
    // falls back to showing f by itself.
    HandPlan repeated;
    repeated.output("f", "[1, 2, 2, 3]").output("gain", "[0.5, 0.7, 0.9, 0.99]");
    figure = draw_series_figure(repeated.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The computed F");  // the symbol stands as the label, capitalised
}

// v rises strictly, as an axis would, yet lists of one unit and one length that belong together
// are drawn side by side as bars.
TEST(StructuresSeriesFigure, RelatedListsAsBars) {
    HandPlan hand;
    hand.output("v", "[1, 2, 3, 4]", "V").output("w", "[2, 4, 6, 8]", "V");
    auto figure = draw_series_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The computed v, w");
    EXPECT_EQ(figure->caption,
              "Every entry of v, w as computed for your inputs (4 entries, v first: 1, 2, 3, 4).");
    // The empty list means no bar is highlighted; the shared unit goes on the value axis, and the
    // entries are numbered from 1.
    EXPECT_EQ(figure->body,
              draw_bar_chart({"1", "2", "3", "4"},
                             {BarSeries{"v", {1.0, 2.0, 3.0, 4.0}}, BarSeries{"w", {2.0, 4.0, 6.0, 8.0}}}, {},
                             "Entry", "Value (V)", hand.plan.phrase));

    struct Case {
        const char* a;
        const char* b;
        bool related;
    };
    // None of these pairs has a unit, so the names must decide. The values are the same for each
    // pair, so a different result can come only from the symbols.
    const Case symbols[] = {
        {"x_min", "x_max", true}, {"re", "im", true}, {"y_re", "y_im", false}, {"i_load", "v_load", true}};
    for (const Case& c : symbols) {
        SCOPED_TRACE(c.a);
        HandPlan pair;
        pair.output(c.a, "[1.5, 2.5]").output(c.b, "[3.5, 4.5]");
        figure = draw_series_figure(pair.plan);
        ASSERT_TRUE(figure);
        // A figure is drawn in either case; the title naming both lists is what tells a related
        // pair from a lone list.
        EXPECT_EQ(figure->title == std::string("The computed ") + c.a + ", " + c.b, c.related)
            << figure->title;
    }
}

// Up to 40 entries are drawn as bars, from 41 on as a curve.
TEST(StructuresSeriesFigure, LongListsAndLabels) {
    // Writes the squares 0, 1, 4, 9 and so on, a list of whole numbers whose length is the only
    // thing that varies.
    auto list = [](std::size_t n) {
        std::string json = "[";
        for (std::size_t i = 0; i < n; ++i) json += (i ? ", " : "") + std::to_string(i * i);
        return json + "]";
    };
    HandPlan forty_one;
    forty_one.output("s", list(41));
    auto figure = draw_series_figure(forty_one.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(count_of(figure->body, "<rect class=\"tnp-b"), 0u);
    EXPECT_NE(figure->body.find("<path class=\"tnp-c\""), std::string::npos);
    // The caption quotes the first eight entries and then breaks off, so its length does not grow
    // with the list.
    EXPECT_EQ(figure->caption,
              "Every entry of s as computed for your inputs (41 entries: 0, 1, 4, 9, 16, 25, 36, 49, ...).");

    HandPlan forty;
    forty.output("s", list(40));
    figure = draw_series_figure(forty.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(count_of(figure->body, "<rect class=\"tnp-b\""), 40u);

    // A list of texts as long as the numbers supplies the bar labels. A long one is cut to seven
    // characters and three dots, "first r...".
    HandPlan labelled;
    labelled.output("s", "[3, 1]").output("names", R"(["first resistor", "second"])");
    figure = draw_series_figure(labelled.plan);
    ASSERT_TRUE(figure);
    EXPECT_NE(figure->body.find(">first r...</text>"), std::string::npos);
    EXPECT_EQ(figure->caption, "Every entry of s as computed for your inputs (2 entries: 3, 1).");

    // Three reasons for no figure at once: a single entry, an entry that is null, and 401 entries.
    HandPlan none;
    none.output("s", "[1]").output("t", "[1, null]").output("u", list(401));
    EXPECT_FALSE(draw_series_figure(none.plan));
}

// Takes the first output that serves as a matrix. "edges" has the right shape but is passed over
// for its symbol, and a single cell is too small, so A is drawn. The title takes the meaning, the
// caption the symbol.
TEST(StructuresMatrixFigure, HeatMapOfTheFirstMatrix) {
    HandPlan hand;
    hand.output("edges", "[[1, 2], [3, 4]]")
        .output("scalar", "[[5]]")
        .output("A", "[[1, -2], [0, 4]]", "", "coefficient matrix");
    auto figure = draw_matrix_figure(hand.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->title, "The computed coefficient matrix (2 x 2)");
    EXPECT_EQ(figure->caption,
              "Each cell is one entry of A for your inputs (row by row; shade by size and sign).");
    EXPECT_EQ(figure->body, draw_heat_map({{1, -2}, {0, 4}}, {"1", "2"}, {"1", "2"}, hand.plan.phrase));

    // The same two outputs without A, so nothing is left to draw.
    HandPlan none;
    none.output("edges", "[[1, 2], [3, 4]]").output("one", "[[5]]");
    EXPECT_FALSE(draw_matrix_figure(none.plan));
}

// The reader wants at least one row and one column, equal row lengths, numbers only, and no more
// than 40 rows. It accepts a single cell, so refusing 1 x 1 is the figure's rule and not the
// reader's.
TEST(StructuresMatrixFigure, JsonMatrix) {
    struct Case {
        const char* json;
        bool reads;
    };
    // Builds 41 rows of one number each. The string must outlive the cases and stay unchanged
    // after them, because the last one keeps a pointer to its characters.
    std::string forty_one = "[";
    for (int i = 0; i < 41; ++i) forty_one += (i ? ",[1]" : "[1]");
    forty_one += "]";
    const Case cases[] = {
        {"[[1, 2], [3, 4]]", true}, {"[[1]]", true},        {"[]", false},     {"[[]]", false},
        {"[[1, 2], [3]]", false},   {"[[1, null]]", false}, {"[1, 2]", false}, {forty_one.c_str(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(json_matrix(output_of("m", c.json).value).has_value(), c.reads);
    }
}

// The shift is the distance from the input letter to the output letter modulo 26, whatever the
// case: Z to A is 1, H to U is 13.
TEST(StructuresLetterShift, ShiftsOfEachLetter) {
    struct Case {
        const char* in;
        const char* out;
        std::vector<std::string> labels;
        std::vector<double> shifts;
    };
    // A label joins the input and output letter. The comma and the space in "Hello, world" get no
    // bar, so 12 characters give 10 labels.
    const Case cases[] = {
        {"abc", "bcd", {"ab", "bc", "cd"}, {1, 1, 1}},
        {"Zz", "Aa", {"ZA", "za"}, {1, 1}},
        {"Hello, world",
         "Uryyb, jbeyq",
         {"HU", "er", "ly", "ly", "ob", "wj", "ob", "re", "ly", "dq"},
         {13, 13, 13, 13, 13, 13, 13, 13, 13, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        HandPlan hand;
        // "n" is a number and must be passed over when the coded text is looked for. The expected
        // text goes through the JSON writer so that it arrives properly quoted.
        hand.input("text", InputType::Text, InputValue::text(c.in))
            .output("n", "3")
            .output("coded", json_compact(JsonValue::string(c.out)));
        auto figure = draw_letter_shift_figure(hand.plan);
        ASSERT_TRUE(figure);
        EXPECT_EQ(figure->body, draw_simple_bar_chart(c.labels, c.shifts, {}, "Letter (in, out)",
                                                      "Shift in the alphabet", hand.plan.phrase));
        EXPECT_EQ(figure->title, "How far each letter of text moves");
        EXPECT_EQ(figure->caption,
                  "For each letter of text and the same position of coded: how many places along "
                  "the alphabet (A to Z, wrapping round) it moved.");
    }
    // Only the case changes, so every shift is 0 and there is no movement to show.
    HandPlan same;
    same.input("text", InputType::Text, InputValue::text("abc")).output("coded", R"("ABC")");
    EXPECT_FALSE(draw_letter_shift_figure(same.plan));

    // All 45 letters move from a to c, so only the cap on the number of bars is under test: 40 are
    // drawn, and the caption says so.
    const std::string long_in(45, 'a');
    const std::string long_out(45, 'c');
    HandPlan long_text;
    long_text.input("text", InputType::Text, InputValue::text(long_in))
        .output("coded", "\"" + long_out + "\"");
    auto figure = draw_letter_shift_figure(long_text.plan);
    ASSERT_TRUE(figure);
    EXPECT_EQ(count_of(figure->body, "<rect class=\"tnp-b\""), 40u);
    EXPECT_TRUE(figure->caption.ends_with("it moved (first 40 letters)."));
}

}  // namespace
}  // namespace tn
