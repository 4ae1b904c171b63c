// The engine's sentence numbers, written by the runtime's own %g formatter so
// that they read as format() writes them.
#include "tn/format.hpp"

#include "pyfmt/format_append.hpp"

namespace tn {

void number_text_append(std::string& out, double x, unsigned digits) {
    // No caller comes near the bound; clamping keeps the routine total instead
    // of making every sentence builder handle a refusal it can never see.
    const unsigned n = digits > number_text_digits_max ? number_text_digits_max : digits;
    append_significant(out, x, static_cast<std::uint32_t>(n));
}

std::string number_text(double x, unsigned digits) {
    std::string out;
    number_text_append(out, x, digits);
    return out;
}

}  // namespace tn
