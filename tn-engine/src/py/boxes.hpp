// The shared boxes behind boxed values, and the borrow discipline of the
// mutable containers (list, dict, set): a read holds a shared borrow for its
// duration, a change the exclusive one; a conflicting borrow is a bug in the
// calling code and stops with tn::Panic. The Expr, Poly and Mpf boxes live
// with their families (pysym/sym_value.hpp, pysym/poly.hpp, pympf/mpf.hpp).
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "py/key_index.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

// 0: free; > 0: that many shared borrows; -1: exclusively borrowed.
class BorrowFlag {
  public:
    void acquire_shared() const {
        if (state_ < 0) borrow_conflict();
        ++state_;
    }
    void release_shared() const noexcept { --state_; }
    void acquire_exclusive() const {
        if (state_ != 0) borrow_conflict();
        state_ = -1;
    }
    void release_exclusive() const noexcept { state_ = 0; }
    bool is_free() const noexcept { return state_ == 0; }

  private:
    [[noreturn]] static void borrow_conflict();
    mutable std::int32_t state_ = 0;
};

class SharedBorrow {
  public:
    explicit SharedBorrow(const BorrowFlag& f) : flag_(f) { flag_.acquire_shared(); }
    ~SharedBorrow() { flag_.release_shared(); }
    SharedBorrow(const SharedBorrow&) = delete;
    SharedBorrow& operator=(const SharedBorrow&) = delete;

  private:
    const BorrowFlag& flag_;
};

class ExclusiveBorrow {
  public:
    explicit ExclusiveBorrow(const BorrowFlag& f) : flag_(f) { flag_.acquire_exclusive(); }
    ~ExclusiveBorrow() { flag_.release_exclusive(); }
    ExclusiveBorrow(const ExclusiveBorrow&) = delete;
    ExclusiveBorrow& operator=(const ExclusiveBorrow&) = delete;

  private:
    const BorrowFlag& flag_;
};

struct BigIntBox : BoxHeader {
    BigInt number;  // never in the signed 64-bit range: make_int keeps such numbers inline
    explicit BigIntBox(BigInt n) : BoxHeader(ValueKind::BigInt), number(std::move(n)) {}
};

struct FractionBox : BoxHeader {
    Rational number;
    explicit FractionBox(Rational q) : BoxHeader(ValueKind::Fraction), number(std::move(q)) {}
};

// The UTF-8 bytes follow the header in the same allocation, with room for
// `capacity` bytes and a closing NUL, so that a text held only once can grow in
// place. The measure (code points, and for a non-ASCII text the byte offset of
// every str_index_step-th code point) is taken on first use and kept: it only
// saves walks, it never changes an answer.
inline constexpr std::size_t str_unmeasured = ~std::size_t{0};
inline constexpr std::size_t str_index_step = 64;
struct StrBox : BoxHeader {
    std::size_t size;
    std::size_t capacity;
    mutable std::size_t char_count = str_unmeasured;
    mutable std::vector<std::size_t> char_index;  // empty while unmeasured and for ASCII texts
    mutable bool well_formed = true;              // measured: no byte that is not UTF-8
    StrBox(std::size_t bytes, std::size_t room) noexcept
        : BoxHeader(ValueKind::Str), size(bytes), capacity(room) {}
    char* data() noexcept { return reinterpret_cast<char*>(this + 1); }
    const char* data() const noexcept { return reinterpret_cast<const char*>(this + 1); }
};

// Code-point positions of a Str value through its kept measure.
std::size_t str_length(const RuntimeValue& s);
bool str_is_ascii(const RuntimeValue& s);
// Every byte part of a well-formed UTF-8 sequence, as the measure found: a
// pattern search then need not check the text again.
bool str_is_well_formed(const RuntimeValue& s);
std::size_t str_byte_offset(const RuntimeValue& s, std::size_t char_index);  // the end past the last
std::size_t str_char_index(const RuntimeValue& s, std::size_t byte_offset);  // a code-point boundary
// Appends to a Str whose box `target` alone holds; the operand is another box.
void str_append_in_place(RuntimeValue& target, const RuntimeValue& operand);

struct ListBox : BoxHeader {
    BorrowFlag borrow;
    std::vector<RuntimeValue> items;
    explicit ListBox(std::vector<RuntimeValue> v) : BoxHeader(ValueKind::List), items(std::move(v)) {}
};

// Nothing changes a tuple after make_tuple, so it needs no borrow flag.
struct TupleBox : BoxHeader {
    std::vector<RuntimeValue> items;
    explicit TupleBox(std::vector<RuntimeValue> v) : BoxHeader(ValueKind::Tuple), items(std::move(v)) {}
};

using DictItems = std::vector<DictItem, BlockReuse<DictItem>>;
struct DictBox : BoxHeader {
    BorrowFlag borrow;
    DictItems items;         // insertion order, each key once
    mutable KeyIndex index;  // of the keys; reset by any change other than an append
    explicit DictBox(DictItems v) : BoxHeader(ValueKind::Dict), items(std::move(v)) {}
};

struct SetBox : BoxHeader {
    BorrowFlag borrow;
    std::vector<RuntimeValue> items;  // insertion order, each element once
    mutable KeyIndex index;           // reset by any change other than an append
    explicit SetBox(std::vector<RuntimeValue> v) : BoxHeader(ValueKind::Set), items(std::move(v)) {}
};

// A callable made by procedure code: positional arguments in, a value or an error out.
using NativeFunction = std::function<ValueResult(std::span<const RuntimeValue>)>;
// Function boxes alone are also held weakly (an inner function that reaches
// itself through a cell must not keep itself alive). The captured state goes
// with the last strong reference; the box itself with the last weak one, the
// strong references together counting as one.
struct FunctionBox : BoxHeader {
    std::uint32_t weak = 1;
    NativeFunction call;
    explicit FunctionBox(NativeFunction f) : BoxHeader(ValueKind::Function), call(std::move(f)) {}
};

class WeakFunction {
  public:
    WeakFunction() noexcept = default;
    explicit WeakFunction(const RuntimeValue& function);  // the value must be a Function
    WeakFunction(const WeakFunction& o) noexcept : box_(o.box_) { retain(); }
    WeakFunction(WeakFunction&& o) noexcept : box_(std::exchange(o.box_, nullptr)) {}
    WeakFunction& operator=(WeakFunction o) noexcept {
        std::swap(box_, o.box_);
        return *this;
    }
    ~WeakFunction() { release(); }
    // A new strong reference while the function lives, else nothing.
    std::optional<RuntimeValue> lock() const;

  private:
    void retain() const noexcept;
    void release() noexcept;
    FunctionBox* box_ = nullptr;
};

// What the text forms need of compiled patterns and matches, and the payloads
// of the regular expression module (pyre/re_program.hpp, pyre/re_match_record.hpp),
// which releases them.
struct CompiledPattern;
struct MatchRecord;
struct MatchBox;
void compiled_pattern_release(CompiledPattern* pattern) noexcept;
void match_box_release(MatchBox* box) noexcept;  // the box with its record, made in one block

struct PatternBox : BoxHeader {
    std::string source;
    CompiledPattern* compiled = nullptr;  // owned; only the regex module sets it
    explicit PatternBox(std::string s) : BoxHeader(ValueKind::Pattern), source(std::move(s)) {}
    PatternBox(const PatternBox&) = delete;
    PatternBox& operator=(const PatternBox&) = delete;
    ~PatternBox() {
        if (compiled) compiled_pattern_release(compiled);
    }
};

struct MatchBox : BoxHeader {
    std::size_t start_chars = 0;  // span of the whole match, in code points of the searched text
    std::size_t end_chars = 0;
    std::string matched;
    MatchRecord* record = nullptr;  // in the box's own block; only the regex module makes either
    MatchBox() : BoxHeader(ValueKind::Match) {}
    MatchBox(const MatchBox&) = delete;
    MatchBox& operator=(const MatchBox&) = delete;
};

// Typed access to a value's box; the kind must match.
inline const BigInt& value_bigint(const RuntimeValue& v) {
    return static_cast<const BigIntBox*>(v.box())->number;
}
inline const Rational& value_fraction(const RuntimeValue& v) {
    return static_cast<const FractionBox*>(v.box())->number;
}
inline ListBox& value_list(const RuntimeValue& v) {
    return *static_cast<ListBox*>(v.box());
}
inline const TupleBox& value_tuple(const RuntimeValue& v) {
    return *static_cast<const TupleBox*>(v.box());
}
inline DictBox& value_dict(const RuntimeValue& v) {
    return *static_cast<DictBox*>(v.box());
}
inline SetBox& value_set(const RuntimeValue& v) {
    return *static_cast<SetBox*>(v.box());
}
inline const FunctionBox& value_function(const RuntimeValue& v) {
    return *static_cast<const FunctionBox*>(v.box());
}
inline const PatternBox& value_pattern(const RuntimeValue& v) {
    return *static_cast<const PatternBox*>(v.box());
}
inline const MatchBox& value_match(const RuntimeValue& v) {
    return *static_cast<const MatchBox*>(v.box());
}

// More constructors
RuntimeValue make_bigint_value(BigInt n);  // n must lie outside the 64-bit range; use make_int otherwise
RuntimeValue make_fraction(Rational q);
RuntimeValue make_set(std::vector<RuntimeValue> distinct_items);
RuntimeValue make_dict_of(
    DictItems items);  // make_dict without moving the items again; trusts the caller too
RuntimeValue make_function(NativeFunction f);
ValueResult function_call(const RuntimeValue& f, std::span<const RuntimeValue> args);

}  // namespace tn
