// Like elements as the user entered them, in series (a chain between two
// terminals) or in parallel (a ladder between two rails), with the equivalent
// the capability computed.
#include <string_view>
#include <vector>

#include "figures/schematic_values.hpp"
#include "figures/schematics.hpp"

namespace ee {

namespace {

constexpr std::size_t most_in_series = 8;
constexpr std::size_t most_in_parallel = 6;

// A unit of inductance or capacitance written out ("microhenries", "nanofarad")
// as its symbol: beside each of six elements a word that long runs into the next
// one. Other texts are kept as they are.
std::string unit_word_symbol(const std::string& unit) {
    struct Word {
        std::string_view name;
        std::string_view symbol;
    };
    static constexpr Word prefixes[] = {
        {"pico", "p"}, {"nano", "n"}, {"micro", "µ"}, {"milli", "m"}, {"", ""}};
    static constexpr Word bases[] = {
        {"henries", "H"}, {"henrys", "H"}, {"henry", "H"}, {"farads", "F"}, {"farad", "F"}};
    const std::string_view u(unit);
    for (const Word& p : prefixes)
        for (const Word& b : bases)
            if (u.size() == p.name.size() + b.name.size() && u.starts_with(p.name) && u.ends_with(b.name))
                return std::string(p.symbol) + std::string(b.symbol);
    return unit;
}

// The unit beside each value: Ω for resistors; for L and C the answer's own
// unit text, with a leading u written µ (uF gives µF, a lone "u" stays).
std::string element_unit(const tn::FigureContext& context, char letter) {
    if (letter == 'R') return "Ω";
    std::string unit = unit_word_symbol(tn::output_text(context.answer.values, "unit").value_or(""));
    if (unit.size() > 1 && unit[0] == 'u') unit = "µ" + unit.substr(1);
    return unit;
}

// With the prefix that suits the value, as every schematic writes it: 1000 in
// Ω is "1 kΩ", 1500 in mH is "1.5 H". A unit that is not Ω, F or H with a
// prefix is written as it was entered.
std::string element_value_text(double value, const std::string& unit) {
    if (unit.empty()) return sig4(value);
    struct Prefix {
        std::string_view text;
        double scale;
    };
    static constexpr Prefix prefixes[] = {{"", 1.0},   {"p", 1e-12}, {"n", 1e-9}, {"µ", 1e-6},
                                          {"m", 1e-3}, {"k", 1e3},   {"M", 1e6}};
    const std::string_view u(unit);
    for (const std::string_view base : {std::string_view("Ω"), std::string_view("F"), std::string_view("H")})
        for (const Prefix& p : prefixes)
            if (u.size() == p.text.size() + base.size() && u.starts_with(p.text) && u.ends_with(base))
                return tn::format_quantity(value * p.scale, base == "Ω" ? "ohm" : base);
    return sig4(value) + " " + unit;
}

void draw_element(tn::SchematicCanvas& canvas, char letter, double x1, double y1, double x2, double y2) {
    if (letter == 'C')
        tn::draw_capacitor(canvas, x1, y1, x2, y2);
    else if (letter == 'L')
        tn::draw_inductor(canvas, x1, y1, x2, y2);
    else
        tn::draw_resistor(canvas, x1, y1, x2, y2);
}

std::string element_name(char letter, std::size_t i) {
    return std::string(1, letter) + std::to_string(i + 1);
}

void draw_ladder(tn::SchematicCanvas& canvas, char letter, const std::vector<double>& values,
                 const std::string& unit, const std::string& equivalent) {
    tn::draw_terminal(canvas, 50.0, 70.0, "a");
    tn::draw_terminal(canvas, 50.0, 230.0, "");
    tn::draw_text_label(canvas, 50.0, 252.0, tn::TextAnchor::Middle, tn::TextClass::Label, "b");
    const double n = static_cast<double>(values.size());
    const double spacing = 380.0 / n;
    const auto x_of = [&](std::size_t i) { return 110.0 + (static_cast<double>(i) + 0.5) * spacing; };
    const double last_x = x_of(values.size() - 1);
    tn::draw_wire(canvas, {{54.0, 70.0}, {last_x, 70.0}});
    tn::draw_wire(canvas, {{54.0, 230.0}, {last_x, 230.0}});
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double x = x_of(i);
        draw_element(canvas, letter, x, 70.0, x, 230.0);
        tn::draw_junction(canvas, x, 70.0);
        tn::draw_junction(canvas, x, 230.0);
        tn::draw_text_label(canvas, x + 18.0, 137.0, tn::TextAnchor::Start, tn::TextClass::Label,
                            element_name(letter, i));
        tn::draw_text_label(canvas, x + 18.0, 153.0, tn::TextAnchor::Start, tn::TextClass::Value,
                            element_value_text(values[i], unit));
    }
    tn::draw_text_label(canvas, 260.0, 276.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        "equivalent = " + equivalent);
}

void draw_chain(tn::SchematicCanvas& canvas, char letter, const std::vector<double>& values,
                const std::string& unit, const std::string& equivalent) {
    tn::draw_terminal(canvas, 40.0, 100.0, "a");
    tn::draw_terminal(canvas, 480.0, 100.0, "b");
    const std::size_t n = values.size();
    const double pitch = 420.0 / static_cast<double>(n);
    const auto boundary = [&](std::size_t k) { return 50.0 + static_cast<double>(k) * pitch; };
    // The outer elements reach the terminals' rings; the labels centre on the plain cells.
    for (std::size_t i = 0; i < n; ++i) {
        const double start = i == 0 ? 44.0 : boundary(i);
        const double end = i + 1 == n ? 476.0 : boundary(i + 1);
        draw_element(canvas, letter, start, 100.0, end, 100.0);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const double middle = (boundary(i) + boundary(i + 1)) / 2.0;
        tn::draw_text_label(canvas, middle, 58.0, tn::TextAnchor::Middle, tn::TextClass::Label,
                            element_name(letter, i));
        tn::draw_text_label(canvas, middle, 75.0, tn::TextAnchor::Middle, tn::TextClass::Value,
                            element_value_text(values[i], unit));
    }
    tn::draw_text_label(canvas, 260.0, 160.0, tn::TextAnchor::Middle, tn::TextClass::Bold,
                        "equivalent = " + equivalent);
}

}  // namespace

std::optional<tn::Figure> series_parallel_figure(const tn::FigureContext& context, char letter,
                                                 bool parallel) {
    const std::optional<std::vector<double>> values = tn::input_numbers(context, std::string(1, letter));
    const std::optional<double> equivalent = tn::output_number(context.answer, "equivalent");
    if (!values || !equivalent) return std::nullopt;
    const std::size_t n = values->size();
    if (n < 1 || n > (parallel ? most_in_parallel : most_in_series)) return std::nullopt;

    const std::string unit = element_unit(context, letter);
    const std::string equivalent_text = element_value_text(*equivalent, unit);
    const std::string arrangement = parallel ? "parallel" : "series";
    tn::SchematicCanvas canvas = schematic_canvas(parallel ? 290.0 : 190.0);
    if (parallel)
        draw_ladder(canvas, letter, *values, unit, equivalent_text);
    else
        draw_chain(canvas, letter, *values, unit, equivalent_text);

    const std::string count = std::to_string(n);
    const std::string title = count + " elements in " + arrangement + " and their equivalent";
    const std::string caption =
        "The " + count + " elements as given, connected in " + arrangement +
        " between terminals a and b, labelled with the equivalent computed for them: " + equivalent_text +
        ".";
    return tn::make_model_figure(context, "schematic", title, caption, canvas.markup, canvas.height);
}

}  // namespace ee
