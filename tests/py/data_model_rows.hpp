// The rows of the data-model tables: a call of the runtime's entries and python3's answer to the
// same operation on the same operands, as its type and repr, or its exception as the runtime's
// error kind (and its message where the runtime keeps python3's).
#pragma once
#include <gtest/gtest.h>

#include <span>
#include <string_view>
#include <vector>

#include "op_cases.hpp"
#include "py/boxes.hpp"
#include "tn/builtins.hpp"
#include "tn/format.hpp"

namespace tn::test {

// Containers that hold themselves, kept so that their cycles can be cut when a table is done.
inline std::vector<RuntimeValue>& dm_cycles() {
    static std::vector<RuntimeValue> held;
    return held;
}
inline void dm_cut_cycles() {
    for (const RuntimeValue& v : dm_cycles()) {
        if (v.is(ValueKind::List)) value_list(v).items.clear();
        if (v.is(ValueKind::Dict)) value_dict(v).items.clear();
    }
    dm_cycles().clear();
}

// l = [1]; l.append(l)
inline RuntimeValue dm_list_holding_itself() {
    RuntimeValue l = L({I(1)});
    value_list(l).items.push_back(l);
    dm_cycles().push_back(l);
    return l;
}
// d = {'a': 1}; d['b'] = d
inline RuntimeValue dm_dict_holding_itself() {
    RuntimeValue d = D({{S("a"), I(1)}});
    dict_set_item(d, S("b"), d);
    dm_cycles().push_back(d);
    return d;
}
// l = []; t = (l,); l.append(t); t
inline RuntimeValue dm_tuple_in_its_list() {
    RuntimeValue l = L({});
    RuntimeValue t = T({l});
    value_list(l).items.push_back(t);
    dm_cycles().push_back(l);
    return t;
}
// l = []; l.append({'l': l}); l
inline RuntimeValue dm_list_in_its_dict() {
    RuntimeValue l = L({});
    value_list(l).items.push_back(D({{S("l"), l}}));
    dm_cycles().push_back(l);
    return l;
}
// [[...[]...]] with n pairs of brackets around the innermost empty list
inline RuntimeValue dm_nested_list(int n) {
    RuntimeValue v = L({});
    for (int i = 0; i < n; ++i) v = L({v});
    return v;
}

// The entries as python3 spells them, each giving a value
inline ValueResult dm_eq(const RuntimeValue& a, const RuntimeValue& b) {
    return RuntimeValue::boolean(value_eq(a, b));
}
inline ValueResult dm_ne(const RuntimeValue& a, const RuntimeValue& b) {
    return RuntimeValue::boolean(!value_eq(a, b));
}
inline ValueResult dm_gt(const RuntimeValue& a, const RuntimeValue& b) {
    return value_lt(b, a);
}
inline ValueResult dm_ge(const RuntimeValue& a, const RuntimeValue& b) {
    return value_le(b, a);
}
inline ValueResult dm_truth(const RuntimeValue& a) {
    return RuntimeValue::boolean(value_truthy(a));
}
inline ValueResult dm_contains(const RuntimeValue& container, const RuntimeValue& item) {
    TN_TRY(const bool found, value_contains(container, item));
    return RuntimeValue::boolean(found);
}
// (a > b) - (a < b)
inline ValueResult dm_compare(const RuntimeValue& a, const RuntimeValue& b) {
    TN_TRY(const Ordering order, value_compare(a, b));
    return RuntimeValue::integer(static_cast<int>(order));
}
inline ValueResult dm_repr(const RuntimeValue& v) {
    return make_str(value_repr(v));
}
inline ValueResult dm_str(const RuntimeValue& v) {
    return make_str(value_str(v));
}
inline ValueResult dm_method(const RuntimeValue& receiver, std::string_view name,
                             std::vector<RuntimeValue> args) {
    return call_method(receiver, name, args);
}
inline ValueResult dm_min(std::vector<RuntimeValue> args) {
    return builtin_min_max(args, false);
}
inline ValueResult dm_max(std::vector<RuntimeValue> args) {
    return builtin_min_max(args, true);
}
inline ValueResult dm_zip(std::vector<RuntimeValue> args) {
    return builtin_zip(args);
}
inline ValueResult dm_format(const RuntimeValue& v, std::string_view spec) {
    return format_value(v, spec);
}
// x += y, giving x
inline ValueResult dm_iadd(const RuntimeValue& x, const RuntimeValue& y) {
    return value_iadd(x, y);
}
// c[k] = v, giving c
inline ValueResult dm_setitem(const RuntimeValue& c, const RuntimeValue& k, const RuntimeValue& v) {
    TN_TRY(value_setitem(c, k, v));
    return c;
}
inline ValueResult dm_combinations(const RuntimeValue& items, const RuntimeValue& r) {
    return itertools_combinations(items, r);
}
inline ValueResult dm_real(const RuntimeValue& v) {
    return attr_real(v);
}
inline ValueResult dm_imag(const RuntimeValue& v) {
    return attr_imag(v);
}
// An operand made by another entry; such rows are chosen so that it succeeds.
inline RuntimeValue dm_unwrapped(const ValueResult& r) {
    return r ? *r : make_str(r.error().debug_text());
}

struct DataModelRow {
    std::string_view python3;
    std::string_view call;
    ValueResult (*run)();
};
// A row from python3's text and the call, which is also the row's name in a failure.
#define TN_DATA_MODEL_ROW(python3, ...)                    \
    {                                                      \
        python3, #__VA_ARGS__, +[] { return __VA_ARGS__; } \
    }

inline void dm_expect_rows(std::span<const DataModelRow> rows) {
    for (const DataModelRow& row : rows) {
        SCOPED_TRACE(row.call);
        EXPECT_EQ(shown(row.run()), row.python3);
    }
    dm_cut_cycles();
}

}  // namespace tn::test
