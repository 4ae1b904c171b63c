// The error that math and cmath give for an argument outside a function's domain,
// in Python's words, written once for the real, the complex and the gamma functions.
#pragma once
#include "tn/runtime_value.hpp"

namespace tn {

inline RuntimeError math_domain_error() {
    return RuntimeError::value("math domain error");
}

}  // namespace tn
