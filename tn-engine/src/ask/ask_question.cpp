// The ask entry: a question in words is measured, matched against the
// documented forms, and otherwise read against the best-scored capabilities;
// one reading is chosen and, when complete, solved.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "ask/ask_stages.hpp"
#include "ask/named_operations.hpp"
#include "ask/question_layout.hpp"
#include "ask/question_phrases.hpp"
#include "ask/ruled_out_inputs.hpp"
#include "ask/value_placer.hpp"
#include "ask/word_scores.hpp"
#include "ask/wording_reader.hpp"
#include "engine/answer.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "symparse/formula_reader_install.hpp"
#include "tn/engine.hpp"

namespace tn {
namespace {

constexpr std::size_t question_tokens_read_max = 399;
constexpr std::size_t query_words_max = 60;
constexpr std::size_t candidate_entries_max = 12;
constexpr float candidate_threshold = 0.3f;
constexpr std::size_t traced_readings_max = 8;

// Words that turn a sentence around; the reader cannot follow them, so every reading is doubted.
constexpr std::string_view negation_words[] = {
    "no",         "not",           "nor",
    "cant",       "dont",          "isnt",
    "wont",       "omit",          "never",
    "arent",      "except",        "ignore",
    "rather",     "cannot",        "doesnt",
    "without",    "neither",       "instead",
    "neglect",    "ignoring",      "shouldnt",
    "omitting",   "excluding",     "clockwise",
    "neglecting", "anticlockwise", "counterclockwise",
};

std::vector<FormMatch> documented_matches(const ReadingIndex& index, std::span<const QuestionToken> slice) {
    std::vector<FormMatch> matches;
    const auto match = [&](const DocumentedQuestion& form) {
        std::optional<std::vector<NamedInput>> inputs = match_documented_form(form, slice);
        if (inputs) matches.push_back(FormMatch{&form, std::move(*inputs)});
        return matches.size() == documented_matches_max;
    };
    if (index.forms_by_length.empty()) {  // an index put together by hand, without the forms filed
        for (const DocumentedQuestion& form : index.documented_forms)
            if (match(form)) break;
        return matches;
    }
    if (slice.size() >= index.forms_by_length.size()) return matches;
    for (std::size_t place : index.forms_by_length[slice.size()])
        if (match(index.documented_forms[place])) break;
    return matches;
}

bool is_boolean_operator(std::string_view text) {
    constexpr std::string_view operators[] = {"AND", "OR", "NOT", "XOR", "NAND", "NOR", "XNOR"};
    return is_one_of(operators, text);
}

// normal_forms: normalise_word of each slice token's lower case, where the question's words have them.
std::vector<WordGroup> query_word_groups(std::span<const QuestionToken> slice,
                                         const std::string* normal_forms) {
    std::vector<WordGroup> groups;
    // Each group holds one word, in the order first said; a long question says most words often, so
    // a word is compared with the groups' words only where their hashes agree.
    std::vector<std::size_t> hashes;
    groups.reserve(std::min(slice.size(), query_words_max));
    hashes.reserve(std::min(slice.size(), query_words_max));
    const auto seen = [&](const std::string& word, std::size_t hash) {
        for (std::size_t k = 0; k < hashes.size(); ++k)
            if (hashes[k] == hash && groups[k].front().word == word) return true;
        return false;
    };
    // "Add the voltages 100∠0° V and 50∠-90° V", "the resultant of v1 = 100 sin(ωt) V and v2 = ...":
    // phasors written with the angle sign, or sinusoids by their amplitude and function, more than one,
    // are what the capabilities that take phasors name.
    const auto is_angle_sign = [](const QuestionToken& t) {
        return t.kind == TokenKind::Symbol && t.text == "\u2220";
    };
    const auto opens_sinusoid = [&](std::size_t i) {
        return i > 0 && slice[i].kind == TokenKind::Word &&
               (slice[i].lower == "sin" || slice[i].lower == "cos") && slice[i - 1].kind == TokenKind::Number;
    };
    // "0.7 V1 - 0.2 V2 = 3": a linear equation in node voltages V1, V2 ... is a nodal one, in currents
    // I1, I2 ... a mesh one, as the words "nodal" and "mesh" would say.
    const auto unknown_letter = [&](std::size_t i) -> char {
        const std::string& w = slice[i].lower;
        if (slice[i].kind != TokenKind::Word || w.size() < 2 || w.size() > 3 ||
            (w[0] != 'v' && w[0] != 'i') ||
            !std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return 0;
        return w[0];
    };
    const auto equation_letter = [&](std::size_t i) -> char {
        const char letter = unknown_letter(i);
        if (letter == 0) return 0;
        // another unknown of the letter after a sign and maybe a coefficient, then "=" before a number
        std::size_t k = i + 1;
        if (k >= slice.size() || (slice[k].text != "+" && slice[k].text != "-")) return 0;
        ++k;
        if (k < slice.size() && slice[k].kind == TokenKind::Number) ++k;
        if (k + 2 >= slice.size() || unknown_letter(k) != letter) return 0;
        for (std::size_t e = k + 1; e < slice.size() && e < k + 8; ++e)
            if (slice[e].text == "=")
                return e + 1 < slice.size() && slice[e + 1].kind == TokenKind::Number ? letter : 0;
        return 0;
    };
    std::size_t written_phasors = 0;
    for (std::size_t i = 0; i < slice.size(); ++i)
        written_phasors += is_angle_sign(slice[i]) || opens_sinusoid(i) ? 1 : 0;
    const bool phasors = written_phasors >= 2;
    for (std::size_t i = 0; i < slice.size(); ++i) {
        const QuestionToken& token = slice[i];
        if (const char letter = equation_letter(i); letter != 0) {
            const std::string analysis = letter == 'v' ? "nodal" : "mesh";
            if (const std::size_t hash = text_hash(analysis); !seen(analysis, hash)) {
                hashes.push_back(hash);
                groups.push_back(WordGroup{WordAlternative{analysis, 1.0f}});
                if (groups.size() == query_words_max) break;
            }
        }
        if (phasors && (is_angle_sign(token) || opens_sinusoid(i))) {
            const std::string phasor = "phasor";
            if (const std::size_t hash = text_hash(phasor); !seen(phasor, hash)) {
                hashes.push_back(hash);
                groups.push_back(WordGroup{WordAlternative{phasor, 1.0f}});
                if (groups.size() == query_words_max) break;
            }
        }
        if (token.kind != TokenKind::Word) continue;
        // Without an apostrophe the word's normal form is the one the question's words hold.
        const bool read = normal_forms != nullptr && token.lower.find('\'') == std::string::npos;
        std::string word = read ? normal_forms[i] : normalise_word(without_apostrophes(token.lower));
        // "Y = NOT (A OR B)": a logic operator written in capitals writes a Boolean expression, though
        // "or" and "not" are stop words.
        if (is_boolean_operator(token.text)) {
            const std::string boolean = "boolean";
            if (const std::size_t hash = text_hash(boolean); !seen(boolean, hash)) {
                hashes.push_back(hash);
                groups.push_back(WordGroup{WordAlternative{boolean, 1.0f}});
                if (groups.size() == query_words_max) break;
            }
        }
        if (is_stop_word(word)) continue;
        const std::size_t hash = text_hash(word);
        if (seen(word, hash)) continue;
        hashes.push_back(hash);
        groups.push_back(WordGroup{WordAlternative{std::move(word), 1.0f}});
        // "Simplify F = A'B + AB": the capabilities that give a minimal form are the ones asked, as much
        // as one that lists the verb among its words.
        if (is_minimising_verb(token.lower)) groups.back().push_back(WordAlternative{"minimal", 1.0f});
        if (groups.size() == query_words_max) break;
    }
    return groups;
}

// "A AND (B OR NOT C)": the capital NOT is the Boolean operator, which the expression reader reads.
// said: the words of all the tokens, which serve as they are when no NOT is written.
// Whether the capability takes in what the words name: what it does not take in, a question may rule
// out. The first word says which kind of thing it is: inductors in series "with no mutual inductance"
// rule out a coupling the capability has no word of, not its inductances.
bool takes_in(const ReadingIndex& index, std::string_view key, std::span<const std::string> words) {
    const auto place = index.procedure_places.find(key);
    if (place == index.procedure_places.end() || place->second >= index.procedure_texts.size()) return true;
    const std::size_t entry = index.procedure_texts[place->second].entry;
    return entry_has_word(index.entries, entry, normalise_word(words.front()));
}

// A word that turns the question around, read before the readings are made, since it doubts them
// by their capabilities alone.
struct Negation {
    std::string doubt{};
    std::vector<std::string> ruled_out{};  // what "no" or "neglecting" rules out; none for another word
};

std::optional<Negation> read_negation(const std::vector<QuestionToken>& tokens,
                                      const std::vector<std::string>& said) {
    const auto is_not = [](const QuestionToken& t) { return t.text == "NOT"; };
    std::vector<std::string> without_not;
    const bool has_not = std::ranges::any_of(tokens, is_not);
    if (has_not) {
        std::vector<QuestionToken> kept;
        for (const QuestionToken& t : tokens)
            if (!is_not(t)) kept.push_back(t);
        without_not = token_words(kept, kept.size());
    }
    const std::vector<std::string>& words = has_not ? without_not : said;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!is_one_of(negation_words, word)) continue;
        // "don't cares", "don't-care terms": the name of the terms a minimisation may choose, no negation.
        if (word == "dont" && i + 1 < words.size() && words[i + 1].starts_with("care")) continue;
        const std::span<const std::string> ruled_out = ruled_out_words(words, i);
        return Negation{fmt::format("the word '{}' changes the meaning in a way this reader does not read",
                                    written_word(word, tokens)),
                        std::vector<std::string>(ruled_out.begin(), ruled_out.end())};
    }
    return std::nullopt;
}

// Whether the negation doubts a reading of the capability of that key.
// Ruling out an input whose zero is none of it ("no load" of a load torque) is giving it zero, which the
// placement does: no doubt.
bool negation_doubts(const ReadingIndex& index, const Pack& pack, const std::optional<Negation>& negation,
                     std::string_view key) {
    if (!negation) return false;
    if (negation->ruled_out.empty()) return true;
    if (!takes_in(index, key, negation->ruled_out)) return false;
    const Procedure* procedure = procedure_of(index, pack, key);
    return procedure == nullptr || zeroed_inputs(*procedure, negation->ruled_out).empty();
}

void add_negation_doubt(const ReadingIndex& index, const Pack& pack, const std::optional<Negation>& negation,
                        std::vector<CandidateReading>& readings) {
    for (CandidateReading& r : readings)
        if (negation_doubts(index, pack, negation, r.key)) r.doubts.push_back(negation->doubt);
}

// A complete formula reading is preferred to every procedure reading.
void keep_formulas_when_one_is_complete(const Pack& pack, std::vector<CandidateReading>& readings) {
    const auto is_formula = [&](const CandidateReading& r) {
        return std::ranges::find(pack.relations, r.key, &Relation::key) != pack.relations.end();
    };
    if (std::ranges::none_of(readings,
                             [&](const CandidateReading& r) { return is_formula(r) && is_complete(r); }))
        return;
    std::erase_if(readings, [&](const CandidateReading& r) { return !is_formula(r); });
}

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

std::string quoted_list(const std::vector<std::string>& texts) {
    std::string out = "[";
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (i != 0) out += ", ";
        out += quoted(texts[i]);
    }
    out += ']';
    return out;
}

// Read on every call, so that a running program can be traced without a restart.
bool readings_traced() {
    const char* flag = std::getenv("TN_ASK_DEBUG");
    return flag != nullptr && std::string_view(flag) == "1";
}

void trace_readings(const std::vector<CandidateReading>& readings) {
    if (!readings_traced()) return;
    for (std::size_t i = 0; i < readings.size() && i < traced_readings_max; ++i) {
        const CandidateReading& r = readings[i];
        const std::string target = r.target ? "Some(" + quoted(*r.target) + ")" : "None";
        const std::string line =
            fmt::format("{:<40} score {:7.3f} complete {} needs {} unread {} doubt {} target {}\n", r.key,
                        r.score, is_complete(r) ? "true" : "false", quoted_list(r.needs), r.unplaced,
                        quoted_list(r.doubts), target);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
}

// The storage of a question's readings once it is answered, kept for the next question on the
// thread: a list of readings is a large block, which the heap is slow to give and take back.
thread_local std::vector<CandidateReading> spare_readings;

void recycle_readings(std::vector<CandidateReading>&& readings) {
    readings.clear();
    if (readings.capacity() > spare_readings.capacity()) spare_readings = std::move(readings);
}

// The best-scored procedures, at most 12 and none below 0.3 of the best score, each read by the
// value placer; a procedure whose operation the question names is read wherever it scored.
std::vector<CandidateReading> procedure_readings(
    const SubjectModel& model, const ReadingIndex& index, const std::vector<QuestionToken>& tokens,
    const QuestionWords& words, const std::vector<ScoredEntry>& scored, const std::vector<std::string>& notes,
    const NamedOperations& named, const std::optional<Negation>& negation) {
    std::vector<CandidateReading> readings = std::exchange(spare_readings, {});
    readings.clear();
    readings.reserve(std::min(scored.size(), candidate_entries_max) + named.keys.size());
    const float threshold = scored.front().score * candidate_threshold;
    // "Is the state-space model ... controllable?": the capability whose result the yes-or-no question
    // names by its symbol is read too, however its other words score.
    const std::string* yes_or_no =
        words.yes_or_no_word < tokens.size() ? &tokens[words.yes_or_no_word].lower : nullptr;
    // A reading that cannot score half as much as a complete one already read is not read: the best
    // complete reading scores at least as much as that one, so the reading comes after it, is not the
    // first, and is no rival of it (choose_answer). That holds where no named operation changes the
    // readings' scores afterwards (prefer_named_operations), for a reading that the negation leaves
    // complete (add_negation_doubt); and where none is traced, which shows the first readings.
    const bool leave_hopeless = named.keys.empty() && !readings_traced();
    std::optional<float> complete_score;  // the best of a complete reading so far
    // Where a named operation's family has a complete reading that places values, the readings of
    // another family go (prefer_named_operations) and are not made.
    bool named_family_kept = false;
    for (std::size_t i = 0; i < scored.size(); ++i) {
        const std::string& key = index.entries[scored[i].entry].key;
        const bool best = i < candidate_entries_max && scored[i].score >= threshold;
        const Procedure* procedure = nullptr;
        if (!best && !is_named(named, key)) {
            if (yes_or_no == nullptr) continue;
            procedure = procedure_of(index, *model.pack, key);
            if (procedure == nullptr || std::ranges::find(procedure->outputs, *yes_or_no,
                                                          &OutputSpec::symbol) == procedure->outputs.end())
                continue;
        }
        if (procedure == nullptr) procedure = procedure_of(index, *model.pack, key);
        if (procedure == nullptr) continue;
        if (named_family_kept && !of_named_family(*model.pack, named, key)) continue;
        if (leave_hopeless && complete_score) {
            const float most =
                scored[i].score + placement_score_bound(words, texts_of(index, *model.pack, *procedure));
            if (most > 0.0f && most * same_quantity_factor < *complete_score) continue;
        }
        CandidateReading reading = place_values(index, *model.pack, *procedure, tokens, words, &named);
        reading.score = scored[i].score + reading.placement_score;
        for (const std::string& note : notes)
            if (note.starts_with("the wording")) reading.doubts.push_back(note);
        if (is_complete(reading) && !negation_doubts(index, *model.pack, negation, key))
            complete_score = std::max(complete_score.value_or(reading.score), reading.score);
        named_family_kept = named_family_kept || (!named.keys.empty() && !readings_traced() &&
                                                  keeps_named_family(*model.pack, named, reading));
        readings.push_back(std::move(reading));
    }
    return readings;
}

// "(a)", "(b)", "(iii)": the markers of a sheet's parts say nothing of what is asked.
bool is_part_marker(const std::vector<QuestionToken>& tokens, std::size_t i) {
    if (i + 2 >= tokens.size() || tokens[i].text != "(" || tokens[i + 2].text != ")") return false;
    const QuestionToken& t = tokens[i + 1];
    if (t.kind != TokenKind::Word || t.lower.size() > 3) return false;
    const bool letter = t.lower.size() == 1 && t.lower[0] >= 'a' && t.lower[0] <= 'h';
    const bool roman = std::ranges::all_of(t.lower, [](char c) { return c == 'i' || c == 'v'; });
    return letter || roman;
}

std::vector<QuestionToken> without_part_markers(const std::vector<QuestionToken>& tokens) {
    std::vector<QuestionToken> out;
    out.reserve(tokens.size());
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (is_part_marker(tokens, i)) {
            i += 2;
            continue;
        }
        out.push_back(tokens[i]);
    }
    return out;
}

AskResult read_question(const SubjectModel& model, const ReadingIndex& index,
                        const std::vector<QuestionToken>& all_tokens, std::span<const QuestionToken> slice) {
    // Most questions have no part markers: their tokens are read as they are.
    std::vector<QuestionToken> unmarked;
    bool marked = false;
    for (std::size_t i = 0; i < all_tokens.size() && !marked; ++i) marked = is_part_marker(all_tokens, i);
    if (marked) unmarked = without_part_markers(all_tokens);
    const std::vector<QuestionToken>& tokens = marked ? unmarked : all_tokens;
    const QuestionWords words = question_words_of(tokens, &index);
    // The slice's tokens are the question's own unless part markers were taken out.
    const std::string* slice_forms =
        marked ? nullptr : words.normal_forms.data() + (slice.data() - all_tokens.data());
    std::vector<WordGroup> groups = query_word_groups(slice, slice_forms);
    add_first_order_words(words, groups);
    add_written_form_words(tokens, groups);
    const std::vector<ScoredEntry> scored = score_capabilities(index, groups);
    if (scored.empty())
        return outcome_record(
            outcome::unrecognized_format,
            "No capability of this model matches these words. Search the capabilities or use one of "
            "the documented examples.");
    const Pack& pack = *model.pack;
    WordingResult wording;
    if (!pack.relations.empty()) wording = read_wording(index, pack, tokens, scored);
    std::vector<CandidateReading> readings = std::move(wording.readings);
    const NamedOperations named = named_operations(index, pack, words);
    const std::optional<Negation> negation = read_negation(tokens, words.said);
    std::vector<CandidateReading> read =
        procedure_readings(model, index, tokens, words, scored, wording.notes, named, negation);
    if (readings.empty()) {
        readings = std::move(read);
    } else {
        readings.reserve(readings.size() + read.size());
        for (CandidateReading& r : read) readings.push_back(std::move(r));
    }
    prefer_named_operations(pack, named, scored.front().score, readings);
    sort_readings(readings);
    add_negation_doubt(index, pack, negation, readings);
    keep_formulas_when_one_is_complete(pack, readings);
    trace_readings(readings);
    AskResult result = choose_answer(model, index, readings, scored, wording.notes);
    recycle_readings(std::move(readings));
    recycle_readings(std::move(read));
    return result;
}

AskResult ask(const SubjectModel& model, std::string_view question) {
    if (utf8_length(question) > question_chars_max)
        return outcome_record(outcome::invalid_input,
                              fmt::format("The question is longer than {} characters.", question_chars_max));
    std::vector<QuestionToken> tokens = tokenize_question(question);
    // Their storage serves the next question once this one is answered.
    struct Recycled {
        std::vector<QuestionToken>& tokens;
        ~Recycled() { recycle_tokens(std::move(tokens)); }
    } recycled{tokens};
    if (tokens.size() > question_tokens_read_max)
        return outcome_record(outcome::invalid_input, "The question is too long to read.");
    if (tokens.empty())
        return outcome_record(outcome::unrecognized_format,
                              "Type a question, e.g. one of the documented examples.");
    const std::shared_ptr<const ReadingIndex> index = reading_index(model);
    if (model.pack) read_question_layout(tokens, *model.pack);
    const auto [first, last] = strip_request_words(tokens);
    const std::span<const QuestionToken> slice(tokens.data() + first, last - first);
    const std::vector<FormMatch> matches = documented_matches(*index, slice);
    if (!matches.empty()) return documented_form_answer(model, *index, matches, slice, tokens);
    return read_question(model, *index, tokens, slice);
}

}  // namespace

std::string ask_json(const SubjectModel& model, std::string_view question) {
    install_formula_reader();
    return ask(model, utf8_replace_invalid(question)).text();
}

}  // namespace tn
