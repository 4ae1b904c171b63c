// The figure document: the four characters escaped, the fixed style sheet, the whole SVG wrapper
// with its title and description, the height rounded half away from zero, and the clip placeholder
// replaced by the figure's own clip id.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tn/figure_kit.hpp"

namespace {

// The four are <, >, & and the double quote. The single quote comes through as it is, so escaped
// text fits element text and double-quoted attributes, but would end a single-quoted one early.
TEST(KitDocument, EscapesFourCharactersOnly) {
    EXPECT_EQ(tn::svg_escape("a<b"), "a&lt;b");
    EXPECT_EQ(tn::svg_escape("&"), "&amp;");
    EXPECT_EQ(tn::svg_escape("say \"hi\" > 'x'"), "say &quot;hi&quot; &gt; 'x'");
    // An entity already in the text is escaped again.
    EXPECT_EQ(tn::svg_escape("&lt;"), "&amp;lt;");
    // Text beyond ASCII, here the ohm sign, must pass through as its own characters and not become
    // a numeric entity.
    EXPECT_EQ(tn::svg_escape("4.7 k\u03A9"), "4.7 k\u03A9");
    EXPECT_EQ(tn::svg_escape(""), "");
}

TEST(KitDocument, StyleSheetIsTheFixedLine) {
    const std::string_view css = tn::figure_style_sheet();
    // The exact size pins the whole sheet, so an edit that adds or drops even one character fails
    // here. The rule count below has to be brought up to date as well when a rule comes or goes.
    EXPECT_EQ(css.size(), 1317u);
    EXPECT_TRUE(css.starts_with(".tnp-g{stroke:#8a879455;stroke-width:1}.tnp-f{fill:none;stroke:#8a8794}"));
    EXPECT_TRUE(css.ends_with(".tnp-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"));
    for (const std::string_view rule :
         {".tnp-c2,.tnp-c3,.tnp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}",
          ".tnp-c4{stroke:#8a8794;stroke-width:1.8}", ".tnp-b4{fill:#8a879473}",
          ".tnp-k{fill:none;stroke:#8a8794;stroke-width:2;stroke-linejoin:round;stroke-linecap:round}",
          ".tnp-ka{fill:#8a879424}",
          ".tnp-vt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"})
        EXPECT_NE(css.find(rule), std::string_view::npos) << rule;
    // Each rule closes with one brace and none is nested, so counting closing braces counts the
    // rules. The comparison adds 1 for a brace and 0 for any other character.
    std::size_t rules = 0;
    for (const char c : css) rules += c == '}';
    EXPECT_EQ(rules, 32u);
    EXPECT_EQ(css.find(' '), std::string_view::npos);
    EXPECT_EQ(css.find('\n'), std::string_view::npos);
}

// Builds the text a document should have, putting title, caption and body in exactly as given, so
// callers pass title and caption already escaped. The sheet comes from figure_style_sheet()
// itself, so a wrong sheet is caught by the style sheet test and not by a comparison with this
// text.
std::string expected_document(std::string_view id, std::string_view h, std::string_view title,
                              std::string_view caption, std::string_view body) {
    std::string out = "<svg class=\"tnp\" viewBox=\"0 0 520 ";
    out += h;
    // The id is written twice with -t and twice with -d: the aria attributes must name the same
    // ids that the title and desc elements carry.
    out +=
        "\" role=\"img\" aria-labelledby=\"" + std::string(id) + "-t\" aria-describedby=\"" +
        std::string(id) +
        "-d\" xmlns=\"http://www.w3.org/2000/svg\" font-family=\"system-ui, sans-serif\" font-size=\"12\" xml:space=\"preserve\" "
        "width=\"520\" height=\"" +
        std::string(h) + "\"><style>" + std::string(tn::figure_style_sheet()) + "</style><title id=\"" +
        std::string(id) + "-t\">" + std::string(title) + "</title><desc id=\"" + std::string(id) + "-d\">" +
        std::string(caption) + "</desc>" + std::string(body) + "</svg>";
    return out;
}

// Title and caption go in raw and are expected escaped, while the body is already markup and must
// stay untouched. Escaping the body too would turn its path element into visible text.
TEST(KitDocument, WholeDocument) {
    EXPECT_EQ(tn::svg_document("tnm-voltage-divider-schematic", "Divider <1>", "Vout = 6 V & \"more\"",
                               "<path d=\"M0,0\"/>", 280.0),
              expected_document("tnm-voltage-divider-schematic", "280", "Divider &lt;1&gt;",
                                "Vout = 6 V &amp; &quot;more&quot;", "<path d=\"M0,0\"/>"));
}

TEST(KitDocument, HeightIsRoundedHalfAwayFromZero) {
    struct HeightCase {
        double height;
        std::string_view written;
    };
    // The case 230.5 is the telling one: half away from zero gives 231, while half to even would
    // give 230. The case 279.5 gives 280 under both rules.
    constexpr HeightCase cases[] = {
        {279.5, "280"}, {280.49, "280"}, {0.0, "0"}, {340.0, "340"}, {230.5, "231"}};
    for (const HeightCase& c : cases) {
        const std::string doc = tn::svg_document("x", "", "", "", c.height);
        EXPECT_NE(doc.find("viewBox=\"0 0 520 " + std::string(c.written) + "\""), std::string::npos)
            << c.height;
        // Including the start of the style element ties the match to the height attribute that
        // closes the svg tag, so the rounded number must appear there as well as in the viewBox.
        EXPECT_NE(doc.find("height=\"" + std::string(c.written) + "\"><style>"), std::string::npos)
            << c.height;
    }
}

TEST(KitDocument, ClipPlaceholderBecomesTheClipId) {
    const std::string body = "<clipPath id=\"CLIPID\"></clipPath><g clip-path=\"url(#CLIPID)\"/>";
    EXPECT_EQ(tn::svg_document("tnr-ohms-law-2", "T", "C", body, 340.0),
              expected_document("tnr-ohms-law-2", "340", "T", "C",
                                "<clipPath id=\"tnr-ohms-law-2-k\"></clipPath><g "
                                "clip-path=\"url(#tnr-ohms-law-2-k)\"/>"));
    // Two placeholders side by side: each becomes the id plus -k, so with id a the result is
    // a-ka-k. Replacing only the first one would leave the second in the text.
    EXPECT_EQ(tn::svg_document("a", "T", "C", "CLIPIDCLIPID", 340.0),
              expected_document("a", "340", "T", "C", "a-ka-k"));
    // A body without the placeholder is kept as it is, near misses included.
    EXPECT_EQ(tn::svg_document("a", "T", "C", "CLIPI D clipid", 340.0),
              expected_document("a", "340", "T", "C", "CLIPI D clipid"));
}

}  // namespace
