// Digit-group separators: thousands in decimal texts, groups of four in the
// other bases. Separators go in before any padding, so fill is never grouped.
#include <cstddef>

#include "pyfmt/format.hpp"
#include "pyfmt/format_append.hpp"

namespace tn {

void append_grouped_digits(std::string& out, std::string_view digits, std::size_t group_size, char sep) {
    if (digits.size() <= group_size) {
        out.append(digits);
        return;
    }
    std::size_t head = digits.size() % group_size;
    if (head == 0) head = group_size;
    out.reserve(out.size() + digits.size() + digits.size() / group_size);
    out.append(digits.substr(0, head));
    for (std::size_t at = head; at < digits.size(); at += group_size) {
        out += sep;
        out.append(digits.substr(at, group_size));
    }
}

void append_digit_groups(std::string& out, std::string_view text, char sep) {
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    std::size_t run = 0;
    while (run < text.size() && text[run] >= '0' && text[run] <= '9') ++run;
    append_grouped_digits(out, text.substr(0, run), 3, sep);
    out.append(text.substr(run));
}

std::string insert_comma_groups(std::string_view text) {
    std::string out;
    append_digit_groups(out, text, ',');
    return out;
}

}  // namespace tn
