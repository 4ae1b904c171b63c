// The question's wording is read once and shared by every formula; a formula
// that cannot place every stated quantity on one of its symbols gives no
// reading at all.
#include "ask/wording_reader.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include <fmt/format.h>

#include "ask/question_phrases.hpp"
#include "ask/word_scores.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/format.hpp"

namespace tn {
namespace {

// The ratio place_quantities hands to assign_by_score: a score of 2.0 beside a 1.8 in its row or
// column makes no pair, since 1.8 times 1.25 is 2.25, while beside a 1.5 it does, since that gives
// 1.875.
constexpr float formula_margin = 1.25f;
// Counted in bytes of the phrase's single word; a shorter stem would begin too many unrelated
// words, so it has to match as a whole word.
constexpr std::size_t prefix_phrase_bytes_min = 6;

// A number the question states, ready to be put on a symbol. A number without a readable unit
// keeps its bare text and the default Dimension, so it fits symbols whose kind has that same
// dimension.
struct StatedQuantity {
    std::string text{};
    std::vector<ContextWord> near_words{};
    Dimension dimension{};
};

// The kind and role come from the pack label whose phrase was found in the asked words. The
// phrase's words are kept so that read_question_wording can tell which asked words the label
// already accounts for.
struct AskedLabel {
    std::string kind{};
    std::string role{};
    std::vector<std::string> words{};
};

// What the whole question says, read once and shared by every formula.
struct Wording {
    std::vector<std::string> words{};
    // Filled from two sources, the pack's context phrases and the dimensions of the stated
    // quantities; read_formula tests requirements, exclusions and defaults against it.
    WordSet context_tags{};
    std::vector<StatedQuantity> quantities{};
    // Normalised and without stop words, unlike the list the label is matched against.
    WordSet asked_word_set{};
    // The asked words outside the label, sorted; one that the target symbol does not explain
    // becomes a doubt.
    std::vector<std::string> rest_words{};
    // Empty when no label phrase is found or the longest ones disagree; read_wording then stops
    // before any formula is read, which choose_target relies on.
    std::optional<AskedLabel> label{};
};

std::string text_or_empty(const JsonValue* v) {
    return v != nullptr && v->is_string() ? v->as_string() : std::string();
}

const JsonValue* terms_member(const Pack& pack, std::string_view key) {
    return pack.terms.is_object() ? pack.terms.find(key) : nullptr;
}

// The pointers lead into the pack, so they hold only as long as it does. An absent key or a value
// that is not an array gives an empty list, and the callers' loops then do nothing.
std::vector<const JsonValue*> terms_items(const Pack& pack, std::string_view key) {
    std::vector<const JsonValue*> items;
    if (const JsonValue* v = terms_member(pack, key); v != nullptr && v->is_array())
        for (const JsonValue& item : v->items()) items.push_back(&item);
    return items;
}

std::string member_text(const JsonValue& object, std::string_view key) {
    return object.is_object() ? text_or_empty(object.find(key)) : std::string();
}

// A phrase matches as a run of whole words in a row. Only when that fails, and the caller allows
// it, may a phrase of one long enough word match as the beginning of a question word.
bool phrase_matches(std::string_view phrase, const std::vector<std::string>& words, bool by_prefix) {
    const std::vector<std::string> run = phrase_words(phrase);
    if (contains_run(words, run)) return true;
    // "decelerat" stands for decelerating, decelerated, ...
    if (!by_prefix || run.size() != 1 || run[0].size() < prefix_phrase_bytes_min) return false;
    return std::ranges::any_of(words, [&](const std::string& w) { return w.starts_with(run[0]); });
}

void note_unread_wording(const Pack& pack, const std::vector<std::string>& words,
                         std::vector<std::string>& notes) {
    // Phrases under "unsupported" must stand in full, while those under "sign" and "refine" may
    // also be stems. Each match adds a note, and every reading later carries the notes as doubts.
    for (const auto& [key, by_prefix] : {std::pair{"unsupported", false}, {"sign", true}, {"refine", true}})
        for (const JsonValue* item : terms_items(pack, key)) {
            const std::string phrase = text_or_empty(item);
            if (phrase_matches(phrase, words, by_prefix))
                notes.push_back(fmt::format("the wording '{}' is not read by this reader", phrase));
        }
}

std::vector<StatedQuantity> stated_quantities(const std::vector<QuestionToken>& tokens,
                                              std::vector<std::string>& notes) {
    std::vector<StatedQuantity> quantities;
    for (std::size_t p = 0; p < tokens.size(); ++p) {
        const QuestionToken& t = tokens[p];
        // A list gives a note but no quantity, so its values are not placed on any symbol.
        if (t.kind == TokenKind::List) notes.push_back("a list of values");
        // A number right after "^" is an exponent, as the 2 in "x ^ 2", and would otherwise demand
        // a symbol of its own.
        if (t.kind != TokenKind::Number || (p > 0 && tokens[p - 1].text == "^")) continue;
        const std::optional<UnitReading> unit = read_unit_tokens(tokens, p);
        const std::size_t extra = unit ? unit->token_count : 0;
        quantities.push_back(StatedQuantity{unit ? t.text + " " + unit->unit_text : t.text,
                                            value_context_words(tokens, p, extra),
                                            unit ? unit->unit.dimension : Dimension{}});
        // Steps over the unit's tokens so that a number inside the unit is not read as another
        // quantity. With the number at 4 and two unit tokens, p becomes 6 and the loop goes on at
        // 7.
        p += extra;
    }
    return quantities;
}

// Adds the tag of each listed kind whose dimension some stated quantity has. Kinds that share a
// dimension all give their tags, since the units alone cannot tell them apart.
void tag_stated_kinds(const Pack& pack, Wording& w) {
    const JsonValue* kind_tags = terms_member(pack, "kind_tags");
    if (w.quantities.empty() || kind_tags == nullptr || !kind_tags->is_object()) return;
    for (const JsonMember& m : kind_tags->members()) {
        const auto kind = pack.kinds.find(m.key);
        // A kind with the default dimension is passed over, or any bare number in the question
        // would set its tag.
        if (kind == pack.kinds.end() || kind->second.dimension == Dimension{}) continue;
        if (std::ranges::any_of(
                w.quantities, [&](const StatedQuantity& q) { return q.dimension == kind->second.dimension; }))
            w.context_tags.insert(text_or_empty(&m.value));
    }
}

std::vector<std::string> asked_word_list(const std::vector<QuestionToken>& tokens) {
    std::vector<std::string> list;
    const std::size_t p = request_span(tokens).first;
    // Put in front so that a label phrase beginning with "how" can match as a run. The bound
    // covers a request that starts past the last token, as with an empty question.
    if (p < tokens.size() && tokens[p].lower == "how") list.push_back("how");
    for (const std::string& word : asked_words(tokens)) {
        // Label phrases are compared word by word, so "half-life" is listed as "half" and "life";
        // the empty pieces of a leading or doubled hyphen are dropped.
        for (std::string_view piece : split_at(word, '-'))
            if (!piece.empty()) list.emplace_back(piece);
    }
    return list;
}

// The longest label phrase in the asked words; none when two of that length disagree.
std::optional<AskedLabel> asked_label(const Pack& pack, const std::vector<std::string>& asked) {
    std::vector<std::tuple<std::string, std::string, std::string>> labels;
    for (const auto& [phrase, label] : pack.labels) labels.emplace_back(phrase, label.kind, label.role);
    // A fixed order makes the result independent of how the pack stores its labels: among equally
    // long phrases with the same meaning, the first by text supplies the words.
    std::ranges::sort(labels);
    std::optional<AskedLabel> best;
    bool ambiguous = false;
    for (const auto& [phrase, kind, role] : labels) {
        std::vector<std::string> words = phrase_words(phrase);
        const std::size_t length = best ? best->words.size() : 0;
        if (words.empty() || words.size() < length || words.size() > asked.size() ||
            !contains_run(asked, words))
            continue;
        if (words.size() == length) {
            // Two phrases of the same length do no harm when they name the same kind and role;
            // only a different meaning makes the choice ambiguous.
            ambiguous = ambiguous || kind != best->kind || role != best->role;
            continue;
        }
        best = AskedLabel{kind, role, std::move(words)};
        // A longer phrase settles a tie among shorter ones. If "mass", "speed" and "terminal
        // speed" all match with different meanings, the first two tie at one word, then the third
        // wins with two and clears the flag.
        ambiguous = false;
    }
    if (ambiguous) return std::nullopt;
    return best;
}

// The order of steps matters: the quantities must be read before their kinds can give tags, both
// sources of tags must be in before the role_default_tags check, and the label must be known
// before the remaining words are worked out.
Wording read_question_wording(const Pack& pack, const std::vector<QuestionToken>& tokens,
                              std::vector<std::string>& notes) {
    Wording w;
    w.words = token_words(tokens, tokens.size());
    note_unread_wording(pack, w.words, notes);
    for (const JsonValue* item : terms_items(pack, "context"))
        if (phrase_matches(member_text(*item, "phrase"), w.words, false))
            w.context_tags.insert(member_text(*item, "tag"));
    w.quantities = stated_quantities(tokens, notes);
    tag_stated_kinds(pack, w);
    for (const JsonValue* item : terms_items(pack, "role_default_tags"))
        if (w.context_tags.contains(text_or_empty(item)))
            notes.push_back("the wording sets which state a stated quantity belongs to");
    const std::vector<std::string> asked = asked_word_list(tokens);
    for (const std::string& word : asked)
        if (std::string n = normalise_word(word); !is_stop_word(n)) w.asked_word_set.insert(std::move(n));
    // Matched against the plain list, with its order and stop words, because a label phrase has to
    // stand there as a run; the set has lost both.
    w.label = asked_label(pack, asked);
    WordSet label_words;
    if (w.label)
        for (const std::string& word : w.label->words) label_words.insert(normalise_word(word));
    // "how" is excluded because it asks for a quantity without describing it, and would otherwise
    // raise a doubt.
    for (const std::string& word : w.asked_word_set)
        if (!label_words.contains(word) && word != "how") w.rest_words.push_back(word);
    // read_formula reports just the first unexplained word, so sorting keeps that doubt the same
    // from run to run.
    std::ranges::sort(w.rest_words);
    return w;
}

// Formulas --------------------------------------------------------------------

WordSet desc_words(const RelationSymbol& s) {
    WordSet words;
    for (const std::string& w : pack_text_words(s.desc)) words.insert(w);
    return words;
}

// Finds the symbol the question asks for, or null when the formula has none or the choice is open.
// The label must be set, as it is read here without a check.
const RelationSymbol* choose_target(const Relation& relation, const Wording& w) {
    std::vector<std::pair<std::size_t, const RelationSymbol*>> candidates;
    // The role "plain" accepts a symbol of the right kind in any role; another role must match
    // exactly.
    for (const RelationSymbol& s : relation.symbols)
        if (s.kind == w.label->kind && (w.label->role == "plain" || s.role == w.label->role))
            candidates.emplace_back(shared_word_count(w.asked_word_set, desc_words(s)), &s);
    if (candidates.empty()) return nullptr;
    // A sole candidate is taken even if its description shares no word with the question.
    if (candidates.size() == 1) return candidates[0].second;
    std::ranges::stable_sort(candidates, [](const auto& a, const auto& b) { return a.first > b.first; });
    // Among several, the best must share at least one word and lead the second: counts of 2 and 1
    // choose the first, while 1 and 1 or 0 and 0 choose none.
    if (candidates[0].first == 0 || candidates[1].first == candidates[0].first) return nullptr;
    return candidates[0].second;
}

std::string shown_tag(std::string tag) {
    std::ranges::replace(tag, '_', ' ');
    return tag;
}

// The description's words plus those of the pack's labels for exactly this kind and role, so a
// value can be recognised by wording the formula itself does not use. Here "plain" is a role like
// the others and does not stand for all.
WordSet symbol_words(const Pack& pack, const RelationSymbol& s) {
    WordSet words = desc_words(s);
    for (const auto& [phrase, label] : pack.labels)
        if (label.kind == s.kind && label.role == s.role)
            for (const std::string& w : pack_text_words(phrase)) words.insert(w);
    return words;
}

const Dimension* kind_dimension(const Pack& pack, std::string_view kind) {
    const auto found = pack.kinds.find(std::string(kind));
    return found == pack.kinds.end() ? nullptr : &found->second.dimension;
}

// Every stated quantity on its symbol, by units and the words around it; none when one finds no symbol.
std::optional<std::map<std::string, InputValue>> place_quantities(
    const ReadingIndex& index, const Pack& pack, const Wording& w,
    const std::vector<const RelationSymbol*>& others) {
    std::map<std::string, InputValue> values;
    // No stated quantity is not a failure: the empty map lets the formula be read, with its
    // missing symbols listed as needs.
    if (w.quantities.empty()) return values;
    if (others.empty()) return std::nullopt;
    ScoreMatrix scores(w.quantities.size(), others.size());
    for (std::size_t r = 0; r < w.quantities.size(); ++r) {
        const Dimension& d = w.quantities[r].dimension;
        const auto fits = [&](const RelationSymbol* s) {
            const Dimension* sd = kind_dimension(pack, s->kind);
            return sd != nullptr && *sd == d;
        };
        // When the units leave one possible symbol, the extra 1.0 lets the value be placed without
        // any matching word. Two values competing for that symbol with 1.0 each still fail the
        // margin, and the formula gives no reading.
        const bool only_one = std::ranges::count_if(others, fits) == 1;
        for (std::size_t c = 0; c < others.size(); ++c) {
            // A symbol of another dimension, or of a kind the pack does not know, keeps the zero
            // the matrix starts with, however well the words match.
            if (!fits(others[c])) continue;
            scores[r][c] = context_score(w.quantities[r].near_words, symbol_words(pack, *others[c]),
                                         index.word_weights) +
                           (only_one ? 1.0f : 0.0f);
        }
    }
    const ScoreAssignment assigned = assign_by_score(scores, formula_margin);
    // One unplaced quantity drops the whole formula, since a reading without it would ignore
    // something the question states.
    if (!assigned.open_rows.empty()) return std::nullopt;
    for (const auto& [r, c] : assigned.pairs)
        values.insert_or_assign(others[c]->name, InputValue::text(w.quantities[r].text));
    return values;
}

// A value that is not a finite number implies nothing: "nan m/s" would reach the solve as a value.
void place_implied(const Pack& pack, const Wording& w, const std::vector<const RelationSymbol*>& others,
                   std::map<std::string, InputValue>& values) {
    if (others.empty()) return;
    for (const JsonValue* item : terms_items(pack, "implied")) {
        if (!item->is_object() || !phrase_matches(member_text(*item, "phrase"), w.words, false)) continue;
        const std::string kind = member_text(*item, "kind");
        const JsonValue* role_value = item->find("role");
        const std::string role =
            role_value != nullptr && role_value->is_string() ? role_value->as_string() : "plain";
        // Takes the first symbol of that kind and role that has no value yet. Stated values
        // therefore win over implied ones, and a second implied value of the same kind goes to the
        // next free symbol.
        const auto empty = std::ranges::find_if(others, [&](const RelationSymbol* s) {
            return s->kind == kind && s->role == role && !values.contains(s->name);
        });
        if (empty == others.end()) continue;
        const std::optional<double> value = json_finite_number(item->find("value"));
        if (!value) continue;
        values.insert_or_assign((*empty)->name,
                                InputValue::text(float_repr(*value) + " " + member_text(*item, "unit")));
    }
}

// A symbol without a default has to be given. One with a default is needed too when the question's
// context has a tag listed under `unless`, because the default does not hold there.
bool is_needed(const RelationSymbol& s, const WordSet& tags) {
    if (!s.default_value) return true;
    return !tags.empty() && std::ranges::any_of(s.default_value->unless,
                                                [&](const std::string& t) { return tags.contains(t); });
}

WordSet target_words(const RelationSymbol& target) {
    WordSet words = desc_words(target);
    // Kinds and roles are written with underscores, so "final_speed" would add "final" and "speed"
    // as words the target explains.
    for (const std::string& text : {target.kind, target.role})
        for (std::string_view piece : split_at(text, '_')) words.insert(normalise_word(piece));
    return words;
}

// Reads one formula, or gives none when the target is unclear, an excluded tag is present or a
// quantity stays unplaced. Lesser gaps keep the reading and are recorded in it as doubts or needs.
std::optional<CandidateReading> read_formula(const ReadingIndex& index, const Pack& pack,
                                             const Relation& relation, float score, const Wording& w,
                                             const std::vector<std::string>& notes) {
    const RelationSymbol* target = choose_target(relation, w);
    if (target == nullptr) return std::nullopt;
    CandidateReading reading{relation.key, {}, {}, {}, target->name, 0, score, 0.0f};
    // An unstated requirement is only a doubt, because the question may leave it unsaid; an
    // excluded tag below contradicts the formula and ends the reading.
    for (const std::string& tag : relation.requirements)
        if (!w.context_tags.contains(tag))
            reading.doubts.push_back(fmt::format("the situation '{}' is not stated", shown_tag(tag)));
    if (std::ranges::any_of(relation.excludes,
                            [&](const std::string& t) { return w.context_tags.contains(t); }))
        return std::nullopt;
    std::vector<const RelationSymbol*> others;
    for (const RelationSymbol& s : relation.symbols)
        if (s.name != target->name) others.push_back(&s);
    std::optional<std::map<std::string, InputValue>> values = place_quantities(index, pack, w, others);
    if (!values) return std::nullopt;
    place_implied(pack, w, others, *values);
    // Has to follow place_implied, or a symbol filled by an implied value would be reported as
    // missing.
    for (const RelationSymbol* s : others)
        if (!values->contains(s->name) && is_needed(*s, w.context_tags)) reading.needs.push_back(s->name);
    // Walks the formula's symbols so that the inputs come in its own order and not in the map's
    // order by name.
    for (const RelationSymbol& s : relation.symbols)
        if (const auto v = values->find(s.name); v != values->end())
            reading.inputs.push_back(NamedInput{s.name, std::move(v->second)});
    reading.doubts.insert(reading.doubts.end(), notes.begin(), notes.end());
    const WordSet words = target_words(*target);
    for (const std::string& word : w.rest_words) {
        // Words found in the target's description, kind or role are explained, and generic nouns
        // say too little to raise a doubt. The first word left over gives the single doubt of this
        // sort.
        if (words.contains(word) || is_generic_noun(word)) continue;
        reading.doubts.push_back(fmt::format("the asked '{}' is not part of {}", word, target->desc));
        break;
    }
    return reading;
}

}  // namespace

WordingResult read_wording(const ReadingIndex& index, const Pack& pack,
                           const std::vector<QuestionToken>& tokens, const std::vector<ScoredEntry>& scored) {
    WordingResult result;
    const Wording w = read_question_wording(pack, tokens, result.notes);
    if (!w.label) {
        result.notes.push_back("the asked quantity is not named");
        return result;
    }
    // The limit counts scored entries, not readings: entries that are no formula or give no
    // reading use up places too.
    for (std::size_t i = 0; i < scored.size() && i < formula_candidates_max; ++i) {
        const std::string& key = index.entries[scored[i].entry].key;
        const auto relation = std::ranges::find(pack.relations, key, &Relation::key);
        if (relation == pack.relations.end()) continue;
        // The notes are complete by now, as read_question_wording has run, so each reading
        // receives the same ones.
        if (std::optional<CandidateReading> r =
                read_formula(index, pack, *relation, scored[i].score, w, result.notes))
            result.readings.push_back(std::move(*r));
    }
    return result;
}

}  // namespace tn
