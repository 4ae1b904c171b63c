// The joined table is built once and sorted by key; a body is called with one
// moved-in value per parameter, its arity read from its own type.
#include "dispatch/run_capability.hpp"

#include <algorithm>
#include <span>
#include <string>
#include <utility>

#include "ac/ac_capabilities.hpp"
#include "control/control_capabilities.hpp"
#include "dc/dc_capabilities.hpp"
#include "devices/devices_capabilities.hpp"
#include "logic/logic_capabilities.hpp"
#include "tn/builtins.hpp"
#include "tn/find_by_key.hpp"
#include "tn/panic.hpp"
#include "transients/transients_capabilities.hpp"

namespace ee {

using tn::RunResult;
using tn::RuntimeValue;

namespace {

// The families' tables as one, in key order; built once and only read after.
const std::vector<CapabilityRow>& joined_rows() {
    // A function-local static is initialised on the first call, and the language makes concurrent
    // first calls wait for it. The vector then keeps its storage until the program ends, so the
    // row pointers and spans handed out by the functions below stay valid.
    static const std::vector<CapabilityRow> rows = [] {
        std::vector<CapabilityRow> all;
        for (const std::span<const CapabilityRow> family :
             {dc_capabilities(), logic_capabilities(), ac_capabilities(), control_capabilities(),
              devices_capabilities(), transients_capabilities()})
            all.insert(all.end(), family.begin(), family.end());
        // The sort is not stable, so two rows sharing a key would stand in an unspecified order;
        // keys have to be unique across the families, not just within one.
        std::ranges::sort(all, {}, &CapabilityRow::key);
        return all;
    }();
    return rows;
}

const CapabilityRow* find_row(std::string_view key) {
    return tn::find_by_key(joined_rows(), key);
}

// Unused slots of a row's inputs are empty strings. Callers read slots 0 to count - 1, so the
// names must be packed at the front: a gap after the first of two names still counts 2, and the
// second name would be missed.
std::size_t input_count(const CapabilityRow& row) {
    return static_cast<std::size_t>(
        std::ranges::count_if(row.inputs, [](std::string_view s) { return !s.empty(); }));
}

// Required shares the none value with None merely to complete the switch; input_values tests for
// Required before it calls this.
RuntimeValue default_value(LastDefault d) {
    switch (d) {
        case LastDefault::FloatOne: return RuntimeValue::floating(1.0);
        case LastDefault::FloatZero: return RuntimeValue::floating(0.0);
        case LastDefault::None:
        case LastDefault::Required: return RuntimeValue::none();
    }
    throw tn::Panic("default_value: invalid LastDefault");
}

// The values in order; nothing when a required input is absent.
std::optional<std::vector<RuntimeValue>> input_values(const CapabilityRow& row, const tn::InputMap& inputs) {
    const std::size_t count = input_count(row);
    std::vector<RuntimeValue> values;
    values.reserve(count);
    // Just the last declared input may fall back to a default. With three inputs, a missing third
    // takes last_default, while a missing first or second ends the read at once, whatever the
    // default says.
    for (std::size_t k = 0; k < count; ++k) {
        if (const tn::TypedInput* input = lookup_input(inputs, row.inputs[k])) {
            values.push_back(tn::input_to_value(*input));
        } else if (k + 1 == count && row.last_default != LastDefault::Required) {
            values.push_back(default_value(row.last_default));
        } else {
            return std::nullopt;
        }
    }
    return values;
}

// The list capabilities check their own inputs, so an absent one is simply left out.
std::vector<RuntimeValue> present_inputs_dict(const CapabilityRow& row, const tn::InputMap& inputs) {
    std::vector<tn::DictItem> items;
    for (std::size_t k = 0; k < input_count(row); ++k)
        if (const tn::TypedInput* input = lookup_input(inputs, row.inputs[k]))
            items.emplace_back(tn::make_str(row.inputs[k]), tn::input_to_value(*input));
    std::vector<RuntimeValue> values;
    // The whole dict is one value, so a body fed this way must take exactly one parameter or
    // call_body panics.
    values.push_back(tn::make_dict(std::move(items)));
    return values;
}

// The parameter count is deduced from the pointer's type; the body itself is not called.
template <class... Params>
constexpr std::size_t arity(tn::ValueResult (*)(Params...)) {
    return sizeof...(Params);
}

// The body called with one value per parameter, each moved in.
template <class... Params>
tn::ValueResult call_body(tn::ValueResult (*body)(Params...), std::span<RuntimeValue> values) {
    // Indexing a span is not bounds-checked, so the count is compared first: three values for a
    // two-parameter body panic here instead of dropping one.
    if (values.size() != sizeof...(Params))
        throw tn::Panic("call_body: the row's inputs do not fit its body");
    // The sequence 0, 1, ... pairs the k-th value with the k-th parameter. Each index occurs once,
    // so the unspecified order of evaluating arguments does no harm, but the values are moved from
    // afterwards and must not be read again.
    return [&]<std::size_t... K>(std::index_sequence<K...>) {
        return body(Params(std::move(values[K]))...);
    }
    (std::index_sequence_for<Params...>{});
}

}  // namespace

std::optional<std::vector<RuntimeValue>> row_input_values(const CapabilityRow& row,
                                                          const tn::InputMap& inputs) {
    switch (row.form) {
        case InputForm::Values: return input_values(row, inputs);
        case InputForm::PresentDict: return present_inputs_dict(row, inputs);
    }
    throw tn::Panic("row_input_values: invalid InputForm");
}

std::size_t body_arity(const CapabilityRow& row) {
    return std::visit([](auto body) { return arity(body); }, row.body);
}

// The result points into the caller's map and must not outlive it or the entry.
const tn::TypedInput* lookup_input(const tn::InputMap& inputs, std::string_view symbol) {
    // The map's keys are std::string; a transparent hasher would spare this copy, but the map type is the
    // engine's.
    const auto it = inputs.find(std::string(symbol));
    return it == inputs.end() ? nullptr : &it->second;
}

// Both NotHandled exits come before the body runs. An error from the body is not examined here but
// passed on inside outputs.
RunResult run_capability(std::string_view key, const tn::InputMap& inputs) {
    const CapabilityRow* row = find_row(key);
    if (row == nullptr) return tn::RunNotHandled{};
    auto values = row_input_values(*row, inputs);
    if (!values) return tn::RunNotHandled{};
    // This call uses up values, which is why the finishing step below is given the original
    // inputs.
    tn::ValueResult outputs = std::visit([&](auto body) { return call_body(body, *values); }, row->body);
    return std::visit([&](auto check) { return finish_procedure(std::move(outputs), inputs, check); },
                      row->check);
}

std::span<const CapabilityRow> dispatch_rows() {
    return joined_rows();
}

std::span<const std::string_view> dispatch_input_symbols(std::string_view key) {
    const CapabilityRow* row = find_row(key);
    if (row == nullptr) return {};
    // Cuts off the empty padding slots, leaving a view into the static table.
    return std::span(row->inputs).first(input_count(*row));
}

std::optional<std::vector<RuntimeValue>> dispatch_input_values(std::string_view key,
                                                               const tn::InputMap& inputs) {
    const CapabilityRow* row = find_row(key);
    if (row == nullptr) return std::nullopt;
    // The same reader as in run_capability, so a caller sees the values the body would receive.
    return row_input_values(*row, inputs);
}

}  // namespace ee
