// A question's words in the forms that the value placer compares with a
// procedure's texts. They depend on the question alone, so they are worked out
// once per question and shared by its readings against every procedure.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/question_phrases.hpp"
#include "ask/word_scores.hpp"
#include "search/number_scanners.hpp"
#include "search/question_tokens.hpp"
#include "search/reading_index.hpp"

namespace tn {

// A run of the request's word pieces whose initials spell a word: "right half-plane", rhp.
struct Initialism {
    std::string letters{};
    std::vector<std::pair<std::size_t, std::size_t>> pieces{};  // (token, piece) of each word in the run
    // With the reading index: the letters' postings, none where the index does not hold them.
    const std::vector<WordPosting>* postings = nullptr;
};

struct QuestionWords {
    std::vector<std::string> said{};        // token_words of every token
    std::vector<std::string> normalised{};  // the normal form of each said word
    QuestionWordSet normalised_set{};
    // The words written without "-", normalised: see unhyphened_words, which is normalised_set where
    // every word is of one piece, as in most questions, and this set is left empty.
    QuestionWordSet unhyphened{};
    bool has_pieced_words = false;  // a word written with "-" or an apostrophe
    QuestionWordSet hyphened{};     // the words written with "-", in lower case as written
    const QuestionWordSet& unhyphened_words() const { return has_pieced_words ? unhyphened : normalised_set; }
    QuestionRequest request{};
    NounPhrase asked_phrase{};                     // the phrase the asked words open; empty without them
    std::vector<std::string> asked_head_forms{};   // normalise_word of each of its head words
    std::vector<std::string> complement_pieces{};  // hyphen_parts of its complement's words, in turn
    bool complement_is_condition = false;          // the asked phrase goes on with "for"
    TokenFlags unit_tokens{};                      // the tokens of a unit written after a number
    // The word just after such a unit, which names what the value is of ("a 5.1 V Zener diode"): the
    // words before a later value stop there, so that "Zener" is no word of "fed from a 15 V supply".
    TokenFlags value_nouns{};
    // read_unit_tokens after each Number token that has a unit, by position: few numbers of a long
    // question have one, so they are not kept per token.
    std::vector<std::pair<std::size_t, UnitReading>> units{};
    // The places of the Number tokens, and of the Number and List tokens, in order: the stages that
    // look at values alone go through these rather than through every token, once per procedure.
    std::vector<std::size_t> number_places{};
    std::vector<std::size_t> value_places{};
    // The places of the Word tokens written before "=" or ":" with a token after it: "R1 = 10".
    std::vector<std::size_t> assignment_places{};
    // Per token, for the Word tokens: whether it is written as a symbol ("VCC", "R1"), the normal form
    // of its lower case, and the normal forms of its pieces between hyphens, without apostrophes, stop
    // words or single characters.
    TokenFlags symbol_tokens{};
    std::vector<std::size_t> symbol_places{};  // the places of those written as a symbol, in order
    TokenFlags number_words{};                 // the Word tokens that write a number ("three", "hundred")
    // The Word tokens that are a verb or participle of what the asked thing does ("flows", "delivered"),
    // which name no capability: asked of every reading's request words, read once here.
    TokenFlags doing_words{};
    std::vector<std::string> normal_forms{};
    PerToken<std::string> pieces{};
    PerToken<std::string> context_words{};  // context_words_of each Word token
    // Per token, for the Number tokens: the words around the value (value_context_words), past its
    // unit or its "%".
    std::vector<std::vector<ContextWord>> number_contexts{};
    QuestionWordSet said_set{};  // said as a set
    // The asked phrase's specific words (add_specific_word): of its head and complement, of its head.
    WordSet asked_specific{};
    WordSet head_specific{};
    // With the reading index the words were read against: the postings of each token's normal form
    // and of each of its pieces, none for a word the index does not hold, so that whether a capability
    // holds a word is a search among its holders, never another hash of the word per capability.
    const ReadingIndex* index = nullptr;
    // "Is the bridge balanced?", "Determine whether ... is controllable.": the place of the last word of a
    // question of yes or no, which a result's symbol may be; the token count for another question.
    std::size_t yes_or_no_word = 0;
    // "Simplify F = ...", "Using a Karnaugh map, minimise F = ...": the place of a verb of minimising that
    // opens the question or its first clause after a comma, or says the purpose of a method ("Use a
    // Karnaugh map to minimise ..."); the token count where none does.
    std::size_t minimising_verb = 0;
    // "What is the value of A + B·C ...": the places of the generic nouns of the request before any value.
    std::vector<std::size_t> generic_nouns{};
    // The runs of two to four of the request's pieces whose initials are a word of the index or a
    // piece of a result's symbol (every such run without the index).
    std::vector<Initialism> initialisms{};
    std::vector<const std::vector<WordPosting>*> normal_form_postings{};
    PerToken<const std::vector<WordPosting>*> piece_postings{};
};

// "upper" and "lower" as a component's place: "top" and "bottom", as the capabilities name it; empty
// for another word.
std::string_view place_word(std::string_view word);
// index: the reading index the question is read against, or none.
QuestionWords question_words_of(const std::vector<QuestionToken>& tokens,
                                const ReadingIndex* index = nullptr);
// The question says the run of words somewhere, in order.
bool says_run(const QuestionWords& q, const std::vector<std::string>& run);
// "form", "notation", "representation", "format": a word that says only that what it follows is a way of
// writing a value ("in binary form").
bool is_form_word(std::string_view word);
// The number of said words before a form word that ends them ("Write 37 in binary form").
std::size_t said_end_before_form(const QuestionWords& q);
// "to binary", "into a wye", "the binary equivalent of ...", "the rectangular form of ...", "the Gray
// code of ...", "the equivalent wye", "... in binary?" and "... in binary form" at the end: the question
// asks for a value in the form named (a word in lower case).
bool says_converted_to(const QuestionWords& q, std::string_view form, bool in_at_end = true);
// Whether the entry holds the word that the postings are of; none: the index holds no such word.
bool posted_in(const std::vector<WordPosting>* postings, std::size_t entry);

}  // namespace tn
