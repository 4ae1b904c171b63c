// Courtesy around a command ("could you please ... for me") is taken off in
// passes until nothing more goes; a word the program never acts on ("delete",
// "download") anywhere refuses the whole sentence before any clause is read.
#include <fmt/format.h>
#include <algorithm>

#include "intent/clause_readers.hpp"
#include "intent/words.hpp"

namespace torven {

namespace {

// List order decides which phrase goes when several fit, since the first match ends the search.
// Entries are lower case with one space between words, because the number of tokens to erase is
// counted from the spaces.
constexpr std::string_view leading_phrases[] = {"please",     "can you",     "could you",
                                                "would you",  "will you",    "can i",
                                                "i want to",  "i'd like to", "i would like to",
                                                "id like to", "let's",       "lets",
                                                "let me",     "now",         "then",
                                                "ok",         "okay",        "hey",
                                                "so",         "and",         "also",
                                                "just",       "kindly",      "go ahead and",
                                                "try to",     "i need to",   "you should",
                                                "next"};

// Compared with the lower-case form of a token, so an entry written with a capital would not
// match.
constexpr std::string_view refused_words[] = {
    "erase",    "uninstall", "install", "download", "upload",   "email",  "e-mail",  "send",  "post",
    "publish",  "buy",       "pay",     "purchase", "shutdown", "reboot", "restart", "kill",  "hack",
    "password", "share",     "tweet",   "wipe",     "delete",   "print",  "format",  "remove"};

// Spaces plus one: "go ahead and" has two spaces and gives 3. A doubled or trailing space in a
// phrase would make the count too high and erase a word of the command itself.
std::size_t word_count(std::string_view phrase) {
    return static_cast<std::size_t>(std::ranges::count(phrase, ' ')) + 1;
}

// At most one phrase goes in a call; strip_politeness calls again until the size stops changing.
void strip_leading_phrase(Tokens& tokens) {
    for (std::string_view phrase : leading_phrases) {
        if (!begins_with_phrase(tokens, phrase)) continue;
        if (phrase != "next") {
            tokens.erase(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(word_count(phrase)));
            return;
        }
        // A lone "next" is the whole command, so it stays.
        if (tokens.size() == 1) return;
        const std::string& after = tokens[1].lower;
        // "next , double RC" loses both the word and its comma, while "next plot" keeps "next",
        // which there says which plot is meant.
        if (after == ",") {
            tokens.erase(tokens.begin(), tokens.begin() + 2);
        } else if (!is_one_of(after, {"one", "plot", "graph", "chart", "figure", "result"})) {
            tokens.erase(tokens.begin());
        }
        return;
    }
}

// Returns true when a trailing "for me" went, which starts a new pass at once.
bool strip_trailing(Tokens& tokens) {
    // More than two tokens are needed, so a clause that is just "for me" is not emptied here.
    if (tokens.size() > 2 && tokens[tokens.size() - 2].lower == "for" && tokens.back().lower == "me") {
        tokens.resize(tokens.size() - 2);
        return true;
    }
    while (!tokens.empty() &&
           is_one_of(tokens.back().lower, {",", "!", "me", "you", "for", "thank", "please", "thanks"})) {
        if (tokens.size() == 1) break;
        // These words need what follows them: "show me please" loses "please", then stops at "show
        // me".
        if (is_one_of(tokens[tokens.size() - 2].lower, {"a", "for", "the", "show", "give", "tell"})) break;
        if (tokens.back().lower == "me" && tokens.size() < 3) break;
        tokens.pop_back();
    }
    return false;
}

}  // namespace

// Each repeated pass has removed at least one token, so the loop ends. "please, could you halve RC
// for me" loses "please", the comma and "for me" in the first pass, "could you" in the second, and
// the third finds nothing to take from "halve RC".
Tokens strip_politeness(Tokens tokens) {
    for (;;) {
        const std::size_t before = tokens.size();
        strip_leading_phrase(tokens);
        while (!tokens.empty() && tokens.front().lower == ",") tokens.erase(tokens.begin());
        if (strip_trailing(tokens)) continue;
        if (tokens.size() == before) return tokens;
    }
}

// Only a whole token counts, so "deleted" does not match "delete". The first refused word in
// sentence order is quoted back as the user typed it.
ClauseResult read_refused_request(TokenSpan tokens) {
    for (const Token& token : tokens) {
        if (std::ranges::find(refused_words, token.lower) == std::end(refused_words)) continue;
        return message_of(
            fmt::format("\"{}\" is not something this app does: it computes and shows, offline, and "
                        "changes nothing on the computer. {}",
                        token.typed, help_text));
    }
    return NotMine{};
}

}  // namespace torven
