// Which text inputs are cut short for the prefix figures, at which lengths,
// and the labels of the cut texts.
#include <gtest/gtest.h>

#include "figures/word_prefixes.hpp"
#include "sweeps_fixture.hpp"

namespace tn {
namespace {

TEST(SweepsPrefix, Lengths) {
    struct Case {
        std::size_t length, n;
        std::vector<std::size_t> lengths;
    };
    // For n from 2 up to the length, entry i is floor(i * (length - 1) / (n - 1)) + 1: 8 letters
    // at 3 give 1, floor(3.5) + 1 = 4 and 8. A larger n lists each length once, an n of 1 or 0
    // keeps the full length, and an empty text gives none.
    const Case cases[] = {
        {8, 3, {1, 4, 8}},
        {5, 10, {1, 2, 3, 4, 5}},
        {5, 5, {1, 2, 3, 4, 5}},
        {3, 2, {1, 3}},
        {9, 1, {9}},
        {9, 0, {9}},
        {0, 4, {}},
        {4, 3, {1, 2, 4}},  // floor(i * 3 / 2) + 1
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.length << " " << c.n);
        EXPECT_EQ(prefix_lengths(c.length, c.n), c.lengths);
    }
    // A text of 100 letters at 40 lengths: floor(i * 99 / 39) + 1.
    const std::vector<std::size_t> hundred = prefix_lengths(100, 40);
    ASSERT_EQ(hundred.size(), 40u);
    EXPECT_EQ(std::vector<std::size_t>(hundred.begin(), hundred.begin() + 4),
              (std::vector<std::size_t>{1, 3, 6, 8}));
    EXPECT_EQ(hundred.back(), 100u);
}

TEST(SweepsPrefix, LabelsKeepTheLastLetters) {
    const std::vector<std::size_t> lengths = {1, 6, 8};
    // Six characters still stand whole; a longer prefix becomes two dots and its last four.
    EXPECT_EQ(prefix_labels(lengths, "resistor"), (std::vector<std::string>{"r", "resist", "..stor"}));
    // Lengths count characters, not bytes.
    const std::vector<std::size_t> two = {2, 7};
    // The first 7 characters, "Ωhmmete", take 8 bytes in UTF-8; cutting at 7 bytes would give
    // "..mmet".
    EXPECT_EQ(prefix_labels(two, "Ωhmmeter"), (std::vector<std::string>{"Ωh", "..mete"}));
}

TEST(SweepsPrefix, OnlyWordsOfTextInputs) {
    struct Case {
        std::string_view text;
        bool word;
    };
    // Spaces between letters are accepted; a digit, a comma or a tab is not. Two characters are
    // too few, three are enough.
    const Case cases[] = {
        {"resistor", true},      {"A or B", true}, {"R1", false}, {"4k7", false},
        {"hello, world", false}, {"ab", false},    {"Ωhm", true}, {"tab\there", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<NamedInput> inputs;
        inputs.push_back({"w", InputValue::text(std::string(c.text))});
        FigurePlan plan;
        plan.descriptors.push_back(InputDescriptor{.symbol = "w", .type = "text"});
        plan.inputs = inputs;
        const std::vector<TextInput> found = text_inputs(plan, 2);
        ASSERT_EQ(found.size(), c.word ? 1u : 0u);
        if (c.word) {
            EXPECT_EQ(found[0].text, c.text);
        }
    }
    // At most n, in input order; an input of another type is passed over.
    std::vector<NamedInput> inputs;
    for (const char* name : {"a", "n", "b", "c"}) inputs.push_back({name, InputValue::text("words")});
    FigurePlan plan;
    for (const char* name : {"a", "b", "c"})
        plan.descriptors.push_back(InputDescriptor{.symbol = name, .type = "text"});
    // n stands second among the inputs, so without the type check the two results would be a and
    // n.
    plan.descriptors.push_back(InputDescriptor{.symbol = "n", .type = "number"});
    plan.inputs = inputs;
    const std::vector<TextInput> two = text_inputs(plan, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].name, "a");
    EXPECT_EQ(two[1].name, "b");
    // plan.inputs refers to this vector, so the new text reaches the plan without another
    // assignment, and the vector must outlive the plan's use. 400 characters still qualify; with
    // 401, a is passed over and b is found.
    inputs[0].value = InputValue::text(std::string(400, 'x'));
    EXPECT_EQ(text_inputs(plan, 1)[0].name, "a");
    inputs[0].value = InputValue::text(std::string(401, 'x'));
    EXPECT_EQ(text_inputs(plan, 1)[0].name, "b");
}

}  // namespace
}  // namespace tn
