// The resistor-network schematic: its own reading of the expression, the tree's
// layout, and the figure checked against the engine's equivalent.
#include <gtest/gtest.h>

#include <string>

#include "figures/resistor_network.hpp"
#include "schematic_test_support.hpp"
#include "tn/figure_kit.hpp"

namespace {

using ee::NetworkNode;
using ee_figures_test::contains;
using ee_figures_test::expect_figure;
using ee_figures_test::made_answer;
using ee_figures_test::occurrences;
using ee_figures_test::Solved;
using ee_figures_test::text_element;
using ee_figures_test::text_inputs;

// Checks a network expression from its text to the finished drawing. The reader tests turn text
// into tokens and a tree, then compare the tree's written form, measures and equivalent with
// values worked by hand. The schematic tests run a whole context, first with the engine's answer
// and then with hand-made ones, which let a test set an equivalent that disagrees with the
// expression. The helper here counts a text as read only when the parser has used up its tokens,
// so "100 200" gives no tree although it starts with a valid resistor.
std::optional<NetworkNode> read(std::string_view text) {
    const auto tokens = ee::network_tokens(text);
    if (!tokens) return std::nullopt;
    std::size_t position = 0;
    auto tree = ee::parse_network_sum(*tokens, position, 0);
    if (!tree || position != tokens->size()) return std::nullopt;
    return tree;
}

// The tree written back: 100 + (200 || 300) as S(100,P(200,300)).
std::string shape(const NetworkNode& node) {
    // Seventeen significant digits tell any two doubles apart, so a suffix that scaled 4.7k to
    // something just beside 4700 would change the text.
    if (node.kind == NetworkNode::Kind::Resistor) return tn::significant_text(node.ohms, 17);
    std::string out = node.kind == NetworkNode::Kind::Series ? "S(" : "P(";
    // Children are written by the same function, with a comma before the second and later ones, so
    // nesting in the tree shows as nesting in the text.
    for (std::size_t i = 0; i < node.children.size(); ++i)
        out += (i > 0 ? "," : "") + shape(node.children[i]);
    return out + ")";
}

// Puts the same number of opening and closing parentheses around the inner text. The reader's
// nesting limit is found with it: 12 pairs are read, 13 are refused.
std::string nested(int pairs, std::string_view inner) {
    return std::string(static_cast<std::size_t>(pairs), '(') + std::string(inner) +
           std::string(static_cast<std::size_t>(pairs), ')');
}

TEST(NetworkReader, ReadsTheGrammar) {
    struct Case {
        std::string text;
        const char* shape;  // empty: not readable
    };
    // || binds tighter than +, and a chain of one operator becomes one node with several children.
    // A k, K or M must touch its number, so "4.7k" is read and "4.7 k" is not. Unicode spaces
    // separate like plain ones. A zero resistor, a sign, a unit and a number too large for a
    // double (1e999) are refused.
    const Case cases[] = {
        {"100", "100"},
        {"100 + 200 || 300", "S(100,P(200,300))"},
        {"(100 + 200) || 300", "P(S(100,200),300)"},
        {"4.7k + 1M", "S(4700,1000000)"},
        {"1e3 || 1E3", "P(1000,1000)"},
        {"2.5e-1+ .5 +5.", "S(0.25,0.5,5)"},
        {"1K||2k||3M", "P(1000,2000,3000000)"},
        {"\t100\u00a0+\u2003200 ", "S(100,200)"},
        {nested(12, "10"), "10"},
        {nested(13, "10"), ""},
        {"4.7 k", ""},
        {"100 | 200", ""},
        {"-100", ""},
        {"100 Ω", ""},
        {"0 + 100", ""},
        {"(100", ""},
        {"100 200", ""},
        {"1.2.3", ""},
        {"1e", ""},
        {".", ""},
        {"100m", ""},
        {"", ""},
        {"1e999", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<NetworkNode> tree = read(c.text);
        // An unread text compares as the empty string, which no tree can produce, so refusals and
        // readings share one table.
        EXPECT_EQ(tree ? shape(*tree) : "", c.shape);
    }
}

TEST(NetworkReader, SizesCountsAndEquivalents) {
    // Exact: 100 + 200·300/500 = 220; 1/(1/10 + 1/20 + 1/20) = 5.
    struct Case {
        const char* text;
        double width, height;
        std::size_t resistors;
        double ohms;
    };
    // The sizes follow from a resistor of 90 by 56. Series adds widths and keeps the greatest
    // height; parallel stacks heights and adds 40 to the widest branch. For 100 + 200 || 300 that
    // is 90 + (90 + 40) = 220 wide and 2 · 56 = 112 high.
    const Case cases[] = {
        {"100", 90, 56, 1, 100},
        {"100 + 200 || 300", 220, 112, 3, 220},
        {"10 || 20 || 20", 130, 168, 3, 5},
        {"(1 + 2) || 3", 220, 112, 3, 1.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<NetworkNode> tree = read(c.text);
        ASSERT_TRUE(tree);
        const ee::NetworkSize size = ee::network_node_size(*tree);
        // Sizes are sums of whole numbers, which doubles hold exactly, so they are compared
        // without a tolerance.
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
        EXPECT_EQ(ee::network_node_resistors(*tree), c.resistors);
        // The tolerance scales with the value: for 220 Ω it is 2.2e-10.
        EXPECT_NEAR(ee::network_node_equivalent(*tree), c.ohms, 1e-12 * c.ohms);
    }
}

TEST(ResistorNetworkSchematic, DrawsTheSolvedNetwork) {
    // 100 + (220 || 330) = 100 + 132 = 232 Ω. Width 220, height 112: x0 150, y0 106, canvas 232.
    Solved solved("resistor_network", text_inputs({{"network", "100 + (220 || 330)"}}));
    // Stops the test here if the engine refuses the network, as the positions below are worked for
    // a solved one.
    ASSERT_EQ(solved.answer().outcome, "SOLVED");
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    const tn::Figure& f = figures[0];
    expect_figure(f, "resistor-network-schematic", "schematic",
                  "The resistor network and its equivalent resistance");
    EXPECT_TRUE(contains(f.svg, "viewBox=\"0 0 520 232\""));
    // The terminals stand 20 outside the network, which is centred in the 520 canvas from 150 to
    // 370: a at 130 and b at 390.
    EXPECT_TRUE(contains(f.svg, "<circle class=\"tnp-k\" cx=\"130.0\" cy=\"106.0\" r=\"4\"/>"));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-lt", "130.0", "96.0", "middle", "a")));
    EXPECT_TRUE(contains(f.svg, "<circle class=\"tnp-k\" cx=\"390.0\" cy=\"106.0\" r=\"4\"/>"));
    // The series resistor takes 150 to 240, so its label is centred at 195, 14 above the line at
    // 106.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "195.0", "92.0", "middle", "100 Ω")));
    // The branches' centre lines at u + h/2 + 6: 84 and 140.
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "305.0", "70.0", "middle", "220 Ω")));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-vt", "305.0", "126.0", "middle", "330 Ω")));
    EXPECT_TRUE(contains(f.svg, "d=\"M260.0,84.0 L260.0,84.0\""));  // a lead of no length is still drawn
    // The upright that joins the two branch centre lines. It stands 20 inside the parallel block,
    // which begins at 240.
    EXPECT_TRUE(contains(f.svg, "d=\"M260.0,84.0 L260.0,140.0\""));
    EXPECT_TRUE(contains(f.svg, "<circle class=\"tnp-kd\" cx=\"260.0\" cy=\"106.0\" r=\"3.2\"/>"));
    EXPECT_TRUE(contains(f.svg, "<circle class=\"tnp-kd\" cx=\"350.0\" cy=\"106.0\" r=\"3.2\"/>"));
    EXPECT_TRUE(contains(f.svg, text_element("tnp-bt", "260.0", "212.0", "middle",
                                             "equivalent resistance = 232 Ω (3 resistors)")));
    // The labels come after the whole drawing.
    EXPECT_GT(f.svg.find(">100 Ω<"), f.svg.rfind("<path"));
    EXPECT_TRUE(f.caption.starts_with(
        "The resistor network as written (100 + (220 || 330); + series, || parallel, resistances in ohms), "
        "drawn "
        "between terminals a and b and labelled with the equivalent resistance computed for it: 232 Ω."));
}

TEST(ResistorNetworkSchematic, OneResistor) {
    // The capability wants two resistors at least; the drawing of one, from a hand-made answer.
    Solved solved("resistor_network", text_inputs({{"network", "100"}}),
                  made_answer({}, {{"equivalent", tn::JsonValue::number_or_null(100)}}));
    const std::vector<tn::Figure> figures = solved.figures();
    ASSERT_EQ(figures.size(), 1u);
    // The height is the network's plus 120, but at least 220: one resistor would give 56 + 120 =
    // 176 and gets 220.
    EXPECT_TRUE(contains(figures[0].svg, "viewBox=\"0 0 520 220\""));
    EXPECT_TRUE(contains(figures[0].svg, ">equivalent resistance = 100 Ω (1 resistors)<"));
}

TEST(ResistorNetworkSchematic, LimitsAndTheEquivalentCheck) {
    struct Case {
        const char* text;
        double equivalent;  // worked exactly
        double height;      // 0: no figure
    };
    // The pairs stand on both sides of each limit: 400 wide is drawn and 450 is not, 224 high is
    // drawn and 280 is not, 12 resistors are drawn and 13 are not. The 13 resistor network is 400
    // by 224, so only its count rules it out. For 232 Ω the tolerance is 2.32e-7: a difference of
    // 3e-7 fails and 1e-10 passes.
    const Case cases[] = {
        {"4.7k + 1M", 1004700, 220},
        {"1e3 || 1E3", 500, 232},
        {"1 + 2 + 3 + 4", 10, 220},
        {"1 + 2 + 3 + 4 + 5", 15, 0},       // 450 wide
        {"1 || 1 || 1 || 1", 0.25, 344},    // 224 high
        {"1 || 1 || 1 || 1 || 1", 0.2, 0},  // 280 high
        {"(1+1+1+1) || (1+1+1+1) || (1+1+1+1)", 4.0 / 3.0, 288},
        {"(1+1+1+1) || (1+1+1+1) || (1+1+1) || (1+1)", 1.0 / (0.25 + 0.25 + 1.0 / 3.0 + 0.5),
         0},                                          // 13 resistors
        {"100 + (220 || 330)", 232.0000003, 0},       // off by more than 1e-9 of it
        {"100 + (220 || 330)", 232.0000000001, 232},  // within the tolerance
        {"0.5", 0.5000000005, 220},                   // the tolerance is at least 1e-9
        {"4.7 k", 4700, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Solved solved("resistor_network", text_inputs({{"network", c.text}}),
                      made_answer({}, {{"equivalent", tn::JsonValue::number_or_null(c.equivalent)}}));
        const std::vector<tn::Figure> figures = solved.figures();
        // A refused case must give no figure at all, and there is then no SVG to look into.
        if (c.height == 0) {
            EXPECT_TRUE(figures.empty());
            continue;
        }
        ASSERT_EQ(figures.size(), 1u);
        EXPECT_TRUE(contains(figures[0].svg, "viewBox=\"0 0 520 " + tn::svg_num(c.height) + "\""));
        EXPECT_TRUE(ee_figures_test::is_well_formed_xml(figures[0].svg));
    }
    // 4.7k + 1M: both values as quantities.
    Solved prefixed("resistor_network", text_inputs({{"network", "4.7k + 1M"}}),
                    made_answer({}, {{"equivalent", tn::JsonValue::number_or_null(1004700)}}));
    const std::vector<tn::Figure> figures = prefixed.figures();
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_TRUE(contains(figures[0].svg, ">4.7 kΩ<"));
    EXPECT_TRUE(contains(figures[0].svg, ">1 MΩ<"));
    // The total is rounded to four significant digits, 1004700 to 1.005 MΩ, while the count comes
    // from the tree.
    EXPECT_TRUE(contains(figures[0].svg, ">equivalent resistance = 1.005 MΩ (2 resistors)<"));
    // Without the output there is nothing to check the drawing against.
    Solved bare("resistor_network", text_inputs({{"network", "100"}}), made_answer({}, {}));
    EXPECT_TRUE(bare.figures().empty());
}

}  // namespace
