// The two number forms of figure markup. Both go through the shortest or the
// exactly rounded digits of std::to_chars, so the markup never depends on the
// locale and a coordinate is never written as 254.00000000000003.
#include <charconv>
#include <cmath>
#include <cstdint>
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

// |x| rounded to tenths as to_chars' fixed form with one decimal rounds it: the
// exact binary value, ties to even; only for |x| below 1e14, where the tenths
// fit a double's integers. x * 10 is rounded, but fma gives its exact error, and
// the error decides only where the rounded product lies exactly on a half.
std::int64_t tenths_of(double magnitude) {
    const double product = magnitude * 10.0;
    const double error = std::fma(magnitude, 10.0, -product);
    const double whole = std::floor(product);
    const double fraction = product - whole;  // exact: product is not negative
    auto tenths = static_cast<std::int64_t>(whole);
    const bool odd = (tenths & 1) != 0;
    if (fraction > 0.5 || (fraction == 0.5 && (error > 0.0 || (error == 0.0 && odd)))) ++tenths;
    return tenths;
}

constexpr double fast_tenths_below = 1e14;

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
    // Coordinates are written by the thousand, and to_chars' exact fixed form
    // costs as much as a small re-solve for each.
    if (const double magnitude = std::fabs(x); magnitude < fast_tenths_below) {
        const std::int64_t tenths = tenths_of(magnitude);
        char digits[24];
        char* end = std::to_chars(digits, digits + sizeof digits, tenths / 10).ptr;
        *end++ = '.';
        *end++ = static_cast<char>('0' + tenths % 10);
        if (std::signbit(x)) out += '-';
        out.append(digits, end);
        return;
    }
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

std::string figure_number_text(double x, int digits) {
    std::string text = significant_text(x, digits);
    if (text.find('e') == std::string::npos) return text;
    // The digits kept, read back: 4.7e+04 is 47000 as far as the text goes. A whole
    // number keeps all its digits instead: -32768, not -32770, which would read as exact.
    double rounded = 0.0;
    std::from_chars(text.data(), text.data() + text.size(), rounded);
    if (const double magnitude = std::fabs(rounded); magnitude >= 1e4 && magnitude < 1e6)
        return number_text(std::floor(x) == x && std::fabs(x) < 1e6 ? x : rounded, 6);
    return text;
}

}  // namespace tn
