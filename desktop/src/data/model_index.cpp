// The index is read from the JSON tree into records, each known key once and
// unknown keys passed over; an index that does not read leaves its model
// without capabilities, and the log says why.
#include "data/model_index.hpp"

#include <fmt/format.h>
#include <array>
#include <memory>
#include <mutex>
#include <type_traits>

#include "data/model_id.hpp"
#include "ee/subject.hpp"
#include "log/log.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

// A model's place in this array is the position that model_row_position() returns and
// load_model_index() takes, and the array's length sets the number of index cells. The catalogue
// keeps only entries whose id is found here.
constexpr std::array<ModelRow, 1> built_in_rows{{
    {model_id, &ee::subject_model, &ee::model_index_text},
}};

using Status = tn::Result<void, std::string>;
using tn::JsonValue;

// The message names a field or record, not a line and column, since the readers below work on a
// tree that is already parsed.
tn::Unexpected<std::string> wrong_type(std::string_view where, std::string_view expected) {
    return tn::unexpected(fmt::format("invalid type at {}, expected {}", where, expected));
}

Status read_text(const JsonValue& v, std::string& out, std::string_view where) {
    if (!v.is_string()) return wrong_type(where, "a string");
    out = v.as_string();
    return {};
}

// A record's members: each known key once, unknown keys read over. An array
// holds the fields' values in declaration order; missing ones keep their default.
template <class Record>
struct Field {
    std::string_view name;
    // A plain function pointer, which is why the lambdas in the tables capture nothing.
    Status (*read)(const JsonValue&, Record&);
};

// The first `required` fields of the table must be present and the rest may be absent, so the
// required ones have to stand at the front. In the array form a short array is enough if it covers
// them: with required 1, an array of one string sets the first field alone.
template <class Record, std::size_t N>
Status read_record(const JsonValue& v, Record& record, std::string_view name,
                   const std::array<Field<Record>, N>& fields, std::size_t required) {
    std::array<bool, N> seen{};
    if (v.is_array()) {
        if (v.items().size() > N)
            return tn::unexpected(fmt::format("trailing characters in struct {} with {} elements", name, N));
        for (std::size_t i = 0; i < v.items().size(); ++i) {
            TN_TRY(fields[i].read(v.items()[i], record));
            seen[i] = true;
        }
    } else if (v.is_object()) {
        for (const tn::JsonMember& m : v.members()) {
            // A key that matches no name falls through the loop and its value is ignored, whatever
            // its type.
            for (std::size_t i = 0; i < N; ++i) {
                if (fields[i].name != m.key) continue;
                // A known field given twice fails the record, whereas read_map() lets the later
                // entry win.
                if (seen[i])
                    return tn::unexpected(fmt::format("duplicate field `{}` in struct {}", m.key, name));
                seen[i] = true;
                TN_TRY(fields[i].read(m.value, record));
            }
        }
    } else {
        return wrong_type(name, fmt::format("struct {}", name));
    }
    for (std::size_t i = 0; i < required; ++i)
        if (!seen[i])
            return tn::unexpected(fmt::format("missing field `{}` in struct {}", fields[i].name, name));
    return {};
}

// JSON values have no default; every other element type does.
template <class T>
T empty_value() {
    if constexpr (std::is_same_v<T, JsonValue>)
        return JsonValue::null();
    else
        return T{};
}

template <class T>
Status read_list(const JsonValue& v, std::vector<T>& out, std::string_view where,
                 Status (*item)(const JsonValue&, T&)) {
    if (!v.is_array()) return wrong_type(where, "a sequence");
    out.clear();
    for (const JsonValue& e : v.items()) {
        // The element is added before it is read, so that item can fill it in place; an error
        // leaves a partial list, which is dropped with the whole index.
        out.push_back(empty_value<T>());
        TN_TRY(item(e, out.back()));
    }
    return {};
}

// A later duplicate key replaces the earlier value.
template <class T>
Status read_map(const JsonValue& v, std::unordered_map<std::string, T>& out, std::string_view where,
                Status (*item)(const JsonValue&, T&)) {
    if (!v.is_object()) return wrong_type(where, "a map");
    out.clear();
    for (const tn::JsonMember& m : v.members()) {
        // Read into a local first, so that an entry which fails never enters the map.
        T value = empty_value<T>();
        TN_TRY(item(m.value, value));
        out.insert_or_assign(m.key, std::move(value));
    }
    return {};
}

// Turns a JSON null into an empty optional, so users of the field test for one kind of absence and
// need not look for a null tree.
std::optional<JsonValue> tree_or_none(const JsonValue& v) {
    if (v.is_null()) return std::nullopt;
    return v;
}

// A run is [text, style], with exactly two items and the style a whole number from 0 to 255.
Status read_run(const JsonValue& v, EquationRun& run) {
    if (!v.is_array() || v.items().size() != 2) return wrong_type("eq", "a tuple of size 2");
    TN_TRY(read_text(v.items()[0], run.text, "eq"));
    const JsonValue& style = v.items()[1];
    const auto code = style.is_number() ? tn::json_number_to_i64(style.number_text()) : std::nullopt;
    // The range is tested before the cast, which would otherwise wrap: 256 would become 0 without
    // an error.
    if (!code || *code < 0 || *code > 255) return wrong_type("eq", "u8");
    run.style = static_cast<std::uint8_t>(*code);
    return {};
}

Status read_pair(const JsonValue& v, std::pair<std::string, std::string>& pair) {
    if (!v.is_array() || v.items().size() != 2) return wrong_type("example", "a tuple of size 2");
    TN_TRY(read_text(v.items()[0], pair.first, "example"));
    return read_text(v.items()[1], pair.second, "example");
}

Status read_output(const JsonValue& v, Output& out) {
    static constexpr std::array<Field<Output>, 3> fields{{
        {"symbol", [](const JsonValue& x, Output& o) { return read_text(x, o.symbol, "symbol"); }},
        {"meaning", [](const JsonValue& x, Output& o) { return read_text(x, o.meaning, "meaning"); }},
        {"unit", [](const JsonValue& x, Output& o) { return read_text(x, o.unit, "unit"); }},
    }};
    // None of the fields is required, so {} and [] both read as an output with its default values.
    return read_record(v, out, "Output", fields, 0);
}

Status read_explain(const JsonValue& v, Explain& out) {
    // The key "short" is a C++ keyword and cannot name a member, hence short_text.
    static constexpr std::array<Field<Explain>, 2> fields{{
        {"short", [](const JsonValue& x, Explain& e) { return read_text(x, e.short_text, "short"); }},
        {"standard", [](const JsonValue& x, Explain& e) { return read_text(x, e.standard, "standard"); }},
    }};
    return read_record(v, out, "Explain", fields, 0);
}

Status read_any(const JsonValue& v, JsonValue& out) {
    out = v;
    return {};
}
// In a list, a null still takes up an element, as an empty optional, so the entries after it keep
// their positions.
Status read_optional_tree(const JsonValue& v, std::optional<JsonValue>& out) {
    out = tree_or_none(v);
    return {};
}

// Declaration order, which is also the order of a record written as an array.
Status read_cap(const JsonValue& v, CapData& cap) {
    static constexpr std::array<Field<CapData>, 11> fields{{
        {"name", [](const JsonValue& x, CapData& c) { return read_text(x, c.name, "name"); }},
        {"kind", [](const JsonValue& x, CapData& c) { return read_text(x, c.kind, "kind"); }},
        {"purpose", [](const JsonValue& x, CapData& c) { return read_text(x, c.purpose, "purpose"); }},
        {"eq", [](const JsonValue& x, CapData& c) { return read_list(x, c.eq, "eq", read_run); }},
        {"math",
         [](const JsonValue& x, CapData& c) -> Status {
             c.math = tree_or_none(x);
             return {};
         }},
        {"conditions",
         [](const JsonValue& x, CapData& c) { return read_list(x, c.conditions, "conditions", read_any); }},
        {"cond_math", [](const JsonValue& x,
                         CapData& c) { return read_list(x, c.cond_math, "cond_math", read_optional_tree); }},
        {"outputs",
         [](const JsonValue& x, CapData& c) { return read_list(x, c.outputs, "outputs", read_output); }},
        {"question", [](const JsonValue& x, CapData& c) { return read_text(x, c.question, "question"); }},
        {"target",
         [](const JsonValue& x, CapData& c) -> Status {
             // Null clears the target, so it reads the same as a null left out; any other value
             // must be a string.
             if (x.is_null()) {
                 c.target.reset();
                 return {};
             }
             // read_text() writes into an existing string, so one is created before the call.
             c.target.emplace();
             return read_text(x, *c.target, "target");
         }},
        {"example",
         [](const JsonValue& x, CapData& c) { return read_map(x, c.example, "example", read_pair); }},
    }};
    // read_record() would refuse an empty array too, but as a missing `name`; this gives the
    // length as the reason. An empty object does get the missing field message.
    if (v.is_array() && v.items().empty())
        return tn::unexpected(std::string("invalid length 0, expected struct CapData with 11 elements"));
    // Only the name is required; the other ten fields keep their defaults when absent.
    return read_record(v, cap, "CapData", fields, 1);
}

Status read_index(const JsonValue& v, ModelIndex& index) {
    static constexpr std::array<Field<ModelIndex>, 6> fields{{
        {"id", [](const JsonValue& x, ModelIndex& m) { return read_text(x, m.id, "id"); }},
        {"display", [](const JsonValue& x, ModelIndex& m) { return read_text(x, m.display, "display"); }},
        {"caps", [](const JsonValue& x, ModelIndex& m) { return read_map(x, m.caps, "caps", read_cap); }},
        {"dist", [](const JsonValue& x, ModelIndex& m) { return read_text(x, m.dist, "dist"); }},
        {"version", [](const JsonValue& x, ModelIndex& m) { return read_text(x, m.version, "version"); }},
        {"explain",
         [](const JsonValue& x, ModelIndex& m) { return read_map(x, m.explain, "explain", read_explain); }},
    }};
    // read_record() would also accept an array, which is not allowed for the index itself, so that
    // form is turned away first.
    if (!v.is_object()) return wrong_type("ModelIndex", "struct ModelIndex");
    // id, display and caps are required; dist, version and explain may be absent.
    return read_record(v, index, "ModelIndex", fields, 3);
}

// The index is written once, under its flag, and only read afterwards. A once_flag can be neither
// copied nor moved, so the cells are built in place and stay there.
struct IndexCell {
    std::once_flag once;
    ModelIndex index;
};

}  // namespace

// The span refers to a constant with static storage, so it stays valid for the whole run.
std::span<const ModelRow> model_rows() {
    return built_in_rows;
}

// The parameter hides the constant model_id inside this function; the comparison is with the
// caller's id. An id that is not built in gives nullopt.
std::optional<std::size_t> model_row_position(std::string_view model_id) {
    for (std::size_t i = 0; i < built_in_rows.size(); ++i)
        if (built_in_rows[i].id == model_id) return i;
    return std::nullopt;
}

// Works in two stages: the text becomes a JSON tree, then the tree becomes records. Either failure
// returns only an error, never a partly filled index.
tn::Result<ModelIndex, std::string> model_index_read(std::string_view text) {
    const auto doc = tn::json_parse(text);
    if (!doc) return tn::unexpected(std::string("the text is not one JSON document"));
    ModelIndex index;
    TN_TRY(read_index(*doc, index));
    return index;
}

// Turns a failed read into an empty index after logging it, so the caller gets an ordinary value
// in both cases.
ModelIndex model_index_or_empty(std::string_view text) {
    auto index = model_index_read(text);
    if (!index) {
        // The model then has no capabilities: without this line nobody could tell why.
        append_log(fmt::format("the model index could not be read: {}", index.error()));
        return {};
    }
    return std::move(*index);
}

const ModelIndex& load_model_index(std::size_t position) {
    // The cells are created on the first call, which the language guarantees happens once even
    // between threads. They are never deleted, so a returned reference stays usable even while
    // other static objects are destroyed at exit.
    static auto* const cells =
        new std::array<IndexCell, built_in_rows.size()>();  // lives to the process's end
    // Checked before the cell is touched; with one model, position 0 is valid and position 1
    // panics.
    if (position >= cells->size())
        throw tn::Panic(
            fmt::format("model index position {} is out of range for {} models", position, cells->size()));
    IndexCell& cell = (*cells)[position];
    // Each cell has its own flag, so a model is read when first asked for. A failed read returns
    // normally and sets the flag: the empty index is kept and not tried again, unlike
    // load_catalogue(), where the panic leaves the flag unset.
    std::call_once(cell.once, [&] { cell.index = model_index_or_empty(built_in_rows[position].index()); });
    return cell.index;
}

}  // namespace torven
