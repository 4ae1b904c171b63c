// Two's complement, Gray code, base conversion and the ADC against python3's integer formatting
// (format, int(text, base), the floor of exact fractions), with their refusals; an ADC reference too small to
// divide into its steps is refused rather than shown as an LSB of 0 V.
#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>

#include "logic/logic_procedures.hpp"
#include "logic/logic_values.hpp"
#include "logic_test_support.hpp"
#include "tn/format.hpp"
#include "tn/json_text.hpp"

namespace {

using logic_test::solve;

// Only adds the quotes and escapes nothing, so it suits texts without quotes, backslashes or
// control characters, such as digits, prefixes and voltages. The case that needs a tab writes its
// JSON out by hand.
std::string json_text(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

using logic_test::expect_refusals;
using logic_test::RefusalCase;

// The value is a long long so that the 64-bit extremes fit. The unsigned value is a double,
// because answers are compared as doubles; above 2^53 it is the nearest one, so the
// 18446744073709551615.0 for -1 in 64 bits is really 2^64.
struct EncodeCase {
    long long value;
    int bits;
    const char* pattern;
    const char* hexadecimal;
    double unsigned_value;
};

// python3: v % 2**n written with format(u, "0{n}b") and format(u, "0{(n + 3) // 4}X").
TEST(TwosComplement, EncodeAgreesWithPython) {
    // A negative value has 2^bits added: -5 in 8 bits is 251, or FB. Hexadecimal is padded to
    // (bits + 3) / 4 digits, so 167 in 10 bits gives three, 0A7, and -1234 in 17 bits gives five,
    // 1FB2E. The lowest 64-bit value is written as a subtraction, since 9223372036854775808 does
    // not fit in a long long before the minus is applied.
    const EncodeCase cases[] = {
        {-5, 8, "11111011", "FB", 251.0},
        {-1234, 16, "1111101100101110", "FB2E", 64302.0},
        {-1234, 17, "11111101100101110", "1FB2E", 129838.0},
        {127, 8, "01111111", "7F", 127.0},
        {-128, 8, "10000000", "80", 128.0},
        {-1, 5, "11111", "1F", 31.0},
        {-2, 2, "10", "2", 2.0},
        {0, 2, "00", "0", 0.0},
        {-1, 64, "1111111111111111111111111111111111111111111111111111111111111111", "FFFFFFFFFFFFFFFF",
         18446744073709551615.0},
        {-9223372036854775807 - 1, 64, "1000000000000000000000000000000000000000000000000000000000000000",
         "8000000000000000", 9223372036854775808.0},
        {322504, 20, "01001110101111001000", "4EBC8", 322504.0},
        {167, 10, "0010100111", "0A7", 167.0},
        {-896108432957599860, 61, "1001110010000011000100010000011000101010101001000111110001100",
         "13906220C5548F8C", 1.4097345762560942e+18},
        {-993071276, 31, "1000100110011101110111101010100", "44CEEF54", 1154412372.0},
        {-42653754019704942, 58, "1101101000011101101010001011111111010100011000111110010010",
         "36876A2FF518F92", 2.4557662213200682e+17},
        {197993, 22, "0000110000010101101001", "030569", 197993.0},
        {-886648342, 32, "11001011001001101101000111101010", "CB26D1EA", 3408318954.0},
        {-1158968663, 32, "10111010111010111000101010101001", "BAEB8AA9", 3135998633.0},
        {1336954026873, 45, "000010011011101001000101010110111101101111001", "013748AB7B79", 1336954026873.0},
        {-51610479, 27, "100111011000111110010010001", "4EC7C91", 82607249.0},
        {210923042503, 39, "011000100011011111111100011011011000111", "311BFE36C7", 210923042503.0},
        {40968804126, 37, "0100110001001111011100101011100011110", "0989EE571E", 40968804126.0},
        {-49619279350742, 48, "110100101101111100011100011110101111010000101010", "D2DF1C7AF42A",
         231855697359914.0},
        {-3118647895, 33, "101000110000111010011010110101001", "1461D35A9", 5471286697.0},
        {-829699672713, 41, "10011111011010010000010111011010101110111", "13ED20BB577", 1369323582839.0},
        {1742, 13, "0011011001110", "06CE", 1742.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.value) + " in " + std::to_string(c.bits));
        // The value travels as JSON text, which keeps all the digits of a 61-bit or 64-bit
        // integer, while the width is a bare JSON number. The refusal cases send both as text.
        const auto answer =
            solve("twos_complement_encode",
                  "\"value\":" + json_text(std::to_string(c.value)) + ",\"bits\":" + std::to_string(c.bits));
        // The outputs are read only after this passes. On failure the refusal's message is
        // printed, and the rest of the table is skipped.
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        // Patterns are compared as text, so missing leading zeros would fail here even though the
        // value is the same.
        EXPECT_EQ(answer.text("pattern"), c.pattern);
        EXPECT_EQ(answer.text("hexadecimal"), c.hexadecimal);
        EXPECT_EQ(answer.number("unsigned"), c.unsigned_value);
    }
}

// The title that solve puts before a refusal made by the procedure itself. A refusal of a single
// input's range starts with the input's name instead, as in "bits: must be at least 2, got 1."
constexpr std::string_view encode_name = "Two's complement representation of a signed integer: ";

TEST(TwosComplement, EncodeRefusals) {
    // The messages are named strings, not temporaries, because the table takes their c_str()
    // pointers, which must stay valid until expect_refusals has run.
    const std::string minus200 =
        std::string(encode_name) + "-200 does not fit in 8-bit two's complement (range -128 to 127).";
    const std::string plus128 =
        std::string(encode_name) + "128 does not fit in 8-bit two's complement (range -128 to 127).";
    // The range is lopsided, -2^(n-1) to 2^(n-1) - 1. In 2 bits that is -2 to 1, so 2 is refused
    // here while -2 is among the solved cases above.
    const std::string two_bits =
        std::string(encode_name) + "2 does not fit in 2-bit two's complement (range -2 to 1).";
    const RefusalCase cases[] = {
        {"-200 in 8 bits", R"("value":"-200","bits":"8")", minus200.c_str()},
        {"128 in 8 bits", R"("value":"128","bits":"8")", plus128.c_str()},
        {"2 in 2 bits", R"("value":"2","bits":"2")", two_bits.c_str()},
        {"width 1", R"("value":"0","bits":"1")", "bits: must be at least 2, got 1."},
        {"width 65", R"("value":"0","bits":"65")", "bits: must be at most 64, got 65."},
    };
    expect_refusals("twos_complement_encode", cases);
    // Through solve, the widths 1 and 65 are stopped by the limits on the input, with another
    // message. Calling the body directly is what reaches its own width check. The value is 0
    // because it fits any width, so nothing else can be the cause.
    for (const std::int64_t n : {1, 65}) {
        const auto body =
            ee::twos_complement_encode_body(tn::RuntimeValue::integer(0), tn::RuntimeValue::integer(n));
        ASSERT_FALSE(body);
        // The body's message has neither the title nor the closing full stop; both appear when the
        // same kind of refusal comes out of solve.
        EXPECT_EQ(body.error().message, "the width must be 2 to 64 bits");
    }
}

// bits is an output here, not an input: the width is the number of binary digits in the pattern,
// outer blanks not counted.
struct DecodeCase {
    const char* pattern;
    double value;
    double bits;
};

TEST(TwosComplement, DecodeAgreesWithPython) {
    // The first digit carries the negative weight: 1000 is 8 - 16 = -8, and a lone 1 is -1, while
    // 0111 stays 7. Leading zeros count towards the width, so 000010011010 is 154 in 12 bits. For
    // 64 bits the largest positive value, 2^63 - 1, is no double, and the expected number rounds
    // to 2^63.
    const DecodeCase cases[] = {
        {"11111011", -5.0, 8.0},
        {"1000", -8.0, 4.0},
        {"0111", 7.0, 4.0},
        {"1", -1.0, 1.0},
        {"  0110 ", 6.0, 4.0},
        {"1000000000000000000000000000000000000000000000000000000000000000", -9223372036854775808.0, 64.0},
        {"0111111111111111111111111111111111111111111111111111111111111111", 9223372036854775807.0, 64.0},
        {"10000001101110011010000101100001101", -16948327667.0, 35.0},
        {"00010000100111110011010000", 4357328.0, 26.0},
        {"10100", -12.0, 5.0},
        {"101111010101101110011101111010001111011", -143112866693.0, 39.0},
        {"0010000110011100100111101111101100111101101100110", 73913131760486.0, 49.0},
        {"010010111101111000100000000110010100001001111", 10427174168655.0, 45.0},
        {"1110010010111101111011100110110000100001", -117072565215.0, 40.0},
        {"000010011010", 154.0, 12.0},
        {"1011100101000010011110110001000110001001010", -2430618530742.0, 43.0},
        {"01000101011011111111101001010010010011011001110011000101001010", 1.250873235607073e+18, 62.0},
        {"11000010000000010011011", -2031461.0, 23.0},
        {"00100101001000001", 19009.0, 17.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern);
        const auto answer = solve("twos_complement_decode", "\"pattern\":" + json_text(c.pattern));
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        EXPECT_EQ(answer.number("value"), c.value);
        EXPECT_EQ(answer.number("bits"), c.bits);
    }
    // One message serves both a wrong character and a wrong length, so it is shared by the two
    // cases below. Blanks around the digits are accepted, as "  0110 " shows above, but a blank
    // between them is not.
    const std::string refusal =
        "Value of a two's complement bit pattern: the pattern must be 1 to 64 binary digits.";
    const std::string digits65(65, '1');
    const RefusalCase cases_refused[] = {
        {"a digit 2", R"("pattern":"102")", refusal.c_str()},
        {"inner space", R"("pattern":"10 1")", refusal.c_str()},
    };
    expect_refusals("twos_complement_decode", cases_refused);
    // 65 digits, one past the limit, given straight to the body, so the message is compared
    // without title or full stop.
    const auto long_pattern = ee::twos_complement_decode_body(tn::make_str(digits65));
    ASSERT_FALSE(long_pattern);
    EXPECT_EQ(long_pattern.error().message, "the pattern must be 1 to 64 binary digits");
}

// One word serves as input twice, once as plain binary to be turned into Gray code and once as a
// Gray code to be read back, so the two results are not inverses of each other. With at most 32
// digits, both values are exact in a double.
struct GrayCase {
    const char* word;
    const char* gray;
    double gray_value;
    const char* binary;  // the word read as a Gray code
    double binary_value;
};

// python3: x ^ (x >> 1), and the XOR of every right shift for the way back, at the typed width.
TEST(GrayCode, BothDirectionsAgreeWithPython) {
    // For 1011, 11 XOR 5 is 14, written 1110. Read as a Gray code it is 11 XOR 5 XOR 2 XOR 1 = 13,
    // written 1101. The result keeps the typed width, so 0010 becomes 0011 and not 11. The row of
    // 32 ones is the widest word allowed.
    const GrayCase cases[] = {
        {"1011", "1110", 14.0, "1101", 13.0},
        {"1110", "1001", 9.0, "1011", 11.0},
        {"1111", "1000", 8.0, "1010", 10.0},
        {"0000", "0000", 0.0, "0000", 0.0},
        {"0010", "0011", 3.0, "0011", 3.0},
        {"1000", "1100", 12.0, "1111", 15.0},
        {"1", "1", 1.0, "1", 1.0},
        {"11111111111111111111111111111111", "10000000000000000000000000000000", 2147483648.0,
         "10101010101010101010101010101010", 2863311530.0},
        {"01101000111110010110001100", "01011100100001011101001010", 24254282.0, "01001111010100011011110111",
         20793079.0},
        {"00100011001101101011110", "00110010101011011110001", 1660657.0, "00111101110110110010100",
         2026900.0},
        {"01000111100110000100010101", "01100100010101000110011111", 26300831.0, "01111010111011111000011001",
         32226841.0},
        {"0100010110111001", "0110011101100101", 26469.0, "0111100100101110", 31022.0},
        {"10111101001101011011101010101", "11100011101011110110011111111", 477490431.0,
         "11010110001001101101001100110", 449108582.0},
        {"0001", "0001", 1.0, "0001", 1.0},
        {"00100", "00110", 6.0, "00111", 7.0},
        {"000100001111011001", "000110001000110101", 25141.0, "000111110101101110", 32110.0},
        {"1111", "1000", 8.0, "1010", 10.0},
        {"011101001011", "010011101110", 1262.0, "010110001101", 1421.0},
        {"11000100110111011101010101101010", "10100110101100110011111111011111", 2796765151.0,
         "10000111011010010110011001001100", 2271831628.0},
        {"101010101000", "111111111100", 4092.0, "110011001111", 3279.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        // Both directions go through the same procedure and differ only in the direction input.
        // The decimal output belongs to the result, not to the typed word: for 1011 to Gray it is
        // 14, not 11.
        const auto to_gray =
            solve("gray_code", "\"value\":" + json_text(c.word) + ",\"direction\":\"to_gray\"");
        ASSERT_EQ(to_gray.outcome, "SOLVED") << to_gray.message;
        EXPECT_EQ(to_gray.text("result"), c.gray);
        EXPECT_EQ(to_gray.number("decimal"), c.gray_value);
        const auto to_binary =
            solve("gray_code", "\"value\":" + json_text(c.word) + ",\"direction\":\"to_binary\"");
        ASSERT_EQ(to_binary.outcome, "SOLVED") << to_binary.message;
        EXPECT_EQ(to_binary.text("result"), c.binary);
        EXPECT_EQ(to_binary.number("decimal"), c.binary_value);
    }
    // Blanks around the word are dropped, but its leading zeros are part of the width and must
    // survive.
    const auto blanks = solve("gray_code", R"("value":"  0001 ","direction":"to_binary")");
    EXPECT_EQ(blanks.text("result"), "0001");
    const std::string refusal =
        "Binary to Gray code and Gray code to binary: the value must be 1 to 32 binary digits.";
    // Unlike base conversion, this procedure takes no 0b prefix: the b counts as a wrong digit.
    const RefusalCase cases_refused[] = {
        {"inner space", R"("value":"10 11","direction":"to_gray")", refusal.c_str()},
        {"a digit 2", R"("value":"1012","direction":"to_gray")", refusal.c_str()},
        {"prefix", R"("value":"0b1011","direction":"to_gray")", refusal.c_str()},
    };
    expect_refusals("gray_code", cases_refused);
    // 33 digits is the first length too long. The direction is valid, so the length is what the
    // body refuses.
    const auto long_word = ee::gray_code_body(tn::make_str(std::string(33, '1')), tn::make_str("to_gray"));
    ASSERT_FALSE(long_word);
    EXPECT_EQ(long_word.error().message, "the value must be 1 to 32 binary digits");
}

// The explanation of the conversion reads true whichever way it went.
TEST(GrayCode, ShortExplanationServesBothDirections) {
    // The index is JSON text whose "explain" object is keyed by procedure name, the same name that
    // solve is given.
    const auto index = tn::json_parse(ee::model_index_text());
    ASSERT_TRUE(index.has_value());
    const tn::JsonValue* gray = index->find("explain")->find("gray_code");
    ASSERT_NE(gray, nullptr);
    const std::string short_text = tn::json_string_member(*gray, "short");
    // An empty text would contain no unwanted phrase either, so it has to be ruled out first for
    // the search below to mean anything.
    ASSERT_FALSE(short_text.empty());
    // "Gray code representation" describes only the result of going to Gray code and would be
    // false of an answer in plain binary.
    EXPECT_EQ(short_text.find("Gray code representation"), std::string::npos) << short_text;
}

// value is what the user types, with any prefix, blanks or zeros. The three output texts are in
// standard form: no prefix, no padding, capital hexadecimal digits.
struct BaseCase {
    const char* value;
    const char* base;
    double decimal;
    const char* binary;
    const char* octal;
    const char* hexadecimal;
};

// python3: int(text, base), then format(n, "b"), format(n, "o") and format(n, "X").
TEST(BaseConversion, AgreesWithPython) {
    // 0x1F is 16 + 15 = 31, so 11111, 37 and 1F. The prefix may be in either case if it fits the
    // base, and single blanks and underscores among the digits are ignored, so " 1_0 1 1 " is
    // 1011. Leading zeros go, as in 0007, but zero itself keeps one digit. 9007199254740991 is
    // 2^53 - 1, the largest value accepted.
    const BaseCase cases[] = {
        {"1011", "2", 11.0, "1011", "13", "B"},
        {"0x1F", "16", 31.0, "11111", "37", "1F"},
        {"0X1f", "16", 31.0, "11111", "37", "1F"},
        {" 1_0 1 1 ", "2", 11.0, "1011", "13", "B"},
        {"0o17", "8", 15.0, "1111", "17", "F"},
        {"0B101", "2", 5.0, "101", "5", "5"},
        {"0007", "8", 7.0, "111", "7", "7"},
        {"255", "10", 255.0, "11111111", "377", "FF"},
        {"9007199254740991", "10", 9007199254740991.0,
         "11111111111111111111111111111111111111111111111111111", "377777777777777777", "1FFFFFFFFFFFFF"},
        {"3", "16", 3.0, "11", "3", "3"},
        {"1001101011011011110100001000111001100000100", "2", 5320902734596.0,
         "1001101011011011110100001000111001100000100", "115333641071404", "4D6DE847304"},
        {"16ef", "16", 5871.0, "1011011101111", "13357", "16EF"},
        {"1705565", "8", 494453.0, "1111000101101110101", "1705565", "78B75"},
        {"101101110010100101000010011100001011101011", "2", 3146684941035.0,
         "101101110010100101000010011100001011101011", "55624502341353", "2DCA509C2EB"},
        {"1423626", "8", 403350.0, "1100010011110010110", "1423626", "62796"},
        {"3b9a", "16", 15258.0, "11101110011010", "35632", "3B9A"},
        {"0", "10", 0.0, "0", "0", "0"},
        {"15302036319832", "10", 15302036319832.0, "11011110101011001000011100000110111001011000",
         "336531034067130", "DEAC8706E58"},
        {"929ce0c2", "16", 2459754690.0, "10010010100111001110000011000010", "22247160302", "929CE0C2"},
        {"313160037546640", "8", 13965094473120.0, "11001011001110000000011111101100110110100000",
         "313160037546640", "CB3807ECDA0"},
        {"2cb7f781e54e7", "16", 786698289960167.0, "10110010110111111101111000000111100101010011100111",
         "26267757007452347", "2CB7F781E54E7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The base is sent as text, just like the value.
        const auto answer =
            solve("base_conversion", "\"value\":" + json_text(c.value) + ",\"base\":" + json_text(c.base));
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        // Exact equality is fair here, since whole numbers up to 2^53 - 1 are held exactly by a
        // double.
        EXPECT_EQ(answer.number("decimal"), c.decimal);
        EXPECT_EQ(answer.text("binary"), c.binary);
        EXPECT_EQ(answer.text("octal"), c.octal);
        EXPECT_EQ(answer.text("hexadecimal"), c.hexadecimal);
    }
}

TEST(BaseConversion, Refusals) {
    const std::string name = "Number base conversion (binary, octal, decimal, hexadecimal): ";
    // Refusals quote the input as typed: 0X keeps its capital, and ' 1.5' keeps its leading blank.
    // A changed message must not be built from the cleaned text.
    const std::string prefix10 = name + "the prefix 0x does not match base 10.";
    const std::string prefix16 = name + "the prefix 0b does not match base 16.";
    const std::string prefix_case = name + "the prefix 0X does not match base 8.";
    const std::string bare = name + "'0x' is not a whole number in base 16.";
    const std::string digit2 = name + "'1021' is not a whole number in base 2.";
    const std::string sign = name + "'-5' is not a whole number in base 10.";
    const std::string point = name + "' 1.5' is not a whole number in base 10.";
    // Here \t is a real tab made by the C++ compiler. In the case below it sits in a raw string,
    // so it reaches the JSON as an escape and becomes the same tab once parsed. A blank between
    // digits is ignored, a tab is not.
    const std::string tab = name + "'1\t0' is not a whole number in base 2.";
    const std::string big = name + "values up to 2^53 - 1 are supported.";
    // 0b1 in base 16 could be read as the hexadecimal digits 0, B and 1, but 0b is taken as a
    // prefix and refused as not matching. A prefix with nothing after it is not a number.
    // 9007199254740992 is 2^53, one past the largest value accepted.
    const RefusalCase cases[] = {
        {"0x in base 10", R"("value":"0x1F","base":"10")", prefix10.c_str()},
        {"0b in base 16", R"("value":"0b1","base":"16")", prefix16.c_str()},
        {"prefix case kept", R"("value":"0X7","base":"8")", prefix_case.c_str()},
        {"bare prefix", R"("value":"0x","base":"16")", bare.c_str()},
        {"digit 2 in binary", R"("value":"1021","base":"2")", digit2.c_str()},
        {"sign", R"("value":"-5","base":"10")", sign.c_str()},
        {"point, blank kept", R"("value":" 1.5","base":"10")", point.c_str()},
        {"inner tab", R"("value":"1\t0","base":"2")", tab.c_str()},
        {"2^53", R"("value":"9007199254740992","base":"10")", big.c_str()},
    };
    expect_refusals("base_conversion", cases);
    // Leading zeros fill the 70 characters the input allows without making the value larger.
    const auto zeros =
        solve("base_conversion", "\"value\":\"0x" + std::string(66, '0') + "1F\",\"base\":\"16\"");
    // 2 + 66 + 2 characters make exactly 70, so the limit on length is met while the value is only
    // 0x1F. The message is printed if the input is refused after all.
    EXPECT_EQ(zeros.number("decimal"), 31.0) << zeros.message;
}

// Voltages in volts, except lsb_mv, which is the step in millivolts. The code is a whole number
// kept as a double, and binary is the code padded to the given number of bits.
struct AdcCase {
    double vin, vref;
    int bits;
    double code;
    const char* binary;
    double lsb, lsb_mv, quantized;
};

// python3's fractions on the inputs as written (the shortest decimal text of each double):
// code = min(floor(Fraction(repr(Vin)) * 2**n / Fraction(repr(Vref))), 2**n - 1), lsb = Vref / 2**n,
// quantized = float(Fraction(code) * Fraction(repr(Vref)) / 2**n).
void expect_adc_answers(std::span<const AdcCase> cases) {
    // Shared by two tables of different lengths, hence the span. A failed ASSERT leaves only this
    // function and not the calling test, so both tests make this call their last step.
    for (const auto& c : cases) {
        // float_repr gives the shortest text that reads back as the same double. std::to_string
        // would keep six decimals and turn 0.2999999999999999 into 0.300000, which moves the code
        // from 2 to 3. It is used for the trace and for the inputs themselves.
        SCOPED_TRACE(tn::float_repr(c.vin) + " of " + tn::float_repr(c.vref) + " in " +
                     std::to_string(c.bits));
        const auto answer =
            solve("adc_conversion", "\"Vin\":" + json_text(tn::float_repr(c.vin) + " V") +
                                        ",\"Vref\":" + json_text(tn::float_repr(c.vref) + " V") +
                                        ",\"bits\":" + std::to_string(c.bits));
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        // All the numbers must match to the last bit, so a different order of multiplying and
        // dividing in the body can fail here by a single rounding.
        EXPECT_EQ(answer.number("code"), c.code);
        EXPECT_EQ(answer.text("binary"), c.binary);
        EXPECT_EQ(answer.number("lsb"), c.lsb);
        EXPECT_EQ(answer.number("lsb_mV"), c.lsb_mv);
        EXPECT_EQ(answer.number("quantized"), c.quantized);
    }
}

TEST(AdcConversion, AgreesWithPython) {
    // 1.2 * 256 / 5 = 61.44 floors to 61, and 61 * 0.01953125 is 1.19140625. An input equal to
    // Vref would give 256, which 8 bits cannot hold, so it is capped at 255 and the quantized
    // voltage stays one step below Vref. 0.0195 V lies just under the first step and gives 0. The
    // 32-bit row is the widest resolution accepted.
    const AdcCase cases[] = {
        {1.2, 5.0, 8, 61.0, "00111101", 0.01953125, 19.53125, 1.19140625},
        {5.0, 5.0, 8, 255.0, "11111111", 0.01953125, 19.53125, 4.98046875},
        {4.99, 5.0, 8, 255.0, "11111111", 0.01953125, 19.53125, 4.98046875},
        {0.0, 5.0, 8, 0.0, "00000000", 0.01953125, 19.53125, 0.0},
        {0.0195, 5.0, 8, 0.0, "00000000", 0.01953125, 19.53125, 0.0},
        {2.5, 5.0, 1, 1.0, "1", 2.5, 2500.0, 2.5},
        {1.0, 5.0, 32, 858993459.0, "00110011001100110011001100110011", 1.1641532182693481e-09,
         1.1641532182693481e-06, 0.9999999997671694},
        {7.7606, 11.587, 13, 5486.0, "1010101101110", 0.0014144287109375, 1.4144287109375, 7.759555908203125},
        {9.8165, 11.825, 20, 870473.0, "11010100100001001001", 1.1277198791503906e-05, 0.011277198791503906,
         9.81649706363678},
        {3.4791, 9.255, 24, 6306819.0, "011000000011110000000011", 5.516409873962403e-07,
         0.0005516409873962402, 3.4790998604893684},
        {1.7467, 5.531, 14, 5174.0, "01010000110110", 0.00033758544921875, 0.33758544921875,
         1.7466671142578125},
        {2.057, 2.198, 5, 29.0, "11101", 0.0686875, 68.6875, 1.9919375},
        {6.4313, 8.136, 28, 212191365.0, "1100101001011100100010000101", 3.030896186828613e-08,
         3.030896186828613e-05, 6.431299990564585},
        {0.4755, 0.558, 19, 446772.0, "1101101000100110100", 1.064300537109375e-06, 0.001064300537109375,
         0.4754996795654297},
        {0.6836, 11.256, 29, 32605273.0, "00001111100011000010001011001", 2.0965933799743653e-08,
         2.0965933799743652e-05, 0.6835999952405691},
        {8.318, 10.793, 5, 24.0, "11000", 0.33728125, 337.28125, 8.09475},
        {4.3883, 8.291, 13, 4335.0, "1000011101111", 0.0010120849609375, 1.0120849609375, 4.387388305664063},
    };
    expect_adc_answers(cases);
}

// Exact textbook values: a step of the written values exactly, where the Floats' quotient lies a
// rounding below it (0.3 / (0.8 / 8) is 2.9999999999999996), the value just below a step, the top code,
// 0 and Vin = Vref, at every width from 1 to 24 bits; non-dyadic references.
TEST(AdcConversion, CodeOfTheWrittenValues) {
    // Many rows take Vref as 2^n millivolts, so that a step is exactly 1 mV and the code is Vin in
    // millivolts: 65.535 of 65.536 V in 16 bits is 65535. Rows just below a step check that
    // nothing is rounded up: 0.29999999999 V of 0.8 V gives 2, although 0.3 V gives 3.
    const AdcCase cases[] = {
        {0.3, 0.8, 3, 3.0, "011", 0.1, 100.0, 0.3},  // the Floats' quotient floors to 2
        {0.7, 0.8, 3, 7.0, "111", 0.1, 100.0, 0.7},  // the Floats' quotient floors to 6
        {0.1, 0.8, 3, 1.0, "001", 0.1, 100.0, 0.1},
        {0.2, 0.8, 3, 2.0, "010", 0.1, 100.0, 0.2},
        {0.4, 0.8, 3, 4.0, "100", 0.1, 100.0, 0.4},
        {0.5, 0.8, 3, 5.0, "101", 0.1, 100.0, 0.5},
        {0.6, 0.8, 3, 6.0, "110", 0.1, 100.0, 0.6},  // the Floats' quotient floors to 5
        {0.8, 0.8, 3, 7.0, "111", 0.1, 100.0, 0.7},
        {0.2999999999999999, 0.8, 3, 2.0, "010", 0.1, 100.0, 0.2},
        {0.29999999999, 0.8, 3, 2.0, "010", 0.1, 100.0, 0.2},
        {0.6999999999999998, 0.8, 3, 6.0, "110", 0.1, 100.0, 0.6},
        {0.0999999999999, 0.8, 3, 0.0, "000", 0.1, 100.0, 0.0},
        {0.001, 0.002, 1, 1.0, "1", 0.001, 1.0, 0.001},
        {0.003, 0.004, 2, 3.0, "11", 0.001, 1.0, 0.003},
        {0.007, 0.008, 3, 7.0, "111", 0.001, 1.0, 0.007},
        {0.005, 0.016, 4, 5.0, "0101", 0.001, 1.0, 0.005},
        {0.029, 0.032, 5, 29.0, "11101", 0.001, 1.0, 0.029},
        {0.063, 0.064, 6, 63.0, "111111", 0.001, 1.0, 0.063},
        {0.1, 0.128, 7, 100.0, "1100100", 0.001, 1.0, 0.1},
        {0.2, 0.256, 8, 200.0, "11001000", 0.001, 1.0, 0.2},
        {0.3, 0.512, 9, 300.0, "100101100", 0.001, 1.0, 0.3},
        {0.7, 1.024, 10, 700.0, "1010111100", 0.001, 1.0, 0.7},  // the Floats' quotient floors to 699
        {1.1, 2.048, 11, 1100.0, "10001001100", 0.001, 1.0, 1.1},
        {3.3, 4.096, 12, 3300.0, "110011100100", 0.001, 1.0, 3.3},  // the Floats' quotient floors to 3299
        {5.7, 8.192, 13, 5700.0, "1011001000100", 0.001, 1.0, 5.7},
        {9.9, 16.384, 14, 9900.0, "10011010101100", 0.001, 1.0, 9.9},
        {12.345, 32.768, 15, 12345.0, "011000000111001", 0.001, 1.0, 12.345},
        {65.535, 65.536, 16, 65535.0, "1111111111111111", 0.001, 1.0,
         65.535},  // the Floats' quotient floors to 65534
        {99.999, 131.072, 17, 99999.0, "11000011010011111", 0.001, 1.0, 99.999},
        {200.001, 262.144, 18, 200001.0, "110000110101000001", 0.001, 1.0, 200.001},
        {333.333, 524.288, 19, 333333.0, "1010001011000010101", 0.001, 1.0, 333.333},
        {1000.003, 1048.576, 20, 1000003.0, "11110100001001000011", 0.001, 1.0, 1000.003},
        {1234.567, 2097.152, 21, 1234567.0, "100101101011010000111", 0.001, 1.0, 1234.567},
        {4194.303, 4194.304, 22, 4194303.0, "1111111111111111111111", 0.001, 1.0, 4194.303},
        {7777.777, 8388.608, 23, 7777777.0, "11101101010110111110001", 0.001, 1.0, 7777.777},
        {12345.678, 16777.216, 24, 12345678.0, "101111000110000101001110", 0.001, 1.0, 12345.678},
        {16777.215, 16777.216, 24, 16777215.0, "111111111111111111111111", 0.001, 1.0, 16777.215},
        {16777.2149999, 16777.216, 24, 16777214.0, "111111111111111111111110", 0.001, 1.0, 16777.214},
        {1.65, 3.3, 1, 1.0, "1", 1.65, 1650.0, 1.65},
        {2.475, 3.3, 2, 3.0, "11", 0.825, 825.0, 2.475},
        {0.9, 0.9, 4, 15.0, "1111", 0.05625, 56.25, 0.84375},
        {0.45, 0.9, 6, 32.0, "100000", 0.0140625, 14.0625, 0.45},
        {1000.0, 1000.0, 10, 1023.0, "1111111111", 0.9765625, 976.5625, 999.0234375},
        {500.0, 1000.0, 10, 512.0, "1000000000", 0.9765625, 976.5625, 500.0},
        {0.0, 3.3, 12, 0.0, "000000000000", 0.0008056640625, 0.8056640625, 0.0},
        {3.3, 3.3, 24, 16777215.0, "111111111111111111111111", 1.9669532775878905e-07, 0.00019669532775878906,
         3.2999998033046722},
        {1.1, 3.3, 12, 1365.0, "010101010101", 0.0008056640625, 0.8056640625, 1.0997314453125},
        {0.3, 3.3, 24, 1525201.0, "000101110100010111010001", 1.9669532775878905e-07, 0.00019669532775878906,
         0.2999999105930328},
        {0.6, 1.2, 16, 32768.0, "1000000000000000", 1.8310546875e-05, 0.018310546875, 0.6},
        {0.15, 1.2, 10, 128.0, "0010000000", 0.001171875, 1.171875, 0.15},
        {0.35, 1.4, 9, 128.0, "010000000", 0.002734375, 2.734375, 0.35},
    };
    expect_adc_answers(cases);
}
TEST(AdcConversion, RefusalsInOrder) {
    const std::string name = "Analog-to-digital conversion: output code and resolution: ";
    const std::string range = name + "the input must be between 0 and Vref.";
    const std::string vref = name + "Vref must be positive.";
    // The last case breaks two rules, since 1 V is also outside 0 to -5 V, and the answer names
    // Vref. So the sign of the reference is tested before the range of the input, and the message
    // points to the cause.
    const RefusalCase cases[] = {
        {"above the reference", R"("Vin":"6 V","Vref":"5 V","bits":8)", range.c_str()},
        {"negative input", R"("Vin":"-0.1 V","Vref":"5 V","bits":8)", range.c_str()},
        {"zero reference", R"("Vin":"0 V","Vref":"0 V","bits":8)", vref.c_str()},
        {"negative reference first", R"("Vin":"1 V","Vref":"-5 V","bits":8)", vref.c_str()},
    };
    expect_refusals("adc_conversion", cases);
    const auto f = [](double x) { return tn::RuntimeValue::floating(x); };
    // 6 V of 5 V is out of range as well, yet the body complains of the resolution, so the width
    // comes before the voltages. 0 and 33 lie just outside the limits of 1 and 32.
    for (const std::int64_t bits : {0, 33, 40}) {
        const auto body = ee::adc_conversion_body(f(6.0), f(5.0), tn::RuntimeValue::integer(bits));
        ASSERT_FALSE(body);
        EXPECT_EQ(body.error().message, "the resolution must be 1 to 32 bits");
    }
}

// A reference so small that one step is no double is refused, not shown as an LSB of 0 V.
TEST(AdcConversion, StepBelowTheSmallestDoubleIsRefused) {
    // 1e-320 / 2^32 is about 2.3e-330, far below the smallest positive double of about 4.9e-324,
    // so the step would round to 0.
    const auto answer =
        logic_test::solve("adc_conversion", R"("Vin":"1e-320 V","Vref":"1e-320 V","bits":32)");
    EXPECT_EQ(answer.outcome, "INVALID_INPUT");
    EXPECT_EQ(answer.message,
              "Analog-to-digital conversion: output code and resolution: Vref is too small to divide into "
              "2^32 steps.");
    // 1e-300 / 2^32 is about 2.3e-310, which is below the normal range but not 0, so this is
    // solved. Vin equals Vref, and the code is the highest one, 2^32 - 1.
    const auto subnormal =
        logic_test::solve("adc_conversion", R"("Vin":"1e-300 V","Vref":"1e-300 V","bits":32)");
    EXPECT_EQ(subnormal.outcome, "SOLVED") << subnormal.message;
    EXPECT_EQ(subnormal.number("code"), 4294967295.0);
}

// A step among the subnormal doubles keeps few digits (1e-320 V over 2^8 steps is 3.9e-323 V, kept as
// 4e-323): the code still comes from the inputs' doubles, floor(Vin 2^n / Vref) exactly (python3's
// fractions).
TEST(AdcConversion, CodeOfASubnormalStep) {
    // In units of the smallest double, Vref is 2024 and its step, 7.9, is stored as 8. Dividing by
    // that stored step would give 2024 / 8 = 253 for the first row and 126 for the second, where
    // 255 and 128 are right. For 1e-321 V, 202 units, 202 * 256 / 2024 is 25.55 and floors to 25.
    const struct {
        const char* vin;
        double code;
        const char* binary;
    } cases[] = {
        {"1e-320 V", 255.0, "11111111"},
        {"5e-321 V", 128.0, "10000000"},
        {"1e-321 V", 25.0, "00011001"},
        {"0 V", 0.0, "00000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vin);
        // Vin is kept as text in the table and pasted in with its unit, so no formatting of such
        // tiny numbers comes between the case and the input.
        const auto answer = logic_test::solve(
            "adc_conversion", std::string(R"("Vin":")") + c.vin + R"(","Vref":"1e-320 V","bits":8)");
        ASSERT_EQ(answer.outcome, "SOLVED") << answer.message;
        EXPECT_EQ(answer.number("code"), c.code);
        EXPECT_EQ(answer.text("binary"), c.binary);
    }
}

}  // namespace
