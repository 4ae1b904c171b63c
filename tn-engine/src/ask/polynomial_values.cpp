// Transfer functions and polynomials written in s, as control texts write them:
// "G(s) = 10/(s(s+1)(s+5))", "(s+2)/(s^2 + 3s)", "s^3 + 6s^2 + 11s + 6 = 0", "(s+1)(s-2)(s+3)".
// The expression is multiplied out into coefficient lists, highest power first, for the inputs
// that the pack says are written that way; an expression that does not read leaves them open.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/value_placer.hpp"
#include "json/json.hpp"
#include "pack/pack.hpp"

namespace tn {
namespace {

// Coefficients by ascending power.
using Poly = std::vector<double>;

// A product of many factors or a high power stays far below this; beyond it nobody types it.
constexpr std::size_t degree_max = 40;
constexpr double exponent_max = 24.0;

struct Rational {
    Poly num{1.0};
    Poly den{1.0};
};

std::optional<Poly> multiply(const Poly& a, const Poly& b) {
    if (a.size() + b.size() - 1 > degree_max + 1) return std::nullopt;
    Poly out(a.size() + b.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) out[i + j] += a[i] * b[j];
    return out;
}

Poly add(const Poly& a, const Poly& b, double sign) {
    Poly out(std::max(a.size(), b.size()), 0.0);
    for (std::size_t i = 0; i < a.size(); ++i) out[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) out[i] += sign * b[i];
    return out;
}

std::optional<Rational> times(const Rational& a, const Rational& b) {
    std::optional<Poly> num = multiply(a.num, b.num);
    std::optional<Poly> den = multiply(a.den, b.den);
    if (!num || !den) return std::nullopt;
    return Rational{std::move(*num), std::move(*den)};
}

std::optional<Rational> over(const Rational& a, const Rational& b) {
    return times(a, Rational{b.den, b.num});
}

std::optional<Rational> plus(const Rational& a, const Rational& b, double sign) {
    if (a.den == b.den) return Rational{add(a.num, b.num, sign), a.den};
    std::optional<Poly> left = multiply(a.num, b.den);
    std::optional<Poly> right = multiply(b.num, a.den);
    std::optional<Poly> den = multiply(a.den, b.den);
    if (!left || !right || !den) return std::nullopt;
    return Rational{add(*left, *right, sign), std::move(*den)};
}

// "s", "s²", "s³": the variable, with a power typed as a superscript.
std::optional<int> variable_power(const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return std::nullopt;
    if (t.text == "s") return 1;
    static constexpr std::pair<std::string_view, int> superscripts[] = {
        {"s\u00b2", 2}, {"s\u00b3", 3}, {"s\u2074", 4}, {"s\u2075", 5}, {"s\u2076", 6}};
    for (const auto& [text, power] : superscripts)
        if (t.text == text) return power;
    return std::nullopt;
}

// A signed number written against the term before it: "s +1" is s + 1.
bool is_signed_number(const QuestionToken& t) {
    return t.kind == TokenKind::Number && !t.text.empty() && (t.text.front() == '+' || t.text.front() == '-');
}

Rational constant(double c) {
    return Rational{Poly{c}, Poly{1.0}};
}

std::optional<Rational> power_of(Rational base, int n) {
    Rational out;
    for (int i = 0; i < n; ++i) {
        std::optional<Rational> next = times(out, base);
        if (!next) return std::nullopt;
        out = std::move(*next);
    }
    return out;
}

// "G(s) = K/(s(s + 4)) with K = 20": a gain written as a letter, and the value it stands for there.
struct Gain {
    std::string letter;
    double value = 1.0;
};
using Gains = std::vector<Gain>;

const Gain* gain_of(const Gains& gains, const QuestionToken& t) {
    if (t.kind != TokenKind::Word) return nullptr;
    const auto found = std::ranges::find(gains, t.text, &Gain::letter);
    return found == gains.end() ? nullptr : &*found;
}

class ExpressionReader {
  public:
    ExpressionReader(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t last,
                     const Gains& gains)
        : t_(tokens), p_(first), last_(last), gains_(gains) {}

    // The whole span as one expression, or none.
    std::optional<Rational> read_all() {
        std::optional<Rational> r = sum();
        if (!r || p_ != last_) return std::nullopt;
        return r;
    }

  private:
    bool at_end() const { return p_ >= last_; }
    const QuestionToken& token() const { return t_[p_]; }

    std::optional<Rational> sum() {
        double sign = 1.0;
        if (!at_end() && (is_symbol(token(), "+") || is_symbol(token(), "-"))) {
            sign = token().text == "-" ? -1.0 : 1.0;
            ++p_;
        }
        std::optional<Rational> r = product();
        if (!r) return std::nullopt;
        r->num = add(Poly{}, r->num, sign);
        while (!at_end()) {
            if (is_symbol(token(), "+") || is_symbol(token(), "-")) {
                const double s = token().text == "-" ? -1.0 : 1.0;
                ++p_;
                std::optional<Rational> term = product();
                if (!term) return std::nullopt;
                r = plus(*r, *term, s);
            } else if (is_signed_number(token())) {
                std::optional<Rational> term = product();
                if (!term) return std::nullopt;
                r = plus(*r, *term, 1.0);
            } else {
                break;
            }
            if (!r) return std::nullopt;
        }
        return r;
    }

    // Factors joined by "*", "/" or written side by side: "10s", "s(s+1)", "(s+1)(s+2)".
    // The factors side by side after "/" stay below it: "10/s(s+1)" is 10/(s(s+1)).
    std::optional<Rational> product() {
        std::optional<Rational> r = adjacent_factors();
        while (r && !at_end()) {
            if (is_symbol(token(), "*")) {
                ++p_;
                std::optional<Rational> f = adjacent_factors();
                r = f ? times(*r, *f) : std::nullopt;
            } else if (is_symbol(token(), "/")) {
                ++p_;
                std::optional<Rational> f = adjacent_factors();
                if (f && f->num.size() == 1 && f->num[0] == 0.0) return std::nullopt;
                r = f ? over(*r, *f) : std::nullopt;
            } else {
                break;
            }
        }
        return r;
    }

    bool starts_adjacent_factor() const {
        return !at_end() && (variable_power(token()) || is_symbol(token(), "("));
    }

    std::optional<Rational> adjacent_factors() {
        std::optional<Rational> r = power();
        while (r && starts_adjacent_factor()) {
            std::optional<Rational> f = power();
            r = f ? times(*r, *f) : std::nullopt;
        }
        return r;
    }

    std::optional<Rational> power() {
        std::optional<Rational> base = primary();
        if (!base || at_end() || !is_symbol(token(), "^")) return base;
        ++p_;
        if (at_end() || token().kind != TokenKind::Number) return std::nullopt;
        const double n = token().number;
        if (!(n >= 0.0 && n <= exponent_max) || n != std::trunc(n)) return std::nullopt;
        ++p_;
        return power_of(*base, static_cast<int>(n));
    }

    std::optional<Rational> primary() {
        if (at_end()) return std::nullopt;
        const QuestionToken& t = token();
        if (t.kind == TokenKind::Number) {
            if (!std::isfinite(t.number)) return std::nullopt;
            ++p_;
            return constant(t.number);
        }
        if (const Gain* gain = gain_of(gains_, t)) {
            ++p_;
            return constant(gain->value);
        }
        if (const std::optional<int> n = variable_power(t)) {
            ++p_;
            Rational r;
            r.num.assign(static_cast<std::size_t>(*n) + 1, 0.0);
            r.num.back() = 1.0;
            return r;
        }
        if (is_symbol(t, "(")) {
            ++p_;
            std::optional<Rational> inner = sum();
            if (!inner || at_end() || !is_symbol(token(), ")")) return std::nullopt;
            ++p_;
            return inner;
        }
        return std::nullopt;
    }

    const std::vector<QuestionToken>& t_;
    std::size_t p_;
    std::size_t last_;
    const Gains& gains_;
};

bool is_expression_token(const QuestionToken& t, const Gains& gains) {
    if (t.kind == TokenKind::Number || variable_power(t) || gain_of(gains, t) != nullptr) return true;
    if (t.kind != TokenKind::Symbol || t.text.size() != 1) return false;
    return std::string_view("+-*/^()").find(t.text.front()) != std::string_view::npos;
}

struct Expression {
    std::size_t first = 0;
    std::size_t last = 0;
    Rational value{};
};

// "G(s)", "H(s)": the function's name and its argument, not an expression of its own.
bool is_function_argument(const std::vector<QuestionToken>& tokens, std::size_t first, std::size_t last) {
    return last - first == 3 && first > 0 && tokens[first - 1].kind == TokenKind::Word &&
           !tokens[first].space_before && is_symbol(tokens[first], "(") && is_symbol(tokens[last - 1], ")");
}

// The runs of the question that read as expressions in s with at least one operation, longest
// first; a run's unbalanced brackets at its ends are left out ("(s+1)" inside a sentence's brackets).
std::vector<Expression> expressions_in_s(const PlacerState& s, const Gains& gains) {
    const std::vector<QuestionToken>& tokens = s.tokens;
    std::vector<Expression> found;
    for (std::size_t p = 0; p < tokens.size();) {
        if (s.used_tokens[p] || !is_expression_token(tokens[p], gains)) {
            ++p;
            continue;
        }
        std::size_t q = p;
        bool variable = false;
        bool operation = false;
        while (q < tokens.size() && !s.used_tokens[q] && is_expression_token(tokens[q], gains)) {
            variable = variable || variable_power(tokens[q]).has_value();
            operation = operation || tokens[q].kind == TokenKind::Symbol ||
                        variable_power(tokens[q]).value_or(0) > 1 || is_signed_number(tokens[q]);
            ++q;
        }
        if (variable && operation && !is_function_argument(tokens, p, q)) {
            // A closing bracket of the sentence after the expression ("(see G(s) = 1/(s+1))") is no part
            // of it; nothing else is dropped, so "(s+1)^99" is never read as s + 1.
            for (std::size_t last = q; last > p; --last) {
                ExpressionReader reader(tokens, p, last, gains);
                if (std::optional<Rational> r = reader.read_all()) {
                    found.push_back(Expression{p, last, std::move(*r)});
                    break;
                }
                if (!is_symbol(tokens[last - 1], ")")) break;
            }
        }
        p = q;
    }
    std::ranges::stable_sort(found, std::greater<>{}, [](const Expression& e) { return e.last - e.first; });
    return found;
}

// Highest power first, the zero powers above the leading one dropped.
JsonValue coefficient_list(const Poly& ascending) {
    std::size_t size = ascending.size();
    while (size > 1 && ascending[size - 1] == 0.0) --size;
    std::vector<JsonValue> items;
    for (std::size_t i = size; i-- > 0;) items.push_back(JsonValue::number_or_null(ascending[i] + 0.0));
    return JsonValue::array(std::move(items));
}

bool is_polynomial(const Rational& r) {
    return r.den.size() == 1 && r.den[0] == 1.0;
}

std::vector<const InputSpec*> open_inputs(const PlacerState& s, std::string_view form) {
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& input : s.procedure.inputs)
        if (input.written_as == form && !s.placed_values.contains(input.symbol)) inputs.push_back(&input);
    return inputs;
}

void use(PlacerState& s, const Expression& e) {
    for (std::size_t i = e.first; i < e.last; ++i) s.used_tokens[i] = true;
    // "s^3 + 6s^2 + 11s + 6 = 0": the equation's zero side says nothing more.
    if (e.last + 1 < s.tokens.size() && is_symbol(s.tokens[e.last], "=") &&
        s.tokens[e.last + 1].kind == TokenKind::Number && s.tokens[e.last + 1].number == 0.0) {
        s.used_tokens[e.last] = true;
        s.used_tokens[e.last + 1] = true;
    }
}

// The letters assigned a number in the question ("with K = 20"), each standing for its value in the
// expression, or for 1 where the capability takes that gain as an input of its own, which then gets
// the value as any input does. The assignment of a value taken into the expression is used with it.
Gains stated_gains(PlacerState& s, std::vector<std::size_t>& taken) {
    Gains gains;
    const std::vector<QuestionToken>& tokens = s.tokens;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        const QuestionToken& t = tokens[i];
        if (t.kind != TokenKind::Word || (t.text != "K" && t.text != "k") || !is_symbol(tokens[i + 1], "=") ||
            tokens[i + 2].kind != TokenKind::Number || !std::isfinite(tokens[i + 2].number))
            continue;
        const bool own = std::ranges::any_of(s.procedure.inputs,
                                             [&](const InputSpec& input) { return input.symbol == t.text; });
        gains.push_back(Gain{t.text, own ? 1.0 : tokens[i + 2].number});
        if (!own) taken.push_back(i);
    }
    return gains;
}

}  // namespace

void place_polynomials(PlacerState& s) {
    const std::vector<const InputSpec*> numerators = open_inputs(s, "numerator in s");
    const std::vector<const InputSpec*> denominators = open_inputs(s, "denominator in s");
    const std::vector<const InputSpec*> polynomials = open_inputs(s, "polynomial in s");
    if (numerators.empty() && denominators.empty() && polynomials.empty()) return;
    std::vector<std::size_t> taken;
    const Gains gains = stated_gains(s, taken);
    const std::vector<Expression> found = expressions_in_s(s, gains);
    if (found.empty()) return;
    const Expression& e = found.front();
    const auto use_gains = [&] {
        for (const std::size_t i : taken)
            if (std::any_of(s.tokens.begin() + static_cast<std::ptrdiff_t>(e.first),
                            s.tokens.begin() + static_cast<std::ptrdiff_t>(e.last),
                            [&](const QuestionToken& t) { return t.text == s.tokens[i].text; }))
                for (std::size_t k = i; k < i + 3; ++k) s.used_tokens[k] = true;
    };
    if (numerators.size() == 1 && denominators.size() == 1) {
        // A constant denominator is folded into the numerator: "(s+1)/2" is 0.5 s + 0.5.
        Rational r = e.value;
        if (r.den.size() == 1 && r.den[0] != 1.0) {
            for (double& c : r.num) c /= r.den[0];
            r.den = Poly{1.0};
        }
        s.placed_values.insert_or_assign(numerators.front()->symbol,
                                         InputValue::list(coefficient_list(r.num)));
        s.placed_values.insert_or_assign(denominators.front()->symbol,
                                         InputValue::list(coefficient_list(r.den)));
        use(s, e);
        use_gains();
        return;
    }
    if (polynomials.size() == 1 && is_polynomial(e.value)) {
        s.placed_values.insert_or_assign(polynomials.front()->symbol,
                                         InputValue::list(coefficient_list(e.value.num)));
        use(s, e);
        use_gains();
    }
}

void place_zero_and_pole(PlacerState& s) {
    // "A lead compensator (s + 2)/(s + 20)": (s + z)/(s + p) writes the zero and the pole of the inputs
    // that the capability means by them.
    const auto open_named = [&](std::string_view first_word) -> const InputSpec* {
        const auto found = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
            return input.type == InputType::Number && input.meaning.starts_with(first_word) &&
                   input.meaning.size() > first_word.size() && input.meaning[first_word.size()] == ' ';
        });
        return found == s.procedure.inputs.end() || s.placed_values.contains(found->symbol) ? nullptr
                                                                                            : &*found;
    };
    const InputSpec* zero = open_named("zero");
    const InputSpec* pole = zero == nullptr ? nullptr : open_named("pole");
    if (pole == nullptr) return;
    for (const Expression& e : expressions_in_s(s, Gains{})) {
        // Ascending powers: s + z is {z, 1}.
        const Poly& num = e.value.num;
        const Poly& den = e.value.den;
        if (num.size() != 2 || den.size() != 2 || num[1] != 1.0 || den[1] != 1.0) continue;
        // "10(s + 2)/(s + 20)": a gain besides is no compensator of this form.
        if (e.first > 0 && s.tokens[e.first - 1].kind == TokenKind::Number) continue;
        s.placed_values.insert_or_assign(zero->symbol, InputValue::floating(num[0]));
        s.placed_values.insert_or_assign(pole->symbol, InputValue::floating(den[0]));
        use(s, e);
        return;
    }
    // "with a zero at 1 and a pole at 10": a bare number after the root's word and "at" is its corner
    // frequency, whichever sign the place is written with; a number with a unit is read with its unit.
    const std::vector<QuestionToken>& t = s.tokens;
    for (std::size_t i = 0; i + 2 < t.size(); ++i) {
        const InputSpec* input = t[i].lower == "zero" ? zero : t[i].lower == "pole" ? pole : nullptr;
        const QuestionToken& value = t[i + 2];
        if (input == nullptr || s.placed_values.contains(input->symbol) || t[i + 1].lower != "at" ||
            value.kind != TokenKind::Number || !std::isfinite(value.number) || value.number == 0.0 ||
            s.used_tokens[i + 2] || unit_of_number(s, i + 2) != nullptr)
            continue;
        s.placed_values.insert_or_assign(input->symbol, InputValue::floating(std::fabs(value.number)));
        s.used_tokens[i + 1] = true;
        s.used_tokens[i + 2] = true;
    }
}

// "For G(s) = 25/(s^2 + 4s + 25), find the percent overshoot": the standard second-order form
// K/(s^2 + 2 zeta wn s + wn^2) gives the damping ratio and the natural frequency of a capability that
// takes them. Said of a unity-feedback loop's open-loop G(s), the closed loop's denominator is
// den + num. Zeros in the numerator would move the response: no standard form then.
void place_second_order_form(PlacerState& s) {
    const auto open_meaning = [&](std::string_view words) -> const InputSpec* {
        const auto found = std::ranges::find_if(s.procedure.inputs, [&](const InputSpec& input) {
            return input.type == InputType::Number && input.meaning.find(words) != std::string::npos;
        });
        return found == s.procedure.inputs.end() || s.placed_values.contains(found->symbol) ? nullptr
                                                                                            : &*found;
    };
    const InputSpec* zeta = open_meaning("damping ratio");
    const InputSpec* wn = zeta == nullptr ? nullptr : open_meaning("natural frequency");
    if (wn == nullptr) return;
    const QuestionWordSet& said = s.words.normalised_set;
    const bool open_loop = (said.contains("feedback") || (said.contains("open") && said.contains("loop"))) &&
                           !said.contains("closed");
    for (const Expression& e : expressions_in_s(s, Gains{})) {
        const Poly& num = e.value.num;
        Poly den = e.value.den;
        if (num.size() != 1 || den.size() != 3 || den[2] == 0.0) continue;
        if (open_loop) den[0] += num[0];
        // Long double, so that the leading coefficient's division and the root round once at the end.
        const long double lead = den[2];
        const long double b = den[0] / lead;
        const long double a = den[1] / lead;
        if (!(b > 0.0L) || !(a > 0.0L) || !std::isfinite(static_cast<double>(b))) continue;
        const long double root = std::sqrt(b);
        s.placed_values.insert_or_assign(zeta->symbol,
                                         InputValue::floating(static_cast<double>(a / (2.0L * root))));
        s.placed_values.insert_or_assign(wn->symbol, InputValue::floating(static_cast<double>(root)));
        use(s, e);
        return;
    }
}

}  // namespace tn
