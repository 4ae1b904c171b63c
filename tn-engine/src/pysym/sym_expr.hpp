// Symbolic expression nodes: immutable trees with shared children, built only by
// the canonical constructors (sym_sum, sym_product, sym_pow, sym_func), which fold
// numbers, merge like terms and equal bases and sort children by one total order,
// so expressions that differ only in order or grouping are the same tree. Text and
// walks are in pysym/sym_text.hpp and sym_walk.hpp, the Expr box in sym_value.hpp.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace tn {

// Position is the first key of the canonical order: do not reorder.
enum class SymKind : std::uint8_t { Number, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };
// Codes 0 to 14; the code is the first key when two applications are ordered.
// clang-format off
enum class SymFunc : std::uint8_t { Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs };
// clang-format on
inline constexpr int sym_func_count = 15;
std::string_view sym_func_name(SymFunc f) noexcept;  // "sin" ... "Abs"

struct SymNode;
// Frees a node whose count reached zero; children are released without recursion.
void sym_node_free(SymNode* node) noexcept;

// A counted handle to a node. Counts are plain: nodes never leave their thread.
// A moved-from handle is empty and may only be destroyed or assigned to.
class SymExpr {
  public:
    SymExpr(const SymExpr& o) noexcept : p_(o.p_) { retain(); }
    SymExpr(SymExpr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    SymExpr& operator=(const SymExpr& o) noexcept {
        SymExpr copy(o);
        std::swap(p_, copy.p_);
        return *this;
    }
    SymExpr& operator=(SymExpr&& o) noexcept {
        SymExpr moved(std::move(o));
        std::swap(p_, moved.p_);
        return *this;
    }
    ~SymExpr() { release(); }

    // Takes over the one count that a new node starts with.
    static SymExpr adopt(SymNode* node) noexcept { return SymExpr(node); }
    // Gives up the handle's count without releasing it (the node release walk uses this).
    SymNode* steal() noexcept { return std::exchange(p_, nullptr); }

    inline SymKind kind() const noexcept;
    bool is(SymKind k) const noexcept { return kind() == k; }
    bool is_number() const noexcept { return is(SymKind::Number); }
    const SymNode* node() const noexcept { return p_; }  // identity: equal pointers are equal trees

    // Payloads; each is valid only for its kind.
    inline const Rational& number() const noexcept;             // Number
    inline std::string_view symbol_name() const noexcept;       // Symbol
    inline std::span<const SymExpr> operands() const noexcept;  // Add terms, Mul factors
    inline const SymExpr& base() const noexcept;                // Pow
    inline const SymExpr& exponent() const noexcept;            // Pow
    inline SymFunc func() const noexcept;                       // Func
    inline const SymExpr& argument() const noexcept;            // Func

  private:
    explicit SymExpr(SymNode* node) noexcept : p_(node) {}
    inline void retain() const noexcept;
    inline void release() noexcept;

    SymNode* p_;
};

// Node layout, read through SymExpr's accessors. Add and Mul nodes carry their
// operands in the same allocation, right after the header.
struct alignas(alignof(SymExpr)) SymNode {
    std::uint32_t refs = 1;
    SymKind kind;
    SymFunc func = SymFunc::Sin;  // Func only
    bool immortal = false;        // shared constants: never counted, never freed
    std::uint32_t count = 0;      // Add and Mul: the number of operands
    constexpr explicit SymNode(SymKind k, bool is_immortal = false) noexcept
        : kind(k), immortal(is_immortal) {}
};
struct SymNumberNode : SymNode {
    Rational value;
    explicit SymNumberNode(Rational q) noexcept : SymNode(SymKind::Number), value(std::move(q)) {}
};
struct SymSymbolNode : SymNode {
    std::string name;
    explicit SymSymbolNode(std::string_view n) : SymNode(SymKind::Symbol), name(n) {}
};
struct SymPowNode : SymNode {
    SymExpr base;
    SymExpr exponent;
    SymPowNode(SymExpr b, SymExpr e) noexcept
        : SymNode(SymKind::Pow), base(std::move(b)), exponent(std::move(e)) {}
};
struct SymFuncNode : SymNode {
    SymExpr argument;
    SymFuncNode(SymFunc f, SymExpr a) noexcept : SymNode(SymKind::Func), argument(std::move(a)) { func = f; }
};
[[noreturn]] void sym_refcount_overflow();

inline SymKind SymExpr::kind() const noexcept {
    return p_->kind;
}
inline const Rational& SymExpr::number() const noexcept {
    return static_cast<const SymNumberNode*>(p_)->value;
}
inline std::string_view SymExpr::symbol_name() const noexcept {
    return static_cast<const SymSymbolNode*>(p_)->name;
}
inline std::span<const SymExpr> SymExpr::operands() const noexcept {
    return {reinterpret_cast<const SymExpr*>(p_ + 1), p_->count};
}
inline const SymExpr& SymExpr::base() const noexcept {
    return static_cast<const SymPowNode*>(p_)->base;
}
inline const SymExpr& SymExpr::exponent() const noexcept {
    return static_cast<const SymPowNode*>(p_)->exponent;
}
inline SymFunc SymExpr::func() const noexcept {
    return p_->func;
}
inline const SymExpr& SymExpr::argument() const noexcept {
    return static_cast<const SymFuncNode*>(p_)->argument;
}
inline void SymExpr::retain() const noexcept {
    if (p_ && !p_->immortal && ++p_->refs == 0) sym_refcount_overflow();
}
inline void SymExpr::release() noexcept {
    if (p_ && !p_->immortal && --p_->refs == 0) sym_node_free(p_);
}

// Atoms
SymExpr sym_number(Rational q);
SymExpr sym_integer(std::int64_t n);
SymExpr sym_pi() noexcept;
SymExpr sym_e() noexcept;
SymExpr sym_symbol(std::string_view name);
SymExpr sym_complex_infinity() noexcept;
SymExpr sym_nan() noexcept;
// Built as given, without the canonical rules; the constructors and the exact
// numeric powers use these for nodes they already know to be canonical.
SymExpr sym_pow_node(SymExpr base, SymExpr exponent);
SymExpr sym_func_node(SymFunc f, SymExpr argument);
SymExpr sym_list_node(SymKind kind, std::vector<SymExpr> operands);  // Add or Mul

// Sharing, order and equality
inline SymExpr clone_sym(const SymExpr& x) noexcept {
    return x;
}  // shares the children: no deep copy
int sym_cmp(const SymExpr& a, const SymExpr& b);  // -1, 0 or 1 in the canonical order
int sym_cmp_lists(std::span<const SymExpr> a,
                  std::span<const SymExpr> b);    // item by item, then shorter first
bool sym_eq(const SymExpr& a, const SymExpr& b);  // structural; nan equals nan here
struct SymLess {
    bool operator()(const SymExpr& a, const SymExpr& b) const { return sym_cmp(a, b) < 0; }
};
bool sym_is_number(const SymExpr& x, std::int64_t n);  // the Number n exactly

// Canonical sum and product; both consume their lists and never fail
SymExpr sym_sum(std::vector<SymExpr> terms);
SymExpr sym_product(std::vector<SymExpr> factors);
SymExpr sym_add(SymExpr a, SymExpr b);
SymExpr sym_sub(SymExpr a, SymExpr b);
SymExpr sym_mul(SymExpr a, SymExpr b);
SymExpr sym_with_coefficient(Rational c, SymExpr r);  // the term c*r
std::vector<SymExpr> sym_distribute_coefficient(const Rational& c, std::span<const SymExpr> terms);
struct SymCoefficientSplit {
    Rational coefficient;
    SymExpr rest;  // the number 1 for a Number
};
SymCoefficientSplit sym_split_coefficient(const SymExpr& x);
// Appends the Symbol nodes of x (each name once, by text) in depth-first order of first appearance.
void sym_free_symbols(const SymExpr& x, std::vector<SymExpr>& names);

// Powers
SymExpr sym_pow(SymExpr base, SymExpr exponent);
// Exact power of numbers, or nothing when declined: a negative base under a
// root, a root degree from 2**32, an exponent or its integer part beyond
// 64 bits, or a result beyond max_exact_bits (py/operators.hpp).
std::optional<SymExpr> sym_pow_numbers(const Rational& base, const Rational& exponent);
std::vector<SymExpr> sym_pow_factors(std::span<const SymExpr> factors, const SymExpr& n);
struct PowerFactor {
    BigInt a;  // m = a**q * c
    BigInt c;
};
PowerFactor extract_power_factor(const BigInt& m, std::uint64_t q);  // m > 0, 2 <= q < 2**32
SymExpr sym_neg(SymExpr x);
SymExpr sym_div(SymExpr a, SymExpr b);
SymExpr sym_sqrt(SymExpr x);
bool sym_is_one(const SymExpr& x);

// Functions
SymExpr sym_func(SymFunc f, SymExpr arg);
bool sym_reads_negative(const SymExpr& x);
std::optional<SymExpr> sym_extract_minus(const SymExpr& x);
std::optional<SymExpr> sin_of_pi_multiple(const Rational& q);  // sin(q*pi) when the table knows it
std::optional<Rational> sym_pi_multiple(const SymExpr& arg);   // the k of pi, k*pi or the number 0
bool sym_is_constant(const SymExpr& x);                        // holds no Symbol

// Rewriting and searching
SymExpr sym_expand(const SymExpr& x);
// sym_expand_counted, which meters the work, is in pysym/sym_value.hpp.
SymExpr sym_expand_mul(SymExpr a, SymExpr b);  // both already expanded
bool sym_contains(const SymExpr& x, const SymExpr& target);
struct SymSubstitution {
    std::string name;
    SymExpr replacement;
};
// Every Symbol with a pair (the first pair of its name) replaced; only the
// nodes above a replacement are rebuilt, canonically.
SymExpr sym_subs(const SymExpr& x, std::span<const SymSubstitution> pairs);

}  // namespace tn
