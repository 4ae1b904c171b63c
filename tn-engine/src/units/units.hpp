// The unit language of every quantity the engine reads: a fixed table of
// symbols, SI prefixes, products, quotients, parentheses and rational powers,
// turned into a Dimension over the eight base dimensions, a scale to SI and an
// offset. Pure functions (parse_unit keeps a small per-thread memo of the texts it
// read, which changes no result); failures are one-line messages
// without a final period. Comparing a unit with a quantity kind is the caller's.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tn/result.hpp"

namespace tn {

// Exact rational exponent: reduced, den > 0, zero is 0/1.
struct Ratio {
    std::int64_t num = 0;
    std::int64_t den = 1;
    friend bool operator==(const Ratio&, const Ratio&) = default;
};

// Positions of the base dimensions in every exponent list (pack kinds use the same order).
enum class BaseDim : std::uint8_t { Kg, M, S, A, K, Mol, Cd, Rad };
constexpr std::size_t base_dim_count = 8;

struct Dimension {
    std::array<Ratio, base_dim_count> exponents{};
    Ratio& operator[](BaseDim d) { return exponents[static_cast<std::size_t>(d)]; }
    const Ratio& operator[](BaseDim d) const { return exponents[static_cast<std::size_t>(d)]; }
    friend bool operator==(const Dimension&, const Dimension&) = default;
};

// A value v in this unit is v * scale + offset in SI; offset is 273.15 only for the Celsius forms.
// power_of_ten is k when the scale is exactly 10^k ("kohm", "nF", "mm^2", "%"), none otherwise
// ("min", "deg", "km/h"); scale is then the double nearest 10^k or a rounding of it.
struct Unit {
    Dimension dimension;
    double scale = 1.0;
    double offset = 0.0;
    std::optional<int> power_of_ten = 0;
};

// One row of the built-in table.
struct UnitEntry {
    std::array<std::int8_t, base_dim_count> exponents{};
    double scale = 1.0;
    bool prefixable = false;
};

// Tokens of a normalised unit text; text views into the normalised string.
enum class UnitTokenKind : std::uint8_t { Open, Close, Times, Divide, One, Power, Percent, Symbol };
struct UnitToken {
    UnitTokenKind kind;
    std::string_view text;  // "^..." for Power, the symbol's bytes for Symbol
};

// Parsing. The caller's whole text is passed down so that "not a unit: {}" quotes it as given.
Result<Unit, std::string> parse_unit(std::string_view text);
Result<Unit, std::string> unit_parse(std::span<const UnitToken> tokens, std::size_t& pos,
                                     std::string_view whole);
Result<Unit, std::string> unit_parse_factor(std::span<const UnitToken> tokens, std::size_t& pos,
                                            std::string_view whole);

// Table and characters
std::optional<UnitEntry> unit_lookup(std::string_view symbol);  // byte-exact, case-sensitive
std::string unit_char_normalize(char32_t c);                    // "²" -> "^2", "·" -> "*", others unchanged

// A unit written out as a word ("kilohms"): the table or special symbol it names and the
// factor of its prefix name; none for any other word.
struct NamedUnit {
    std::string_view symbol;
    double factor = 1.0;
};
std::optional<NamedUnit> unit_name_lookup(std::string_view word);

// The resistor code of schematics ("4k7", "10k", "2M2", "0R5"): the number it writes in
// decimal ("4.7") and the resistance unit of its letter ("kohm"); none for any other text.
struct ResistorCode {
    std::string number;
    std::string_view unit;
};
std::optional<ResistorCode> read_resistor_code(std::string_view text);

// Exact exponents. Both give none where a reduced result does not fit in 64 bits.
std::optional<Ratio> parse_ratio(std::string_view text);  // "2", "-3", "1/2", "1.5"
std::optional<Dimension> dim_pow(const Dimension& d, std::int64_t p, std::int64_t q);
std::optional<Dimension> dim_mul(const Dimension& a, const Dimension& b);  // exponents added
std::optional<Dimension> dim_div(const Dimension& a, const Dimension& b);  // exponents subtracted

// Conversion to SI. Where the scale is a power of ten the value is the decimal number with the
// power folded into its exponent, rounded once ("100" in nF is 1e-07, where 100 * 1e-9 is
// 1.0000000000000001e-07); a number that arrives as a double stands for its shortest round-trip
// digits. Other scales multiply. A difference kind (a temperature difference) leaves the offset out.
double unit_to_si(double v, const Unit& u, bool difference);
double unit_text_to_si(std::string_view number, const Unit& u, bool difference);  // "2.2", "-1e3", ".5"
// v in `from` as a number in `to`, for two units of one dimension without offsets.
double unit_convert(double v, const Unit& from, const Unit& to);
double unit_text_convert(std::string_view number, const Unit& from, const Unit& to);

// The powers of ten themselves: the decimal digits times 10^power, rounded once.
double decimal_text_times_power(std::string_view number, std::int64_t power);  // text as above
double shortest_digits_times_power(double x, std::int64_t power);              // x's repr digits
std::optional<int> scale_power_of_ten(double scale);  // k when scale is the double nearest 10^k

}  // namespace tn
