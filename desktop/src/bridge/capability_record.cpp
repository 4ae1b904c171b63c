// The pack's declarations are read once, after the engine's own reading of the
// same document; a record copies them and adds the worked example's values.
#include "bridge/capability_record.hpp"

#include <algorithm>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "data/model_id.hpp"
#include "data/model_index.hpp"
#include "ee/subject.hpp"
#include "tn/json_text.hpp"

namespace torven {

namespace {

using tn::JsonValue;

// What the records read of the model pack: declared inputs, formula symbols and
// the kinds' units, taken once from the same document the engine reads.
struct PackDeclarations {
    // fields and kinds run in parallel: both readers push to them together, so kinds[i] belongs to
    // fields[i]. fill_values walks one by the length of the other, so an entry added to one alone
    // would shift the units or read past the end.
    struct Declared {
        std::string key;
        std::string target;              // a formula's own target; empty for a procedure
        std::vector<InputField> fields;  // value texts still empty
        std::vector<std::string> kinds;  // per field
    };
    std::vector<Declared> formulas;
    std::vector<Declared> procedures;
    std::unordered_map<std::string, std::string> kind_units;
};

// A missing member or one that is not an array gives an empty list, and elements that are not
// strings are dropped, so the result can be shorter than the array.
std::vector<std::string> text_list_member(const JsonValue& v, std::string_view key) {
    std::vector<std::string> out;
    const JsonValue* m = v.is_object() ? v.find(key) : nullptr;
    if (m == nullptr || !m->is_array()) return out;
    for (const JsonValue& item : m->items())
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// The target stays empty and load_capability never reads it for a procedure. Without an inputs
// array the entry keeps its key and no fields, and the capability still opens.
PackDeclarations::Declared read_procedure(const JsonValue& p) {
    PackDeclarations::Declared d;
    d.key = tn::json_string_member(p, "key");
    const JsonValue* inputs = p.find("inputs");
    if (inputs == nullptr || !inputs->is_array()) return d;
    for (const JsonValue& in : inputs->items()) {
        InputField f;
        f.symbol = tn::json_string_member(in, "symbol");
        f.meaning = tn::json_string_member(in, "meaning");
        f.type = tn::json_string_member(in, "type");
        if (f.type.empty()) f.type = "number";
        f.choices = text_list_member(in, "choices");
        const JsonValue* required = in.find("required");
        // Only a JSON true makes the input required; an absent member, false or the text "true"
        // leaves it optional. Formulas work the other way round: a symbol is required unless it
        // has a default.
        f.required = required != nullptr && required->is_bool() && required->as_bool();
        d.fields.push_back(std::move(f));
        d.kinds.push_back(tn::json_string_member(in, "kind"));
    }
    return d;
}

// The order list decides which symbols become fields and in what sequence, while the symbols
// object supplies their details. A name found in only one of the two gives no field.
PackDeclarations::Declared read_formula(const JsonValue& r) {
    PackDeclarations::Declared d;
    d.key = tn::json_string_member(r, "key");
    d.target = tn::json_string_member(r, "lhs");
    const JsonValue* symbols = r.find("symbols");
    for (const std::string& name : text_list_member(r, "order")) {
        const JsonValue* s = symbols != nullptr && symbols->is_object() ? symbols->find(name) : nullptr;
        if (s == nullptr) continue;
        InputField f;
        f.symbol = name;
        std::string kind = tn::json_string_member(*s, "kind");
        f.meaning = tn::json_string_member(*s, "desc");
        // Without a description the kind stands in for it, so "flow_rate" reads "flow rate". Only
        // the copy in meaning is changed: kind keeps its underscores because fill_values looks the
        // unit up by it.
        if (f.meaning.empty()) {
            f.meaning = kind;
            std::ranges::replace(f.meaning, '_', ' ');
        }
        f.type = "number";
        // The presence of a default is what counts here, not its value.
        f.required = s->find("default") == nullptr;
        d.fields.push_back(std::move(f));
        d.kinds.push_back(std::move(kind));
    }
    return d;
}

// Callers that arrive during the first read wait in call_once; afterwards the data is constant and
// needs no lock. A document that does not parse leaves the lists empty, and load_capability then
// returns none for every key.
const PackDeclarations& pack_declarations() {
    static std::once_flag once;
    static std::unique_ptr<const PackDeclarations> declarations;
    std::call_once(once, [] {
        (void)ee::subject_model();  // the engine's own reading of the same pack comes first
        auto out = std::make_unique<PackDeclarations>();
        const auto doc = tn::json_parse(ee::model_pack_text());
        if (doc && doc->is_object()) {
            // emplace keeps the first unit if a kind's name comes twice.
            if (const JsonValue* kinds = doc->find("kinds"); kinds != nullptr && kinds->is_object())
                for (const tn::JsonMember& m : kinds->members())
                    out->kind_units.emplace(m.key, tn::json_string_member(m.value, "unit"));
            if (const JsonValue* list = doc->find("relations"); list != nullptr && list->is_array())
                for (const JsonValue& r : list->items()) out->formulas.push_back(read_formula(r));
            if (const JsonValue* list = doc->find("procedures"); list != nullptr && list->is_array())
                for (const JsonValue& p : list->items()) out->procedures.push_back(read_procedure(p));
        }
        // Published only when complete: an exception before this point leaves the flag unset, and
        // the next caller starts again.
        declarations = std::move(out);
    });
    return *declarations;
}

// The pointer leads into the list passed in, here one of the static declarations, so it stays
// valid after the call. With duplicate keys the first entry wins.
const PackDeclarations::Declared* find_declared(const std::vector<PackDeclarations::Declared>& list,
                                                std::string_view key) {
    const auto it = std::ranges::find(list, key, &PackDeclarations::Declared::key);
    return it == list.end() ? nullptr : &*it;
}

// Unit and worked example of each field.
void fill_values(CapabilityRecord& record, const PackDeclarations::Declared& declared, const CapData* data) {
    const PackDeclarations& pack = pack_declarations();
    for (std::size_t i = 0; i < declared.fields.size(); ++i) {
        // A copy, so the values filled in below never reach the shared declarations.
        InputField f = declared.fields[i];
        const auto unit = pack.kind_units.find(declared.kinds[i]);
        f.unit = unit == pack.kind_units.end() ? std::string() : unit->second;
        f.value_unit = f.unit;
        if (data != nullptr) {
            if (const auto ex = data->example.find(f.symbol); ex != data->example.end()) {
                f.value = ex->second.first;
                // The example's unit replaces value_unit alone. With a kind in "m" and an example
                // of "5" in "mm", unit stays "m" while value_unit becomes "mm"; an example without
                // a unit is read in "m".
                if (!ex->second.second.empty()) f.value_unit = ex->second.second;
            }
        }
        // Taken after the example is applied, so a field starts with value and example equal, and
        // the example survives later edits of value.
        f.example_value = f.value;
        f.example_unit = f.value_unit;
        record.inputs.push_back(std::move(f));
    }
}

}  // namespace

// The pack decides whether a key exists; the index only adds the example and a preferred target.
// Formulas are searched first, so a key declared in both lists opens as a formula.
std::optional<CapabilityRecord> load_capability(std::string_view key) {
    const PackDeclarations& pack = pack_declarations();
    const ModelIndex& index = load_model_index(0);
    const auto data_it = index.caps.find(std::string(key));
    const CapData* data = data_it == index.caps.end() ? nullptr : &data_it->second;

    CapabilityRecord record;
    record.key = std::string(key);
    record.model_id = model_id;
    if (const auto* formula = find_declared(pack.formulas, key)) {
        record.is_formula = true;
        fill_values(record, *formula, data);
        // The index's target is accepted only if it names one of the formula's fields. For fields
        // F, m, a with F as the formula's own target, an index target of "a" is used, while "x"
        // falls back to F.
        const bool index_names_symbol =
            data != nullptr && data->target && std::ranges::any_of(formula->fields, [&](const InputField& f) {
                return f.symbol == *data->target;
            });
        record.target = index_names_symbol ? *data->target : formula->target;
        record.default_target = record.target;
        return record;
    }
    if (const auto* procedure = find_declared(pack.procedures, key)) {
        fill_values(record, *procedure, data);
        return record;
    }
    return std::nullopt;
}

}  // namespace torven
