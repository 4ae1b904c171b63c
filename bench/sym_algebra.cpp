// The symbolic algebra's heavy operations: expansion of (x + 1)**40 through
// the Expr method, the derivative of sums of 20 and 200 mixed terms, and the
// integral of dense polynomials of 25 to 800 terms, to see how the cost grows
// with the size of the expression.
#include <benchmark/benchmark.h>

#include <vector>

#include "py/methods.hpp"
#include "pysym/sym_value.hpp"
#include "sym/sym_diff.hpp"
#include "sym/sym_functions.hpp"

namespace tn {
namespace {

void expand_power_of_sum(benchmark::State& state) {
    install_symbolic_algebra();
    const RuntimeValue e = make_expr(sym_pow(sym_add(sym_symbol("x"), sym_integer(1)), sym_integer(40)));
    for (auto _ : state) benchmark::DoNotOptimize(call_method(e, "expand", {}));
}
BENCHMARK(expand_power_of_sum)->Unit(benchmark::kMicrosecond);

// Terms in four shapes: k*x**k, x*sin(k*x), exp(x/k)*y and log(x + k)*x**2.
SymExpr mixed_sum(std::int64_t terms) {
    const SymExpr x = sym_symbol("x");
    std::vector<SymExpr> parts;
    for (std::int64_t k = 1; k <= terms; ++k) {
        const SymExpr n = sym_integer(k);
        switch (k % 4) {
            case 0: parts.push_back(sym_mul(n, sym_pow(x, n))); break;
            case 1: parts.push_back(sym_mul(x, sym_func(SymFunc::Sin, sym_mul(n, x)))); break;
            case 2: parts.push_back(sym_mul(sym_func(SymFunc::Exp, sym_div(x, n)), sym_symbol("y"))); break;
            default:
                parts.push_back(sym_mul(sym_func(SymFunc::Log, sym_add(x, n)), sym_pow(x, sym_integer(2))));
        }
    }
    return sym_sum(std::move(parts));
}

void differentiate_sum(benchmark::State& state) {
    install_symbolic_algebra();
    const RuntimeValue e = make_expr(mixed_sum(state.range(0)));
    const RuntimeValue args[] = {make_str("x")};
    for (auto _ : state) benchmark::DoNotOptimize(call_method(e, "diff", args));
}
BENCHMARK(differentiate_sum)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

// (k + 1)*x**k for k below the number of terms, a polynomial of that degree less one.
void integrate_polynomial(benchmark::State& state) {
    install_symbolic_algebra();
    const SymExpr x = sym_symbol("x");
    std::vector<SymExpr> parts;
    for (std::int64_t k = 0; k < state.range(0); ++k)
        parts.push_back(sym_mul(sym_integer(k + 1), sym_pow(x, sym_integer(k))));
    const RuntimeValue e = make_expr(sym_sum(std::move(parts)));
    const RuntimeValue args[] = {make_str("x")};
    for (auto _ : state) benchmark::DoNotOptimize(call_method(e, "integrate", args));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(integrate_polynomial)
    ->RangeMultiplier(2)
    ->Range(25, 800)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity();

}  // namespace
}  // namespace tn
