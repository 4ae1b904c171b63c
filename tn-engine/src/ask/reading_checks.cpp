// Stages 6-10 of the value placer: what the question asks for, and the signs
// that this capability is not the one meant (words it does not mention, a
// sibling with the same inputs, an asked quantity it does not give). They add
// doubts and the placement score; they never remove a placed value.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/named_operations.hpp"
#include "ask/question_phrases.hpp"
#include "ask/ruled_out_inputs.hpp"
#include "ask/value_placer.hpp"
#include "ask/word_scores.hpp"
#include "pack/pack.hpp"
#include "py/unicode_props.hpp"
#include "search/number_scanners.hpp"
#include "search/reading_index.hpp"
#include "search/word_forms.hpp"
#include "tn/ascii_text.hpp"

namespace tn {

// A word is told from a literal as a view: by its length first, with no call made.
using namespace std::string_view_literals;

namespace {

constexpr float primary_bonus = 1.5f;
constexpr std::size_t siblings_max = 64;

// "Apply the Routh test to ...": the verb asks for the test, no quantity.
constexpr std::string_view request_verbs[] = {"apply", "perform", "carry", "run"};

constexpr std::string_view operation_words[] = {
    "divided", "divide",     "ratio",    "times",       "plus",       "minus",    "multiplied", "multiply",
    "product", "squared",    "square",   "root",        "twice",      "double",   "triple",     "half",
    "adding",  "add",        "subtract", "subtracting", "difference", "quotient", "reciprocal", "inverse",
    "percent", "percentage", "fraction", "proportion",  "total",      "combined",
};

// Whether the question says one of the procedure's operation phrases: read once per question for
// every procedure of the pack, where the caller read them.
bool says_operation_of(const PlacerState& s, const Procedure& p, const ProcedureTexts& texts) {
    const std::vector<Procedure>& all = s.pack.procedures;
    const std::less<const Procedure*> before;
    if (s.named != nullptr && s.named->by_place.size() == all.size() && !before(&p, all.data()) &&
        before(&p, all.data() + all.size()))
        return s.named->by_place[static_cast<std::size_t>(&p - all.data())];
    return operation_named(texts, s.words);
}

const OutputSpec* target_output(const PlacerState& s) {
    if (!s.reading.target) return nullptr;
    const auto found = std::ranges::find(s.procedure.outputs, *s.reading.target, &OutputSpec::symbol);
    return found == s.procedure.outputs.end() ? nullptr : &*found;
}

// Textbook names of results that the capabilities name otherwise: an ADC's resolution and its step
// size are the value of one code, its LSB; the Boolean expression of given minterms is their minimal
// sum of products; a filter's attenuation is told by its gain; the output of an expression is its value;
// a step response's Mp, tp, tr and ts are its overshoot, peak, rise and settling times, Z an impedance,
// the pole locations the poles, "the Q of a parallel RLC circuit" its Q, the resultant of phasors
// the amplitude of their sum, the roots of a closed loop's characteristic equation its poles, and Vo
// the output voltage Vout, and the impedance seen at a transformer's primary its load reflected there.
constexpr std::pair<std::string_view, std::string_view> result_names[] = {
    {"resolution", "lsb"},
    {"step", "lsb"},
    {"expression", "minimal_sop"},
    {"attenuation", "gain"},
    {"output", "value"},
    {"mp", "percent_overshoot"},
    {"tp", "peak_time"},
    {"tr", "rise_time"},
    {"ts", "settling_time"},
    {"z", "impedance"},
    {"location", "poles"},
    {"locations", "poles"},
    {"q", "q"},
    {"resultant", "amplitude"},
    {"root", "poles"},
    {"vo", "vout"},
    {"impedance", "rin"},
};

// The result that the asked quantity's last word names so; none where it names none of this capability's.
const OutputSpec* output_named_as(const PlacerState& s) {
    if (s.words.asked_head_forms.empty()) return nullptr;
    const std::string& word = s.words.asked_head_forms.back();
    for (const auto& [name, piece] : result_names) {
        if (word != name) continue;
        for (std::size_t i = 0; i < s.procedure.outputs.size(); ++i)
            if (s.texts.outputs[i].symbol_lower == piece) return &s.procedure.outputs[i];
    }
    return nullptr;
}

// The asked word that names the asked result so: "expression" of minimal_sop.
bool names_target_so(const PlacerState& s, std::string_view word) {
    // Most words are none of those names: they are passed at a look.
    if (s.words.asked_head_forms.empty() || word != s.words.asked_head_forms.back() ||
        std::ranges::none_of(result_names, [&](const auto& name) { return name.first == word; }))
        return false;
    const OutputSpec* output = target_output(s);
    return output != nullptr && output_named_as(s) == output;
}

// "an RC circuit" of a time to reach a value: a word the names of the capability's family share says
// what they are about.
bool is_family_word(const PlacerState& s, const std::string& w) {
    return s.texts.family_words.contains(w);
}

// "cut-off" as "cutoff", in its normal form.
std::string joined_pieces(std::string_view word) {
    std::string joined;
    for (char c : word)
        if (c != '-' && c != '\'') joined += c;
    return normalise_word(joined);
}

bool is_operator_symbol(const QuestionToken& t) {
    return t.kind == TokenKind::Symbol &&
           (t.text == "/"sv || t.text == "+"sv || t.text == "*"sv || t.text == "|"sv);
}

// Texts joined in one piece, sized once: the doubts are written for every reading, most of which
// are not the answer.
std::string joined(std::initializer_list<std::string_view> parts) {
    std::size_t size = 0;
    for (std::string_view p : parts) size += p.size();
    std::string out;
    out.reserve(size);
    for (std::string_view p : parts) out += p;
    return out;
}

std::string unmentioned(std::string_view what) {
    return joined({"the question asks about '", what, "', which this capability does not mention"});
}

// "Find I1 and I2", "Find Vout": the capability's own symbols name what it takes and gives.
bool is_own_symbol(const PlacerState& s, std::string_view lower) {
    return std::ranges::any_of(s.texts.inputs,
                               [&](const InputTexts& t) { return t.symbol_lower == lower; }) ||
           std::ranges::any_of(s.texts.outputs,
                               [&](const OutputTexts& t) { return t.symbol_lower == lower; });
}

// Tokens read as part of a written value (a netlist's "R1", an expression's "+") say nothing of the
// capability.
// "an LC circuit", "an RLC network": capitals that are each the symbol of one of the capability's inputs
// name its parts.
bool spells_input_symbols(const PlacerState& s, const QuestionToken& t) {
    if (t.kind != TokenKind::Word || t.text.size() < 2 || t.text.size() > 4) return false;
    return std::ranges::all_of(t.text, [&](char c) {
        return c >= 'A' && c <= 'Z' && std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& input) {
                   return input.symbol.size() == 1 && input.symbol[0] == c;
               });
    });
}

std::optional<std::string> unmentioned_symbol(const PlacerState& s, std::size_t entry) {
    for (std::size_t i : s.words.symbol_places) {
        const QuestionToken& t = s.tokens[i];
        // "a 10 V DC source": the word after a value's unit says what the value is of.
        // A symbol of a value written inline ("R1" of a netlist, "V1" of an equation) is the value's.
        if (s.used_tokens[i] || s.words.value_nouns[i] || is_own_symbol(s, t.lower) ||
            s.written_words.contains(t.lower) || spells_input_symbols(s, t))
            continue;
        const std::string& w = s.words.normal_forms[i];
        if (is_family_word(s, w)) continue;
        if (s.words.index == &s.index) {
            const std::vector<WordPosting>* postings = s.words.normal_form_postings[i];
            if (postings != nullptr && !posted_in(postings, entry)) return t.text;
        } else if (s.index.word_weights.contains(w) && !entry_has_word(s.index.entries, entry, w)) {
            return t.text;
        }
    }
    return std::nullopt;
}

// "their combined capacitance", "the phase angle of the output": words that say what a capability's own
// words say in another word. "the impedance of the combination" is the circuit's; the average power of
// a load its real power; loop currents are mesh currents; a tank circuit is a parallel one; the forward
// path of a unity-feedback loop is its open loop; a transfer function's gain is its magnitude; an effective
// inductance is the equivalent one; a step response's peak overshoot is its maximum one; the power a load
// dissipates or absorbs is the power delivered to it.
constexpr std::pair<std::string_view, std::string_view> said_alike[] = {{"combined", "equivalent"},
                                                                        {"angle", "phase"},
                                                                        {"phase", "angle"},
                                                                        {"active", "real"},
                                                                        {"network", "circuit"},
                                                                        {"network", "compensator"},
                                                                        {"attenuation", "gain"},
                                                                        {"star", "wye"},
                                                                        {"mesh", "delta"},
                                                                        {"single", "equivalent"},
                                                                        {"drop", "voltage"},
                                                                        {"inductive", "inductor"},
                                                                        {"capacitive", "capacitor"},
                                                                        {"resistive", "resistor"},
                                                                        {"combination", "circuit"},
                                                                        {"average", "real"},
                                                                        {"loop", "mesh"},
                                                                        {"tank", "parallel"},
                                                                        {"forward", "open"},
                                                                        {"gain", "magnitude"},
                                                                        {"effective", "equivalent"},
                                                                        {"peak", "maximum"},
                                                                        {"dissipated", "delivered"},
                                                                        {"absorbed", "delivered"},
                                                                        {"output", "vout"}};

bool entry_says_alike(const PlacerState& s, std::size_t entry, std::string_view piece) {
    return std::ranges::any_of(said_alike, [&](const auto& pair) {
        return pair.first == piece && entry_has_word(s.index.entries, entry, pair.second);
    });
}

bool is_telling_piece(const PlacerState& s, std::size_t i, const std::string& p) {
    if (s.words.symbol_tokens[i] || is_one_of(operation_words, p)) return true;
    const auto weight = s.index.word_weights.find(p);
    return weight != s.index.word_weights.end() && weight->second >= s.rare_word_threshold;
}

// The words of the operation phrases the question says: "connected" of "connected in series".
// Two checks ask; they are read on the first.
const std::vector<std::string>& said_operation_words(PlacerState& s) {
    if (s.operation_words) return *s.operation_words;
    std::vector<std::string>& words = s.operation_words.emplace();
    if (!s.operation_named) return words;  // the question says none of the operations
    for (const std::vector<std::string>& operation : s.texts.operations)
        if (says_run(s.words, operation))
            for (const std::string& w : operation) words.push_back(normalise_word(w));
    return words;
}

bool holds(const std::vector<std::string>& words, std::string_view w) {
    return std::ranges::find(words, w) != words.end();
}

// "Simplify the Boolean expression ...": a verb of minimising that opens the question (or its first
// clause) asks for the capability's minimal form, the result whose symbol says "minimal".
const OutputSpec* minimised_output(const PlacerState& s) {
    if (s.words.minimising_verb >= s.tokens.size()) return nullptr;
    for (std::size_t i = 0; i < s.procedure.outputs.size(); ++i)
        if (holds(s.texts.outputs[i].symbol_pieces, "minimal")) return &s.procedure.outputs[i];
    return nullptr;
}

// "divided" of a current divider, "transformed" of a transformer, "divide" of a divider: a verb form
// whose stem the entry holds in another ending.
bool entry_has_verb_stem(const PlacerState& s, std::size_t entry, std::string_view word) {
    constexpr std::string_view verb_endings[] = {"ed", "es", "ing"};
    constexpr std::string_view other_endings[] = {"e", "er", "or", "ion", "ing", "ed"};
    for (std::string_view ending : verb_endings) {
        if (word.size() < ending.size() + 4 || !word.ends_with(ending)) continue;
        const std::string_view stem = word.substr(0, word.size() - ending.size());
        for (std::string_view other : other_endings)
            if (other != ending &&
                entry_has_word(s.index.entries, entry, std::string(stem) + std::string(other)))
                return true;
    }
    // "a current divides": the verb itself, with the "-r" of its agent noun.
    return word.size() >= 5 && word.ends_with('e') &&
           entry_has_word(s.index.entries, entry, std::string(word) + "r");
}

// "the Thevenin equivalent across nodes 2 and 0", "a 9 V battery is connected to R1", "a shunt capacitor",
// "the resistance between the terminals of the network":
// where and how parts are joined, as "between" and "through" say, names no capability.
bool is_wiring_word(std::string_view piece) {
    constexpr std::string_view wiring_words[] = {"across", "connected", "wired",   "joined",
                                                 "shunt",  "terminals", "terminal"};
    return is_one_of(wiring_words, piece);
}

// Whether the entry holds the k-th piece of token i, or its verb's stem.
bool entry_has_piece(const PlacerState& s, std::size_t entry, std::size_t i, std::size_t k) {
    const bool held = s.words.index == &s.index
                          ? posted_in(s.words.piece_postings[i][k], entry)
                          : entry_has_word(s.index.entries, entry, s.words.pieces[i][k]);
    const std::string& piece = s.words.pieces[i][k];
    const std::string_view place = place_word(piece);
    return held || is_wiring_word(piece) || entry_has_verb_stem(s, entry, piece) ||
           (!place.empty() && entry_has_word(s.index.entries, entry, place));
}

// "the binary equivalent of", "the decimal equivalent of": "equivalent" after a form this capability
// converts to (a result's symbol, a choice "to binary") is that form's value, no word of its own.
bool is_equivalent_of_form(const PlacerState& s, std::size_t i) {
    // "the binary representation of 25" as "the binary equivalent of".
    if (s.tokens[i].lower != "equivalent"sv && s.tokens[i].lower != "representation"sv) return false;
    // "into an equivalent delta network": before the form of a conversion "to a delta" of the capability's.
    if (i + 1 < s.tokens.size() && s.tokens[i + 1].kind == TokenKind::Word &&
        std::ranges::any_of(s.texts.operations, [&](const std::vector<std::string>& operation) {
            return operation.size() >= 2 && (operation.front() == "to" || operation.front() == "into") &&
                   operation.back() == s.tokens[i + 1].lower;
        }))
        return true;
    if (i == 0 || s.tokens[i - 1].kind != TokenKind::Word) return false;
    // "the Gray code equivalent of": the form is named before its "code".
    const std::size_t named =
        s.tokens[i - 1].lower == "code"sv && i >= 2 && s.tokens[i - 2].kind == TokenKind::Word ? i - 2
                                                                                               : i - 1;
    const std::string& form = s.tokens[named].lower;
    // "the decimal equivalent" of a capability whose words say "decimal": the value it gives in that form.
    if (s.texts.named_words.contains(s.words.normal_forms[named]) ||
        std::ranges::any_of(s.texts.outputs, [&](const OutputTexts& t) { return t.symbol_lower == form; }))
        return true;
    for (const InputSpec& input : s.procedure.inputs)
        if (input.type == InputType::Choice)
            for (const auto& runs : input_texts(s, input).choice_runs)
                for (const auto& run : runs)
                    if (run.size() == 2 && run[0] == "to" && run[1] == form) return true;
    return false;
}

// "in 8-bit two's complement form", "in binary notation": the word after a word of this capability's
// says only that it is a way of writing, no word of its own.
bool is_form_of_own_word(const PlacerState& s, std::size_t entry, std::size_t i) {
    if (i == 0 || !is_form_word(s.tokens[i].lower) || s.tokens[i - 1].kind != TokenKind::Word) return false;
    const std::span<const std::string> before = s.words.pieces[i - 1];
    if (before.empty()) return false;
    for (std::size_t k = 0; k < before.size(); ++k)
        if (!entry_has_piece(s, entry, i - 1, k)) return false;
    return true;
}

// The question says "equivalent" after a form this capability converts to.
bool said_equivalent_of_form(const PlacerState& s) {
    for (std::size_t i = s.words.request.first; i < s.words.request.end && i < s.tokens.size(); ++i)
        if (is_equivalent_of_form(s, i)) return true;
    return false;
}

// "the minimal SOP expression": "expression" after a piece of the result's symbol writes that result.
bool is_expression_of_result(const PlacerState& s, std::string_view word, std::string_view before) {
    if (word != "expression") return false;
    const OutputSpec* output = target_output(s);
    return output != nullptr && holds(output_texts(s, *output).symbol_pieces, before);
}

struct Span {
    std::size_t first = 0;
    std::size_t last = 0;
};

// "How long does a capacitor take to charge ...": the thing whose change is timed, a value's owner
// rather than a word of the capability asked. Empty where the question is worded otherwise.
Span how_long_subject(const PlacerState& s) {
    const std::size_t q = s.words.request.first;
    const std::size_t end = std::min(s.words.request.end, s.tokens.size());
    if (q + 3 >= end || s.tokens[q].lower != "how"sv || !asks_how_long(s.tokens, q)) return {};
    for (std::size_t i = q + 3; i < end && i < q + 8; ++i)
        if (s.tokens[i].lower == "take"sv) return {q + 3, i};
    return {};
}

// "the right half-plane" of "rhp", "sum of products" of "sop": the request's word pieces in a run whose
// initials (QuestionWords::initialisms) the entry or a result's symbol holds. Flags over the tokens,
// each with a bit per piece; read only once a piece is not held.
std::vector<std::uint8_t> initialism_pieces(const PlacerState& s, std::size_t entry) {
    std::vector<std::uint8_t> covered(s.tokens.size(), 0);
    for (const Initialism& run : s.words.initialisms) {
        const bool held = s.words.index == &s.index ? posted_in(run.postings, entry)
                                                    : entry_has_word(s.index.entries, entry, run.letters);
        if (!held && std::ranges::none_of(s.texts.outputs, [&](const OutputTexts& t) {
                return holds(t.symbol_pieces, run.letters);
            }))
            continue;
        for (const auto& [token, k] : run.pieces) covered[token] |= static_cast<std::uint8_t>(1U << k);
    }
    return covered;
}

// "the number of right-half-plane roots": a word piece of a run whose initials are a piece of one of
// the capability's result symbols (rhp of rhp_roots) is that result's word.
bool in_result_initialism(const PlacerState& s, std::string_view piece) {
    for (const Initialism& run : s.words.initialisms) {
        if (std::ranges::none_of(s.texts.outputs,
                                 [&](const OutputTexts& t) { return holds(t.symbol_pieces, run.letters); }))
            continue;
        for (const auto& [token, k] : run.pieces)
            if (k < s.words.pieces[token].size() && s.words.pieces[token][k] == piece) return true;
    }
    return false;
}

// "to raise the pf to 0.95": a piece of one of the capability's input symbols (pf of pf_target) is the
// capability's own word.
bool is_input_symbol_piece(const PlacerState& s, std::string_view piece) {
    if (utf8_length(piece) < 2) return false;
    return std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& input) {
        const std::string_view symbol = input_texts(s, input).symbol_lower;
        if (symbol.size() <= piece.size() || symbol.find('_') == std::string_view::npos) return false;
        for (std::size_t from = 0; from <= symbol.size();) {
            const std::size_t to = std::min(symbol.find('_', from), symbol.size());
            if (symbol.substr(from, to - from) == piece) return true;
            from = to + 1;
        }
        return false;
    });
}

// "the crest factor": a piece of the asked result's own symbol, crest_factor; "the Boolean expression"
// of minterms, the name the asked result goes by.
bool is_target_piece(const PlacerState& s, std::string_view piece) {
    const OutputSpec* output = target_output(s);
    if (output == nullptr) return false;
    return holds(output_texts(s, *output).symbol_pieces, piece) || names_target_so(s, piece);
}

// "Using Boolean algebra, simplify ...": an opening clause of the method says how the question is to be
// worked, not what it asks. The place after its comma; 0 where the question opens otherwise.
std::size_t method_clause_end(const std::vector<QuestionToken>& tokens) {
    if (tokens.empty() || tokens.front().lower != "using"sv) return 0;
    for (std::size_t i = 1; i < tokens.size() && i < 8; ++i) {
        if (tokens[i].text == ","sv) return i + 1;
        if (tokens[i].kind != TokenKind::Word) return 0;
    }
    return 0;
}

// "the supply is 15 volts": the word whose value a sentence states names a value given; so does the
// noun before a written value's symbol, "the Boolean function F = (A + B)·C'", and before a function
// written with its arguments, "the function f(a,b,c,d) = Σm(...)".
bool states_value(const PlacerState& s, std::size_t i) {
    constexpr std::size_t argument_tokens_max = 16;
    const std::vector<QuestionToken>& t = s.tokens;
    if (i + 2 < t.size() && (t[i + 1].lower == "is"sv || t[i + 1].text == "="sv) &&
        t[i + 2].kind == TokenKind::Number)
        return true;
    if (i + 1 >= t.size() || t[i + 1].kind != TokenKind::Word) return false;
    std::size_t equals = i + 2;
    if (equals < t.size() && t[equals].text == "(" && !t[equals].space_before) {
        while (equals < t.size() && equals <= i + argument_tokens_max && t[equals].text != ")") ++equals;
        ++equals;
    } else if (equals < t.size() && t[equals].kind == TokenKind::List && !t[equals].space_before) {
        ++equals;
    }
    // "Σm(1, 3, 7)": the list after the sign is what a stage took.
    const auto taken = [&](std::size_t k) {
        return s.used_tokens[k] ||
               (k + 1 < t.size() && t[k + 1].kind == TokenKind::List && s.used_tokens[k + 1]);
    };
    return equals + 1 < t.size() && t[equals].text == "=" && t[equals + 1].kind != TokenKind::Number &&
           taken(equals + 1) && (equals != i + 2 || s.used_tokens[i + 1]);
}

// "the truth table with minterms m(0, 2, 4, 6)", "a transformer with Np = 500": a noun before "with" and
// an input of the capability given its value names what the values are given for, not what is asked.
bool describes_given(const PlacerState& s, std::size_t i) {
    const std::vector<QuestionToken>& t = s.tokens;
    // "a supply of 20 V", "the load is 6 Ω": the noun of a value placed, given, not asked.
    if (i + 2 < t.size() && (t[i + 1].lower == "of" || t[i + 1].lower == "is") &&
        t[i + 2].kind == TokenKind::Number && unit_of_number(s, i + 2) != nullptr &&
        std::ranges::find(s.left_over, i + 2) == s.left_over.end())
        return true;
    for (std::size_t at = i + 1; at < t.size() && at <= i + 3; ++at) {
        if (t[at].kind != TokenKind::Word) return false;
        if (t[at].lower != "with"sv) continue;
        if (at + 2 >= t.size() || t[at + 1].kind != TokenKind::Word || !is_own_symbol(s, t[at + 1].lower))
            return false;
        return s.used_tokens[at + 2] || (at + 3 < t.size() && s.used_tokens[at + 3]);
    }
    return false;
}

// "the binary word 1001", "the two's complement binary number 0111 0001", "the impedance Z = 30 + j40":
// the words right before a value that an input written in a form of its own took (digits, a complex
// number) say how the value given is written or what it is, as its symbol and "=" may.
bool describes_written_value(const PlacerState& s, std::size_t i, bool digits_only = false) {
    constexpr std::size_t words_before_max = 3;
    const std::vector<QuestionToken>& t = s.tokens;
    std::size_t at = i + 1;
    while (at < t.size() && at <= i + words_before_max && t[at].kind == TokenKind::Word &&
           !s.used_tokens[at] && !is_stop_word(t[at].lower))
        ++at;
    if (at > i + 1 && at < t.size() && t[at].kind == TokenKind::Symbol && t[at].text == "=") ++at;
    if (at >= t.size() || at > i + words_before_max + 1 || t[at].kind != TokenKind::Number ||
        !s.used_tokens[at])
        return false;
    return std::ranges::any_of(s.reading.inputs, [&](const NamedInput& placed) {
        const auto input = std::ranges::find(s.procedure.inputs, placed.name, &InputSpec::symbol);
        return input != s.procedure.inputs.end() &&
               (input->type == InputType::Text || (!digits_only && !input->written_as.empty()));
    });
}

// "the Gray code 10110" to a base conversion: a word of another capability's name, so rare that at most
// two capabilities use it, names that one, even where it says how a value is written.
bool names_few(const PlacerState& s, std::string_view piece) {
    const auto weight = s.index.word_weights.find(std::string(piece));
    if (weight == s.index.word_weights.end() ||
        weight->second < std::log(static_cast<float>(s.index.entries.size()) / 2.0f + 1.0f))
        return false;
    return std::ranges::any_of(s.pack.procedures, [&](const Procedure& p) {
        if (&p == &s.procedure) return false;
        const std::vector<std::string>& name = texts_of(s.index, s.pack, p).name_words;
        return std::ranges::find(name, piece) != name.end();
    });
}

// The same of the request's word that holds the piece.
bool piece_describes_given(const PlacerState& s, std::string_view piece) {
    for (std::size_t i = s.words.request.first; i < s.words.request.end && i < s.tokens.size(); ++i) {
        const std::span<const std::string> pieces = s.words.pieces[i];
        if (std::ranges::find(pieces, piece) != pieces.end())
            return describes_given(s, i) || describes_written_value(s, i) || states_value(s, i);
    }
    return false;
}

// "the equivalent impedance", "the total impedance", "a unit step input", "the unity-feedback system":
// "equivalent", "total" and "single" ("What single inductance could replace ...") say that the next word
// is the whole's, "unit" and "unity" that it is of size one;
// neither names a capability.
bool is_qualifier(std::string_view lower) {
    return lower == "equivalent" || lower == "total" || lower == "single" || lower == "unit" ||
           lower == "unity";
}

bool qualifies_next(const PlacerState& s, std::size_t i) {
    const std::string_view lower = s.tokens[i].lower;
    if (lower.starts_with("unity-") || lower.starts_with("unit-")) return true;
    return is_qualifier(lower) && i + 1 < s.tokens.size() && s.tokens[i + 1].kind == TokenKind::Word &&
           !is_stop_word(s.tokens[i + 1].lower);
}

bool is_passive_participle(const std::vector<QuestionToken>& tokens, std::size_t i) {
    constexpr std::string_view auxiliaries[] = {"is", "are", "was", "were", "be", "been"};
    const std::string& w = tokens[i].lower;
    return i > 0 && tokens[i].kind == TokenKind::Word && w.size() > 4 && w.ends_with("ed") &&
           is_one_of(auxiliaries, tokens[i - 1].lower);
}

// "the Norton equivalent seen by a load", "seen from the load": what the equivalent is seen from is
// where it is looked at, no word of a capability.
bool is_seen_from(const PlacerState& s, std::size_t i) {
    std::size_t at = i;
    if (at > 0 && (s.tokens[at - 1].lower == "a"sv || s.tokens[at - 1].lower == "the"sv)) --at;
    return at >= 2 && (s.tokens[at - 1].lower == "by"sv || s.tokens[at - 1].lower == "from"sv) &&
           s.tokens[at - 2].lower == "seen"sv;
}

std::optional<std::string> unmentioned_request_word(PlacerState& s, std::size_t entry) {
    const std::vector<std::string>& operation = said_operation_words(s);
    const TokenFlags& unit = s.words.unit_tokens;
    std::optional<std::vector<std::uint8_t>> initialisms;
    const Span subject = how_long_subject(s);
    const std::size_t method_end = method_clause_end(s.tokens);
    std::size_t asked_unit_end = 0;  // past the unit the answer is asked in: "the speed in rad/s"
    for (std::size_t i = std::max(s.words.request.first, method_end); i < s.words.request.end; ++i) {
        if (i >= subject.first && i < subject.last) continue;
        const QuestionToken& t = s.tokens[i];
        if (s.used_tokens[i] || (unit[i] && t.kind == TokenKind::Symbol) || i < asked_unit_end) continue;
        if (t.lower == "in"sv && i + 2 < s.tokens.size() && s.tokens[i + 2].text == "/"sv)
            if (const std::optional<UnitReading> u = read_unit_tokens(s.tokens, i)) {
                asked_unit_end = i + 1 + u->token_count;
                continue;
            }
        // Of the symbols only an operator can be unmentioned, and of the words only one with pieces of its
        // own that is neither a value's unit nor a count: every other token is passed by at once, before
        // the checks below, which would all pass it by too.
        const bool after_number = i > 0 && s.tokens[i - 1].kind == TokenKind::Number;
        if (t.kind != TokenKind::Word ? !is_operator_symbol(t)
                                      : after_number || s.words.value_nouns[i] || s.words.number_words[i] ||
                                            s.words.pieces[i].empty())
            continue;
        // The request's own verb ("Represent -5 in ...") asks; it names nothing. Nor does a verb of what
        // the asked thing does ("How many roots lie in ...").
        if (i == s.words.request.first && t.kind == TokenKind::Word && is_question_word(t.lower)) continue;
        // "Convert ... to a transfer function": the opening verb of the operation said asks, as one does.
        if (i == 0 && s.operation_said &&
            (t.lower == "convert"sv || t.lower == "change"sv || t.lower == "replace"sv))
            continue;
        // "Reduce the network ... to a single equivalent resistance": the verb asks for what it is reduced
        // to, and "single" says it is one value.
        if (const std::size_t reduced = i < 3 || t.lower == "single"sv ? reduced_phrase_start(s.tokens) : 0;
            reduced > 0 && (i == 0 || i + 1 == reduced))
            continue;
        if (s.words.doing_words[i]) continue;
        // "after a 10 V step is applied to ...": a participle of the passive says what is done, no thing.
        if (is_passive_participle(s.tokens, i)) continue;
        // "Minimize F = ...", of a minimal form
        if (i == s.words.minimising_verb && minimised_output(s) != nullptr) continue;
        if (is_equivalent_of_form(s, i) || is_form_of_own_word(s, entry, i) || states_value(s, i) ||
            (i > 0 && is_expression_of_result(s, t.lower, s.words.normal_forms[i - 1])))
            continue;
        // "Σm(1, 3, 7) + d(0, 2)": the plus joins two lists placed, as the notation writes them.
        const auto placed_list = [&](std::size_t k) {
            return k < s.tokens.size() && s.tokens[k].kind == TokenKind::List && s.used_tokens[k];
        };
        if (t.text == "+"sv && i > 0 && placed_list(i - 1) && (placed_list(i + 1) || placed_list(i + 2)))
            continue;
        // "6 cos(ωt + 40°) + 8 cos(ωt - 50°)": the plus between two values read as written adds them.
        if (t.text == "+"sv && i > 0 && i + 1 < s.tokens.size() && s.used_tokens[i - 1] &&
            s.used_tokens[i + 1] && s.tokens[i + 1].kind == TokenKind::Number)
            continue;
        if (is_operator_symbol(t)) return t.text;
        // A word right after a number is that value's unit ("1.5 amps"), not what the question asks about,
        // even where the vocabulary knows the word from elsewhere (the "amp" of op-amp); "three resistors":
        // a count says how many, not which capability. Right after the unit it names what the value is
        // of: "a 50 mH inductor" gives an inductance.
        if (t.kind != TokenKind::Word || after_number || s.words.value_nouns[i] || s.words.number_words[i] ||
            is_own_symbol(s, t.lower) || s.written_words.contains(t.lower) || spells_input_symbols(s, t))
            continue;
        const std::span<const std::string> pieces = s.words.pieces[i];
        if (qualifies_next(s, i) || is_seen_from(s, i)) continue;
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            // "four-variable", "three-phase": a count says how many, as "three resistors" does.
            if (pieces.size() > 1 && count_word(pieces[k])) continue;
            // "the capacitor voltage" of an RC transient: the parts the capability's name says.
            // The cheap looks first: most pieces are words too common to tell capabilities apart.
            if (holds(operation, pieces[k]) || !is_telling_piece(s, i, pieces[k]) ||
                s.texts.named_words.contains(pieces[k]) || is_family_word(s, pieces[k]) ||
                entry_has_piece(s, entry, i, k) || is_target_piece(s, pieces[k]) ||
                is_input_symbol_piece(s, pieces[k]))
                continue;
            if (!s.words.initialisms.empty()) {
                if (!initialisms) initialisms = initialism_pieces(s, entry);
                if (k < 8 && ((*initialisms)[i] >> k & 1U) != 0) continue;
            }
            // "the impedance Z = 30 + j40": a quantity's name before a number it is stays its description.
            if (describes_given(s, i) ||
                (describes_written_value(s, i) &&
                 (!names_few(s, pieces[k]) || !describes_written_value(s, i, true))) ||
                entry_says_alike(s, entry, pieces[k]))
                continue;
            // "cut-off" of a cutoff frequency: the pieces written together are the entry's word.
            if (pieces.size() > 1 && entry_has_word(s.index.entries, entry, joined_pieces(t.lower))) break;
            return written_word(pieces[k], std::span(&s.tokens[i], 1), true);
        }
    }
    return std::nullopt;
}

// "the system with state matrix A = [[0, 1], [-2, -3]]": the input's own words right before its symbol
// and the value given it name what is given, not what is asked.
bool named_before_its_symbol(const PlacerState& s, const InputSpec& input) {
    const InputTexts& texts = input_texts(s, input);
    for (const std::size_t i : s.words.assignment_places)
        if (i > 0 && s.tokens[i].lower == texts.symbol_lower && s.used_tokens[i] &&
            s.tokens[i - 1].kind == TokenKind::Word && texts.words.contains(s.words.normal_forms[i - 1]))
            return true;
    return false;
}

bool is_said(const NounTerm& term, const QuestionWords& q) {
    if (!term.whole) return q.normalised_set.contains(term.term);
    return q.unhyphened_words().contains(term.term) || q.hyphened.contains(*term.whole);
}

// The first of the name terms that tell this capability from the sibling (name_term_difference),
// when the question says none of them.
std::optional<std::string> unsaid_difference(const std::vector<NounTerm>& differ, const QuestionWords& q) {
    if (differ.empty()) return std::nullopt;
    if (std::ranges::any_of(differ, [&](const NounTerm& t) { return is_said(t, q); })) return std::nullopt;
    return differ.front().term;
}

// The words of the capability and of the output asked: its name, topic and keywords, the output's meaning
// and its symbol's pieces.
bool is_capability_word(const PlacerState& s, const OutputSpec* output, std::string_view word) {
    if (s.texts.named_words.contains(word)) return true;
    // "the hex number": the names of an input's choices are the capability's words too.
    for (const InputSpec& input : s.procedure.inputs)
        for (const auto& runs : input_texts(s, input).choice_runs)
            for (const auto& run : runs)
                if (std::ranges::find(run, word) != run.end()) return true;
    if (output == nullptr) return false;
    // "the voltage" of "value at time t": the output's quantity names it too.
    const OutputTexts& texts = output_texts(s, *output);
    return texts.piece_words.contains(word) ||
           std::ranges::find(texts.kind_words, word) != texts.kind_words.end();
}

// "the pole locations": where a result lies, which the result itself says.
bool is_place_word(std::string_view w) {
    return w == "location" || w == "locations" || w == "position" || w == "positions";
}

bool is_plain_word(std::string_view w) {
    return !is_stop_word(w) && !is_generic_noun(w);
}

// A hyphenated asked word lacks a piece when one of its telling pieces is no word of the capability,
// unless its pieces written together are one: "cut-off" of a cutoff frequency.
bool lacks_piece(const PlacerState& s, const OutputSpec* output, std::string_view h) {
    for (const std::string& piece : hyphen_parts(h))
        if (utf8_length(piece) >= 3 && is_plain_word(piece) && !is_capability_word(s, output, piece))
            return !is_capability_word(s, output, joined_pieces(h));
    return false;
}

// "Find vC", "the Q factor": the request writes the result's symbol letter for letter, no input of
// the capability is written so, and the symbol is of two letters or the asked words go on with a
// word of that result's ("factor" of the quality factor). A letter alone could be any quantity.
bool asks_by_exact_symbol(const PlacerState& s, const OutputSpec& output) {
    const OutputTexts& texts = output_texts(s, output);
    const std::string& lower = texts.symbol_lower;
    if (std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& input) {
            return input_texts(s, input).symbol_lower == lower;
        }))
        return false;
    if (utf8_length(output.symbol) < 2 &&
        std::ranges::none_of(s.words.asked_head_forms, [&](const std::string& w) {
            return w != texts.symbol_word && texts.named_words.contains(w);
        }))
        return false;
    // "Find vR" of VR: written in another case, where no other result's symbol is written so.
    const bool alone_in_its_letters = std::ranges::none_of(
        s.texts.outputs, [&](const OutputTexts& t) { return &t != &texts && t.symbol_lower == lower; });
    for (std::size_t i = s.words.request.first; i < s.words.request.end && i < s.tokens.size(); ++i)
        if (s.tokens[i].kind == TokenKind::Word &&
            (s.tokens[i].text == output.symbol ||
             (alone_in_its_letters && ascii_equal_folded(s.tokens[i].text, output.symbol))))
            return true;
    return false;
}

// "R4 for balance", "the value of R4 that balances the bridge": an input's symbol asked beside the word
// that the result's symbol adds to it (R4_balance) asks for that result.
bool asks_input_at_result_word(const PlacerState& s, const OutputSpec& output, std::string_view w) {
    const std::string& symbol = output_texts(s, output).symbol_lower;
    if (symbol.size() <= w.size() + 1 || !symbol.starts_with(w) || symbol[w.size()] != '_') return false;
    return s.words.normalised_set.contains(normalise_word(std::string_view(symbol).substr(w.size() + 1)));
}

// The asked word says in another word what a word of the capability says (said_alike).
bool says_capability_word_alike(const PlacerState& s, const OutputSpec* output, std::string_view word) {
    return std::ranges::any_of(said_alike, [&](const auto& pair) {
        return pair.first == word && is_capability_word(s, output, pair.second);
    });
}

// "the branch currents" of "current through R1", R1 a "first branch resistor": the word names what an
// input is of which a result is said.
bool names_results_input(const PlacerState& s, std::string_view w) {
    for (const InputSpec& input : s.procedure.inputs) {
        const InputTexts& texts = input_texts(s, input);
        if (texts.words.contains(w) && std::ranges::any_of(s.texts.outputs, [&](const OutputTexts& t) {
                return t.meaning_set.contains(texts.symbol_lower);
            }))
            return true;
    }
    return false;
}

// "Find v(t) at t = 4 ms": a letter written as a function of time is the result of that symbol at the
// time given, no quantity of any kind.
bool written_of_time(const PlacerState& s, std::string_view w) {
    const std::vector<QuestionToken>& t = s.tokens;
    const std::size_t end = std::min(s.words.request.end, t.size());
    for (std::size_t i = s.words.request.first; i + 3 < end; ++i)
        if (t[i].lower == w && t[i + 1].text == "(" && t[i + 2].lower == "t" && t[i + 3].text == ")" &&
            !t[i + 1].space_before)
            return true;
    return false;
}

void check_asked_words(PlacerState& s, const OutputSpec* output) {
    const std::vector<std::string>& operation = said_operation_words(s);
    const std::vector<std::string>& head = s.words.asked_phrase.head;
    for (std::size_t k = 0; k < head.size(); ++k) {
        const std::string& h = head[k];
        const std::string& w = s.words.asked_head_forms[k];
        // A word read as a written value ("the hexadecimal number FF") is given, not asked.
        if (!is_plain_word(w) || holds(operation, w) || is_one_of(request_verbs, w) ||
            s.written_words.contains(h) || names_target_so(s, w))
            continue;
        // "Change the binary number 1011 to Gray code": the opening verb of the operation said asks.
        if (k == 0 && s.operation_said && !s.tokens.empty() && h == s.tokens.front().lower &&
            (w == "change" || w == "replace" || w == "convert"))
            continue;
        if (k > 0 && (((w == "equivalent" || w == "representation") && said_equivalent_of_form(s)) ||
                      is_expression_of_result(s, w, s.words.asked_head_forms[k - 1]) ||
                      ((is_form_word(w) || is_place_word(w)) &&
                       is_capability_word(s, output, s.words.asked_head_forms[k - 1]))))
            continue;
        // "the equivalent impedance", "the branch currents": a word before the asked quantity that says
        // the whole's, or names what an input is, tells which of the capability's results.
        if (k + 1 < head.size() && (is_qualifier(w) || is_wiring_word(w) || names_results_input(s, w)))
            continue;
        // "the no-load speed": a word that rules an input out, as "with no load" does, says which result.
        if (k + 1 < head.size() && w.starts_with("no-")) {
            const std::string rest(w.substr(3));
            if (!zeroed_inputs(s.procedure, std::span(&rest, 1)).empty()) continue;
        }
        // A letter alone could be any quantity; with an index it is the very result asked, when it is
        // that result's symbol ("Find I1").
        if (utf8_length(w) < 3) {
            if (output != nullptr && output_texts(s, *output).symbol_word == w &&
                (std::ranges::any_of(w, [](char c) { return c >= '0' && c <= '9'; }) ||
                 asks_by_exact_symbol(s, *output) || written_of_time(s, w)))
                continue;
            if (output != nullptr && asks_input_at_result_word(s, *output, w)) continue;
            // "the position error constant Kp": a symbol the capability's own texts write, or the name
            // textbooks give one of its results ("Find Mp, tp and ts").
            const auto some_result_names = [&](std::string_view word) {
                return std::ranges::any_of(s.texts.outputs, [&](const OutputTexts& texts) {
                    return texts.meaning_set.contains(word);
                });
            };
            const auto names_own_result = [&](const auto& name) {
                return name.first == w && std::ranges::any_of(s.texts.outputs, [&](const OutputTexts& texts) {
                           return texts.symbol_lower == name.second;
                       });
            };
            const bool input_symbol = std::ranges::any_of(
                s.texts.inputs, [&](const InputTexts& texts) { return texts.symbol_lower == w; });
            if (!input_symbol &&
                (some_result_names(w) || std::ranges::any_of(result_names, names_own_result)))
                continue;
            add_doubt(
                s, joined({"the asked quantity is written as the symbol '", written_in_question(s, w), "'"}));
            return;
        }
        const bool lacking =
            h.find('-') != std::string::npos
                ? lacks_piece(s, output, h) && !std::ranges::all_of(hyphen_parts(h),
                                                                    [&](const std::string& piece) {
                                                                        return in_result_initialism(s, piece);
                                                                    })
                : true;
        if (lacking && !is_capability_word(s, output, w) && !says_capability_word_alike(s, output, w)) {
            add_doubt(
                s, joined({"the asked '", written_in_question(s, w), "' is not a word of this capability"}));
            return;
        }
    }
}

// "a sine wave": a word of four letters or more that begins a result word ("waveform") is that word's.
// sorted: ascending by bytes, where the words that begin with the piece follow the piece's own place.
bool begins_a_word(const std::vector<std::string>& sorted, std::string_view piece) {
    if (utf8_length(piece) < 4) return false;
    auto found = std::ranges::lower_bound(sorted, piece, std::less<>{});
    if (found != sorted.end() && *found == piece) ++found;
    return found != sorted.end() && found->starts_with(piece);
}

bool begins_a_word(const std::vector<std::string_view>& words, std::string_view piece) {
    if (utf8_length(piece) < 4) return false;
    return std::ranges::any_of(
        words, [&](std::string_view w) { return w.size() > piece.size() && w.starts_with(piece); });
}

// The words besides a capability's own result words that name no result asked: the names of the
// choices stated ("a sinusoidal voltage" describes what is given), the counts ("a delta of three 30 Ω
// resistors" says how many are given) and the results' own quantities ("the rms of a sinusoidal
// voltage"). Views into the procedure's texts, looked through only for a word that needs them.
std::vector<std::string_view> other_result_words(const PlacerState& s) {
    std::vector<std::string_view> words;
    for (const InputSpec& input : s.procedure.inputs) {
        if (input.type != InputType::Choice) continue;
        const auto placed = std::ranges::find(s.reading.inputs, input.symbol, &NamedInput::name);
        if (placed == s.reading.inputs.end()) continue;
        const WordSet& names = input_texts(s, input).choice_name_words;
        words.insert(words.end(), names.begin(), names.end());
        // "a parabolic input": the choice said as its adjective.
        for (const std::string& piece : s.words.complement_pieces)
            if (std::ranges::any_of(input.choices,
                                    [&](const std::string& c) { return is_adjective_of(piece, c); }))
                words.push_back(piece);
    }
    for (std::string_view count : {"two", "three", "four", "five", "six"}) words.push_back(count);
    for (const OutputSpec& output : s.procedure.outputs) {
        const std::vector<std::string>& kind = output_texts(s, output).kind_words;
        words.insert(words.end(), kind.begin(), kind.end());
    }
    return words;
}

}  // namespace

std::optional<UnitReading> unit_after(const PlacerState& s, std::size_t p) {
    if (p >= s.tokens.size() || s.tokens[p].kind != TokenKind::Number) return read_unit_tokens(s.tokens, p);
    const UnitReading* unit = unit_of_number(s, p);
    if (unit == nullptr) return std::nullopt;
    return *unit;
}

const UnitReading* unit_of_number(const PlacerState& s, std::size_t p) {
    const auto found =
        std::ranges::lower_bound(s.words.units, p, {}, &std::pair<std::size_t, UnitReading>::first);
    return found == s.words.units.end() || found->first != p ? nullptr : &found->second;
}

const OutputTexts& output_texts(const PlacerState& s, const OutputSpec& output) {
    return s.texts.outputs[static_cast<std::size_t>(&output - s.procedure.outputs.data())];
}

void add_doubt(PlacerState& s, std::string doubt) {
    s.reading.doubts.push_back(std::move(doubt));
}

std::string written_in_question(const PlacerState& s, std::string_view read) {
    const auto holds_word = [&](std::size_t i) {
        if (s.tokens[i].kind != TokenKind::Word) return false;
        const std::span<const std::string> pieces = s.words.pieces[i];
        return s.words.normal_forms[i] == read || std::ranges::find(pieces, read) != pieces.end();
    };
    // The asked words are the request's, which a long question writes last: it is looked at first.
    // Only the token that holds the word is read again.
    const std::size_t first = std::min(s.words.request.first, s.tokens.size());
    const std::size_t end = std::min(s.words.request.end, s.tokens.size());
    for (std::size_t i = first; i < end; ++i)
        if (holds_word(i)) return written_word(read, std::span(&s.tokens[i], 1), true);
    for (std::size_t i = 0; i < s.tokens.size(); ++i)
        if (holds_word(i)) return written_word(read, std::span(&s.tokens[i], 1), true);
    return std::string(read);
}

const InputTexts& input_texts(const PlacerState& s, const InputSpec& input) {
    return s.texts.inputs[static_cast<std::size_t>(&input - s.procedure.inputs.data())];
}

std::vector<std::string> normalised_question_words(const std::vector<QuestionToken>& tokens) {
    std::vector<std::string> words = token_words(tokens, tokens.size());
    for (std::string& w : words) w = normalise_word(w);
    return words;
}

namespace {

bool shares_quantity(const PlacerState& s, const OutputSpec& target, const std::string& quantity) {
    return std::ranges::any_of(s.procedure.outputs, [&](const OutputSpec& other) {
        if (&other == &target) return false;
        const NounPhrase& phrase = output_texts(s, other).meaning_phrase;
        return !phrase.head.empty() && phrase.head.back() == quantity;
    });
}

bool said_by_every_other(const PlacerState& s, const OutputSpec& target, const std::string& quantity,
                         const std::string& piece) {
    return std::ranges::all_of(s.procedure.outputs, [&](const OutputSpec& other) {
        if (&other == &target) return true;
        const NounPhrase& phrase = output_texts(s, other).meaning_phrase;
        if (phrase.head.empty() || phrase.head.back() != quantity) return true;
        return std::ranges::any_of(phrase.head, [&](const std::string& w) {
            const std::vector<std::string> parts = hyphen_parts(w);
            return std::ranges::find(parts, piece) != parts.end();
        });
    });
}

}  // namespace

namespace {

// "Is the system ... stable?", "In a bridge ... . Is the bridge balanced?", "Determine whether ... is
// controllable.": a question of yes or no whose last word is a result's own symbol asks for that result.
const OutputSpec* yes_or_no_output(const PlacerState& s) {
    const std::size_t word = s.words.yes_or_no_word;
    if (word >= s.tokens.size()) return nullptr;
    for (std::size_t i = 0; i < s.procedure.outputs.size(); ++i)
        if (s.texts.outputs[i].symbol_lower == s.tokens[word].lower) return &s.procedure.outputs[i];
    // "Is the circuit overdamped, underdamped or critically damped?": the text result whose meaning lists
    // the answers that the question offers, two of them at least.
    std::size_t first = word;
    while (first > 0 && s.tokens[first - 1].text != "." && s.tokens[first - 1].text != "?") --first;
    for (std::size_t k = 0; k < s.procedure.outputs.size(); ++k) {
        if (s.procedure.outputs[k].kind != "text") continue;
        const WordSet& meaning = s.texts.outputs[k].meaning_set;
        std::size_t offered = 0;
        for (std::size_t i = first; i <= word; ++i)
            if (s.tokens[i].kind == TokenKind::Word && is_plain_word(s.tokens[i].lower) &&
                utf8_length(s.tokens[i].lower) >= 4 && meaning.contains(s.tokens[i].lower))
                ++offered;
        if (offered >= 2 && meaning.contains(s.tokens[word].lower)) return &s.procedure.outputs[k];
    }
    return nullptr;
}

// "What is the value of A + B·C ...": a generic noun of the request, before any value, that is a
// result's very symbol names it.
const OutputSpec* generic_symbol_output(const PlacerState& s) {
    for (std::size_t i : s.words.generic_nouns) {
        for (std::size_t k = 0; k < s.procedure.outputs.size(); ++k)
            if (s.texts.outputs[k].symbol_lower == s.tokens[i].lower) return &s.procedure.outputs[k];
    }
    return nullptr;
}

// "the gain crossover frequency" is no "phase-crossover frequency": the first word of a compound of the
// result's meaning, where the request says its second word after another word and never the first.
std::optional<std::string> other_compound(const PlacerState& s, const OutputSpec& output) {
    const std::size_t end = std::min(s.words.request.end, s.tokens.size());
    for (const std::string& h : output_texts(s, output).head) {
        const std::size_t dash = h.find('-');
        if (dash == std::string::npos || dash == 0 || h.find('-', dash + 1) != std::string::npos) continue;
        const std::string_view first = std::string_view(h).substr(0, dash);
        const std::string_view second = std::string_view(h).substr(dash + 1);
        bool other = false;
        for (std::size_t i = s.words.request.first; i < end; ++i) {
            const QuestionToken& t = s.tokens[i];
            if (t.kind != TokenKind::Word) continue;
            std::string_view before;
            if (t.lower == second && i > 0 && s.tokens[i - 1].kind == TokenKind::Word)
                before = s.tokens[i - 1].lower;
            const std::string_view lower = t.lower;
            if (lower.size() > second.size() + 1 && lower.ends_with(second) &&
                lower[lower.size() - second.size() - 1] == '-')
                before = lower.substr(0, lower.size() - second.size() - 1);
            if (before.empty()) continue;
            if (before == first) return std::nullopt;
            other = other || (utf8_length(before) >= 3 && is_plain_word(before));
        }
        if (other) return std::string(first);
    }
    return std::nullopt;
}

// "Evaluate A AND B for ...": a question that opens with the verb that the capability's name opens
// with asks for what the capability gives, as a named operation does.
constexpr std::string_view name_verbs[] = {"evaluate", "convert",  "decode", "encode", "simplify",
                                           "minimise", "minimize", "add",    "replace"};

// "Convert the state-space model ... to a transfer function", "Replace the circuit ... by its Norton
// equivalent": the capability's name, its first two words at least, said after "to" or "into" (after
// "by" or "with" for a replacing), is what the question converts to.
bool converts_to_name(const PlacerState& s) {
    const std::vector<QuestionToken>& name = s.texts.name_tokens;
    const std::vector<QuestionToken>& t = s.tokens;
    if (name.size() < 2 || name[0].kind != TokenKind::Word || name[1].kind != TokenKind::Word) return false;
    const bool replacing = t.front().lower == "replace"sv;
    for (std::size_t i = 1; i + 2 < t.size(); ++i) {
        if (replacing ? t[i].lower != "by"sv && t[i].lower != "with"sv
                      : t[i].lower != "to"sv && t[i].lower != "into"sv)
            continue;
        std::size_t at = i + 1;
        if (t[at].lower == "a"sv || t[at].lower == "an"sv || t[at].lower == "its"sv) ++at;
        if (at + 1 < t.size() && t[at].lower == name[0].lower && t[at + 1].lower == name[1].lower)
            return true;
    }
    return false;
}

bool opens_with_name_verb(const PlacerState& s) {
    const std::vector<QuestionToken>& name = s.texts.name_tokens;
    if (name.empty() || s.tokens.empty() || s.tokens.front().kind != TokenKind::Word) return false;
    // "Change the Gray code 1001 into binary": to change a value's form is to convert it. "Use phasors to
    // add ...": the verb after the method is the one the question opens with.
    std::size_t at = 0;
    if (s.tokens.front().lower == "use"sv || s.tokens.front().lower == "using"sv)
        for (std::size_t i = 1; i + 1 < s.tokens.size() && i < 5; ++i)
            if (s.tokens[i].lower == "to"sv && s.tokens[i + 1].kind == TokenKind::Word) {
                at = i + 1;
                break;
            }
    const std::string& opening = s.tokens[at].lower;
    const std::string verb = opening == "change" ? std::string("convert") : opening;
    if (!is_one_of(name_verbs, verb)) return false;
    if (minimised_output(s) != nullptr) return true;
    // "Simplify F(A,B,C) = ...": the verb may be one of the capability's keywords instead.
    // "Encode -1 as ...": or the operation its key names, twos_complement_encode.
    // "Add the sinusoids ...": or the verb of a noun of the name, "addition".
    const std::string noun = verb + "ition";
    return verb == name.front().lower ||
           std::ranges::find(s.procedure.keywords, verb) != s.procedure.keywords.end() ||
           holds(symbol_pieces(s.procedure.key), verb) ||
           std::ranges::any_of(name, [&](const QuestionToken& t) { return t.lower == noun; }) ||
           ((verb == "convert" || verb == "replace") && converts_to_name(s));
}

bool says_operation(const PlacerState& s) {
    return s.operation_said;
}

// "the decimal equivalent of 0x1F", "What is 0x1F in decimal?": a result converted to, by the words of
// an operation "to decimal" of the capability's.
std::optional<std::string> converted_output(const PlacerState& s) {
    for (const std::vector<std::string>& words : s.texts.operations) {
        if (words.size() != 2 || (words[0] != "to" && words[0] != "into") ||
            !says_converted_to(s.words, words[1]))
            continue;
        for (std::size_t i = 0; i < s.procedure.outputs.size(); ++i)
            if (s.texts.outputs[i].symbol_lower == words[1]) return s.procedure.outputs[i].symbol;
    }
    return std::nullopt;
}

// "to decimal": a said operation that ends in the symbol of a result names that result.
std::optional<std::string> operation_output(const PlacerState& s) {
    if (!s.operation_named) return converted_output(s);  // no operation of the procedure is said
    for (const std::vector<std::string>& words : s.texts.operations) {
        if (words.empty() || !says_run(s.words, words)) continue;
        for (std::size_t i = 0; i < s.procedure.outputs.size(); ++i)
            if (s.texts.outputs[i].symbol_lower == words.back()) return s.procedure.outputs[i].symbol;
    }
    return converted_output(s);
}

// "What is the Gray code for binary 1011?", "the binary equivalent of the Gray code 1000": the form a
// choice converts to, asked for by name, is the result that holds the converted value, where no result
// is named by the form itself. "Convert the Gray
// code 1100 to binary" names the form converted from.
const OutputSpec* converted_result(const PlacerState& s) {
    if (s.words.asked_head_forms.empty()) return nullptr;
    const bool converts = std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& input) {
        if (input.type != InputType::Choice) return false;
        const auto placed = std::ranges::find(s.reading.inputs, input.symbol, &NamedInput::name);
        if (placed == s.reading.inputs.end() || placed->value.kind() != InputValue::Kind::Text) return false;
        const auto choice = std::ranges::find(input.choices, placed->value.as_text());
        if (choice == input.choices.end()) return false;
        const auto& runs =
            input_texts(s, input).choice_runs[static_cast<std::size_t>(choice - input.choices.begin())];
        return std::ranges::any_of(runs, [&](const std::vector<std::string>& run) {
            return run.size() == 2 && run[0] == "to" && holds(s.words.asked_head_forms, run[1]) &&
                   says_converted_to(s.words, run[1]);
        });
    });
    if (!converts) return nullptr;
    for (std::size_t i = 0; i < s.procedure.outputs.size(); ++i)
        if (holds(s.texts.outputs[i].meaning_words, "converted")) return &s.procedure.outputs[i];
    return nullptr;
}

// "Find its response at 100 Hz": an asked quantity whose words are all the capability's keywords asks
// for what it gives.
// "Solve the mesh equations with ...", "Find the two's complement of -12": so does one whose asked words
// are the capability's name's.
bool asks_by_keywords(const PlacerState& s) {
    const NounPhrase& phrase = s.words.asked_phrase;
    const WordSet& keywords = s.texts.keyword_words;
    bool any = false;
    for (std::size_t k = 0; k < phrase.head.size(); ++k) {
        const std::string& w = s.words.asked_head_forms[k];
        if (!is_plain_word(w)) continue;
        if (!keywords.contains(w) && !holds(s.texts.name_words, w)) return false;
        any = true;
    }
    return any;
}

}  // namespace

namespace {

// "the magnitude in dB", "the current in mA": the one result of the asked word that is given in the
// unit named after "in" ("magnitude_db", "20 log10 |G(jw)| in decibels").
const OutputSpec* output_in_unit(const PlacerState& s) {
    const std::optional<std::string>& head = s.words.request.head_word;
    if (!head || !s.reading.target) return nullptr;
    const std::size_t end = std::min(s.words.request.end, s.tokens.size());
    for (std::size_t i = s.words.request.first + 1; i + 1 < end; ++i) {
        if (s.tokens[i].kind == TokenKind::Number) return nullptr;
        if (s.tokens[i].lower != "in"sv || s.tokens[i + 1].kind != TokenKind::Word) continue;
        const std::string& unit = s.words.normal_forms[i + 1];
        const OutputSpec* found = nullptr;
        for (std::size_t k = 0; k < s.procedure.outputs.size(); ++k) {
            const WordSet& words = s.texts.outputs[k].all_words;
            if (!words.contains(unit) || !words.contains(*head)) continue;
            if (found != nullptr) return nullptr;
            found = &s.procedure.outputs[k];
        }
        return found;
    }
    return nullptr;
}

}  // namespace

void check_target(PlacerState& s) {
    // "Convert 3 + j4 to polar form", "Three resistors ... in series.": the operation says what is
    // wanted, all that it gives, when no quantity is asked.
    if (const std::optional<std::string> named = operation_output(s)) {
        s.reading.target = named;
        return;
    }
    if (const OutputSpec* minimal = minimised_output(s)) {
        s.reading.target = minimal->symbol;
        return;
    }
    if (says_operation(s) && s.words.request.asked.empty()) return;
    // The component named by its value says which of the results it is.
    if (s.referred_target) {
        s.reading.target = s.referred_target;
        return;
    }
    s.reading.target = infer_target_or_further(s.words.request, s.procedure, s.texts);
    if (const OutputSpec* in_unit = output_in_unit(s)) s.reading.target = in_unit->symbol;
    if (const OutputSpec* yes_or_no = yes_or_no_output(s)) s.reading.target = yes_or_no->symbol;
    if (!s.reading.target)
        if (const OutputSpec* generic = generic_symbol_output(s)) s.reading.target = generic->symbol;
    // "find i(t) at t = 0.5 s": the result of that symbol, though "i" is no word that names one.
    if (!s.reading.target)
        for (std::size_t k = 0; k < s.procedure.outputs.size(); ++k)
            if (written_of_time(s, s.texts.outputs[k].symbol_lower)) {
                s.reading.target = s.procedure.outputs[k].symbol;
                break;
            }
    if (const OutputSpec* converted = converted_result(s)) s.reading.target = converted->symbol;
    if (!s.reading.target)
        if (const OutputSpec* named = output_named_as(s)) s.reading.target = named->symbol;
    if (!s.reading.target) {
        if (says_operation(s) || asks_by_keywords(s)) return;
        add_doubt(s, "the question does not name a result this capability gives");
        return;
    }
    const OutputSpec* output = target_output(s);
    if (output == nullptr) return;
    if (const std::optional<std::string> other = other_compound(s, *output)) {
        add_doubt(s, joined({"the result is the '", *other, "' one, which the question does not say"}));
        return;
    }
    // "Find the code": the asked word is the result's own symbol, which says which one.
    if (s.words.request.head_word == output_texts(s, *output).symbol_word || yes_or_no_output(s) == output)
        return;
    // The last head word is the quantity ("current"); the words before it say which one, and the question
    // must too.
    const NounPhrase& phrase = output_texts(s, *output).meaning_phrase;
    // With no other result of the same quantity there is no "which one" to say: "the total
    // resistance" asks for the one resistance a series combination gives, its "equivalent" one.
    if (phrase.head.empty() || !shares_quantity(s, *output, phrase.head.back())) return;
    std::vector<std::string> pieces;
    for (std::size_t i = 0; i + 1 < phrase.head.size(); ++i)
        for (std::string& piece : hyphen_parts(phrase.head[i])) pieces.push_back(std::move(piece));
    // A word that every other result of the quantity carries too tells none of them apart:
    // "maximum overshoot in percent" and "maximum overshoot as a fraction" differ in the rest.
    std::erase_if(pieces, [&](const std::string& piece) {
        return said_by_every_other(s, *output, phrase.head.back(), piece);
    });
    const std::optional<std::string> word = first_specific_word(pieces, s.words.normalised_set);
    if (!word) return;
    // Power said without a kind is the real power: "the total power".
    if (*word == "real" && phrase.head.back() == "power") return;
    // "Convert 20∠45° to rectangular form" wants both parts, which the answer gives.
    if (says_operation(s)) {
        s.reading.target.reset();
        return;
    }
    add_doubt(s, joined({"the result is the '", written_word(*word, pack_text_tokens(output->meaning), true),
                         "' one, which the question does not say"}));
}

void check_mentions(PlacerState& s) {
    const std::size_t e = s.texts.entry;
    if (e == s.index.entries.size()) return;
    std::optional<std::string> word = unmentioned_symbol(s, e);
    if (!word) word = unmentioned_request_word(s, e);
    if (word) add_doubt(s, unmentioned(*word));
}

namespace {

// The k-th sibling of the procedure, by the place the index found for its key.
const Procedure* sibling_of(const PlacerState& s, std::size_t k) {
    const std::size_t place = s.texts.sibling_places[k];
    if (place < s.pack.procedures.size() && s.pack.procedures[place].key == s.texts.siblings[k])
        return &s.pack.procedures[place];
    return procedure_of(s.index, s.pack, s.texts.siblings[k]);
}

}  // namespace

void check_siblings(PlacerState& s) {
    const std::vector<std::string>& keys = s.texts.siblings;
    if (keys.size() < 2) return;
    const QuestionWords& q = s.words;
    const std::vector<NounTerm>& mine = s.texts.name_terms;
    const bool named = s.operation_named;
    const bool minimising = minimised_output(s) != nullptr;
    // "Find the canonical SOP of F = A + B'": a value written in a form only this capability reads.
    std::vector<std::string_view> written_forms;
    for (const InputSpec& input : s.procedure.inputs)
        if (!input.written_as.empty() &&
            std::ranges::find(s.reading.inputs, input.symbol, &NamedInput::name) != s.reading.inputs.end())
            written_forms.push_back(input.written_as);
    std::optional<std::string> converted = converted_output(s);
    if (converted) converted = ascii_lower(*converted);
    // "the short-circuit current": the asked words name the result by a word of its own meaning, which
    // tells this capability from a sibling none of whose results has it.
    std::vector<std::string> own_result_words;
    if (const OutputSpec* asked_output = target_output(s)) {
        const WordSet& meaning = output_texts(s, *asked_output).meaning_set;
        const auto keep = [&](const std::string& piece) {
            if (utf8_length(piece) >= 4 && meaning.contains(piece) && !s.texts.named_words.contains(piece))
                own_result_words.push_back(piece);
        };
        // Most asked words are written in one piece: only a hyphenated one is parted.
        for (const std::string& w : s.words.asked_head_forms) {
            if (w.find('-') == std::string::npos) {
                keep(w);
                continue;
            }
            for (const std::string& piece : hyphen_parts(w)) keep(piece);
        }
    }
    // "0.7 V1 - 0.2 V2 = 3, ...": equations written in voltages tell node equations from mesh ones, whose
    // unknowns are currents.
    const std::string_view unknowns_kind = s.equation_unknowns == "v"   ? "voltage"
                                           : s.equation_unknowns == "i" ? "current"
                                                                        : "";
    const auto gives_kind = [](const Procedure& p, std::string_view kind) {
        return std::ranges::any_of(p.outputs, [&](const OutputSpec& o) { return o.kind == kind; });
    };
    // "Find VTh and RTh": a result asked by its own symbol tells this capability from a sibling that
    // gives no result of that symbol, as its name would.
    const OutputSpec* by_symbol = target_output(s);
    if (by_symbol != nullptr && !asks_by_exact_symbol(s, *by_symbol)) by_symbol = nullptr;
    // "the characteristic equation": a keyword phrase of this capability said whole, which tells it
    // from a sibling that does not list it.
    std::vector<const std::string*> said_keywords;
    const std::vector<std::string>& keywords = s.procedure.keywords;
    const bool phrased = s.texts.keyword_phrases.size() == keywords.size();
    for (std::size_t k = 0; k < keywords.size(); ++k)
        if (keywords[k].find(' ') != std::string::npos &&
            says_run(q, phrased ? s.texts.keyword_phrases[k] : phrase_words(keywords[k])))
            said_keywords.push_back(&keywords[k]);
    // "R1 = 47 ohms and R2 = 68 ohms in series": a unit written says its quantity, as "resistance" would.
    const auto unit_says = [&](const std::string& term) {
        return std::ranges::any_of(q.units, [&](const auto& placed) {
            const Dimension& d = placed.second.unit.dimension;
            // The kind's name first: it rules out all kinds but one, each dimension being a dozen numbers.
            return d != Dimension{} && std::ranges::any_of(s.pack.kinds, [&](const auto& kind) {
                       return kind.second.name == term && kind.second.dimension == d;
                   });
        });
    };
    // Read with the index: the differences from each sibling of the index's pack.
    const bool read = s.texts.sibling_differences.size() == keys.size() &&
                      s.texts.sibling_places.size() == keys.size() &&
                      s.index.procedure_keys.size() == s.pack.procedures.size();
    std::size_t examined = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string& key = keys[k];
        if (key == s.procedure.key) continue;
        if (examined++ == siblings_max) return;
        const Procedure* sibling = read ? sibling_of(s, k) : find_procedure(s.pack.procedures, key);
        if (sibling == nullptr) continue;
        const ProcedureTexts& theirs = texts_of(s.index, s.pack, *sibling);
        // The operation said tells the two apart: "equivalent to" is no evaluation.
        if (named && !says_operation_of(s, *sibling, theirs)) continue;
        if (std::ranges::any_of(written_forms, [&](std::string_view form) {
                return std::ranges::find(sibling->inputs, form, &InputSpec::written_as) ==
                       sibling->inputs.end();
            }))
            continue;
        // "Represent 100 in binary": so does the form converted to, where the sibling gives no such result.
        if (converted && std::ranges::none_of(theirs.outputs, [&](const OutputTexts& t) {
                return t.symbol_lower == *converted;
            }))
            continue;
        if (std::ranges::any_of(said_keywords, [&](const std::string* keyword) {
                return std::ranges::find(sibling->keywords, *keyword) == sibling->keywords.end();
            }))
            continue;
        if (std::ranges::any_of(own_result_words, [&](const std::string& piece) {
                return std::ranges::none_of(
                    theirs.outputs, [&](const OutputTexts& t) { return t.all_words.contains(piece); });
            }))
            continue;
        if (!unknowns_kind.empty() && gives_kind(s.procedure, unknowns_kind) &&
            !gives_kind(*sibling, unknowns_kind))
            continue;
        if (by_symbol != nullptr && std::ranges::none_of(theirs.outputs, [&](const OutputTexts& t) {
                return t.symbol_lower == output_texts(s, *by_symbol).symbol_lower;
            }))
            continue;
        // "Simplify ...": so does the verb of minimising, where only this capability gives a minimal form.
        if (minimising && std::ranges::none_of(theirs.outputs, [](const OutputTexts& t) {
                return holds(t.symbol_pieces, "minimal");
            }))
            continue;
        const std::optional<std::string> term =
            read ? unsaid_difference(s.texts.sibling_differences[k], q)
                 : unsaid_difference(name_term_difference(mine, theirs.name_term_words), q);
        if (term && !unit_says(*term)) {
            add_doubt(s,
                      joined({"the question does not say '", written_word(*term, s.texts.name_tokens, true),
                              "', which tells this capability from ", sibling->name}));
            return;
        }
    }
}

// "A non-inverting amplifier ...": a word of this capability's name that the question writes after
// "non-" names what the question is not about, where the name says no "non" of its own.
void check_negated_name(PlacerState& s) {
    if (s.words.hyphened.size() == 0) return;
    const std::vector<QuestionToken>& name = s.texts.name_tokens;
    if (std::ranges::any_of(name, [](const QuestionToken& t) { return t.lower.starts_with("non"); })) return;
    std::string negated;
    for (const QuestionToken& t : name) {
        if (t.kind != TokenKind::Word) continue;
        negated.assign("non-").append(t.lower);
        if (!s.words.hyphened.contains(negated)) continue;
        add_doubt(s, joined({"the question says '", written_word(negated, s.tokens, true),
                             "', which is not this capability"}));
        return;
    }
}

void check_asked_phrase(PlacerState& s) {
    const NounPhrase& phrase = s.words.asked_phrase;
    // "Minimise F = Σm(...)": the verb asks for the minimal form.
    if (phrase.head.empty() && !says_operation(s) && minimised_output(s) == nullptr &&
        !(s.reading.target && yes_or_no_output(s) == target_output(s)))
        add_doubt(s, "the question does not say which quantity it asks for");
    const WordSet& asked = s.words.asked_specific;
    const OutputSpec* output = target_output(s);
    if (s.reading.target) {
        const std::size_t overlap =
            output == nullptr ? 0 : shared_word_count(asked, output_texts(s, *output).named_words);
        // At most placement_score_bound, which the reader relies on to leave out hopeless readings.
        s.reading.placement_score = static_cast<float>(overlap);
        if (*s.reading.target == s.procedure.primary) s.reading.placement_score += primary_bonus;
        // "the steady-state error for a unit step input": what follows "for" is the condition given.
        const WordSet& named = s.words.complement_is_condition ? s.words.head_specific : asked;
        // "Decode the two's complement pattern 1001": what the operation works on is named, not asked.
        // Of the inputs the asked words name, the one they name most is the one asked: "the secondary
        // turns" shares "turns" with the primary turns too.
        const InputSpec* asked_input = nullptr;
        std::size_t most = overlap;
        for (const InputSpec& input : says_operation(s) ? std::span<const InputSpec>{} : s.procedure.inputs) {
            if (named_before_its_symbol(s, input)) continue;
            // "the gain of an RC low-pass filter": the kind a choice names is what the result is of.
            const WordSet& of_input = input.type == InputType::Choice ? s.words.head_specific : named;
            // "the bridge output voltage": a word of the capability's name says what it is, not which input;
            // "the resolution of a 12-bit ADC": the word that names the result so is the result's.
            const WordSet& input_words = input_texts(s, input).words;
            // "the transfer function C(s)/R(s)": a word read as a written value is no input asked.
            const auto shared =
                static_cast<std::size_t>(std::ranges::count_if(of_input, [&](const std::string& w) {
                    return input_words.contains(w) && !s.written_words.contains(w) &&
                           std::ranges::find(s.texts.name_words, w) == s.texts.name_words.end() &&
                           !names_target_so(s, w);
                }));
            if (shared <= most) continue;
            asked_input = &input;
            most = shared;
        }
        if (asked_input != nullptr)
            add_doubt(s, joined({"the asked quantity is the input ", asked_input->symbol}));
    }
    // "Convert a star network ... to a delta": the operation, not the first noun, is what is asked;
    // "Simplify the expression ...": the minimal form that the verb asks.
    if ((!s.reading.target || minimised_output(s) != nullptr) && says_operation(s)) return;
    if (output != nullptr && yes_or_no_output(s) == output) return;  // the asked words are the question's
    check_asked_words(s, output);
}

// "a series circuit containing a 5 ohm resistor", "made of a 20 kilohm resistor": what follows lists the
// parts given, as "with" does;
// so does what says how the circuit is fed: "a DC motor supplied at 36 V, with R = 1.5 Ω".
bool is_part_listing(std::string_view piece) {
    constexpr std::string_view listing[] = {"containing", "comprising", "consisting", "having",  "including",
                                            "made",       "supplied",   "fed",        "powered", "driven"};
    return is_one_of(listing, piece);
}

// "voltage" of an input of the kind "voltage", "frequency" of "angular_frequency".
bool names_kind(std::string_view kind, std::string_view piece) {
    for (std::size_t from = 0; from <= kind.size();) {
        const std::size_t to = std::min(kind.find('_', from), kind.size());
        if (normalise_word(kind.substr(from, to - from)) == piece) return true;
        from = to + 1;
    }
    return false;
}

void check_result_words(PlacerState& s) {
    const NounPhrase& phrase = s.words.asked_phrase;
    if (phrase.complement.empty()) return;
    // The capability's own result words, and the others besides.
    const WordSet& results = s.texts.result_words;
    std::optional<std::vector<std::string_view>> others;
    for (const std::string& piece : s.words.complement_pieces) {
        // "the minterms m(1, 3, 5, 7)": a letter alone names no result.
        if (utf8_length(piece) < 2 || !is_plain_word(piece) || results.contains(piece) || is_qualifier(piece))
            continue;
        if (!others) others = other_result_words(s);
        if (std::ranges::find(*others, piece) != others->end() ||
            begins_a_word(s.texts.sorted_result_words, piece) || begins_a_word(*others, piece) ||
            s.written_words.contains(piece))
            continue;
        // "for V = 230∠0° V", "of C1 = 10 µF and C2 = 20 µF": an input's own symbol, or an entry of a
        // list's, says what it is given, not asked.
        // "the voltage of a first-order circuit", "the time for the voltage to reach 6 V": a word of the
        // capability's name or topic, or of what an input is, says what the result is of.
        if (is_part_listing(piece)) return;
        if (s.texts.named_words.contains(piece) || is_family_word(s, piece) ||
            std::ranges::any_of(s.procedure.inputs, [&](const InputSpec& input) {
                const InputTexts& texts = input_texts(s, input);
                return texts.symbol_lower == piece || names_list_entry(s, input, piece) ||
                       texts.kind_words.contains(piece) || names_kind(input.kind, piece);
            }))
            continue;
        // "the current in mA": a piece of the asked result's own symbol, I_mA.
        if (piece_describes_given(s, piece) || is_target_piece(s, piece) || in_result_initialism(s, piece) ||
            says_capability_word_alike(s, target_output(s), piece))
            continue;
        add_doubt(s, joined({"the question asks about a result of '", written_in_question(s, piece),
                             "', which this capability does not name"}));
        return;
    }
}

namespace {

bool is_input_symbol(const PlacerState& s, std::string_view text) {
    return std::ranges::any_of(s.procedure.inputs,
                               [&](const InputSpec& input) { return input.symbol == text; });
}

// "x' = Ax + Bu", "y = Cx + Du": a term is an input's symbol times a one-letter signal.
bool is_signal_term(const PlacerState& s, const QuestionToken& t) {
    return t.kind == TokenKind::Word && t.text.size() >= 2 && t.text.back() >= 'a' && t.text.back() <= 'z' &&
           is_input_symbol(s, std::string_view(t.text).substr(0, t.text.size() - 1));
}

// The model's equations written in its own symbols name what is given, no value and no operation:
// "x' = Ax + Bu, y = Cx + Du". Each equation is one signal, "=" and terms joined by "+".
void use_model_equations(PlacerState& s) {
    // Only a model given by its matrices is written so: most capabilities are passed at a look.
    if (std::ranges::none_of(s.procedure.inputs,
                             [](const InputSpec& input) { return input.type == InputType::Matrix; }))
        return;
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Word || t[i].text.size() != 1) continue;
        const std::size_t equals = t[i + 1].text == "'"sv && !t[i + 1].space_before ? i + 2 : i + 1;
        if (equals + 1 >= t.size() || t[equals].text != "="sv || !is_signal_term(s, t[equals + 1])) continue;
        std::size_t end = equals + 2;
        while (end + 1 < t.size() && t[end].text == "+"sv && is_signal_term(s, t[end + 1])) end += 2;
        for (std::size_t k = i; k < end; ++k) s.used_tokens[k] = true;
        s.written_words.insert(t[i].lower);
        i = end - 1;
    }
}

// "the transfer function Y(s)/U(s)": the ratio of two transforms names the transfer function asked, of
// a capability that gives one.
void use_transform_ratio(PlacerState& s) {
    if (!s.texts.named_words.contains("transfer")) return;
    const std::vector<QuestionToken>& t = s.tokens;
    const auto is_transform = [&](std::size_t i) {
        return i + 3 < t.size() && t[i].kind == TokenKind::Word && utf8_length(t[i].text) <= 3 &&
               t[i + 1].text == "("sv && t[i + 2].lower == "s"sv && t[i + 3].text == ")"sv;
    };
    for (std::size_t i = 0; i + 8 < t.size(); ++i) {
        if (!is_transform(i) || t[i + 4].text != "/"sv || !is_transform(i + 5)) continue;
        for (std::size_t k = i; k < i + 9; ++k) s.used_tokens[k] = true;
        s.written_words.insert(t[i].lower);
        s.written_words.insert(t[i + 5].lower);
        return;
    }
}

// Whether a result's meaning writes the level as a whole number ("2%" in "exact 2% settling time", not
// in "12%").
bool result_meaning_writes(const Procedure& procedure, std::string_view written) {
    return std::ranges::any_of(procedure.outputs, [&](const OutputSpec& o) {
        const std::size_t at = o.meaning.find(written);
        return at != std::string::npos &&
               (at == 0 || (!ascii_is_digit(o.meaning[at - 1]) && o.meaning[at - 1] != '.'));
    });
}

// "the 2% settling time", "the 10% to 90% rise time": a percentage that a result's meaning writes is
// part of that result's name, no value given.
void use_result_percents(PlacerState& s) {
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Number || t[i + 1].text != "%" || s.used_tokens[i]) continue;
        const std::string written = t[i].text + "%";
        if (!result_meaning_writes(s.procedure, written)) continue;
        s.used_tokens[i] = true;
        s.used_tokens[i + 1] = true;
    }
}

// "the -3 dB frequency", "the 3-dB cutoff": a level in decibels that a result's meaning writes names
// that result, no value given.
void use_result_decibels(PlacerState& s) {
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i].kind != TokenKind::Number || s.used_tokens[i]) continue;
        const std::size_t unit = t[i + 1].text == "-"sv && !t[i + 1].space_before ? i + 2 : i + 1;
        if (unit >= t.size() || t[unit].lower != "db"sv) continue;
        const std::string_view level = std::string_view(t[i].text).starts_with('-')
                                           ? std::string_view(t[i].text).substr(1)
                                           : std::string_view(t[i].text);
        const std::string written = std::string(level) + " dB";
        if (!result_meaning_writes(s.procedure, written)) continue;
        for (std::size_t k = i; k <= unit; ++k) s.used_tokens[k] = true;
    }
}

}  // namespace

float placement_score_bound(const QuestionWords& words, const ProcedureTexts& texts) {
    // check_asked_phrase: the asked words that the target result's words share, and the bonus of the
    // primary result.
    std::size_t most = 0;
    for (const OutputTexts& output : texts.outputs)
        most = std::max(most, shared_word_count(words.asked_specific, output.named_words));
    return static_cast<float>(most) + primary_bonus;
}

CandidateReading place_values(const ReadingIndex& index, const Pack& pack, const Procedure& procedure,
                              const std::vector<QuestionToken>& tokens) {
    return place_values(index, pack, procedure, tokens, question_words_of(tokens, &index));
}

CandidateReading place_values(const ReadingIndex& index, const Pack& pack, const Procedure& procedure,
                              const std::vector<QuestionToken>& tokens, const QuestionWords& words,
                              const NamedOperations* named) {
    PlacerState s{index,     pack,
                  procedure, tokens,
                  words,     texts_of(index, pack, procedure),
                  named,     TokenFlags(tokens.size(), 0)};
    s.reading.key = procedure.key;
    s.rare_word_threshold = std::log(static_cast<float>(index.entries.size()) / 15.0f + 1.0f);
    place_written_values(s);
    place_written_sinusoid(s);
    use_model_equations(s);
    place_state_equations(s);
    use_transform_ratio(s);
    use_result_percents(s);
    use_result_decibels(s);
    place_impedance_parts(s);
    place_linear_equations(s);
    place_turns_ratio(s);
    place_time_constant_components(s);
    place_initial_output(s);
    place_ruled_out_inputs(s);
    place_zero_and_pole(s);
    place_second_order_form(s);
    place_phase_from_power_factor(s);
    if (tokens.size() > 2) place_assignments(s);
    place_paired_lists(s);
    place_lists(s);
    place_repeated_values(s);
    place_referred_values(s);
    place_function_arguments(s);
    place_numbers(s);
    place_choices(s);
    place_choice_of_asked_alternative(s);
    collect_reading(s);
    // "Inverting amplifier gain and output": the question says the name by its last head word it says,
    // "an inverting amplifier" by "amplifier".
    const std::vector<std::string>& name_head = s.texts.name_head_words;
    const auto said =
        std::ranges::find_if(name_head.rbegin(), name_head.rend(),
                             [&](const std::string& word) { return s.words.normalised_set.contains(word); });
    if (said != name_head.rend()) s.reading.said_name = *said;
    s.operation_named = says_operation_of(s, procedure, s.texts);
    s.operation_said = s.operation_named || opens_with_name_verb(s);
    check_target(s);
    // A reading that still lacks an input may lack the very one the user gave as a setting.
    if (s.reading.target && s.reading.needs.empty()) s.reading.unplaced -= setting_values(s);
    check_mentions(s);
    check_siblings(s);
    check_negated_name(s);
    check_asked_phrase(s);
    check_result_words(s);
    check_rms_for_peak(s);
    return std::move(s.reading);
}

}  // namespace tn
