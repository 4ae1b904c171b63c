// Sweep ranges around an input's value (real, logarithmic, wide, stepped, whole, bounded), the
// samples taken in them and their order, the labels of swept inputs, and complex values read from
// JSON.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "figures/sweep_inputs.hpp"
#include "json/json.hpp"

namespace tn {
namespace {

// The cases name just the flags they need. Designated initializers must follow the declaration
// order, so moving a member here can stop the cases from compiling.
struct Flags {
    bool integer = false;
    bool logarithmic = false;
    bool wide = false;
    std::optional<double> step{};
    std::optional<double> min{};
    std::optional<double> max{};
};

SweepInput input_of(double v, Flags f = {}) {
    SweepInput s;
    s.input_name = "x";
    s.value = v;
    s.is_integer = f.integer;
    s.logarithmic = f.logarithmic;
    s.wide = f.wide;
    s.step = f.step;
    s.min = f.min;
    s.max = f.max;
    return s;
}

TEST(PlannerSweepRanges, Range) {
    struct Case {
        const char* label;
        SweepInput input;
        double lo, hi;
    };
    // A real value spans 75 % of its size to each side: 2 gives 2 - 1.5 = 0.5 and 2 + 1.5 = 3.5. A
    // logarithmic one runs from a tenth to ten times the value, and a step reaches eight steps
    // each way, 1 - 8 * 0.5 = -3. For the integer 3, 3 - 4 = -1 is raised to 0. A maximum of 5
    // cuts 8.75 down to 5. Bounds that leave a single point are widened upwards, by 1 for a real
    // value and by 4 for an integer.
    const Case cases[] = {
        {"real 2", input_of(2), 0.5, 3.5},
        {"real -2", input_of(-2), -3.5, -0.5},
        {"real 0", input_of(0), -1, 1},
        {"logarithmic 1000", input_of(1000, {.logarithmic = true}), 100, 10000},
        {"logarithmic -5 falls through", input_of(-5, {.logarithmic = true}), -8.75, -1.25},
        {"wide 0", input_of(0, {.wide = true}), -3, 3},
        {"wide -1.5", input_of(-1.5, {.wide = true}), -4.5, 1.5},
        {"step 0.5 around 1", input_of(1, {.step = 0.5}), -3, 5},
        {"integer 3", input_of(3, {.integer = true}), 0, 7},
        {"integer 3 with min 0", input_of(3, {.integer = true, .min = 0.0}), 0, 7},
        {"integer 12", input_of(12, {.integer = true}), -8, 32},
        {"integer -3", input_of(-3, {.integer = true}), -7, 1},
        {"integer 0", input_of(0, {.integer = true}), 0, 4},
        {"integer 4 reaches 0", input_of(4, {.integer = true}), 0, 8},
        {"integer 9", input_of(9, {.integer = true}), 2, 16},
        {"max 5 keeps the range", input_of(5, {.max = 5.0}), 1.25, 5},
        {"min and max both 5", input_of(5, {.min = 5.0, .max = 5.0}), 5, 6},
        {"integer squeezed", input_of(3, {.integer = true, .min = 7.0, .max = 7.0}), 7, 11},
        {"step wins over logarithmic", input_of(2, {.logarithmic = true, .step = 1.0}), -6, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto [lo, hi] = sweep_range(c.input);
        EXPECT_DOUBLE_EQ(lo, c.lo);
        EXPECT_DOUBLE_EQ(hi, c.hi);
    }
}

TEST(PlannerSweepRanges, Samples) {
    struct Case {
        const char* label;
        SweepInput input;
        std::size_t count;
        std::vector<double> samples;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SweepInput presets = input_of(2);
    // The NaN is dropped, the input's own value 2 is added and the result is sorted, giving 1, 2,
    // 3. The count of 9 asked for has no effect on presets.
    presets.presets = std::vector<double>{3, nan, 1};
    SweepInput many = input_of(0.5);
    many.presets.emplace();
    // Seventy presets against a cap of 64. The value 0.5 is none of them, so it comes on top and
    // 65 samples are expected.
    for (int i = 1; i <= 70; ++i) many.presets->push_back(i);
    std::vector<double> first64{0.5};
    for (int i = 1; i <= 64; ++i) first64.push_back(i);
    // The input's own value is put in when the spacing misses it, so the result can hold one more
    // than was asked: four samples of 0.5 to 3.5 are 0.5, 1.5, 2.5, 3.5, and 2 joins them.
    // Integers use a whole stride, 2 for four samples, giving 0, 2, 4, 6 and the value 3. A grid
    // is laid out from the value, two steps each way for five samples and at most eight, and
    // points below the minimum are left out.
    const Case cases[] = {
        {"real 2, 5 samples", input_of(2), 5, {0.5, 1.25, 2, 2.75, 3.5}},
        {"real 2, 4 samples", input_of(2), 4, {0.5, 1.5, 2, 2.5, 3.5}},
        {"integer 3, 3 samples", input_of(3, {.integer = true}), 3, {0, 3, 6}},
        {"integer 3, 4 samples", input_of(3, {.integer = true}), 4, {0, 2, 3, 4, 6}},
        {"integer 3, 20 samples", input_of(3, {.integer = true}), 20, {0, 1, 2, 3, 4, 5, 6, 7}},
        {"grid 0.5 around 1", input_of(1, {.step = 0.5}), 5, {0, 0.5, 1, 1.5, 2}},
        {"grid of one", input_of(1, {.step = 0.5}), 1, {0.5, 1, 1.5}},
        {"grid cut by the minimum", input_of(1, {.step = 0.5, .min = 0.6}), 5, {1, 1.5, 2}},
        {"grid of 20",
         input_of(0, {.step = 1.0}),
         20,
         {-8, -7, -6, -5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"logarithmic 1 to 100", input_of(10, {.logarithmic = true}), 3, {1, 10, 100}},
        {"presets: finite ones and the value", presets, 9, {1, 2, 3}},
        {"presets: at most 64", many, 3, first64},
        {"no samples but the value", input_of(2), 0, {2}},
        {"one sample", input_of(2), 1, {0.5, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const auto samples = sweep_samples(c.input, c.count);
        // Has to stop the case on a wrong length, because the loop below indexes both lists
        // together.
        ASSERT_EQ(samples.size(), c.samples.size());
        for (std::size_t i = 0; i < samples.size(); ++i) EXPECT_NEAR(samples[i], c.samples[i], 1e-12) << i;
    }
}

TEST(PlannerSweepRanges, SampleOrder) {
    struct Case {
        std::size_t n;
        std::vector<std::size_t> order;
    };
    // Both ends come first, then midpoints of ever smaller gaps: for nine samples 0 and 8, then 4,
    // then 2 and 6, then the odd ones. A run that stops early has thus already covered the whole
    // range coarsely.
    const Case cases[] = {
        {0, {}},
        {1, {0}},
        {2, {0, 1}},
        {3, {0, 2, 1}},
        {5, {0, 4, 2, 1, 3}},
        {9, {0, 8, 4, 2, 6, 1, 3, 5, 7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(sample_order(c.n), c.order);
    }
    // Every index exactly once, for sizes that are not powers of two as well.
    for (std::size_t n = 1; n <= 64; ++n) {
        auto order = sample_order(n);
        // Once sorted, a complete order without repeats must read 0, 1, 2 and so on, which the
        // loop checks.
        std::sort(order.begin(), order.end());
        ASSERT_EQ(order.size(), n);
        for (std::size_t i = 0; i < n; ++i) EXPECT_EQ(order[i], i);
    }
}

TEST(PlannerSweepRanges, Labels) {
    struct Case {
        const char* label;
        bool is_element;
        bool is_matrix;
        std::size_t index;
        std::size_t width;
        bool in_text;
        const char* text;
    };
    // Entries are counted from 0, row by row: index 4 at width 3 is row 4 / 3 + 1 = 2, column 4 %
    // 3 + 1 = 2. A width of 0 is taken as 1, which avoids dividing by zero and puts index 2 in row
    // 3, column 1.
    const Case cases[] = {
        {"whole input", false, false, 0, 0, false, "A"},
        {"list entry", true, false, 0, 0, false, "A[1]"},
        {"matrix entry", true, true, 4, 3, false, "A[2,2]"},
        {"matrix of width 0", true, true, 2, 0, false, "A[3,1]"},
        {"number in a text", false, false, 0, 0, true, "the number in A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SweepInput s;
        s.input_name = "A";
        s.is_element = c.is_element;
        s.is_matrix = c.is_matrix;
        s.entry_index = c.index;
        s.row_width = c.width;
        // Having a template is what marks a number inside a text, so it is set for that case
        // alone.
        if (c.in_text) s.text_template = "A 1";
        EXPECT_EQ(sweep_input_label(s), c.text);
    }
}

TEST(PlannerSweepRanges, ComplexFromJson) {
    struct Case {
        const char* json;
        std::optional<std::complex<double>> value;
    };
    // An object needs both "re" and "im" as finite numbers; their order and further members do not
    // matter. 1e999 is beyond the range of a double and is refused, as are strings, booleans, null
    // and arrays.
    const Case cases[] = {
        {"3", std::complex<double>(3, 0)},
        {"-2.5e-3", std::complex<double>(-2.5e-3, 0)},
        {R"({"re": 1, "im": -2})", std::complex<double>(1, -2)},
        {R"({"im": 4, "re": 0.5, "x": true})", std::complex<double>(0.5, 4)},
        {R"({"re": 1, "im": "2"})", std::nullopt},
        {R"({"re": 1})", std::nullopt},
        {R"({"re": 1e999, "im": 0})", std::nullopt},
        {"1e999", std::nullopt},
        {"\"3\"", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1, 2]", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        const auto parsed = json_read(c.json);
        // Every text must parse, 1e999 included, so an empty result below comes from
        // complex_from_json and not from the reader.
        ASSERT_TRUE(parsed);
        EXPECT_EQ(complex_from_json(*parsed), c.value);
    }
}

}  // namespace
}  // namespace tn
