// The sentences of the relation route: one per kind of domain failure, with the value as the user
// wrote it where there is one, and the lists, values and rows the messages are made from.
#include "engine/relation_text.hpp"

#include <gtest/gtest.h>

#include "relation_fixtures.hpp"

namespace tn {
namespace {

using namespace tn::testing;

DomainFailure failure_of(DomainFailureKind kind, std::string symbol, std::vector<double> values = {},
                         double log10_magnitude = 0.0, double sign = 0.0) {
    return DomainFailure{kind, std::move(symbol), std::move(values), log10_magnitude, sign};
}

// One row of the table: the inputs of domain_failure_message and the exact sentence expected. An
// empty sentence means that no message can be made. The sentence is a view, which is sound because
// each row points it at a string literal.
struct MessageCase {
    RelationSymbol symbol;
    DomainFailure failure;
    // Keyed by symbol. When the failing symbol has a text here, that text is quoted instead of the
    // number: -5000 with "-5 kohm" is shown as -5 kohm, while -5 without a text gets the unit of
    // its kind, ohm.
    RawTexts raw;
    std::string_view sentence;
};

// The power of ten is rounded down, not to the nearest: 400.7 gives 1e400, 500.2 gives 1e500 and
// -320.2 gives 1e-321. A change to ordinary rounding would break the first and the last of these.
TEST(DomainFailureMessage, OneSentencePerFailure) {
    using K = DomainFailureKind;
    const Pack pack = sample_pack();
    // The symbol w has no description of its own, so its sentence falls back on the kind with the
    // underscore turned into a space. The last three rows expect nothing: Q is not in the
    // relation, and ResultViolates and SeveralValues have no value to quote. NoRealValue and
    // Cancellation need no value, so they still give a sentence.
    const MessageCase cases[] = {
        {symbol_of("RL", "resistance", "positive", "load resistance"),
         failure_of(K::InputViolates, "RL", {-5}),
         {},
         "load resistance (RL) must be greater than zero, but it was given as -5 ohm. Check this input."},
        {symbol_of("RL", "resistance", "positive", "load resistance"),
         failure_of(K::InputViolates, "RL", {-5000}),
         {{"RL", "-5 kohm"}},
         "load resistance (RL) must be greater than zero, but it was given as -5 kohm. Check this input."},
        {symbol_of("w", "angular_frequency"),
         failure_of(K::NoRealValue, "w"),
         {},
         "with these inputs, no real value of angular frequency (w) satisfies the formula (it would need, "
         "for "
         "example, the square root or logarithm of a negative number, or a division by zero). These inputs "
         "cannot "
         "all hold at once: check each value and its unit."},
        {symbol_of("n", "dimensionless", "any", "ratio"),
         failure_of(K::OutOfRange, "n", {}, 400.7),
         {},
         "with these inputs, ratio (n) comes out at about 1e400, larger than the largest number this program "
         "can "
         "represent (about 1e308)."},
        {symbol_of("V", "voltage", "any", "voltage"),
         failure_of(K::OutOfRange, "V", {}, -320.2),
         {},
         "with these inputs, voltage (V) comes out at about 1e-321 V, smaller than the smallest number this "
         "program can represent (about 1e-308): it is effectively zero."},
        {symbol_of("V", "voltage", "any", "voltage"),
         failure_of(K::SeveralValues, "V", {3, -3}),
         {},
         "these inputs allow 2 values of voltage (V): 3 V, -3 V. The formula alone cannot choose between "
         "them; "
         "use a capability or a condition that tells them apart."},
        {symbol_of("P", "power", "positive", "power"),
         failure_of(K::ImpossibleMagnitude, "P", {}, 500.2, -1),
         {},
         "with these inputs, power (P) would come out at about -1e500 W, which is impossible: it must be "
         "greater "
         "than zero. These inputs cannot all hold at once: check each value and its unit."},
        {symbol_of("x", "length", "nonnegative", "position"),
         failure_of(K::ResultViolates, "x", {-2.5}),
         {},
         "with these inputs, position (x) would come out as -2.5 m, which is impossible: it must be zero or "
         "more. "
         "These inputs cannot all hold at once: check each value and its unit."},
        {symbol_of("V", "voltage", "any", "voltage"),
         failure_of(K::Cancellation, "V"),
         {},
         "with these inputs voltage (V) cannot be computed reliably: nearly equal quantities cancel in the "
         "formula "
         "and no digit of the result survives in double precision. Check each value and its unit."},
        {symbol_of("V", "voltage"),
         failure_of(K::Cancellation, "Q"),
         {},
         ""},  // not a symbol of the relation
        {symbol_of("V", "voltage"), failure_of(K::ResultViolates, "V"), {}, ""},
        {symbol_of("V", "voltage"), failure_of(K::SeveralValues, "V"), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        // The relation's symbol list holds just this one symbol, which is why a failure that names
        // Q finds no match.
        EXPECT_EQ(domain_failure_message({c.symbol}, pack, c.failure, c.raw), c.sentence);
    }
}

TEST(RelationTexts, ValueWithUnit) {
    // The fraction is rounded away, 1234.5678 to 1235, as four significant digits would give. With
    // an empty unit the separating space goes too.
    EXPECT_EQ(value_with_unit(1234.5678, "V"), "1235 V");
    EXPECT_EQ(value_with_unit(1234.5678, ""), "1235");
    EXPECT_EQ(value_with_unit(2.0, "1"), "2 1");  // callers drop a unit "1" themselves
}

TEST(RelationTexts, ListsOfSymbols) {
    const Pack pack = sample_pack();
    // A copy that can be changed, since the three added symbols cover a compound unit, the unit
    // "1" and a kind without a unit.
    Relation r = ohm_relation();
    r.symbols.push_back(symbol_of("w", "angular_frequency"));
    r.symbols.push_back(symbol_of("n", "dimensionless"));
    r.symbols.push_back(symbol_of("q", "charge"));  // a kind the pack lacks
    // The result follows the order of the names asked for. The unknown kind of q does not drop the
    // entry: its unit is left empty and the punctuation around it stays.
    EXPECT_EQ(quantity_list({"R", "w", "n", "q"}, r, pack),
              (std::vector<std::string>{"R (resistance, ohm)", "w (angular_frequency, rad/s)",
                                        "n (dimensionless, 1)", "q (charge, )"}));
    // This list follows the relation's own symbols instead, and leaves out V, the name passed
    // last.
    EXPECT_EQ(
        example_arguments(r.symbols, pack, "V"),
        (std::vector<std::string>{"I='... A'", "R='... ohm'", "w='... rad/s'", "n='... 1'", "q='... '"}));
    EXPECT_EQ(humanize_names({"series_circuit", "dc"}), (std::vector<std::string>{"series circuit", "dc"}));
    // Six significant digits, with trailing zeros dropped and an exponent for large numbers:
    // 1234567 becomes 1.23457e+06.
    EXPECT_EQ(values_text6({3.0, 1.0 / 3.0, 1234567.0}),
              (std::vector<std::string>{"3", "0.333333", "1.23457e+06"}));
}

// Each name asked for gets a row, in the order given. The unit comes from the relation and the
// pack, the value from the first map and the text from the second.
TEST(RelationTexts, QuantityRows) {
    const Pack pack = sample_pack();
    const Relation r = ohm_relation();
    const std::vector<QuantityRow> rows = quantity_rows(
        {"R", "I", "Z"}, r, pack, {{"R", 4700.0}, {"I", 0.002}, {"Z", 1.0}}, {{"R", "4.7 kohm"}});
    // Stops the test here if rows are missing, since the lines below index them directly.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].symbol, "R");
    EXPECT_EQ(rows[0].unit, "ohm");
    EXPECT_EQ(rows[0].value, 4700.0);
    EXPECT_EQ(rows[0].text, "4.7 kohm");
    EXPECT_EQ(rows[1].unit, "A");
    // Without a text from the user the field stays empty; it is not filled in from the value
    // 0.002.
    EXPECT_EQ(rows[1].text, "");
    EXPECT_EQ(rows[2].unit, "");  // no such symbol
}

}  // namespace
}  // namespace tn
