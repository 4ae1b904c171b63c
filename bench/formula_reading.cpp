// Reading typed formulas as a user writes them (implicit products, ^ powers,
// function powers, fractions and decimals) into canonical expressions: 10 and
// 100 formulas per iteration, so the time should grow about x10. The second
// pair also expands each result, the usual next step of simplifying.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "pysym/sym_expr.hpp"
#include "symparse/formula_reader.hpp"

namespace tn {
namespace {

// Measures parse_symbolic_input alone and followed by sym_expand, on formulas made from these
// templates. The marks {a}, {b} and {c} stand for small integers that fill() writes in, and
// typical_formulas() cycles through the templates to build the whole list before timing starts.
// Both benchmarks share read_formulas() and differ only in its expand flag.
constexpr std::array<std::string_view, 20> shapes = {
    "{a}x^2 + {b}x - {c}",         "({a}x + 1)({b}x - {c})",
    "sin^2(x) + cos^2(x) + {a}",   "exp(-t/{a}) cos({b}t)",
    "{a}/(x + {b}) - {c}/(x - 1)", "sqrt(x^2 + {a}y^2)",
    "(x + y)^{a} - (x - y)^{b}",   "{a}.5e-3 x + 0.{b} y",
    "ln(x^{a}) + log({b}y)",       "tan({a}x) sec(x) - csc(y) cot(y)",
    "x(x + {a})(x - {b})",         "{a}xy + {b}yz + {c}zx",
    "(1 - e^(-{a}t)) / {b}",       "asin(x/{a}) + arctan({b}x)",
    "sinh({a}t)^2 - cosh({a}t)^2", "{a}π(x + y) + {b}pi",
    "[x + {a}]{y - {b}}",          "x³ − {a}x² + {b}x − {c}",
    "(x^2 + {a})/(x^2 - {b})",     "{a}sin(x)cos(x) - sin({b}x)",
};

std::string fill(std::string_view shape, int i) {
    std::string out;
    for (std::size_t k = 0; k < shape.size(); ++k) {
        // Only an exact {a}, {b} or {c} is replaced; other braces are part of the formula and are
        // copied, like the outer pair in "[x + {a}]{y - {b}}".
        if (shape[k] == '{' && k + 2 < shape.size() && shape[k + 2] == '}' && shape[k + 1] >= 'a' &&
            shape[k + 1] <= 'c') {
            // The value lies between 2 and 10, so no coefficient or power becomes 0 or 1, and the
            // three letters always differ: i = 0 gives 2, 5, 8 and i = 1 gives 9, 3, 6.
            out += std::to_string(2 + (i * 7 + (shape[k + 1] - 'a') * 3) % 9);
            k += 2;
        } else {
            out += shape[k];
        }
    }
    return out;
}

// The 20 in i / 20 is the number of shapes, so the integers change after each full pass. A count
// of 10 uses just the first ten shapes, and 100 uses every shape with five sets of integers.
std::vector<std::string> typical_formulas(std::int64_t count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i)
        out.push_back(fill(shapes[static_cast<std::size_t>(i) % shapes.size()], i / 20));
    return out;
}

void read_formulas(benchmark::State& state, bool expand) {
    const std::vector<std::string> formulas = typical_formulas(state.range(0));
    // This untimed pass names a refused formula in the report. Once an error is set the timed loop
    // runs no iterations, which is why it can dereference the result without a check.
    for (const std::string& f : formulas)
        if (!parse_symbolic_input(f)) state.SkipWithError(("refused: " + f).c_str());
    for (auto _ : state) {
        for (const std::string& f : formulas) {
            auto e = parse_symbolic_input(f);
            if (expand) e = sym_expand(*e);
            benchmark::DoNotOptimize(e);
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void read_typed_formulas(benchmark::State& state) {
    read_formulas(state, false);
}
BENCHMARK(read_typed_formulas)->Arg(10)->Arg(100);

void read_and_expand_typed_formulas(benchmark::State& state) {
    read_formulas(state, true);
}
BENCHMARK(read_and_expand_typed_formulas)->Arg(10)->Arg(100);

}  // namespace
}  // namespace tn
