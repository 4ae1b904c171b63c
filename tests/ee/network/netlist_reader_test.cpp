// The netlist reader: elements and refusals, the first faulty element before whole-circuit faults,
// values read bit for bit as python3's float() reads them, element texts against strip and split on
// random lines, and the shared reading kept once per text.
#include "network/netlist_reader.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace {

std::string read_text(std::string_view text) {
    auto elements = ee::read_netlist(tn::make_str(text));
    if (!elements) return "refused: " + elements.error().message;
    std::vector<tn::RuntimeValue> items;
    for (const ee::NetlistElement& e : *elements) items.push_back(ee::netlist_element_value(e));
    return tn::value_repr(tn::make_list(std::move(items)));
}

struct ReadCase {
    const char* text;
    const char* expected;  // repr of the element tuples, or "refused: " and the sentence
};

TEST(NetlistReader, ElementsAndRefusals) {
    const char* three =
        "[('V', 'V1', '1', '0', 12.0), ('R', 'R1', '1', '2', 1000.0), ('R', 'R2', '2', '0', 2000.0)]";
    const ReadCase cases[] = {
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000", three},
        {"V1 1 0 12\nR1 1 2 1000\nR2 2 0 2000", three},
        {"V1 1 0 12;; R1 1 2 1000;\nR2 2 0 2000.", three},
        {";\n; V1 1 0 12 ; R1\t1 2 1000 ;R2 2 0 2000 . ;\n", three},
        {"r1 1 0 5; i1 0 1 0.01", "[('R', 'r1', '1', '0', 5.0), ('I', 'i1', '0', '1', 0.01)]"},
        {"R1 1 0 1e3", "[('R', 'R1', '1', '0', 1000.0)]"},
        {"R1 1 0 5.", "[('R', 'R1', '1', '0', 5.0)]"},
        {"R1 1 0 5.5.", "[('R', 'R1', '1', '0', 5.5)]"},
        {"R1 1 0 +5; V1 1 0 1_000", "[('R', 'R1', '1', '0', 5.0), ('V', 'V1', '1', '0', 1000.0)]"},
        {"R1 1 0 .5; V1 1 0 -0", "[('R', 'R1', '1', '0', 0.5), ('V', 'V1', '1', '0', -0.0)]"},
        {"V1 1 0 0; R1 1 0 5", "[('V', 'V1', '1', '0', 0.0), ('R', 'R1', '1', '0', 5.0)]"},
        {"V1 1 0 -12; R1 1 0 5", "[('V', 'V1', '1', '0', -12.0), ('R', 'R1', '1', '0', 5.0)]"},
        {"R1 1 0 1e-400", "refused: resistor 'R1' must have a positive resistance"},
        // python3: 'ı'.upper() == 'I', and the Unicode blanks around the line are white space
        {"\u2003ı1 0 1 2;\u00a0R1 1 0 5\u3000", "[('I', 'ı1', '0', '1', 2.0), ('R', 'R1', '1', '0', 5.0)]"},
        {"R1 1 0 5; ı1 0 1 2; i1 0 1 3", "refused: element name 'i1' is used twice"},
        {"R1 1 0 5; r1 1 0 7", "refused: element name 'r1' is used twice"},
        // Names read from lines with other characters than ASCII are kept apart from the lines.
        {"\u00a0R1 1 0 5; V9 1 0 1;\u00a0V8 1 0 2; r1 1 0 7", "refused: element name 'r1' is used twice"},
        {"R1 1 0 5;\u00a0r1 1 0 7", "refused: element name 'r1' is used twice"},
        {"C1 1 0 5; R1 1 0 1",
         "refused: element 'C1': only resistors (R), voltage sources (V) and current sources (I)"},
        {"R1 1 0 1k", "refused: element 'R1': '1k' is not a number"},
        {"R1 1 0 1e", "refused: element 'R1': '1e' is not a number"},
        {"R1 1 0 inf", "refused: element 'R1': the value must be finite"},
        {"V1 1 0 nan; R1 1 0 1", "refused: element 'V1': the value must be finite"},
        {"V1 1 0 1e999; R1 1 0 1", "refused: element 'V1': the value must be finite"},
        {"R1 1 0 0", "refused: resistor 'R1' must have a positive resistance"},
        {"R1 1 0 -5", "refused: resistor 'R1' must have a positive resistance"},
        {"R1 1 1 -5", "refused: resistor 'R1' must have a positive resistance"},
        {"R1 2 2 5", "refused: element 'R1' connects node 2 to itself"},
        {"R1 1 0", "refused: cannot read the element 'R1 1 0': write <name> <node> <node> <value>"},
        {"R1 1 0 5 ohm",
         "refused: cannot read the element 'R1 1 0 5 ohm': write <name> <node> <node> <value>"},
        {"V1 1 0 12", "refused: the circuit needs at least one resistor"},
        {"", "refused: the circuit needs at least one resistor"},
        {";", "refused: the circuit needs at least one resistor"},
        {"R1 1 2 5", "refused: the circuit needs a ground node named 0"},
        {"R1 1 00 5", "refused: the circuit needs a ground node named 0"},
        // The first faulty element is reported, then the whole-circuit faults.
        {"R1 1 2 x; C2 1 1 1", "refused: element 'R1': 'x' is not a number"},
        {"V1 1 2 3; R1 1 2 5; R2 2 2 1", "refused: element 'R2' connects node 2 to itself"},
        {"V1 1 2 3", "refused: the circuit needs at least one resistor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(read_text(c.text), c.expected);
    }
}

TEST(NetlistReader, RefusesAValueThatIsNoText) {
    auto elements = ee::read_netlist(tn::RuntimeValue::integer(5));
    ASSERT_FALSE(elements);
    EXPECT_NE(elements.error().kind, tn::ErrorKind::Value);
}

struct ValueText {
    const char* text;
    const char* repr;  // python3: repr(float(text))
};

// Short decimals are read without the runtime's float(); both must agree to the last bit.
TEST(NetlistReader, ValuesReadAsFloatReadsThem) {
    const ValueText cases[] = {
        {"1000", "1000.0"},
        {"0.01", "0.01"},
        {"2.2E-6", "2.2e-06"},
        {"1e22", "1e+22"},
        {"1e23", "1e+23"},
        {"123456789012345", "123456789012345.0"},
        {"1234567890123456", "1234567890123456.0"},
        {"0.1", "0.1"},
        {"-0", "-0.0"},
        {"3.14159", "3.14159"},
        {"1e-22", "1e-22"},
        {"9007199254740993", "9007199254740992.0"},
        {"4.35", "4.35"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"5e-324", "5e-324"},
        {"000123.4500", "123.45"},
        {"+1", "1.0"},
        {"1_0", "10.0"},
        {".5", "0.5"},
        {"5.", "5.0"},
        {"1e+3", "1000.0"},
        {"1E-3", "0.001"},
        {"0.000123456789012345", "0.000123456789012345"},
        {"98765.4321e-17", "9.87654321e-13"},
        {"1e005", "100000.0"},
        {"0.1234567890123456", "0.1234567890123456"},
        {"100000000000000000000", "1e+20"},
        {"0.0000000000000000000001", "1e-22"},
        {"0.00000000000000000000001", "1e-23"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto elements = ee::read_netlist(tn::make_str(std::string("V1 1 0 ") + c.text + "; R1 1 0 1"));
        ASSERT_TRUE(elements);
        EXPECT_EQ(tn::float_repr(elements->front().value), c.repr);
    }
}

// Each element's text is read in one look at its characters; here it is
// measured against strip(), rstrip("."), strip() and split() done one after
// another, on pieces of words, blanks and full stops in every mix.
std::string_view strip_blanks(std::string_view s) {
    const auto blank = [](char c) {
        return std::string_view(" \t\v\f\r\x1c\x1d\x1e\x1f").find(c) != std::string_view::npos;
    };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

TEST(NetlistReader, ElementTextAsStripAndSplit) {
    const char* words[] = {"R1", "1", "0", "5", "5.", "..", ".", "2..", "a.b"};
    const char* blanks[] = {" ", "\t", "  ", "\x1c", "\v", " . "};
    std::uint64_t state = 12345;
    const auto pick = [&](std::size_t n) {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<std::size_t>(state >> 33) % n;
    };
    for (int round = 0; round < 3000; ++round) {
        std::string piece = pick(2) ? blanks[pick(std::size(blanks))] : "";
        const std::size_t count = 1 + pick(6);
        for (std::size_t k = 0; k < count; ++k) {
            if (k > 0) piece += blanks[pick(std::size(blanks))];
            piece += words[pick(std::size(words))];
        }
        if (pick(2)) piece += blanks[pick(std::size(blanks))];
        std::string_view line = strip_blanks(piece);
        while (!line.empty() && line.back() == '.') line.remove_suffix(1);
        line = strip_blanks(line);
        std::vector<std::string> fields;
        for (std::size_t k = 0; k < line.size();) {
            if (!strip_blanks(line.substr(k, 1)).empty()) {
                const std::size_t end =
                    std::min(line.find_first_of(" \t\v\f\r\x1c\x1d\x1e\x1f", k), line.size());
                fields.emplace_back(line.substr(k, end - k));
                k = end;
            } else {
                ++k;
            }
        }
        SCOPED_TRACE(piece);
        const std::string got = read_text("R8 8 0 1; " + piece + "; V9 9 0 1");
        if (line.empty()) {
            EXPECT_EQ(got, read_text("R8 8 0 1; V9 9 0 1"));
        } else if (fields.size() != 4) {
            EXPECT_EQ(got, "refused: cannot read the element '" + std::string(line) +
                               "': write <name> <node> <node> <value>");
        } else if (fields[3].back() == '.') {
            // Its full stops stay only behind a word of stops: written alone they would go.
            EXPECT_EQ(got.rfind("refused: cannot read", 0), std::string::npos);
        } else {
            EXPECT_EQ(got, read_text("R8 8 0 1; " + fields[0] + " " + fields[1] + " " + fields[2] + " " +
                                     fields[3] + "; V9 9 0 1"));
        }
    }
}

// The shared reading is the reader's own, once per text: the same text gives
// the same form, another text its own, and a refusal is the reader's and
// leaves the last form in place.
TEST(NetlistReader, SharedReadingIsOncePerText) {
    const std::string text = "V1 1 0 12; R1 1 2 1000; R2 2 0 2000";
    auto first = ee::read_netlist_shared(tn::make_str(text));
    ASSERT_TRUE(first);
    auto alone = ee::read_netlist(tn::make_str(text));
    ASSERT_TRUE(alone);
    ASSERT_EQ((*first)->size(), alone->size());
    for (std::size_t k = 0; k < alone->size(); ++k)
        EXPECT_EQ(tn::value_repr(ee::netlist_element_value((**first)[k])),
                  tn::value_repr(ee::netlist_element_value((*alone)[k])));
    auto again = ee::read_netlist_shared(tn::make_str(text));
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get(), first->get());
    auto refused = ee::read_netlist_shared(tn::make_str("R1 1 0 1k"));
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().message, "element 'R1': '1k' is not a number");
    EXPECT_EQ(ee::last_shared_netlist().get(), first->get());
    auto other = ee::read_netlist_shared(tn::make_str(text + "; R3 2 0 5"));
    ASSERT_TRUE(other);
    EXPECT_NE(other->get(), first->get());
    EXPECT_EQ((*other)->size(), 4u);
    EXPECT_EQ(ee::last_shared_netlist().get(), other->get());
}

}  // namespace

// The elements' names view the netlist's own texts: a copy of the netlist keeps them whole after the text
// it was read from and the netlist it was copied from are gone, and so does an element a copy adds with
// names it keeps, ASCII or not, alone in its piece or beside other characters.
TEST(NetlistReader, NamesOutliveTheTextAndTheFirstNetlist) {
    struct Case {
        const char* text;
        const char* expected;  // repr of the element tuples, the added one last
    };
    const Case cases[] = {
        {"V1 1 0 12; R1 1 2 1000; R2 2 0 2000",
         "[('V', 'V1', '1', '0', 12.0), ('R', 'R1', '1', '2', 1000.0), ('R', 'R2', '2', '0', 2000.0), "
         "('I', 'Iadded', 'n1', 'n2', 1.0)]"},
        {"V1 Ω 0 12; R1 Ω\u00a02 1000; R2 2 0 2000",
         "[('V', 'V1', 'Ω', '0', 12.0), ('R', 'R1', 'Ω', '2', 1000.0), ('R', 'R2', '2', '0', 2000.0), "
         "('I', 'Iadded', 'n1', 'n2', 1.0)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::optional<ee::Netlist> copy;
        {
            auto text = std::make_unique<std::string>(c.text);
            auto read = ee::read_netlist(tn::make_str(*text));
            ASSERT_TRUE(read);
            text->assign(text->size(), '#');  // the text read is overwritten, then let go
            text.reset();
            copy.emplace(*read);
            const std::string added[] = {"Iadded", "n1", "n2"};
            copy->push_back({ee::ElementKind::CurrentSource, copy->keep(added[0]), copy->keep(added[1]),
                             copy->keep(added[2]), 1.0});
        }
        std::vector<tn::RuntimeValue> items;
        for (const ee::NetlistElement& e : *copy) items.push_back(ee::netlist_element_value(e));
        EXPECT_EQ(tn::value_repr(tn::make_list(std::move(items))), c.expected);
    }
}
