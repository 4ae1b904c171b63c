// The gate schematic of boolean_evaluate and the bit charts, from real solves.
#include <gtest/gtest.h>

#include "charts_test_support.hpp"
#include "figures_charts/figure_charts.hpp"

namespace {

using charts_test::contains;
using charts_test::count_of;
using charts_test::only_figure;
using charts_test::Solved;

TEST(GateSchematic, OneGatePerLevelAndValues) {
    // python3: A and (B or not C) with A=1, B=0, C=0 -> not C = 1, B or not C = 1, whole = 1
    Solved s("boolean_evaluate", R"j({"expression": "A AND (B OR NOT C)", "values": "A=1, B=0, C=0"})j");
    ASSERT_TRUE(s.solved()) << s.answer.message;
    const auto figure = only_figure(*s.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->kind, "gates");
    EXPECT_EQ(figure->slug, "boolean-evaluate-gates");
    EXPECT_EQ(figure->title, "Gate schematic of the expression with its output");
    charts_test::expect_clean_figure(*figure);
    // Three gates (NOT, OR, AND), one solve each, and the cross-check.
    EXPECT_EQ(s.context->solves_used, 4U);
    // Depth 3, three leaves: height 206, column step 110 -> min(110, 100) = 100... 330 / 3 = 110, so 100.
    EXPECT_TRUE(contains(figure->svg, "height=\"206\"") || contains(figure->svg, "0 0 520 206"));
    // The NOT gate at level 1: x 130, its input C in row 2 at y 146.
    EXPECT_TRUE(
        contains(figure->svg, R"j(<path class="tnp-ka" d="M130.0,133.0 L162.0,146.0 L130.0,159.0 Z"/>)j"));
    EXPECT_TRUE(contains(figure->svg, R"j(<circle class="tnp-k" cx="166.0" cy="146.0" r="4"/>)j"));
    // The OR gate at level 2 (x 230) over B (y 106) and NOT C (y 146): centre 126.
    EXPECT_TRUE(contains(
        figure->svg,
        "M230.0,108.0 Q256.0,108.0 272.0,126.0 Q256.0,144.0 230.0,144.0 Q240.0,126.0 230.0,108.0 Z"));
    // The AND gate at level 3 (x 330) over A (y 66) and the OR output (126): centre 96.
    EXPECT_TRUE(contains(figure->svg, "M330.0,78.0 L352.0,78.0 A18,18 0 0 1 352.0,114.0 L330.0,114.0 Z"));
    EXPECT_TRUE(contains(figure->svg, ">A = 1</text>"));
    EXPECT_TRUE(contains(figure->svg, ">C = 0</text>"));
    EXPECT_TRUE(contains(figure->svg, ">= 1</text>"));
    EXPECT_TRUE(contains(figure->svg, ">A AND (B OR NOT C)  with  A=1, B=0, C=0</text>"));
    EXPECT_EQ(figure->caption.rfind(
                  "The expression A AND (B OR NOT C) drawn as gates with the inputs given (A=1, B=0, "
                  "C=0); the value on each gate's output is what the model computed for that part, "
                  "and the output is 1.",
                  0),
              0U);
}

TEST(GateSchematic, Cases) {
    const struct {
        const char* inputs;
        bool drawn;
        const char* contains_text;
    } cases[] = {
        {R"j({"expression": "A·B + ¬C", "values": "A=1, B=1; C=0"})j", true, ">= 1</text>"},
        {R"j({"expression": "A + B + C", "values": "A=0, B=0, C=0"})j", true, ">= 0</text>"},
        // a lone variable has no gate to draw
        {R"j({"expression": "A", "values": "A=1"})j", false, ""},
        // nine leaves is more than the diagram holds
        {R"j({"expression": "A+B+C+D+E+A+B+C+D", "values": "A=1, B=0, C=0, D=0, E=0"})j", false, ""},
    };
    for (const auto& c : cases) {
        Solved s("boolean_evaluate", c.inputs);
        ASSERT_TRUE(s.solved()) << c.inputs << s.answer.message;
        const auto figure = only_figure(*s.context);
        EXPECT_EQ(figure.has_value(), c.drawn) << c.inputs;
        if (figure) {
            charts_test::expect_clean_figure(*figure);
            EXPECT_TRUE(contains(figure->svg, c.contains_text)) << c.inputs;
        }
    }
    // One OR gate of three inputs: pins at y - 12, y and y + 12 of the centre 106.
    Solved three("boolean_evaluate", R"j({"expression": "A + B + C", "values": "A=0, B=0, C=0"})j");
    const auto figure = only_figure(*three.context);
    ASSERT_TRUE(figure);
    EXPECT_TRUE(contains(figure->svg, "height=\"206\"") || contains(figure->svg, "0 0 520 206"));
    for (const char* pin : {"116.0,94.0 L134.0,94.0", "116.0,106.0 L134.0,106.0", "116.0,118.0 L134.0,118.0"})
        EXPECT_TRUE(contains(figure->svg, pin)) << pin;
    // Out of solves: no drawing.
    Solved limited("boolean_evaluate", R"j({"expression": "A + B + C", "values": "A=0, B=0, C=0"})j", 1);
    EXPECT_FALSE(only_figure(*limited.context));
}

TEST(BitCharts, GrayCode) {
    Solved to_gray("gray_code", R"j({"value": "1011", "direction": "to_gray"})j");
    ASSERT_TRUE(to_gray.solved()) << to_gray.answer.message;
    const auto figure = only_figure(*to_gray.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->kind, "bits");
    EXPECT_EQ(figure->slug, "gray-code-bits");
    EXPECT_EQ(figure->title, "Bit patterns: binary and Gray code");
    charts_test::expect_clean_figure(*figure);
    // python3: 0b1011 ^ (0b1011 >> 1) = 0b1110, decimal 14 (the code computed)
    EXPECT_TRUE(contains(figure->svg, "result 1110, decimal "));
    EXPECT_LT(figure->svg.find(">binary"), figure->svg.find(">Gray code"));
    EXPECT_EQ(figure->caption.rfind(
                  "The bit pattern given (1011) and the code computed, 1110 (1 bits shaded); decimal ", 0),
              0U);

    Solved back("gray_code", R"j({"value": "1110", "direction": "to_binary"})j");
    ASSERT_TRUE(back.solved());
    const auto swapped = only_figure(*back.context);
    ASSERT_TRUE(swapped);
    EXPECT_TRUE(contains(swapped->svg, "result 1011, decimal 11"));
    EXPECT_LT(swapped->svg.find(">Gray code"), swapped->svg.find(">binary"));
}

TEST(BitCharts, BaseConversionWeights) {
    const struct {
        const char* inputs;
        const char* title_line;
        std::size_t weights;
    } cases[] = {
        {R"j({"value": "1011", "base": "2"})j", "decimal 11 = octal 13 = hexadecimal B", 4},
        {R"j({"value": "2048", "base": "10"})j", "decimal 2048 = octal 4000 = hexadecimal 800", 12},
        {R"j({"value": "4096", "base": "10"})j", "decimal 4096 = octal 10000 = hexadecimal 1000", 0},
    };
    for (const auto& c : cases) {
        Solved s("base_conversion", c.inputs);
        ASSERT_TRUE(s.solved()) << c.inputs << s.answer.message;
        const auto figure = only_figure(*s.context);
        ASSERT_TRUE(figure) << c.inputs;
        EXPECT_EQ(figure->title, "One value in binary, with bit weights");
        charts_test::expect_clean_figure(*figure);
        EXPECT_TRUE(contains(figure->svg, c.title_line)) << figure->svg;
        EXPECT_TRUE(contains(figure->caption, std::string("computed: ") + c.title_line + ", binary "));
        // the leading weight of a 12-bit pattern is drawn; a 13-bit pattern has none
        if (c.weights == 12) {
            EXPECT_TRUE(contains(figure->svg, ">2048<"));
        }
        if (c.weights == 0) {
            EXPECT_FALSE(contains(figure->svg, ">4096<"));
        }
    }
}

TEST(BitCharts, TwosComplement) {
    Solved encode("twos_complement_encode", R"j({"value": -5, "bits": 8})j");
    ASSERT_TRUE(encode.solved()) << encode.answer.message;
    const auto figure = only_figure(*encode.context);
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->slug, "twos-complement-encode-bits");
    EXPECT_EQ(figure->title, "Two's-complement pattern with bit weights");
    charts_test::expect_clean_figure(*figure);
    // python3: (-5) & 0xFF = 251 = 0b11111011 = 0xFB
    EXPECT_TRUE(contains(figure->svg, "-5 -&gt; 11111011, hexadecimal "));
    EXPECT_TRUE(contains(figure->svg, "unsigned 251"));
    EXPECT_TRUE(contains(figure->svg, ">-128<"));
    EXPECT_TRUE(contains(figure->svg, ">8 bits"));

    // A 16-bit word is written whole; python3: (-1000) & 0xFFFF = 64536.
    Solved word16("twos_complement_encode", R"j({"value": -1000, "bits": 16})j");
    ASSERT_TRUE(word16.solved()) << word16.answer.message;
    const auto word16_figure = only_figure(*word16.context);
    ASSERT_TRUE(word16_figure);
    EXPECT_TRUE(contains(word16_figure->svg, "unsigned 64536"));
    EXPECT_EQ(figure->caption.rfind(
                  "The 8-bit pattern 11111011 with the two's-complement weight of each bit above it "
                  "(the leading bit weighs negative); computed: -5 -> 11111011, hexadecimal ",
                  0),
              0U);

    Solved decode("twos_complement_decode", R"j({"pattern": "11111011"})j");
    ASSERT_TRUE(decode.solved());
    const auto decoded = only_figure(*decode.context);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->slug, "twos-complement-decode-bits");
    EXPECT_TRUE(contains(decoded->svg, "value = -5"));

    Solved wide("twos_complement_decode", R"j({"pattern": "1000000000000001"})j");
    ASSERT_TRUE(wide.solved());
    const auto sixteen = only_figure(*wide.context);
    ASSERT_TRUE(sixteen);
    EXPECT_TRUE(contains(sixteen->svg, "value = -32767"));  // the answer's value, every digit
    EXPECT_FALSE(contains(sixteen->svg, ">-32768<"));
}

}  // namespace
