// The netlist text of the circuit capabilities: elements separated by ";" or
// line breaks, each "<name> <node> <node> <value>" with the kind taken from
// the name's first letter (R, V, I). This is the only reader of that text;
// solving is the nodal analysis's.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tn/name_hash.hpp"
#include "tn/runtime_value.hpp"

namespace ee {

enum class ElementKind : std::uint8_t { Resistor, VoltageSource, CurrentSource };

// A voltage source's first node is its + terminal; a current source's value
// flows from its first node through the source into its second. The names
// view text that the netlist they are in keeps (Netlist::keep).
struct NetlistElement {
    ElementKind kind;
    std::string_view name;  // as typed
    std::string_view first;
    std::string_view second;
    double value;  // ohms, volts or amperes
};

// The elements in text order, with the text their names view: the reader's
// copy of the netlist, and whatever a caller that adds an element keeps. A
// copy shares those texts, so that the views of its elements stay put.
class Netlist : public std::vector<NetlistElement> {
  public:
    using std::vector<NetlistElement>::vector;
    // text, kept as long as this netlist or a copy of it lives, for names to view.
    std::string_view keep(std::string_view text) {
        texts_.push_back(std::make_shared<const std::string>(text));
        return *texts_.back();
    }
    // Another netlist's texts, for the elements copied from it; what this one kept is let go.
    void share_texts(const Netlist& other) { texts_ = other.texts_; }

  private:
    std::vector<std::shared_ptr<const std::string>> texts_;
};

inline constexpr std::string_view ground_node = "0";

// The hash of the short names that netlists use; for the name maps of the
// solver and checks.
struct NameHash {
    std::size_t operator()(std::string_view name) const noexcept {
        return static_cast<std::size_t>(tn::name_hash(name));
    }
};

// Refuses (Value) the first fault met: per element in text order, then the
// whole circuit (a resistor, a ground node "0"). text must be a Str.
tn::Result<Netlist, tn::RuntimeError> read_netlist(const tn::RuntimeValue& text);

// The same, read once per text on each thread: a capability's body and its
// self-check read the one request's text, and both take this immutable form;
// each solves it on its own.
tn::Result<std::shared_ptr<const Netlist>, tn::RuntimeError> read_netlist_shared(
    const tn::RuntimeValue& text);
// The form that read_netlist_shared last gave on this thread, if any.
std::shared_ptr<const Netlist> last_shared_netlist();

// The element as the runtime's 5-tuple (kind letter, name, first, second, value).
tn::RuntimeValue netlist_element_value(const NetlistElement& element);

}  // namespace ee
