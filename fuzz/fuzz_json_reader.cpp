// Any bytes: the reader must answer without crashing, and whatever it accepts
// must survive writing and re-reading unchanged, in both layouts. Every number
// read must also convert consistently.
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "json/json.hpp"

namespace {

// Parses the bytes, then checks the tree in two passes: check_numbers walks it and tests the
// conversions of each number, after which the entry point writes the tree compact and pretty and
// reads both texts back. Text that does not parse ends early, once its error position is checked.
// A broken check traps, which libFuzzer reports as a crash on that input.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

void check_number(const std::string& text) {
    const double x = tn::json_number_to_double(text);
    if (std::isfinite(x)) {
        const std::optional<std::string> shortest = tn::json_number_from_double(x);
        check(shortest.has_value() && tn::json_is_number_text(*shortest));
        // Compares bits because == would let -0.0 come back as 0.0.
        check(std::bit_cast<std::uint64_t>(tn::json_number_to_double(*shortest)) ==
              std::bit_cast<std::uint64_t>(x));
    }
    // Only a plain integer spelling may convert: were 1e2 taken as 100, it would print as 100 and
    // fail here. -0 is exempt, since an integer zero has no sign and prints as 0.
    if (const std::optional<std::int64_t> n = tn::json_number_to_i64(text))
        check(text == "-0" || tn::JsonValue::number(*n).number_text() == text);
}

void check_numbers(const tn::JsonValue& value) {
    switch (value.kind()) {
        case tn::JsonKind::Number: check_number(value.number_text()); return;
        case tn::JsonKind::Array:
            for (const tn::JsonValue& item : value.items()) check_numbers(item);
            return;
        case tn::JsonKind::Object:
            for (const tn::JsonMember& member : value.members()) check_numbers(member.value);
            return;
        case tn::JsonKind::Null:
        case tn::JsonKind::Bool:
        case tn::JsonKind::String: return;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto doc = tn::json_read(text);
    if (!doc) {
        // Lines and columns count from 1, even when the input is empty.
        check(doc.error().line >= 1 && doc.error().column >= 1);
        return 0;
    }
    check_numbers(*doc);
    const std::string compact = tn::json_write(*doc);
    const std::string pretty = tn::json_write_pretty(*doc);
    const auto from_compact = tn::json_read(compact);
    check(from_compact.has_value());
    check(tn::json_write(*from_compact) == compact);
    check(tn::json_write_pretty(*from_compact) == pretty);
    const auto from_pretty = tn::json_read(pretty);
    check(from_pretty.has_value());
    // Compared in the compact layout, so the whitespace of the pretty one must leave no trace in
    // the tree.
    check(tn::json_write(*from_pretty) == compact);
    return 0;
}
