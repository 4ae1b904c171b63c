// The two number forms of figure markup. Both go through the shortest or the
// exactly rounded digits of std::to_chars, so the markup never depends on the
// locale and a coordinate is never written as 254.00000000000003.
#include <charconv>
#include <cmath>
#include <string>

#include "num/float_digits.hpp"
#include "tn/figure_kit.hpp"
#include "tn/format.hpp"

namespace tn {

namespace {

// Written the same way by both forms.
bool append_non_finite(std::string& out, double x) {
    if (std::isnan(x)) {
        out += "NaN";
        return true;
    }
    if (std::isinf(x)) {
        out += x < 0 ? "-inf" : "inf";
        return true;
    }
    return false;
}

}  // namespace

void svg_num_append(std::string& out, double x) {
    if (append_non_finite(out, x)) return;
    if (std::signbit(x)) out += '-';
    if (x == 0.0) {
        out += '0';
        return;
    }
    std::string fixed = float_digits_fixed(float_shortest_digits(std::fabs(x)));
    // Whole values are written without their ".0".
    if (fixed.ends_with(".0")) fixed.resize(fixed.size() - 2);
    out += fixed;
}

void svg_f1_append(std::string& out, double x) {
    if (append_non_finite(out, x)) return;
    // Fixed with a precision rounds the double's exact binary value, ties to
    // even; 1.7976931348623157e308 needs 309 digits, one point and one decimal.
    char buffer[320];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 1);
    out.append(buffer, result.ptr);
}

std::string svg_num(double x) {
    std::string out;
    svg_num_append(out, x);
    return out;
}

std::string svg_f1(double x) {
    std::string out;
    svg_f1_append(out, x);
    return out;
}

std::string significant_text(double x, int digits) {
    return number_text(x, digits < 1 ? 1u : static_cast<unsigned>(digits));
}

}  // namespace tn
