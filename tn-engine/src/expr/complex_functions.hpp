// The complex elementary functions of the formula evaluators, written out so
// that their formulas, not a library's, decide every bit (no std::complex).
// Internal to expr/: the evaluators and the estimates use them.
#pragma once
#include "expr/expr_eval.hpp"

namespace tn {

double complex_abs(ComplexValue z);        // hypot, without intermediate overflow
ComplexValue complex_log(ComplexValue z);  // principal branch
ComplexValue complex_exp(ComplexValue z);
ComplexValue complex_sin(ComplexValue z);
ComplexValue complex_cos(ComplexValue z);
ComplexValue complex_tan(ComplexValue z);  // sin / cos by complex division
ComplexValue complex_asin(ComplexValue z);
ComplexValue complex_acos(ComplexValue z);
ComplexValue complex_pow(ComplexValue z, ComplexValue w);  // principal value

}  // namespace tn
