// Evaluation of a relation for one target symbol: every form of the target is
// tried, kept only when real, finite, within the target's sign rule and
// consistent with the relation's residual terms, refined by a few Newton
// steps and given an absolute error bound. When nothing survives, the
// DomainFailure says why; relation_text turns it into a sentence.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/answer.hpp"
#include "expr/expr_eval.hpp"
#include "tn/result.hpp"

namespace tn {

struct Relation;
enum class SignRule : std::uint8_t;

// Why a relation gave no usable value; every failure names its symbol.
enum class DomainFailureKind : std::uint8_t {
    InputViolates,        // values[0]: a given input that breaks its own sign rule
    ResultViolates,       // values: what the formulas give, all against the target's sign rule
    NoRealValue,          // no form gives a real, finite value
    SeveralValues,        // values: two or more distinct admissible values
    OutOfRange,           // log10_magnitude beyond about +-307
    Cancellation,         // no digit of the value can be trusted
    ImpossibleMagnitude,  // too large to represent, and its sign breaks the rule
};
struct DomainFailure {
    DomainFailureKind kind = DomainFailureKind::NoRealValue;
    std::string symbol{};
    std::vector<double> values{};
    double log10_magnitude = 0.0;
    double sign = 0.0;  // ImpossibleMagnitude: +1 or -1
};

struct RelationValue {
    double value = 0.0;
    double bound = 0.0;  // absolute, may be infinite
};
struct RelationResidual {
    double residual = 0.0;  // relative
    double bound = 0.0;     // relative
};

// Sign rules: Nonnegative (>= 0), Positive (> 0), Any none; NaN passes every rule.
bool relation_sign_allows(SignRule sign, double value);

// Evaluation; the given map is never changed.
Result<RelationValue, DomainFailure> solve_relation(const Relation& relation, std::string_view target,
                                                    const VarMap& given);
// none when a term fails or is not finite.
std::optional<RelationResidual> relation_residual(const Relation& relation, const VarMap& values);

// List helpers of the relation route
std::vector<std::string> names_except(const std::vector<std::string>& names,
                                      const std::optional<std::string>& name);
std::vector<SiValue> bind_names(const std::vector<std::string>& names,
                                const VarMap& values);  // every name bound

}  // namespace tn
