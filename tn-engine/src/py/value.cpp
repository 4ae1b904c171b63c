// Construction, sharing, truth testing and the argument conversions of values.
#include <fmt/format.h>

#include <cstring>
#include <new>

#include "py/bigint_box_pool.hpp"
#include "py/boxes.hpp"
#include "py/family_bridge.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

std::string RuntimeError::debug_text() const {
    static constexpr std::string_view names[] = {"Value", "ZeroDivision", "Overflow",    "Type",
                                                 "Key",   "Index",        "Unsupported", "Other"};
    const std::string_view name = names[static_cast<int>(kind)];
    if (kind == ErrorKind::ZeroDivision || kind == ErrorKind::Overflow || kind == ErrorKind::Index)
        return std::string(name);
    std::string out(name);
    out += "(\"";
    for (char c : message) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += "\")";
    return out;
}

RuntimeError unsupported_operand(std::string_view op) {
    return RuntimeError::type(fmt::format("unsupported operand for {}", op));
}

void BorrowFlag::borrow_conflict() {
    throw Panic("a container was borrowed while it was being changed");
}
void refcount_overflow() {
    throw Panic("reference count overflow");
}

RuntimeValue make_str(std::string_view utf8) {
    void* memory = ::operator new(sizeof(StrBox) + utf8.size() + 1);
    auto* box = new (memory) StrBox{BoxHeader(ValueKind::Str), utf8.size()};
    if (!utf8.empty()) std::memcpy(box->data(), utf8.data(), utf8.size());
    box->data()[utf8.size()] = '\0';
    return RuntimeValue::adopt_box(box, utf8.size());
}

std::string_view str_view(const RuntimeValue& v) {
    const auto* box = static_cast<const StrBox*>(v.box());
    return {box->data(), box->size};
}

RuntimeValue make_list(std::vector<RuntimeValue> items) {
    return RuntimeValue::adopt_box(new ListBox(std::move(items)));
}
RuntimeValue make_tuple(std::vector<RuntimeValue> items) {
    return RuntimeValue::adopt_box(new TupleBox(std::move(items)));
}
RuntimeValue make_dict(std::vector<DictItem> items) {
    return RuntimeValue::adopt_box(new DictBox(std::move(items)));
}
RuntimeValue make_set(std::vector<RuntimeValue> distinct_items) {
    return RuntimeValue::adopt_box(new SetBox(std::move(distinct_items)));
}
RuntimeValue make_float_list(std::span<const double> xs) {
    std::vector<RuntimeValue> items;
    items.reserve(xs.size());
    for (double x : xs) items.push_back(RuntimeValue::floating(x));
    return make_list(std::move(items));
}
RuntimeValue make_bigint_value(BigInt n) {
    if (n.fits_i64()) throw Panic("make_bigint_value: a 64-bit integer must stay inline");
    BigIntBox* box = bigint_box_acquire();
    box->number = std::move(n);
    return RuntimeValue::adopt_box(box);
}
// From the pool, so that every Fraction box of a thread is made where the
// pool's drain is set up before any box is recycled.
RuntimeValue make_fraction(Rational q) {
    FractionBox* box = fraction_box_acquire();
    box->number = std::move(q);
    return RuntimeValue::adopt_box(box);
}
RuntimeValue make_function(NativeFunction f) {
    return RuntimeValue::adopt_box(new FunctionBox(std::move(f)));
}

WeakFunction::WeakFunction(const RuntimeValue& function) : box_(static_cast<FunctionBox*>(function.box())) {
    if (!function.is(ValueKind::Function)) throw Panic("WeakFunction of a value that is not a function");
    retain();
}
void WeakFunction::retain() const noexcept {
    if (box_ && ++box_->weak == 0) refcount_overflow();
}
void WeakFunction::release() noexcept {
    if (box_ && --box_->weak == 0) delete box_;
}
std::optional<RuntimeValue> WeakFunction::lock() const {
    if (!box_ || box_->strong == 0) return std::nullopt;
    if (++box_->strong == 0) refcount_overflow();
    return RuntimeValue::adopt_box(box_);
}

ValueResult function_call(const RuntimeValue& f, std::span<const RuntimeValue> args) {
    if (!f.is(ValueKind::Function)) return tn::unexpected(RuntimeError::type("object is not callable"));
    return value_function(f).call(args);
}

bool value_truthy(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::None: return false;
        case ValueKind::Bool: return v.bool_value();
        case ValueKind::Int: return v.int_value() != 0;
        case ValueKind::BigInt: return true;  // a BigInt is never 0
        case ValueKind::Float: return v.float_value() != 0.0;
        case ValueKind::Complex: return v.real() != 0.0 || v.imag() != 0.0;
        case ValueKind::Fraction: return !value_fraction(v).is_zero();
        case ValueKind::Str: return v.extra() != 0;
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            return !l.items.empty();
        }
        case ValueKind::Tuple: return !value_tuple(v).items.empty();
        case ValueKind::Dict: {
            const DictBox& d = value_dict(v);
            SharedBorrow read(d.borrow);
            return !d.items.empty();
        }
        case ValueKind::Set: {
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            return !s.items.empty();
        }
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match: return true;
        case ValueKind::Expr: return expr_truthy(v);
        case ValueKind::Poly: return poly_truthy(v);
        case ValueKind::Mpf: return mpf_truthy(v);
    }
    throw Panic("value_truthy: invalid ValueKind");
}

std::string_view value_kind_type_name(ValueKind k) {
    static constexpr std::string_view names[value_kind_count] = {
        "NoneType", "bool", "int", "int",      "float",      "complex",  "Fraction", "str",  "list",
        "tuple",    "dict", "set", "function", "re.Pattern", "re.Match", "Expr",     "Poly", "mpf",
    };
    return names[static_cast<int>(k)];
}
std::string_view value_type_name(const RuntimeValue& v) {
    return value_kind_type_name(v.kind());
}

Result<std::int64_t, RuntimeError> value_to_i64(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::Bool: return v.bool_value() ? 1 : 0;
        case ValueKind::Int: return v.int_value();
        case ValueKind::BigInt:
            return tn::unexpected(RuntimeError::unsupported(std::string(msg_beyond_64_bits)));
        case ValueKind::None:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Dict:
        case ValueKind::Set:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: return tn::unexpected(RuntimeError::type(std::string(msg_integer_required)));
    }
    throw Panic("value_to_i64: invalid ValueKind");
}

ValueResult value_as_str(const RuntimeValue& v) {
    if (!v.is(ValueKind::Str)) return tn::unexpected(RuntimeError::type(std::string(msg_str_required)));
    return v;
}

}  // namespace tn
