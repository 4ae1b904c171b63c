// What the walks over the worked examples share: reading an example's arguments, moving its numbers,
// asking the request, and judging a refusal by the sentences the capabilities are known to say.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/json.hpp"
#include "pack/pack.hpp"
#include "reference_formulas.hpp"

namespace ee_test {

// One argument of a worked example, solve('key', name='text', name=number).
struct ExampleArgument {
    std::string name;
    std::string text;
    bool quoted = false;
};

std::vector<ExampleArgument> example_arguments(std::string_view example);

// Where each number of an input's text stands, as (position, length): each entry of a list or matrix,
// each element's value in a netlist.
std::vector<std::pair<std::size_t, std::size_t>> number_places(const ExampleArgument& argument);
std::size_t number_count(const ExampleArgument& argument);

// "1000 ohm" moved to "1e30 ohm"; a bare number stays a bare number. entry: which number of a list.
ExampleArgument moved_argument(ExampleArgument argument, std::string_view value, std::size_t entry);

std::string request_json(std::string_view key, const std::vector<ExampleArgument>& arguments);

// Numbers, each entry of a list or matrix of numbers, and each element's value in a netlist; whole-number
// inputs (bits, minterms) are not among them.
bool is_walked(const tn::Procedure& procedure, std::string_view symbol);

// Numbers as the answer read them in SI units, bare numbers as given, lists as their entries, texts whole.
ReferenceInputs reference_inputs(const tn::JsonValue& answer, const tn::Procedure& procedure,
                                 const std::vector<ExampleArgument>& arguments);

const ReferenceValue* find_reference(const ReferenceOutputs& outputs, std::string_view symbol);

// Every number of a solved answer, each entry of a list as symbol[k]; texts and truth values are not numbers.
std::vector<std::pair<std::string, const tn::JsonValue*>> solved_numbers(const tn::JsonValue& answer);

// What is wrong with an answer that is not SOLVED: any outcome but a refusal, a refusal without the
// capability's name or with a sentence of no rule, a range sentence untrue of the output it names.
// reference: the formulas' values, or none for a capability without them.
std::vector<std::string> unsolved_faults(const tn::Procedure& procedure, const tn::JsonValue& answer,
                                         const ReferenceOutputs* reference);

}  // namespace ee_test
