// "A load takes 5 A at 240 V with a power factor of 0.8 lagging": magnitudes and a power factor say
// the phasors' angles. With the voltage as the reference (0°), a lagging current is at -acos(pf) and a
// leading one at +acos(pf), for a capability that takes the voltage's and the current's phase angles.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>
#include <optional>
#include <string_view>

#include "ask/value_placer.hpp"
#include "pack/pack.hpp"

namespace tn {
namespace {

const InputSpec* open_phase_angle(const PlacerState& s, std::string_view of) {
    const auto found = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
        return input.type == InputType::Number && input.meaning.starts_with(of) &&
               input.meaning.find("phase angle") != std::string_view::npos;
    });
    return found == s.procedure.inputs.end() || s.placed_values.contains(found->symbol) ? nullptr : &*found;
}

// The tokens of "power factor" or its abbreviation "pf" at i: 2, 1 or none.
std::size_t power_factor_words(const std::vector<QuestionToken>& t, std::size_t i) {
    if (t[i].lower == "pf") return 1;
    return i + 1 < t.size() && t[i].lower == "power" && t[i + 1].lower == "factor" ? 2 : 0;
}

// The place of the number after "power factor" or "pf" ("of", "is", "=" between), or before it ("at
// 0.6 pf lagging", "a 0.8 lagging power factor"), where it is one.
std::optional<std::size_t> stated_power_factor(const PlacerState& s) {
    const std::vector<QuestionToken>& t = s.tokens;
    const auto is_factor = [&](std::size_t p) {
        return p < t.size() && t[p].kind == TokenKind::Number && !s.used_tokens[p] && t[p].number > 0.0 &&
               t[p].number <= 1.0 && unit_of_number(s, p) == nullptr;
    };
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        const std::size_t words = power_factor_words(t, i);
        if (words == 0) continue;
        std::size_t p = i + words;
        if (p < t.size() && (t[p].lower == "of" || t[p].lower == "is" || t[p].text == "=")) ++p;
        if (is_factor(p)) return p;
        std::size_t before = i;
        if (before > 0 && (t[before - 1].lower == "lagging" || t[before - 1].lower == "leading")) --before;
        if (before > 0 && is_factor(before - 1)) return before - 1;
    }
    return std::nullopt;
}

bool says_unity_power_factor(const PlacerState& s) {
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i + 1 < t.size(); ++i)
        if (t[i].lower == "unity" && power_factor_words(t, i + 1) != 0) return true;
    return false;
}

// The angle in degrees, of the doubles next to acos(pf), whose cosine lies nearest pf: the capability
// takes the cosine of the angle as written, and the nearest double to acos(pf) alone can leave
// P = V I pf an ulp off ("960.0000000000001 W" for 240 V, 5 A, 0.8).
double angle_of_power_factor(double pf) {
    constexpr long double radians_per_degree = std::numbers::pi_v<long double> / 180.0L;
    const double first = std::acos(pf) * (180.0 / std::numbers::pi);
    double best = first;
    long double best_error = std::fabs(std::cos(first * radians_per_degree) - pf);
    double below = first;
    double above = first;
    for (int k = 0; k < 4; ++k) {
        below = std::nextafter(below, 0.0);
        above = std::nextafter(above, 180.0);
        for (const double a : {below, above}) {
            const long double error = std::fabs(std::cos(a * radians_per_degree) - pf);
            if (error < best_error) {
                best = a;
                best_error = error;
            }
        }
    }
    return best;
}

}  // namespace

void place_phase_from_power_factor(PlacerState& s) {
    const InputSpec* voltage = open_phase_angle(s, "voltage");
    const InputSpec* current = voltage == nullptr ? nullptr : open_phase_angle(s, "current");
    if (current == nullptr) return;
    const std::optional<std::size_t> p = stated_power_factor(s);
    if (!p) {
        // "at unity power factor": voltage and current in phase.
        if (!says_unity_power_factor(s)) return;
        s.placed_values.insert_or_assign(voltage->symbol, InputValue::floating(0.0));
        s.placed_values.insert_or_assign(current->symbol, InputValue::floating(0.0));
        return;
    }
    const double pf = s.tokens[*p].number;
    const bool lagging = s.words.said_set.contains("lagging");
    const bool leading = s.words.said_set.contains("leading");
    // Below unity the sign of the angle is the lag or the lead, which must be said, and said once.
    if (pf < 1.0 && lagging == leading) return;
    const double angle = angle_of_power_factor(pf);
    s.placed_values.insert_or_assign(voltage->symbol, InputValue::floating(0.0));
    s.placed_values.insert_or_assign(current->symbol, InputValue::floating(lagging ? -angle : angle));
    s.used_tokens[*p] = true;
}

}  // namespace tn
