// The self-test's two checks over the model index: each example question read
// back through the question reader, and each formula typeset with the
// application's fonts. The index has no order, so keys are taken sorted and
// the failures list the same way from run to run.
#include <fmt/format.h>
#include <algorithm>

#include "math/math_layout.hpp"
#include "selftest/selftest.hpp"
#include "ui/font_measure.hpp"

namespace torven {

namespace {

constexpr float formula_size = 21.0f;
constexpr float condition_size = 15.5f;
// Any size will do: the context only measures, nothing is shown.
constexpr float context_width = 800, context_height = 600;

// The views point into the keys held by `index.caps`, so the index must outlive the result and
// stay unchanged while it is in use.
std::vector<std::string_view> sorted_keys(const ModelIndex& index) {
    std::vector<std::string_view> keys;
    keys.reserve(index.caps.size());
    for (const auto& [key, cap] : index.caps) keys.push_back(key);
    std::ranges::sort(keys);
    return keys;
}

// Both parts must match: the same key under another model is a different capability.
bool is_capability(const SearchItem& item, std::string_view model_id, std::string_view key) {
    return item.model_id == model_id && item.key == key;
}

// A share in percent; a count of nothing divides by 1.
double share(std::size_t count, std::size_t of) {
    // Converting before the division keeps the fraction: 1 of 3 gives 33.3, where whole-number
    // division would lose it.
    return static_cast<double>(count) * 100.0 / static_cast<double>(of == 0 ? 1 : of);
}

}  // namespace

// The three counts nest: a question read as its own also counts as own_in_top6, and both count
// within example_questions. A reading that names another capability lowers the shares and is not
// listed as a failure.
QuestionCounts check_example_questions(const SelftestSources& sources, const ModelRow& row,
                                       const ModelIndex& index) {
    QuestionCounts counts;
    for (std::string_view key : sorted_keys(index)) {
        const CapData& cap = index.caps.at(std::string(key));
        // A capability without a question stays out of the total, so it does not pull the
        // percentages down.
        if (cap.question.empty()) continue;
        ++counts.example_questions;
        const QuestionReading reading = sources.read_question(cap.question);
        const auto* read = std::get_if<QuestionRead>(&reading);
        // The question is already counted, so a reading of another kind remains in the total as a
        // miss.
        if (read == nullptr) continue;
        const bool is_own = is_capability(read->capability, row.id, key);
        if (is_own) ++counts.read_as_own;
        // The alternatives are searched only when the first reading is not the capability itself,
        // and a question adds at most one here.
        if (is_own || std::ranges::any_of(read->alternatives, [&](const SearchItem& item) {
                return is_capability(item, row.id, key);
            }))
            ++counts.own_in_top6;
    }
    return counts;
}

std::string ask_line(const QuestionCounts& counts) {
    return fmt::format(
        "ASK example_questions={} read_as_own_capability={} ({:.1f}%) own_in_top6={} ({:.1f}%)",
        counts.example_questions, counts.read_as_own, share(counts.read_as_own, counts.example_questions),
        counts.own_in_top6, share(counts.own_in_top6, counts.example_questions));
}

FormulaCounts check_formulas(std::string_view model_id, const ModelIndex& index) {
    // `fonts` refers into this object, so it has to live until the last formula has been measured.
    const std::unique_ptr<FontMeasure> measure = open_font_measure(context_width, context_height);
    const FontSet& fonts = measure->fonts();
    FormulaCounts counts;
    for (std::string_view key : sorted_keys(index)) {
        const CapData& cap = index.caps.at(std::string(key));
        // Text alone is enough to count as a formula, but only one with `math` is measured. A
        // text-only formula is therefore neither typeset nor failed.
        if (!cap.eq.empty() || cap.math) ++counts.formulas;
        if (cap.math) {
            auto measured = measure_formula(fonts, *cap.math, formula_size);
            if (measured)
                ++counts.typeset;
            else
                counts.failed.push_back(fmt::format("{}/{}: {}", model_id, key, measured.error()));
        }
        // Every condition counts here, while the loop below measures just those that carry math;
        // one without it is no failure.
        counts.conditions += cap.conditions.size();
        for (const std::optional<tn::JsonValue>& condition : cap.cond_math) {
            if (!condition) continue;
            auto measured = measure_formula(fonts, *condition, condition_size);
            if (measured)
                ++counts.conditions_typeset;
            else
                counts.failed.push_back(
                    fmt::format("{}/{} (condition): {}", model_id, key, measured.error()));
        }
    }
    return counts;
}

// shown_as_text is what remains after the typeset ones, so failed formulas are in it too: 10
// formulas with 7 typeset and 1 failed give 3. The subtraction cannot wrap, since whatever raises
// `typeset` has raised `formulas` first.
std::string math_line(const FormulaCounts& counts) {
    return fmt::format(
        "MATH formulas={} typeset={} ({:.2f}%) shown_as_text={} conditions={} conditions_with_typeset_math={} "
        "failed={}",
        counts.formulas, counts.typeset, share(counts.typeset, counts.formulas),
        counts.formulas - counts.typeset, counts.conditions, counts.conditions_typeset, counts.failed.size());
}

}  // namespace torven
