// The reference formulas at 40 digits, one per capability with numeric outputs; where no fixed
// precision resolves a cancellation (a linear system with one tiny coefficient, a netlist's nodal
// equations), the system is solved in exact fractions and rounded once at the end.
#include "reference_formulas.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace ee_test {

Wide ReferenceInputs::number(std::string_view symbol) const {
    const auto it = numbers.find(symbol);
    if (it == numbers.end()) ADD_FAILURE() << "no number input " << symbol;
    return it == numbers.end() ? Wide(0.0) : Wide(it->second);
}

const std::string& ReferenceInputs::text(std::string_view symbol) const {
    static const std::string none;
    const auto it = texts.find(symbol);
    if (it == texts.end()) ADD_FAILURE() << "no text input " << symbol;
    return it == texts.end() ? none : it->second;
}

std::vector<Wide> ReferenceInputs::list(std::string_view symbol) const {
    const auto it = lists.find(symbol);
    if (it == lists.end()) ADD_FAILURE() << "no list input " << symbol;
    std::vector<Wide> entries;
    if (it != lists.end())
        for (const double x : it->second) entries.emplace_back(x);
    return entries;
}

namespace {

constexpr double half_turn_deg = 180.0;
constexpr double one_decibel = 1.0;

Wide two_pi() {
    return Wide(2.0) * Wide::pi();
}
Wide degrees(const Wide& radians) {
    return radians * Wide(180.0) / Wide::pi();
}
// An angle in degrees to radians, its whole turns taken off exactly first.
Wide radians_within_turn(const Wide& degrees) {
    return fmod(degrees, Wide(360.0)) * Wide::pi() / Wide(180.0);
}
ReferenceValue plain(Wide x) {
    return {std::move(x)};
}
ReferenceValue angle(Wide x) {
    return {std::move(x), half_turn_deg};
}

ReferenceOutputs voltage_divider(const ReferenceInputs& in) {
    const Wide vin = in.number("Vin"), r1 = in.number("R1"), r2 = in.number("R2");
    return {{"Vout", plain(vin * r2 / (r1 + r2))}, {"I", plain(vin / (r1 + r2))}};
}

ReferenceOutputs current_divider(const ReferenceInputs& in) {
    const Wide i = in.number("I"), r1 = in.number("R1"), r2 = in.number("R2");
    return {{"I1", plain(i * r2 / (r1 + r2))}, {"I2", plain(i * r1 / (r1 + r2))}};
}

ReferenceOutputs wheatstone_bridge(const ReferenceInputs& in) {
    const Wide vs = in.number("Vs"), r1 = in.number("R1"), r2 = in.number("R2"), r3 = in.number("R3"),
               r4 = in.number("R4");
    // Vout as one fraction: the difference of the two divider ratios would cancel here, not in the answer.
    return {{"Vout", plain(vs * (r2 * r3 - r1 * r4) / ((r1 + r2) * (r3 + r4)))},
            {"R4_balance", plain(r2 * r3 / r1)}};
}

ReferenceOutputs max_power_transfer(const ReferenceInputs& in) {
    const Wide vth = in.number("Vth"), rth = in.number("Rth");
    return {{"RL", plain(rth)}, {"Pmax", plain(vth * vth / (Wide(4.0) * rth))}, {"efficiency", plain(0.5)}};
}

ReferenceOutputs wye_to_delta(const ReferenceInputs& in) {
    const Wide ra = in.number("Ra"), rb = in.number("Rb"), rc = in.number("Rc");
    const Wide products = ra * rb + rb * rc + rc * ra;
    return {{"Rab", plain(products / rc)}, {"Rbc", plain(products / ra)}, {"Rca", plain(products / rb)}};
}

ReferenceOutputs delta_to_wye(const ReferenceInputs& in) {
    const Wide rab = in.number("Rab"), rbc = in.number("Rbc"), rca = in.number("Rca");
    const Wide total = rab + rbc + rca;
    return {
        {"Ra", plain(rab * rca / total)}, {"Rb", plain(rab * rbc / total)}, {"Rc", plain(rbc * rca / total)}};
}

ReferenceOutputs adc_conversion(const ReferenceInputs& in) {
    const Wide vin = in.number("Vin"), vref = in.number("Vref");
    const Wide levels = std::ldexp(1.0, static_cast<int>(in.number("bits").to_double()));
    const Wide lsb = vref / levels;
    Wide code = floor(vin / lsb);
    if (levels - Wide(1.0) < code) code = levels - Wide(1.0);
    return {{"code", plain(code)},
            {"lsb", plain(lsb)},
            {"lsb_mV", plain(lsb * Wide(1000.0))},
            {"quantized", plain(code * lsb)}};
}

// The reactance difference X; within 1e-12 of the larger part it is resonance, exactly 0.
Wide snapped(const Wide& first, const Wide& second) {
    const Wide difference = first - second;
    const Wide larger = first < second ? second : first;
    return abs(difference) <= Wide(1e-12) * larger ? Wide(0.0) : difference;
}

ReferenceOutputs series_rlc_impedance(const ReferenceInputs& in) {
    const Wide r = in.number("R"), l = in.number("L"), c = in.number("C");
    const Wide omega = two_pi() * in.number("f");
    const Wide xl = omega * l, xc = Wide(1.0) / (omega * c);
    const Wide x = snapped(xl, xc);
    return {{"impedance", plain(hypot(r, x))},
            {"phase_deg", angle(degrees(atan2(x, r)))},
            {"real", plain(r)},
            {"imag", plain(x)},
            {"XL", plain(xl)},
            {"XC", plain(xc)}};
}

ReferenceOutputs parallel_rlc_impedance(const ReferenceInputs& in) {
    const Wide r = in.number("R"), l = in.number("L"), c = in.number("C");
    const Wide omega = two_pi() * in.number("f");
    const Wide xl = omega * l, xc = Wide(1.0) / (omega * c);
    const Wide g = Wide(1.0) / r;
    const Wide b = snapped(omega * c, Wide(1.0) / xl);
    const Wide y_squared = g * g + b * b;
    return {{"impedance", plain(Wide(1.0) / hypot(g, b))},
            {"phase_deg", angle(degrees(atan2(-b, g)))},
            {"real", plain(g / y_squared)},
            {"imag", plain(-b / y_squared)},
            {"XL", plain(xl)},
            {"XC", plain(xc)}};
}

ReferenceOutputs polar_to_rectangular(const ReferenceInputs& in) {
    const Wide m = in.number("magnitude"), theta = radians_within_turn(in.number("angle_deg"));
    return {{"real", plain(m * cos(theta))}, {"imag", plain(m * sin(theta))}};
}

ReferenceOutputs rectangular_to_polar(const ReferenceInputs& in) {
    const Wide x = in.number("real"), y = in.number("imag");
    return {{"magnitude", plain(hypot(x, y))}, {"angle_deg", angle(degrees(atan2(y, x)))}};
}

// S = V conj(I) = V I at the angle between them.
ReferenceOutputs complex_power(const ReferenceInputs& in) {
    const Wide apparent = in.number("V") * in.number("I");
    const Wide phi = radians_within_turn(in.number("V_phase")) - radians_within_turn(in.number("I_phase"));
    return {{"P", plain(apparent * cos(phi))},
            {"Q", plain(apparent * sin(phi))},
            {"S", plain(apparent)},
            {"power_factor", plain(cos(phi))}};
}

ReferenceOutputs inductor_energy(const ReferenceInputs& in) {
    const Wide l = in.number("L"), i = in.number("I");
    return {{"energy", plain(Wide(0.5) * l * i * i)}, {"flux_linkage", plain(l * i)}};
}

ReferenceOutputs transformer(const ReferenceInputs& in) {
    const Wide np = in.number("Np"), ns = in.number("Ns"), vp = in.number("Vp"), rl = in.number("RL");
    const Wide vs = vp * ns / np, is = vs / rl, ratio = np / ns;
    return {{"Vs", plain(vs)},
            {"Is", plain(is)},
            {"Ip", plain(is * ns / np)},
            {"Rin", plain(rl * ratio * ratio)},
            {"turns_ratio", plain(ratio)}};
}

ReferenceOutputs rlc_resonance(const ReferenceInputs& in, bool series) {
    const Wide r = in.number("R"), l = in.number("L"), c = in.number("C");
    const Wide omega0 = Wide(1.0) / sqrt(l * c);
    const Wide alpha = series ? r / (Wide(2.0) * l) : Wide(1.0) / (Wide(2.0) * r * c);
    const Wide root = sqrt(alpha * alpha + omega0 * omega0);
    return {{"f0", plain(omega0 / two_pi())},
            {"Q", plain(omega0 / (Wide(2.0) * alpha))},
            {"bandwidth", plain(Wide(2.0) * alpha / two_pi())},
            // w0^2 / (alpha + root): root - alpha would cancel even at 40 digits once alpha passes 1e20 w0.
            {"f_low", plain(omega0 * omega0 / (alpha + root) / two_pi())},
            {"f_high", plain((root + alpha) / two_pi())}};
}
ReferenceOutputs series_rlc_resonance(const ReferenceInputs& in) {
    return rlc_resonance(in, true);
}
ReferenceOutputs parallel_rlc_resonance(const ReferenceInputs& in) {
    return rlc_resonance(in, false);
}

ReferenceOutputs three_phase_load(const ReferenceInputs& in) {
    const Wide vl = in.number("VL"), r = in.number("R"), x = in.number("X");
    const bool wye = in.text("connection") == "wye";
    const Wide root_three = sqrt(Wide(3.0));
    const Wide z = hypot(r, x);
    const Wide vph = wye ? vl / root_three : vl;
    const Wide iph = vph / z;
    return {{"phase_voltage", plain(vph)},
            {"phase_current", plain(iph)},
            {"line_current", plain(wye ? iph : root_three * iph)},
            {"P", plain(Wide(3.0) * iph * iph * r)},
            {"Q", plain(Wide(3.0) * iph * iph * x)},
            {"S", plain(Wide(3.0) * vph * iph)},
            {"power_factor", plain(r / z)}};
}

// tan(acos(pf)) as sqrt(1 - pf^2) / pf: at pf = 1e-300 the arc is pi/2 less 1e-300, which 40 digits
// round to pi/2 itself, and the tangent of that rounding is no reactive power.
Wide reactive_per_watt(const Wide& pf) {
    return sqrt((Wide(1.0) - pf) * (Wide(1.0) + pf)) / pf;
}

ReferenceOutputs power_factor_correction(const ReferenceInputs& in) {
    const Wide p = in.number("P"), v = in.number("V"), f = in.number("f");
    const Wide q_initial = p * reactive_per_watt(in.number("pf_initial"));
    const Wide q_final = p * reactive_per_watt(in.number("pf_target"));
    const Wide qc = q_initial - q_final;
    const Wide c = qc / (two_pi() * f * v * v);
    return {{"C", plain(c)},
            {"C_uF", plain(c * Wide(1e6))},
            {"Qc", plain(qc)},
            {"Q_initial", plain(q_initial)},
            {"Q_final", plain(q_final)}};
}

// H = 1 / (1 + jx) or jx / (1 + jx) with x = f / fc.
ReferenceOutputs rc_filter(const ReferenceInputs& in) {
    const Wide fc = Wide(1.0) / (two_pi() * in.number("R") * in.number("C"));
    const Wide x = in.number("f") / fc;
    const bool lowpass = in.text("filter") == "lowpass";
    const Wide size = hypot(Wide(1.0), x);
    const Wide gain = lowpass ? Wide(1.0) / size : x / size;
    const Wide phase = lowpass ? -degrees(atan(x)) : Wide(90.0) - degrees(atan(x));
    return {{"fc", plain(fc)},
            {"gain", plain(gain)},
            {"gain_db", {Wide(20.0) * log10(gain), one_decibel}},
            {"phase_deg", angle(phase)}};
}

ReferenceOutputs rms_waveform(const ReferenceInputs& in) {
    const std::string& shape = in.text("shape");
    const Wide k = shape == "sine" ? Wide(0.5) : shape == "square" ? Wide(1.0) : Wide(1.0) / Wide(3.0);
    const Wide a = in.number("amplitude"), offset = in.number("offset");
    const Wide rms = sqrt(offset * offset + k * a * a);
    return {{"rms", plain(rms)},
            {"average", plain(offset)},
            {"ac_rms", plain(a * sqrt(k))},
            {"crest_factor", plain(rms.is_zero() ? Wide(0.0) : (abs(offset) + a) / rms)}};
}

Wide sum_of(const std::vector<Wide>& xs) {
    Wide total = 0.0;
    for (const Wide& x : xs) total = total + x;
    return total;
}
Wide reciprocal_sum_of(const std::vector<Wide>& xs) {
    Wide total = 0.0;
    for (const Wide& x : xs) total = total + Wide(1.0) / x;
    return Wide(1.0) / total;
}

// Series resistances and inductances add, as parallel capacitances do; the others add as reciprocals.
ReferenceOutputs list_equivalent(const std::vector<Wide>& values, bool adds) {
    return {{"equivalent", plain(adds ? sum_of(values) : reciprocal_sum_of(values))},
            {"count", plain(static_cast<double>(values.size()))}};
}
ReferenceOutputs series_resistance(const ReferenceInputs& in) {
    return list_equivalent(in.list("R"), true);
}
ReferenceOutputs parallel_resistance(const ReferenceInputs& in) {
    return list_equivalent(in.list("R"), false);
}
ReferenceOutputs series_inductance(const ReferenceInputs& in) {
    return list_equivalent(in.list("L"), true);
}
ReferenceOutputs parallel_inductance(const ReferenceInputs& in) {
    return list_equivalent(in.list("L"), false);
}
ReferenceOutputs series_capacitance(const ReferenceInputs& in) {
    return list_equivalent(in.list("C"), false);
}
ReferenceOutputs parallel_capacitance(const ReferenceInputs& in) {
    return list_equivalent(in.list("C"), true);
}

ReferenceOutputs phasor_sum(const ReferenceInputs& in) {
    const std::vector<Wide> amplitudes = in.list("amplitudes"), phases = in.list("phases_deg");
    Wide re = 0.0, im = 0.0;
    for (std::size_t k = 0; k < amplitudes.size() && k < phases.size(); ++k) {
        const Wide theta = radians_within_turn(phases[k]);
        re = re + amplitudes[k] * cos(theta);
        im = im + amplitudes[k] * sin(theta);
    }
    // The parts are not tidied (cos 90 degrees is 6e-17 in doubles), so they are exact to within the
    // amplitudes' sum, as the body's own check measures them.
    const double amplitudes_sum = sum_of(amplitudes).to_double();
    return {{"amplitude", {hypot(re, im), amplitudes_sum}},
            {"phase_deg", angle(degrees(atan2(im, re)))},
            {"real", {re, amplitudes_sum}},
            {"imag", {im, amplitudes_sum}}};
}

// x of A x = b in exact fractions, rounded once at the end: a system with one
// tiny coefficient beside large ones ([[10, -4], [-4, 1e-300]]) leaves its small
// unknown to a cancellation that no fixed precision resolves. A is given row by row.
std::vector<Wide> solved_system(const std::vector<Wide>& a_in, const std::vector<Wide>& b_in) {
    const std::size_t n = b_in.size();
    struct Rational {
        mpq_t q;
        Rational() { mpq_init(q); }
        Rational(const Rational&) = delete;
        Rational& operator=(const Rational&) = delete;
        ~Rational() { mpq_clear(q); }
    };
    std::vector<Rational> a(n * n);
    std::vector<Rational> b(n);
    for (std::size_t k = 0; k < n * n; ++k) a_in[k].to_rational(a[k].q);
    for (std::size_t k = 0; k < n; ++k) b_in[k].to_rational(b[k].q);
    Rational factor, product;
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        while (pivot < n && mpq_sgn(a[pivot * n + col].q) == 0) ++pivot;
        if (pivot == n) return std::vector<Wide>(n, Wide(NAN));  // singular: nothing to compare
        for (std::size_t k = 0; k < n; ++k) mpq_swap(a[col * n + k].q, a[pivot * n + k].q);
        mpq_swap(b[col].q, b[pivot].q);
        for (std::size_t row = col + 1; row < n; ++row) {
            if (mpq_sgn(a[row * n + col].q) == 0) continue;
            mpq_div(factor.q, a[row * n + col].q, a[col * n + col].q);
            for (std::size_t k = col; k < n; ++k) {
                mpq_mul(product.q, factor.q, a[col * n + k].q);
                mpq_sub(a[row * n + k].q, a[row * n + k].q, product.q);
            }
            mpq_mul(product.q, factor.q, b[col].q);
            mpq_sub(b[row].q, b[row].q, product.q);
        }
    }
    std::vector<Rational> x(n);
    for (std::size_t row = n; row-- > 0;) {
        mpq_set(x[row].q, b[row].q);
        for (std::size_t k = row + 1; k < n; ++k) {
            mpq_mul(product.q, a[row * n + k].q, x[k].q);
            mpq_sub(x[row].q, x[row].q, product.q);
        }
        mpq_div(x[row].q, x[row].q, a[row * n + row].q);
    }
    std::vector<Wide> out;
    for (const Rational& v : x) out.push_back(Wide::from_rational(v.q));
    return out;
}

ReferenceOutputs linear_system(const ReferenceInputs& in, const std::string& name, const char* first) {
    const std::vector<Wide> x = solved_system(in.list("A"), in.list("b"));
    ReferenceOutputs outputs;
    for (std::size_t k = 0; k < x.size(); ++k)
        outputs.push_back({name + "[" + std::to_string(k) + "]", plain(x[k])});
    if (!x.empty()) outputs.push_back({first, plain(x[0])});
    return outputs;
}
ReferenceOutputs nodal_voltages(const ReferenceInputs& in) {
    return linear_system(in, "voltages", "first");
}
ReferenceOutputs mesh_currents(const ReferenceInputs& in) {
    return linear_system(in, "currents", "first");
}

// A netlist's elements as written: kind letter, name, the two nodes and the value.
struct CircuitElement {
    char kind;
    std::string name, first, second;
    Wide value;
};

std::vector<CircuitElement> circuit_elements(const std::string& netlist) {
    std::vector<CircuitElement> elements;
    std::istringstream entries(netlist);
    for (std::string entry; std::getline(entries, entry, ';');) {
        std::istringstream fields(entry);
        std::string name, first, second, value;
        if (!(fields >> name >> first >> second >> value)) continue;
        double x = 0.0;
        std::from_chars(value.data(), value.data() + value.size(), x);
        elements.push_back({static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))), name, first,
                            second, Wide(x)});
    }
    return elements;
}

// Modified nodal analysis in exact fractions, with every resistor a branch of its own (its row
// Va - Vb - R I = 0) so that no two coefficients are ever added: 1e-3 + 1e-300 siemens would round at any
// fixed precision. The unknowns: every node but ground "0" by first appearance, each voltage source's
// current counted into its first node, then the resistors' and current sources' currents.
struct SolvedCircuit {
    std::vector<std::string> nodes, sources;
    std::vector<Wide> voltages, currents;
    Wide dissipated = 0.0;  // by the resistors, from their own currents: no difference of voltages cancels
    Wide voltage_of(const std::string& node) const {
        const auto it = std::ranges::find(nodes, node);
        return it == nodes.end() ? Wide(0.0) : voltages[static_cast<std::size_t>(it - nodes.begin())];
    }
};

SolvedCircuit solved_circuit(const std::vector<CircuitElement>& elements) {
    SolvedCircuit circuit;
    std::size_t resistors = 0;  // and current sources
    for (const CircuitElement& e : elements) {
        for (const std::string* node : {&e.first, &e.second})
            if (*node != "0" && std::ranges::find(circuit.nodes, *node) == circuit.nodes.end())
                circuit.nodes.push_back(*node);
        if (e.kind == 'V') circuit.sources.push_back(e.name);
        if (e.kind != 'V') ++resistors;
    }
    const std::size_t n = circuit.nodes.size();
    const std::size_t size = n + circuit.sources.size() + resistors;
    std::vector<Wide> a(size * size, Wide(0.0));
    std::vector<Wide> b(size, Wide(0.0));
    const auto place = [&](const std::string& node) -> std::optional<std::size_t> {
        if (node == "0") return std::nullopt;
        return static_cast<std::size_t>(std::ranges::find(circuit.nodes, node) - circuit.nodes.begin());
    };
    std::size_t source = n;
    std::size_t branch = n + circuit.sources.size();
    for (const CircuitElement& e : elements) {
        const auto p = place(e.first);
        const auto q = place(e.second);
        // The element's current leaves its first node and enters its second; its row ties the voltages,
        // or for a current source fixes the current. A current source's value is never added to another's:
        // 6.3e11 + 1.2e-28 A at one node is past 40 digits.
        const std::size_t column = e.kind == 'V' ? source++ : branch++;
        if (e.kind == 'I') {
            if (p) a[*p * size + column] = Wide(1.0);
            if (q) a[*q * size + column] = Wide(-1.0);
            a[column * size + column] = Wide(1.0);
            b[column] = e.value;
            continue;
        }
        if (p) a[*p * size + column] = a[column * size + *p] = Wide(1.0);
        if (q) a[*q * size + column] = a[column * size + *q] = Wide(-1.0);
        if (e.kind == 'V')
            b[column] = e.value;
        else
            a[column * size + column] = Wide(0.0) - e.value;
    }
    const std::vector<Wide> x = solved_system(a, b);
    circuit.voltages.assign(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n));
    circuit.currents.assign(x.begin() + static_cast<std::ptrdiff_t>(n),
                            x.begin() + static_cast<std::ptrdiff_t>(n + circuit.sources.size()));
    std::size_t branch_current = n + circuit.sources.size();
    for (const CircuitElement& e : elements) {
        if (e.kind == 'V') continue;
        const Wide& i = x[branch_current++];
        if (e.kind == 'R') circuit.dissipated = circuit.dissipated + e.value * i * i;
    }
    return circuit;
}

Wide largest_of(const std::vector<Wide>& values) {
    Wide best = 0.0;
    for (const Wide& v : values)
        if (best < abs(v)) best = abs(v);
    return best;
}

// The program publishes a value at or below 1e-12 of the largest of its kind as 0.0: below that size
// an error counts absolutely.
double negligible_beside(const Wide& largest) {
    return 2e-12 * largest.to_double();
}

ReferenceOutputs dc_node_voltages(const ReferenceInputs& in) {
    const std::vector<CircuitElement> elements = circuit_elements(in.text("netlist"));
    const SolvedCircuit circuit = solved_circuit(elements);
    ReferenceOutputs outputs;
    const double voltage_floor = negligible_beside(largest_of(circuit.voltages));
    for (std::size_t k = 0; k < circuit.nodes.size(); ++k)
        outputs.push_back({"node_voltages[" + circuit.nodes[k] + "]", {circuit.voltages[k], voltage_floor}});
    const double current_floor = negligible_beside(largest_of(circuit.currents));
    for (std::size_t k = 0; k < circuit.sources.size(); ++k)
        outputs.push_back(
            {"source_currents[" + circuit.sources[k] + "]", {circuit.currents[k], current_floor}});
    // What the sources deliver is what the resistors dissipate; summed from the sources' terms, 1e23 V
    // on both ends of an element would cancel the digits that hold it.
    outputs.push_back({"power_delivered", plain(circuit.dissipated)});
    return outputs;
}

// The open circuit's voltage between the terminals, and with every source dead and 1 A driven into
// node_a out of node_b, the resistance.
std::pair<ReferenceValue, Wide> thevenin_pair(const ReferenceInputs& in) {
    const std::vector<CircuitElement> elements = circuit_elements(in.text("netlist"));
    const std::string& a = in.text("node_a");
    const std::string& b = in.text("node_b");
    const SolvedCircuit open = solved_circuit(elements);
    std::vector<CircuitElement> dead;
    for (const CircuitElement& e : elements)
        if (e.kind != 'I')
            dead.push_back({e.kind, e.name, e.first, e.second, e.kind == 'V' ? Wide(0.0) : e.value});
    dead.push_back({'I', "Itest", b, a, Wide(1.0)});
    const SolvedCircuit driven = solved_circuit(dead);
    return {{open.voltage_of(a) - open.voltage_of(b), negligible_beside(largest_of(open.voltages))},
            driven.voltage_of(a) - driven.voltage_of(b)};
}

ReferenceOutputs thevenin_equivalent(const ReferenceInputs& in) {
    const auto [vth, rth] = thevenin_pair(in);
    return {{"Vth", vth}, {"Rth", plain(rth)}};
}

ReferenceOutputs norton_equivalent(const ReferenceInputs& in) {
    const auto [vth, rth] = thevenin_pair(in);
    return {{"In", plain(vth.value / rth)}, {"Rn", plain(rth)}};
}

// v = V0 e + Vf (1 - e) with e = exp(-t/tau): neither part cancels when either level is zero.
ReferenceOutputs first_order_transient(const ReferenceInputs& in) {
    const Wide x = -in.number("t") / in.number("tau");
    const Wide fraction = -expm1(x);
    return {{"v", plain(in.number("V0") * exp(x) + in.number("Vf") * fraction)},
            {"fraction_complete", plain(fraction)}};
}

ReferenceOutputs first_order_time_to_value(const ReferenceInputs& in) {
    const Wide v0 = in.number("V0");
    const Wide constants = -log1p(-(in.number("v") - v0) / (in.number("Vf") - v0));
    return {{"t", plain(in.number("tau") * constants)}, {"time_constants", plain(constants)}};
}

// e^z - 1 - z for |z| < 1/2, by its power series: near the step the closed forms below cancel their terms of
// first order in t exactly, and what is left, of order (omega0 t)^2, would otherwise lose as many digits as
// omega0 t has leading zeros.
struct WideComplex {
    Wide re = 0.0;
    Wide im = 0.0;
};
WideComplex exp_beyond_linear(const WideComplex& z) {
    WideComplex power{z.re * z.re - z.im * z.im, Wide(2.0) * z.re * z.im};
    Wide factorial = 2.0;
    WideComplex sum{power.re / factorial, power.im / factorial};
    for (int k = 3; k < 400; ++k) {
        power = {power.re * z.re - power.im * z.im, power.re * z.im + power.im * z.re};
        factorial = factorial * Wide(static_cast<double>(k));
        const WideComplex term{power.re / factorial, power.im / factorial};
        sum = {sum.re + term.re, sum.im + term.im};
        if (abs(term.re) + abs(term.im) <= Wide(1e-45) * (abs(sum.re) + abs(sum.im))) break;
    }
    return sum;
}
bool near_zero(const Wide& re, const Wide& im = 0.0) {
    return hypot(re, im) < Wide(0.5);
}

// The closed forms of L C vC'' + R C vC' + vC = V from rest, each written around expm1 so that near the step
// only one order of t cancels: underdamped vC / V = -Re[(1 - j alpha/wd) expm1(s t)] with s = -alpha + j wd.
// Where |s t| < 1/2 that order is taken out exactly, expm1(s t) less s t: the real part of (1 - j alpha/wd) s
// is 0, and so is fast slow - slow fast.
ReferenceOutputs series_rlc_step(const ReferenceInputs& in) {
    const Wide r = in.number("R"), l = in.number("L"), c = in.number("C"), v = in.number("V"),
               t = in.number("t");
    const Wide alpha = r / (Wide(2.0) * l), omega0 = Wide(1.0) / sqrt(l * c), zeta = alpha / omega0;
    Wide vc = 0.0, i = 0.0;
    if (abs(zeta - Wide(1.0)) <= Wide(1e-9)) {
        const Wide x = -alpha * t, e = exp(x);
        // -expm1(x) + x e^x, or -(e^x - 1 - x) + x expm1(x)
        vc = near_zero(x) ? v * (x * expm1(x) - exp_beyond_linear({x}).re) : v * (-expm1(x) + x * e);
        i = v / l * t * e;
    } else if (zeta < Wide(1.0)) {
        const Wide wd = sqrt(omega0 * omega0 - alpha * alpha), y = wd * t, half = sin(y / Wide(2.0));
        const Wide im = exp(-alpha * t) * sin(y);
        if (near_zero(alpha * t, y)) {
            const WideComplex beyond = exp_beyond_linear({-alpha * t, y});
            vc = -(v * (beyond.re + alpha / wd * beyond.im));
        } else {
            const Wide re = expm1(-alpha * t) * cos(y) - Wide(2.0) * half * half;
            vc = -(v * (re + alpha / wd * im));
        }
        i = v / (wd * l) * im;
    } else {
        const Wide fast = -alpha - sqrt(alpha * alpha - omega0 * omega0), slow = omega0 * omega0 / fast;
        const Wide g1 = expm1(slow * t), g2 = expm1(fast * t);
        vc = near_zero(fast * t)
                 ? v * (fast * exp_beyond_linear({slow * t}).re - slow * exp_beyond_linear({fast * t}).re) /
                       (slow - fast)
                 : v * (fast * g1 - slow * g2) / (slow - fast);
        const Wide gap = fast * t < Wide(-1.0) ? exp(slow * t) - exp(fast * t) : g1 - g2;
        i = v / (l * (slow - fast)) * gap;
    }
    return {{"vC", plain(vc)},       {"i", plain(i)},           {"i_mA", plain(i * Wide(1000.0))},
            {"alpha", plain(alpha)}, {"omega0", plain(omega0)}, {"zeta", plain(zeta)}};
}

ReferenceOutputs inverting_amplifier(const ReferenceInputs& in) {
    const Wide gain = -in.number("Rf") / in.number("Rin");
    return {{"gain", plain(gain)}, {"Vout", plain(gain * in.number("Vin"))}};
}

ReferenceOutputs noninverting_amplifier(const ReferenceInputs& in) {
    const Wide gain = Wide(1.0) + in.number("Rf") / in.number("Rg");
    return {{"gain", plain(gain)}, {"Vout", plain(gain * in.number("Vin"))}};
}

ReferenceOutputs difference_amplifier(const ReferenceInputs& in) {
    const Wide r1 = in.number("R1"), r2 = in.number("R2"), r3 = in.number("R3"), r4 = in.number("R4");
    const Wide gn = r4 / (r3 + r4) * (Wide(1.0) + r2 / r1);
    return {{"Vout", plain(gn * in.number("V2") - r2 / r1 * in.number("V1"))},
            {"gain_inverting", plain(-r2 / r1)},
            {"gain_noninverting", plain(gn)}};
}

ReferenceOutputs opamp_integrator(const ReferenceInputs& in) {
    const Wide slope = -in.number("Vin") / (in.number("R") * in.number("C"));
    return {{"Vout", plain(in.number("V0") + slope * in.number("t"))}, {"slope", plain(slope)}};
}

ReferenceOutputs summing_amplifier(const ReferenceInputs& in) {
    const std::vector<Wide> v = in.list("V"), r = in.list("R");
    const Wide rf = in.number("Rf");
    Wide sum = 0.0;
    ReferenceOutputs gains;
    for (std::size_t k = 0; k < v.size() && k < r.size(); ++k) {
        sum = sum + v[k] / r[k];
        gains.push_back({"gains[" + std::to_string(k) + "]", plain(-rf / r[k])});
    }
    ReferenceOutputs outputs{{"Vout", plain(-rf * sum)}};
    outputs.insert(outputs.end(), gains.begin(), gains.end());
    return outputs;
}

ReferenceOutputs zener_regulator(const ReferenceInputs& in) {
    const Wide vz = in.number("Vz");
    const Wide ir = (in.number("Vin") - vz) / in.number("R");
    const Wide il = vz / in.number("RL");
    const Wide iz = ir - il;
    return {{"VL", plain(vz)},
            {"IR", plain(ir)},
            {"IL", plain(il)},
            {"IZ", plain(iz)},
            {"IZ_mA", plain(iz * Wide(1000.0))},
            {"PZ", plain(vz * iz)}};
}

ReferenceOutputs mosfet_saturation(const ReferenceInputs& in) {
    const Wide vov = in.number("VGS") - in.number("VTH");
    const Wide k = in.number("kn") * in.number("WL");
    const Wide id = k * vov * vov / Wide(2.0);
    return {
        {"ID", plain(id)}, {"ID_mA", plain(id * Wide(1000.0))}, {"VOV", plain(vov)}, {"gm", plain(k * vov)}};
}

// The divider's Thevenin source drives the base through the junction and (beta + 1) RE.
ReferenceOutputs bjt_divider_bias(const ReferenceInputs& in) {
    const Wide vcc = in.number("VCC"), r1 = in.number("R1"), r2 = in.number("R2"), beta = in.number("beta");
    const Wide ib = (vcc * r2 / (r1 + r2) - in.number("VBE")) /
                    (r1 * r2 / (r1 + r2) + (beta + Wide(1.0)) * in.number("RE"));
    const Wide ic = beta * ib;
    const Wide ve = (beta + Wide(1.0)) * ib * in.number("RE");
    const Wide vc = vcc - ic * in.number("RC");
    return {{"IC", plain(ic)},
            {"IC_mA", plain(ic * Wide(1000.0))},
            {"IB", plain(ib)},
            {"IE", plain((beta + Wide(1.0)) * ib)},
            {"VB", plain(ve + in.number("VBE"))},
            {"VE", plain(ve)},
            {"VC", plain(vc)},
            {"VCE", plain(vc - ve)}};
}

struct FormulaRow {
    std::string_view key;
    ReferenceFormula formula;
};

constexpr std::array formula_rows{
    FormulaRow{"adc_conversion", adc_conversion},
    FormulaRow{"bjt_divider_bias", bjt_divider_bias},
    FormulaRow{"difference_amplifier", difference_amplifier},
    FormulaRow{"inverting_amplifier", inverting_amplifier},
    FormulaRow{"mosfet_saturation", mosfet_saturation},
    FormulaRow{"noninverting_amplifier", noninverting_amplifier},
    FormulaRow{"opamp_integrator", opamp_integrator},
    FormulaRow{"summing_amplifier", summing_amplifier},
    FormulaRow{"zener_regulator", zener_regulator},
    FormulaRow{"complex_power", complex_power},
    FormulaRow{"current_divider", current_divider},
    FormulaRow{"dc_node_voltages", dc_node_voltages},
    FormulaRow{"delta_to_wye", delta_to_wye},
    FormulaRow{"first_order_time_to_value", first_order_time_to_value},
    FormulaRow{"first_order_transient", first_order_transient},
    FormulaRow{"inductor_energy", inductor_energy},
    FormulaRow{"mesh_currents", mesh_currents},
    FormulaRow{"norton_equivalent", norton_equivalent},
    FormulaRow{"nodal_voltages", nodal_voltages},
    FormulaRow{"parallel_capacitance", parallel_capacitance},
    FormulaRow{"parallel_inductance", parallel_inductance},
    FormulaRow{"parallel_resistance", parallel_resistance},
    FormulaRow{"phasor_sum", phasor_sum},
    FormulaRow{"series_capacitance", series_capacitance},
    FormulaRow{"series_inductance", series_inductance},
    FormulaRow{"series_resistance", series_resistance},
    FormulaRow{"series_rlc_step", series_rlc_step},
    FormulaRow{"max_power_transfer", max_power_transfer},
    FormulaRow{"parallel_rlc_impedance", parallel_rlc_impedance},
    FormulaRow{"parallel_rlc_resonance", parallel_rlc_resonance},
    FormulaRow{"polar_to_rectangular", polar_to_rectangular},
    FormulaRow{"power_factor_correction", power_factor_correction},
    FormulaRow{"rc_filter", rc_filter},
    FormulaRow{"rectangular_to_polar", rectangular_to_polar},
    FormulaRow{"rms_waveform", rms_waveform},
    FormulaRow{"series_rlc_impedance", series_rlc_impedance},
    FormulaRow{"series_rlc_resonance", series_rlc_resonance},
    FormulaRow{"thevenin_equivalent", thevenin_equivalent},
    FormulaRow{"three_phase_load", three_phase_load},
    FormulaRow{"transformer", transformer},
    FormulaRow{"voltage_divider", voltage_divider},
    FormulaRow{"wheatstone_bridge", wheatstone_bridge},
    FormulaRow{"wye_to_delta", wye_to_delta},
};

}  // namespace

std::optional<ReferenceFormula> reference_formula(std::string_view key) {
    const auto* row = std::ranges::find(formula_rows, key, &FormulaRow::key);
    if (row == formula_rows.end()) return std::nullopt;
    return row->formula;
}

}  // namespace ee_test
