// Any UTF-8 text as a resistor-network expression (the engine's entry checks
// UTF-8 before a procedure sees a text): the reader refuses only with Value
// errors, reads the same text to the same tree twice, and a network it reads
// either solves with a residual that passes or is refused with a sentence.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "dispatch/run_capability.hpp"
#include "network/resistor_network_expression.hpp"
#include "tn/format.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

bool is_utf8(std::string_view text) {
    std::size_t at = 0;
    while (at < text.size()) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80           ? 1
                                   : (lead >> 5) == 0x6  ? 2
                                   : (lead >> 4) == 0xe  ? 3
                                   : (lead >> 3) == 0x1e ? 4
                                                         : 0;
        if (length == 0 || at + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[at + k]) >> 6) != 0x2) return false;
        at += length;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!is_utf8(text)) return 0;
    const tn::ValueResult tree = ee::parse_network_expression(tn::make_str(text));
    if (!tree) {
        check(tree.error().kind == tn::ErrorKind::Value && !tree.error().message.empty());
        return 0;
    }
    const tn::ValueResult again = ee::parse_network_expression(tn::make_str(text));
    check(again && tn::value_repr(*again) == tn::value_repr(*tree));
    tn::InputMap inputs;
    inputs.emplace("network", std::string(text));
    const tn::RunResult result = ee::run_capability("resistor_network", inputs);
    if (const auto* outputs = std::get_if<tn::RunOutputs>(&result)) {
        check(outputs->entries.size() == 2 && outputs->residual <= 1e-9);
        return 0;
    }
    check(std::holds_alternative<tn::RunRefused>(result));
    return 0;
}
