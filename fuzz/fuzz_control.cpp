// Arbitrary texts as the inputs of the control capabilities, through
// solve_json: the first byte picks the capability, the rest, split at line
// feeds, are its inputs' texts in order. No input may take longer than half a
// second, a solved answer holds no null, and a refusal says one of the
// capabilities' own sentences or one of the pipeline's sentences about an input.
#include <time.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

struct Capability {
    std::string_view key;
    std::string_view name;
    std::vector<std::string_view> inputs;
};

const std::vector<Capability> capabilities = {
    {"bode_point", "Frequency response (Bode magnitude and phase) at one frequency", {"num", "den", "w"}},
    {"lead_compensator", "Maximum phase lead of a lead compensator", {"z", "p"}},
    {"closed_loop_poles", "Closed-loop poles with unity negative feedback", {"num", "den", "K"}},
    {"routh_hurwitz", "Routh-Hurwitz stability test", {"coefficients"}},
    {"phase_margin", "Phase margin and gain-crossover frequency", {"num", "den"}},
    {"gain_margin", "Gain margin and phase-crossover frequency", {"num", "den"}},
    {"steady_state_error", "Steady-state error of a unity-feedback system", {"num", "den", "input"}},
    {"state_space_to_tf",
     "Transfer function of a single-input single-output state-space model",
     {"A", "B", "C", "D"}},
    {"controllability_observability",
     "Controllability and observability of a single-input single-output system",
     {"A", "B", "C"}},
    {"second_order_step", "Step-response specifications of a standard second-order system", {"zeta", "wn"}},
    {"dc_motor",
     "Steady-state speed and current of a permanent-magnet DC motor",
     {"V", "R", "Kt", "Ke", "T", "b"}},
};

// The capabilities' refusals, whole or as their fixed beginnings.
constexpr std::string_view sentences[] = {
    "the denominator must not be zero",
    "the numerator must not be zero",
    "the transfer function must be proper (numerator degree <= denominator degree)",
    "coefficients must be finite",
    "the frequency must be positive",
    "G(s) has a pole on the imaginary axis at this frequency",
    "G(jw) = 0 at this frequency: the magnitude in decibels is minus infinity",
    "a lead compensator has its zero below its pole (p > z)",
    "the gain K must be finite",
    "the closed-loop characteristic polynomial has no roots",
    "give a polynomial of degree 1 or more",
    "a zero appears in the first column of the Routh array",
    "|G(jw)| crosses 1 ",
    "the phase never reaches -180 degrees, so the gain margin is infinite",
    "the phase crosses -180 degrees ",
    "the closed loop is not stable, so there is no steady-state error",
    "A must be n x n and B, C must have n entries",
    "the damping ratio must be between 0 and 1 (an underdamped system)",
    "the natural frequency must be positive",
    "the friction coefficient must not be negative",
    "with these inputs, ",
};

bool known_refusal(std::string_view message, const Capability& capability) {
    for (std::string_view input : capability.inputs) {
        // The pipeline's sentences about one input quote it or begin with its symbol: "K='inf' is not a
        // number.", "cannot read z='...': give a number and a unit ...", "V is a voltage: ...".
        const std::string symbol(input);
        if (message.starts_with(symbol + ":") || message.starts_with(symbol + " ") ||
            message.find(std::string(input) + "=") != std::string_view::npos)
            return true;
        if (message.starts_with(std::string(input) + " must be positive")) return true;
    }
    const std::string head = std::string(capability.name) + ": ";
    if (!message.starts_with(head)) return false;
    message.remove_prefix(head.size());
    for (std::string_view input : capability.inputs)
        if (message.starts_with(std::string(input) + " must be positive")) return true;
    for (std::string_view sentence : sentences)
        if (message.starts_with(sentence)) return true;
    return false;
}

// The time this thread has run, not the wall clock: on a machine shared with
// other jobs a wall-clock bound fails on the machine's load, not on the input.
std::chrono::nanoseconds thread_time() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

bool holds_null(const tn::JsonValue& v) {
    if (v.is_null()) return true;
    if (v.is_array())
        for (const auto& item : v.items())
            if (holds_null(item)) return true;
    if (v.is_object())
        for (const auto& member : v.members())
            if (holds_null(member.value)) return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Capability& capability = capabilities[data[0] % capabilities.size()];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string request = "{\"key\":\"" + std::string(capability.key) + "\",\"inputs\":{";
    for (std::size_t k = 0; k < capability.inputs.size(); ++k) {
        const std::size_t end = rest.find('\n');
        // ASCII only: the request is built as JSON text, which must be valid UTF-8.
        std::string text(rest.substr(0, end));
        for (char& ch : text)
            if (static_cast<unsigned char>(ch) >= 0x80) ch = '?';
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (k) request += ',';
        request += tn::json_write(tn::JsonValue::string(std::string(capability.inputs[k]))) + ":" +
                   tn::json_write(tn::JsonValue::string(std::move(text)));
    }
    request += "},\"target\":null}";
    const auto start = thread_time();
    const std::string answer_text = tn::solve_json(ee::subject_model(), request);
    check(thread_time() - start < std::chrono::milliseconds(500));
    auto answer = tn::json_read(answer_text);
    check(answer.has_value());
    const tn::JsonValue* outcome = answer->find("outcome");
    check(outcome != nullptr && outcome->is_string());
    if (outcome->as_string() == "SOLVED") {
        const tn::JsonValue* values = answer->find("values");
        check(values != nullptr && !holds_null(*values));
    }
    if (outcome->as_string() == "INVALID_INPUT") {
        const tn::JsonValue* message = answer->find("message");
        check(message != nullptr && known_refusal(message->as_string(), capability));
    }
    return 0;
}
