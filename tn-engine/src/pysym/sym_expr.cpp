// The node model: storage and release of nodes, the shared constants, the
// canonical order, structural equality, coefficient splitting and free symbols.
#include "pysym/sym_expr.hpp"

#include <algorithm>
#include <new>

#include "pyfrac/gmp_access.hpp"
#include "pysym/sym_canonical.hpp"
#include "tn/panic.hpp"

namespace tn {

// Stores expression trees as reference-counted nodes and answers structural questions about them.
// Builders allocate a node with a count of one and hand it to a SymExpr through adopt; the last
// handle to let go calls sym_node_free, which takes the tree apart with a worklist. The numbers 0,
// 1 and -1 and the four constants are immortal nodes whose count is left alone, so they can be
// shared freely. Ordering and equality walk two trees side by side after a pointer test, and rely
// on operands being stored in canonical order: the raw node builders neither sort nor fold.
std::string_view sym_func_name(SymFunc f) noexcept {
    static constexpr std::string_view names[sym_func_count] = {
        "sin",  "cos",  "tan",  "sec",  "csc", "cot", "asin", "acos",
        "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs",
    };
    // The enumerator's value is the index, so the names must stay in the order of SymFunc.
    return names[static_cast<int>(f)];
}

void sym_refcount_overflow() {
    // A count that wrapped to 0 would let a later release free a node still in use. The caller,
    // retain, is noexcept, so this throw ends the process instead of unwinding.
    throw Panic("symbolic node: reference count would wrap");
}

// ---- Storage and release

namespace {

SymExpr* list_operands(SymNode* n) noexcept {
    // The operands start right behind the header; SymNode is aligned as SymExpr so that n + 1 is a
    // valid address for one. SymExpr::operands reads the same layout, so the two must change
    // together.
    return reinterpret_cast<SymExpr*>(n + 1);
}

// A small stack of nodes whose count reached zero; spills to the heap only
// for wide or deep trees.
class PendingNodes {
  public:
    void push(SymNode* n) {
        if (size_ < inline_capacity)
            inline_[size_++] = n;
        else
            spill_.push_back(n);
    }
    SymNode* pop() noexcept {
        // The spill holds nodes only while the inline array is full, so emptying it first keeps
        // the order last in, first out.
        if (!spill_.empty()) {
            SymNode* n = spill_.back();
            spill_.pop_back();
            return n;
        }
        // A null result means that nothing is pending, which ends the loop in sym_node_free.
        return size_ == 0 ? nullptr : inline_[--size_];
    }

  private:
    static constexpr std::size_t inline_capacity = 32;
    SymNode* inline_[inline_capacity];
    std::size_t size_ = 0;
    std::vector<SymNode*> spill_;
};

// Drops the handle's count; a child whose count reaches zero is queued, not freed here.
void release_child(SymExpr& child, PendingNodes& pending) {
    // steal leaves the handle empty, so its destructor will not count down a second time; the one
    // decrement for this handle is made on the next line.
    SymNode* c = child.steal();
    if (c && !c->immortal && --c->refs == 0) pending.push(c);
}

// Frees n alone and queues the children that nobody else holds. SymNode has no virtual destructor,
// so each delete must name the concrete node type.
void destroy_node(SymNode* n, PendingNodes& pending) {
    switch (n->kind) {
        case SymKind::Number: delete static_cast<SymNumberNode*>(n); return;
        case SymKind::Symbol: delete static_cast<SymSymbolNode*>(n); return;
        case SymKind::Add:
        case SymKind::Mul: {
            SymExpr* ops = list_operands(n);
            for (std::uint32_t i = 0; i < n->count; ++i) {
                release_child(ops[i], pending);
                // The handle is already empty here; this only ends its lifetime before the block
                // is released.
                ops[i].~SymExpr();
            }
            // List nodes are placed in raw storage by sym_list_node, so the destructor call and
            // the release of the block are separate steps rather than a delete expression.
            n->~SymNode();
            ::operator delete(static_cast<void*>(n));
            return;
        }
        case SymKind::Pow: {
            auto* p = static_cast<SymPowNode*>(n);
            // Both handles must be emptied before the delete; otherwise the member destructors
            // would call sym_node_free again and bring back the recursion.
            release_child(p->base, pending);
            release_child(p->exponent, pending);
            delete p;
            return;
        }
        case SymKind::Func: {
            auto* f = static_cast<SymFuncNode*>(n);
            release_child(f->argument, pending);
            delete f;
            return;
        }
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN:
            // Only the immortal constants have these kinds; nothing to free.
            return;
    }
}

}  // namespace

// Iterative so that dropping a long chain (nested powers or functions built in a
// loop) cannot exhaust the stack.
void sym_node_free(SymNode* node) noexcept {
    PendingNodes pending;
    // Dropping an unshared sin(x**y) frees the Func and queues the Pow, then frees the Pow and
    // queues x and y, then frees y and x.
    for (SymNode* n = node; n != nullptr; n = pending.pop()) destroy_node(n, pending);
}

SymExpr sym_pow_node(SymExpr base, SymExpr exponent) {
    return SymExpr::adopt(new SymPowNode(std::move(base), std::move(exponent)));
}

SymExpr sym_func_node(SymFunc f, SymExpr argument) {
    return SymExpr::adopt(new SymFuncNode(f, std::move(argument)));
}

SymExpr sym_list_node(SymKind kind, std::vector<SymExpr> operands) {
    // destroy_node releases trailing operands only for these two kinds, so another kind built here
    // would leak its children.
    if (kind != SymKind::Add && kind != SymKind::Mul) throw Panic("sym_list_node: not a sum or product");
    // One block holds header and operands: with 8-byte pointers, three operands take 16 + 3 * 8 =
    // 40 bytes.
    void* memory = ::operator new(sizeof(SymNode) + operands.size() * sizeof(SymExpr));
    auto* n = new (memory) SymNode(kind);
    n->count = static_cast<std::uint32_t>(operands.size());
    SymExpr* ops = list_operands(n);
    // Moving passes each count to the node unchanged and leaves the vector's handles empty. The
    // move cannot throw, so the block is not lost before adopt.
    for (std::size_t i = 0; i < operands.size(); ++i) new (ops + i) SymExpr(std::move(operands[i]));
    return SymExpr::adopt(n);
}

// ---- Atoms

namespace {

// constinit makes these ready before any dynamic initialization, so static objects elsewhere may
// already use them.
constinit SymNode pi_node(SymKind::Pi, true);
constinit SymNode e_node(SymKind::E, true);
constinit SymNode zoo_node(SymKind::ComplexInfinity, true);
constinit SymNode nan_node(SymKind::NaN, true);

// The numbers that the constructors make most often, shared by every thread
// (read only: an immortal node's count is never touched).
SymNumberNode* immortal_number(std::int64_t n) {
    auto* node = new SymNumberNode(rational_from_i64(n));
    // The flag is set before any handle sees the node, so its count stays at 1 and it lives as
    // long as the program.
    node->immortal = true;
    return node;
}
SymNode* zero_node() {
    // Built on first use; the language makes the initialization of a local static safe when
    // several threads arrive at once.
    static SymNumberNode* const node = immortal_number(0);
    return node;
}
SymNode* one_node() {
    static SymNumberNode* const node = immortal_number(1);
    return node;
}
SymNode* minus_one_node() {
    static SymNumberNode* const node = immortal_number(-1);
    return node;
}

bool is_minus_one(const Rational& q) {
    // A canonical rational keeps its sign in the numerator, so -1 can only be -1/1.
    return mpz_cmp_si(mpq_numref(mpq(q)), -1) == 0 && mpz_cmp_ui(mpq_denref(mpq(q)), 1) == 0;
}

}  // namespace

SymExpr sym_number(Rational q) {
    // These three tests keep the rule that 0, 1 and -1 are the shared nodes. adopt adds no count,
    // which suits immortal nodes because release takes none away.
    if (q.is_zero()) return SymExpr::adopt(zero_node());
    if (q.is_one()) return SymExpr::adopt(one_node());
    // The sign test spares positive numbers the two GMP comparisons.
    if (q.sign() < 0 && is_minus_one(q)) return SymExpr::adopt(minus_one_node());
    return SymExpr::adopt(new SymNumberNode(std::move(q)));
}

SymExpr sym_integer(std::int64_t n) {
    switch (n) {
        case 0: return SymExpr::adopt(zero_node());
        case 1: return SymExpr::adopt(one_node());
        case -1: return SymExpr::adopt(minus_one_node());
        default: return SymExpr::adopt(new SymNumberNode(rational_from_i64(n)));
    }
}

SymExpr sym_pi() noexcept {
    return SymExpr::adopt(&pi_node);
}
SymExpr sym_e() noexcept {
    return SymExpr::adopt(&e_node);
}
SymExpr sym_complex_infinity() noexcept {
    return SymExpr::adopt(&zoo_node);
}
SymExpr sym_nan() noexcept {
    return SymExpr::adopt(&nan_node);
}
SymExpr sym_symbol(std::string_view name) {
    return SymExpr::adopt(new SymSymbolNode(name));
}

bool sym_is_number(const SymExpr& x, std::int64_t n) {
    if (!x.is_number()) return false;
    const mpq_srcptr q = mpq(x.number());
    // Zero, the common question of dense coefficient vectors, by its sign alone: a canonical 0 is 0/1.
    if (n == 0) return mpq_sgn(q) == 0;
    // Both parts must match: 3/2 has the numerator of 3 but fails on its denominator 2.
    return mpz_cmp_ui(mpq_denref(q), 1) == 0 && mpz_cmp_si(mpq_numref(q), n) == 0;
}

// ---- Order and equality

namespace {

int sign_of(int c) {
    // string_view::compare may return any int; this reduces it to the -1, 0 or 1 that sym_cmp
    // promises.
    return (c > 0) - (c < 0);
}

}  // namespace

int sym_cmp_lists(std::span<const SymExpr> a, std::span<const SymExpr> b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
        if (int c = sym_cmp(a[i], b[i]); c != 0) return c;
    // With a common prefix the shorter list comes first: (x, y) sorts before (x, y, z).
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

int sym_cmp(const SymExpr& a, const SymExpr& b) {
    // Shared subtrees are settled here without a descent.
    if (a.node() == b.node()) return 0;
    // Number is the first kind, so sorting puts a sum's numeric term and a product's coefficient
    // at index 0, where other code looks for them.
    if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
    switch (a.kind()) {
        case SymKind::Number: return rational_cmp(a.number(), b.number());
        case SymKind::Symbol: return sign_of(a.symbol_name().compare(b.symbol_name()));  // unsigned bytes
        case SymKind::Add:
        case SymKind::Mul: return sym_cmp_lists(a.operands(), b.operands());
        case SymKind::Pow:
            // The base decides before the exponent: x**3 sorts before y**2, and x**2 before x**3.
            if (int c = sym_cmp(a.base(), b.base()); c != 0) return c;
            return sym_cmp(a.exponent(), b.exponent());
        case SymKind::Func:
            // The function code decides before the argument, so sin(y) sorts before cos(x).
            if (a.func() != b.func()) return a.func() < b.func() ? -1 : 1;
            return sym_cmp(a.argument(), b.argument());
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return 0;
    }
    throw Panic("sym_cmp: invalid SymKind");  // only a corrupted tag gets here
}

bool sym_eq(const SymExpr& a, const SymExpr& b) {
    if (a.node() == b.node()) return true;
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
        case SymKind::Number: return a.number() == b.number();
        case SymKind::Symbol: return a.symbol_name() == b.symbol_name();
        case SymKind::Add:
        // Compares lengths and then pairs in stored order, so x + y matches y + x only because the
        // constructors sorted both.
        case SymKind::Mul: return std::ranges::equal(a.operands(), b.operands(), sym_eq);
        case SymKind::Pow: return sym_eq(a.base(), b.base()) && sym_eq(a.exponent(), b.exponent());
        case SymKind::Func: return a.func() == b.func() && sym_eq(a.argument(), b.argument());
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return true;
    }
    throw Panic("sym_eq: invalid SymKind");
}

// ---- Coefficients and symbols

SymCoefficientSplit sym_split_coefficient(const SymExpr& x) {
    // In each case coefficient * rest equals x: 3 gives (3, 1), 2*x gives (2, x), 2*x*y gives (2,
    // x*y) and x gives (1, x).
    if (x.is_number()) return {x.number(), sym_integer(1)};
    if (x.is(SymKind::Mul)) {
        const auto ops = x.operands();
        if (ops[0].is_number()) {
            // A product needs two factors or more, so a single remaining factor is returned bare.
            if (ops.size() == 2) return {ops[0].number(), ops[1]};
            // The remaining factors are already canonical: built directly, not re-folded.
            return {ops[0].number(),
                    sym_checked(sym_list_node(SymKind::Mul, std::vector<SymExpr>(ops.begin() + 1, ops.end())),
                                "sym_split_coefficient")};
        }
    }
    return {rational_from_i64(1), x};
}

void sym_free_symbols(const SymExpr& x, std::vector<SymExpr>& names) {
    switch (x.kind()) {
        case SymKind::Symbol:
            // Symbols match by text, not by node. Names already in the list on entry count too, so
            // one list can collect from several expressions.
            if (std::ranges::none_of(names,
                                     [&](const SymExpr& s) { return s.symbol_name() == x.symbol_name(); }))
                names.push_back(x);
            return;
        case SymKind::Add:
        case SymKind::Mul:
            for (const SymExpr& c : x.operands()) sym_free_symbols(c, names);
            return;
        case SymKind::Pow:
            sym_free_symbols(x.base(), names);
            sym_free_symbols(x.exponent(), names);
            return;
        case SymKind::Func: sym_free_symbols(x.argument(), names); return;
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return;
    }
    throw Panic("sym_free_symbols: invalid SymKind");
}

bool sym_is_constant(const SymExpr& x) {
    switch (x.kind()) {
        case SymKind::Symbol: return false;
        case SymKind::Add:
        // One Symbol anywhere below makes the answer false; pi**2 is constant, and so are zoo and
        // nan.
        case SymKind::Mul: return std::ranges::all_of(x.operands(), sym_is_constant);
        case SymKind::Pow: return sym_is_constant(x.base()) && sym_is_constant(x.exponent());
        case SymKind::Func: return sym_is_constant(x.argument());
        case SymKind::Number:
        case SymKind::Pi:
        case SymKind::E:
        case SymKind::ComplexInfinity:
        case SymKind::NaN: return true;
    }
    throw Panic("sym_is_constant: invalid SymKind");
}

}  // namespace tn
