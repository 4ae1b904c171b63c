// Reading one question against one procedure: which stated value goes on
// which input, which inputs stay empty, which values found no input, what the
// question asks for and what makes the reading doubtful. Stages 1-5 place the
// values (stated_values.cpp, with the values written inline in written_values.cpp),
// stages 6-10 check the reading (reading_checks.cpp).
#pragma once
#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/candidate_reading.hpp"
#include "ask/question_words.hpp"
#include "search/capability_scoring.hpp"
#include "search/question_tokens.hpp"

namespace tn {

struct InputSpec;
struct InputTexts;
struct NamedOperations;
struct OutputSpec;
struct OutputTexts;
struct Pack;
struct Procedure;
struct ProcedureTexts;
struct ReadingIndex;

// The reading's placement_score is set; its score is left for the caller. words: the tokens' own;
// named: the operations those words say (named_operations of this index and pack), where read.
CandidateReading place_values(const ReadingIndex& index, const Pack& pack, const Procedure& procedure,
                              const std::vector<QuestionToken>& tokens, const QuestionWords& words,
                              const NamedOperations* named = nullptr);
CandidateReading place_values(const ReadingIndex& index, const Pack& pack, const Procedure& procedure,
                              const std::vector<QuestionToken>& tokens);
// The largest placement_score that place_values gives a reading with these words of the procedure
// that has these texts.
float placement_score_bound(const QuestionWords& words, const ProcedureTexts& texts);

// What the stages share while one question is read against one procedure.
struct PlacerState {
    const ReadingIndex& index;
    const Pack& pack;
    const Procedure& procedure;
    const std::vector<QuestionToken>& tokens;
    const QuestionWords& words;
    const ProcedureTexts& texts;             // the procedure's own, from the index
    const NamedOperations* named = nullptr;  // the operations the question says, where read
    TokenFlags used_tokens;
    std::map<std::string, InputValue, std::less<>> placed_values{};
    CandidateReading reading{};
    float rare_word_threshold = 0.0f;  // ln(N / 15 + 1): a word that at most 15 capabilities use
    // The result asked of a component that the request names by its stated value.
    std::optional<std::string> referred_target{};
    // The letters of the unknowns of the equations written out and placed ("v" of V1, V2): what they are.
    std::string equation_unknowns{};
    // The words of the operations said, once asked for: a few, looked for in turn.
    std::optional<std::vector<std::string>> operation_words{};
    // The question says one of the procedure's operations; or that, or opens with its name's verb.
    // Read once, before the checks, which ask it often.
    bool operation_named = false;
    bool operation_said = false;
    // The words of a value written inline ("R1" of a netlist): a value given, never a result asked.
    WordSet written_words{};
    // The places of the numbers with a unit that no input took, counted among the unplaced values.
    std::vector<std::size_t> left_over{};
};

void add_doubt(PlacerState& s, std::string doubt);
// A word the reader holds in its normal form, as the question writes it: a doubt quotes the user's word.
std::string written_in_question(const PlacerState& s, std::string_view read);
// read_unit_tokens(s.tokens, p), read once per question after a number.
std::optional<UnitReading> unit_after(const PlacerState& s, std::size_t p);
// The same after the Number token at p, as the question's own reading; none without a unit.
const UnitReading* unit_of_number(const PlacerState& s, std::size_t p);
// The texts of one of the procedure's inputs and outputs.
const InputTexts& input_texts(const PlacerState& s, const InputSpec& input);
const OutputTexts& output_texts(const PlacerState& s, const OutputSpec& output);
// "r1" of a list input "R": a numbered symbol of a list's own symbol names one of its entries.
bool names_list_entry(const PlacerState& s, const InputSpec& input, std::string_view lower);

// Stages
void place_assignments(PlacerState& s);
void place_written_values(PlacerState& s);
// "an impedance of 6 + j8 Ω per phase": an impedance in ohms gives its real part to the input of
// resistance and its imaginary part to the input of reactance.
void place_impedance_parts(PlacerState& s);
void place_polynomials(PlacerState& s);
// "0.6 V1 - 0.2 V2 = 4 and -0.2 V1 + 0.5 V2 = 1": a square linear system written out is the matrix and
// the vector of a capability that takes one of each.
void place_linear_equations(PlacerState& s);
// The value written at p for the input: a number with its unit, a list, a matrix as control texts write it.
std::optional<InputValue> assigned_value(PlacerState& s, const InputSpec& input, std::size_t p);
// "x' = [0 1; -3 -4]x + [0; 1]u, y = [1 0]x": the state equations written with their matrices give A, B,
// C and D, D being 0 where the output equation has no input term.
void place_state_equations(PlacerState& s);
// "a turns ratio of 20:1", "a 10:1 step-down transformer": the primary and the secondary turns.
void place_turns_ratio(PlacerState& s);
// "(s + 2)/(s + 20)": the zero and the pole of a first-order ratio, on the inputs meant as "zero ..."
// and "pole ...".
void place_zero_and_pole(PlacerState& s);
// "25/(s^2 + 4s + 25)": the damping ratio and natural frequency of the standard second-order form.
void place_second_order_form(PlacerState& s);
// "5 A at 240 V with a power factor of 0.8 lagging": the voltage's and the current's phase angles.
void place_phase_from_power_factor(PlacerState& s);
// The base of digits that no word names: a 0x, 0b or 0o prefix, else decimal when converted to another base.
void place_implied_base(PlacerState& s);
// "1 V through 10 kΩ and 2 V through 5 kΩ": two lists written pair by pair.
void place_paired_lists(PlacerState& s);
void place_lists(PlacerState& s);
// "the voltage across the 4.7 kohm resistor": that value is the input the asked result names.
void place_referred_values(PlacerState& s);
// "three 30 ohm resistors", "10 kohm each": one value for several inputs or list items.
void place_repeated_values(PlacerState& s);
// "two", "three" ... "six" as the count of the components a value is written for.
std::optional<std::size_t> count_word(std::string_view lower);
// The value at the Number token p written count times as a list of the capability's, in the unit its
// lists take (SI, or as written with the unit placed on its unit input); none where no list takes it.
std::optional<JsonValue> repeated_list_value(PlacerState& s, std::size_t p, std::size_t count);
// "a 10 uF capacitor charges through a 1 kohm resistor": the time constant stated by its components
// (R·C or L/R, exactly as written), and the initial and final values said in words ("initially
// uncharged", "from a 5 V source", "discharges"), for a capability that takes a time constant.
void place_time_constant_components(PlacerState& s);
// An output's value at t = 0 is its initial one; said to start from an uncharged capacitor, or from zero
// initial conditions, it starts at zero.
void place_initial_output(PlacerState& s);
// "an RC circuit", "a capacitor charges through a resistor": the words of a first-order transient,
// which names neither capacitor nor charging, added to the words the capabilities are scored by.
void add_first_order_words(const QuestionWords& words, std::vector<WordGroup>& groups);
// "v(t) = 170 sin(377t) V": one written sinusoid is a sine waveform of that peak.
void place_written_sinusoid(PlacerState& s);
void add_written_form_words(const std::vector<QuestionToken>& tokens, std::vector<WordGroup>& groups);
// "F(A,B,C) = ...": the count of the function's variables.
void place_function_arguments(PlacerState& s);
void place_numbers(PlacerState& s);
void place_choices(PlacerState& s);
// "the velocity error constant Kv": a result that lists one alternative per choice of an input says the
// choice by the alternative named.
void place_choice_of_asked_alternative(PlacerState& s);
// Of the numbers left over, those of a quantity that no input takes nor any result gives ("across a
// 100 V supply" of an impedance): the setting of the problem, which a reading that asks for a result of
// the capability and lacks no input may leave over.
std::size_t setting_values(const PlacerState& s);
void collect_reading(PlacerState& s);
void check_target(PlacerState& s);
void check_mentions(PlacerState& s);
void check_siblings(PlacerState& s);
void check_asked_phrase(PlacerState& s);
void check_result_words(PlacerState& s);
// "a 230 V rms sine wave": an rms value placed on an input meant as a peak is doubted.
void check_rms_for_peak(PlacerState& s);

// The normal forms of the question's words.
std::vector<std::string> normalised_question_words(const std::vector<QuestionToken>& tokens);

}  // namespace tn
