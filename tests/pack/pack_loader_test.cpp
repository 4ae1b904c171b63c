// The pack loader: what the built-in pack must keep (names that resolve, unique keys, units of each
// kind's dimension, worked questions that name real capabilities), every load error in the order of
// the steps that give it, the closed vocabularies both ways, and the rules of each field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "engine/answer.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "tn/panic.hpp"

namespace tn {
namespace {

// A failed load is reported without stopping the test, and the caller then gets an empty pack.
// Readers of the result therefore go through at(), which throws on an empty list, or assert the
// size before they index. Tests that expect a load error call pack_from_text themselves.
Pack load_text(std::string_view text) {
    auto pack = pack_from_text(text);
    if (!pack) ADD_FAILURE() << "load failed: " << pack.error();
    return pack ? std::move(*pack) : Pack{};
}

// A pack around one procedure, one relation or one kinds map, for the field rules.
std::string with_procedure(std::string_view procedure) {
    // The text goes in as it stands, unescaped and unchecked, so a caller can pass a broken
    // procedure or even a bare number. The empty kinds and relations have to be there: the loader
    // refuses a document that lacks either of them before it gets to the procedures.
    return std::string(R"({"kinds": {}, "relations": [], "procedures": [)") + std::string(procedure) + "]}";
}
// The relation becomes the single item of the list. A text meant to load must carry symbols, forms
// and both residual lists, since the loader refuses a relation that lacks one of them.
std::string with_relation(std::string_view relation) {
    return std::string(R"({"kinds": {}, "relations": [)") + std::string(relation) + "]}";
}
// The argument is the whole kinds object with its braces, not one entry. The empty relation list
// is there because a document without one fails with "no relations".
std::string with_kinds(std::string_view kinds) {
    return std::string(R"({"kinds": )") + std::string(kinds) + R"(, "relations": []})";
}

// Fills the exponents from the front and leaves the rest at their default, so trailing zeros can
// be dropped but leading ones cannot: a temperature is written as four zeros and then a one, in
// the fifth place. Each pair is a numerator and a denominator. The list must not be longer than
// the array of exponents.
Dimension dimension_of(std::initializer_list<Ratio> exponents) {
    Dimension d;
    std::size_t i = 0;
    for (const Ratio& r : exponents) d.exponents[i++] = r;
    return d;
}

// The built-in pack. Its sizes change with every edit of the data, so these
// tests check what the data must keep: names that resolve, keys that are unique.

const Pack& builtin_pack() {
    // The static is set by a lambda, so the pack is parsed once and shared by the tests that only
    // read it. A fatal gtest assertion needs a function that returns void, so a failed load throws
    // instead. The static then stays unset, and the next caller tries again and fails with the
    // same message.
    static const Pack pack = [] {
        auto loaded = pack_from_text(ee::model_pack_text());
        if (!loaded) throw std::runtime_error("the built-in pack does not load: " + loaded.error());
        return std::move(*loaded);
    }();
    return pack;
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The first name that appears twice, or nothing.
std::optional<std::string> repeated(const std::vector<std::string>& names) {
    // The set holds views into the strings of the argument, which outlives it, so no name is
    // copied until one is returned. For a, b, b, a the answer is b, because its second copy comes
    // first.
    std::set<std::string_view> seen;
    for (const std::string& name : names)
        if (!seen.insert(name).second) return name;
    return std::nullopt;
}

TEST(BuiltinPack, LoadsWithItsIdentityAndTheReadersParts) {
    auto pack = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(pack) << pack.error();
    // The identity is compared word for word, so a new version in the data needs the same change
    // here.
    EXPECT_EQ(pack->model, "electrical_engineering");
    EXPECT_EQ(pack->distribution, "electrical-engineering-torven");
    EXPECT_EQ(pack->version, "1.5.0");
    const JsonValue& terms = pack->terms;
    ASSERT_TRUE(terms.is_object());
    for (const std::string_view key :
         {"context", "implied", "refine", "role_default_tags", "sign", "unsupported"}) {
        SCOPED_TRACE(key);
        const JsonValue* list = terms.find(key);
        EXPECT_TRUE(list && list->is_array());
    }
    // This part is checked apart from the lists above because it is an object: it maps the name of
    // a kind to a tag.
    const JsonValue* kind_tags = terms.find("kind_tags");
    EXPECT_TRUE(kind_tags && kind_tags->is_object());
}

// The expected unit, exponents and flag of one kind, looked up by name. The views point at
// literals, so the table can live as long as the program.
struct KindCase {
    std::string_view name, unit;
    Dimension dimension;
    bool difference;
};
// The rows also show the order of the exponents. A farad is kg^-1 m^-2 s^4 A^2, hence -1, -2, 4, 2
// for mass, length, time and current. Temperature is fifth and amount of substance sixth, as the
// gas constant shows, and angle is eighth, as rad/s shows. The two temperature rows share unit and
// exponents and differ only in the flag.
const KindCase builtin_kinds[] = {
    {"capacitance", "F", dimension_of({{-1, 1}, {-2, 1}, {4, 1}, {2, 1}}), false},
    {"angular_frequency", "rad/s",
     dimension_of({{0, 1}, {0, 1}, {-1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}), false},
    {"gas_constant", "J/(mol*K)", dimension_of({{1, 1}, {2, 1}, {-2, 1}, {0, 1}, {-1, 1}, {-1, 1}}), false},
    {"permittivity", "C^2/(N*m^2)", dimension_of({{-1, 1}, {-3, 1}, {4, 1}, {2, 1}}), false},
    {"resistance", "ohm", dimension_of({{1, 1}, {2, 1}, {-3, 1}, {-2, 1}}), false},
    {"efficiency", "1", dimension_of({}), false},
    {"temperature", "K", dimension_of({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}), false},
    {"temperature_difference", "K", dimension_of({{0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}}), true},
};

TEST(BuiltinPack, KindsCarryUnitsAndDimensions) {
    auto pack = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(pack) << pack.error();
    for (const auto& c : builtin_kinds) {
        SCOPED_TRACE(c.name);
        const auto it = pack->kinds.find(std::string(c.name));
        // This has to be a fatal check, since the lines below read through the iterator.
        ASSERT_NE(it, pack->kinds.end());
        // A kind carries its own name as well as being stored under it, and the two must agree.
        EXPECT_EQ(it->second.name, c.name);
        EXPECT_EQ(it->second.unit, c.unit);
        EXPECT_EQ(it->second.dimension, c.dimension);
        EXPECT_EQ(it->second.difference, c.difference);
    }
    // Only a temperature has units with an offset, so only its difference can be one.
    const Dimension temperature = parse_unit("K")->dimension;
    // The table above is a sample, while this loop goes through all the kinds. It checks one
    // direction: a kind marked as a difference must be a temperature, but a temperature need not
    // be a difference.
    for (const auto& [name, kind] : pack->kinds) {
        SCOPED_TRACE(name);
        if (kind.difference) {
            EXPECT_EQ(kind.dimension, temperature);
        }
    }
}

// A kind's exponents must be those of its own unit: this catches a slip in either.
TEST(BuiltinPack, EveryKindsUnitHasItsDimension) {
    auto pack = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(pack) << pack.error();
    for (const auto& [name, kind] : pack->kinds) {
        SCOPED_TRACE(name);
        // The unit "1" stands for a plain ratio such as an efficiency. It is settled here without
        // parse_unit, and its exponents must all be at their default.
        if (kind.unit == "1") {
            EXPECT_EQ(kind.dimension, Dimension{});
            continue;
        }
        auto unit = parse_unit(kind.unit);
        ASSERT_TRUE(unit) << unit.error();
        EXPECT_EQ(unit->dimension, kind.dimension);
        // Equal dimensions are not enough: km has the dimension of a length but a scale of 1000. A
        // scale of exactly 1 makes the unit of a kind the one its values are counted in without a
        // factor.
        EXPECT_EQ(unit->scale, 1.0);
    }
}

// A phrase and the two names it must read as. The kind says what is measured and the role says
// which part the value plays.
struct LabelCase {
    std::string_view phrase, kind, role;
};
// The rows include phrases that share a kind and differ in role: "amplitude" and "a rod of length"
// are both lengths. "warmed by" must give the difference kind, not the temperature itself.
constexpr LabelCase builtin_labels[] = {
    {"amplitude", "length", "amplitude"},
    {"acceleration due to gravity", "acceleration", "gravity"},
    {"a rod of length", "length", "wire_length"},
    {"warmed by", "temperature_difference", "plain"},
    {"speed of light in the medium", "speed", "medium"},
    {"work output", "energy", "work"},
};

TEST(BuiltinPack, LabelsReadAsKindAndRole) {
    auto pack = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(pack) << pack.error();
    for (const auto& c : builtin_labels) {
        SCOPED_TRACE(c.phrase);
        // The lookup takes the whole phrase as the key, so the spelling in the table must be that
        // of the data.
        const auto it = pack->labels.find(std::string(c.phrase));
        ASSERT_NE(it, pack->labels.end());
        EXPECT_EQ(it->second.kind, c.kind);
        EXPECT_EQ(it->second.role, c.role);
    }
}

// Labels, implied values and kind tags name kinds; a name the pack lacks is a typing slip.
TEST(BuiltinPack, VocabularyNamesOnlyKnownKinds) {
    auto pack = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(pack) << pack.error();
    for (const auto& [phrase, label] : pack->labels) {
        SCOPED_TRACE(phrase);
        EXPECT_TRUE(pack->kinds.contains(label.kind));
    }
    for (const JsonValue& implied : pack->terms.find("implied")->items()) {
        SCOPED_TRACE(implied.find("phrase")->as_string());
        EXPECT_TRUE(pack->kinds.contains(implied.find("kind")->as_string()));
    }
    // Here the kind is the key of the member and the tag is its value, so it is the key that must
    // resolve.
    for (const JsonMember& m : pack->terms.find("kind_tags")->members()) {
        SCOPED_TRACE(m.key);
        EXPECT_TRUE(pack->kinds.contains(m.key));
    }
}

// A tag that no context phrase gives could never switch a role's default on.
TEST(BuiltinPack, RoleDefaultTagsAreContextTags) {
    const JsonValue& terms = builtin_pack().terms;
    // The context tags are gathered in full before the second loop asks for them, so the order of
    // entries in the data does not matter. The check runs one way: a context tag that switches on
    // no role default is allowed.
    std::set<std::string> tags;
    for (const JsonValue& c : terms.find("context")->items()) {
        ASSERT_TRUE(c.find("phrase") && c.find("phrase")->is_string());
        ASSERT_TRUE(c.find("tag") && c.find("tag")->is_string());
        tags.insert(c.find("tag")->as_string());
    }
    for (const JsonValue& tag : terms.find("role_default_tags")->items()) {
        ASSERT_TRUE(tag.is_string());
        EXPECT_TRUE(tags.contains(tag.as_string())) << tag.as_string();
    }
}

// An implied value is converted with its kind, so its unit must have the kind's dimension.
TEST(BuiltinPack, ImpliedUnitsFitTheirKinds) {
    const Pack& pack = builtin_pack();
    for (const JsonValue& implied : pack.terms.find("implied")->items()) {
        SCOPED_TRACE(implied.find("phrase")->as_string());
        // The kind is found first because its dimension is the measure for the unit. If the name
        // does not resolve, the fatal check ends the test before the iterator is read.
        const auto kind = pack.kinds.find(implied.find("kind")->as_string());
        ASSERT_NE(kind, pack.kinds.end());
        auto unit = parse_unit(implied.find("unit")->as_string());
        ASSERT_TRUE(unit) << unit.error();
        // Only the dimension is compared here, not the scale. An implied value may come in a unit
        // of another size, such as the 90 deg of "perpendicular", whereas the unit of a kind
        // itself must have scale 1.
        EXPECT_EQ(unit->dimension, kind->second.dimension);
    }
}

// The solve looks procedures up first, so a relation sharing a procedure's key could never be reached.
TEST(BuiltinPack, CapabilityKeysAreUnique) {
    const Pack& pack = builtin_pack();
    // Procedures and relations go into one list, so a key used once in each counts as repeated,
    // just like a key used twice in the same list.
    std::vector<std::string> keys;
    for (const Procedure& p : pack.procedures) keys.push_back(p.key);
    for (const Relation& r : pack.relations) keys.push_back(r.key);
    // The loader accepts a record without a key and leaves the key empty, so an empty one has to
    // be caught here.
    for (const std::string& key : keys) EXPECT_FALSE(key.empty());
    EXPECT_EQ(repeated(keys), std::nullopt);
}

// The kinds that are no quantity kind: plain numbers, and whole numbers.
bool is_plain_kind(std::string_view kind) {
    return kind == "number" || kind == "integer";
}

// Outputs are also texts (a bit pattern, a sum of products) and truth values, which have no unit.
bool is_plain_output_kind(std::string_view kind) {
    return kind == "number" || kind == "text" || kind == "boolean";
}

// A kind the pack lacks reads as a plain number without a word, so every name must resolve.
TEST(BuiltinPack, ProceduresNameDeclaredKindsAndTheirOwnSymbols) {
    const Pack& pack = builtin_pack();
    for (const Procedure& p : pack.procedures) {
        SCOPED_TRACE(p.key);
        // Symbols are collected per procedure. Two procedures may use the same symbol, but one
        // procedure may not declare it twice.
        std::vector<std::string> symbols;
        for (const InputSpec& input : p.inputs) {
            SCOPED_TRACE(input.symbol);
            EXPECT_TRUE(pack.kinds.contains(input.kind) || is_plain_kind(input.kind));
            // The equality works both ways: a choice input with no choices fails, and so does a
            // list of choices on an input of another type.
            EXPECT_EQ(input.type == InputType::Choice, !input.choices.empty());
            // A bound may be absent on either side, so the two are compared only when both are
            // there. Equal bounds pass and leave a single allowed value.
            if (input.min && input.max) {
                EXPECT_LE(input.min->value, input.max->value);
            }
            symbols.push_back(input.symbol);
        }
        std::vector<std::string> outputs;
        for (const OutputSpec& output : p.outputs) {
            SCOPED_TRACE(output.symbol);
            EXPECT_TRUE(pack.kinds.contains(output.kind) || is_plain_output_kind(output.kind));
            outputs.push_back(output.symbol);
        }
        // An output may hand an input back under its own symbol (the unit of a list of values).
        EXPECT_EQ(repeated(symbols), std::nullopt);
        EXPECT_EQ(repeated(outputs), std::nullopt);
        // The primary output must be one of the outputs collected above. A procedure that names no
        // primary output, or that has no outputs at all, therefore fails here too.
        EXPECT_TRUE(contains(outputs, p.primary)) << p.primary;
        // The example shown when an input is missing must call this procedure with every required input.
        EXPECT_TRUE(p.structured_example.starts_with("solve('" + p.key + "'")) << p.structured_example;
        for (const InputSpec& input : p.inputs) {
            if (input.required) {
                // The equals sign is part of the search, so a symbol that is merely mentioned in
                // the example does not count as given. Optional inputs may be left out of the
                // example.
                EXPECT_NE(p.structured_example.find(input.symbol + "="), std::string::npos) << input.symbol;
            }
        }
    }
    for (const Relation& r : pack.relations) {
        SCOPED_TRACE(r.key);
        // Relation symbols are held to a stricter rule than inputs: the words for plain numbers
        // are not accepted, and a symbol without a kind fails because the empty name does not
        // resolve.
        for (const RelationSymbol& s : r.symbols) EXPECT_TRUE(pack.kinds.contains(s.kind)) << s.name;
    }
}

// The worked questions are replayed against the solve, so each must name a capability,
// its inputs and an outcome the answers can have.
TEST(BuiltinPack, DocumentedFormsNameExistingCapabilities) {
    const Pack& pack = builtin_pack();
    // The accepted outcomes are taken from the constants of the answer, so the data cannot use a
    // word that the answers do not have. A new outcome has to be added here before a form can use
    // it.
    constexpr std::string_view outcomes[] = {
        outcome::solved,         outcome::invalid_input,       outcome::needs_input, outcome::out_of_scope,
        outcome::internal_error, outcome::unrecognized_format, outcome::ambiguous};
    for (const DocumentedForm& form : pack.forms) {
        ASSERT_TRUE(form.find("q") && form.find("q")->is_string());
        SCOPED_TRACE(form.find("q")->as_string());
        // This pointer has the same name as the namespace of the constants. A name in front of ::
        // is looked up among namespaces and types only, so outcome::solved further down still
        // means the constant.
        const JsonValue* outcome = form.find("outcome");
        ASSERT_TRUE(outcome && outcome->is_string());
        EXPECT_NE(std::find(std::begin(outcomes), std::end(outcomes), outcome->as_string()),
                  std::end(outcomes));
        const JsonValue* key = form.find("key");
        // A question may be recorded without a key, for example when it reaches no capability.
        // There are then no declared inputs to compare with, and the outcome is the last thing
        // checked.
        if (!key) continue;
        ASSERT_TRUE(key->is_string());
        // Only procedures are searched, so a form that names a relation as its key fails at the
        // check below.
        const auto procedure = std::find_if(pack.procedures.begin(), pack.procedures.end(),
                                            [&](const Procedure& p) { return p.key == key->as_string(); });
        ASSERT_NE(procedure, pack.procedures.end()) << key->as_string();
        std::vector<std::string> symbols;
        for (const InputSpec& input : procedure->inputs) symbols.push_back(input.symbol);
        // The map of the form itself comes first. If it is missing, a null goes into the list and
        // fails the check in the loop, so a form with a key must have an inputs object, even an
        // empty one.
        std::vector<const JsonValue*> input_maps{form.find("inputs")};
        // The checks are optional further runs of the same capability, each with its own inputs.
        // They join the list so that they follow the same rules as the main inputs.
        if (const JsonValue* checks = form.find("checks"))
            for (const JsonValue& check : checks->items()) input_maps.push_back(check.find("inputs"));
        for (const JsonValue* inputs : input_maps) {
            ASSERT_TRUE(inputs && inputs->is_object());
            for (const JsonMember& m : inputs->members()) EXPECT_TRUE(contains(symbols, m.key)) << m.key;
            // Unknown symbols are refused whatever the outcome, but only a solved form must give
            // every required input. A form that ends in needs_input leaves one out on purpose.
            if (outcome->as_string() != outcome::solved) continue;
            for (const InputSpec& input : procedure->inputs) {
                if (input.required) {
                    EXPECT_TRUE(inputs->find(input.symbol)) << input.symbol;
                }
            }
        }
    }
}

// One implied value and its place in the list. The value is held as text because it is compared
// with the text of the JSON number, not with a rounded double.
struct ImpliedCase {
    std::size_t index;
    std::string_view phrase, kind, role, value, unit;
};
// The index pins the position as well as the content. An entry inserted near the front of the data
// moves the later ones, and these rows must then move with them.
constexpr ImpliedCase builtin_implied[] = {
    {0, "from rest", "speed", "initial", "0", "m/s"},
    {5, "perpendicular", "angle", "plain", "90", "deg"},
    {6, "dropped", "acceleration", "gravity", "9.80665", "m/s^2"},
    {19, "comes to a hover", "speed", "final", "0", "m/s"},
};

// The readers of questions take these as numbers with units, so the value must stay a JSON number.
TEST(BuiltinPack, ImpliedValuesAreNumbersWithUnits) {
    auto pack = pack_from_text(ee::model_pack_text());
    ASSERT_TRUE(pack) << pack.error();
    const auto& implied = pack->terms.find("implied")->items();
    for (const auto& c : builtin_implied) {
        SCOPED_TRACE(c.phrase);
        // The bounds-checked access turns a list that has become too short into an exception that
        // fails the test.
        const JsonValue& item = implied.at(c.index);
        EXPECT_EQ(item.find("phrase")->as_string(), c.phrase);
        EXPECT_EQ(item.find("kind")->as_string(), c.kind);
        EXPECT_EQ(item.find("role")->as_string(), c.role);
        // The digits are compared as text, so 9.80665 must come back exactly so and not as a
        // nearby or shortened number.
        EXPECT_EQ(item.find("value")->number_text(), c.value);
        EXPECT_EQ(item.find("unit")->as_string(), c.unit);
    }
    const JsonValue& context = *pack->terms.find("context");
    // Only the two ends of the context list are pinned, which shows that nothing is lost at either
    // end. A phrase added in front of the first or after the last needs a change here.
    EXPECT_EQ(json_write(context.items().front()), R"({"phrase":"moon","tag":"non_earth"})");
    EXPECT_EQ(json_write(context.items().back()), R"({"phrase":"sheet","tag":"area_expansion"})");
    EXPECT_EQ(pack->terms.find("kind_tags")->find("force")->as_string(), "force_stated");
}

// Load errors, one row per message, in the order of the steps that give them

struct LoadErrorCase {
    std::string_view what;
    std::string document;
    std::string error;
};

TEST(PackLoader, ErrorTextsInStepOrder) {
    // The expected text comes from the JSON reader itself, so this row follows its wording and
    // checks that the loader hands the message on unchanged.
    const std::string syntax_error = json_read("{\"kinds\": ").error().text();
    // The loader stops at the first error, so a row with several gaps shows which step comes
    // first. A bad alt or variant is reported although form and terms are missing too, so both are
    // read before them. A bad term is reported although bounded_terms is missing. Rows without
    // residual lists show that symbols and forms come before those. Some messages start with the
    // key of the relation, while others pass on the text of the number or expression reader alone.
    const LoadErrorCase cases[] = {
        {"json syntax", "{\"kinds\": ", syntax_error},
        {"top level not an object", "[]", "no kinds"},
        {"kinds a list", R"({"kinds": [], "relations": []})", "no kinds"},
        {"unreadable exponent", with_kinds(R"({"v": {"dim": ["0", "x"]}})"), "bad dimension of v"},
        {"kinds fail before relations", R"({"kinds": {"v": {"dim": ["1/0"]}}, "relations": 3})",
         "bad dimension of v"},
        {"no relations", R"({"kinds": {}})", "no relations"},
        {"relations an object", R"({"kinds": {}, "relations": {}})", "no relations"},
        {"symbols a list", with_relation(R"({"symbols": [], "forms": {}})"), "no symbols"},
        {"default a bool", with_relation(R"({"key": "ohm", "symbols": {"V": {"default": {"value": true}}},
            "order": ["V"], "forms": {}})"),
         "ohm: bad default"},
        {"default without value",
         with_relation(R"({"key": "ohm", "symbols": {"V": {"default": {"unit": "V"}}},
            "order": ["V"], "forms": {}})"),
         "ohm: bad default"},
        {"default empty text", with_relation(R"({"symbols": {"V": {"default": {"value": ""}}},
            "order": ["V"], "forms": {}})"),
         "cannot parse float from empty string"},
        {"default spaces", with_relation(R"({"symbols": {"V": {"default": {"value": "   "}}},
            "order": ["V"], "forms": {}})"),
         "cannot parse float from empty string"},
        {"default not a float", with_relation(R"({"symbols": {"V": {"default": {"value": "abc"}}},
            "order": ["V"], "forms": {}})"),
         "invalid float literal"},
        {"default two signs", with_relation(R"({"symbols": {"V": {"default": {"value": "+-1"}}},
            "order": ["V"], "forms": {}})"),
         "invalid float literal"},
        {"order names an undeclared symbol", with_relation(R"({"key": "ohm", "symbols": {}, "order": ["I"],
            "forms": {}})"),
         "ohm: no symbol I"},
        {"no forms", with_relation(R"({"symbols": {}})"), "no forms"},
        {"forms entry not a list", with_relation(R"({"symbols": {}, "forms": {"a": {}}})"), "bad forms"},
        {"form without form",
         with_relation(R"({"symbols": {}, "forms": {"a": [{"terms": [], "bounded_terms": []}]}})"),
         "an expression node must be an object"},
        {"bad alt", with_relation(R"({"symbols": {}, "forms": {"a": [{"alt": {"n": "1"}}]}})"), "bad number"},
        {"bad variant", with_relation(R"({"symbols": {}, "forms": {"a": [{"variants": [{"k": "tau"}]}]}})"),
         "unknown constant tau"},
        {"form without terms", with_relation(R"({"symbols": {}, "forms": {"a": [{"form": {"s": "x"}}]}})"),
         "expected a list"},
        {"form without bounded terms", with_relation(R"({"symbols": {}, "forms": {"a": [{"form": {"s": "x"},
            "terms": []}]}})"),
         "expected a list"},
        {"bad term",
         with_relation(R"({"symbols": {}, "forms": {"a": [{"form": {"s": "x"}, "terms": [{"^": []}]}]}})"),
         "bad power"},
        {"no residual terms", with_relation(R"({"symbols": {}, "forms": {}, "residual_bounded": []})"),
         "expected a list"},
        {"no residual bounded", with_relation(R"({"symbols": {}, "forms": {}, "residual_terms": []})"),
         "expected a list"},
        {"relations fail before procedures", R"({"kinds": {}, "relations": [{"symbols": 1}],
            "procedures": [{"outputs": [{"expr": 5}]}]})",
         "no symbols"},
        {"output expr not an object", with_procedure(R"({"outputs": [{"expr": 5}]})"),
         "an expression node must be an object"},
        {"condition without diff", with_procedure(R"({"conditions": [{"text": "R > 0", "op": ">"}]})"),
         "an expression node must be an object"},
        {"condition not an object", with_procedure(R"({"conditions": [7]})"),
         "an expression node must be an object"},
        {"equation with a bad side", with_procedure(R"({"equations": [{"lhs": {"s": "V"},
            "rhs": {"f": "sqrt", "a": [{"s": "x"}]}}]})"),
         "unsupported function sqrt"},
        {"equation without lhs", with_procedure(R"({"equations": [{"rhs": {"s": "V"}}]})"),
         "an expression node must be an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pack = pack_from_text(c.document);
        // The error can be read only from a failed result, so a document that loads by mistake
        // must end the test here.
        ASSERT_FALSE(pack);
        EXPECT_EQ(pack.error(), c.error);
    }
}

// A word of a closed vocabulary that the vocabulary lacks: one row per field,
// each naming the record, the field and the word. Case and spaces count.
TEST(PackLoader, UnknownWordsAreRefused) {
    // Each condition here has a valid diff, so only its op can fail. A missing op is an error,
    // unlike a missing type or sign, which keeps a default. The word is quoted as written: " > "
    // leaves two spaces after "op", and an empty type leaves the message ending in a space. Where
    // outputs or residual lists are wrong or missing as well, the unknown word is reported first.
    const LoadErrorCase cases[] = {
        {"input type", with_procedure(R"({"key": "adc", "inputs": [{"symbol": "bits", "type": "int"}]})"),
         "adc: unknown type int"},
        {"input type in another case", with_procedure(R"({"key": "adc", "inputs": [{"type": "Text"}]})"),
         "adc: unknown type Text"},
        {"input type empty", with_procedure(R"({"key": "adc", "inputs": [{"type": ""}]})"),
         "adc: unknown type "},
        {"input type before outputs", with_procedure(R"({"key": "adc", "inputs": [{"type": "real"}],
            "outputs": [{"expr": 5}]})"),
         "adc: unknown type real"},
        {"condition op",
         with_procedure(R"({"key": "adc", "conditions": [{"diff": {"s": "x"}, "op": "=>"}]})"),
         "adc: unknown op =>"},
        {"condition op with spaces", with_procedure(R"({"key": "adc", "conditions": [{"diff": {"s": "x"},
            "op": " > "}]})"),
         "adc: unknown op  > "},
        {"condition without op", with_procedure(R"({"key": "adc", "conditions": [{"diff": {"s": "x"}}]})"),
         "adc: no op"},
        {"condition op not a text", with_procedure(R"({"key": "adc", "conditions": [{"diff": {"s": "x"},
            "op": 1}]})"),
         "adc: no op"},
        {"relation sign",
         with_relation(R"({"key": "ohm", "symbols": {"R": {"sign": "Positive"}}, "order": ["R"],
            "forms": {}})"),
         "ohm: unknown sign Positive"},
        {"relation sign spelt apart",
         with_relation(R"({"key": "ohm", "symbols": {"R": {"sign": "non_negative"}},
            "order": ["R"], "forms": {}})"),
         "ohm: unknown sign non_negative"},
        {"relations fail before procedures", R"({"kinds": {}, "relations": [{"key": "ohm", "symbols": {"R":
            {"sign": "strict"}}, "order": ["R"], "forms": {}}], "procedures": [{"key": "adc",
            "inputs": [{"type": "int"}]}]})",
         "ohm: unknown sign strict"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto pack = pack_from_text(c.document);
        ASSERT_FALSE(pack);
        EXPECT_EQ(pack.error(), c.error);
    }
}

// A word field that is absent or not a text keeps its default, as other fields do.
TEST(PackLoader, WordFieldsThatAreNoTextKeepTheirDefaults) {
    // The first input has no type and the second has a number in its place. Both must load as
    // Number without an error, whereas an empty text in the same place is refused as an unknown
    // word.
    const Pack procedures =
        load_text(with_procedure(R"({"inputs": [{"symbol": "a"}, {"symbol": "b", "type": 5}]})"));
    EXPECT_EQ(procedures.procedures.at(0).inputs.at(0).type, InputType::Number);
    EXPECT_EQ(procedures.procedures.at(0).inputs.at(1).type, InputType::Number);
    // Both symbols must be listed in the order, because a symbol that is only declared does not
    // reach the loaded relation. The empty residual lists are needed for the document to load at
    // all.
    const Pack relations =
        load_text(with_relation(R"({"symbols": {"x": {}, "y": {"sign": true}}, "order": ["x", "y"],
        "forms": {}, "residual_terms": [], "residual_bounded": []})"));
    EXPECT_EQ(relations.relations.at(0).symbols.at(0).sign, SignRule::Any);
    EXPECT_EQ(relations.relations.at(0).symbols.at(1).sign, SignRule::Any);
}

// Each enumerator with the word the pack writes for it, both ways; the entries
// past the last enumerator must find no word, so these rows are the whole table.
template <class E>
struct WordCase {
    E value;
    std::string_view word;
};
// The number of rows matters as well as their content: the round trip takes the count as the first
// value past the last enumerator.
constexpr WordCase<InputType> input_type_cases[] = {
    {InputType::Number, "number"}, {InputType::Integer, "integer"}, {InputType::Choice, "choice"},
    {InputType::Text, "text"},     {InputType::Boolean, "boolean"}, {InputType::Vector, "vector"},
    {InputType::Matrix, "matrix"}, {InputType::Edges, "edges"},
};
constexpr WordCase<ConditionOp> condition_op_cases[] = {
    {ConditionOp::Greater, ">"},    {ConditionOp::Less, "<"},      {ConditionOp::GreaterEqual, ">="},
    {ConditionOp::LessEqual, "<="}, {ConditionOp::NotEqual, "!="},
};
constexpr WordCase<SignRule> sign_rule_cases[] = {
    {SignRule::Any, "any"}, {SignRule::Positive, "positive"}, {SignRule::Nonnegative, "nonnegative"}};

// The enumeration and the row count are both deduced from the table, and the two functions must be
// the matching pair for that enumeration. For each row the word must lead to the value and the
// value to the word.
template <class E, std::size_t N>
void expect_round_trips(const WordCase<E> (&cases)[N], std::string_view (*name)(E),
                        std::optional<E> (*from_name)(std::string_view)) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        EXPECT_EQ(name(c.value), c.word);
        EXPECT_EQ(from_name(c.word), c.value);
        EXPECT_EQ(from_name(name(c.value)), c.value);
        std::string upper(c.word);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char ch) { return static_cast<char>(std::toupper(ch)); });
        // A word made of signs, such as ">=", has no upper case and comes out unchanged. It would
        // rightly be found, so the test for case applies only to words with letters.
        if (upper != c.word) {
            EXPECT_EQ(from_name(upper), std::nullopt);
        }
        // A leading space must make the word unknown: the lookup compares whole words and does not
        // trim.
        EXPECT_EQ(from_name(" " + std::string(c.word)), std::nullopt);
    }
    // This relies on enumerators numbered from zero without gaps. The table of input types has 8
    // rows, for the values 0 to 7, so 8 must have no word and must panic. An enumerator added with
    // a word but without a row would take that value, no panic would come, and the test would
    // fail.
    EXPECT_THROW(name(static_cast<E>(N)), Panic);
    EXPECT_EQ(from_name(""), std::nullopt);
}

TEST(PackWords, EveryEnumeratorRoundTrips) {
    expect_round_trips(input_type_cases, input_type_name, input_type_from_name);
    expect_round_trips(condition_op_cases, condition_op_name, condition_op_from_name);
    expect_round_trips(sign_rule_cases, sign_rule_name, sign_rule_from_name);
}

// Documents that load, and the field rules

TEST(PackLoader, MinimalDocumentIsAnEmptyPack) {
    // Kinds and relations are the two parts a document must have, and both may be empty. The other
    // parts fall back to empty texts and lists, except terms, which stays a JSON null and does not
    // become an empty object.
    const Pack pack = load_text(R"({"kinds": {}, "relations": []})");
    EXPECT_TRUE(pack.kinds.empty());
    EXPECT_TRUE(pack.relations.empty());
    EXPECT_TRUE(pack.procedures.empty());
    EXPECT_TRUE(pack.labels.empty());
    EXPECT_EQ(pack.model, "");
    EXPECT_EQ(pack.distribution, "");
    EXPECT_EQ(pack.version, "");
    EXPECT_TRUE(pack.terms.is_null());
    EXPECT_TRUE(pack.forms.empty());
}

// The dimension text is a piece of JSON put in as the value of "dim", so a row can also hold
// something that is not a list.
struct DimCase {
    std::string_view what, dim;
    Dimension dimension;
};

TEST(PackLoader, KindExponents) {
    // Items that are not texts are dropped before places are counted, so the "2" in the first row
    // lands in the second place. Eight places are read; the "x" in ninth place would otherwise
    // fail as a bad dimension. Spaces are trimmed, -0.25 becomes -1/4, and 4/-6 is reduced to -2/3
    // with the sign moved to the numerator.
    const DimCase cases[] = {
        {"non-texts skipped before counting", R"(["0", 1, "2"])", dimension_of({{0, 1}, {2, 1}})},
        {"a ninth text is not read", R"(["1", "0", "0", "0", "0", "0", "0", "1", "x"])",
         dimension_of({{1, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {1, 1}})},
        {"fractions and decimals", R"(["1/2", "-0.25", " 2 ", "4/-6"])",
         dimension_of({{1, 2}, {-1, 4}, {2, 1}, {-2, 3}})},
        {"not a list", R"("1")", dimension_of({})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pack pack = load_text(with_kinds(std::string(R"({"k": {"dim": )") + std::string(c.dim) + "}}"));
        ASSERT_EQ(pack.kinds.size(), 1u);
        EXPECT_EQ(pack.kinds.at("k").dimension, c.dimension);
    }
}

TEST(PackLoader, KindFields) {
    const Pack pack = load_text(with_kinds(R"({"t": {"unit": "K", "difference": true}, "v": {"unit": 5,
        "difference": "yes"}, "t": {"unit": "degC"}})"));
    ASSERT_EQ(pack.kinds.size(), 2u);
    EXPECT_EQ(pack.kinds.at("t").unit, "degC");  // the later entry replaces the earlier
    // The later entry replaces the whole kind and is not merged into it: the true given by the
    // first "t" is gone, and the flag is back at its default.
    EXPECT_FALSE(pack.kinds.at("t").difference);
    // A number in place of a unit is passed over, and the kind is still kept. In the same way the
    // text "yes" does not count as true below.
    EXPECT_EQ(pack.kinds.at("v").unit, "");
    EXPECT_FALSE(pack.kinds.at("v").difference);
}

// The field is a JSON member with its name, put in as the whole content of an input. An empty
// bound means that the input must load without one.
struct BoundCase {
    std::string_view what, field;
    std::optional<InputBound> bound;
};

// A bound keeps its value and a text for it, and that text may differ from the spelling in the
// document: 0.00001 reads 1e-05, while 100.0 keeps its point. 9223372036854775808 is 2^63, one
// more than a signed 64-bit integer holds, so it is written as a double. 1e400 is too large for a
// double and gives no bound, as a text or a null does; none of these is an error.
TEST(PackLoader, InputBounds) {
    const BoundCase cases[] = {
        {"integer", R"("min": 1)", InputBound{1.0, "1"}},
        {"negative integer", R"("min": -32)", InputBound{-32.0, "-32"}},
        {"fraction", R"("min": 0.5)", InputBound{0.5, "0.5"}},
        {"small", R"("min": 0.00001)", InputBound{1e-05, "1e-05"}},
        {"integral float", R"("min": 100.0)", InputBound{100.0, "100.0"}},
        {"beyond int64", R"("min": 9223372036854775808)",
         InputBound{9223372036854775808.0, "9.223372036854776e+18"}},
        {"infinite", R"("min": 1e400)", std::nullopt},
        {"a text", R"("min": "1")", std::nullopt},
        {"null", R"("min": null)", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pack pack =
            load_text(with_procedure(std::string(R"({"inputs": [{)") + std::string(c.field) + "}]}"));
        const auto& min = pack.procedures.at(0).inputs.at(0).min;
        // Having a bound must agree with the row before the values are compared. After that the
        // test of min alone is enough to read both sides.
        ASSERT_EQ(min.has_value(), c.bound.has_value());
        if (min) {
            EXPECT_EQ(min->value, c.bound->value);
            EXPECT_EQ(min->text, c.bound->text);
        }
    }
}

struct LengthCase {
    std::string_view what, field;
    std::optional<std::uint64_t> length;
};

// A length must be written as a whole number and fit in 64 unsigned bits. 18446744073709551615 is
// 2^64 - 1 and passes, while one more gives no length. 12.0 and 1e1 are whole in value but not in
// spelling, so they are dropped too. Zero is a real length and differs from an absent one.
TEST(PackLoader, InputLengths) {
    constexpr LengthCase cases[] = {
        {"integer", R"("max_length": 12)", 12},
        {"zero", R"("max_length": 0)", 0},
        {"largest", R"("max_length": 18446744073709551615)", 18446744073709551615u},
        {"beyond u64", R"("max_length": 18446744073709551616)", std::nullopt},
        {"integral float", R"("max_length": 12.0)", std::nullopt},
        {"exponent", R"("max_length": 1e1)", std::nullopt},
        {"negative", R"("max_length": -1)", std::nullopt},
        {"a text", R"("max_length": "12")", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pack pack =
            load_text(with_procedure(std::string(R"({"inputs": [{)") + std::string(c.field) + "}]}"));
        // Two optionals are compared, so a row without a length passes only if the input has none
        // either; a length of 0 would fail it.
        EXPECT_EQ(pack.procedures.at(0).inputs.at(0).max_length, c.length);
    }
}

TEST(PackLoader, ProcedureFields) {
    // The raw text needs its own delimiter, because the method ends in a parenthesis followed by a
    // quote, which would close a plain raw string early. Wrong items are scattered through the
    // lists to show what happens to each.
    const Pack pack = load_text(with_procedure(R"json({
        "key": "adc_conversion", "name": "ADC conversion", "method": "code = floor(Vin / LSB)", "primary": "code",
        "assumptions": ["ideal", 3, "uniform"], "structured_example": "solve('adc_conversion', Vin='1.2 V')",
        "native": true, "topic": "Digital logic / data conversion", "keywords": ["adc"], "templates": ["t"],
        "questions": ["q1", "q2"], "operations": ["to a code", 4],
        "inputs": [
            {"symbol": "Vin", "kind": "voltage", "meaning": "input", "type": "number", "written_as": "digits"},
            {"symbol": "bits", "required": false, "type": "integer", "min": 1, "max": 32},
            {"symbol": "mode", "required": "no", "type": "choice", "choices": ["a", null, "b"], "min_length": 1},
            7
        ],
        "outputs": [{"symbol": "code", "kind": "number", "expr": null}, {"symbol": "LSB"},
                    {"symbol": "x2", "expr": {"*": [{"n": 2}, {"s": "x"}]}}],
        "conditions": [{"text": "Vin below Vref", "diff": {"s": "Vin"}, "op": ">="}],
        "equations": [{"lhs": {"s": "a"}, "rhs": {"n": 1}}]
    })json"));
    ASSERT_EQ(pack.procedures.size(), 1u);
    const Procedure& p = pack.procedures[0];
    EXPECT_EQ(p.key, "adc_conversion");
    EXPECT_EQ(p.name, "ADC conversion");
    EXPECT_EQ(p.method, "code = floor(Vin / LSB)");
    EXPECT_EQ(p.primary, "code");
    // The number between the two texts is dropped and the order of the texts is kept. The
    // operations and the choices below are filtered in the same way.
    EXPECT_EQ(p.assumptions, (std::vector<std::string>{"ideal", "uniform"}));
    EXPECT_EQ(p.structured_example, "solve('adc_conversion', Vin='1.2 V')");
    EXPECT_TRUE(p.native);
    EXPECT_EQ(p.topic, "Digital logic / data conversion");
    EXPECT_EQ(p.keywords, std::vector<std::string>{"adc"});
    EXPECT_EQ(p.operations, std::vector<std::string>{"to a code"});
    EXPECT_EQ(p.templates, std::vector<std::string>{"t"});
    EXPECT_EQ(p.questions, (std::vector<std::string>{"q1", "q2"}));

    // The bare 7 counts as the fourth input. A list of records keeps a place for an item that is
    // not an object, whereas a list of texts drops an item that is not a text.
    ASSERT_EQ(p.inputs.size(), 4u);
    EXPECT_EQ(p.inputs[0].symbol, "Vin");
    EXPECT_EQ(p.inputs[0].kind, "voltage");
    EXPECT_EQ(p.inputs[0].meaning, "input");
    EXPECT_EQ(p.inputs[0].type, InputType::Number);
    EXPECT_EQ(p.inputs[0].written_as, "digits");
    EXPECT_EQ(p.inputs[1].written_as, "");
    EXPECT_EQ(p.inputs[1].type, InputType::Integer);
    EXPECT_EQ(p.inputs[2].type, InputType::Choice);
    EXPECT_TRUE(p.inputs[0].required);
    EXPECT_FALSE(p.inputs[1].required);
    EXPECT_EQ(p.inputs[1].max->text, "32");
    EXPECT_TRUE(p.inputs[2].required);  // a text is not a bool
    EXPECT_EQ(p.inputs[2].choices, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(p.inputs[2].min_length, 1u);
    EXPECT_EQ(p.inputs[3].symbol, "");  // an item that is not an object keeps every default
    EXPECT_TRUE(p.inputs[3].required);
    EXPECT_EQ(p.inputs[3].type, InputType::Number);

    ASSERT_EQ(p.outputs.size(), 3u);
    // A null expression and an absent one both mean that the output has none. Another value that
    // is not an object, such as 5, is refused as a load error.
    EXPECT_FALSE(p.outputs[0].expr);
    EXPECT_EQ(p.outputs[0].kind, "number");
    EXPECT_FALSE(p.outputs[1].expr);
    ASSERT_TRUE(p.outputs[2].expr);
    // The operator is the key of the node and its operands are the list, so the product must hold
    // 2 and x in that order.
    EXPECT_EQ(*p.outputs[2].expr, ExprNode::product({ExprNode::num(2.0), ExprNode::var("x")}));

    ASSERT_EQ(p.conditions.size(), 1u);
    EXPECT_EQ(p.conditions[0].text, "Vin below Vref");
    EXPECT_EQ(p.conditions[0].diff, ExprNode::var("Vin"));
    EXPECT_EQ(p.conditions[0].op, ConditionOp::GreaterEqual);
    ASSERT_EQ(p.equations.size(), 1u);
    EXPECT_EQ(p.equations[0].lhs, ExprNode::var("a"));
    EXPECT_EQ(p.equations[0].rhs, ExprNode::num(1.0));
}

// Procedures are optional, so a value of the wrong shape reads as no procedures. Relations are
// required, and an object in their place is a load error.
TEST(PackLoader, ProceduresNotAListAreNone) {
    EXPECT_TRUE(
        load_text(R"({"kinds": {}, "relations": [], "procedures": {"key": "x"}})").procedures.empty());
}

TEST(PackLoader, RelationFields) {
    // The relation mixes full fields with absent and wrongly typed ones: the symbols go from
    // complete to empty, and the second form of V has a number for both alt and variants.
    const Pack pack = load_text(with_relation(R"({
        "key": "ohms_law", "name": "Ohm's law", "equation": "V = I*R", "lhs": "V",
        "symbols": {
            "V": {"kind": "voltage", "desc": "voltage"},
            "I": {"default": {"value": " 2.5 ", "unit": "A", "assumption": "nominal", "unless": ["I given"]},
                  "role": "through", "sign": "positive"},
            "R": {"default": {"value": 1e400, "assumption": 3}},
            "unused": {}
        },
        "order": ["V", "I", "R"],
        "forms": {"V": [{"form": {"*": [{"s": "I"}, {"s": "R"}]}, "terms": [{"s": "I"}], "bounded_terms": [],
                         "alt": {"s": "V"}, "variants": [{"n": 1}]},
                        {"form": {"s": "x"}, "terms": [], "bounded_terms": [], "alt": 5, "variants": 5}],
                  "I": []},
        "assumptions": ["linear"], "requires": ["r"], "excludes": ["e"], "dimensions_consistent": true,
        "residual_terms": [{"s": "V"}], "residual_bounded": [], "family": "dc", "examples": ["ex"]
    })"));
    ASSERT_EQ(pack.relations.size(), 1u);
    const Relation& r = pack.relations[0];
    EXPECT_EQ(r.key, "ohms_law");
    EXPECT_EQ(r.name, "Ohm's law");
    EXPECT_EQ(r.equation, "V = I*R");
    EXPECT_EQ(r.lhs, "V");
    EXPECT_EQ(r.assumptions, std::vector<std::string>{"linear"});
    // The JSON field is called "requires", which is a keyword in C++20, so the member has another
    // name.
    EXPECT_EQ(r.requirements, std::vector<std::string>{"r"});
    EXPECT_EQ(r.excludes, std::vector<std::string>{"e"});
    EXPECT_TRUE(r.dimensions_consistent);
    EXPECT_EQ(r.residual_terms, std::vector<ExprNode>{ExprNode::var("V")});
    EXPECT_TRUE(r.residual_bounded.empty());
    EXPECT_EQ(r.family, "dc");
    EXPECT_EQ(r.examples, std::vector<std::string>{"ex"});

    // Four symbols are declared and three are listed in the order. The list decides which symbols
    // the relation holds, so "unused" is left out without an error.
    ASSERT_EQ(r.symbols.size(), 3u);
    EXPECT_EQ(r.symbols[0].name, "V");
    EXPECT_FALSE(r.symbols[0].default_value);
    // V gives no role and no sign, so it shows the defaults of both: the word "plain" and a sign
    // that sets no limit.
    EXPECT_EQ(r.symbols[0].role, "plain");
    EXPECT_EQ(r.symbols[0].sign, SignRule::Any);
    EXPECT_EQ(r.symbols[0].kind, "voltage");
    EXPECT_EQ(r.symbols[0].desc, "voltage");
    EXPECT_EQ(r.symbols[1].role, "through");
    EXPECT_EQ(r.symbols[1].sign, SignRule::Positive);
    ASSERT_TRUE(r.symbols[1].default_value);
    // A default may be a text as well as a number, and spaces around the digits are ignored.
    EXPECT_EQ(r.symbols[1].default_value->value, 2.5);
    EXPECT_EQ(r.symbols[1].default_value->unit, "A");
    EXPECT_EQ(r.symbols[1].default_value->assumption, "nominal");
    EXPECT_EQ(r.symbols[1].default_value->unless, std::vector<std::string>{"I given"});
    ASSERT_TRUE(r.symbols[2].default_value);
    EXPECT_EQ(r.symbols[2].default_value->value, 0.0);  // a number that is not a finite double
    // An assumption that is not a text is absent, which differs from an empty one, and it does not
    // spoil the default that carries it.
    EXPECT_FALSE(r.symbols[2].default_value->assumption);

    ASSERT_EQ(r.forms.size(), 2u);
    EXPECT_TRUE(r.forms.at("I").empty());
    const auto& v_forms = r.forms.at("V");
    ASSERT_EQ(v_forms.size(), 2u);
    EXPECT_EQ(v_forms[0].form, ExprNode::product({ExprNode::var("I"), ExprNode::var("R")}));
    EXPECT_EQ(v_forms[0].terms, std::vector<ExprNode>{ExprNode::var("I")});
    EXPECT_EQ(v_forms[0].alt, ExprNode::var("V"));
    EXPECT_EQ(v_forms[0].variants, std::vector<ExprNode>{ExprNode::num(1.0)});
    EXPECT_FALSE(v_forms[1].alt);  // not an object: absent, not refused
    // A value that is not a list gives no variants. This leniency covers only the outer shape: a
    // bad expression inside a proper list is still a load error.
    EXPECT_TRUE(v_forms[1].variants.empty());
}

// The text is what stands between the quotes of the default value, and the number is what it must
// read as.
struct DefaultCase {
    std::string_view text;
    double value;
};

TEST(PackLoader, DefaultValueTexts) {
    // A text is read more freely than a JSON number: a leading plus, a bare point on either side
    // and the words for infinity are all taken. 1e999 overflows to infinity and 1e-999 underflows
    // to zero, both without an error. The same overflow written as a JSON number gives 0 instead,
    // as RelationFields shows with 1e400.
    const DefaultCase cases[] = {
        {" 2.5 ", 2.5},
        {"-3", -3.0},
        {"+.5", 0.5},
        {"1.", 1.0},
        {"1e3", 1000.0},
        {"inf", HUGE_VAL},
        {"-Infinity", -HUGE_VAL},
        {"1e999", HUGE_VAL},
        {"1e-999", 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const Pack pack =
            load_text(with_relation(std::string(R"({"symbols": {"x": {"default": {"value": ")") +
                                    std::string(c.text) + R"("}}}, "order": ["x"], "forms": {},
                                                  "residual_terms": [], "residual_bounded": []})"));
        EXPECT_EQ(pack.relations.at(0).symbols.at(0).default_value->value, c.value);
    }
    // NaN is tested apart from the table because it is not equal to itself, so a comparison with
    // an expected value would fail even when the result is right.
    const Pack nan_pack = load_text(with_relation(R"({"symbols": {"x": {"default": {"value": "NaN"}}},
        "order": ["x"], "forms": {}, "residual_terms": [], "residual_bounded": []})"));
    EXPECT_TRUE(std::isnan(nan_pack.relations.at(0).symbols.at(0).default_value->value));
}

TEST(PackLoader, LabelsSkipAnythingButPairs) {
    const Pack pack = load_text(R"({"kinds": {}, "relations": [], "labels": {
        "x": ["length"], "y": [1, "plain"], "z": ["mass", "plain", "extra"], "w": "length",
        "v": ["speed", "final"], "v": ["speed", "initial"]}})");
    // Only lists of exactly two items are kept, so x with one, z with three and w with a bare text
    // are gone. That leaves y and v.
    ASSERT_EQ(pack.labels.size(), 2u);
    // A pair with a wrong item is still a pair: the number reads as an empty kind, and the role
    // beside it is kept.
    EXPECT_EQ(pack.labels.at("y").kind, "");
    EXPECT_EQ(pack.labels.at("y").role, "plain");
    // The phrase v is given twice and the later pair wins, as with repeated kinds.
    EXPECT_EQ(pack.labels.at("v").role, "initial");
}

TEST(PackLoader, ScalarsAndRawParts) {
    // The document mixes proper fields with a number for the distribution, a bare 4 among the
    // forms and an unknown field at the end. None of these stops the load.
    const Pack pack =
        load_text(R"({"kinds": {}, "relations": [], "model": "m", "distribution": 3, "version": "1",
        "terms": {"sign": ["decelerat"]}, "forms": [{"q": "?", "outcome": "NEEDS_INPUT"}, 4], "skipped": []})");
    EXPECT_EQ(pack.model, "m");
    EXPECT_EQ(pack.distribution, "");
    EXPECT_EQ(pack.version, "1");
    // The terms are kept as JSON and not turned into types, so writing them out gives back the
    // same content without the spaces.
    EXPECT_EQ(json_write(pack.terms), R"({"sign":["decelerat"]})");
    // The forms are kept as they come, so the 4 stays in the list. Whoever reads a form has to
    // check its shape first.
    ASSERT_EQ(pack.forms.size(), 2u);
    // The members come out in the order they were written, q before outcome, and are not sorted by
    // name.
    EXPECT_EQ(json_write(pack.forms[0]), R"({"q":"?","outcome":"NEEDS_INPUT"})");
    // Forms that are not a list read as none, like procedures, and do not stop the load.
    EXPECT_TRUE(load_text(R"({"kinds": {}, "relations": [], "forms": {}})").forms.empty());
}

}  // namespace
}  // namespace tn
