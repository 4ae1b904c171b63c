// "open the voltage divider", "take me to Bode plots", "open electrical
// engineering": a model by its name, or the capability the search puts clearly
// first. When several fit about equally, the search is shown instead, so that
// the user sees the candidates; symbols named later in the sentence narrow them.
#include <fmt/format.h>

#include <algorithm>

#include "bridge/capability_record.hpp"
#include "bridge/capability_search.hpp"
#include "data/catalogue.hpp"
#include "data/model_id.hpp"
#include "intent/clause_readers.hpp"
#include "intent/words.hpp"
#include "tn/ascii_text.hpp"
#include "tn/unicode_text.hpp"

namespace torven {

namespace {

// Bounds the candidates weighed for one request, and with them the count of survivors that the
// narrowing by symbols is measured against.
constexpr std::size_t open_hits = 12;
// The first hit leads clearly when four fifths of its score still beats the second: 10 against 7
// opens at once, since 8 > 7, while 10 against 9 shows the search.
constexpr float clear_lead = 0.8f;
constexpr std::size_t named_in_note = 4;

// Both sides of a name comparison must pass through this, so that "voltage-divider",
// "voltage_divider" and "voltage divider" compare equal.
std::string spaced_name(std::string text) {
    std::ranges::replace(text, '-', ' ');
    std::ranges::replace(text, '_', ' ');
    return text;
}

// Only the whole name counts, by display name or id with case ignored; the first matching row in
// catalogue order wins. A partial name gives none and is left to the search.
std::optional<std::string> model_by_name(std::string_view query) {
    const std::string wanted = spaced_name(tn::uni_lower(query));
    for (const IndexModel& row : load_catalogue())
        if (spaced_name(tn::uni_lower(row.display)) == wanted || spaced_name(tn::uni_lower(row.id)) == wanted)
            return row.id;
    return std::nullopt;
}

bool survives(const SearchItem& hit, const std::vector<std::string>& keys) {
    if (keys.empty()) return true;
    const std::vector<std::string> have =
        word_stems(fmt::format("{} {} {} {}", hit.name, hit.key, hit.topic, hit.model));
    const auto held = std::ranges::count_if(
        keys, [&](const std::string& key) { return std::ranges::find(have, key) != have.end(); });
    // At least two thirds of the keys must occur among the hit's stems, in whole numbers to avoid
    // rounding: of three keys two suffice (6 >= 6), of two both are needed (3 < 4), of four three
    // are (9 >= 8).
    return static_cast<std::size_t>(held) * 3 >= 2 * keys.size();
}

}  // namespace

// Keeps the order of the hits and returns the same pointers, so the caller's items must outlive
// the result. Once symbols are given, a hit of another model or one whose record does not load is
// dropped, because its inputs cannot be checked.
std::vector<const SearchItem*> capability_with_inputs_step(const std::vector<const SearchItem*>& hits,
                                                           const std::vector<std::string>& symbols) {
    if (symbols.empty()) return hits;
    std::vector<const SearchItem*> out;
    for (const SearchItem* hit : hits) {
        if (hit->model_id != model_id) continue;
        const auto record = load_capability(hit->key);
        if (!record) continue;
        // Every symbol must be an input of the capability, ASCII case ignored, so "r1" finds R1;
        // one missing symbol rules the hit out.
        const bool all = std::ranges::all_of(symbols, [&](const std::string& symbol) {
            return std::ranges::any_of(record->inputs, [&](const InputField& f) {
                return tn::ascii_equal_folded(f.symbol, symbol);
            });
        });
        if (all) out.push_back(hit);
    }
    return out;
}

ClauseResult read_open_request(TokenSpan tokens, const std::vector<std::string>& mentioned_symbols) {
    const std::size_t m = longest_opener(
        tokens, {"open up", "open", "go to", "take me to", "show me", "show", "bring up", "load", "launch",
                 "navigate to", "switch to", "i want", "jump to", "start", "use", "pull up", "display"});
    if (m == 0) return NotMine{};
    Tokens rest;
    for (const Token& t : tokens.subspan(m))
        if (t.lower != "?") rest.push_back(t);
    std::size_t first = 0;
    while (first < rest.size() && is_one_of(rest[first].lower, {"a", "an", "up", "my", "the"})) ++first;
    const Tokens target = unlisted_word_step(
        TokenSpan(rest).subspan(first), {"capability", "calculator", "page", "one", "model", "tool", "app",
                                         "screen", "please", "section", "topic"});
    if (target.empty()) return NotMine{};
    const std::string query = join_words(target);

    // An exact model name is tried before the zoom words and the search, so a capability with a
    // similar name cannot take its place.
    if (auto model = model_by_name(query)) return plan_of(act::Open{std::move(*model), std::nullopt});
    if (any_token_is(tokens, {"zoom", "bigger", "larger", "smaller", "enlarged", "fullscreen"}))
        return NotMine{};

    std::vector<std::string> lowers;
    for (const Token& t : target) lowers.push_back(t.lower);
    const std::vector<std::string> keys = hyphen_stem_step(lowers);
    const std::vector<SearchItem> hits = search_capabilities(query, open_hits);
    // These point into hits, which must stay unchanged until the plan is built.
    std::vector<const SearchItem*> surviving;
    for (const SearchItem& hit : hits)
        if (survives(hit, keys)) surviving.push_back(&hit);
    if (surviving.empty()) return message_of(fmt::format("no capability matches \"{}\" (try search)", query));

    const std::vector<const SearchItem*> preferred =
        capability_with_inputs_step(surviving, mentioned_symbols);
    // Symbols may narrow the candidates but not remove them all: when no survivor has every
    // symbol, the unnarrowed list is used.
    const std::vector<const SearchItem*>& list = preferred.empty() ? surviving : preferred;
    // The size test comes first because list[1] exists only past it. When the symbols removed at
    // least one survivor, they decide: of five survivors, two having R1, the first of those two
    // opens even if their scores are close.
    const bool clear = list.size() == 1 || list[0]->score * clear_lead > list[1]->score ||
                       (!mentioned_symbols.empty() && list.size() < surviving.size());
    if (clear) return plan_of(act::Open{std::string(list[0]->model_id), list[0]->key});

    std::string names;
    for (std::size_t i = 0; i < list.size() && i < named_in_note; ++i) {
        if (!names.empty()) names += "; ";
        names += list[i]->name;
    }
    // Planning the search, rather than only a message, also fills the page model's results, so a
    // later "choose 1" in the same sentence has a list to pick from.
    return ClausePlan{
        {act::Search{query}},
        fmt::format("Several capabilities match \"{}\": {}. The search shows them; say \"choose 1\" "
                    "(or another number).",
                    query, names)};
}

}  // namespace torven
