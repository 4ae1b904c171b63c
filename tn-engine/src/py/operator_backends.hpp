// The back-ends that the operator entries try before their own steps: each
// answers with a value, an error, or "not mine" (nullopt), and "not mine"
// never leaves the operator layer. Also the operand classifiers the entries share.
#pragma once
#include <optional>
#include <string_view>
#include <utility>

#include "py/value_compare.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"
#include "tn/runtime_value.hpp"

namespace tn {

using BackendAnswer = std::optional<ValueResult>;

// op is "+", "-", "*", "/" or "**" (any text longer than one character means power).
BackendAnswer mpf_binary_op(const RuntimeValue& a, const RuntimeValue& b, std::string_view op);  // pympf
BackendAnswer sym_binary_op(const RuntimeValue& a, const RuntimeValue& b, std::string_view op);  // pysym
// op is '|', '&', '^' or '-'.
BackendAnswer set_dict_op(const RuntimeValue& a, const RuntimeValue& b, char op);

// Both operands as big integers. A BigInt operand is read where it lives, so
// an operation on two big numbers copies neither; a small one is widened.
class BigIntOperands {
  public:
    BigIntOperands(const RuntimeValue& a, const RuntimeValue& b);
    BigIntOperands(const BigIntOperands&) = delete;
    BigIntOperands& operator=(const BigIntOperands&) = delete;
    const BigInt& first() const noexcept { return *first_; }
    const BigInt& second() const noexcept { return *second_; }

  private:
    BigInt widened_first_, widened_second_;
    const BigInt* first_;
    const BigInt* second_;
};

// Classifiers
// Some when one operand is a BigInt and both are Bool, Int or BigInt.
std::optional<BigIntOperands> bigint_operands(const RuntimeValue& a, const RuntimeValue& b);
std::optional<std::pair<ComplexParts, ComplexParts>> complex_operands(const RuntimeValue& a,
                                                                      const RuntimeValue& b);
std::optional<std::pair<Rational, Rational>> rational_operands(const RuntimeValue& a, const RuntimeValue& b);
std::optional<std::pair<RuntimeValue, RuntimeValue>> fraction_float_operands(const RuntimeValue& a,
                                                                             const RuntimeValue& b);

// A value's integer as a big integer (Bool, Int or BigInt), else nothing.
std::optional<BigInt> value_as_bigint(const RuntimeValue& v);

}  // namespace tn
