// The reading index: a pack digested for reading words. Every capability with
// its weighted word sets, the words' weights, the documented questions, the
// known input symbols and the procedures filed by the kinds of their inputs.
// Built once per model (reading_index_cache.cpp) and only read afterwards.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "search/documented_question.hpp"
#include "search/noun_phrases.hpp"
#include "search/question_tokens.hpp"
#include "search/word_forms.hpp"
#include "units/units.hpp"

namespace tn {

struct Pack;
struct InputSpec;
struct Procedure;
struct SubjectModel;

// Hash tables looked up by string_view without a copy.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept { return text_hash(s); }
};
using WordSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
using WordWeights = std::unordered_map<std::string, float, TextHash, std::equal_to<>>;

struct WordField {
    float weight = 0.0f;
    WordSet words{};
};

struct ReadingIndexEntry {
    std::string key{};
    std::string name{};
    std::string topic{};
    std::vector<WordField> word_fields{};
    std::vector<std::string> snippet_texts{};
    std::vector<WordSet> snippet_words{};  // the content words of each snippet text, read once
    std::string summary{};
    std::string kind{};       // "procedure" or "formula"
    std::string key_lower{};  // the key and the name in lower case, for the name bonuses of a search
    std::string name_lower{};
};

struct NameWords {
    std::vector<std::string> words{};  // the name's content words, sorted, each once
    float total = 0.0f;                // their weights summed
    // Parallel to words when the index is built: each word's place in the vocabulary (none for a word
    // it does not hold) and its weight, so that scoring a name looks nothing up by its text.
    std::vector<std::size_t> places{};
    std::vector<float> weights{};
};
inline constexpr std::size_t no_place = static_cast<std::size_t>(-1);

struct VocabularyWord {
    std::size_t place = no_place;  // in the vocabulary
    float weight = 0.0f;           // as word_weights gives it
};

struct SignaturePair {
    std::string type{};
    std::string kind{};
    friend bool operator==(const SignaturePair&, const SignaturePair&) = default;
    friend auto operator<=>(const SignaturePair&, const SignaturePair&) = default;
};
using InputSignature = std::vector<SignaturePair>;
struct SignatureHash {
    std::size_t operator()(const InputSignature& s) const noexcept;
};

// A procedure's own texts in the forms the question reader compares a question with. Every
// question is read against dozens of procedures, so each text is read once, here.
struct InputTexts {
    WordSet words{};       // the meaning's and the input words' content words, the symbol's pieces
    WordSet kind_words{};  // the same with the words of the input's quantity kind
    std::string symbol_lower{};
    // Parallel to the choices: the phrase_words of the choice, then of each of its names.
    std::vector<std::vector<std::vector<std::string>>> choice_runs{};
    WordSet choice_name_words{};  // the normal forms of the phrase_words of every choice name
    // A pure number's unit that its meaning names ("... in A/V^2"), when that unit has a dimension.
    std::optional<Unit> meaning_unit{};
    // The dimension of the input's quantity kind, none of one the pack does not know; the dimension
    // of its kind is asked of every input for every number, so it is looked up once, here.
    std::optional<Dimension> kind_dimension{};
    bool dimensioned = false;             // kind_dimension is a dimension other than a pure number's
    const Dimension* dimension() const {  // none for a pure number as for an unknown kind
        return dimensioned ? &*kind_dimension : nullptr;
    }
};
struct OutputTexts {
    std::vector<std::string> meaning_words{};  // the meaning's content words
    std::vector<std::string> symbol_pieces{};
    std::string symbol_lower{};
    std::string symbol_word{};               // the normal form of symbol_lower
    WordSet meaning_set{};                   // meaning_words as a set
    WordSet named_words{};                   // the meaning's words and symbol_word
    WordSet piece_words{};                   // the meaning's words and the symbol's pieces
    WordSet all_words{};                     // the meaning's words, the pieces and symbol_word
    NounPhrase meaning_phrase{};             // of the whole meaning
    std::vector<std::string> head{};         // the meaning's head words, an aside in brackets left out
    std::optional<std::string> head_last{};  // the normal form of the last of them
    std::vector<std::string> labels{};       // "label A" for each one-letter capital of the meaning
    std::vector<std::string>
        plain_words{};            // the meaning's words that are no generic noun, sorted, each once
    std::size_t label_count = 0;  // the distinct labels
    std::vector<std::string> meaning_phrase_words{};  // phrase_words of the meaning
    std::vector<std::string> kind_words{};            // the normal forms of phrase_words of the kind
};
struct ProcedureTexts {
    std::size_t entry = 0;                               // entry_of the procedure's key
    std::vector<std::vector<std::string>> operations{};  // each operation phrase's words
    std::vector<InputTexts> inputs{};                    // parallel to the procedure's inputs
    std::vector<OutputTexts> outputs{};                  // parallel to its outputs
    std::vector<QuestionToken> name_tokens{};
    std::vector<std::string> name_words{};        // the name's content words
    std::optional<std::string> name_head_last{};  // as an output's head_last
    std::vector<std::string> name_head_words{};   // the normal forms of the name's head words
    std::vector<NounTerm> name_terms{};           // noun_terms of the name
    WordSet name_term_words{};                    // their terms
    WordSet keyword_words{};                      // the keywords' content words
    // Parallel to the keywords: the phrase_words of a keyword of several words, none of one word.
    std::vector<std::vector<std::string>> keyword_phrases{};
    WordSet named_words{};  // the name's, the topic's and the keywords'
    // The words of the names in the same family of topics ("transients" of "transients / first-order
    // circuits"): the situation those capabilities share ("an RC circuit", "a unity-feedback system").
    WordSet family_words{};
    WordSet result_words{};                          // what the capability's results are named by
    std::vector<std::string> sorted_result_words{};  // the same ascending by bytes, to find words by a prefix
    std::vector<std::string> siblings{};             // same_signature_capabilities
    // Parallel to siblings once the index holds every procedure: name_term_difference from each
    // sibling of the index's pack, none for a key it does not hold.
    std::vector<std::vector<NounTerm>> sibling_differences{};
    std::vector<std::size_t> sibling_places{};  // and the place of each in the pack, no_place for none
};

// An entry holding a word, with the heaviest of its fields that holds it.
struct WordPosting {
    std::size_t entry = 0;
    float field_weight = 0.0f;
};
using WordPostings = std::unordered_map<std::string, std::vector<WordPosting>, TextHash, std::equal_to<>>;

struct ReadingIndex {
    std::vector<ReadingIndexEntry> entries{};        // relations first, then procedures, in pack order
    std::vector<std::string> vocabulary{};           // the keys of word_weights, ascending by bytes
    std::vector<std::u32string> vocabulary_chars{};  // the first 40 characters of each, for the edit distance
    // Each vocabulary word's place and weight, by the word: a query's words are looked up once each.
    std::unordered_map<std::string, VocabularyWord, TextHash, std::equal_to<>> vocabulary_words{};
    std::vector<DocumentedQuestion> documented_forms{};
    // By token count, the places of the forms of that many tokens, ascending: a question matches only
    // a form of its own length.
    std::vector<std::vector<std::size_t>> forms_by_length{};
    std::vector<NameWords> name_words{};  // parallel to entries
    std::vector<std::size_t>
        key_ranks{};  // parallel to entries: the key's place in byte order, equal keys equal
    WordWeights word_weights{};
    WordPostings postings{};                          // every word of the word fields, entries in index order
    std::unordered_set<std::string> known_symbols{};  // input and relation symbols, lower case
    std::unordered_map<InputSignature, std::vector<std::string>, SignatureHash> signatures{};
    std::vector<ProcedureTexts> procedure_texts{};  // parallel to the pack's procedures
    std::vector<std::string> procedure_keys{};      // parallel to the pack's procedures
    std::unordered_map<std::string, std::size_t, TextHash, std::equal_to<>> procedure_places{};  // by key
    // The first word of each operation phrase, and the last of one that converts "to" a form, with the
    // places of the procedures that have such a phrase, ascending: a question names only the operations
    // that hold a word it says there.
    std::unordered_map<std::string, std::vector<std::size_t>, TextHash, std::equal_to<>> operation_openers{};
    // The pieces of every procedure's result symbols ("rhp" of rhp_roots), which no entry may hold.
    WordSet result_symbol_pieces{};
};

// The (type, kind) pairs of the inputs, sorted; an input without a type counts as "number".
InputSignature input_signature(const std::vector<InputSpec>& inputs, bool required_only);

// Building: deterministic, whatever order the hash tables iterate in.
WordPostings word_postings(const std::vector<ReadingIndexEntry>& entries);
std::vector<std::size_t> key_ranks(const std::vector<ReadingIndexEntry>& entries);
ReadingIndex build_reading_index(const Pack& pack);

// The words that describe an input: its meaning, its input words and its symbol's pieces, and
// with the pack the words of its quantity kind ("a 22 ohm resistor" names a resistance).
WordSet input_words(const InputSpec& input);
WordSet input_words(const InputSpec& input, const Pack& pack);
// Keys filed under the inputs' required signature, then under their full signature, each once.
std::vector<std::string> same_signature_capabilities(const ReadingIndex& index,
                                                     const std::vector<InputSpec>& inputs);
// The first entry of that key; entries.size() when none has it.
std::size_t entry_of(const std::vector<ReadingIndexEntry>& entries, std::string_view key);
ProcedureTexts procedure_texts(const ReadingIndex& index, const Pack& pack, const Procedure& procedure);
// The texts of a procedure of the index's pack, found by its place or else its key; a procedure of
// no pack the index knows is read on the spot, into a slot of the calling thread.
const ProcedureTexts& texts_of(const ReadingIndex& index, const Pack& pack, const Procedure& procedure);
// The first procedure of that key in the index's pack, found by its place; none when it has no such key.
const Procedure* procedure_of(const ReadingIndex& index, const Pack& pack, std::string_view key);
// The terms of `mine` that are none of `theirs`, in noun_term_less order (stable).
std::vector<NounTerm> name_term_difference(const std::vector<NounTerm>& mine, const WordSet& theirs);

// The model's index, built on the first call for that model and pack and shared afterwards.
std::shared_ptr<const ReadingIndex> reading_index(const SubjectModel& model);
std::uint64_t model_fingerprint(const Pack& pack);  // SipHash-1-3 over names, keys and counts
inline constexpr std::size_t reading_index_cache_max = 64;

}  // namespace tn
