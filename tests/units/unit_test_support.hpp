// Dimensions written by their non-zero exponents, for the unit tests' tables.
#pragma once
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "units/units.hpp"

namespace tn::unit_test {

struct Term {
    BaseDim base;
    std::int64_t num;
    std::int64_t den = 1;
};

inline Dimension dim_of(std::initializer_list<Term> terms) {
    Dimension d;
    for (const Term& t : terms) d[t.base] = Ratio{t.num, t.den};
    return d;
}

inline std::string int_text(std::int64_t v) {
    char buf[24];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

// "kg^1 m^2 s^-3": what a failing comparison prints.
inline std::string dim_text(const Dimension& d) {
    static constexpr const char* names[] = {"kg", "m", "s", "A", "K", "mol", "cd", "rad"};
    std::string out;
    for (std::size_t i = 0; i < base_dim_count; ++i) {
        const Ratio& r = d.exponents[i];
        if (r == Ratio{0, 1}) continue;
        if (!out.empty()) out += ' ';
        out += names[i];
        out += '^' + int_text(r.num);
        if (r.den != 1) out += '/' + int_text(r.den);
    }
    return out;
}

}  // namespace tn::unit_test
