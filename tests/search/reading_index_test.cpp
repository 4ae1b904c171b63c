// The reading index built from the search pack: entries and their word fields, word weights as
// python3 computes them in single precision, name words, what tells siblings apart, output words
// and labels, input signatures, and a build that gives the same index twice.
#include "search/reading_index.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "pack/pack.hpp"
#include "search/noun_phrases.hpp"
#include "search_test_pack.hpp"

namespace tn {
namespace {

// Built directly, not through the cache, once for all tests here. They share it and must only read
// it; the last test compares a fresh build with it.
const ReadingIndex& fixture_index() {
    static const ReadingIndex index = build_reading_index(*test::search_model().pack);
    return index;
}

// Throws on an unknown key, so a renamed fixture entry fails with its name in the message. The
// result refers into the index, which has to outlive it.
const ReadingIndexEntry& entry_of(const ReadingIndex& index, std::string_view key) {
    const auto it = std::ranges::find(index.entries, key, &ReadingIndexEntry::key);
    if (it == index.entries.end()) throw std::runtime_error("no entry " + std::string(key));
    return *it;
}

TEST(ReadingIndex, EntriesRelationsFirstWithTopicsAndSnippets) {
    const ReadingIndex& index = fixture_index();
    // ASSERT, because the lines below index into the list. The two relations fill places 0 and 1,
    // and procedures start at 2; other tests rely on these positions.
    ASSERT_EQ(index.entries.size(), 15u);
    EXPECT_EQ(index.entries[0].key, "ohms_law");
    EXPECT_EQ(index.entries[0].kind, "formula");
    EXPECT_EQ(index.entries[0].topic, "basic laws");
    EXPECT_EQ(index.entries[1].topic, "formulas");
    EXPECT_EQ(index.entries[2].key, "voltage_divider");
    EXPECT_EQ(index.entries[2].kind, "procedure");
    EXPECT_EQ(entry_of(index, "matrix_trace").topic, "other");
    EXPECT_EQ(entry_of(index, "half_wave_rectifier").topic, "diodes and transistors");

    const ReadingIndexEntry& divider = entry_of(index, "voltage_divider");
    ASSERT_EQ(divider.snippet_texts.size(), 3u);
    EXPECT_EQ(divider.snippet_texts.back(), "Vout = Vin R2 / (R1 + R2)");
    // The summary equals the last snippet text, here the formula after the longer texts.
    EXPECT_EQ(divider.summary, divider.snippet_texts.back());
    const ReadingIndexEntry& trace = entry_of(index, "matrix_trace");
    // An entry without texts still holds one empty string, not an empty list, so there is a last
    // text to take as its summary.
    EXPECT_EQ(trace.snippet_texts, std::vector<std::string>{""});
    EXPECT_EQ(trace.summary, "");
    EXPECT_EQ(index.entries[0].snippet_texts,
              (std::vector<std::string>{"What is the current through a 10 ohm resistor at 5 V?", "V = I*R"}));
}

TEST(ReadingIndex, WordFieldsInTheirOrder) {
    const ReadingIndex& index = fixture_index();
    // Relations lack the 3.0 field, so later positions shift by one: weight 2.0 is field 3 in a
    // procedure but field 2 in a relation. Check the kind before using a field number.
    const std::vector<float> procedure_weights = {4.0f, 3.5f, 3.0f, 2.0f, 1.5f, 1.0f, 0.7f};
    const std::vector<float> relation_weights = {4.0f, 3.5f, 2.0f, 1.5f, 1.0f, 0.7f};
    for (const ReadingIndexEntry& e : index.entries) {
        SCOPED_TRACE(e.key);
        std::vector<float> weights;
        for (const WordField& f : e.word_fields) weights.push_back(f.weight);
        // Holds for every entry, including those with empty fields: a field without words keeps
        // its place and weight, so the positions used below stay fixed.
        EXPECT_EQ(weights, e.kind == "formula" ? relation_weights : procedure_weights);
    }
    const ReadingIndexEntry& ohm = index.entries[0];
    EXPECT_EQ(ohm.word_fields[3].words, (WordSet{"voltage", "across", "resistor", "current", "resistance"}));
    EXPECT_EQ(ohm.word_fields[5].words, (WordSet{"linear", "resistor"}));
    const ReadingIndexEntry& series = entry_of(index, "series_resistance");
    // Words are stored in a reduced form that need not be a real word, here "sery" for "series".
    // Expectations must use the stored form.
    EXPECT_EQ(series.word_fields[2].words, (WordSet{"resistor", "sery"}));
    EXPECT_TRUE(entry_of(index, "voltage_divider").word_fields[2].words.empty());  // no keywords
    EXPECT_TRUE(entry_of(index, "what_is_it").word_fields[0].words.empty());
    EXPECT_TRUE(entry_of(index, "matrix_trace").word_fields[3].words.empty());  // empty topic, not "other"
}

// python3: float32(log(float32(float32(N) / float32(df)) + 1)), N = 15
struct WeightCase {
    const char* word;
    float weight;
};
// With 15 entries, a word in one of them weighs log(15/1 + 1) = log 16 = 2.7726, and a word in two
// weighs log(15/2 + 1) = log 8.5 = 2.1401. Several fields of the same entry count once.
constexpr WeightCase weight_cases[] = {
    {"thevenin", 2.7725887298583984f},   // one capability, three of its fields
    {"divider", 2.140066146850586f},     // two
    {"netlist", 2.140066146850586f},     // two
    {"equivalent", 2.140066146850586f},  // two
};

TEST(ReadingIndex, WordWeightsAndVocabulary) {
    const ReadingIndex& index = fixture_index();
    for (const WeightCase& c : weight_cases) {
        SCOPED_TRACE(c.word);
        ASSERT_TRUE(index.word_weights.contains(c.word));
        // Compared exactly, without tolerance, so the steps must be rounded to single precision in
        // the same order as in the formula above.
        EXPECT_EQ(index.word_weights.at(c.word), c.weight);
    }
    std::vector<std::string> keys;
    for (const auto& [word, weight] : index.word_weights) keys.push_back(word);
    std::ranges::sort(keys);
    // The vocabulary is exactly the weighted words, sorted and without repeats. Places stored with
    // the name words are positions in this list, so its order matters.
    EXPECT_EQ(index.vocabulary, keys);
    for (const ReadingIndexEntry& e : index.entries)
        for (const WordField& f : e.word_fields)
            for (const std::string& w : f.words) EXPECT_TRUE(index.word_weights.contains(w)) << w;
}

TEST(ReadingIndex, NameWords) {
    const ReadingIndex& index = fixture_index();
    // name_words runs parallel to entries: the same position means the same capability, relations
    // included.
    ASSERT_EQ(index.name_words.size(), index.entries.size());
    const NameWords& thevenin = index.name_words[4];
    EXPECT_EQ(index.entries[4].key, "thevenin_equivalent");
    // The words are sorted, not in the order of the name.
    EXPECT_EQ(thevenin.words, (std::vector<std::string>{"equivalent", "thevenin"}));
    // The total is the sum of the word weights, about 2.7726 + 2.1401 = 4.9127. The comparison
    // allows a few units in the last place, since the sum is rounded again.
    EXPECT_FLOAT_EQ(thevenin.total, 2.7725887298583984f + 2.140066146850586f);
    // A name that leaves no words keeps its slot with a total of 0, so positions still match the
    // entries.
    const NameWords& nothing = index.name_words.back();
    EXPECT_TRUE(nothing.words.empty());
    EXPECT_EQ(nothing.total, 0.0f);
}

// The places and weights that score a name without looking its words up: each place is the word's
// in the vocabulary, each weight its weight, and a word the vocabulary lacks has neither.
TEST(ReadingIndex, NameWordsHoldTheirPlacesAndWeights) {
    const ReadingIndex& index = fixture_index();
    for (const NameWords& name : index.name_words) {
        // places and weights run parallel to words; the sizes are asserted first because the loop
        // indexes all three with one counter.
        ASSERT_EQ(name.places.size(), name.words.size());
        ASSERT_EQ(name.weights.size(), name.words.size());
        for (std::size_t i = 0; i < name.words.size(); ++i) {
            SCOPED_TRACE(name.words[i]);
            const auto weight = index.word_weights.find(name.words[i]);
            if (weight == index.word_weights.end()) {
                // no_place marks a word without a vocabulary position and must be tested before
                // indexing. The continue does that here.
                EXPECT_EQ(name.places[i], no_place);
                EXPECT_EQ(name.weights[i], 0.0f);
                continue;
            }
            ASSERT_LT(name.places[i], index.vocabulary.size());
            EXPECT_EQ(index.vocabulary[name.places[i]], name.words[i]);
            EXPECT_EQ(name.weights[i], weight->second);
        }
    }
}

// What tells a procedure's name from each sibling's is read once with the index: the terms the sibling
// lacks, in term order, the same as read on the spot from the sibling's own texts.
TEST(ReadingIndex, SiblingDifferences) {
    const ReadingIndex& index = fixture_index();
    const Pack& pack = *test::search_model().pack;
    // procedure_texts follows pack.procedures and has no slots for relations, so its positions
    // differ from those in entries.
    ASSERT_EQ(index.procedure_texts.size(), pack.procedures.size());
    for (std::size_t p = 0; p < pack.procedures.size(); ++p) {
        const ProcedureTexts& texts = index.procedure_texts[p];
        // sibling_differences[k] belongs to siblings[k]; the two lists must grow and be reordered
        // together.
        ASSERT_EQ(texts.sibling_differences.size(), texts.siblings.size());
        for (std::size_t k = 0; k < texts.siblings.size(); ++k) {
            SCOPED_TRACE(pack.procedures[p].key + " from " + texts.siblings[k]);
            const Procedure* sibling = procedure_of(index, pack, texts.siblings[k]);
            ASSERT_NE(sibling, nullptr);
            EXPECT_EQ(sibling->key, texts.siblings[k]);
            // Computes the difference again from both procedures' texts. A stored difference that
            // was read before the sibling's terms were ready would not match it.
            const std::vector<NounTerm> expected =
                name_term_difference(texts.name_terms, texts_of(index, pack, *sibling).name_term_words);
            ASSERT_EQ(texts.sibling_differences[k].size(), expected.size());
            for (std::size_t t = 0; t < expected.size(); ++t) {
                EXPECT_EQ(texts.sibling_differences[k][t].term, expected[t].term);
                EXPECT_EQ(texts.sibling_differences[k][t].whole, expected[t].whole);
            }
        }
    }
    const auto divider = std::ranges::find(pack.procedures, "voltage_divider", &Procedure::key);
    const ProcedureTexts& texts =
        index.procedure_texts[static_cast<std::size_t>(divider - pack.procedures.begin())];
    const auto inverting = std::ranges::find(texts.siblings, "inverting_amplifier");
    ASSERT_NE(inverting, texts.siblings.end());
    std::vector<std::string> terms;
    for (const NounTerm& t :
         texts.sibling_differences[static_cast<std::size_t>(inverting - texts.siblings.begin())])
        terms.push_back(t.term);
    // The difference goes one way: terms of the voltage divider's name that the inverting
    // amplifier's name lacks, not the reverse. The two names share no term, so both terms remain,
    // in sorted order.
    EXPECT_EQ(terms, (std::vector<std::string>{"divider", "voltage"}));
    EXPECT_EQ(procedure_of(index, pack, "no_such_key"), nullptr);
}

// The distinct words of an output's meaning that are no generic noun, and its distinct labels.
TEST(ReadingIndex, OutputPlainWordsAndLabels) {
    OutputSpec output;
    output.symbol = "V_AB";
    output.meaning = "voltage between node A and node B, node A voltage";
    Procedure procedure;
    procedure.key = "probe";
    procedure.outputs.push_back(output);
    // An empty index and an empty pack are enough here, since the outputs are read from the
    // procedure itself.
    const ProcedureTexts texts = procedure_texts(ReadingIndex{}, Pack{}, procedure);
    ASSERT_EQ(texts.outputs.size(), 1u);
    std::vector<std::string> expected;
    for (const std::string& w : texts.outputs[0].meaning_words)
        if (!is_generic_noun(w)) expected.push_back(w);
    // std::unique removes only neighbouring repeats, so the words are sorted first. Here "voltage"
    // and "node" occur more than once in the meaning.
    std::ranges::sort(expected);
    expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
    EXPECT_EQ(texts.outputs[0].plain_words, expected);
    // The meaning names node A, node B and node A again: labels keeps all three, while label_count
    // counts the two distinct ones.
    EXPECT_EQ(texts.outputs[0].labels.size(), 3u);
    EXPECT_EQ(texts.outputs[0].label_count, 2u);
}

TEST(ReadingIndex, KnownSymbolsAndSignatures) {
    const ReadingIndex& index = fixture_index();
    EXPECT_TRUE(index.known_symbols.contains("vin"));
    EXPECT_TRUE(index.known_symbols.contains("vp"));  // "Vp" and "vp" share one place
    EXPECT_TRUE(index.known_symbols.contains("g"));
    EXPECT_FALSE(index.known_symbols.contains("vout"));  // outputs are not filed
    // A signature is compared element by element, so repeated inputs count and order matters: two
    // resistances and one voltage, with the voltage last.
    const InputSignature required = {
        {"number", "resistance"}, {"number", "resistance"}, {"number", "voltage"}};
    EXPECT_EQ(index.signatures.at(required),
              (std::vector<std::string>{"voltage_divider", "inverting_amplifier", "noninverting_amplifier"}));
    // A second signature covers all inputs, ending in the marker {"*", "all"}. The marker is
    // appended last and not sorted in, as "*" would sort before "number".
    InputSignature all = required;
    all.push_back({"*", "all"});
    EXPECT_EQ(index.signatures.at(all), (std::vector<std::string>{"voltage_divider", "inverting_amplifier"}));
    // noninverting_amplifier has one more resistance that is not required. It shares the required
    // signature with the other two but has its own full one, so it is missing from the list above.
    InputSignature with_load = {{"number", "resistance"},
                                {"number", "resistance"},
                                {"number", "resistance"},
                                {"number", "voltage"},
                                {"*", "all"}};
    EXPECT_EQ(index.signatures.at(with_load), std::vector<std::string>{"noninverting_amplifier"});
    // A procedure without inputs is filed under the empty signature and also under the marker
    // alone.
    EXPECT_EQ(index.signatures.at({}), std::vector<std::string>{"what_is_it"});
    EXPECT_EQ(index.signatures.at({{"*", "all"}}), std::vector<std::string>{"what_is_it"});
    EXPECT_EQ(index.signatures.at({{"matrix", ""}, {"text", ""}}), std::vector<std::string>{"matrix_trace"});
}

TEST(ReadingIndex, EmptyPackAndDeterminism) {
    const ReadingIndex empty = build_reading_index(Pack{});
    EXPECT_TRUE(empty.entries.empty());
    EXPECT_TRUE(empty.word_weights.empty());
    EXPECT_TRUE(empty.vocabulary.empty());

    // A second build from the same pack has to match in order as well as content, because places
    // are positions in the vocabulary.
    const ReadingIndex again = build_reading_index(*test::search_model().pack);
    const ReadingIndex& first = fixture_index();
    EXPECT_EQ(again.vocabulary, first.vocabulary);
    EXPECT_EQ(again.word_weights, first.word_weights);
    EXPECT_EQ(again.signatures, first.signatures);
    ASSERT_EQ(again.entries.size(), first.entries.size());
    for (std::size_t i = 0; i < first.entries.size(); ++i)
        EXPECT_EQ(again.entries[i].key, first.entries[i].key);
}

}  // namespace
}  // namespace tn
