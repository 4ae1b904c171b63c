// The JSON form of the values an answer carries. Nothing fails: a value with
// no JSON form becomes null, and so does an integer past the 4300-digit text limit.
#include <algorithm>
#include <unordered_map>

#include "json/json.hpp"
#include "py/boxes.hpp"
#include "py/builtins.hpp"
#include "py/family_bridge.hpp"
#include "py/value_text.hpp"
#include "pysym/poly.hpp"
#include "pysym/sym_text.hpp"
#include "pysym/sym_value.hpp"
#include "pysym/sym_walk.hpp"

namespace tn {
namespace {

// Adding 0.0 turns -0.0 into 0.0; NaN and the infinities become null.
JsonValue json_of_float(double x) {
    return JsonValue::number_or_null(x + 0.0);
}

// An expression without free symbols becomes a number when it can be evaluated, so the square root
// of 2 gives about 1.414. With a free symbol, or when the evaluation gives nothing, the
// expression's text is the answer.
JsonValue json_of_expr(const SymExpr& node) {
    std::vector<SymExpr> symbols;
    sym_free_symbols(node, symbols);
    if (symbols.empty()) {
        if (const std::optional<double> x = sym_constant_to_f64(node)) return json_of_float(*x);
    }
    return JsonValue::string(sym_to_text(node));
}

// Containers being converted on this thread. A container met again inside
// itself, or nesting past this depth, becomes null instead of recursing for ever.
constexpr std::size_t max_json_depth = 1000;
// Holds the path from the outermost container down to the current one, not all containers seen so
// far. A list that occurs twice side by side is therefore converted twice, and only one met inside
// itself becomes null.
thread_local std::vector<const BoxHeader*> json_active;

// Puts a container on the path for the length of a scope. Guards end in the reverse order of their
// creation, so the last entry is this guard's own. Copying is deleted because a copy would pop a
// second time.
class JsonEnter {
  public:
    explicit JsonEnter(const BoxHeader* box) {
        // The depth is tested first, which also bounds the linear search. With 1000 containers on
        // the path the next one is refused.
        entered_ =
            json_active.size() < max_json_depth && std::ranges::find(json_active, box) == json_active.end();
        if (entered_) json_active.push_back(box);
    }
    ~JsonEnter() {
        // A refused guard pushed nothing; popping here would drop the entry of an enclosing
        // container.
        if (entered_) json_active.pop_back();
    }
    JsonEnter(const JsonEnter&) = delete;
    JsonEnter& operator=(const JsonEnter&) = delete;
    bool entered() const { return entered_; }

  private:
    bool entered_;
};

// Keys of one kind, all texts or all small integers, are distinct in the dict
// and so have distinct texts: no key can repeat an earlier member's.
bool has_distinct_key_texts(std::span<const DictItem> items) {
    // Also protects the front() below, which needs at least one item.
    if (items.empty()) return true;
    const ValueKind kind = items.front().first.kind();
    if (kind != ValueKind::Str && kind != ValueKind::Int) return false;
    return std::ranges::all_of(items, [kind](const DictItem& pair) { return pair.first.kind() == kind; });
}

// Member names must be text in JSON, so each key goes through value_str. The shared borrow lasts
// while the nested values are converted, because the loops walk the dict's own items.
JsonValue json_of_dict(const DictBox& d) {
    SharedBorrow read(d.borrow);
    std::vector<JsonMember> members;
    members.reserve(d.items.size());
    if (has_distinct_key_texts(d.items)) {
        for (const DictItem& pair : d.items)
            members.push_back({value_str(pair.first), value_to_json(pair.second)});
        return JsonValue::object(std::move(members));
    }
    // Keys whose texts coincide (1 and '1') make one member: the later value, at the first key's place.
    std::unordered_map<std::string, std::size_t> position;
    // The index recorded is the size before the push, which is where the new member lands. {1:
    // 'a', 2: 'b', '1': 'c'} gives {"1": "c", "2": "b"}: the third key finds index 0 and replaces
    // only the value there.
    for (const DictItem& pair : d.items) {
        std::string key = value_str(pair.first);
        JsonValue value = value_to_json(pair.second);
        const auto [at, added] = position.try_emplace(key, members.size());
        if (added)
            members.push_back({std::move(key), std::move(value)});
        else
            members[at->second].value = std::move(value);
    }
    return JsonValue::object(std::move(members));
}

// The guard lives until the return, so it covers the conversion of everything inside. A list that
// holds only itself gives [null]: the inner meeting finds the box on the path and stops before
// borrowing or recursing again.
JsonValue json_of_container(const RuntimeValue& v) {
    JsonEnter guard(v.box());
    if (!guard.entered()) return JsonValue::null();
    switch (v.kind()) {
        case ValueKind::List: {
            const ListBox& l = value_list(v);
            SharedBorrow read(l.borrow);
            return json_array_of_values(l.items);
        }
        case ValueKind::Set: {
            const SetBox& s = value_set(v);
            SharedBorrow read(s.borrow);
            return json_array_of_values(s.items);
        }
        // A tuple is read without a borrow, but it still needs the guard above, since it can hold
        // a list that holds the tuple.
        case ValueKind::Tuple: return json_array_of_values(value_tuple(v).items);
        case ValueKind::Dict: return json_of_dict(value_dict(v));
        case ValueKind::None:
        case ValueKind::Bool:
        case ValueKind::Int:
        case ValueKind::BigInt:
        case ValueKind::Float:
        case ValueKind::Complex:
        case ValueKind::Fraction:
        case ValueKind::Str:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match:
        case ValueKind::Expr:
        case ValueKind::Poly:
        case ValueKind::Mpf: throw Panic("json_of_container: not a container");
    }
    throw Panic("json_of_container: invalid ValueKind");
}

}  // namespace

// Recursion runs from here through json_of_container and json_array_of_values or json_of_dict and
// back. Containers must take that way, as the guard against cycles and deep nesting sits in
// json_of_container.
JsonValue value_to_json(const RuntimeValue& v) {
    switch (v.kind()) {
        case ValueKind::None:
        case ValueKind::Function:
        case ValueKind::Pattern:
        case ValueKind::Match: return JsonValue::null();
        case ValueKind::Bool: return JsonValue::boolean(v.bool_value());
        case ValueKind::Int: return JsonValue::number(v.int_value());
        case ValueKind::BigInt: {
            auto digits = bigint_repr(value_bigint(v));
            // The digits are passed on as text, so a large integer is not rounded through a double
            // here.
            return digits ? JsonValue::number_text(std::move(*digits)) : JsonValue::null();
        }
        case ValueKind::Float: return json_of_float(v.float_value());
        // The parts are converted separately: a NaN imaginary part becomes null and leaves the
        // real part a number.
        case ValueKind::Complex: {
            std::vector<JsonMember> parts;
            parts.push_back({"re", json_of_float(v.real())});
            parts.push_back({"im", json_of_float(v.imag())});
            return JsonValue::object(std::move(parts));
        }
        // A fraction such as 1/3 becomes a double and loses its exact form.
        case ValueKind::Fraction: return json_of_float(rational_to_f64(value_fraction(v)));
        case ValueKind::Mpf: return json_of_float(mpf_value_to_f64(v));
        case ValueKind::Str: return JsonValue::string(std::string(str_view(v)));
        case ValueKind::List:
        case ValueKind::Tuple:
        case ValueKind::Set:
        case ValueKind::Dict: return json_of_container(v);
        case ValueKind::Expr: return json_of_expr(value_expr(v));
        // Unlike an Expr, a Poly becomes text even when it is constant.
        case ValueKind::Poly: return JsonValue::string(sym_to_text(poly_expression(value_poly(v))));
    }
    return JsonValue::null();
}

// An item without a JSON form keeps its place as null, so positions match the input: a number, a
// function and a number give three entries.
JsonValue json_array_of_values(std::span<const RuntimeValue> values) {
    std::vector<JsonValue> items;
    items.reserve(values.size());
    for (const RuntimeValue& v : values) items.push_back(value_to_json(v));
    return JsonValue::array(std::move(items));
}

}  // namespace tn
