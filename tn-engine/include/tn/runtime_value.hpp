// RuntimeValue, the dynamic value that every procedure computes on: a one-byte
// kind tag and at most two words of payload (24 bytes). Numbers that fit are
// inline; every other payload lives in a shared box with a plain reference
// count, so copying a value never copies a container or a big number.
// Values never leave the thread that made them.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/result.hpp"

namespace tn {

// The tag values are stable: some tables are indexed by them.
enum class ValueKind : std::uint8_t {
    None,
    Bool,
    Int,
    BigInt,
    Float,
    Complex,
    Fraction,
    Str,
    List,
    Tuple,
    Dict,
    Set,
    Function,
    Pattern,
    Match,
    Expr,
    Poly,
    Mpf,
};
inline constexpr int value_kind_count = 18;

// The error of every runtime operation. ZeroDivision, Overflow and Index carry no message.
enum class ErrorKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct RuntimeError {
    ErrorKind kind = ErrorKind::Other;
    std::string message;

    static RuntimeError value(std::string m) { return {ErrorKind::Value, std::move(m)}; }
    static RuntimeError zero_division() { return {ErrorKind::ZeroDivision, {}}; }
    static RuntimeError overflow() { return {ErrorKind::Overflow, {}}; }
    static RuntimeError type(std::string m) { return {ErrorKind::Type, std::move(m)}; }
    static RuntimeError key(std::string m) { return {ErrorKind::Key, std::move(m)}; }
    static RuntimeError index() { return {ErrorKind::Index, {}}; }
    static RuntimeError unsupported(std::string m) { return {ErrorKind::Unsupported, std::move(m)}; }
    static RuntimeError other(std::string m) { return {ErrorKind::Other, std::move(m)}; }

    // Diagnostic text: the kind's name, then for kinds with a message the message quoted: Type("a str is
    // required").
    std::string debug_text() const;
    friend bool operator==(const RuntimeError&, const RuntimeError&) = default;
};

// The fixed refusal texts that many operations share.
inline constexpr std::string_view msg_beyond_64_bits = "an integer beyond 64 bits";
inline constexpr std::string_view msg_integer_required = "an integer is required";
inline constexpr std::string_view msg_str_required = "a str is required";
inline constexpr std::string_view msg_number_required = "a number is required";
inline constexpr std::string_view msg_not_ordered = "'<' not supported";
RuntimeError unsupported_operand(std::string_view op);  // Type "unsupported operand for {op}"

// The head of every shared box. The kind tells the release code which box it is.
struct BoxHeader {
    std::uint32_t strong = 1;
    ValueKind kind;
    explicit BoxHeader(ValueKind k) noexcept : kind(k) {}
};
// Frees a box whose last reference went; containers release their elements
// without recursing, so deeply nested values cannot exhaust the stack.
void box_destroy(BoxHeader* box) noexcept;
[[noreturn]] void refcount_overflow();

class RuntimeValue {
  public:
    RuntimeValue() noexcept : kind_(ValueKind::None) {
        a_.i = 0;
        b_.u = 0;
    }
    static RuntimeValue none() noexcept { return {}; }
    static RuntimeValue boolean(bool v) noexcept {
        RuntimeValue r(ValueKind::Bool);
        r.a_.i = v;
        return r;
    }
    static RuntimeValue integer(std::int64_t v) noexcept {
        RuntimeValue r(ValueKind::Int);
        r.a_.i = v;
        return r;
    }
    static RuntimeValue floating(double v) noexcept {
        RuntimeValue r(ValueKind::Float);
        r.a_.f = v;
        return r;
    }
    static RuntimeValue complex(double re, double im) noexcept {
        RuntimeValue r(ValueKind::Complex);
        r.a_.f = re;
        r.b_.f = im;
        return r;
    }
    // Takes over the one reference that a new box starts with.
    static RuntimeValue adopt_box(BoxHeader* box, std::uint64_t extra = 0) noexcept {
        RuntimeValue r(box->kind);
        r.a_.box = box;
        r.b_.u = extra;
        return r;
    }

    RuntimeValue(const RuntimeValue& o) noexcept : kind_(o.kind_), a_(o.a_), b_(o.b_) { retain(); }
    RuntimeValue(RuntimeValue&& o) noexcept : kind_(o.kind_), a_(o.a_), b_(o.b_) {
        o.kind_ = ValueKind::None;
    }
    RuntimeValue& operator=(const RuntimeValue& o) noexcept {
        RuntimeValue copy(o);
        swap(copy);
        return *this;
    }
    RuntimeValue& operator=(RuntimeValue&& o) noexcept {
        RuntimeValue moved(std::move(o));
        swap(moved);
        return *this;
    }
    ~RuntimeValue() { release(); }
    void swap(RuntimeValue& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(a_, o.a_);
        std::swap(b_, o.b_);
    }

    ValueKind kind() const noexcept { return kind_; }
    bool is(ValueKind k) const noexcept { return kind_ == k; }
    bool is_boxed() const noexcept { return kind_is_boxed(kind_); }
    static constexpr bool kind_is_boxed(ValueKind k) noexcept {
        return k == ValueKind::BigInt || k >= ValueKind::Fraction;
    }

    // Inline payloads; each is valid only for its kind.
    bool bool_value() const noexcept { return a_.i != 0; }
    std::int64_t int_value() const noexcept { return a_.i; }
    double float_value() const noexcept { return a_.f; }
    double real() const noexcept { return a_.f; }
    double imag() const noexcept { return b_.f; }
    // Boxed payloads.
    BoxHeader* box() const noexcept { return a_.box; }
    std::uint64_t extra() const noexcept { return b_.u; }  // a Str's byte length
    bool same_box(const RuntimeValue& o) const noexcept {
        return is_boxed() && o.is_boxed() && a_.box == o.a_.box;
    }

  private:
    explicit RuntimeValue(ValueKind k) noexcept : kind_(k) {
        a_.i = 0;
        b_.u = 0;
    }
    void retain() const noexcept {
        if (is_boxed() && ++a_.box->strong == 0) refcount_overflow();
    }
    void release() noexcept {
        if (is_boxed() && --a_.box->strong == 0) box_destroy(a_.box);
    }

    ValueKind kind_;
    union {
        std::int64_t i;
        double f;
        BoxHeader* box;
    } a_;
    union {
        std::uint64_t u;
        double f;
    } b_;
};
static_assert(sizeof(RuntimeValue) == 24);

using ValueResult = Result<RuntimeValue, RuntimeError>;
using DictItem = std::pair<RuntimeValue, RuntimeValue>;

// Construction: each gives a new value holding the one reference to a new box.
RuntimeValue make_str(std::string_view utf8);
RuntimeValue make_list(std::vector<RuntimeValue> items);
RuntimeValue make_tuple(std::vector<RuntimeValue> items);
RuntimeValue make_dict(std::vector<DictItem> items);  // trusts the caller: keys are not de-duplicated
RuntimeValue make_float_list(std::span<const double> xs);

// Sharing: a new reference to the same box (inline kinds are copied).
inline RuntimeValue clone_value(const RuntimeValue& v) noexcept {
    return v;
}
inline void drop_value(RuntimeValue& v) noexcept {
    v = RuntimeValue();
}

// Truth testing, type names, argument conversions
bool value_truthy(const RuntimeValue& v);
std::string_view value_type_name(const RuntimeValue& v);
std::string_view value_kind_type_name(ValueKind k);
Result<std::int64_t, RuntimeError> value_to_i64(const RuntimeValue& v);
ValueResult value_as_str(const RuntimeValue& v);
// The text of a Str value (valid while the value lives).
std::string_view str_view(const RuntimeValue& v);

}  // namespace tn
