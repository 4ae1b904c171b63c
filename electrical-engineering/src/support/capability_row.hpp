// A capability as its family's table gives it: the key, the inputs in the
// pack's order, how they reach the body, the body and its self-check. Each
// family ends with its table; the dispatcher joins the tables and runs every
// row the same way (read the inputs, run the body, finish with the check).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

#include "support/procedure_frame.hpp"
#include "tn/runtime_value.hpp"
#include "tn/value_expr.hpp"

namespace ee {

// A body's parameters: formulas over the input values, `vp * ns / np`.
using V = tn::ValueExpr;

// How the inputs reach the body: one value each, or one dict of those present (the list capabilities).
enum class InputForm : std::uint8_t { Values, PresentDict };
// The value an absent last input takes.
enum class LastDefault : std::uint8_t { Required, FloatOne, FloatZero, None };

inline constexpr std::size_t max_capability_inputs = 7;

namespace row_detail {
template <std::size_t, class T>
using Each = T;
template <class Param, class Sequence>
struct BodyOf;
template <class Param, std::size_t... K>
struct BodyOf<Param, std::index_sequence<K...>> {
    using type = tn::ValueResult (*)(Each<K, Param>...);
};
template <class Param, std::size_t N>
using Body = typename BodyOf<Param, std::make_index_sequence<N>>::type;
template <std::size_t... N>
using Bodies = std::variant<Body<V, N>...>;
}  // namespace row_detail

// A body of one to seven parameters, one per input in the row's order (or the one dict).
using CapabilityBody = row_detail::Bodies<1, 2, 3, 4, 5, 6, 7>;
using CapabilityCheck = std::variant<ValueCheck, FloatCheck>;

struct CapabilityRow {
    std::string_view key;
    std::array<std::string_view, max_capability_inputs> inputs;
    CapabilityBody body;
    CapabilityCheck check;
    InputForm form = InputForm::Values;
    LastDefault last_default = LastDefault::Required;
};

}  // namespace ee
