// A subject model for the charts of capabilities that have not landed: the
// subject's own pack with a few procedures added, run by small native bodies
// written here from the textbook formulas (cross-checked in python3), and the
// subject's own run entry for every other key.
#pragma once
#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "tn/json_text.hpp"
#include "tn/subject_model.hpp"

namespace charts_test {

// Builds, on first use, a subject model whose pack is the real one with twelve procedure records
// put in. procedure_record writes each record as JSON text, and control_model merges these into
// the pack and installs control_run as the model's run entry. control_run computes five of the
// keys itself, reading inputs through number_of and vector_of and packing results with outputs_of;
// other keys go on to the subject's own run. A record and its branch in control_run are tied only
// by matching strings, so key, input symbols and output symbols must change together.
inline std::string procedure_record(const char* key, const char* primary,
                                    std::vector<std::pair<const char*, const char*>> inputs,
                                    std::vector<const char*> outputs) {
    // The arguments are spliced in without escaping, so they must hold no quote or backslash;
    // control_model parses this text and dereferences the result directly.
    std::string text = std::string("{\"key\": \"") + key + "\", \"name\": \"" + key +
                       "\", \"topic\": \"test\", \"method\": \"\", \"primary\": \"" + primary +
                       "\", \"native\": true, \"inputs\": [";
    for (std::size_t i = 0; i < inputs.size(); ++i)
        text += std::string(i ? ", " : "") + "{\"symbol\": \"" + inputs[i].first +
                "\", \"kind\": \"number\", \"meaning\": \"" + inputs[i].first +
                "\", \"required\": true, \"type\": \"" + inputs[i].second + "\"}";
    text += "], \"outputs\": [";
    // Outputs are all declared as numbers, including those control_run returns as a list, boolean
    // or string, such as poles, stable and response.
    for (std::size_t i = 0; i < outputs.size(); ++i)
        text += std::string(i ? ", " : "") + "{\"symbol\": \"" + outputs[i] +
                "\", \"kind\": \"number\", \"meaning\": \"" + outputs[i] + " computed\", \"expr\": null}";
    text +=
        "], \"conditions\": [], \"equations\": [], \"assumptions\": [], \"structured_example\": \"\", "
        "\"keywords\": [], \"templates\": [], \"questions\": []}";
    return text;
}

// Yields NaN for a missing input or one of another type. Callers rely on this: their range checks
// are written as !(x > 0), which is true for NaN, so an absent value is refused.
inline double number_of(const tn::InputMap& inputs, const char* name) {
    const auto found = inputs.find(name);
    if (found == inputs.end()) return std::nan("");
    if (const auto* n = std::get_if<tn::TypedNumber>(&found->second)) return n->si;
    if (const auto* i = std::get_if<std::int64_t>(&found->second)) return static_cast<double>(*i);
    return std::nan("");
}

// A scalar becomes a one-element vector, so a constant numerator may be given as a plain number. A
// missing input gives an empty vector, which polynomial_at evaluates to 0.
inline std::vector<double> vector_of(const tn::InputMap& inputs, const char* name) {
    const auto found = inputs.find(name);
    if (found == inputs.end()) return {};
    if (const auto* v = std::get_if<std::vector<double>>(&found->second)) return *v;
    if (const auto* n = std::get_if<tn::TypedNumber>(&found->second)) return {n->si};
    if (const auto* i = std::get_if<std::int64_t>(&found->second)) return {static_cast<double>(*i)};
    return {};
}

// Horner's scheme, with the coefficient of the highest power first: {1, 2, 3} at s = 2 runs 1,
// then 1 * 2 + 2 = 4, then 4 * 2 + 3 = 11.
inline std::complex<double> polynomial_at(const std::vector<double>& c, std::complex<double> s) {
    std::complex<double> value = 0;
    for (const double x : c) value = value * s + x;
    return value;
}

inline tn::RunResult outputs_of(std::vector<std::pair<const char*, tn::JsonValue>> entries) {
    tn::RunOutputs out;
    for (auto& [symbol, value] : entries) out.entries.push_back({symbol, std::move(value)});
    return out;
}

inline tn::JsonValue num(double x) {
    return tn::JsonValue::number_or_null(x);
}

// The capacitor voltage of a series RLC circuit after a step V at t = 0.
inline double series_rlc_vc(double r, double l, double c, double v, double t) {
    const double alpha = r / (2 * l);
    const double w0 = 1 / std::sqrt(l * c);
    // Underdamped: with R = 2, L = 1, C = 0.25, alpha is 1 and w0 is 2, so wd = sqrt(3). At t = 0
    // the bracket is 1 - 1 * (1 + 0) = 0, an uncharged capacitor.
    if (alpha < w0) {
        const double wd = std::sqrt(w0 * w0 - alpha * alpha);
        return v * (1 - std::exp(-alpha * t) * (std::cos(wd * t) + alpha / wd * std::sin(wd * t)));
    }
    // Equality needs its own formula, since the other two would divide by wd = 0 or s1 - s2 = 0.
    if (alpha == w0) return v * (1 - std::exp(-alpha * t) * (1 + alpha * t));
    // Overdamped: R = 2.5, L = 1, C = 1 gives alpha = 1.25 and root = 0.75, so s1 = -0.5 and s2 =
    // -2. At t = 0 the fraction is (s2 - s1) / (s1 - s2) = -1, which again starts vC at 0.
    const double root = std::sqrt(alpha * alpha - w0 * w0);
    const double s1 = -alpha + root;
    const double s2 = -alpha - root;
    return v * (1 + (s2 * std::exp(s1 * t) - s1 * std::exp(s2 * t)) / (s1 - s2));
}

inline tn::RunResult control_run(std::string_view key, const tn::InputMap& inputs) {
    if (key == "bode_point") {
        // Evaluates num / den at s = jw. For num {1}, den {1, 1} and w = 1 this is 1 / (1 + j):
        // about -3.01 dB and -45 degrees. std::arg keeps the phase within -180 to 180, so a larger
        // lag wraps round.
        const auto g = polynomial_at(vector_of(inputs, "num"), {0, number_of(inputs, "w")}) /
                       polynomial_at(vector_of(inputs, "den"), {0, number_of(inputs, "w")});
        return outputs_of({{"magnitude_db", num(20 * std::log10(std::abs(g)))},
                           {"phase_deg", num(std::arg(g) * 57.29577951308232)}});
    }
    if (key == "closed_loop_poles") {
        // den + K num for a second-order den and a constant num
        const auto d = vector_of(inputs, "den");
        const double k = number_of(inputs, "K");
        // Needs at least three coefficients in den and one in num, as neither size is checked.
        // Only the last num coefficient is used, and K scales it into the constant term.
        const double a = d[0], b = d[1], c = d[2] + k * vector_of(inputs, "num").back();
        // The complex square root lets a negative discriminant give a conjugate pair instead of
        // NaN: den {1, 2, 0}, num {5}, K = 1 has 4 - 20 = -16, root 4j and poles -1 + 2j and -1 -
        // 2j.
        const auto root = std::sqrt(std::complex<double>(b * b - 4 * a * c, 0));
        tn::JsonValue poles = tn::JsonValue::array({});
        for (const auto p : {(-b + root) / (2 * a), (-b - root) / (2 * a)}) {
            tn::JsonValue item = tn::JsonValue::object({});
            item.append_member("re", num(p.real()));
            item.append_member("im", num(p.imag()));
            poles.append_item(std::move(item));
        }
        // A quadratic has both roots in the left half plane exactly when b / a and c / a are
        // positive. Dividing by a makes its sign irrelevant, and a pole at the origin (c = 0)
        // counts as not stable.
        return outputs_of(
            {{"poles", std::move(poles)}, {"stable", tn::JsonValue::boolean(b / a > 0 && c / a > 0)}});
    }
    if (key == "series_rlc_step") {
        const double r = number_of(inputs, "R"), l = number_of(inputs, "L"), c = number_of(inputs, "C");
        // R = 0 is allowed and gives an undamped oscillation, while L and C must be positive
        // because both are divided by.
        if (!(l > 0) || !(c > 0) || !(r >= 0)) return tn::RunRefused{"R, L, C out of range"};
        // The critical resistance: r < rc is the alpha < w0 test of series_rlc_vc written in terms
        // of R. L = 1 and C = 0.25 give rc = 4.
        const double rc = 2 * std::sqrt(l / c);
        const char* response = r < rc ? "underdamped" : r == rc ? "critically damped" : "overdamped";
        return outputs_of(
            {{"vC", num(series_rlc_vc(r, l, c, number_of(inputs, "V"), number_of(inputs, "t")))},
             {"response", tn::JsonValue::string(response)}});
    }
    if (key == "mosfet_saturation") {
        const double vov = number_of(inputs, "VGS") - number_of(inputs, "VTH");
        // VGS equal to VTH is refused too. With VGS = 3, VTH = 1 and k = 2 the overdrive is 2 and
        // the current 0.5 * 2 * 2 * 2 = 4.
        if (!(vov > 0)) return tn::RunRefused{"not in saturation"};
        return outputs_of({{"ID_mA", num(0.5 * number_of(inputs, "k") * vov * vov)}, {"VOV", num(vov)}});
    }
    if (key == "lead_compensator") {
        const double z = number_of(inputs, "z"), p = number_of(inputs, "p");
        // With 0 < z < p the asin argument lies strictly between 0 and 1; z = 1 and p = 3 give 2 /
        // 4 and so 30 degrees.
        if (!(z > 0) || !(p > z)) return tn::RunRefused{"need 0 < z < p"};
        return outputs_of({{"phase_max_deg", num(std::asin((p - z) / (p + z)) * 57.29577951308232)}});
    }
    // Must call the subject's model and not control_model, whose run entry is this function and
    // would recurse without end. Keys with a record but no branch above, such as gain_margin, end
    // here as well.
    return ee::subject_model().run(key, inputs);
}

// The static initialiser runs once, and the model is never deleted, so the returned reference
// stays valid until the process ends.
inline const tn::SubjectModel& control_model() {
    static const tn::SubjectModel* const model = [] {
        const std::vector<std::string> records = {
            procedure_record("bode_point", "magnitude_db",
                             {{"num", "vector"}, {"den", "vector"}, {"w", "number"}},
                             {"magnitude_db", "phase_deg"}),
            procedure_record("gain_margin", "gain_margin_db", {{"num", "vector"}, {"den", "vector"}},
                             {"gain_margin_db", "phase_crossover"}),
            procedure_record("phase_margin", "phase_margin", {{"num", "vector"}, {"den", "vector"}},
                             {"phase_margin", "gain_crossover"}),
            procedure_record("closed_loop_poles", "stable",
                             {{"num", "vector"}, {"den", "vector"}, {"K", "number"}}, {"poles", "stable"}),
            procedure_record("steady_state_error", "steady_state_error",
                             {{"num", "vector"}, {"den", "vector"}, {"input", "text"}},
                             {"steady_state_error", "error_constant", "system_type"}),
            procedure_record("controllability_observability", "controllability_rank",
                             {{"A", "matrix"}, {"B", "vector"}, {"C", "vector"}},
                             {"controllability_rank", "observability_rank"}),
            procedure_record("routh_hurwitz", "rhp_roots", {{"coefficients", "vector"}},
                             {"first_column", "rhp_roots"}),
            procedure_record("second_order_step", "overshoot", {{"zeta", "number"}, {"wn", "number"}},
                             {"peak_time", "overshoot", "settling_time", "rise_time"}),
            procedure_record("state_space_to_tf", "num",
                             {{"A", "matrix"}, {"B", "vector"}, {"C", "vector"}, {"D", "number"}},
                             {"num", "den"}),
            procedure_record(
                "series_rlc_step", "vC",
                {{"R", "number"}, {"L", "number"}, {"C", "number"}, {"V", "number"}, {"t", "number"}},
                {"vC", "response"}),
            procedure_record("mosfet_saturation", "ID_mA",
                             {{"VGS", "number"}, {"VTH", "number"}, {"k", "number"}}, {"ID_mA", "VOV"}),
            procedure_record("lead_compensator", "phase_max_deg", {{"z", "number"}, {"p", "number"}},
                             {"phase_max_deg"}),
        };
        const tn::JsonValue original = *tn::json_parse(ee::model_pack_text());
        tn::JsonValue pack = tn::JsonValue::object({});
        // Copies the members in their order and swaps only the procedures list. The records are
        // added inside that branch, so the pack must have a "procedures" member for them to
        // appear.
        for (const tn::JsonMember& member : original.members()) {
            if (member.key != "procedures") {
                pack.append_member(member.key, member.value);
                continue;
            }
            // The stand-in records replace the pack's own of the same key, which the lookup would find first.
            std::vector<tn::JsonValue> stand_ins;
            for (const std::string& record : records) stand_ins.push_back(*tn::json_parse(record));
            // A procedure without a key matches no record and is kept.
            const auto stood_in = [&](const tn::JsonValue& procedure) {
                const tn::JsonValue* key = procedure.find("key");
                return key != nullptr && std::ranges::any_of(stand_ins, [&](const tn::JsonValue& r) {
                           return r.find("key")->as_string() == key->as_string();
                       });
            };
            tn::JsonValue procedures = tn::JsonValue::array({});
            for (const tn::JsonValue& procedure : member.value.items())
                if (!stood_in(procedure)) procedures.append_item(procedure);
            // Moving empties stand_ins, which stood_in reads, so this loop has to come after the
            // filtering one.
            for (tn::JsonValue& record : stand_ins) procedures.append_item(std::move(record));
            pack.append_member(member.key, std::move(procedures));
        }
        auto* built = new tn::SubjectModel();
        // load_pack is given text, so the merged tree is written out as JSON again. If loading
        // fails, built->pack keeps its default value and run is still set.
        auto loaded = tn::load_pack(tn::json_compact(pack));
        if (loaded) built->pack = *loaded;
        built->run = control_run;
        return built;
    }();
    return *model;
}

}  // namespace charts_test
