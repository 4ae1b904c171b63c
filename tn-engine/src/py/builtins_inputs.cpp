// A capability's coerced inputs as the values its procedure receives, the
// keyword arguments of procedure calls, and the texts of a value sequence.
#include <algorithm>

#include "py/builtins.hpp"

namespace tn {
namespace {

// The length of the tuple depends on the edge: with weight 2.5 it is (u, v, 2.5), without a weight
// just (u, v). Code that unpacks edges has to expect both.
RuntimeValue edge_value(const Edge& e) {
    std::vector<RuntimeValue> parts;
    parts.reserve(3);
    parts.push_back(make_str(e.u));
    parts.push_back(make_str(e.v));
    if (e.weight) parts.push_back(RuntimeValue::floating(*e.weight));
    return make_tuple(std::move(parts));
}

// std::visit needs a match here for each alternative of TypedInput, so a new alternative without a
// fitting overload fails to compile. The bool overload matters: without it a bool would convert to
// std::int64_t and arrive as an Int.
struct InputConversion {
    RuntimeValue operator()(const TypedNumber& x) const { return RuntimeValue::floating(x.si); }
    RuntimeValue operator()(std::int64_t n) const { return RuntimeValue::integer(n); }
    RuntimeValue operator()(const std::string& text) const { return make_str(text); }
    RuntimeValue operator()(bool b) const { return RuntimeValue::boolean(b); }
    RuntimeValue operator()(const std::vector<double>& xs) const { return make_float_list(xs); }
    // Each row is converted by itself, so rows may differ in length; no rows give an empty list.
    RuntimeValue operator()(const TypedMatrix& rows) const {
        std::vector<RuntimeValue> out;
        out.reserve(rows.size());
        for (const std::vector<double>& row : rows) out.push_back(make_float_list(row));
        return make_list(std::move(out));
    }
    RuntimeValue operator()(const std::vector<Edge>& edges) const {
        std::vector<RuntimeValue> out;
        out.reserve(edges.size());
        for (const Edge& e : edges) out.push_back(edge_value(e));
        return make_list(std::move(out));
    }
};

}  // namespace

RuntimeValue input_to_value(const TypedInput& input) {
    return std::visit(InputConversion{}, input);
}

// The pairs left behind keep their order, so after a caller has taken the names it knows, the rest
// are the ones it did not ask for.
std::optional<RuntimeValue> take_kwarg(KeywordArgs& kwargs, std::string_view name) {
    const auto named = [name](const DictItem& pair) {
        // The kind is tested before str_view reads the key as text.
        return pair.first.is(ValueKind::Str) && str_view(pair.first) == name;
    };
    const auto it = std::ranges::find_if(kwargs, named);
    if (it == kwargs.end()) return std::nullopt;
    // Moved out before the erase, which shifts the later pairs down over this slot.
    RuntimeValue value = std::move(it->second);
    kwargs.erase(it);
    return value;
}

std::optional<std::string> next_str_item(ValueIterator& items) {
    // The text is copied because the item holding it ends with each pass of the loop.
    while (std::optional<RuntimeValue> item = items.next())
        if (item->is(ValueKind::Str)) return std::string(str_view(*item));
    return std::nullopt;
}

}  // namespace tn
