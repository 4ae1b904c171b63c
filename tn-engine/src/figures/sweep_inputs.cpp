// The declared inputs of a capability as the planner describes them, and the
// numbers of a request that a re-solve can move: whole number inputs, entries of
// vectors and matrices, and numbers written inside texts.
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "coerce/coerce.hpp"
#include "figures/figure_plan.hpp"
#include "figures/figure_texts.hpp"
#include "figures/sweep_inputs.hpp"
#include "pack/pack.hpp"
#include "tn/ascii_text.hpp"
#include "tn/figure.hpp"
#include "tn/figure_kit.hpp"
#include "tn/find_by_key.hpp"
#include "tn/format.hpp"

namespace tn {

namespace {

// Turns a request into a short list of numbers that a re-solve can vary. collect_all finds the
// descriptor of each input and passes both to the collector for its type; the collectors fill the
// three lists of a Collected, merged picks from them, and collect_sweep_inputs drops node names
// and cuts the list to the solves left. An input that can't be read or is too large is skipped
// without an error, so the result may be empty. Each cut keeps the front of a list, so the order
// of the request's inputs decides which numbers survive. input_descriptors builds descriptors from
// the pack on a separate path.
constexpr std::size_t most_sweep_inputs = 10;
constexpr std::size_t most_added_entries = 8;
constexpr std::size_t most_vector_entries = 64;
constexpr std::size_t swept_vector_entries = 6;
constexpr std::size_t most_matrix_entries = 400;
constexpr std::size_t swept_matrix_entries = 4;
constexpr std::size_t most_text_bytes = 400;
constexpr std::size_t most_text_digits = 6;
constexpr std::size_t most_text_numbers = 2;
constexpr std::size_t most_edges_read = 200;
constexpr double largest_integer_input = 1e15;

std::string si_unit_of(const Pack& pack, const std::string& kind) {
    // An unknown kind also gives an empty unit, so a caller can't tell it from a plain number.
    if (kind == "number") return "";
    const auto it = pack.kinds.find(kind);
    return it == pack.kinds.end() ? "" : it->second.unit;
}

InputDescriptor descriptor_of(const Pack& pack, const InputSpec& spec) {
    InputDescriptor d;
    if (spec.min) d.min = spec.min->value;
    if (spec.max) d.max = spec.max->value;
    // The descriptor points into the pack, so it is valid only while the pack and its inputs stay
    // in place. Vectors, matrices and edges are skipped later if this pointer is null.
    d.spec = &spec;
    d.symbol = spec.symbol;
    d.meaning = spec.meaning;
    d.type = std::string(input_type_name(spec.type));
    d.si_unit = si_unit_of(pack, spec.kind);
    d.choices = spec.type == InputType::Boolean ? std::vector<std::string>{"true", "false"} : spec.choices;
    d.label = d.meaning.empty() ? d.symbol : d.meaning;
    return d;
}

InputDescriptor descriptor_of(const Pack& pack, const RelationSymbol& symbol) {
    InputDescriptor d;
    // Both sign rules become the same lower bound of 0. The type, spec and choices keep their
    // InputDescriptor defaults, since a relation symbol has no InputSpec to take them from.
    if (symbol.sign == SignRule::Positive || symbol.sign == SignRule::Nonnegative) d.min = 0.0;
    d.symbol = symbol.name;
    d.meaning = symbol.desc;
    d.si_unit = si_unit_of(pack, symbol.kind);
    d.label = d.meaning.empty() ? d.symbol : d.meaning;
    return d;
}

// Kept as three lists because merged ranks them: numbers come first, entries fill the places left,
// and matrix entries count only when the other two gave nothing.
struct Collected {
    std::vector<SweepInput> numbers;  // whole number and integer inputs
    std::vector<SweepInput> entries;  // vector entries and numbers inside texts
    std::vector<SweepInput> matrix;   // matrix entries
};

SweepInput whole_input(const NamedInput& input, const InputDescriptor& d) {
    SweepInput s;
    s.input_name = input.name;
    s.label = d.label;
    s.min = d.min;
    s.max = d.max;
    return s;
}

void collect_number(const NamedInput& input, const InputDescriptor& d, Collected& out) {
    const auto text = input_value_text(input.value);
    if (!text) return;
    const auto read = number_with_unit(*text);
    if (!read) return;
    SweepInput s = whole_input(input, d);
    s.value = read->number;
    // The value isn't converted here, so value and unit must stay the pair that was read; the
    // declared unit steps in only when the user wrote none.
    s.unit = read->unit.empty() ? d.si_unit : read->unit;
    out.numbers.push_back(std::move(s));
}

void collect_integer(const NamedInput& input, const InputDescriptor& d, Collected& out) {
    const auto text = input_value_text(input.value);
    if (!text) return;
    const auto read = number_with_unit(*text);
    if (!read || !read->unit.empty()) return;
    const double v = read->number;
    // A double holds each whole number up to 1e15 exactly, so the test for a fraction is reliable
    // in this range. NaN is refused too, as it is unequal to its own truncation.
    if (std::fabs(v) > largest_integer_input || v != std::trunc(v)) return;
    SweepInput s = whole_input(input, d);
    s.value = v;
    s.is_integer = true;
    out.numbers.push_back(std::move(s));
}

void collect_text(const NamedInput& input, Collected& out) {
    const auto text = input_value_text(input.value);
    if (!text || text->size() > most_text_bytes) return;
    // Assignments and formulas are material for the truth table, which uses the same two readers;
    // their digits are truth values, not quantities to vary.
    if (parse_assignments(*text) || expression_variables(*text)) return;
    for (const TextNumber& n : text_numbers(*text)) {
        SweepInput s;
        s.input_name = input.name;
        s.label = fmt::format("the number {} in {} ({})", i64_to_decimal(static_cast<std::int64_t>(n.value)),
                              input.name, ellipsize(*text, 24));
        s.value = n.value;
        s.min = 0.0;
        s.is_integer = true;
        // The full text travels with the offsets so that the digits can later be replaced in
        // place. In "R1 a b 100" the number starts at byte 7 and the rest of the text at byte 10.
        s.text_template = *text;
        s.prefix_end = n.start;
        s.suffix_start = n.end;
        out.entries.push_back(std::move(s));
    }
}

SweepInput entry_input(const NamedInput& input, const InputDescriptor& d, std::vector<double> values,
                       std::size_t i) {
    SweepInput s;
    s.is_element = true;
    s.entry_index = i;
    s.input_name = input.name;
    s.unit = d.si_unit;
    // Read the entry before the next line moves the list away. Each SweepInput owns a copy of the
    // whole input, because changing one entry means writing all of them back.
    s.value = values[i];
    s.list_values = std::move(values);
    return s;
}

void collect_vector(const NamedInput& input, const InputDescriptor& d, Collected& out) {
    if (d.spec == nullptr) return;
    auto typed = coerce_input(*d.spec, input.value);
    if (!typed) return;
    const auto* values = std::get_if<std::vector<double>>(&*typed);
    // A vector of more than 64 entries is dropped whole, while one of 10 entries offers its first
    // 6, each carrying all 10 values.
    if (values == nullptr || values->empty() || values->size() > most_vector_entries) return;
    for (std::size_t i = 0; i < std::min(values->size(), swept_vector_entries); ++i) {
        SweepInput s = entry_input(input, d, *values, i);
        s.label = fmt::format("{}, entry {}", d.label, i + 1);
        out.entries.push_back(std::move(s));
    }
}

void collect_matrix(const NamedInput& input, const InputDescriptor& d, Collected& out) {
    if (d.spec == nullptr) return;
    auto typed = coerce_input(*d.spec, input.value);
    if (!typed) return;
    const auto* rows = std::get_if<TypedMatrix>(&*typed);
    if (rows == nullptr || rows->empty()) return;
    const std::size_t columns = rows->front().size();
    if (rows->size() * columns > most_matrix_entries) return;
    std::vector<double> flat;
    for (const auto& row : *rows) flat.insert(flat.end(), row.begin(), row.end());
    for (std::size_t i = 0; i < std::min(flat.size(), swept_matrix_entries); ++i) {
        SweepInput s = entry_input(input, d, flat, i);
        // The flat index is turned back into a position by the first row's length: with 3 columns,
        // index 3 gives 3 / 3 + 1 = row 2 and 3 % 3 + 1 = column 1.
        s.label = fmt::format("{}, row {} column {}", d.label, i / columns + 1, i % columns + 1);
        s.is_matrix = true;
        s.row_width = columns;
        out.matrix.push_back(std::move(s));
    }
}

bool is_element_separator(char c) {
    return c == ';' || c == ',' || c == '\n';
}

const InputDescriptor* descriptor_named(std::span<const InputDescriptor> descriptors, std::string_view name) {
    for (const InputDescriptor& d : descriptors)
        if (d.symbol == name) return &d;
    return nullptr;
}

Collected collect_all(const FigurePlan& plan) {
    Collected out;
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* d = descriptor_named(plan.descriptors, input.name);
        // Inputs without a descriptor, and types not named below such as edges, offer nothing to
        // sweep.
        if (d == nullptr) continue;
        if (d->type == "number")
            collect_number(input, *d, out);
        else if (d->type == "integer")
            collect_integer(input, *d, out);
        else if (d->type == "text")
            collect_text(input, out);
        else if (d->type == "vector")
            collect_vector(input, *d, out);
        else if (d->type == "matrix")
            collect_matrix(input, *d, out);
    }
    return out;
}

std::vector<SweepInput> merged(Collected c) {
    std::vector<SweepInput>& a = c.numbers;
    // Without this test the unsigned subtraction below would wrap once there are more than 10
    // numbers. With 3 numbers and 12 entries, min(8, 7, 12) adds 7; with no numbers it adds 8.
    if (a.size() < most_sweep_inputs) {
        const std::size_t add =
            std::min({most_added_entries, most_sweep_inputs - a.size(), c.entries.size()});
        std::move(c.entries.begin(), c.entries.begin() + static_cast<std::ptrdiff_t>(add),
                  std::back_inserter(a));
    }
    // Tested after the entries were added, so a single number or entry is enough to leave the
    // matrix out.
    std::vector<SweepInput>& k = a.empty() ? c.matrix : a;
    if (k.size() > most_sweep_inputs) k.resize(most_sweep_inputs);
    // The reference names a list inside the by-value parameter, so without the move it would be
    // copied.
    return std::move(k);
}

}  // namespace

std::vector<InputDescriptor> input_descriptors(const SubjectModel& model, std::string_view key) {
    std::vector<InputDescriptor> out;
    if (!model.pack) return out;
    const Pack& pack = *model.pack;
    // Procedures are searched first, so a key found in both tables gives the procedure's inputs. A
    // missing pack or an unknown key gives an empty list.
    if (const Procedure* p = find_by_key(pack.procedures, key)) {
        for (const InputSpec& spec : p->inputs) out.push_back(descriptor_of(pack, spec));
        return out;
    }
    if (const Relation* r = find_by_key(pack.relations, key))
        for (const RelationSymbol& symbol : r->symbols) out.push_back(descriptor_of(pack, symbol));
    return out;
}

std::vector<TextNumber> text_numbers(std::string_view text) {
    // Only the value of an element is a quantity: the last blank-separated word
    // of an element, after its name and nodes. A text that is one word (a node
    // name, a bit pattern, digits in another base) holds no quantity at all.
    std::vector<TextNumber> out;
    std::size_t begin = 0;
    while (begin < text.size() && out.size() < most_text_numbers) {
        std::size_t stop = begin;
        while (stop < text.size() && !is_element_separator(text[stop])) ++stop;
        std::size_t words = 0;
        // Starting both marks at the end of the element leaves an empty word when it holds only
        // blanks; the check below needs that, because all_of is true for an empty range.
        std::size_t last = stop;
        std::size_t last_end = stop;
        for (std::size_t i = begin; i < stop;) {
            if (ascii_is_space(text[i])) {
                ++i;
                continue;
            }
            last = i;
            while (i < stop && !ascii_is_space(text[i])) ++i;
            last_end = i;
            ++words;
        }
        const bool digits_only =
            last < last_end && std::all_of(text.begin() + static_cast<std::ptrdiff_t>(last),
                                           text.begin() + static_cast<std::ptrdiff_t>(last_end),
                                           [](char c) { return ascii_is_digit(c); });
        // In "R1 a b 100; load" the first element gives 100 and the second, a lone word, gives
        // nothing. A word such as 1.5, -3 or 10k fails the digit test as a whole.
        if (words >= 2 && digits_only && last_end - last <= most_text_digits) {
            double value = 0.0;
            for (std::size_t j = last; j < last_end; ++j) value = value * 10.0 + (text[j] - '0');
            out.push_back({value, last, last_end});
        }
        begin = stop + 1;
    }
    return out;
}

std::vector<std::string> edge_node_names(const FigurePlan& plan) {
    std::vector<std::string> names;
    auto add = [&](const std::string& name) {
        // A linear search instead of a sorted set, because the names must keep the order in which
        // they first appear.
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
    };
    for (const NamedInput& input : plan.inputs) {
        const InputDescriptor* d = descriptor_named(plan.descriptors, input.name);
        if (d == nullptr || d->type != "edges" || d->spec == nullptr) continue;
        auto typed = coerce_input(*d->spec, input.value);
        if (!typed) continue;
        const auto* edges = std::get_if<std::vector<Edge>>(&*typed);
        if (edges == nullptr) continue;
        // The limit holds for each edges input on its own; edges past the first 200 add no names.
        for (std::size_t e = 0; e < std::min(edges->size(), most_edges_read); ++e) {
            add((*edges)[e].u);
            add((*edges)[e].v);
        }
    }
    return names;
}

std::vector<SweepInput> collect_sweep_inputs(const FigurePlan& plan, std::uint64_t remaining) {
    std::vector<SweepInput> k = merged(collect_all(plan));
    const bool has_edges = std::any_of(plan.descriptors.begin(), plan.descriptors.end(),
                                       [](const InputDescriptor& d) { return d.type == "edges"; });
    if (has_edges) {
        const std::vector<std::string> nodes = edge_node_names(plan);
        // Runs after merged has applied its limits, so a place freed here isn't refilled from the
        // numbers that were cut.
        std::erase_if(k, [&](const SweepInput& s) { return !keep_sweep_input(nodes, plan.descriptors, s); });
    }
    // A tenth of the solves left, but at least one input: 57 left keep 5 inputs, and 0 to 19 left
    // keep 1.
    const std::uint64_t keep = std::max<std::uint64_t>(1, remaining / 10);
    if (k.size() > keep) k.resize(static_cast<std::size_t>(keep));
    return k;
}

}  // namespace tn
