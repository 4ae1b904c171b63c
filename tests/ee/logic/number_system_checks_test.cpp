// The self-checks of the number-system capabilities, given answers directly: the body's own answer passes,
// and each wrong output costs what the check's terms say it costs.
#include <gtest/gtest.h>

#include <string>

#include "logic/logic_procedures.hpp"
#include "support/procedure_support.hpp"

namespace {

using tn::RuntimeValue;

// Makes a floating value. Whole-number outputs such as the code 61 are built with it too, while
// the bit widths among the inputs of the ADC and encode cases are made with RuntimeValue::integer.
RuntimeValue f(double x) {
    return RuntimeValue::floating(x);
}
RuntimeValue s(std::string_view text) {
    return tn::make_str(text);
}

// Quantized is not a parameter: it is code * lsb, so it follows whatever code and step the case
// gives. With code 62 and a step of 5/256 it becomes 1.2109375 and still agrees with its own code.
// The millivolts are passed separately, so a case can make them disagree with the step.
RuntimeValue adc_outputs(double code, std::string_view binary, double lsb, double lsb_mv) {
    return *ee::named_dict({{"code", f(code)},
                            {"binary", s(binary)},
                            {"lsb", f(lsb)},
                            {"lsb_mV", f(lsb_mv)},
                            {"quantized", f(code * lsb)}});
}
// The digits and their decimal value are passed separately, so that a case can spoil one and leave
// the other right, as "1110" with 13 does.
RuntimeValue gray_outputs(std::string_view result, double decimal) {
    return *ee::named_dict({{"result", s(result)}, {"decimal", f(decimal)}});
}
// Three forms of the same word, none derived from another here. The caller must keep them
// consistent unless the mismatch is the point of the case.
RuntimeValue encode_outputs(std::string_view pattern, std::string_view hexadecimal, double unsigned_value) {
    return *ee::named_dict(
        {{"pattern", s(pattern)}, {"hexadecimal", s(hexadecimal)}, {"unsigned", f(unsigned_value)}});
}
// The four outputs are independent arguments, so each base case below changes a single one and
// shows what that one costs alone.
RuntimeValue base_outputs(double decimal, std::string_view binary, std::string_view octal,
                          std::string_view hexadecimal) {
    return *ee::named_dict({{"decimal", f(decimal)},
                            {"binary", s(binary)},
                            {"octal", s(octal)},
                            {"hexadecimal", s(hexadecimal)}});
}

// One row of the table: the check is called with inputs first and the answer under test second,
// and its result must equal residual exactly.
struct CheckCase {
    const char* name;
    ee::ValueCheck check;
    RuntimeValue inputs, outputs;
    double residual;  // python3, from the same terms
};

TEST(NumberSystemChecks, EachWrongOutputCosts) {
    // 5/256 is 0.01953125, which a double holds exactly, and so is 61 times it, 1.19140625. This
    // lets the right answer cost exactly 0.0 with no tolerance.
    const double lsb = 5.0 / 256;
    // 1.2 * 256 / 5 is 61.44, so the right code is 61, written 00111101 in 8 bits.
    const auto adc_in =
        *ee::named_dict({{"Vin", f(1.2)}, {"Vref", f(5.0)}, {"bits", RuntimeValue::integer(8)}});
    // 1011 XOR 0101 is 1110, that is 14. The next input runs the other way, from 1110 back to
    // 1011, that is 11.
    const auto to_gray = *ee::named_dict({{"value", s("1011")}, {"direction", s("to_gray")}});
    const auto from_gray = *ee::named_dict({{"value", s("1110")}, {"direction", s("from_gray")}});
    // -5 in 8 bits is 256 - 5 = 251, which is 11111011 or FB.
    const auto minus_five =
        *ee::named_dict({{"value", RuntimeValue::integer(-5)}, {"bits", RuntimeValue::integer(8)}});
    // Read as 4 bits, 1011 is 11 - 16 = -5. The width is not an input here: the check compares the
    // answer's bits with the number of digits.
    const auto pattern = *ee::named_dict({{"pattern", s("1011")}});
    const auto hex_ff = *ee::named_dict({{"value", s("0xFF")}, {"base", s("16")}});
    // Costs add up within a case. The Gray digits 1111 with decimal 14 cost 2, being the wrong
    // code and also reading as 15. The pattern 11111010 reads as 250, so it disagrees with -5,
    // with FB and with 251, and costs 3. The 7-digit answer 1111011, 7B, 123 is consistent in
    // itself and costs 1 for its width. The millivolts cost a relative difference, 0.03125 /
    // 19.53125 = 0.0016.
    const CheckCase cases[] = {
        {"adc right", ee::adc_conversion_check, adc_in, adc_outputs(61, "00111101", lsb, 19.53125), 0.0},
        // A code one step high is not placed, and its digits no longer read back as it.
        {"adc code", ee::adc_conversion_check, adc_in, adc_outputs(62, "00111101", lsb, 19.53125), 2.0},
        {"adc binary", ee::adc_conversion_check, adc_in, adc_outputs(61, "00111110", lsb, 19.53125), 1.0},
        {"adc millivolts", ee::adc_conversion_check, adc_in, adc_outputs(61, "00111101", lsb, 19.5), 0.0016},
        // the code is placed on Vref itself, so a wrong step costs its relative differences: lsb * 256
        // against 5, the millivolts against the step and 61 * 0.02 against 61 * 5 / 256, 0.0234375 each
        {"adc step", ee::adc_conversion_check, adc_in, adc_outputs(61, "00111101", 0.02, 19.53125),
         0.0703125},
        // rel_diff(1.2, 61 * 5 / 256): the input itself given as the code's voltage
        {"adc quantized", ee::adc_conversion_check, adc_in,
         *ee::named_dict({{"code", f(61)},
                          {"binary", s("00111101")},
                          {"lsb", f(lsb)},
                          {"lsb_mV", f(19.53125)},
                          {"quantized", f(1.2)}}),
         0.007161458333333297},
        {"gray right", ee::gray_code_check, to_gray, gray_outputs("1110", 14), 0.0},
        {"gray digits", ee::gray_code_check, to_gray, gray_outputs("1111", 14), 2.0},
        {"gray decimal", ee::gray_code_check, to_gray, gray_outputs("1110", 13), 1.0},
        {"gray width", ee::gray_code_check, to_gray, gray_outputs("110", 6), 1.0},
        {"gray back", ee::gray_code_check, from_gray, gray_outputs("1011", 11), 0.0},
        {"gray back digits", ee::gray_code_check, from_gray, gray_outputs("1010", 10), 1.0},
        {"encode right", ee::twos_complement_encode_check, minus_five, encode_outputs("11111011", "FB", 251),
         0.0},
        {"encode pattern", ee::twos_complement_encode_check, minus_five,
         encode_outputs("11111010", "FB", 251), 3.0},
        {"encode hexadecimal", ee::twos_complement_encode_check, minus_five,
         encode_outputs("11111011", "FA", 251), 1.0},
        {"encode unsigned", ee::twos_complement_encode_check, minus_five,
         encode_outputs("11111011", "FB", 250), 1.0},
        {"encode width", ee::twos_complement_encode_check, minus_five, encode_outputs("1111011", "7B", 123),
         1.0},
        {"decode right", ee::twos_complement_decode_check, pattern,
         *ee::named_dict({{"value", f(-5)}, {"bits", f(4)}}), 0.0},
        {"decode value", ee::twos_complement_decode_check, pattern,
         *ee::named_dict({{"value", f(-4)}, {"bits", f(4)}}), 0.25},
        {"decode bits", ee::twos_complement_decode_check, pattern,
         *ee::named_dict({{"value", f(-5)}, {"bits", f(5)}}), 1.0},
        {"decode bits of a padded pattern", ee::twos_complement_decode_check,
         *ee::named_dict({{"pattern", s("  1011 ")}}), *ee::named_dict({{"value", f(-5)}, {"bits", f(4)}}),
         0.0},
        {"base right", ee::base_conversion_check, hex_ff, base_outputs(255, "11111111", "377", "FF"), 0.0},
        {"base decimal", ee::base_conversion_check, hex_ff, base_outputs(256, "11111111", "377", "FF"),
         1.0 / 255},
        {"base binary", ee::base_conversion_check, hex_ff, base_outputs(255, "11111110", "377", "FF"), 1.0},
        {"base octal", ee::base_conversion_check, hex_ff, base_outputs(255, "11111111", "376", "FF"), 1.0},
        {"base hexadecimal", ee::base_conversion_check, hex_ff, base_outputs(255, "11111111", "377", "FE"),
         1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A check can fail instead of giving a number, so the assertion must come before the
        // result is dereferenced. When it fails it ends the whole test, and later cases do not
        // run.
        const auto residual = c.check(c.inputs, c.outputs);
        ASSERT_TRUE(residual) << residual.error().message;
        // The comparison is exact, so a residual in the table must be the very double that the
        // check's sums give, not a rounded decimal.
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

// The code is placed on the inputs as written: 0.3 V of 0.8 V in 3 bits is step 3 exactly, so the code 2
// that the Floats' quotient 2.9999999999999996 floors to is caught, although 2 * 0.1 <= 0.3 < 3 * 0.1 =
// 0.30000000000000004 holds in doubles; 3 and the top code 7 for 0.7 and 0.8 V pass.
TEST(NumberSystemChecks, AdcCodePlacedOnTheWrittenValues) {
    // Vref is 0.8 V in 3 bits, so a step is 0.1 V. In each row binary spells the row's own code,
    // which leaves the placing of the code as the only thing that can cost.
    const struct {
        double vin, code;
        const char* binary;
        double residual;
    } cases[] = {
        {0.3, 3, "011", 0.0}, {0.3, 2, "010", 1.0}, {0.3, 4, "100", 1.0}, {0.7, 7, "111", 0.0},
        {0.7, 6, "110", 1.0}, {0.8, 7, "111", 0.0}, {0.6, 6, "110", 0.0}, {0.6, 5, "101", 1.0},
    };
    for (const auto& c : cases) {
        // The same Vin appears with several codes, so the trace adds the digits to tell the rows
        // apart.
        SCOPED_TRACE(std::to_string(c.vin) + " as " + c.binary);
        // The answer is built by hand rather than with adc_outputs, because 3 * 0.1 is
        // 0.30000000000000004 in doubles while 3 / 10 gives 0.3.
        const auto inputs =
            *ee::named_dict({{"Vin", f(c.vin)}, {"Vref", f(0.8)}, {"bits", RuntimeValue::integer(3)}});
        // the quantized voltage as the body gives it, code * 0.8 / 8 rounded once
        const auto outputs = *ee::named_dict({{"code", f(c.code)},
                                              {"binary", s(c.binary)},
                                              {"lsb", f(0.1)},
                                              {"lsb_mV", f(100.0)},
                                              {"quantized", f(c.code / 10)}});
        const auto residual = ee::adc_conversion_check(inputs, outputs);
        ASSERT_TRUE(residual) << residual.error().message;
        EXPECT_EQ(residual->float_value(), c.residual);
    }
}

// An answer without an output the check reads is the Key error of the first such output, not a residual.
TEST(NumberSystemChecks, MissingOutputIsItsKeyError) {
    const auto adc_in =
        *ee::named_dict({{"Vin", f(1.2)}, {"Vref", f(5.0)}, {"bits", RuntimeValue::integer(8)}});
    // Some answers lack several outputs, which fixes the reading order: with lsb, lsb_mV and
    // quantized all absent the error names lsb, and with binary and quantized absent it names
    // binary. The last case leaves out an input instead, and the decode check reports that with
    // the same kind of error.
    const struct {
        const char* name;
        ee::ValueCheck check;
        RuntimeValue inputs, outputs;
        // The whole expected message, which is the missing name in single quotes and nothing else.
        const char* key;
    } cases[] = {
        {"adc without lsb", ee::adc_conversion_check, adc_in,
         *ee::named_dict({{"code", f(61)}, {"binary", s("00111101")}}), "'lsb'"},
        {"adc without binary", ee::adc_conversion_check, adc_in,
         *ee::named_dict({{"code", f(61)}, {"lsb", f(0.01953125)}, {"lsb_mV", f(19.53125)}}), "'binary'"},
        {"gray without decimal", ee::gray_code_check,
         *ee::named_dict({{"value", s("1011")}, {"direction", s("to_gray")}}),
         *ee::named_dict({{"result", s("1110")}}), "'decimal'"},
        {"adc without quantized", ee::adc_conversion_check, adc_in,
         *ee::named_dict(
             {{"code", f(61)}, {"binary", s("00111101")}, {"lsb", f(0.01953125)}, {"lsb_mV", f(19.53125)}}),
         "'quantized'"},
        {"decode without bits", ee::twos_complement_decode_check, *ee::named_dict({{"pattern", s("1011")}}),
         *ee::named_dict({{"value", f(-5)}}), "'bits'"},
        {"decode without value", ee::twos_complement_decode_check, *ee::named_dict({{"pattern", s("1011")}}),
         *ee::named_dict({{"bits", f(4)}}), "'value'"},
        {"decode without its pattern", ee::twos_complement_decode_check, *ee::named_dict({{"bits", f(4)}}),
         *ee::named_dict({{"value", f(-5)}}), "'pattern'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto residual = c.check(c.inputs, c.outputs);
        // This must hold before error() is read below. Both the kind and the text are then
        // compared, so a failure of another sort cannot pass for a missing key.
        ASSERT_FALSE(residual);
        EXPECT_EQ(residual.error().kind, tn::ErrorKind::Key);
        EXPECT_EQ(residual.error().message, c.key);
    }
}

}  // namespace
