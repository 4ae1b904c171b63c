// A procedure's texts, read for the question reader when the index is built.
#include <algorithm>
#include <array>
#include <functional>

#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {

// A set, so a word found in the meaning, the extra words and the symbol pieces counts once. This
// overload leaves out the kind's words; input_texts keeps both sets side by side.
WordSet input_words(const InputSpec& input) {
    WordSet words;
    for (const std::string& w : pack_text_words(input.meaning)) words.insert(w);
    for (const std::string& text : input.words)
        for (const std::string& w : pack_text_words(text)) words.insert(w);
    for (std::string& piece : symbol_pieces(input.symbol)) words.insert(std::move(piece));
    return words;
}

// An input whose kind is not in pack.kinds gets just the words of the one-argument overload.
WordSet input_words(const InputSpec& input, const Pack& pack) {
    WordSet words = input_words(input);
    if (const auto kind = pack.kinds.find(input.kind); kind != pack.kinds.end())
        for (const std::string& text : kind->second.words)
            for (const std::string& w : pack_text_words(text)) words.insert(w);
    return words;
}

// Gives entries.size() when no entry has the key, so a caller must test the result before indexing
// with it. Of several entries with the same key the first wins.
std::size_t entry_of(const std::vector<ReadingIndexEntry>& entries, std::string_view key) {
    return static_cast<std::size_t>(std::ranges::find(entries, key, &ReadingIndexEntry::key) -
                                    entries.begin());
}

namespace {

void insert_content_words(WordSet& set, std::string_view text) {
    for (const std::string& w : pack_text_words(text)) set.insert(w);
}

// "secondary (load) current" is a secondary current: an aside in brackets is no part of the phrase.
std::string without_asides(std::string_view meaning) {
    std::string out;
    // The depth goes up before the copy test and down after it, so both brackets go with their
    // content: "secondary (load) current" leaves two spaces between its words. A bracket that is
    // never closed drops the rest of the text, while a stray ")" at depth 0 is kept.
    std::size_t depth = 0;
    for (char c : meaning) {
        if (c == '(') ++depth;
        if (depth == 0) out += c;
        if (c == ')' && depth > 0) --depth;
    }
    return out;
}

// Reads the phrase with the asides taken out, whereas meaning_phrase in output_texts reads the
// meaning as written; the two heads can differ.
std::vector<std::string> plain_head(std::string_view text) {
    const std::vector<QuestionToken>& tokens = pack_text_tokens(without_asides(text));
    return read_noun_phrase(tokens, 0, tokens.size()).head;
}

std::optional<std::string> last_normalised(const std::vector<std::string>& head) {
    if (head.empty()) return std::nullopt;
    return normalise_word(head.back());
}

// A one-letter capital names a terminal or a node: "voltage at node A" says more than "voltage".
std::vector<std::string> labels_of(const std::vector<QuestionToken>& tokens) {
    std::vector<std::string> labels;
    for (const QuestionToken& t : tokens) {
        // The length is counted in characters, not bytes, so a Greek capital qualifies too. The
        // prefix "label " keeps node "A" apart from the ordinary word "a". Repeats stay in, in
        // text order; output_texts counts the distinct ones.
        if (t.kind != TokenKind::Word || utf8_length(t.text) != 1) continue;
        std::size_t pos = 0;
        if (uni_is_upper(utf8_next(t.text, pos))) labels.push_back("label " + t.text);
    }
    return labels;
}

OutputTexts output_texts(const OutputSpec& output) {
    OutputTexts out{pack_text_words(output.meaning), symbol_pieces(output.symbol), uni_lower(output.symbol)};
    out.symbol_word = normalise_word(out.symbol_lower);
    out.meaning_set = WordSet(out.meaning_words.begin(), out.meaning_words.end());
    // The sets grow from one another: meaning_set is part of both named_words (plus the whole
    // symbol) and piece_words (plus its pieces), and all_words holds both. Each copy must be taken
    // after the set it starts from is complete.
    out.named_words = out.meaning_set;
    out.named_words.insert(out.symbol_word);
    out.piece_words = out.meaning_set;
    out.piece_words.insert(out.symbol_pieces.begin(), out.symbol_pieces.end());
    out.all_words = out.piece_words;
    out.all_words.insert(out.symbol_word);
    // These tokens come from the meaning with its asides, so a label written in brackets still
    // counts as a label although plain_head does not see it.
    const std::vector<QuestionToken>& tokens = pack_text_tokens(output.meaning);
    out.meaning_phrase = read_noun_phrase(tokens, 0, tokens.size());
    out.head = plain_head(output.meaning);
    out.head_last = last_normalised(out.head);
    out.labels = labels_of(tokens);
    for (const std::string& w : out.meaning_words)
        if (!is_generic_noun(w)) out.plain_words.push_back(w);
    // std::unique drops only neighbouring repeats, hence the sort first. plain_words ends up
    // sorted and distinct, while meaning_words keeps the order of the text.
    std::ranges::sort(out.plain_words);
    out.plain_words.erase(std::unique(out.plain_words.begin(), out.plain_words.end()), out.plain_words.end());
    // Sorted as a copy, so that out.labels keeps its order and repeats. The distance to the end
    // that std::unique returns is the number of distinct labels: A, B, A gives 2.
    std::vector<std::string> labels = out.labels;
    std::ranges::sort(labels);
    out.label_count = static_cast<std::size_t>(std::unique(labels.begin(), labels.end()) - labels.begin());
    out.meaning_phrase_words = phrase_words(output.meaning);
    for (std::string& w : phrase_words(output.kind)) out.kind_words.push_back(normalise_word(w));
    return out;
}

// "process transconductance parameter mu_n Cox in A/V^2": the unit after the last " in ", up to an
// aside or a comma; none when that is no unit or one without a dimension ("in degrees").
std::optional<Unit> unit_of_meaning(std::string_view meaning) {
    const std::size_t in = meaning.rfind(" in ");
    if (in == std::string_view::npos) return std::nullopt;
    std::string_view text = meaning.substr(in + 4);
    // A mark that is absent gives npos, the largest value, so std::min picks the one that is
    // present, and substr clamps npos to the whole text. "supply voltage in V, peak" leaves "V".
    text = text.substr(0, std::min(text.find(" ("), text.find(',')));
    auto unit = parse_unit(text);
    if (!unit || unit->dimension == Dimension{}) return std::nullopt;
    return *unit;
}

// A choice is said by its own words or by those of one of its names.
InputTexts input_texts(const InputSpec& input, const Pack& pack) {
    InputTexts texts{input_words(input), input_words(input, pack), uni_lower(input.symbol)};
    const auto kind = pack.kinds.find(input.kind);
    if (kind != pack.kinds.end()) texts.kind_dimension = kind->second.dimension;
    texts.dimensioned = texts.kind_dimension && *texts.kind_dimension != Dimension{};
    // The meaning's unit is a fallback for numeric inputs whose kind is unknown or dimensionless;
    // a kind with a dimension of its own takes precedence and the text is not read.
    if ((input.type == InputType::Number || input.type == InputType::Integer) &&
        (kind == pack.kinds.end() || kind->second.dimension == Dimension{}))
        texts.meaning_unit = unit_of_meaning(input.meaning);
    for (const std::string& choice : input.choices) {
        // choice_runs runs in step with input.choices: entry i starts with the choice's own words,
        // followed by one run for each of its names. The reference holds because choice_runs does
        // not grow again until the next choice.
        std::vector<std::vector<std::string>>& runs = texts.choice_runs.emplace_back();
        runs.push_back(phrase_words(choice));
        for (const auto& [named, names] : input.choice_names)
            if (named == choice)
                for (const std::string& name : names) runs.push_back(phrase_words(name));
    }
    // Goes over every entry of choice_names, so names listed for something that is not among the
    // choices still add their words here, though they get no run above.
    for (const auto& [named, names] : input.choice_names)
        for (const std::string& name : names)
            for (std::string& w : phrase_words(name)) texts.choice_name_words.insert(normalise_word(w));
    return texts;
}

// The words that name what a capability gives: its name, its results, and the choices it takes
// ("the RMS value of a sine wave": a choice names what the result is of).
WordSet result_words(const Procedure& procedure) {
    WordSet words;
    insert_content_words(words, procedure.name);
    for (const OutputSpec& output : procedure.outputs) {
        insert_content_words(words, output.meaning);
        // The symbol goes in whole, in lower case and normalised, not cut into pieces as in
        // output_texts.
        words.insert(normalise_word(uni_lower(output.symbol)));
    }
    for (const InputSpec& input : procedure.inputs) {
        insert_content_words(words, input.meaning);
        for (const std::string& choice : input.choices) insert_content_words(words, choice);
    }
    for (const std::string& k : procedure.keywords) insert_content_words(words, k);
    return words;
}

}  // namespace

std::vector<std::string> same_signature_capabilities(const ReadingIndex& index,
                                                     const std::vector<InputSpec>& inputs) {
    InputSignature all = input_signature(inputs, false);
    // The map is searched by exact signature, so this marker pair must match the stored one in
    // content and in position, at the end.
    all.push_back(SignaturePair{"*", "all"});
    std::vector<std::string> keys;
    // Keys found under the first signature come before those found only under the second, and a
    // key under both is listed once. Nothing here removes the capability the inputs came from, so
    // its own key can be among the results.
    for (const InputSignature& signature : {input_signature(inputs, true), all}) {
        const auto found = index.signatures.find(signature);
        if (found == index.signatures.end()) continue;
        for (const std::string& key : found->second)
            if (std::ranges::find(keys, key) == keys.end()) keys.push_back(key);
    }
    return keys;
}

namespace {

// "RC", "RLC": the letters of a circuit's initials name its parts, "a capacitor" of an RC circuit.
void insert_component_words(WordSet& set, std::string_view name) {
    constexpr std::pair<char, std::string_view> parts[] = {
        {'R', "resistor"}, {'L', "inductor"}, {'C', "capacitor"}};
    for (const QuestionToken& t : pack_text_tokens(name)) {
        // A single "C" is too short, and one other letter rules a word out: "RMS" adds nothing
        // despite its R. "RC" adds "resistor" and "capacitor".
        if (t.kind != TokenKind::Word || t.text.size() < 2 ||
            t.text.find_first_not_of("RLC") != std::string::npos)
            continue;
        for (const auto& [letter, part] : parts)
            if (t.text.find(letter) != std::string::npos) set.insert(std::string(part));
    }
}

// "SOP" of "sum of products": the initials of a run of the name's words, from a word to a word, that
// textbooks write for the run.
void insert_name_initials(WordSet& set, std::string_view name) {
    constexpr std::size_t run_max = 4;
    std::vector<std::string_view> words;
    for (const QuestionToken& t : pack_text_tokens(name))
        if (t.kind == TokenKind::Word) words.push_back(t.lower);
    for (std::size_t first = 0; first < words.size(); ++first) {
        if (is_stop_word(words[first])) continue;
        std::string letters(1, words[first][0]);
        // Stop words inside a run give their letter, but a run neither starts nor ends on one.
        // "sum of products" builds "s", "so", "sop" and inserts only the last. With run_max at 4
        // the initials have three or four letters, in lower case.
        for (std::size_t last = first + 1; last < words.size() && last < first + run_max; ++last) {
            letters += words[last][0];
            if (letters.size() >= 3 && !is_stop_word(words[last])) set.insert(letters);
        }
    }
}

// Without a " / " the whole topic is the family; with several, only the part before the first
// counts. The result is a view into the argument.
std::string_view topic_family(std::string_view topic) {
    return topic.substr(0, topic.find(" / "));
}

}  // namespace

// Reads index.entries and index.signatures, so both must be filled before this is called;
// otherwise the entry is out of range and siblings are missing.
ProcedureTexts procedure_texts(const ReadingIndex& index, const Pack& pack, const Procedure& procedure) {
    ProcedureTexts texts;
    texts.entry = entry_of(index.entries, procedure.key);
    for (const std::string& operation : procedure.operations)
        texts.operations.push_back(phrase_words(operation));
    for (const InputSpec& input : procedure.inputs) texts.inputs.push_back(input_texts(input, pack));
    for (const OutputSpec& output : procedure.outputs) texts.outputs.push_back(output_texts(output));
    texts.name_tokens = pack_text_tokens(procedure.name);
    texts.name_words = pack_text_words(procedure.name);
    const std::vector<std::string> name_head = plain_head(procedure.name);
    texts.name_head_last = last_normalised(name_head);
    for (const std::string& word : name_head) texts.name_head_words.push_back(normalise_word(word));
    texts.name_terms = noun_terms(procedure.name);
    for (const NounTerm& t : texts.name_terms) texts.name_term_words.insert(t.term);
    for (const std::string& k : procedure.keywords) {
        insert_content_words(texts.keyword_words, k);
        // A single-word keyword gets an empty phrase, which keeps keyword_phrases in step with
        // procedure.keywords; its word is still in keyword_words.
        texts.keyword_phrases.push_back(k.find(' ') != std::string::npos ? phrase_words(k)
                                                                         : std::vector<std::string>{});
    }
    insert_content_words(texts.named_words, procedure.name);
    insert_content_words(texts.named_words, procedure.topic);
    texts.named_words.insert(texts.keyword_words.begin(), texts.keyword_words.end());
    insert_component_words(texts.named_words, procedure.name);
    insert_name_initials(texts.named_words, procedure.name);
    const std::string_view family = topic_family(procedure.topic);
    // What one of them gives ("poles") is no situation they share.
    WordSet given;
    for (const Procedure& other : pack.procedures) {
        if (topic_family(other.topic) != family) continue;
        insert_content_words(texts.family_words, other.name);
        for (const OutputSpec& output : other.outputs)
            for (std::string& piece : symbol_pieces(output.symbol)) given.insert(std::move(piece));
    }
    // Done after the loop, because a symbol piece of one procedure may be a name word of another
    // that was read later.
    for (const std::string& piece : given) texts.family_words.erase(piece);
    texts.result_words = result_words(procedure);
    texts.sorted_result_words.assign(texts.result_words.begin(), texts.result_words.end());
    std::ranges::sort(texts.sorted_result_words);
    texts.siblings = same_signature_capabilities(index, procedure.inputs);
    return texts;
}

namespace {

// A reader holds the texts of a procedure and of its siblings at once: a few slots, used in turn.
constexpr std::size_t spot_slots = 8;

}  // namespace

std::vector<NounTerm> name_term_difference(const std::vector<NounTerm>& mine, const WordSet& theirs) {
    std::vector<NounTerm> differ;
    // Only the term is compared; the hyphenated word it was cut from plays no part until the sort.
    for (const NounTerm& t : mine)
        if (!theirs.contains(t.term)) differ.push_back(t);
    std::ranges::stable_sort(differ, noun_term_less);
    return differ;
}

const Procedure* procedure_of(const ReadingIndex& index, const Pack& pack, std::string_view key) {
    const auto found = index.procedure_places.find(key);
    // The stored place is only a hint: the pack may differ from the one the index was built on, so
    // range and key are checked before a linear search takes over. Null when the pack has no such
    // key. The pointer leads into pack.procedures.
    if (found != index.procedure_places.end() && found->second < pack.procedures.size() &&
        pack.procedures[found->second].key == key)
        return &pack.procedures[found->second];
    const auto first = std::ranges::find(pack.procedures, key, &Procedure::key);
    return first == pack.procedures.end() ? nullptr : &*first;
}

// Looks first at the procedure's own place in the pack, then by key in the index, and builds the
// texts only when both miss. A built result lives in a slot of this thread, and the ninth miss
// overwrites the first, so a caller must not hold such references across eight further misses.
const ProcedureTexts& texts_of(const ReadingIndex& index, const Pack& pack, const Procedure& procedure) {
    // std::less orders pointers even when they belong to different arrays, which the built-in
    // operator does not guarantee; the procedure may lie outside the pack.
    const std::less<const Procedure*> before;
    const bool in_pack = !pack.procedures.empty() && !before(&procedure, pack.procedures.data()) &&
                         before(&procedure, pack.procedures.data() + pack.procedures.size());
    if (in_pack) {
        const auto place = static_cast<std::size_t>(&procedure - pack.procedures.data());
        // The key comparison guards against a pack whose order differs from that of the index.
        // procedure_keys and procedure_texts must run in step, since one size check serves both.
        if (place < index.procedure_texts.size() && index.procedure_keys[place] == procedure.key)
            return index.procedure_texts[place];
    }
    if (const auto found = index.procedure_places.find(procedure.key); found != index.procedure_places.end())
        return index.procedure_texts[found->second];
    thread_local std::array<ProcedureTexts, spot_slots> spots;
    thread_local std::size_t next_spot = 0;
    ProcedureTexts& spot = spots[next_spot++ % spot_slots];
    spot = procedure_texts(index, pack, procedure);
    return spot;
}

}  // namespace tn
