// A procedure's texts, read for the question reader when the index is built.
#include <algorithm>
#include <array>
#include <functional>

#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"

namespace tn {

WordSet input_words(const InputSpec& input) {
    WordSet words;
    for (const std::string& w : pack_text_words(input.meaning)) words.insert(w);
    for (const std::string& text : input.words)
        for (const std::string& w : pack_text_words(text)) words.insert(w);
    for (std::string& piece : symbol_pieces(input.symbol)) words.insert(std::move(piece));
    return words;
}

WordSet input_words(const InputSpec& input, const Pack& pack) {
    WordSet words = input_words(input);
    if (const auto kind = pack.kinds.find(input.kind); kind != pack.kinds.end())
        for (const std::string& text : kind->second.words)
            for (const std::string& w : pack_text_words(text)) words.insert(w);
    return words;
}

std::size_t entry_of(const std::vector<ReadingIndexEntry>& entries, std::string_view key) {
    return static_cast<std::size_t>(std::ranges::find(entries, key, &ReadingIndexEntry::key) -
                                    entries.begin());
}

ProcedureTexts procedure_texts(const Pack& pack, const Procedure& procedure, std::size_t entry) {
    ProcedureTexts texts;
    texts.entry = entry;
    for (const std::string& operation : procedure.operations)
        texts.operations.push_back(phrase_words(operation));
    for (const InputSpec& input : procedure.inputs)
        texts.inputs.push_back(
            InputTexts{input_words(input), input_words(input, pack), uni_lower(input.symbol)});
    for (const OutputSpec& output : procedure.outputs) {
        OutputTexts out{pack_text_words(output.meaning), symbol_pieces(output.symbol),
                        uni_lower(output.symbol)};
        out.symbol_word = normalise_word(out.symbol_lower);
        texts.outputs.push_back(std::move(out));
    }
    return texts;
}

namespace {

// A reader holds the texts of a procedure and of its siblings at once: a few slots, used in turn.
constexpr std::size_t spot_slots = 8;

}  // namespace

const ProcedureTexts& texts_of(const ReadingIndex& index, const Pack& pack, const Procedure& procedure) {
    const std::less<const Procedure*> before;
    const bool in_pack = !pack.procedures.empty() && !before(&procedure, pack.procedures.data()) &&
                         before(&procedure, pack.procedures.data() + pack.procedures.size());
    if (in_pack) {
        const auto place = static_cast<std::size_t>(&procedure - pack.procedures.data());
        if (place < index.procedure_texts.size() && index.procedure_keys[place] == procedure.key)
            return index.procedure_texts[place];
    }
    if (const auto found = index.procedure_places.find(procedure.key); found != index.procedure_places.end())
        return index.procedure_texts[found->second];
    thread_local std::array<ProcedureTexts, spot_slots> spots;
    thread_local std::size_t next_spot = 0;
    ProcedureTexts& spot = spots[next_spot++ % spot_slots];
    spot = procedure_texts(pack, procedure, entry_of(index.entries, procedure.key));
    return spot;
}

}  // namespace tn
