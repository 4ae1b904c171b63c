// The charts of the digital-logic capabilities: the truth table of two
// expressions, bit patterns (Gray code, base conversion, two's complement),
// the Karnaugh map and the converter staircase.
#include <algorithm>
#include <cmath>
#include <limits>

#include "figures_charts/chart_figures.hpp"
#include "figures_charts/figure_charts.hpp"
#include "support/label_texts.hpp"
#include "tn/ascii_text.hpp"
#include "tn/figure_kit.hpp"
#include "tn/truth_chart.hpp"

namespace ee {

namespace {

// Five variables mean 32 rows and, with two expressions, 64 model evaluations.
constexpr std::size_t max_truth_variables = 5;
constexpr std::size_t max_bit_text = 32;

bool is_bit_text(const std::string& text) {
    // The test for empty text is needed because all_of is true for an empty range.
    return !text.empty() && text.size() <= max_bit_text &&
           std::all_of(text.begin(), text.end(), [](char c) { return c == '0' || c == '1'; });
}

// Only an input whose typed form is text passes; a number is not turned into text. The string is
// copied out since the typed value ends with this call.
std::optional<std::string> text_input(const tn::FigureContext& context, std::string_view name) {
    auto typed = tn::coerced_input(context, name);
    if (!typed) return std::nullopt;
    if (const auto* text = std::get_if<std::string>(&*typed)) return *text;
    return std::nullopt;
}

// A typed input as one number: Number, Integer, Boolean; NaN otherwise.
double typed_as_number(const std::optional<tn::TypedInput>& typed) {
    if (!typed) return std::numeric_limits<double>::quiet_NaN();
    if (const auto* number = std::get_if<tn::TypedNumber>(&*typed)) return number->si;
    if (const auto* integer = std::get_if<std::int64_t>(&*typed)) return static_cast<double>(*integer);
    if (const auto* boolean = std::get_if<bool>(&*typed)) return *boolean ? 1.0 : 0.0;
    return std::numeric_limits<double>::quiet_NaN();
}

// A count input as a whole number: a Number truncated toward zero and saturated.
std::int64_t typed_as_whole(const std::optional<tn::TypedInput>& typed) {
    if (!typed) return 0;
    if (const auto* number = std::get_if<tn::TypedNumber>(&*typed)) {
        const double x = number->si;
        if (std::isnan(x)) return 0;
        // Casting a double outside the range of int64 is undefined, so the bounds are tested
        // first. The constant is 2^63, one more than the largest int64, hence >= and not >. NaN
        // has been sent to 0 above because it would pass both comparisons.
        if (x >= 9.2233720368547758e18) return std::numeric_limits<std::int64_t>::max();
        if (x <= -9.2233720368547758e18) return std::numeric_limits<std::int64_t>::min();
        return static_cast<std::int64_t>(x);
    }
    if (const auto* integer = std::get_if<std::int64_t>(&*typed)) return *integer;
    if (const auto* boolean = std::get_if<bool>(&*typed)) return *boolean ? 1 : 0;
    return 0;
}

// Codes and words are whole numbers and are written whole ("unsigned 64536",
// not "6.454e+04"); anything else with 4 significant digits.
std::string optional_sig4(std::optional<double> x) {
    if (!x) return {};
    // Up to 2^53 a double holds each whole number exactly, and the cast is in range. The size is
    // tested first, and NaN fails that test and goes on to sig4. So 64536 is written whole, while
    // 0.5 takes the other path.
    if (std::fabs(*x) <= 9007199254740992.0 && *x == std::trunc(*x))
        return std::to_string(static_cast<std::int64_t>(*x));
    return sig4(*x);
}

}  // namespace

// Evaluates both expressions for each assignment of their combined variables and counts the rows
// that agree. One failed evaluation gives up the figure, so the counts in the title and caption
// always cover the full table.
std::optional<tn::Figure> equivalence_truth_figure(tn::FigureContext& context) {
    const auto first = text_input(context, "expression1");
    const auto second = tn::input_text(context, "expression2");
    if (!first || !second) return std::nullopt;
    std::vector<std::string> names = expression_variables(*first);
    for (std::string& name : expression_variables(*second)) names.push_back(std::move(name));
    // unique removes only neighbouring duplicates, so the names must be sorted first. Expressions
    // over B, A and over A, C give the columns A, B, C.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    const std::size_t n = names.size();
    // Two expressions without variables have no table to draw. The upper limit also keeps the
    // shift below small.
    if (n < 1 || n > max_truth_variables) return std::nullopt;

    const std::uint64_t rows = std::uint64_t{1} << n;
    tn::BarSeries one{"expr 1", {}};
    tn::BarSeries two{"expr 2", {}};
    std::uint64_t agreeing = 0;
    std::optional<std::uint64_t> ring;
    for (std::uint64_t r = 0; r < rows; ++r) {
        std::vector<std::string> pieces;
        // The first name takes the highest bit, so the rows count upwards in binary. With A, B, C
        // and r = 5, binary 101, the text is "A=1, B=0, C=1".
        for (std::size_t j = 0; j < n; ++j)
            pieces.push_back(names[j] + "=" + (((r >> (n - 1 - j)) & 1U) ? "1" : "0"));
        const std::string assignment = tn::text_join(pieces, ", ");
        const auto a = evaluate_with_model(context, *first, assignment);
        if (!a) return std::nullopt;
        const auto b = evaluate_with_model(context, *second, assignment);
        if (!b) return std::nullopt;
        one.values.push_back(*a);
        two.values.push_back(*b);
        // The values are compared exactly. The ring keeps the first row that differs and stays
        // empty when all rows agree.
        if (*a == *b)
            ++agreeing;
        else if (!ring)
            ring = r;
    }
    // The verdict is the one in the answer and is not derived from the count made here; if it is
    // absent, the text stays empty.
    const std::string equivalent = tn::output_text(context.answer.values, "equivalent").value_or("");
    const std::string count = std::to_string(agreeing);
    const std::string total = std::to_string(rows);
    const std::string title_line =
        "equivalent: " + equivalent + " (" + count + " of " + total + " rows agree)";
    const std::string body = tn::draw_truth_table(names, {one, two}, ring, title_line);
    const std::string caption =
        "Truth table of expression 1, " + *first + ", and expression 2, " + *second +
        ", over every assignment of " + tn::text_join(names, ", ") +
        " (rows numbered by the assignment as a binary number); each entry is the value "
        "the model computed. The columns agree in " +
        count + " of " + total + " rows; equivalent: " + equivalent + ".";
    return tn::make_model_figure(context, "truth", "Truth table of both expressions", caption, body, 340);
}

std::optional<tn::Figure> gray_code_figure(tn::FigureContext& context) {
    const auto value = text_input(context, "value");
    const auto result = tn::output_text(context.answer.values, "result");
    if (!value || !result || !is_bit_text(*value) || !is_bit_text(*result)) return std::nullopt;
    // Any other direction, or none, is read as binary to Gray code. The rows are ordered so that
    // the given pattern stands above the computed one.
    const bool to_binary = tn::input_text(context, "direction") == std::optional<std::string>("to_binary");
    std::vector<tn::BitRow> rows;
    if (to_binary)
        rows = {{"Gray code", *value}, {"binary", *result}};
    else
        rows = {{"binary", *value}, {"Gray code", *result}};
    // An answer without a decimal leaves this text empty and does not stop the figure.
    const std::string decimal = optional_sig4(tn::output_number(context.answer, "decimal"));
    const tn::ChartBody chart =
        tn::draw_titled_bar_chart(rows, {}, "result " + *result + ", decimal " + decimal);
    const std::string caption = "The bit pattern given (" + *value + ") and the code computed, " + *result +
                                " (1 bits shaded); decimal " + decimal + ".";
    return tn::make_model_figure(context, "bits", "Bit patterns: binary and Gray code", caption, chart.svg,
                                 chart.height);
}

std::optional<tn::Figure> base_conversion_figure(tn::FigureContext& context) {
    const auto binary = tn::output_text(context.answer.values, "binary");
    const auto decimal = tn::output_number(context.answer, "decimal");
    const auto octal = tn::output_text(context.answer.values, "octal");
    const auto hexadecimal = tn::output_text(context.answer.values, "hexadecimal");
    // The digits are drawn one cell per bit, so the text must be 1 to 32 characters of 0 and 1. A
    // sign, a point or a prefix in it means no figure.
    if (!binary || !is_bit_text(*binary) || !decimal || !octal || !hexadecimal) return std::nullopt;
    const std::string title_line =
        "decimal " + sig4(*decimal) + " = octal " + *octal + " = hexadecimal " + *hexadecimal;
    // The labels are made for the length of the text, one weight per digit; false asks for plain
    // weights, where twos_complement_figure passes true for a negative leading one.
    const tn::ChartBody chart = tn::draw_titled_bar_chart(
        {{"binary", *binary}}, bit_weight_labels(binary->size(), false), title_line);
    const std::string caption =
        "The value given, as the binary digits computed with the weight of each bit above it; computed: " +
        title_line + ", binary " + *binary + ".";
    return tn::make_model_figure(context, "bits", "One value in binary, with bit weights", caption, chart.svg,
                                 chart.height);
}

std::optional<tn::Figure> twos_complement_figure(tn::FigureContext& context, bool decode) {
    // The pattern is what the user typed when decoding and what the model computed when encoding.
    // Both go through the same bit check before anything is drawn.
    const auto pattern =
        decode ? text_input(context, "pattern") : tn::output_text(context.answer.values, "pattern");
    if (!pattern || !is_bit_text(*pattern)) return std::nullopt;
    std::string summary;
    if (decode) {
        const auto value = tn::output_number(context.answer, "value");
        if (!value) return std::nullopt;
        summary = "value = " + sig4(*value);
    } else {
        // Encoding starts from a typed value that may be a number, an integer or a Boolean, so it
        // is brought to one double for the summary. The hexadecimal and unsigned parts are
        // optional and come out empty when absent.
        const auto typed = tn::coerced_input(context, "value");
        if (!typed) return std::nullopt;
        summary = sig4(typed_as_number(typed)) + " -> " + *pattern + ", hexadecimal " +
                  tn::output_text(context.answer.values, "hexadecimal").value_or("") + ", unsigned " +
                  optional_sig4(tn::output_number(context.answer, "unsigned"));
    }
    const std::string n = std::to_string(pattern->size());
    // The leading weight is negative: in the 4-bit pattern 1011 the weights -8, 2 and 1 add up to
    // -5.
    const tn::ChartBody chart = tn::draw_titled_bar_chart({{n + " bits", *pattern}},
                                                          bit_weight_labels(pattern->size(), true), summary);
    const std::string caption =
        "The " + n + "-bit pattern " + *pattern +
        " with the two's-complement weight of each bit above it (the leading bit weighs "
        "negative); computed: " +
        summary + ".";
    return tn::make_model_figure(context, "bits", "Two's-complement pattern with bit weights", caption,
                                 chart.svg, chart.height);
}

std::optional<tn::Figure> kmap_figure(tn::FigureContext& context) {
    std::vector<std::string> names;
    if (const auto listed = tn::output_text(context.answer.values, "variables")) {
        std::size_t start = 0;
        // The end is included so that a start at the size still gives a valid, empty piece, which
        // is dropped. For "A,B" the starts are 0 and 2, then 4 ends the loop.
        while (start <= listed->size()) {
            std::size_t end = listed->find(',', start);
            if (end == std::string::npos) end = listed->size();
            const std::string_view name =
                tn::ascii_trim(std::string_view(*listed).substr(start, end - start));
            if (!name.empty()) names.emplace_back(name);
            start = end + 1;
        }
    }
    const std::size_t n = names.size();
    // Two to six variables give a map of 4 to 64 cells.
    if (n < 2 || n > 6) return std::nullopt;
    std::vector<double> minterms;
    // For this key the minterms are a result of the model, and an answer without them draws a map
    // of zeros. For other keys they are an input, and without it there is no figure.
    if (context.key == "truth_table_sop") {
        minterms = tn::output_numbers(context.answer.values, "minterms").value_or(std::vector<double>{});
    } else {
        auto given = tn::input_numbers(context, "minterms");
        if (!given) return std::nullopt;
        minterms = std::move(*given);
    }
    const std::vector<double> dont_cares =
        tn::input_numbers(context, "dont_cares").value_or(std::vector<double>{});
    const auto sop = tn::output_text(context.answer.values, "minimal_sop");
    if (!sop) return std::nullopt;

    const std::uint64_t rows = std::uint64_t{1} << n;
    // A cell starts as 0, a minterm makes it 1, and an empty optional stands for a don't-care.
    std::vector<std::optional<double>> values(rows, 0.0);
    // Turns a listed number into a cell index: fractions are cut off, negatives go to 0, and
    // anything at or past the table's end is skipped. With 8 rows, 2.7 gives 2, -1 gives 0 and 8
    // gives nothing.
    const auto row_of = [rows](double x) -> std::optional<std::uint64_t> {
        const double whole = x < 0.0 ? 0.0 : std::trunc(x);
        if (whole >= static_cast<double>(rows)) return std::nullopt;
        return static_cast<std::uint64_t>(whole);
    };
    for (const double m : minterms)
        if (const auto row = row_of(m)) values[*row] = 1.0;
    // This runs after the minterms, so an index in both lists ends up blank; swapping the loops
    // would show it as 1.
    for (const double d : dont_cares)
        if (const auto row = row_of(d)) values[*row] = std::nullopt;

    const std::string body = tn::draw_karnaugh_map(names, values, std::nullopt, "F = " + *sop);
    std::vector<std::string> minterm_texts;
    for (const double m : minterms) minterm_texts.push_back(sig4(m));
    const std::string caption = "Karnaugh map over " + tn::text_join(names, ", ") +
                                " (Gray-coded rows and columns): the minterms (" +
                                tn::text_join(minterm_texts, ", ") + ") marked 1" +
                                (dont_cares.empty() ? "" : ", the don't-cares blank") +
                                "; the minimal sum of products computed: " + *sop + ".";
    return tn::make_model_figure(context, "kmap", "Karnaugh map with the minimal sum of products", caption,
                                 body, 340);
}

std::optional<tn::Figure> adc_staircase_figure(tn::FigureContext& context) {
    const auto vin = tn::lookup_number(context.answer.si, "Vin");
    const auto vref = tn::lookup_number(context.answer.si, "Vref");
    const auto q = tn::output_number(context.answer, "quantized");
    // The sweep runs from 0 to Vref, so Vref must be positive for the chart to have a width.
    if (!vin || !vref || !q || *vref <= 0.0) return std::nullopt;
    const std::int64_t bits = typed_as_whole(tn::coerced_input(context, "bits"));
    // Six bits already mean 64 levels for 81 samples, barely more than one sample per step. Three
    // bits have 8 levels, about ten samples each, so their steps show.
    const bool coarse = bits >= 6;

    const std::vector<double> samples = tn::sample_values(0.0, *vref, 81, false);
    std::vector<tn::XYSeries> series;
    series.push_back(
        {std::to_string(bits) + " bits", tn::sweep_output(context, "Vin", samples, "quantized", {})});
    if (coarse) {
        tn::XYSeries steps{"3 bits (steps visible)", {}};
        for (const double v : samples) {
            // Both the voltage and the resolution are replaced for each sample, while the other
            // series changes only Vin. A sample without an answer is left out and the rest are
            // still drawn.
            const auto answer = tn::resolve_with(
                context, {{"Vin", tn::InputValue::floating(v)}, {"bits", tn::InputValue::integer(3)}});
            if (!answer) continue;
            if (const auto level = tn::output_number(*answer, "quantized"))
                steps.points.emplace_back(v, *level);
        }
        series.push_back(std::move(steps));
    }
    // The line of equal input and output needs only its two ends; the staircase's distance from it
    // is the quantization error.
    series.push_back({"Vin itself", {{0.0, 0.0}, {*vref, *vref}}, true});
    // One point cannot form a line. The reference line has two, so the list is never empty here,
    // even if the sweeps gave nothing.
    std::erase_if(series, [](const tn::XYSeries& s) { return s.points.size() < 2; });

    const std::string title = "code " + optional_sig4(tn::output_number(context.answer, "code")) + " = " +
                              tn::output_text(context.answer.values, "binary").value_or("");
    // The marked point is the answer's own voltage and level, which need not fall on one of the
    // samples.
    const std::string body =
        tn::draw_series_chart(series, "Input voltage Vin (V)", "Quantized level (V)", title,
                              tn::ChartPoint{*vin, *q}, tn::quantity_label("level", *q, "V"), false, false);
    if (body.empty()) return std::nullopt;
    const std::string caption =
        "Transfer staircase of the converter: the quantized level computed for 81 input voltages from 0 to "
        "Vref = " +
        tn::format_quantity(*vref, "V") + ", with the " + std::to_string(bits) + "-bit resolution given" +
        (coarse ? " and with 3 bits so the steps are visible" : "") +
        "; marked: Vin = " + tn::format_quantity(*vin, "V") + ", level " + tn::format_quantity(*q, "V") + ".";
    return tn::make_model_figure(context, "transfer", "Converter staircase: quantized level against input",
                                 caption, body, 340);
}

}  // namespace ee
