// The model pack: the JSON document that declares one subject model's quantity
// kinds, procedures, relations and question vocabulary, read once into `Pack`
// and then shared read-only. Reading a unit or a formula is left to units/ and
// expr/; what the texts mean is left to the solve pipeline and the readers.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "expr/expr_tree.hpp"
#include "pack/procedure.hpp"
#include "tn/json_value.hpp"
#include "tn/result.hpp"
#include "units/units.hpp"

namespace tn {

// Records
struct QuantityKind {
    std::string name{};
    Dimension dimension{};             // exponents of kg, m, s, A, K, mol, cd, rad
    std::string unit{};                // the SI unit values of this kind are stated in
    bool difference = false;           // a difference of an offset quantity: offsets do not apply
    std::vector<std::string> words{};  // what a question calls a thing of this kind: "resistor", "coil"
};

struct SymbolDefault {
    double value = 0.0;
    std::string unit{};
    std::optional<std::string> assumption{};
    std::vector<std::string> unless{};
};

// The values a relation symbol may take: any, greater than zero, or zero or more.
enum class SignRule : std::uint8_t { Any, Positive, Nonnegative };

struct RelationSymbol {
    std::string name{};
    std::optional<SymbolDefault> default_value{};  // the document's "default"
    std::string role = "plain";                    // open: the roles of the labels, such as "initial"
    SignRule sign = SignRule::Any;
    std::string kind{};
    std::string desc{};
};

struct RelationForm {
    std::optional<ExprNode> alt{};
    std::vector<ExprNode> variants{};
    ExprNode form = ExprNode::num(0.0);
    std::vector<ExprNode> terms{};
    std::vector<ExprNode> bounded_terms{};
};

struct Relation {
    std::vector<RelationSymbol> symbols{};  // in the order of "order"
    std::unordered_map<std::string, std::vector<RelationForm>> forms{};
    std::string key{};
    std::string name{};
    std::string equation{};
    std::string lhs{};
    std::vector<std::string> assumptions{};
    std::vector<std::string> requirements{};  // the document's "requires", a C++20 keyword
    std::vector<std::string> excludes{};
    bool dimensions_consistent = false;
    std::vector<ExprNode> residual_terms{};
    std::vector<ExprNode> residual_bounded{};
    std::string family{};
    std::vector<std::string> examples{};
};

// A phrase of question text read as a quantity kind in a role.
struct Label {
    std::string kind{};
    std::string role{};
};

// A worked question with the outcome it must give, kept as the document wrote it.
using DocumentedForm = JsonValue;

struct Pack {
    std::unordered_map<std::string, QuantityKind> kinds{};
    std::vector<Relation> relations{};
    std::vector<Procedure> procedures{};
    std::unordered_map<std::string, Label> labels{};
    std::string model{};
    std::string distribution{};
    std::string version{};
    JsonValue terms = JsonValue::null();  // the question reader's vocabulary, unread
    std::vector<DocumentedForm> forms{};
};

// The pack's words of a sign rule ("any", "positive", "nonnegative"), written in
// messages and read by the loader; none for a word the vocabulary lacks.
std::string_view sign_rule_name(SignRule sign);
std::optional<SignRule> sign_rule_from_name(std::string_view word);

// Loading. Errors are one-line texts; load_pack (tn/subject_model.hpp) is the subjects' entry.
Result<Pack, std::string> pack_from_text(std::string_view text);
Result<Pack, std::string> pack_from_json(const JsonValue& doc);

}  // namespace tn
