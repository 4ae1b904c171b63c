// Shortest digits from to_chars' scientific form, which already picks the
// nearest of the shortest round-trip digits.
#include "num/float_digits.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

#include "tn/panic.hpp"

namespace tn {

FloatDigits float_shortest_digits(double x) {
    if (!std::isfinite(x) || x == 0.0) throw Panic("float_shortest_digits: zero or not finite");
    // Scientific shortest form: "d.ddde±xx"; to_chars picks the shortest digits
    // that round-trip and, among those, the nearest to the exact value.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(x), std::chars_format::scientific);
    if (res.ec != std::errc()) throw Panic("float_shortest_digits: to_chars failed");
    const std::string_view text(buf, static_cast<std::size_t>(res.ptr - buf));
    const std::size_t e_pos = text.find('e');
    FloatDigits out;
    for (char c : text.substr(0, e_pos))
        if (c != '.') out.digits.push_back(c);
    while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
    std::string_view exp_text = text.substr(e_pos + 1);
    if (!exp_text.empty() && exp_text.front() == '+') exp_text.remove_prefix(1);
    std::from_chars(exp_text.data(), exp_text.data() + exp_text.size(), out.exponent);
    return out;
}

std::string float_digits_fixed(const FloatDigits& d) {
    const int n = static_cast<int>(d.digits.size());
    if (d.exponent < 0) return "0." + std::string(static_cast<std::size_t>(-d.exponent - 1), '0') + d.digits;
    if (d.exponent + 1 < n)
        return d.digits.substr(0, static_cast<std::size_t>(d.exponent + 1)) + "." +
               d.digits.substr(static_cast<std::size_t>(d.exponent + 1));
    return d.digits + std::string(static_cast<std::size_t>(d.exponent + 1 - n), '0') + ".0";
}

}  // namespace tn
