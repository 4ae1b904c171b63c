// The index builder: weights are computed here once, so that scoring a
// question only looks words up.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/capability_scoring.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {
namespace {

// Digests a pack into the reading index: relations and procedures become entries with weighted
// word sets, and the word weights, postings, vocabulary and key ranks are derived from those. The
// steps of build_reading_index depend on their order: weights come before the vocabulary, the
// sorted vocabulary before the name words, the signatures before the procedure texts, and all
// procedure texts before the sibling differences. Many tables refer to entries or procedures by
// position, so neither list may be reordered once they are filled.
std::string underscore_form(std::string_view text) {
    std::string out(text);
    std::ranges::replace(out, '_', ' ');
    return out;
}

// The texts share one set, so a word repeated among them counts once for the field. A field
// without words is still added.
void add_word_field(std::vector<WordField>& fields, float weight, const std::vector<std::string>& texts) {
    WordField field{weight, {}};
    for (const std::string& text : texts)
        for (std::string& w : content_words(text)) field.words.insert(std::move(w));
    fields.push_back(std::move(field));
}

// Keeps the lists in argument order; the entry builders rely on it to address a range of snippet
// texts by position.
template <typename... Lists>
std::vector<std::string> joined(const Lists&... lists) {
    std::vector<std::string> out;
    (out.insert(out.end(), lists.begin(), lists.end()), ...);
    return out;
}

ReadingIndexEntry entry_named(const std::string& key, const std::string& name, const std::string& topic,
                              std::string_view empty_topic, std::string_view kind) {
    ReadingIndexEntry e;
    e.key = key;
    e.name = name;
    // The fallback is only for display: the topic's word field is built from the original text, so
    // an entry without a topic is not found by "formulas" or "other".
    e.topic = topic.empty() ? std::string(empty_topic) : underscore_form(topic);
    e.kind = kind;
    e.key_lower = uni_lower(key);
    e.name_lower = uni_lower(name);
    return e;
}

// Needs snippet_texts complete, and must run before add_snippet_field. A text without content
// words still gets its empty set, which keeps the two lists parallel.
void add_snippet_words(ReadingIndexEntry& e) {
    for (const std::string& text : e.snippet_texts) {
        WordSet words;
        for (std::string& w : content_words(text)) words.insert(std::move(w));
        e.snippet_words.push_back(std::move(words));
    }
}

// A word field of `count` snippet texts from `first` on, whose words are already read.
void add_snippet_field(ReadingIndexEntry& e, float weight, std::size_t first, std::size_t count) {
    // The range must lie within snippet_words; it is not checked here.
    WordField field{weight, {}};
    for (std::size_t i = first; i < first + count; ++i)
        field.words.insert(e.snippet_words[i].begin(), e.snippet_words[i].end());
    e.word_fields.push_back(std::move(field));
}

ReadingIndexEntry relation_entry(const Relation& r) {
    ReadingIndexEntry e = entry_named(r.key, r.name, r.family, "formulas", "formula");
    std::vector<std::string> symbol_texts;
    for (const RelationSymbol& s : r.symbols) symbol_texts.push_back(s.desc + " " + underscore_form(s.kind));
    // The equation goes last, so the snippet field over the examples alone leaves it out: it can
    // be shown as a snippet but adds no words to the weighted fields.
    e.snippet_texts = joined(r.examples, std::vector<std::string>{r.equation});
    add_snippet_words(e);
    // The weights fall from the name to the assumptions. A word found in both the name and an
    // example is posted at 4.0, as word_postings keeps the heaviest field.
    add_word_field(e.word_fields, 4.0f, {r.name});
    add_word_field(e.word_fields, 3.5f, {underscore_form(r.key)});
    add_word_field(e.word_fields, 2.0f, {underscore_form(r.family)});
    add_word_field(e.word_fields, 1.5f, symbol_texts);
    add_snippet_field(e, 1.0f, 0, r.examples.size());
    add_word_field(e.word_fields, 0.7f, r.assumptions);
    e.summary = r.equation;
    return e;
}

ReadingIndexEntry procedure_entry(const Procedure& p) {
    ReadingIndexEntry e = entry_named(p.key, p.name, p.topic, "other", "procedure");
    std::vector<std::string> meanings;
    for (const InputSpec& in : p.inputs) meanings.push_back(in.meaning);
    for (const OutputSpec& out : p.outputs) meanings.push_back(out.meaning);
    // The templates, questions and method are snippet texts too: their words are read once.
    e.snippet_texts = joined(p.templates, p.questions, std::vector<std::string>{p.method});
    add_snippet_words(e);
    // Also the position of the method, the last snippet text. With 2 templates and 3 questions it
    // is 5: texts 0 to 4 weigh 1.0 and text 5 weighs 0.7.
    const std::size_t worded = p.templates.size() + p.questions.size();
    add_word_field(e.word_fields, 4.0f, {p.name});
    add_word_field(e.word_fields, 3.5f, {underscore_form(p.key)});
    add_word_field(e.word_fields, 3.0f, p.keywords);
    add_word_field(e.word_fields, 2.0f, {underscore_form(p.topic)});
    add_word_field(e.word_fields, 1.5f, meanings);
    add_snippet_field(e, 1.0f, 0, worded);
    add_snippet_field(e, 0.7f, worded, 1);
    e.summary = p.method;
    return e;
}

// ln(N / df + 1) in single precision, the logarithm taken in double on the float argument.
WordWeights word_weights_of(const std::vector<ReadingIndexEntry>& entries) {
    std::unordered_map<std::string, std::uint32_t, TextHash, std::equal_to<>> counts;
    for (const ReadingIndexEntry& e : entries) {
        // Gathering the fields into one set first makes the count one of entries, not of fields: a
        // word in both name and keywords adds 1.
        WordSet distinct;
        for (const WordField& f : e.word_fields) distinct.insert(f.words.begin(), f.words.end());
        for (const std::string& w : distinct) ++counts[w];
    }
    const float n = static_cast<float>(std::max<std::size_t>(entries.size(), 1));
    WordWeights weights;
    weights.reserve(counts.size());
    for (const auto& [word, df] : counts) {
        // Rare words weigh more. Among 100 entries, a word in 4 gets ln(26), about 3.26, and a
        // word in all 100 gets ln(2), about 0.69, so no weight drops to zero.
        const float arg = n / static_cast<float>(df) + 1.0f;
        weights.emplace(word, static_cast<float>(std::log(static_cast<double>(arg))));
    }
    return weights;
}

NameWords name_words_of(const ReadingIndexEntry& e, const WordWeights& weights,
                        const std::vector<std::string>& vocabulary) {
    NameWords out;
    out.words = content_words(e.name);
    std::ranges::sort(out.words);
    // unique removes only neighbouring duplicates, hence the sort before it.
    out.words.erase(std::unique(out.words.begin(), out.words.end()), out.words.end());
    for (const std::string& w : out.words) {
        const auto it = weights.find(w);
        if (it != weights.end()) out.total += it->second;
        // The binary search needs the vocabulary ascending by bytes. It returns where the word
        // would stand, so the equality test decides whether it is really there.
        const auto place = std::ranges::lower_bound(vocabulary, w);
        const bool held = place != vocabulary.end() && *place == w;
        out.places.push_back(held ? static_cast<std::size_t>(place - vocabulary.begin()) : no_place);
        // An unknown word keeps its slot with weight 0 and no_place, so words, places and weights
        // stay parallel.
        out.weights.push_back(it == weights.end() ? 0.0f : it->second);
    }
    return out;
}

}  // namespace

// The result depends on the order of the pairs, as equality does; input_signature sorts them, so
// the same inputs listed differently hash alike.
std::size_t SignatureHash::operator()(const InputSignature& s) const noexcept {
    std::size_t h = s.size();
    for (const SignaturePair& p : s) {
        h = h * 1'000'003u ^ std::hash<std::string>{}(p.type);
        h = h * 1'000'003u ^ std::hash<std::string>{}(p.kind);
    }
    return h;
}

InputSignature input_signature(const std::vector<InputSpec>& inputs, bool required_only) {
    InputSignature out;
    for (const InputSpec& in : inputs) {
        if (required_only && !in.required) continue;
        std::string type(input_type_name(in.type));
        out.push_back({type.empty() ? "number" : std::move(type), in.kind});
    }
    // Sorting makes the signature independent of the order of the inputs. Repeats stay: two inputs
    // of the same type and kind give two pairs, and differ from one.
    std::ranges::stable_sort(out);
    return out;
}

WordPostings word_postings(const std::vector<ReadingIndexEntry>& entries) {
    WordPostings out;
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (const WordField& f : entries[i].word_fields)
            for (const std::string& w : f.words) {
                std::vector<WordPosting>& list = out[w];
                // Entries are visited in ascending order, so a posting for this entry can only be
                // the last in the list. A word in fields of 4.0 and 3.0 ends as one posting at
                // 4.0, whatever order the hash set iterates in.
                if (!list.empty() && list.back().entry == i)
                    list.back().field_weight = std::max(list.back().field_weight, f.weight);
                else
                    list.push_back({i, f.weight});
            }
    return out;
}

// Sorts the positions by key, then inverts that order. Keys b, a, b sort as positions 1, 0, 2 and
// give ranks 1, 0, 1; a following key c would get 3, since a tie uses up its places.
std::vector<std::size_t> key_ranks(const std::vector<ReadingIndexEntry>& entries) {
    std::vector<std::size_t> order(entries.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::ranges::stable_sort(order,
                             [&](std::size_t a, std::size_t b) { return entries[a].key < entries[b].key; });
    std::vector<std::size_t> ranks(entries.size());
    for (std::size_t r = 0; r < order.size(); ++r)
        ranks[order[r]] =
            r > 0 && entries[order[r]].key == entries[order[r - 1]].key ? ranks[order[r - 1]] : r;
    return ranks;
}

ReadingIndex build_reading_index(const Pack& pack) {
    ReadingIndex index;
    // Relations come first, so procedure i is the entry at pack.relations.size() + i.
    for (const Relation& r : pack.relations) index.entries.push_back(relation_entry(r));
    for (const Procedure& p : pack.procedures) index.entries.push_back(procedure_entry(p));
    index.word_weights = word_weights_of(index.entries);
    index.postings = word_postings(index.entries);
    index.key_ranks = key_ranks(index.entries);
    for (const auto& [word, weight] : index.word_weights) index.vocabulary.push_back(word);
    // The hash table yields its words in no fixed order; sorting makes the places repeatable and
    // allows the binary search in name_words_of.
    std::ranges::sort(index.vocabulary);
    for (const std::string& w : index.vocabulary) index.vocabulary_chars.push_back(first_chars(w));
    index.vocabulary_words.reserve(index.vocabulary.size());
    for (std::size_t place = 0; place < index.vocabulary.size(); ++place) {
        const std::string& w = index.vocabulary[place];
        index.vocabulary_words.emplace(w, VocabularyWord{place, index.word_weights.at(w)});
    }
    // A form that cannot be read is skipped, so positions in documented_forms can differ from
    // those in the pack.
    for (const JsonValue& form : pack.forms)
        if (auto read = read_documented_form(form, pack)) index.documented_forms.push_back(std::move(*read));
    for (std::size_t i = 0; i < index.documented_forms.size(); ++i) {
        const std::size_t length = index.documented_forms[i].tokens.size();
        // A length is used as an index, so 5 tokens need a size of 6. The test keeps a shorter
        // form from shrinking the table, and lengths no form has keep empty lists.
        if (index.forms_by_length.size() <= length) index.forms_by_length.resize(length + 1);
        index.forms_by_length[length].push_back(i);
    }
    for (const Relation& r : pack.relations)
        for (const RelationSymbol& s : r.symbols) index.known_symbols.insert(uni_lower(s.name));
    for (const Procedure& p : pack.procedures)
        for (const InputSpec& in : p.inputs) index.known_symbols.insert(uni_lower(in.symbol));
    for (const ReadingIndexEntry& e : index.entries)
        index.name_words.push_back(name_words_of(e, index.word_weights, index.vocabulary));
    for (const Procedure& p : pack.procedures) {
        index.signatures[input_signature(p.inputs, true)].push_back(p.key);
        InputSignature all = input_signature(p.inputs, false);
        // The extra pair keeps full signatures apart from required ones; without it, a procedure
        // whose inputs are all required would be filed twice under one signature. It is added
        // after the sort, so a lookup must put it last too.
        all.push_back({"*", "all"});
        index.signatures[std::move(all)].push_back(p.key);
    }
    // After the signatures, which give each procedure its siblings.
    for (std::size_t i = 0; i < pack.procedures.size(); ++i) {
        const Procedure& p = pack.procedures[i];
        index.procedure_texts.push_back(procedure_texts(index, pack, p));
        for (const OutputTexts& output : index.procedure_texts.back().outputs)
            index.result_symbol_pieces.insert(output.symbol_pieces.begin(), output.symbol_pieces.end());
        index.procedure_keys.push_back(p.key);
        index.procedure_places.emplace(p.key, i);  // the first of equal keys, as a search by key finds
        for (const std::vector<std::string>& operation : index.procedure_texts.back().operations) {
            if (operation.empty()) continue;
            std::vector<std::size_t>& places = index.operation_openers[operation.front()];
            // Procedures are visited in ascending order, so comparing with the last place is
            // enough to keep each list ascending and free of repeats when several operations open
            // with the same word.
            if (places.empty() || places.back() != i) places.push_back(i);
            // "to a wye" is said as "the equivalent wye" too: the form converted to opens it as well.
            if (operation.size() < 2 || (operation.front() != "to" && operation.front() != "into")) continue;
            // The operation "to delta" files its procedure under both "to" and "delta".
            std::vector<std::size_t>& formed = index.operation_openers[operation.back()];
            if (formed.empty() || formed.back() != i) formed.push_back(i);
        }
    }
    // Then what tells each procedure's name from each sibling's, which needs every procedure's texts.
    for (ProcedureTexts& texts : index.procedure_texts)
        for (const std::string& key : texts.siblings) {
            const auto place = index.procedure_places.find(key);
            // A sibling key without a procedure gets no_place here and an empty difference below,
            // so both lists stay parallel to siblings.
            texts.sibling_places.push_back(place == index.procedure_places.end() ? no_place : place->second);
            // The difference runs one way: it holds the terms this name has and the sibling's
            // lacks, not the reverse.
            texts.sibling_differences.push_back(
                place == index.procedure_places.end()
                    ? std::vector<NounTerm>{}
                    : name_term_difference(texts.name_terms,
                                           index.procedure_texts[place->second].name_term_words));
        }
    return index;
}

}  // namespace tn
