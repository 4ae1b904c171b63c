// The resistor code of schematics: the letter stands for the decimal point and
// the multiplier at once ("4k7" is 4.7 kohm, "0R5" is 0.5 ohm, "10k" is 10 kohm).
#include <string>
#include <string_view>

#include "tn/ascii_text.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

std::string_view code_unit(char letter) {
    switch (letter) {
        case 'R':
        case 'r': return "ohm";
        case 'k':
        case 'K': return "kohm";
        case 'M': return "Mohm";
        default: return {};
    }
}

bool all_digits(std::string_view s) {
    for (const char c : s)
        if (!ascii_is_digit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

std::optional<ResistorCode> read_resistor_code(std::string_view text) {
    std::size_t letter = 0;
    while (letter < text.size() && ascii_is_digit(static_cast<unsigned char>(text[letter]))) ++letter;
    if (letter == 0 || letter >= text.size()) return std::nullopt;
    const std::string_view unit = code_unit(text[letter]);
    const std::string_view fraction = text.substr(letter + 1);
    if (unit.empty() || !all_digits(fraction)) return std::nullopt;
    std::string number(text.substr(0, letter));
    if (!fraction.empty()) number += "." + std::string(fraction);
    return ResistorCode{std::move(number), unit};
}

}  // namespace tn
