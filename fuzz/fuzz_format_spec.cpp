// Any bytes as a format spec: the reader must answer, and format() of a few
// fixed values must give a text or one of its errors, within the size that
// the width and precision bounds allow, never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "py/boxes.hpp"
#include "py/unicode_props.hpp"
#include "pyfmt/format.hpp"
#include "pyfrac/bigint.hpp"
#include "pyfrac/rational.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

const std::vector<tn::RuntimeValue>& fixed_values() {
    static const std::vector<tn::RuntimeValue> values = [] {
        std::vector<tn::RuntimeValue> v;
        v.push_back(tn::RuntimeValue::integer(-1234567));
        v.push_back(tn::RuntimeValue::integer(65));
        v.push_back(tn::make_bigint_value(*tn::bigint_from_decimal("-123456789012345678901234567890")));
        v.push_back(tn::RuntimeValue::floating(-1234.5678));
        v.push_back(tn::RuntimeValue::floating(1e300));
        v.push_back(tn::RuntimeValue::complex(1.5, -2.25));
        v.push_back(tn::make_fraction(tn::rational_new(-22, 7)));
        v.push_back(tn::make_str("abc"));
        v.push_back(tn::RuntimeValue::boolean(true));
        return v;
    }();
    return values;
}

// The largest text any value can give: two padded parts (complex), each at
// most the width in four-byte fills or the longest digits a precision allows.
constexpr std::size_t longest_text =
    2 * (4 * std::size_t{tn::format_width_max} + 400 + tn::significant_digits_max);

bool is_format_error(const tn::RuntimeError& e) {
    return e.kind == tn::ErrorKind::Value || e.kind == tn::ErrorKind::Unsupported ||
           e.kind == tn::ErrorKind::Overflow;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view spec(reinterpret_cast<const char*>(data), size);
    const std::optional<tn::FormatSpec> parsed = tn::parse_format_spec(spec);
    if (parsed) check(parsed->width <= tn::format_width_max);
    for (const tn::RuntimeValue& v : fixed_values()) {
        const tn::ValueResult r = tn::format_value(v, spec);
        if (!r) {
            check(is_format_error(r.error()));
            continue;
        }
        check(r->is(tn::ValueKind::Str));
        const std::string_view text = tn::str_view(*r);
        check(text.size() <= longest_text);
        // A readable format spec that an integer takes as its own pads to the full width.
        if (parsed && v.is(tn::ValueKind::Int) &&
            tn::format_int(v.int_value(), spec).status == tn::IntFormatStatus::Text)
            check(tn::utf8_length(text) >= parsed->width);
    }
    return 0;
}
