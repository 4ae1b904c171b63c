// A question that asks for one output of a capability: its row leads the
// answer card, in the large form with the Copy button, whatever the order of
// the capability's outputs; a question that asks for none keeps the order the
// answer gives. Real questions through the engine's reader, with the real App,
// workers and fonts; the expected values come from the circuits' own formulas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/app_operations.hpp"
#include "automation/perform_action.hpp"
#include "frame_harness.hpp"
#include "tn/json_text.hpp"

namespace {

using namespace torven;
using namespace torven_test;

struct AskedCase {
    std::string_view question;
    std::string_view key;
    std::string_view leading;  // the row the card must show first
    double value;              // that row's value, from the circuit's formula
};

// Zener: IL = Vz / RL. Divider: I = Vin / (R1 + R2), Vout = Vin R2 / (R1 + R2).
// Transformer: Is = Vp Ns / Np / RL, Ip = Is Ns / Np. ADC: lsb = Vref / 2^bits.
// Inverting amplifier: gain = -Rf / Rin.
const AskedCase asked_cases[] = {
    {"A zener diode of 5.1 V is fed from a 12 V supply through a 470 Ω resistor with a 1 kΩ load. "
     "Find the load current.",
     "zener_regulator", "IL", 5.1 / 1000},
    {"A 12 V source drives a voltage divider with R1 = 1 kΩ and R2 = 2 kΩ. Find the current through the divider.",
     "voltage_divider", "I", 12.0 / 3000},
    {"A transformer has 500 primary turns and 100 secondary turns, 230 V on the primary and a 10 Ω load. "
     "Find the secondary current.",
     "transformer", "Is", 230.0 * 100 / 500 / 10},
    {"A transformer has 500 primary turns and 100 secondary turns, 230 V on the primary and a 10 Ω load. "
     "Find the primary current.",
     "transformer", "Ip", 230.0 * 100 / 500 / 10 * 100 / 500},
    {"Find the LSB size of an 8-bit ADC with Vref = 5 V and Vin = 1.2 V.", "adc_conversion", "lsb",
     5.0 / 256},
    {"An inverting amplifier has Rin = 10 kΩ and Rf = 100 kΩ with 0.5 V in. Find the gain.",
     "inverting_amplifier", "gain", -100.0 / 10},
    // Asked for the output that leads anyway.
    {"A 12 V source drives a voltage divider with R1 = 1 kΩ and R2 = 2 kΩ. Find the output voltage.",
     "voltage_divider", "Vout", 12.0 * 2000 / 3000},
    // Questions that ask for no output: the answer's own order stays.
    {"Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm in a voltage divider.", "voltage_divider", "Vout",
     12.0 * 2000 / 3000},
    {"A zener diode of 5.1 V is fed from a 12 V supply through a 470 Ω resistor with a 1 kΩ load.",
     "zener_regulator", "VL", 5.1},
    // The reader names I here ("divider" is a word of its meaning), but nothing is asked.
    {"Voltage divider with Vin = 12 V, R1 = 1 kohm, R2 = 2 kohm.", "voltage_divider", "Vout",
     12.0 * 2000 / 3000},
};

void ask(FrameHarness& h, std::string_view question) {
    h.app->ask_text = std::string(question);
    submit_question(*h.app);
    ASSERT_TRUE(h.settle());
}

double number(const std::string& raw) {
    return tn::json_number_to_double(raw);
}

TEST(AskedOutput, TheAskedRowLeadsTheCardAndTheOthersKeepTheirOrder) {
    FrameHarness h(1320, 860);
    for (const AskedCase& c : asked_cases) {
        SCOPED_TRACE(c.question);
        ask(h, c.question);
        const CapabilityPage* page = capability_page(*h.app);
        ASSERT_NE(page, nullptr);
        ASSERT_EQ(page->key, c.key);
        ASSERT_TRUE(page->answer && page->answer->solved) << (page->answer ? page->answer->message : "");
        const std::vector<ResultRow>& rows = page->answer->rows;
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front().symbol, c.leading);
        EXPECT_NEAR(number(rows.front().raw), c.value, 1e-12 * std::abs(c.value));

        // The card draws it in the large form: its symbol, then its value at 30 points in bold.
        const DrawnText* value = h.text(rows.front().display);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->family, "bold");
        EXPECT_EQ(value->size, 30);
        const DrawnText* symbol = h.text(c.leading);
        ASSERT_NE(symbol, nullptr);
        EXPECT_LT(symbol->rect.y, value->rect.y);

        // Copy copies the row that leads.
        h.clipboard.clear();
        ASSERT_TRUE(perform_action(*h.app, act::CopyAnswer{}));
        EXPECT_EQ(h.clipboard.substr(0, rows.front().raw.size()), rows.front().raw);
    }
}

TEST(AskedOutput, TheOtherRowsFollowInTheAnswersOrder) {
    FrameHarness h(1320, 860);
    ask(h, asked_cases[0].question);
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_TRUE(page != nullptr && page->answer && page->answer->solved);
    std::vector<std::string> symbols;
    for (const ResultRow& row : page->answer->rows) symbols.push_back(row.symbol);
    EXPECT_EQ(symbols, (std::vector<std::string>{"IL", "VL", "IR", "IZ", "IZ_mA", "PZ"}));
}

TEST(AskedOutput, ResetAndAnotherCapabilityForgetTheAskedOutput) {
    FrameHarness h(1320, 860);
    ask(h, asked_cases[0].question);
    ASSERT_TRUE(perform_action(*h.app, act::Reset{}));
    ASSERT_TRUE(h.settle());
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_TRUE(page != nullptr && page->answer && page->answer->solved);
    EXPECT_EQ(page->answer->rows.front().symbol, "VL");

    ask(h, asked_cases[0].question);
    ASSERT_TRUE(perform_action(*h.app, act::Open{"electrical_engineering", "transformer"}));
    ASSERT_TRUE(h.settle());
    page = capability_page(*h.app);
    ASSERT_TRUE(page != nullptr && page->answer && page->answer->solved);
    EXPECT_EQ(page->answer->rows.front().symbol, "Vs");
}

// "The cutoff of an RC filter with R and C": the reader's answer needs no signal frequency, which the
// form still lacks; the card shows that answer with only what it found, and the field stays empty.
// fc = 1/(2 pi R C).
TEST(AskedOutput, AnAnswerThatNeedsFewerInputsThanTheFormIsShown) {
    FrameHarness h(1320, 860);
    ask(h, "Find the cutoff frequency of an RC low-pass filter with R = 1 kΩ and C = 100 nF.");
    const CapabilityPage* page = capability_page(*h.app);
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->key, "rc_filter");
    ASSERT_TRUE(page->answer && page->answer->solved) << (page->answer ? page->answer->message : "");
    const double fc = 1.0 / (2.0 * 3.141592653589793 * 1000.0 * 100e-9);
    ASSERT_EQ(page->answer->rows.size(), 1u);
    EXPECT_EQ(page->answer->rows.front().symbol, "fc");
    EXPECT_NEAR(number(page->answer->rows.front().raw), fc, 1e-12 * fc);
    const auto f = std::ranges::find(page->record.inputs, "f", &InputField::symbol);
    ASSERT_NE(f, page->record.inputs.end());
    EXPECT_TRUE(f->value.empty());
}

}  // namespace
