// The layouts of exam and homework sheets, each rewritten into the plain wording the reader reads,
// and the texts that look like them but are none, which keep their tokens.
#include <gtest/gtest.h>

#include <string>

#include "ask/sheet_layout.hpp"
#include "pack/pack.hpp"
#include "pack/procedure.hpp"

namespace tn {
namespace {

// A capability that takes R1 and gives a current in mA besides its current: "in mA" asks for that one.
Pack sheet_test_pack() {
    Pack pack;
    Procedure p;
    p.key = "divider";
    p.inputs.push_back(InputSpec{.symbol = "R1", .kind = "resistance"});
    p.outputs.push_back(OutputSpec{.symbol = "I", .kind = "current"});
    p.outputs.push_back(OutputSpec{.symbol = "I_mA", .kind = "number"});
    pack.procedures.push_back(std::move(p));
    return pack;
}

// The tokens' texts, a blank where one was typed before a token.
std::string laid_out(const std::string& question) {
    static const Pack pack = sheet_test_pack();
    std::vector<QuestionToken> tokens = tokenize_question(question);
    read_sheet_layout(tokens, pack);
    std::string out;
    for (const QuestionToken& t : tokens) {
        if (!out.empty() && t.space_before) out += ' ';
        out += t.text;
    }
    return out;
}

struct LayoutCase {
    const char* question;
    const char* read;
};

TEST(SheetLayout, IsReadAsThePlainWording) {
    const LayoutCase cases[] = {
        // A part's number before the question.
        {"1. A 5 V source.", "A 5 V source."},
        {"Problem 2: A 5 V source.", "A 5 V source."},
        {"Q3. A 5 V source.", "A 5 V source."},
        {"Exercise 4.2 A 5 V source.", "A 5 V source."},
        // Requests as sheets word them.
        {"Work out the current.", "Find the current."},
        {"Given: R1 = 5. Required: the current.", "Given: R1 = 5. Find: the current."},
        {"What digital code does the converter give?", "What is the digital code?"},
        {"Given:\nR1 = 5\nFind: the current.", "Given: R1 = 5. Find: the current."},
        // The precision and the unit the answer is wanted in.
        {"Find the current, correct to two decimal places.", "Find the current."},
        {"Find the time to 3 significant figures.", "Find the time."},
        {"Find the time (3 s.f.).", "Find the time."},
        {"Find the time to 2 d.p.", "Find the time."},
        {"Find the time in milliseconds.", "Find the time."},
        {"Find the frequency in kHz of the filter.", "Find the frequency of the filter."},
        {"Find the voltage at t = 5 ms, in volts.", "Find the voltage at t = 5 ms."},
        {"Find the power in kW drawn by the load.", "Find the power drawn by the load."},
        {"Find the time. Give your answer in microseconds.", "Find the time."},
        // The time of a value said by the event it follows.
        {"Find the voltage 2 ms after the switch is closed.", "Find the voltage after 2 ms."},
        {"the voltage 0.5 s after the supply has been switched on, if", "the voltage after 0.5 s, if"},
        // A value set off by commas; one value for each counted component.
        {"A resistor, 220 Ω, is in series with another resistor, 330 Ω.",
         "A 220 Ω resistor is in series with a 330 Ω resistor."},
        {"A supply feeds R1, 1 kΩ, and a load.", "A supply feeds R1 = 1 kΩ and a load."},
        {"Five resistors, each of 12 Ω, are in series.", "Five 12 Ω resistors are in series."},
        {"three lamps in series, each with a resistance of 4 Ω.", "three 4 Ω lamps in series."},
        // "whose ... is", the thing's doing after the asked words, an angle after a value's noun.
        {"an amplifier whose feedback resistor is 90 kΩ", "an amplifier with a feedback resistor of 90 kΩ"},
        {"Find the energy it stores.", "Find the energy."},
        {"A 120 V source at 30° feeds it.", "A 120 V at 30° source feeds it."},
        // The thing timed, the instant a switching starts the transient, a netlist in brackets.
        {"How long does it take a capacitor to charge?", "How long does a capacitor take to charge?"},
        {"How long does it take for the voltage to fall?", "How long does the voltage take to fall?"},
        {"The switch is closed at t = 0. Find v.", "The switch is closed. Find v."},
        {"At t = 0, the switch opens. Find v.", "the switch opens. Find v."},
        {"the circuit (V1 1 0 10; R1 1 2 2).", "the circuit: V1 1 0 10; R1 1 2 2."},
        {"It holds 1110. What value does this represent?", "It holds 1110. What is the value?"},
        // A swing from peak to peak is twice the peak.
        {"a peak-to-peak value of 20 V", "a peak value of 10 V"},
        {"a sine wave of 0.3 V peak to peak", "a sine wave of 0.15 V peak"},
        {"a 20 Vpp sine wave", "a 10 V peak sine wave"},
        // What a sheet prints beside the question.
        {"Find Vout. (Ans: 8 V)", "Find Vout."},
        {"Find Vout. [Ans. 8 V]", "Find Vout."},
        {"Find Vout. (4 marks)", "Find Vout."},
        {"Find Vout. [3]", "Find Vout."},
        {"Find Vout. Answer: 8 V", "Find Vout."},
        {"In the circuit of Fig. 2.3, R1 = 5.", "In the circuit, R1 = 5."},
        {"Refer to Figure 4a. Find Vout.", "Find Vout."},
        {"the circuit (see Fig. 3) has", "the circuit has"},
        {"A 741 op-amp has", "A op-amp has"},
        {"R1 = 1 kΩ ± 5%. Find the nominal voltage.", "R1 = 1 kΩ. Find the voltage."},
        {"Vin = 12 VDC and 230 Vrms", "Vin = 12 V DC and 230 V rms"},
        // A one-letter subscript of what is asked.
        {"Vin = 5. Find V_o.", "Vin = 5. Find Vo."},
        // A time counted in the time constant stated.
        {"a time constant of 2 ms. Find v after five time constants.",
         "a time constant of 2 ms. Find v after 10 ms."},
        {"τ = 1.5 ms. Find v at t = 3τ.", "τ = 1.5 ms. Find v at t = 4.5 ms."},
    };
    for (const LayoutCase& c : cases) EXPECT_EQ(laid_out(c.question), c.read) << c.question;
}

TEST(SheetLayout, LeavesWhatOnlyLooksLikeALayout) {
    const char* cases[] = {
        // A unit that a result is given in says which result; one of no dimension too.
        "Find the current in mA.",
        "Find the gain in dB.",
        "Find the overshoot in percent.",
        "Find the resonant frequency in rad/s.",
        // A subscript given a value, and one of more letters.
        "V_o = 5 V. Find the current.",
        "Find R_eq.",
        // No time constant stated, or one time constant, which would say its value twice.
        "R = 1 kΩ and C = 1 µF. Find v after five time constants.",
        "a time constant of 2 ms. Find v after one time constant.",
        // A value's own unit, and a word after "in".
        "Three 10 Ω resistors in series.",
        "Find the current in R1.",
        "Find the voltage in the circuit.",
        // Values of a list, and a value after a comma that is not set off.
        "Resistors of 100 Ω, 220 Ω and 470 Ω.",
        "In the circuit, 5 V is applied.",
        // A number that opens the question, a symbol like a part's number, an answer in a form.
        "12 V is applied.",
        "Q1 = 10 C.",
        "Find it. Give your answer in binary.",
        // No event after the time, and "each" of no counted components.
        "Find the voltage 2 ms after switching.",
        "inputs of 1 V and 2 V, each through a 10 kΩ resistor.",
        "Find the time it takes to charge.",
        // The time asked at the instant, a list in brackets, a thing that does what it is asked of.
        "Find the voltage at t = 0.",
        "Find the gain (in dB; at 1 kHz).",
        "What value does the ADC store?",
        // A list of values after a sentence, a number of a figure's own, a unit that ends in the letters.
        "Find the poles. [1, 2, 3] are the roots.",
        "the figure of merit is 5.",
        "Find the current at 50 Hz.",
        "A 12 V 100 mAh cell.",
    };
    for (const char* c : cases) EXPECT_EQ(laid_out(c), c);
}

}  // namespace
}  // namespace tn
