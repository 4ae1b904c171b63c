// The symbolic algebra's heavy operations: expansion of (x + 1)**40 through
// the Expr method, the derivative of sums of 20 and 200 mixed terms, the gcd of
// two degree-20 polynomials, reading and expanding a typed formula, and the
// integral of dense polynomials of 25 to 800 terms, to see how the cost grows
// with the size of the expression. Beside each, the same work in GiNaC (Debian's
// libginac-dev) as the row ginac/<name>; bench/sym_ginac.sh prints ours over its
// time. Without GiNaC at build time those rows say so and skip.
#include <benchmark/benchmark.h>

#include <vector>

#include "py/methods.hpp"
#include "pysym/sym_value.hpp"
#include "sym/poly_algebra.hpp"
#include "sym/sym_diff.hpp"
#include "sym/sym_functions.hpp"
#include "symparse/formula_reader.hpp"

#if TN_HAVE_GINAC
#include <ginac/ginac.h>
#endif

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

// (x + 1)**12 (x - 2)**8 and (x + 1)**8 (x + 3)**12: the gcd is (x + 1)**8.
Poly linear_power(std::int64_t root, std::uint64_t n) {
    return *poly_pow(poly_from_rationals({rational_from_i64(-root), rational_from_i64(1)}, sym_symbol("x")),
                     n);
}

void gcd_degree_20(benchmark::State& state) {
    const Poly a = *poly_mul(linear_power(-1, 12), linear_power(2, 8));
    const Poly b = *poly_mul(linear_power(-1, 8), linear_power(-3, 12));
    for (auto _ : state) benchmark::DoNotOptimize(poly_gcd(a, b));
}

BENCHMARK(gcd_degree_20)->Unit(benchmark::kMicrosecond);

// The same formula as typed into the program and as GiNaC's reader takes it.
constexpr const char* typed_formula = "(2x^2 + 3x - 1)(x + 1)^3 (y - x)^2";
constexpr const char* ginac_formula = "(2*x^2 + 3*x - 1)*(x + 1)^3*(y - x)^2";

void read_and_expand(benchmark::State& state) {
    install_symbolic_algebra();
    for (auto _ : state) {
        auto e = parse_symbolic_input(typed_formula);
        if (!e) {
            state.SkipWithError("the typed formula was refused");
            return;
        }
        benchmark::DoNotOptimize(call_method(make_expr(std::move(*e)), "expand", {}));
    }
}

BENCHMARK(read_and_expand)->Unit(benchmark::kMicrosecond);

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

#if TN_HAVE_GINAC

GiNaC::ex ginac_linear_power(const GiNaC::symbol& x, int root, int n) {
    return GiNaC::expand(GiNaC::pow(x - root, n));
}

void ginac_expand_power_of_sum(benchmark::State& state) {
    const GiNaC::symbol x("x");
    const GiNaC::ex e = GiNaC::pow(x + 1, 40);
    for (auto _ : state) benchmark::DoNotOptimize(GiNaC::expand(e));
}

void ginac_gcd_degree_20(benchmark::State& state) {
    const GiNaC::symbol x("x");
    const GiNaC::ex a = GiNaC::expand(ginac_linear_power(x, -1, 12) * ginac_linear_power(x, 2, 8));
    const GiNaC::ex b = GiNaC::expand(ginac_linear_power(x, -1, 8) * ginac_linear_power(x, -3, 12));
    for (auto _ : state) benchmark::DoNotOptimize(GiNaC::gcd(a, b));
}

void ginac_differentiate_sum(benchmark::State& state) {
    const GiNaC::symbol x("x");
    const GiNaC::symbol y("y");
    GiNaC::ex sum = 0;
    for (int k = 1; k <= static_cast<int>(state.range(0)); ++k) {
        switch (k % 4) {
            case 0: sum += k * GiNaC::pow(x, k); break;
            case 1: sum += x * GiNaC::sin(k * x); break;
            case 2: sum += GiNaC::exp(x / k) * y; break;
            default: sum += GiNaC::log(x + k) * GiNaC::pow(x, 2);
        }
    }
    for (auto _ : state) benchmark::DoNotOptimize(sum.diff(x));
}

void ginac_read_and_expand(benchmark::State& state) {
    for (auto _ : state) {
        // A fresh reader each time, as a typed formula is read on its own.
        GiNaC::parser reader;
        benchmark::DoNotOptimize(GiNaC::expand(reader(ginac_formula)));
    }
}

// GiNaC has no indefinite integral; the definite one from 0 to x of a polynomial is the same antiderivative.
void ginac_integrate_polynomial(benchmark::State& state) {
    const GiNaC::symbol x("x");
    const GiNaC::symbol t("t");
    GiNaC::ex p = 0;
    for (int k = 0; k < static_cast<int>(state.range(0)); ++k) p += (k + 1) * GiNaC::pow(t, k);
    for (auto _ : state) benchmark::DoNotOptimize(GiNaC::integral(t, 0, x, p).eval_integ());
}

#else

void ginac_absent(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.SkipWithError("GiNaC was not found at build time (libginac-dev); only our rows ran");
}
void ginac_expand_power_of_sum(benchmark::State& state) {
    ginac_absent(state);
}
void ginac_gcd_degree_20(benchmark::State& state) {
    ginac_absent(state);
}
void ginac_differentiate_sum(benchmark::State& state) {
    ginac_absent(state);
}
void ginac_read_and_expand(benchmark::State& state) {
    ginac_absent(state);
}
void ginac_integrate_polynomial(benchmark::State& state) {
    ginac_absent(state);
}

#endif

// GiNaC's rows, named after ours.
BENCHMARK(ginac_expand_power_of_sum)->Name("ginac/expand_power_of_sum")->Unit(benchmark::kMicrosecond);
BENCHMARK(ginac_differentiate_sum)
    ->Name("ginac/differentiate_sum")
    ->Arg(20)
    ->Arg(200)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(ginac_gcd_degree_20)->Name("ginac/gcd_degree_20")->Unit(benchmark::kMicrosecond);
BENCHMARK(ginac_read_and_expand)->Name("ginac/read_and_expand")->Unit(benchmark::kMicrosecond);
BENCHMARK(ginac_integrate_polynomial)
    ->Name("ginac/integrate_polynomial")
    ->RangeMultiplier(2)
    ->Range(25, 800)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tn
