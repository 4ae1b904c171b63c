// Every capability of the model index sets: its equation passes the check and
// measures at 21, each of its condition formulas at 15.5. A new capability
// joins the table by its data alone.
#include <gtest/gtest.h>

#include "data/model_index.hpp"
#include "math/math_layout.hpp"
#include "toolkit_fonts.hpp"

namespace {

using namespace torven;

TEST(FormulaData, EveryCapabilityOfTheIndexSets) {
    const FontSet& fonts = torven_test::real_fonts();
    const ModelIndex& index = load_model_index(0);
    ASSERT_FALSE(index.caps.empty());
    for (const auto& [id, cap] : index.caps) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(cap.math.has_value());
        EXPECT_EQ(check_math_tree(*cap.math), std::nullopt);
        const auto equation = measure_formula(fonts, *cap.math, 21);
        EXPECT_TRUE(equation.has_value()) << equation.error();
        for (std::size_t k = 0; k < cap.cond_math.size(); ++k) {
            if (!cap.cond_math[k]) continue;
            const auto condition = measure_formula(fonts, *cap.cond_math[k], 15.5f);
            EXPECT_TRUE(condition.has_value()) << "condition " << k + 1 << ": " << condition.error();
        }
    }
}

}  // namespace
