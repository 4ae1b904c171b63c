// The walks' shared reading of the worked examples and of the refusals.
#include "example_walk.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cfloat>
#include <iterator>
#include <regex>

namespace ee_test {

namespace {

// The number lexemes of an input's text, where each entry of a list or matrix stands: "10, 20" and
// "[[0.5, -0.25], [-0.25, 0.75]]" alike.
const std::regex number_lexeme(R"(-?\d+(\.\d+)?([eE][-+]?\d+)?)");

// A netlist's numbers are its elements' values, the last field of each: names and nodes hold digits too.
const std::regex netlist_value(R"((?:^|;)\s*\S+\s+\S+\s+\S+\s+([^\s;]+))");

// The refusals a moved input may meet: the range sentences, and the capabilities' own sentences about
// inputs that they do not accept.
const std::vector<std::regex>& refusal_sentences() {
    // Built once, on the first call; later calls return the same list without compiling the
    // expressions again.
    static const std::vector<std::regex> sentences = [] {
        std::vector<std::regex> all;
        // A pattern describes the sentence without the capability's name and the final full stop,
        // since unsolved_faults strips both. Neighbouring literals with no comma between them join
        // into one pattern: this is how the long ones are split, and a comma dropped between two
        // entries would fuse them silently. Plain strings are regular expressions here too, so
        // literal parentheses and bars need escaping.
        for (
            const char* pattern : {
                R"(with these inputs, .+ is beyond the range of numbers this program can represent \(about 1\.8e308\))",
                R"(with these inputs, \S+ comes out at about 1e-\d+( \S+)?, smaller than the smallest number this program can represent \(about 1e-308\): it is effectively zero)",
                R"(\S+ must be positive)",
                "power factors must be between 0 and 1",
                "the target power factor must be higher than the present one",
                "the input must be between 0 and Vref",
                R"(Vref is too small to divide into 2\^\d+ steps)",
                R"(\|G\(jw\)\| crosses 1 (nowhere|\d+ times): this capability needs exactly one gain crossover)",
                "the phase never reaches -180 degrees, so the gain margin is infinite: this capability needs "
                "exactly one phase crossover",
                R"(the gain at the phase crossover cannot be resolved: G\(s\) has a pole too close to the )"
                R"(imaginary axis there)",
                R"(G\(s\) has a pole on the imaginary axis at this frequency)",
                R"(a lead compensator has its zero below its pole \(p > z\))",
                R"(a zero appears in the first column of the Routh array \(a special case(: roots on or symmetric )"
                R"(about the imaginary axis)?\); this capability does not handle it)",
                "the closed loop is not stable, so there is no steady-state error",
                R"(the damping ratio must be between 0 and 1 \(an underdamped system\))",
                "the time must be zero or positive",
                "give one input resistor for every input voltage",
                "resistances must be positive",
                R"(without the Zener the load voltage would not reach Vz: the diode is not in breakdown \(no )"
                R"(regulation\))",
                "VGS does not exceed the threshold voltage: the transistor is off",
                "VDS < VGS - VTH: the transistor is in the triode region, not saturation",
                "the base-emitter junction is not forward biased: the transistor is cut off",
                "VCE would be below 0.2 V: the transistor is saturated and the active-region model does not apply",
                R"(the value is never reached: it must lie between V0 and Vf \(Vf itself only as t goes to infinity\))",
                "the initial and final values are equal: nothing changes",
                "at this time the oscillation has gone through too many cycles to compute its phase: give an "
                "earlier time",
                "the resistances differ by more than a factor of 1e15, beyond what this program can resolve: give "
                "resistances closer together",
            })
            all.emplace_back(pattern);
        return all;
    }();
    return sentences;
}

// regex_match asks for the whole sentence, so known wording with anything added around it is
// rejected: "R2 must be positive" passes, "R1 and R2 must be positive" does not.
bool is_refusal_sentence(std::string_view sentence) {
    return std::ranges::any_of(refusal_sentences(), [&](const std::regex& r) {
        return std::regex_match(sentence.begin(), sentence.end(), r);
    });
}

// A range sentence that names an output must be true of it.
std::vector<std::string> refusal_faults(std::string_view sentence, const ReferenceOutputs& reference) {
    static const std::regex beyond(R"(with these inputs, (\S+) is beyond the range.*)");
    static const std::regex below(R"(with these inputs, (\S+) comes out at about 1e-\d+.*)");
    // std::smatch works on std::string iterators; the sentence is a view, so the match type is
    // spelled out for its iterators.
    std::match_results<std::string_view::const_iterator> m;
    std::vector<std::string> faults;
    if (std::regex_match(sentence.begin(), sentence.end(), m, beyond)) {
        // A reference of 1e308 would fit a double and makes the sentence a fault. A symbol that
        // the reference lacks is passed over.
        if (const auto* expected = find_reference(reference, m[1].str()))
            if (abs(expected->value) <= Wide(DBL_MAX)) faults.push_back(m[1].str() + " is within the range");
    } else if (std::regex_match(sentence.begin(), sentence.end(), m, below)) {
        // DBL_MIN is the smallest normal double, about 2.2e-308. A reference of 1e-320 bears the
        // sentence out even though a subnormal could hold it; 1e-300 is a fault.
        if (const auto* expected = find_reference(reference, m[1].str()))
            if (Wide(DBL_MIN) <= abs(expected->value)) faults.push_back(m[1].str() + " is a normal number");
    }
    return faults;
}

}  // namespace

// Reads a call such as solve('voltage_divider', Vin='12 V', R1='1000 ohm') into Vin with "12 V"
// and R1 with "1000 ohm", both quoted. An example without a comma yields an empty list.
std::vector<ExampleArgument> example_arguments(std::string_view example) {
    std::vector<ExampleArgument> arguments;
    // The first comma ends the capability's key, which is skipped.
    std::size_t at = example.find(',');
    while (at != std::string_view::npos && at < example.size()) {
        at = example.find_first_not_of(", ", at);
        const std::size_t eq = example.find('=', at);
        // After the last argument, at stands on the closing parenthesis and no '=' follows, which
        // ends the loop here.
        if (at == std::string_view::npos || eq == std::string_view::npos) break;
        ExampleArgument argument{std::string(example.substr(at, eq - at)), {}, false};
        const char open = example[eq + 1];
        std::size_t end = 0;
        if (open == '\'' || open == '"') {
            // The same quote character closes the text, so commas, '=' and the other kind of quote
            // may stand inside. Escapes are not read.
            end = example.find(open, eq + 2);
            argument.text = example.substr(eq + 2, end - eq - 2);
            argument.quoted = true;
            ++end;
        } else {
            // A bare value ends at the first comma, so a list has to be quoted to stay in one
            // piece.
            end = example.find_first_of(",)", eq + 1);
            argument.text = example.substr(eq + 1, end - eq - 1);
        }
        arguments.push_back(std::move(argument));
        at = end;
    }
    return arguments;
}

// Offset and length of each number in the text: "[[0.5, -0.25]]" gives (2, 3) and (7, 5). In the
// netlist "V1 1 0 10" the value alone counts, giving (7, 2).
std::vector<std::pair<std::size_t, std::size_t>> number_places(const ExampleArgument& argument) {
    std::vector<std::pair<std::size_t, std::size_t>> places;
    const bool netlist = argument.name == "netlist";
    for (auto it = std::sregex_iterator(argument.text.begin(), argument.text.end(),
                                        netlist ? netlist_value : number_lexeme);
         it != std::sregex_iterator(); ++it) {
        // Group 1 is the value field of a netlist element; group 0 is the whole match.
        const int group = netlist ? 1 : 0;
        places.emplace_back(static_cast<std::size_t>(it->position(group)),
                            static_cast<std::size_t>(it->length(group)));
    }
    return places;
}

// Replaces one number and keeps the text around it, units included: entry 1 of "10, 20" with
// "1e300" gives "10, 1e300". The argument is a copy, so the caller's stays as it was. entry must
// be below number_count, as the index is not checked.
ExampleArgument moved_argument(ExampleArgument argument, std::string_view value, std::size_t entry) {
    // The pair is copied out because the vector it comes from is gone after this statement.
    const auto [at, length] = number_places(argument)[entry];
    argument.text.replace(at, length, value);
    return argument;
}

std::size_t number_count(const ExampleArgument& argument) {
    return number_places(argument).size();
}

// Quoted arguments become JSON strings; bare ones are pasted as they stand, so their text must
// already be valid JSON, such as 50 or 1e160.
std::string request_json(std::string_view key, const std::vector<ExampleArgument>& arguments) {
    std::string inputs;
    for (const ExampleArgument& argument : arguments) {
        if (!inputs.empty()) inputs += ',';
        tn::json_append_string(inputs, argument.name);
        inputs += ':';
        if (argument.quoted)
            tn::json_append_string(inputs, argument.text);
        else
            inputs += argument.text;
    }
    // The key goes in without escaping, so it must hold no quotes or backslashes. A null target
    // leaves the choice of output to the capability.
    return R"({"key":")" + std::string(key) + R"(","inputs":{)" + inputs + R"(},"target":null})";
}

bool is_walked(const tn::Procedure& procedure, std::string_view symbol) {
    const auto spec = std::ranges::find(procedure.inputs, symbol, &tn::InputSpec::symbol);
    if (spec == procedure.inputs.end()) return false;
    // A netlist is admitted by its symbol, whatever its declared type.
    if (spec->type == tn::InputType::Number || symbol == "netlist") return true;
    const bool list = spec->type == tn::InputType::Vector || spec->type == tn::InputType::Matrix;
    return list && procedure.key != "minterms_to_sop";
}

// Gathers the inputs for the reference calculation: numbers from the answer's si where it has
// them, since those are already converted, and the rest from the example's text.
ReferenceInputs reference_inputs(const tn::JsonValue& answer, const tn::Procedure& procedure,
                                 const std::vector<ExampleArgument>& arguments) {
    ReferenceInputs in;
    if (const tn::JsonValue* si = answer.find("si"))
        for (const tn::JsonValue& pair : si->items())
            in.numbers[pair.items()[0].as_string()] =
                tn::json_number_to_double(pair.items()[1].number_text());
    for (const ExampleArgument& argument : arguments) {
        const auto spec = std::ranges::find(procedure.inputs, argument.name, &tn::InputSpec::symbol);
        if (spec != procedure.inputs.end() &&
            (spec->type == tn::InputType::Vector || spec->type == tn::InputType::Matrix)) {
            // A matrix is flattened row by row: "[[1, 2], [3, 4]]" becomes 1, 2, 3, 4. Units in
            // the text are not applied.
            std::vector<double>& entries = in.lists[argument.name];
            for (auto it = std::sregex_iterator(argument.text.begin(), argument.text.end(), number_lexeme);
                 it != std::sregex_iterator(); ++it)
                entries.push_back(tn::json_number_to_double(it->str()));
        } else if (argument.quoted) {
            // A number typed with its unit lands here too, as text, beside its converted value in
            // numbers.
            in.texts[argument.name] = argument.text;
        } else if (!in.numbers.contains(argument.name)) {
            in.numbers[argument.name] = tn::json_number_to_double(argument.text);
        }
    }
    return in;
}

// The pointer leads into outputs and is valid as long as they are; null means the symbol is
// absent.
const ReferenceValue* find_reference(const ReferenceOutputs& outputs, std::string_view symbol) {
    for (const auto& [name, value] : outputs)
        if (name == symbol) return &value;
    return nullptr;
}

// Flattens the values list into named numbers: an array x of two gives x[0] and x[1], an object
// gives x[key]. The pointers lead into answer, which must outlive them.
std::vector<std::pair<std::string, const tn::JsonValue*>> solved_numbers(const tn::JsonValue& answer) {
    std::vector<std::pair<std::string, const tn::JsonValue*>> numbers;
    // find is dereferenced unchecked, so the answer must have a values list, as solved ones do.
    for (const tn::JsonValue& triple : answer.find("values")->items()) {
        const std::string& symbol = triple.items()[0].as_string();
        const tn::JsonValue& value = triple.items()[1];
        // Texts such as the unit entry "uF" are no numbers to compare.
        if (value.is_string() || value.is_bool()) continue;
        if (value.is_object()) {
            for (const auto& member : value.members())
                numbers.emplace_back(symbol + "[" + member.key + "]", &member.value);
            continue;
        }
        if (!value.is_array()) {
            numbers.emplace_back(symbol, &value);
            continue;
        }
        for (std::size_t k = 0; k < value.items().size(); ++k)
            numbers.emplace_back(fmt::format("{}[{}]", symbol, k), &value.items()[k]);
    }
    return numbers;
}

// An empty result means the refusal is acceptable. Another outcome, INTERNAL_ERROR included, is a
// fault in itself.
std::vector<std::string> unsolved_faults(const tn::Procedure& procedure, const tn::JsonValue& answer,
                                         const ReferenceOutputs* reference) {
    const std::string outcome = answer.find("outcome")->as_string();
    const std::string& message = answer.find("message")->as_string();
    if (outcome != "INVALID_INPUT") return {outcome + ": " + message};
    const std::string prefix = procedure.name + ": ";
    if (!message.starts_with(prefix) || !message.ends_with('.'))
        return {"refused without the name: " + message};
    // "Current divider: R2 must be positive." becomes "R2 must be positive". The prefix ends in a
    // space, so a message that also ends in a full stop is longer than it and the length cannot
    // wrap below zero.
    const std::string_view sentence =
        std::string_view(message).substr(prefix.size(), message.size() - prefix.size() - 1);
    if (!is_refusal_sentence(sentence)) return {"refused with a sentence of no rule: " + message};
    // Without a reference the wording alone is judged, not whether the named output is really out
    // of range.
    if (reference == nullptr) return {};
    return refusal_faults(sentence, *reference);
}

}  // namespace ee_test
