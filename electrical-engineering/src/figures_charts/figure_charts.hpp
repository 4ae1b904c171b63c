// What the subject's chart routines share: readers of a re-solved answer,
// label texts, inputs for re-solves and boolean expressions. Nothing here
// fails loudly: a value that cannot be read is absent.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tn/figure.hpp"
#include "tn/input_value.hpp"

namespace ee {

// Readers of a re-solved answer
// The display text of an output: yes/no, 6 significant digits, or the text.
std::optional<std::string> answer_output_text(const tn::Answer& answer, std::string_view symbol);

// Label texts, numbers with 4 significant digits
// Weights 2^(n-1) .. 1 of an n-bit pattern, the leading one negative when
// signed; empty above 12 bits.
std::vector<std::string> bit_weight_labels(std::uint64_t bits, bool is_signed);
std::string complex_text(double re, double im);          // "3 - 4j", "3"
std::string decibel_label(double value);                 // "-3.01 dB"
std::string degree_label(double value);                  // "45°"
std::vector<std::string> index_labels(std::uint64_t n);  // "1" .. "n"
// A polynomial in s from its coefficients, highest power first: "s³ - 3s + 2".
std::string polynomial_text(const std::vector<double>& coefficients);

// Inputs for re-solves
// A JSON array of the numbers in their shortest form; null for a non-finite one.
tn::InputValue numbers_as_inputs(const std::vector<double>& numbers);

// Boolean expressions
// Distinct variable names in ascending byte order; operator words and
// TRUE/FALSE (any case) left out.
std::vector<std::string> expression_variables(std::string_view expression);
// One counted solve of boolean_evaluate: true 1, false 0, or the number.
std::optional<double> evaluate_with_model(tn::FigureContext& context, std::string_view expression,
                                          std::string_view values);

}  // namespace ee
