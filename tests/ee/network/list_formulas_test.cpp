// The list formulas the network bodies are written with (len, item, sum, fsum, ratios) against
// python3's repr of each result or the exception it raises, the first error passed on unchanged.
#include "network/list_formulas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tn/format.hpp"

// Its own namespace keeps this file's helpers apart from those of the files it is compiled with.
namespace list_formulas_test {
namespace {

using tn::RuntimeValue;
using tn::ValueExpr;

RuntimeValue f(double x) {
    return RuntimeValue::floating(x);
}
RuntimeValue i(std::int64_t n) {
    return RuntimeValue::integer(n);
}

// The value's repr, or the error's diagnostic text.
std::string outcome(const ValueExpr& x) {
    return x.has_value() ? tn::value_repr(*x) : x.error().debug_text();
}

struct FormulaCase {
    std::string_view name;
    ValueExpr result;
    std::string_view expected;  // python3: repr() of the result, or the exception it raises
};

TEST(ListFormulas, GiveValuesAndTheFirstError) {
    const RuntimeValue pair = tn::make_list({i(2), f(4.0)});
    const std::vector<RuntimeValue> divisors{f(2.0), f(0.0), tn::make_str("x")};
    const std::vector<RuntimeValue> whole{i(2), i(3)};
    const FormulaCase cases[] = {
        {"len of a list", ee::length_of(pair), "2"},
        {"float of len", ee::float_of(ee::length_of(pair)), "2.0"},
        {"len of an int", ee::length_of(i(5)), "Type(\"object has no len()\")"},
        {"item", ee::item_at(pair, 1), "4.0"},
        {"item past the end", ee::item_at(pair, 2), "Index"},
        {"sum keeps an Int start", ee::sum_of(tn::make_list({i(1), i(2)})), "3"},
        {"fsum gives a Float", ee::fsum_of(tn::make_list({i(1), i(2)})), "3.0"},
        {"ratios", ee::ratios_of(i(6), whole), "[3.0, 2.0]"},
        // 1.0 / 0.0 fails before 1.0 / "x" is tried
        {"ratios stop at the first failure", ee::ratios_of(f(1.0), divisors), "ZeroDivision"},
        {"ratios of a failed numerator", ee::ratios_of(ee::item_at(pair, 5), whole), "Index"},
        {"an operand's error before its own", ee::float_of(ee::item_at(pair, 9)), "Index"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(outcome(c.result), c.expected);
    }
}

}  // namespace
}  // namespace list_formulas_test
