// The pack loader: the document is read in a fixed order of steps (kinds,
// relations, procedures, labels, scalars) and the first failure ends the load,
// so the reported error is always that of the earliest malformed part.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

#include "json/json.hpp"
#include "pack/pack.hpp"
#include "py/value_text.hpp"
#include "tn/ascii_text.hpp"
#include "tn/decimal_text.hpp"
#include "tn/subject_model.hpp"

namespace tn {
namespace {

using LoadError = std::string;

// Reading rules. A value that is not an object has no keys; of repeated keys
// the last one counts, as it does for the entries of the kinds map.
const JsonValue* member(const JsonValue& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const JsonValue* found = nullptr;
    // The scan runs to the end instead of stopping at the first match, so {"a": 1, "a": 2} read
    // for "a" gives the 2. The pointer leads into the document and must not be used after the
    // document is gone.
    for (const JsonMember& m : object.members())
        if (m.key == key) found = &m.value;
    return found;
}

// A missing required tree is read as null, so that the expression reader names the fault.
const JsonValue& member_or_null(const JsonValue& object, std::string_view key) {
    // Static, because the caller gets a reference that has to outlive this call.
    static const JsonValue null_value = JsonValue::null();
    const JsonValue* v = member(object, key);
    return v ? *v : null_value;
}

// A missing key and a value of another type look the same to the caller: {} and {"unit": 5} both
// give an empty text. A reader that must tell "absent" from "empty" calls member itself, as
// read_symbol_default does for the assumption.
std::string string_field(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    return v && v->is_string() ? v->as_string() : std::string();
}

// Items that are not texts are dropped without an error, so ["a", 3, "b"] gives two entries and a
// position in the result need not be the position in the document.
std::vector<std::string> string_list_field(const JsonValue& object, std::string_view key) {
    std::vector<std::string> out;
    const JsonValue* v = member(object, key);
    if (!v || !v->is_array()) return out;
    for (const JsonValue& item : v->items())
        if (item.is_string()) out.push_back(item.as_string());
    return out;
}

// Only a JSON true or false counts; 1 or "true" leaves the fallback in place.
bool bool_field(const JsonValue& object, std::string_view key, bool fallback) {
    const JsonValue* v = member(object, key);
    return v && v->is_bool() ? v->as_bool() : fallback;
}

// A word of a closed vocabulary, read by `from_name`. Absent or not a text it
// keeps `fallback` as other fields keep their defaults, and with no fallback
// it is refused; a text the vocabulary lacks is refused, naming the record,
// the field and the word.
template <class E>
Result<E, LoadError> word_field(const JsonValue& object, std::string_view field, std::optional<E> fallback,
                                std::optional<E> (*from_name)(std::string_view),
                                const std::string& record_key) {
    const JsonValue* v = member(object, field);
    if (!v || !v->is_string()) {
        if (fallback) return *fallback;
        return tn::unexpected(record_key + ": no " + std::string(field));
    }
    // With record key "k", field "sign" and the word "neg", the refusal reads "k: unknown sign
    // neg". A fallback does not help here: it stands in for an absent word, not for a misspelt
    // one.
    if (const std::optional<E> value = from_name(v->as_string())) return *value;
    return tn::unexpected(record_key + ": unknown " + std::string(field) + " " + v->as_string());
}

// Items of a record list that are not objects still give a record: reading
// their keys finds nothing, so every field keeps its default.
const std::vector<JsonValue>& list_items(const JsonValue& object, std::string_view key) {
    // Static for the same reason as the null of member_or_null: the reference returned is either
    // into the document or to this one empty list.
    static const std::vector<JsonValue> no_items;
    const JsonValue* v = member(object, key);
    return v && v->is_array() ? v->items() : no_items;
}

// Stricter than list_items: an absent list is an error here, so a relation has to write out
// `residual_terms` and `residual_bounded`, and each of its forms `terms` and `bounded_terms`.
Result<std::vector<ExprNode>, LoadError> terms_list_field(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    if (!v || !v->is_array()) return tn::unexpected(LoadError("expected a list"));
    return expr_list_from_json(*v);
}

// Numbers. The float reader of symbol defaults takes one sign, then digits
// with an optional point and exponent, or inf, infinity and nan in any letter
// case; no underscores, unlike the runtime's float().

Result<double, LoadError> read_float_text(std::string_view text) {
    // The trim comes before the empty test, so a text of blanks alone is reported as empty rather
    // than as an invalid literal.
    const std::string_view s = ascii_trim(text);
    if (s.empty()) return tn::unexpected(LoadError("cannot parse float from empty string"));
    // The sign is taken off here and put back at the end, because from_chars accepts a leading
    // minus but no plus. Negating the finished value also keeps the sign of zero: "-0" gives -0.0.
    const bool negative = s.front() == '-';
    std::string_view body = s;
    if (s.front() == '-' || s.front() == '+') body.remove_prefix(1);
    // from_chars would also take a second sign and "nan(...)"; the syntax has neither.
    const bool plain = !body.empty() && body.front() != '-' && body.front() != '+' &&
                       body.find('(') == std::string_view::npos;
    // The parse has to consume the whole body: for "1.5x" from_chars stops at the x and the end
    // test refuses it. For a lone "-" the body is empty and the end test would pass, so the
    // invalid_argument code is what refuses it.
    double x = 0.0;
    const auto [end, ec] = plain ? std::from_chars(body.data(), body.data() + body.size(), x)
                                 : std::from_chars_result{body.data(), std::errc::invalid_argument};
    // Out of range is not a failure: the value rounds to infinity or zero.
    if (end != body.data() + body.size() || (ec != std::errc() && ec != std::errc::result_out_of_range))
        return tn::unexpected(LoadError("invalid float literal"));
    // On this error from_chars leaves x at 0.0 whichever way the value went, so the text itself
    // has to decide: "1e999" becomes infinity and "1e-999" zero. The body has no sign by now; the
    // next line applies it.
    if (ec == std::errc::result_out_of_range) x = decimal_beyond_range(body);
    return negative ? -x : x;
}

// A bound shows an integer lexeme as written in decimal, any other finite number by its float repr.
std::optional<InputBound> bound_field(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    if (!v || !v->is_number()) return std::nullopt;
    // The text is made from the integer and not from the double, so it stays exact where the
    // double rounds: 9007199254740993 is shown with its last digit although the value stored
    // beside it is 9007199254740992.
    if (const auto n = json_number_to_i64(v->number_text()))
        return InputBound{static_cast<double>(*n), i64_to_decimal(*n)};
    const double x = json_number_to_double(v->number_text());
    // A lexeme such as 1e999 has no finite double; the bound is then left out, as if the key were
    // absent, and the load goes on.
    if (!std::isfinite(x)) return std::nullopt;
    return InputBound{x, float_repr(x)};
}

// Only an unsigned integer lexeme is a length: 12.0, -1 and 1e1 are not.
std::optional<std::uint64_t> length_field(const JsonValue& object, std::string_view key) {
    const JsonValue* v = member(object, key);
    if (!v || !v->is_number()) return std::nullopt;
    std::string_view text = v->number_text();
    // from_chars takes no plus sign, so one is removed before the digits are checked.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    std::uint64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // Only digits are left at this point, so what fails here is a number beyond 64 bits:
    // 18446744073709551616 gives no length rather than a clipped one.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Step 2: kinds
Result<QuantityKind, LoadError> read_kind(const std::string& name, const JsonValue& v) {
    QuantityKind kind;
    kind.name = name;
    // Counts the texts taken, not the place in the list: in ["1", null, "-2"] the null is passed
    // over and "-2" becomes the second exponent. Exponents the list does not reach keep their
    // default.
    std::size_t position = 0;
    for (const JsonValue& item : list_items(v, "dim")) {
        if (!item.is_string()) continue;
        // Keeps the write below inside the exponent array. Texts after the last base dimension are
        // not parsed, so a malformed one there does not refuse the kind.
        if (position == base_dim_count) break;
        const auto exponent = parse_ratio(item.as_string());
        if (!exponent) return tn::unexpected("bad dimension of " + name);
        kind.dimension.exponents[position++] = *exponent;
    }
    kind.unit = string_field(v, "unit");
    kind.difference = bool_field(v, "difference", false);
    kind.words = string_list_field(v, "words");
    return kind;
}

Result<void, LoadError> read_kinds(const JsonValue& doc, Pack& pack) {
    const JsonValue* kinds = member(doc, "kinds");
    if (!kinds || !kinds->is_object()) return tn::unexpected(LoadError("no kinds"));
    for (const JsonMember& m : kinds->members()) {
        // Each entry is read before it is stored, so a malformed kind ends the load even when a
        // later entry with the same name would have replaced it.
        TN_TRY(auto kind, read_kind(m.key, m.value));
        pack.kinds.insert_or_assign(m.key, std::move(kind));
    }
    return {};
}

// Step 3: relations
Result<SymbolDefault, LoadError> read_symbol_default(const JsonValue& v, const std::string& relation_key) {
    SymbolDefault out;
    const JsonValue* value = member(v, "value");
    // The value may be a number or a text; the text form can also say what a JSON number cannot,
    // such as "inf".
    if (value && value->is_number()) {
        const double x = json_number_to_double(value->number_text());
        // A number lexeme too large for a double is stored as 0.0, while the same digits written
        // as a text pass through read_float_text and become infinity.
        out.value = std::isfinite(x) ? x : 0.0;
    } else if (value && value->is_string()) {
        TN_TRY(auto x, read_float_text(value->as_string()));
        out.value = x;
    } else {
        // Reached for an absent value and for a null, bool, list or object. It is the one part of
        // a default that must be present; the fields below may be missing.
        return tn::unexpected(relation_key + ": bad default");
    }
    out.unit = string_field(v, "unit");
    // Assigned only when a text is there, so otherwise the field keeps the state its own type
    // gives it.
    if (const JsonValue* a = member(v, "assumption"); a && a->is_string()) out.assumption = a->as_string();
    out.unless = string_list_field(v, "unless");
    return out;
}

Result<RelationSymbol, LoadError> read_relation_symbol(std::string name, const JsonValue& v,
                                                       const std::string& relation_key) {
    RelationSymbol symbol;
    symbol.name = std::move(name);
    // Anything but an object, null included, means the symbol has no default. Once there is an
    // object, its value has to be readable or the relation is refused.
    if (const JsonValue* d = member(v, "default"); d && d->is_object()) {
        TN_TRY(auto value, read_symbol_default(*d, relation_key));
        symbol.default_value = std::move(value);
    }
    if (const JsonValue* role = member(v, "role"); role && role->is_string()) symbol.role = role->as_string();
    TN_TRY(symbol.sign,
           word_field(v, "sign", std::optional{SignRule::Any}, sign_rule_from_name, relation_key));
    symbol.kind = string_field(v, "kind");
    symbol.desc = string_field(v, "desc");
    return symbol;
}

Result<RelationForm, LoadError> read_relation_form(const JsonValue& v) {
    RelationForm form;
    // `alt` and `variants` are optional and passed over when of the wrong type, while `form` and
    // both term lists are required. They are read in this order, so a form with a bad `alt` and no
    // `form` is reported for its `alt`.
    if (const JsonValue* alt = member(v, "alt"); alt && alt->is_object()) {
        TN_TRY(auto node, expr_from_json(*alt));
        form.alt = std::move(node);
    }
    if (const JsonValue* variants = member(v, "variants"); variants && variants->is_array()) {
        TN_TRY(auto nodes, expr_list_from_json(*variants));
        form.variants = std::move(nodes);
    }
    TN_TRY(auto main_form, expr_from_json(member_or_null(v, "form")));
    form.form = std::move(main_form);
    TN_TRY(auto terms, terms_list_field(v, "terms"));
    form.terms = std::move(terms);
    TN_TRY(auto bounded, terms_list_field(v, "bounded_terms"));
    form.bounded_terms = std::move(bounded);
    return form;
}

Result<void, LoadError> read_relation_symbols(const JsonValue& v, Relation& relation) {
    const JsonValue* symbols = member(v, "symbols");
    if (!symbols || !symbols->is_object()) return tn::unexpected(LoadError("no symbols"));
    // Read from the document because read_relation fills relation.key only after this function
    // returns; without it the refusals below would name no relation.
    const std::string relation_key = string_field(v, "key");
    // The `order` list decides which symbols are taken and in what sequence. A symbol in the map
    // that `order` does not name is left out, and an absent `order` gives a relation with no
    // symbols and no error.
    for (std::string& name : string_list_field(v, "order")) {
        const JsonValue* symbol = member(*symbols, name);
        if (!symbol) return tn::unexpected(relation_key + ": no symbol " + name);
        // The name is moved away here, which is fine only because the lookup and the refusal that
        // use it come before.
        TN_TRY(auto read, read_relation_symbol(std::move(name), *symbol, relation_key));
        relation.symbols.push_back(std::move(read));
    }
    return {};
}

Result<void, LoadError> read_relation_forms(const JsonValue& v, Relation& relation) {
    const JsonValue* forms = member(v, "forms");
    if (!forms || !forms->is_object()) return tn::unexpected(LoadError("no forms"));
    for (const JsonMember& m : forms->members()) {
        // Each entry has to be a list, even for a single form; a bare object is refused instead of
        // being taken as a list of one.
        if (!m.value.is_array()) return tn::unexpected(LoadError("bad forms"));
        std::vector<RelationForm> list;
        list.reserve(m.value.items().size());
        for (const JsonValue& item : m.value.items()) {
            TN_TRY(auto form, read_relation_form(item));
            list.push_back(std::move(form));
        }
        relation.forms.insert_or_assign(m.key, std::move(list));
    }
    return {};
}

Result<Relation, LoadError> read_relation(const JsonValue& v) {
    Relation relation;
    // Symbols and forms are read before the plain fields, so their errors win over those of the
    // residual lists further down. A failure returns at once and the half-filled local relation is
    // dropped.
    TN_TRY(read_relation_symbols(v, relation));
    TN_TRY(read_relation_forms(v, relation));
    relation.key = string_field(v, "key");
    relation.name = string_field(v, "name");
    relation.equation = string_field(v, "equation");
    relation.lhs = string_field(v, "lhs");
    relation.assumptions = string_list_field(v, "assumptions");
    // The document's key is a reserved word in C++20, so the field cannot carry the same name.
    relation.requirements = string_list_field(v, "requires");
    relation.excludes = string_list_field(v, "excludes");
    relation.dimensions_consistent = bool_field(v, "dimensions_consistent", false);
    TN_TRY(auto residual_terms, terms_list_field(v, "residual_terms"));
    relation.residual_terms = std::move(residual_terms);
    TN_TRY(auto residual_bounded, terms_list_field(v, "residual_bounded"));
    relation.residual_bounded = std::move(residual_bounded);
    relation.family = string_field(v, "family");
    relation.examples = string_list_field(v, "examples");
    return relation;
}

Result<void, LoadError> read_relations(const JsonValue& doc, Pack& pack) {
    const JsonValue* relations = member(doc, "relations");
    // The key must hold a list, but an empty list is accepted.
    if (!relations || !relations->is_array()) return tn::unexpected(LoadError("no relations"));
    pack.relations.reserve(relations->items().size());
    // Relations keep the document's order, and nothing here compares their keys, so two relations
    // with one key are both stored.
    for (const JsonValue& item : relations->items()) {
        TN_TRY(auto relation, read_relation(item));
        pack.relations.push_back(std::move(relation));
    }
    return {};
}

// Step 4: procedures. Only their formula trees and their words can fail.
Result<InputSpec, LoadError> read_input(const JsonValue& v, const std::string& procedure_key) {
    TN_TRY(auto type,
           word_field(v, "type", std::optional{InputType::Number}, input_type_from_name, procedure_key));
    InputSpec input;
    input.symbol = string_field(v, "symbol");
    input.kind = string_field(v, "kind");
    input.meaning = string_field(v, "meaning");
    // An input is required unless the document says false; a value that is not a bool leaves it
    // required.
    input.required = bool_field(v, "required", true);
    input.type = type;
    input.choices = string_list_field(v, "choices");
    // A choice whose value is not a list still gets an entry, with no names in it.
    if (const JsonValue* names = member(v, "choice_names"); names != nullptr && names->is_object())
        for (const JsonMember& m : names->members())
            input.choice_names.emplace_back(m.key, string_list_field(*names, m.key));
    input.written_as = string_field(v, "written_as");
    input.words = string_list_field(v, "words");
    input.list_unit = string_field(v, "list_unit");
    // A bound written as a text, such as "0", is not a number and leaves that side open. The two
    // bounds are not compared with each other here.
    input.min = bound_field(v, "min");
    input.max = bound_field(v, "max");
    input.min_length = length_field(v, "min_length");
    input.max_length = length_field(v, "max_length");
    return input;
}

Result<OutputSpec, LoadError> read_output(const JsonValue& v) {
    OutputSpec output;
    // Absent and null both mean there is no formula. Any other value, even a plain number, goes to
    // the expression reader and may be refused there.
    if (const JsonValue* expr = member(v, "expr"); expr && !expr->is_null()) {
        TN_TRY(auto node, expr_from_json(*expr));
        output.expr = std::move(node);
    }
    output.symbol = string_field(v, "symbol");
    output.kind = string_field(v, "kind");
    output.meaning = string_field(v, "meaning");
    return output;
}

Result<Condition, LoadError> read_condition(const JsonValue& v, const std::string& procedure_key) {
    std::string text = string_field(v, "text");
    // Read before the operator, so when both are bad the error is that of the tree.
    TN_TRY(auto diff, expr_from_json(member_or_null(v, "diff")));
    // No fallback is given, so a missing operator is refused as "<procedure key>: no op". The enum
    // is spelled out because it cannot be deduced from std::nullopt.
    TN_TRY(auto op, word_field<ConditionOp>(v, "op", std::nullopt, condition_op_from_name, procedure_key));
    // Filled by position, so the order has to follow the fields of Condition: text, diff, op.
    return Condition{std::move(text), std::move(diff), op};
}

Result<Equation, LoadError> read_equation(const JsonValue& v) {
    TN_TRY(auto lhs, expr_from_json(member_or_null(v, "lhs")));
    TN_TRY(auto rhs, expr_from_json(member_or_null(v, "rhs")));
    return Equation{std::move(lhs), std::move(rhs)};
}

// Reads every item of a record list with `read`, ending at the first failure.
template <class T, class Read>
Result<std::vector<T>, LoadError> read_records(const JsonValue& v, std::string_view key, Read read) {
    // An absent or mistyped list reads as empty, so a procedure without, say, `conditions` loads
    // with none.
    const std::vector<JsonValue>& items = list_items(v, key);
    std::vector<T> out;
    out.reserve(items.size());
    for (const JsonValue& item : items) {
        TN_TRY(auto record, read(item));
        out.push_back(std::move(record));
    }
    return out;
}

Result<Procedure, LoadError> read_procedure(const JsonValue& v) {
    Procedure procedure;
    procedure.key = string_field(v, "key");  // first: the refusals of a word name the procedure
    // read_records passes its reader nothing but the item, so these two lambdas add the
    // procedure's key. They hold a reference and read the key when called, which is why it has to
    // be set above.
    const auto input = [&procedure](const JsonValue& item) { return read_input(item, procedure.key); };
    const auto condition = [&procedure](const JsonValue& item) {
        return read_condition(item, procedure.key);
    };
    // The four lists are read in the order inputs, outputs, conditions, equations, which settles
    // the error reported when several are malformed. The plain fields after them cannot fail.
    TN_TRY(auto inputs, read_records<InputSpec>(v, "inputs", input));
    procedure.inputs = std::move(inputs);
    TN_TRY(auto outputs, read_records<OutputSpec>(v, "outputs", read_output));
    procedure.outputs = std::move(outputs);
    TN_TRY(auto conditions, read_records<Condition>(v, "conditions", condition));
    procedure.conditions = std::move(conditions);
    TN_TRY(auto equations, read_records<Equation>(v, "equations", read_equation));
    procedure.equations = std::move(equations);
    procedure.name = string_field(v, "name");
    procedure.method = string_field(v, "method");
    procedure.primary = string_field(v, "primary");
    procedure.assumptions = string_list_field(v, "assumptions");
    procedure.structured_example = string_field(v, "structured_example");
    procedure.native = bool_field(v, "native", false);
    procedure.topic = string_field(v, "topic");
    procedure.keywords = string_list_field(v, "keywords");
    procedure.operations = string_list_field(v, "operations");
    procedure.templates = string_list_field(v, "templates");
    procedure.questions = string_list_field(v, "questions");
    return procedure;
}

Result<void, LoadError> read_procedures(const JsonValue& doc, Pack& pack) {
    // Unlike kinds and relations, this section may be missing: the pack then has no procedures.
    // The pack is assigned only after every record has been read.
    TN_TRY(auto procedures, read_records<Procedure>(doc, "procedures", read_procedure));
    pack.procedures = std::move(procedures);
    return {};
}

// Step 5: labels. An entry that is not a [kind, role] pair is skipped, not refused.
void read_labels(const JsonValue& doc, Pack& pack) {
    const JsonValue* labels = member(doc, "labels");
    if (!labels || !labels->is_object()) return;
    pack.labels.reserve(labels->members().size());
    for (const JsonMember& m : labels->members()) {
        if (!m.value.is_array() || m.value.items().size() != 2) continue;
        // An entry of two items is kept even if one is not a text: ["length", 3] gives the kind
        // "length" with an empty role.
        const JsonValue& kind = m.value.items()[0];
        const JsonValue& role = m.value.items()[1];
        pack.labels.insert_or_assign(m.key, Label{kind.is_string() ? kind.as_string() : std::string(),
                                                  role.is_string() ? role.as_string() : std::string()});
    }
}

// Step 6: scalars and the parts kept as JSON for the readers of questions.
void read_scalars(const JsonValue& doc, Pack& pack) {
    pack.model = string_field(doc, "model");
    pack.distribution = string_field(doc, "distribution");
    pack.version = string_field(doc, "version");
    // Taken as it stands, whatever its type; without the key pack.terms keeps its default.
    // `forms`, by contrast, becomes an empty list when it is not a list.
    if (const JsonValue* terms = member(doc, "terms")) pack.terms = *terms;
    pack.forms = list_items(doc, "forms");
}

}  // namespace

Result<Pack, std::string> pack_from_json(const JsonValue& doc) {
    Pack pack;
    // The first three steps can fail, the last two cannot. Kind names in relations and procedures
    // are stored as texts, and none of the steps looks them up in pack.kinds, so an unknown kind
    // name does not end the load.
    TN_TRY(read_kinds(doc, pack));
    TN_TRY(read_relations(doc, pack));
    TN_TRY(read_procedures(doc, pack));
    read_labels(doc, pack);
    read_scalars(doc, pack);
    return pack;
}

Result<Pack, std::string> pack_from_text(std::string_view text) {
    auto doc = json_read(text);
    // Syntax errors are turned into text here so that they leave through the same string error as
    // the refusals of the steps.
    if (!doc) return tn::unexpected(doc.error().text());
    // The document is a local that ends with this call, so a new step must not leave in the pack a
    // pointer or view into it.
    return pack_from_json(*doc);
}

Result<std::shared_ptr<const Pack>, std::string> load_pack(std::string_view pack_text) {
    TN_TRY(auto pack, pack_from_text(pack_text));
    return std::make_shared<const Pack>(std::move(pack));
}

}  // namespace tn
