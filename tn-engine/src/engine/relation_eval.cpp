// Each form of the target is tried in turn and records why it gave nothing; the
// verdict takes the one accepted value, or else the failure that tells the user
// most.
#include "engine/relation_eval.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "expr/expr_estimate.hpp"
#include "pack/pack.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();
// The smallest normal double, 2 to the power -1022 or about 2.2e-308. Below it a double loses
// digits, so FormTrial reports such a result as out of range instead of accepting it.
constexpr double smallest_normal = 0x1p-1022;
constexpr int newton_steps_max = 6;

bool is_finite(const ComplexValue& v) {
    return std::isfinite(v.re) && std::isfinite(v.im);
}

// hypot scales internally, so neither huge nor tiny parts overflow or underflow.
double magnitude(double re, double im) {
    return std::hypot(re, im);
}

// A zero value counts as infinitely uncertain, so a variant with a nonzero value and a finite
// bound wins over it.
double relative_bound(const BoundedValue& v) {
    const double size = magnitude(v.re, v.im);
    return size == 0.0 ? infinity : v.bound / size;
}

// An expression that cannot be evaluated and one that gives an infinity or NaN look the same to
// the caller.
std::optional<ComplexValue> finite_value(const ExprNode& node, const VarMap& vars) {
    auto v = expr_eval(node, vars);
    if (!v || !is_finite(*v)) return std::nullopt;
    return *v;
}

// A name the relation does not list has no restriction.
SignRule sign_rule_of(const Relation& relation, std::string_view name) {
    for (const RelationSymbol& s : relation.symbols)
        if (s.name == name) return s.sign;
    return SignRule::Any;
}

DomainFailure failure(DomainFailureKind kind, std::string_view symbol) {
    DomainFailure f;
    f.kind = kind;
    f.symbol = std::string(symbol);
    return f;
}

// What the forms that gave no accepted value found, in the order of preference
// of the final verdict.
struct Findings {
    // Real values that the target's sign rule refused, kept so that the failure can show them.
    std::vector<double> violating;
    std::optional<double> out_of_range;  // log10 of the magnitude; a later record replaces an earlier one
    std::optional<std::pair<double, double>> impossible;  // (sign, log10 of the magnitude)
    bool cancellation = false;
};

// A value that passed the sign rule and the residual, with an absolute bound on its error;
// infinity means that no bound is known.
struct Accepted {
    double value;
    double bound;
};

// The one state of the trial of a form: the expression chosen and its value.
struct Choice {
    // Points into the RelationForm being tried, so a Choice must not outlive the relation.
    const ExprNode* node;
    ComplexValue value;
};

// One object serves all forms of one target. It keeps references to its arguments, which must
// outlive it, and adds to findings and accepted across the runs, so that verdict can weigh the
// forms together.
class FormTrial {
  public:
    FormTrial(const Relation& relation, std::string_view target, const VarMap& given, Findings& findings,
              std::vector<Accepted>& accepted)
        : relation_(relation),
          target_(target),
          given_(given),
          sign_(sign_rule_of(relation, target)),
          findings_(findings),
          accepted_(accepted) {}

    // Chooses an expression for the form, screens its value and hands a real one to accept_real.
    // If the main expression cannot be evaluated at all, the form is skipped along with its
    // alternative and variants; these are tried only when it evaluates to something that is not
    // finite.
    void run(const RelationForm& form) {
        auto first = expr_eval(form.form, given_);
        if (!first) return;
        std::optional<Choice> choice = first_finite(form, *first);
        if (!choice) {
            analyse_magnitude(form);
            return;
        }
        // The order matters: the second choice may override the first, so an expression of
        // accurate magnitude wins over one that merely has a tighter bound.
        prefer_tighter_bound(form, *choice);
        prefer_accurate_magnitude(form, *choice);
        const double re = choice->value.re;
        const double im = choice->value.im;
        if (im == 0.0 && std::fabs(re) > 0.0 && std::fabs(re) < smallest_normal) {
            findings_.out_of_range = std::log10(std::fabs(re));
            return;
        }
        if (re == 0.0 && im == 0.0 && !zero_can_stand(form, *choice)) return;
        // The imaginary part may be rounding noise up to 1e-9 of the real part, or 1e-9 absolute
        // when the real part is below 1. With a real part of 5 the limit is 5e-9.
        if (std::fabs(im) > std::max(std::fabs(re), 1.0) * 1e-9) return;  // not real
        accept_real(*choice, re);
    }

  private:
    bool positive_rule() const { return sign_ == SignRule::Positive; }

    // The form itself when finite, else its alternative, else its first finite variant.
    std::optional<Choice> first_finite(const RelationForm& form, const ComplexValue& value) const {
        if (is_finite(value)) return Choice{&form.form, value};
        if (form.alt)
            if (auto v = finite_value(*form.alt, given_)) return Choice{&*form.alt, *v};
        for (const ExprNode& q : form.variants)
            if (auto v = finite_value(q, given_)) return Choice{&q, *v};
        return std::nullopt;
    }

    void prefer_tighter_bound(const RelationForm& form, Choice& c) const {
        for (const ExprNode& q : form.variants) {
            auto qb = expr_eval_bounded(q, given_);
            // Evaluated anew for each variant because the choice may have changed in the round
            // before. The strict comparison below keeps the earlier expression on a tie.
            auto cb = expr_eval_bounded(*c.node, given_);
            if (!qb || !cb || !std::isfinite(qb->re) || !std::isfinite(qb->im)) continue;
            if (relative_bound(*cb) > relative_bound(*qb)) c = Choice{&q, ComplexValue{qb->re, qb->im}};
        }
    }

    void prefer_accurate_magnitude(const RelationForm& form, Choice& c) const {
        if (expr_magnitude_accurate(*c.node, given_)) return;
        for (const ExprNode& q : form.variants) {
            if (!expr_magnitude_accurate(q, given_)) continue;
            if (auto v = finite_value(q, given_)) {
                c = Choice{&q, *v};
                return;
            }
        }
    }

    const ExprNode* first_accurate(const RelationForm& form) const {
        if (expr_magnitude_accurate(form.form, given_)) return &form.form;
        for (const ExprNode& q : form.variants)
            if (expr_magnitude_accurate(q, given_)) return &q;
        return nullptr;
    }

    // An exact zero may be a value that underflowed or was cancelled away:
    // false (with the finding recorded) when it must not be taken as zero.
    bool zero_can_stand(const RelationForm& form, const Choice& c) {
        // An expression with log1p whose magnitude is not accurate may show zero only because its
        // digits cancelled, so another expression of the form must vouch for the size. If there is
        // none, the zero is refused.
        if (!expr_magnitude_accurate(*c.node, given_) && expr_has_log1p(*c.node)) {
            const ExprNode* e = first_accurate(form);
            if (e == nullptr) {
                findings_.cancellation = true;
                return false;
            }
            // A positive quantity cannot be zero, so the accurate expression tells which failure
            // it was. A log10 of -320 means the value underflowed; one of -5 means a representable
            // value was cancelled away. Under the other sign rules the zero may stand.
            if (positive_rule()) {
                const std::optional<double> l = expr_log_magnitude(*e, given_);
                if (l && *l < -307.0)
                    findings_.out_of_range = *l;
                else
                    findings_.cancellation = true;
                return false;
            }
        }
        // Reached without a doubt about cancellation, so only underflow is looked for. A zero that
        // is not explained by it goes on to the sign rule in accept_real, which refuses it as a
        // violation.
        if (positive_rule()) {
            const std::optional<double> l = expr_log_magnitude(*c.node, given_);
            if (l && *l < -307.0) {
                findings_.out_of_range = *l;
                return false;
            }
        }
        return true;
    }

    // The value is settled first, by clearing noise or by Newton steps, and only then tested
    // against the sign rule, the residual and the values already accepted. Testing earlier would
    // judge a number that is not the one returned.
    void accept_real(const Choice& c, double re) {
        double t = re == 0.0 ? 0.0 : re;  // no negative zero
        auto cb = expr_eval_bounded(*c.node, given_);
        const double u = cb ? cb->bound : infinity;
        double w = infinity;
        // For example 1e-17 with a bound of 1e-16 cannot be told from zero and becomes zero before
        // the sign rule sees it.
        if (t != 0.0 && cb && cb->bound >= std::fabs(t))
            t = 0.0;  // lost in its own rounding error
        else if (t != 0.0)
            newton(t, w);
        if (!relation_sign_allows(sign_, t)) {
            findings_.violating.push_back(t);
            return;
        }
        // A value that does not satisfy the relation is dropped without a finding. If no form
        // leaves anything else, verdict reports NoRealValue.
        if (!passes_residual(t)) return;
        // Different forms often reach the same root with different rounding. After 2.0 is
        // accepted, 2.000001 lies within 2e-6 and is the same value; the first one stays. Below 1
        // the tolerance is 1e-6 absolute.
        for (const Accepted& a : accepted_)
            if (std::fabs(t - a.value) <= std::max(std::fabs(a.value), 1.0) * 1e-6) return;
        // The smaller of the two bounds is kept. NaN is tested first because std::min(w, u) would
        // return a NaN w.
        accepted_.push_back(Accepted{t, std::isnan(w) ? u : std::min(w, u)});
    }

    std::optional<TermSums> residual_at(double x) const {
        return eval_terms_at(relation_.residual_terms, given_, target_, x);
    }

    // At most six damped steps on the residual terms: a step longer than 0.1 %
    // means the start was not close, and the form's own value is kept.
    void newton(double& t, double& w) const {
        std::optional<TermSums> at = residual_at(t);
        if (!at) return;
        double x = t;
        double r = at->value_sum;
        double b = at->bound_sum;
        double d = std::numeric_limits<double>::quiet_NaN();
        for (int step = 0; step < newton_steps_max; ++step) {
            // The step for the slope is 1e-7 of x, so 2e-7 at x = 2. The floor of 1e-300 keeps it
            // above zero for tiny x.
            const double h = std::max(std::fabs(x), 1e-300) * 1e-7;
            const std::optional<TermSums> above = residual_at(x + h);
            const std::optional<TermSums> below = residual_at(x - h);
            if (!above || !below) return;  // abandoned: t as it was, w infinite
            d = (above->value_sum - below->value_sum) / (2.0 * h);
            // Once the residual is within twice its own rounding bound, further steps would only
            // follow noise. A zero or non-finite slope gives no usable step. The slope is computed
            // before this test because the bound after the loop needs it.
            if (r == 0.0 || 2.0 * b >= std::fabs(r) || d == 0.0 || !std::isfinite(d)) break;
            const double next = x - r / d;
            // At x = 2 a step longer than 0.002 ends the loop, and x stays where the earlier steps
            // brought it.
            if (!std::isfinite(next) || std::fabs(next - x) > 0.001 * std::max(std::fabs(x), 1e-300)) break;
            const std::optional<TermSums> there = residual_at(next);
            if (!there) return;
            // A step is taken only if it makes the residual strictly smaller, so the result has no
            // larger residual than the start.
            if (std::fabs(there->value_sum) >= std::fabs(r)) break;
            x = next;
            r = there->value_sum;
            b = there->bound_sum;
        }
        t = x;
        // The uncertainty of the residual divided by the slope gives the uncertainty of x: with b
        // and r both 1e-15 and a slope of 4 the bound is 5e-16.
        w = std::isfinite(d) && d != 0.0 ? (b + std::fabs(r)) / std::fabs(d) : infinity;
    }

    bool passes_residual(double t) const {
        VarMap bound = given_;
        // Works on a copy, and replaces a value of the target that was already given, so the
        // relation is tested with t itself.
        bound.insert_or_assign(std::string(target_), t);
        const std::optional<RelationResidual> check = relation_residual(relation_, bound);
        // The second test admits a residual explained by rounding: 3e-8 passes when its bound is
        // 1e-8, since the limit is then 4e-8. A NaN residual fails both.
        return check && (check->residual <= 1e-9 || check->residual <= 4.0 * check->bound);
    }

    // No finite value at all: tell from the tree's structure whether it lies
    // beyond the double range, and whether its sign could stand.
    void analyse_magnitude(const RelationForm& form) {
        // The logarithm is taken only from an expression whose magnitude is accurate; from another
        // it could report a size that is just lost digits.
        const ExprNode* e = first_accurate(form);
        if (e == nullptr) {
            if (expr_has_log1p(form.form)) findings_.cancellation = true;
            return;
        }
        const std::optional<double> l = expr_log_magnitude(*e, given_);
        // The largest double is about 1.8e308. At a log10 of 307 or less, size does not explain
        // the missing value, so nothing is recorded.
        if (!l || *l <= 307.0) return;
        const std::optional<double> s = expr_sign(*e, given_);
        // With a log10 of 320 under the Positive rule, a sign of -1 records an impossible value
        // and a sign of 1 an out-of-range one. An undecided sign counts as cancellation.
        if (!s)
            findings_.cancellation = true;
        else if (!relation_sign_allows(sign_, *s))
            findings_.impossible = std::pair{*s, *l};
        else
            findings_.out_of_range = *l;
    }

    const Relation& relation_;
    std::string_view target_;
    const VarMap& given_;
    SignRule sign_;
    Findings& findings_;
    std::vector<Accepted>& accepted_;
};

Result<RelationValue, DomainFailure> verdict(std::string_view target, SignRule sign,
                                             const std::vector<Accepted>& accepted, Findings& findings) {
    // Accepted values come before the findings, so a failure of one form does not matter once
    // another form gave a value. With none accepted, the order of the tests below decides which
    // failure is reported.
    if (accepted.size() == 1) {
        const Accepted& a = accepted.front();
        // A value of 3 with bound 0.1 is returned as it is, and so is a value whose bound is
        // unknown. A value of 0.1 with bound 0.3 goes on to the cases below.
        if (!std::isfinite(a.bound) || a.bound < std::fabs(a.value)) return RelationValue{a.value, a.bound};
        // The bound covers zero: the value cannot be told from it.
        if (sign == SignRule::Positive) {
            DomainFailure f = failure(DomainFailureKind::ResultViolates, target);
            f.values.push_back(0.0);
            return tn::unexpected(std::move(f));
        }
        return RelationValue{0.0, a.bound};
    }
    if (accepted.size() > 1) {
        DomainFailure f = failure(DomainFailureKind::SeveralValues, target);
        for (const Accepted& a : accepted) f.values.push_back(a.value);
        return tn::unexpected(std::move(f));
    }
    if (findings.out_of_range) {
        DomainFailure f = failure(DomainFailureKind::OutOfRange, target);
        f.log10_magnitude = *findings.out_of_range;
        return tn::unexpected(std::move(f));
    }
    if (findings.impossible) {
        DomainFailure f = failure(DomainFailureKind::ImpossibleMagnitude, target);
        f.sign = findings.impossible->first;
        f.log10_magnitude = findings.impossible->second;
        return tn::unexpected(std::move(f));
    }
    if (findings.cancellation) return tn::unexpected(failure(DomainFailureKind::Cancellation, target));
    if (!findings.violating.empty()) {
        DomainFailure f = failure(DomainFailureKind::ResultViolates, target);
        f.values = std::move(findings.violating);
        return tn::unexpected(std::move(f));
    }
    return tn::unexpected(failure(DomainFailureKind::NoRealValue, target));
}

}  // namespace

// The comparisons are negated so that NaN is allowed: it is neither above nor below zero, and this
// rule judges signs only. Zero fails Positive but passes Nonnegative.
bool relation_sign_allows(SignRule sign, double value) {
    switch (sign) {
        case SignRule::Any: return true;
        case SignRule::Positive: return !(value <= 0.0);
        case SignRule::Nonnegative: return !(value < 0.0);
    }
    throw Panic("relation_sign_allows: invalid SignRule");
}

// The sum of the terms is divided by their size, so one tolerance fits large and small quantities
// alike. Terms 5 and -5.0000001 leave 1e-7 over about 10, a residual of 1e-8. A term that cannot
// be evaluated or is not finite gives no residual, which passes_residual treats as a failure.
std::optional<RelationResidual> relation_residual(const Relation& relation, const VarMap& values) {
    double sum_re = 0.0;
    double sum_im = 0.0;
    double sizes = 0.0;
    double bounds = 0.0;
    for (const ExprNode& term : relation.residual_terms) {
        auto v = expr_eval_bounded(term, values);
        if (!v || !std::isfinite(v->re) || !std::isfinite(v->im)) return std::nullopt;
        sum_re += v->re;
        sum_im += v->im;
        sizes += magnitude(v->re, v->im);
        bounds += v->bound;
    }
    double bounded_sizes = 0.0;
    for (const ExprNode& term : relation.residual_bounded) {
        const std::optional<ComplexValue> v = finite_value(term, values);
        if (!v) return std::nullopt;
        bounded_sizes += magnitude(v->re, v->im);
    }
    // A NaN sum of the bounded terms leaves the scale at the plain terms' sum.
    const double scale = bounded_sizes > sizes ? bounded_sizes : sizes;
    // When the terms are all zero, or there are none, there is nothing to divide by and the
    // relation counts as met exactly.
    if (!(scale > 0.0)) return RelationResidual{0.0, 0.0};
    return RelationResidual{magnitude(sum_re, sum_im) / scale, bounds / scale};
}

Result<RelationValue, DomainFailure> solve_relation(const Relation& relation, std::string_view target,
                                                    const VarMap& given) {
    // The given values are checked before any form is tried, so a bad input is named as such and
    // not mistaken for a relation without a solution. The first offender in the relation's symbol
    // order is reported; symbols that are not given are passed over.
    for (const RelationSymbol& s : relation.symbols) {
        const auto it = given.find(s.name);
        if (it != given.end() && !relation_sign_allows(s.sign, it->second)) {
            DomainFailure f = failure(DomainFailureKind::InputViolates, s.name);
            f.values.push_back(it->second);
            return tn::unexpected(std::move(f));
        }
    }
    const auto forms = relation.forms.find(std::string(target));
    if (forms == relation.forms.end() || forms->second.empty())
        return tn::unexpected(failure(DomainFailureKind::NoRealValue, target));
    Findings findings;
    std::vector<Accepted> accepted;
    FormTrial trial(relation, target, given, findings, accepted);
    // The loop does not stop at the first accepted value, since a later form may give a different
    // root and the verdict must then be SeveralValues.
    for (const RelationForm& form : forms->second) trial.run(form);
    return verdict(target, sign_rule_of(relation, target), accepted, findings);
}

// Keeps the order of the names and drops each occurrence of the given one; without a name the
// result is a full copy.
std::vector<std::string> names_except(const std::vector<std::string>& names,
                                      const std::optional<std::string>& name) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names)
        if (!name || n != *name) out.push_back(n);
    return out;
}

// The result follows the order of names, not that of the map, so callers control the order in
// which the values appear.
std::vector<SiValue> bind_names(const std::vector<std::string>& names, const VarMap& values) {
    std::vector<SiValue> out;
    out.reserve(names.size());
    for (const std::string& n : names) {
        const auto it = values.find(n);
        // The relation route binds every name it passes; a missing one is a defect of the route.
        if (it == values.end()) throw Panic("bind_names: unbound name " + n);
        out.push_back(SiValue{n, it->second});
    }
    return out;
}

}  // namespace tn
