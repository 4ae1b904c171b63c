// Every primitive and symbol of the kit drawn on one canvas with texts that need escaping, checked
// by a small XML checker of this file: one well-formed document with no NaN or infinity.
#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tn/figure_kit.hpp"
#include "tn/schematic.hpp"

namespace {

// A small well-formedness check of one XML document: balanced tags, quoted
// attributes without duplicates, and & only as an entity. Gives the first
// fault, or nothing.
class XmlChecker {
  public:
    // Only a view is kept, so the checked string must outlive the checker.
    explicit XmlChecker(std::string_view text) : text_(text) {}

    // Walks the text once, with a stack of the element names still open. Every pass of the outer
    // loop either moves pos_ forward or returns, so it ends on any input. The position is never
    // set back, so a checker gives its answer for one call only; use a new one for each text.
    std::optional<std::string> fault() {
        std::vector<std::string> open;
        int roots = 0;
        while (pos_ < text_.size()) {
            if (text_[pos_] != '<') {
                // Even a space or line break before or after the root counts as a fault, so a
                // document has to start and end with its root element.
                if (open.empty()) return "text outside the root";
                if (auto f = check_char_data()) return f;
                continue;
            }
            if (text_.substr(pos_, 2) == "</") {
                pos_ += 2;
                const std::string name = read_name();
                // An end tag must name the innermost open element: in <a><b></a></b> the top of
                // the stack is b when </a> arrives, which is the fault. The empty test has to come
                // first, since back() on an empty vector is undefined.
                if (open.empty() || open.back() != name || !take('>')) return "unbalanced end tag " + name;
                open.pop_back();
                continue;
            }
            ++pos_;
            const std::string name = read_name();
            if (name.empty()) return "empty tag name";
            // The count goes up only when no element is open, so nested elements don't add to it.
            // In <a/><b/> the first element is never pushed, the stack is still empty at b, and
            // the count reaches 2.
            if (open.empty() && ++roots > 1) return "second root element";
            std::set<std::string> attributes;
            for (;;) {
                skip_space();
                if (take('>')) {
                    open.push_back(name);
                    break;
                }
                // A self-closing element is complete here and is not pushed, as no end tag will
                // come to pop it.
                if (text_.substr(pos_, 2) == "/>") {
                    pos_ += 2;
                    break;
                }
                const std::string attribute = read_name();
                // The tests run in the order of the text, each one consuming its part: a name, not
                // yet in the set, then the equals sign, then a double quote. So x=1 fails at the
                // quote, and a second x fails at the insert.
                if (attribute.empty() || !attributes.insert(attribute).second || !take('=') || !take('"'))
                    return "bad attribute in " + name;
                // A step passes one character or one whole entity, so the loop stops at the
                // closing quote or at the end of the text. The latter is reported just below.
                while (pos_ < text_.size() && text_[pos_] != '"') {
                    if (text_[pos_] == '<') return "< in attribute";
                    if (auto f = check_char_data()) return f;
                }
                if (!take('"')) return "unclosed attribute";
            }
        }
        if (!open.empty()) return "unclosed element " + open.back();
        if (roots != 1) return "no root element";
        return std::nullopt;
    }

  private:
    // Consumes one character, or one whole entity if it starts with &. Both callers have made sure
    // that pos_ is inside the text. Only the five named entities are known, so a numeric one such
    // as &#937; is reported as a bare &.
    std::optional<std::string> check_char_data() {
        if (text_[pos_] != '&') {
            ++pos_;
            return std::nullopt;
        }
        for (const std::string_view entity : {"&amp;", "&lt;", "&gt;", "&quot;", "&apos;"}) {
            if (text_.substr(pos_, entity.size()) == entity) {
                pos_ += entity.size();
                return std::nullopt;
            }
        }
        return "bare & at " + std::to_string(pos_);
    }
    std::string read_name() {
        // Gives an empty string and leaves pos_ alone when no name character is there; the callers
        // turn that into a fault. Bytes are cast to unsigned char because isalnum is undefined for
        // negative values, which UTF-8 bytes are where char is signed.
        const std::size_t start = pos_;
        while (pos_ < text_.size() && (std::isalnum(static_cast<unsigned char>(text_[pos_])) ||
                                       text_[pos_] == '-' || text_[pos_] == ':'))
            ++pos_;
        return std::string(text_.substr(start, pos_ - start));
    }
    void skip_space() {
        while (pos_ < text_.size() && text_[pos_] == ' ') ++pos_;
    }
    // Moves on only when the character matches, so a failed take leaves the position for another
    // test, as when /> is tried after >.
    bool take(char c) {
        if (pos_ < text_.size() && text_[pos_] == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
};

// Shows that the checker can fail at all: without these cases, one that accepted everything would
// let the document test below pass. The last line makes sure that entities, a self-closing child
// and plain text are accepted.
TEST(KitMarkup, CheckerFindsFaults) {
    for (const std::string_view bad : {"<a><b></a></b>", "<a x=\"1\" x=\"2\"/>", "<a>&</a>", "<a/><b/>",
                                       "<a>", "<a x=1/>", "<a x=\"<\"/>"})
        EXPECT_TRUE(XmlChecker(bad).fault().has_value()) << bad;
    EXPECT_EQ(XmlChecker("<a x=\"&amp;\"><b/>t &lt; u</a>").fault(), std::nullopt);
}

// Every primitive and symbol on one canvas, with texts that need escaping,
// wrapped as a figure: one well-formed document with no NaN or infinity.
TEST(KitMarkup, WholeSchematicDocumentIsWellFormed) {
    tn::SchematicCanvas canvas{"", 520, 280};
    tn::draw_wire(canvas, {{10, 20}, {30, 40}, {50, 20}});
    tn::draw_junction(canvas, 30, 40);
    tn::draw_terminal(canvas, 444, 160, "Vout & \"Vin\"");
    tn::draw_text_label(canvas, 5, 5, tn::TextAnchor::End, tn::TextClass::Value, "<R1>");
    tn::draw_name_value_label(canvas, 150, 100, tn::TextAnchor::Middle, "R2",
                              tn::format_quantity(4700, "ohm"));
    tn::draw_circle_label(canvas, 60, 60, 14, "M");
    // Start and end are the same point, so the arrow has no direction, and dividing by its length
    // would give NaN. The resistor at 5,5 and the inductor at 200,200 below have zero length for
    // the same reason.
    tn::draw_arrow(canvas, 0, 0, 0, 0);
    tn::draw_arrow(canvas, 62, 100, 116, 100);
    tn::draw_arrowhead(canvas, {116, 100}, {1, 0});
    tn::draw_dashed_guide(canvas);
    tn::draw_resistor(canvas, 100, 70, 100, 230);
    tn::draw_resistor(canvas, 5, 5, 5, 5);
    tn::draw_capacitor(canvas, 100, 100, 100, 200);
    tn::draw_inductor(canvas, 200, 200, 200, 200);
    tn::draw_voltage_source(canvas, 80, 70, 80, 230, false);
    tn::draw_voltage_source(canvas, 300, 70, 300, 230, true);
    tn::draw_diode(canvas, 200, 230, 200, true);
    tn::draw_current_source(canvas);
    tn::draw_ground(canvas, 100, 230);
    tn::draw_opamp_triangle(canvas);
    tn::draw_npn_transistor(canvas);
    // The frame takes the markup string and not the canvas, and so adds to the same text as the
    // symbols before it. Its three titles hold an ampersand, angle brackets and double quotes.
    tn::draw_chart_frame(canvas.markup, tn::ChartAxis{1, 1e6, 96, 504, true},
                         tn::ChartAxis{-0.7, 0.7, 278, 44, false}, "f (Hz) & more", "<gain>", "\"Title\"");
    const std::string doc = tn::svg_document("tnm-a-b", "A & B", "<caption>", canvas.markup, canvas.height);
    EXPECT_EQ(XmlChecker(doc).fault(), std::nullopt);
    // These are the spellings svg_num and svg_f1 use for non-finite values. The search covers the
    // whole document, titles and labels included, so no text added to this test may contain the
    // letters inf.
    EXPECT_EQ(doc.find("NaN"), std::string::npos);
    EXPECT_EQ(doc.find("inf"), std::string::npos);
}

}  // namespace
