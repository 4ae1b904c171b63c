// A question that matches documented forms is answered from those forms
// alone: the matched form's reading when the matches agree, the documented
// outcome of a question the pack does not answer, or a request to choose.
#include <algorithm>
#include <span>

#include "ask/ask_stages.hpp"
#include "ask/question_phrases.hpp"
#include "ask/word_scores.hpp"
#include "engine/answer.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

constexpr std::string_view not_answered_message =
    "This documented question is not answered by the package: see the capability's guide for what it "
    "computes.";
constexpr std::string_view ambiguous_forms_message =
    "This question matches documented questions of different capabilities, or reads its values differently: "
    "choose one.";

// A keyed form names a capability that can be computed; a keyless one carries only a documented
// outcome. Every branch below turns on this difference.
bool is_keyed(const FormMatch& m) {
    return !m.form->key.empty();
}

// The "!" keeps an outcome apart from a capability key in one list of strings, and ambiguous_forms
// relies on it to drop the outcomes again.
std::string match_label(const FormMatch& m) {
    return is_keyed(m) ? m.form->key : "!" + m.form->outcome;
}

// Neither the key nor the outcome is compared here, so a caller must settle those itself, by
// comparing them or by first making sure that all matches share one label.
bool matches_agree(const FormMatch& a, const FormMatch& b) {
    return a.form->target == b.form->target && same_named_inputs(a.inputs, b.inputs);
}

// "Convert 255 to hexadecimal": a said operation that ends in the symbol of a result names that result,
// as the reader reads it (operation_output of the reading checks).
std::optional<std::string> operation_output(const Procedure& procedure, const ProcedureTexts& texts,
                                            const std::vector<QuestionToken>& tokens) {
    if (texts.operations.empty()) return std::nullopt;
    const std::vector<std::string> said = token_words(tokens, tokens.size());
    for (const std::vector<std::string>& words : texts.operations) {
        // An empty operation must be skipped before words.back() is read below.
        if (words.empty() || !contains_run(said, words)) continue;
        // The outputs of the procedure and of its texts are read by the same index, so both lists
        // must keep one order. An operation that is said but ends in no output's symbol does not
        // stop the search: the next one is tried.
        for (std::size_t i = 0; i < procedure.outputs.size(); ++i)
            if (texts.outputs[i].symbol_lower == words.back()) return procedure.outputs[i].symbol;
    }
    return std::nullopt;
}

CandidateReading form_reading(const ReadingIndex& index, const Pack& pack, const FormMatch& m,
                              const std::vector<QuestionToken>& tokens) {
    // The documented target set here survives only where no procedure has the form's key;
    // otherwise it is overwritten below, even when nothing is inferred.
    CandidateReading reading{m.form->key, m.inputs, {}, {}, m.form->target, 0, 0.0f, 0.0f};
    // The asked output follows the user's wording, not the documented one.
    if (const Procedure* procedure = find_procedure(pack.procedures, m.form->key)) {
        const ProcedureTexts& texts = texts_of(index, pack, *procedure);
        // A said operation comes first; the request's wording is consulted only when no operation
        // names a result.
        reading.target = operation_output(*procedure, texts, tokens);
        if (!reading.target) reading.target = infer_target(question_request(tokens), *procedure, texts);
    }
    return reading;
}

AskResult not_answered(std::string_view outcome) {
    AskResult r = outcome_record(outcome, not_answered_message);
    r.set("reading", json_string("form"));
    return r;
}

bool is_verbatim(const FormMatch& m, std::span<const QuestionToken> slice) {
    return std::ranges::equal(m.form->tokens, slice, {}, &QuestionToken::text, &QuestionToken::text);
}

// An empty outcome documents nothing and a solved one is no refusal, so neither can stand as the
// answer of a keyless form.
bool is_answered_outcome(std::string_view o) {
    return !o.empty() && o != outcome::solved;
}

// Keyless forms that document one refusal, beside keyed forms that agree: the
// refusal stands when solving the keyed reading gives that very outcome.
std::optional<AskResult> refusal_confirmed(const SubjectModel& model, const ReadingIndex& index,
                                           const std::vector<FormMatch>& matches,
                                           const std::vector<QuestionToken>& tokens) {
    const auto first_keyed = std::ranges::find_if(matches, is_keyed);
    const auto first_keyless = std::ranges::find_if_not(matches, is_keyed);
    if (first_keyed == matches.end() || first_keyless == matches.end()) return std::nullopt;
    const std::string& o = first_keyless->form->outcome;
    // One pass checks both groups: keyless matches must share one outcome, keyed ones the key,
    // target and inputs. Keys A, A beside outcomes x, x go on; A, B or x, y end here, and the
    // caller then looks for a verbatim form.
    for (const FormMatch& m : matches) {
        if (!is_keyed(m) && m.form->outcome != o) return std::nullopt;
        if (is_keyed(m) && (m.form->key != first_keyed->form->key || !matches_agree(m, *first_keyed)))
            return std::nullopt;
    }
    if (!is_answered_outcome(o)) return std::nullopt;
    AskResult r = answer_record(model, form_reading(index, *model.pack, *first_keyed, tokens), "form", {});
    // The record holds its fields as JSON text, so the outcome is compared in its quoted form; a
    // bare comparison with o would not match. On a match the solved reading's own record is
    // returned, not the fixed message of not_answered.
    const std::string* got = r.find("outcome");
    if (got && *got == json_string(o)) return r;
    return std::nullopt;
}

// Breaks a tie between labels: a form whose tokens equal the slice's text one for one outranks the
// looser matches. No such form, or several that differ, gives nothing, and the caller asks the
// user to choose.
std::optional<AskResult> verbatim_answer(const SubjectModel& model, const ReadingIndex& index,
                                         const std::vector<FormMatch>& matches,
                                         std::span<const QuestionToken> slice,
                                         const std::vector<QuestionToken>& tokens) {
    std::vector<const FormMatch*> verbatim;
    for (const FormMatch& m : matches)
        if (is_verbatim(m, slice)) verbatim.push_back(&m);
    if (verbatim.empty()) return std::nullopt;
    const FormMatch& first = *verbatim[0];
    for (const FormMatch* m : verbatim)
        if (!matches_agree(*m, first) || m->form->key != first.form->key ||
            m->form->outcome != first.form->outcome)
            return std::nullopt;
    if (is_keyed(first))
        return answer_record(model, form_reading(index, *model.pack, first, tokens), "form", {});
    if (is_answered_outcome(first.form->outcome)) return not_answered(first.form->outcome);
    return std::nullopt;
}

// Only capabilities can be offered as alternatives, so labels "!x" and "a" leave just "a", and
// matches that are all keyless leave an empty list.
AskResult ambiguous_forms(const Pack& pack, const std::vector<std::string>& labels) {
    std::vector<std::string> keys;
    for (const std::string& label : labels)
        if (!label.starts_with('!')) keys.push_back(label);
    AskResult r = outcome_record(outcome::ambiguous, ambiguous_forms_message);
    r.set("alternatives", alternative_records(pack, keys));
    r.set("reading", json_string("form"));
    return r;
}

}  // namespace

// Order counts: a = 1, b = 2 does not equal b = 2, a = 1. Values are compared by the JSON they are
// written as.
bool same_named_inputs(const std::vector<NamedInput>& a, const std::vector<NamedInput>& b) {
    return std::ranges::equal(a, b, [](const NamedInput& x, const NamedInput& y) {
        return x.name == y.name &&
               json_write(input_value_to_json(x.value)) == json_write(input_value_to_json(y.value));
    });
}

// Needs at least one match, since matches.front() is read without a check.
AskResult documented_form_answer(const SubjectModel& model, const ReadingIndex& index,
                                 const std::vector<FormMatch>& matches, std::span<const QuestionToken> slice,
                                 const std::vector<QuestionToken>& tokens) {
    std::vector<std::string> labels;
    for (const FormMatch& m : matches) labels.push_back(match_label(m));
    // Sorting puts equal labels side by side, as std::unique drops only neighbours. Two matches of
    // "a" and one of "!x" leave two labels, so more than one label means different capabilities or
    // outcomes.
    std::ranges::sort(labels);
    labels.erase(std::unique(labels.begin(), labels.end()), labels.end());

    // This must come before the labels are counted: a keyed form beside a keyless one gives two
    // labels and would otherwise be taken for ambiguous.
    if (std::optional<AskResult> r = refusal_confirmed(model, index, matches, tokens)) return std::move(*r);
    if (labels.size() > 1) {
        if (std::optional<AskResult> r = verbatim_answer(model, index, matches, slice, tokens))
            return std::move(*r);
        return ambiguous_forms(*model.pack, labels);
    }
    const FormMatch& first = matches.front();
    // One label can still hide different readings, such as the same capability matched with
    // different input values or another target.
    if (!std::ranges::all_of(matches, [&](const FormMatch& m) { return matches_agree(m, first); }))
        return ambiguous_forms(*model.pack, labels);
    if (is_keyed(first))
        return answer_record(model, form_reading(index, *model.pack, first, tokens), "form", {});
    return not_answered(first.form->outcome.empty() ? outcome::unrecognized_format : first.form->outcome);
}

}  // namespace tn
