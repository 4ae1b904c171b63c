// Questions worded as textbooks and homework sheets word them, through ask_json as the ask
// box sends them. Each names the capability that answers it and the values it must give,
// computed by hand or with python3 from the circuit's formulas. A question the reader does
// not read yet may stay unsolved, but nothing is ever solved wrong: a SOLVED answer names the
// right capability with the right values. Questions that must not be answered (two
// resistances and no words to tell R1 from R2) come back NEEDS_INPUT or AMBIGUOUS.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ee/subject.hpp"
#include "json/json.hpp"
#include "tn/engine.hpp"

namespace {

enum class Read { solved, not_yet, refused };

struct TextbookQuestion {
    const char* question;
    const char* key;  // none for a question that must not be answered
    Read read;
    std::vector<std::pair<const char*, const char*>> values;  // output symbol, expected value text
};

const std::vector<TextbookQuestion> textbook_questions = {
    {"A 12 V supply feeds a voltage divider made of a 1 kohm resistor and a 2 kohm resistor. Find the output voltage.",
     nullptr,
     Read::refused,
     {}},
    {"Find the output voltage of a voltage divider with Vin = 9 V, R1 = 10 kohm and R2 = 4.7 kohm.",
     "voltage_divider",
     Read::solved,
     {{"Vout", "2.8775510204081636"}}},
    {"In a voltage divider, Vin = 24 V, R1 = 3.3 kohms and R2 = 6.8 kohms. Calculate the output voltage.",
     "voltage_divider",
     Read::not_yet,
     {{"Vout", "16.15841584158416"}}},
    {"A voltage divider has Vin = 5 V, R1 = 4k7 and R2 = 10k. What is the output voltage?",
     "voltage_divider",
     Read::not_yet,
     {{"Vout", "3.4013605442176873"}}},
    {"A voltage divider has Vin = twelve volts, R1 = 1 kohm and R2 = 2 kohm. Find Vout.",
     "voltage_divider",
     Read::not_yet,
     {{"Vout", "8.0"}}},
    {"Find the output of a voltage divider with Vin = 15 volts, R1 = 2 kilohms, R2 = 3 kilohms.",
     "voltage_divider",
     Read::not_yet,
     {{"Vout", "9.0"}}},
    {"A current of 6 A divides between two parallel resistors R1 = 4 ohm and R2 = 2 ohm. Find the current through R1.",
     "current_divider",
     Read::not_yet,
     {{"I1", "2.0"}, {"I2", "4.0"}}},
    {"A 10 mA current source feeds R1 = 1 kohm in parallel with R2 = 3 kohm. Use the current divider rule to find I1.",
     "current_divider",
     Read::not_yet,
     {{"I1", "0.0075"}, {"I2", "0.0025"}}},
    {"What is the equivalent resistance of 4.7 kohm and 10 kohm in parallel?",
     "parallel_resistance",
     Read::not_yet,
     {{"equivalent", "3197.2789115646256"}}},
    {"Three resistors of 100 ohm, 220 ohm and 330 ohm are connected in series. Find the total resistance.",
     "series_resistance",
     Read::not_yet,
     {{"equivalent", "650.0"}}},
    {"Find the total resistance of 100, 220 and 470 ohm resistors in series.",
     "series_resistance",
     Read::not_yet,
     {{"equivalent", "790.0"}}},
    {"Resistors of 10 ohm, 20 ohm and 30 ohm are connected in parallel. Find the equivalent resistance.",
     "parallel_resistance",
     Read::not_yet,
     {{"equivalent", "5.454545454545454"}}},
    {"Two resistors, 6 ohms and 3 ohms, are connected in parallel. What is their combined resistance?",
     "parallel_resistance",
     Read::not_yet,
     {{"equivalent", "2.0"}}},
    {"Find the equivalent resistance of 1 kohm, 2.2 kohm and 3.3 kohm in series.",
     "series_resistance",
     Read::not_yet,
     {{"equivalent", "6500.0"}}},
    {"Find the equivalent resistance of 11 + (20 || 30) ohm.",
     "resistor_network",
     Read::not_yet,
     {{"equivalent", "23.0"}}},
    {"Find the total inductance of 10 mH, 20 mH and 30 mH inductors in series.",
     "series_inductance",
     Read::not_yet,
     {{"equivalent", "60.0"}}},
    {"Capacitors of 10 uF, 22 uF and 47 uF are connected in parallel. Find the total capacitance.",
     "parallel_capacitance",
     Read::not_yet,
     {{"equivalent", "79.0"}}},
    {"Find the equivalent capacitance of a 4 uF and a 12 uF capacitor in series.",
     "series_capacitance",
     Read::not_yet,
     {{"equivalent", "3.0"}}},
    {"A Thevenin source of Vth = 12 V and Rth = 6 ohm drives a load. Find the maximum power that can be delivered to the load.",
     "max_power_transfer",
     Read::not_yet,
     {{"RL", "6.0"}, {"Pmax", "6.0"}}},
    {"A source has an open-circuit voltage of 20 V and an internal resistance of 50 ohm. What load resistance gives maximum power transfer, and what is that power?",
     "max_power_transfer",
     Read::not_yet,
     {{"RL", "50.0"}, {"Pmax", "2.0"}}},
    {"Convert a wye network with Ra = 10 ohm, Rb = 20 ohm and Rc = 30 ohm into its delta equivalent.",
     "wye_to_delta",
     Read::not_yet,
     {{"Rab", "36.666666666666664"}, {"Rbc", "110.0"}, {"Rca", "55.0"}}},
    {"Convert a delta with Rab = 30 ohm, Rbc = 60 ohm and Rca = 90 ohm to an equivalent star.",
     "delta_to_wye",
     Read::not_yet,
     {{"Ra", "15.0"}, {"Rb", "10.0"}, {"Rc", "30.0"}}},
    {"A Wheatstone bridge has Vs = 10 V, R1 = 100 ohm, R2 = 200 ohm, R3 = 300 ohm and R4 = 600 ohm. Find the output voltage.",
     "wheatstone_bridge",
     Read::solved,
     {{"Vout", "0.0"}}},
    {"Find the node voltages of the circuit: V1 1 0 10; R1 1 2 1000; R2 2 0 2000.",
     "dc_node_voltages",
     Read::not_yet,
     {{"power_delivered", "0.03333333333333333"}}},
    {"Find the Thevenin equivalent between nodes 2 and 0 of the circuit: V1 1 0 12; R1 1 2 4; R2 2 0 12.",
     "thevenin_equivalent",
     Read::not_yet,
     {{"Vth", "9.0"}, {"Rth", "3.0"}}},
    {"Find the Norton equivalent between nodes 2 and 0 of the circuit: V1 1 0 12; R1 1 2 4; R2 2 0 12.",
     "norton_equivalent",
     Read::not_yet,
     {{"In", "3.0"}, {"Rn", "3.0"}}},
    {"A 9-V battery feeds a 330-ohm resistor in series with a 1-kohm resistor. What is the total resistance?",
     "series_resistance",
     Read::not_yet,
     {{"equivalent", "1330.0"}}},
    {"What is the equivalent resistance of two resistors, R1 = 1 kohm and R2 = 2 kohm?",
     nullptr,
     Read::refused,
     {}},
    {"Find the energy stored in a 50 mH inductor carrying 2 A.",
     "inductor_energy",
     Read::solved,
     {{"energy", "0.1"}}},
    {"A 200 mH coil carries a current of 3 A. How much energy is stored in its magnetic field?",
     "inductor_energy",
     Read::solved,
     {{"energy", "0.9"}}},
    {"Calculate the energy stored in an inductor of 10 H when the current is 0.5 A.",
     "inductor_energy",
     Read::solved,
     {{"energy", "1.25"}}},
    {"What is the energy stored in a 4.7-mH inductor carrying 1.5 amps?",
     "inductor_energy",
     Read::solved,
     {{"energy", "0.0052875000000000005"}}},
    {"A series circuit has a 22 ohm resistor, a 4.7 mH inductor and a 10 uF capacitor. Find its impedance at 400 Hz.",
     "series_rlc_impedance",
     Read::solved,
     {{"impedance", "35.59039215283204"}, {"phase_deg", "-51.81924829001429"}}},
    {"A series RLC circuit has R = 100 ohm, L = 0.1 H and C = 10 uF. Find the impedance at 50 Hz.",
     "series_rlc_impedance",
     Read::solved,
     {{"impedance", "303.8225536105684"}, {"phase_deg", "-70.7834457009802"}}},
    {"Calculate the impedance of a series circuit of a 10 ohm resistor, a 50 mH inductor and a 100 uF capacitor at 60 Hz.",
     "series_rlc_impedance",
     Read::not_yet,
     {{"impedance", "12.60654946005388"}, {"phase_deg", "-37.51081014553869"}}},
    {"A series RLC circuit has R = 10 ohm, L = 10 mH and C = 1 uF. Find the resonant frequency and the Q factor.",
     "series_rlc_resonance",
     Read::solved,
     {{"f0", "1591.5494309189535"}, {"Q", "10.0"}}},
    {"Find the resonant frequency of a series circuit with a 50 ohm resistor, a 100 mH inductor and a 100 nF capacitor.",
     "series_rlc_resonance",
     Read::not_yet,
     {{"f0", "1591.5494309189535"}}},
    {"An RC low-pass filter has R = 1 kohm and C = 100 nF. Find the cutoff frequency and the gain at 1 kHz.",
     "rc_filter",
     Read::not_yet,
     {{"fc", "1591.5494309189537"}, {"gain", "0.8467330159648305"}}},
    {"A low pass RC filter uses a 1 kohm resistor and a 100 nF capacitor. What is its gain at 1 kHz?",
     "rc_filter",
     Read::not_yet,
     {{"fc", "1591.5494309189537"}, {"gain", "0.8467330159648305"}}},
    {"A high-pass RC filter has R = 10 kohm and C = 10 nF. Find the gain at 500 Hz.",
     "rc_filter",
     Read::not_yet,
     {{"fc", "1591.5494309189535"}, {"gain", "0.29971680358919595"}}},
    {"Convert 3 + j4 to polar form.",
     "rectangular_to_polar",
     Read::not_yet,
     {{"magnitude", "5.0"}, {"angle_deg", "53.13010235415598"}}},
    {"Express the complex number 6 + 8j in polar form.",
     "rectangular_to_polar",
     Read::not_yet,
     {{"magnitude", "10.0"}, {"angle_deg", "53.13010235415598"}}},
    {"Convert the phasor 20∠45° to rectangular form.",
     "polar_to_rectangular",
     Read::not_yet,
     {{"real", "14.142135623730951"}, {"imag", "14.14213562373095"}}},
    {"Convert 10∠30° to rectangular form.",
     "polar_to_rectangular",
     Read::solved,
     {{"real", "8.660254037844387"}, {"imag", "5.0"}}},
    {"A transformer has 500 primary turns and 100 secondary turns. The primary is connected to 240 V and the secondary feeds a 10 ohm load. Find the secondary current.",
     "transformer",
     Read::solved,
     {{"Vs", "48.0"}, {"Is", "4.8"}}},
    {"A step-down transformer with Np = 1000 and Ns = 50 turns is supplied at 230 V and loaded with 23 ohm. What is the secondary voltage?",
     "transformer",
     Read::not_yet,
     {{"Vs", "11.5"}}},
    {"Find the RMS value of a sine wave with a peak of 10 V.",
     "rms_waveform",
     Read::not_yet,
     {{"rms", "7.071067811865475"}}},
    {"What is the rms value of a sinusoidal voltage of amplitude 325 V?",
     "rms_waveform",
     Read::not_yet,
     {{"rms", "229.80970388562793"}}},
    {"Find the RMS value of a square wave with an amplitude of 5 V.",
     "rms_waveform",
     Read::not_yet,
     {{"rms", "5.0"}}},
    {"A balanced star-connected load has R = 8 ohm and X = 6 ohm per phase and is fed from a 400 V three-phase supply. Find the line current.",
     "three_phase_load",
     Read::not_yet,
     {{"line_current", "23.094010767585033"}}},
    {"A balanced delta-connected load with R = 8 ohm and X = 6 ohm per phase is connected to a 400 V supply. Find the line current.",
     "three_phase_load",
     Read::solved,
     {{"line_current", "69.28203230275508"}}},
    {"Convert 1100 from binary to decimal.", "base_conversion", Read::not_yet, {{"decimal", "12.0"}}},
    {"Convert the binary number 101101 to decimal.", "base_conversion", Read::not_yet, {{"decimal", "45.0"}}},
    {"Convert 0xFF to decimal.", "base_conversion", Read::not_yet, {{"decimal", "255.0"}}},
    {"Convert the hexadecimal number 1A to decimal.",
     "base_conversion",
     Read::not_yet,
     {{"decimal", "26.0"}}},
    {"Convert 1011 to Gray code.", "gray_code", Read::not_yet, {{"result", "1110"}, {"decimal", "14.0"}}},
    {"Convert the Gray code 1110 to binary.",
     "gray_code",
     Read::solved,
     {{"result", "1011"}, {"decimal", "11.0"}}},
    {"Is (A + B)' equivalent to A'·B'?", "boolean_equivalence", Read::not_yet, {{"equivalent", "true"}}},
    {"Show that A + A'B is equivalent to A + B.",
     "boolean_equivalence",
     Read::not_yet,
     {{"equivalent", "true"}}},
    {"Find the two's complement of -5 in 8 bits.",
     "twos_complement_encode",
     Read::not_yet,
     {{"pattern", "11111011"}, {"unsigned", "251.0"}}},
    {"What decimal value does the two's complement pattern 11111011 represent?",
     "twos_complement_decode",
     Read::not_yet,
     {{"value", "-5.0"}}},
    {"Minimise the function with minterms 0, 1, 2, 5, 6 and 7 of three variables.",
     "minterms_to_sop",
     Read::not_yet,
     {{"terms", "3.0"}, {"literals", "6.0"}}},
    {"Find the truth table of the expression A·B + C.",
     "truth_table_sop",
     Read::not_yet,
     {{"minimal_sop", "A·B + C"}, {"terms", "2.0"}, {"literals", "3.0"}}},
    {"An 8-bit ADC has a reference of 5 V. What is the output code for an input of 3.3 V?",
     "adc_conversion",
     Read::not_yet,
     {{"code", "168.0"}}},
    {"A 24 V source is connected across a voltage divider with R1 = 6 kohm and R2 = 2 kohm. Find the voltage across R2.",
     "voltage_divider",
     Read::not_yet,
     {{"Vout", "6.0"}}},
    {"Find Vout for a voltage divider with Vin = 10 V, R1 = 1k and R2 = 1k.",
     "voltage_divider",
     Read::not_yet,
     {{"Vout", "5.0"}}},
    {"Find the output voltage of a voltage divider with Vin = 3.3 V, R1 = 2.2 kilohms and R2 = 3.3 kilohms.",
     "voltage_divider",
     Read::solved,
     {{"Vout", "1.9799999999999998"}}},
    {"A current of 2 A enters a parallel pair R1 = 10 ohm and R2 = 40 ohm. Find I1 and I2.",
     "current_divider",
     Read::not_yet,
     {{"I1", "1.6"}, {"I2", "0.4"}}},
    {"Find the maximum power transfer for Vth = 24 V and Rth = 8 ohm.",
     "max_power_transfer",
     Read::not_yet,
     {{"RL", "8.0"}, {"Pmax", "18.0"}}},
    {"Find the total resistance of 47 ohm, 68 ohm and 100 ohm in parallel.",
     "parallel_resistance",
     Read::not_yet,
     {{"equivalent", "21.74741426238432"}}},
    {"Resistors of 2 kohm, 3 kohm and 6 kohm are connected in parallel. What is the equivalent resistance?",
     "parallel_resistance",
     Read::not_yet,
     {{"equivalent", "1000.0"}}},
    {"Find the equivalent resistance of 100 ohm, 2.5 kohm and 4 kohm in series.",
     "series_resistance",
     Read::not_yet,
     {{"equivalent", "6600.0"}}},
    {"Find the equivalent resistance of (10 + 20) || 30 ohm.",
     "resistor_network",
     Read::not_yet,
     {{"equivalent", "15.0"}}},
    {"Convert the star network Ra = 5 ohm, Rb = 5 ohm, Rc = 5 ohm to delta.",
     "wye_to_delta",
     Read::not_yet,
     {{"Rab", "15.0"}, {"Rbc", "15.0"}, {"Rca", "15.0"}}},
    {"Convert a delta network with Rab = 9 ohm, Rbc = 9 ohm and Rca = 9 ohm to a wye network.",
     "delta_to_wye",
     Read::not_yet,
     {{"Ra", "3.0"}, {"Rb", "3.0"}, {"Rc", "3.0"}}},
    {"Find the energy stored in a 2 H inductor carrying a current of 3 A.",
     "inductor_energy",
     Read::solved,
     {{"energy", "9.0"}}},
    {"An inductor of 25 mH carries a current of 4 A. Find the energy stored.",
     "inductor_energy",
     Read::solved,
     {{"energy", "0.2"}}},
    {"A transformer has Np = 200, Ns = 50, Vp = 120 V and RL = 6 ohm. Find the secondary voltage.",
     "transformer",
     Read::solved,
     {{"Vs", "30.0"}, {"Is", "5.0"}}},
    {"Find the resonant frequency of a series RLC circuit with R = 5 ohm, L = 1 mH and C = 1 uF.",
     "series_rlc_resonance",
     Read::solved,
     {{"f0", "5032.921210448703"}}},
    {"Find the resonant frequency of a parallel RLC circuit with R = 1 kohm, L = 10 mH and C = 10 nF.",
     "parallel_rlc_resonance",
     Read::not_yet,
     {{"f0", "15915.494309189533"}}},
    {"An RC low-pass filter has R = 1.5 kohm, C = 47 nF and works at f = 2 kHz. Find the gain.",
     "rc_filter",
     Read::not_yet,
     {{"fc", "2257.516923289296"}}},
    {"Convert 4 + j3 to polar form.",
     "rectangular_to_polar",
     Read::not_yet,
     {{"magnitude", "5.0"}, {"angle_deg", "36.86989764584402"}}},
    {"Convert the binary number 11111111 to decimal.",
     "base_conversion",
     Read::not_yet,
     {{"decimal", "255.0"}}},
    {"Convert 777 from octal to decimal.", "base_conversion", Read::not_yet, {{"decimal", "511.0"}}},
    {"Convert 0110 to Gray code.", "gray_code", Read::not_yet, {{"result", "0101"}, {"decimal", "5.0"}}},
    {"A 10-bit ADC with a 5 V reference converts an input of 2.5 V. Find the output code.",
     "adc_conversion",
     Read::solved,
     {{"code", "512.0"}}},
    {"A 4-bit ADC has Vref = 16 V. Find the code for Vin = 5 V.",
     "adc_conversion",
     Read::not_yet,
     {{"code", "5.0"}}},
    {"Find the two's complement of -1 in 4 bits.",
     "twos_complement_encode",
     Read::not_yet,
     {{"pattern", "1111"}, {"unsigned", "15.0"}}},
    {"Find the minimal sum of products for minterms 1, 3, 5 and 7 of 3 variables.",
     "minterms_to_sop",
     Read::solved,
     {{"minimal_sop", "C"}, {"terms", "1.0"}, {"literals", "1.0"}}},
    {"Find the RMS value of a triangle wave with an amplitude of 6 V.",
     "rms_waveform",
     Read::not_yet,
     {{"rms", "3.464101615137755"}}},
    {"A sine wave has an amplitude of 170 V. What is its rms value?",
     "rms_waveform",
     Read::not_yet,
     {{"rms", "120.20815280171307"}}},
    {"Find the total capacitance of 100 nF and 220 nF in parallel.",
     "parallel_capacitance",
     Read::not_yet,
     {{"equivalent", "320.0"}}},
    {"Find the equivalent inductance of 4 mH and 12 mH in parallel.",
     "parallel_inductance",
     Read::not_yet,
     {{"equivalent", "3.0"}}},
};

const tn::JsonValue* member(const tn::JsonValue& object, std::string_view key) {
    return object.is_object() ? object.find(key) : nullptr;
}

std::string text_member(const tn::JsonValue& object, std::string_view key) {
    const tn::JsonValue* m = member(object, key);
    return m != nullptr && m->is_string() ? m->as_string() : std::string();
}

// A number agrees to 1e-9 relative; a text or truth value by its text.
void expect_value(const tn::JsonValue& given, std::string_view expected) {
    if (given.is_number()) {
        double x = 0.0;
        std::from_chars(expected.data(), expected.data() + expected.size(), x);
        const double y = tn::json_number_to_double(given.number_text());
        EXPECT_LE(std::fabs(y - x), 1e-9 * std::max(std::fabs(x), 1e-12)) << y << " for " << expected;
    } else if (given.is_bool()) {
        EXPECT_EQ(given.as_bool() ? "true" : "false", expected);
    } else {
        ASSERT_TRUE(given.is_string()) << tn::json_write(given);
        EXPECT_EQ(given.as_string(), expected);
    }
}

void expect_values(const tn::JsonValue& answer, const TextbookQuestion& q) {
    const tn::JsonValue* values = member(answer, "values");
    ASSERT_NE(values, nullptr);
    for (const auto& [symbol, expected] : q.values) {
        SCOPED_TRACE(symbol);
        const tn::JsonValue* found = nullptr;
        for (const tn::JsonValue& entry : values->items())
            if (entry.items()[0].as_string() == symbol) found = &entry.items()[1];
        ASSERT_NE(found, nullptr);
        expect_value(*found, expected);
    }
}

TEST(TextbookQuestions, AreAnsweredRightOrNotAtAll) {
    for (const TextbookQuestion& q : textbook_questions) {
        SCOPED_TRACE(q.question);
        auto read = tn::json_read(tn::ask_json(ee::subject_model(), q.question));
        ASSERT_TRUE(read);
        const std::string outcome = text_member(*read, "outcome");
        if (q.read == Read::refused) {
            EXPECT_TRUE(outcome == "NEEDS_INPUT" || outcome == "AMBIGUOUS") << tn::json_write(*read);
            continue;
        }
        if (q.read == Read::solved) {
            EXPECT_EQ(outcome, "SOLVED") << text_member(*read, "message");
        }
        if (outcome != "SOLVED") continue;
        EXPECT_EQ(text_member(*read, "capability"), q.key);
        const tn::JsonValue* answer = member(*read, "answer");
        ASSERT_NE(answer, nullptr);
        expect_values(*answer, q);
    }
}

}  // namespace
