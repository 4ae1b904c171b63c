// The relation route's sentences, one per failure kind; a value in them carries
// 4 significant digits, a listed value 6.
#include "engine/relation_text.hpp"

#include <charconv>
#include <cmath>

#include "coerce/coerce.hpp"
#include "engine/input_quantities.hpp"
#include "pack/pack.hpp"
#include "tn/ascii_text.hpp"
#include "tn/format.hpp"
#include "tn/panic.hpp"

namespace tn {

namespace {

// Composes the wording for the relation route, from whole failure sentences down to single values
// and lists. Failure sentences share the same pieces: a quantity named by description and symbol,
// its unit, and the requirement its sign rule sets. An empty sentence is a signal rather than an
// error, telling the caller to use its own shorter text. Names that must be known to the relation
// or bound to a value raise a Panic when they are not.
constexpr std::string_view closing_sentence =
    "These inputs cannot all hold at once: check each value and its unit.";

std::string underscores_to_spaces(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '_') c = ' ';
    return out;
}

// A symbol without a description is named by its kind, with underscores opened up so that it reads
// as words.
std::string description_of(const RelationSymbol& s) {
    return s.desc.empty() ? underscores_to_spaces(s.kind) : s.desc;
}

// The unit a message shows: none for an unknown kind or a dimensionless "1".
std::string message_unit(const Pack& pack, const RelationSymbol& s) {
    std::string unit = kind_unit(pack, s.kind);
    if (unit == "1") unit.clear();
    return unit;
}

// Completes the phrase "must be ..."; Any sets no condition, so it gets a neutral word that keeps
// the sentence whole.
std::string_view requirement_of(SignRule sign) {
    switch (sign) {
        case SignRule::Any: return "valid";
        case SignRule::Positive: return "greater than zero";
        case SignRule::Nonnegative: return "zero or more";
    }
    throw Panic("requirement_of: invalid SignRule");
}

// floor(L) as a whole number; adding 0.0 turns a negative zero into 0.
std::string floor_text(double l) {
    // The largest finite double has 309 digits before the point, so 400 characters hold any finite
    // value with its sign. The floor of a base-10 logarithm is the exponent in scientific
    // notation: 312.7 gives 312, and -320.2 gives -321, as 10^-320.2 is about 6e-321.
    char buf[400];
    const auto [end, ec] =
        std::to_chars(buf, buf + sizeof buf, std::floor(l) + 0.0, std::chars_format::fixed, 0);
    if (ec != std::errc()) throw Panic("floor_text: buffer too small");
    // to_chars writes no terminating null, so the end pointer has to set the length.
    return std::string(buf, end);
}

// "{D} ({symbol})", which every sentence names the quantity by.
std::string named(std::string_view description, std::string_view symbol) {
    std::string out(description);
    out += " (";
    out += symbol;
    out += ')';
    return out;
}

}  // namespace

std::string value_with_unit(double x, std::string_view unit) {
    std::string out = number_text(x, number_text_refusal_digits);
    if (!unit.empty()) {
        out += ' ';
        out += unit;
    }
    return out;
}

std::string domain_failure_message(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                   const DomainFailure& failure, const RawTexts& raw) {
    const RelationSymbol* s = find_symbol(symbols, failure.symbol);
    // The caller takes the empty text as its cue to write a sentence that needs no symbol details.
    if (s == nullptr) return {};
    const std::string quantity = named(description_of(*s), s->name);
    const std::string unit = message_unit(pack, *s);
    // For the sentences that print only a power of ten and so cannot go through value_with_unit.
    const std::string suffix = unit.empty() ? std::string() : " " + unit;
    const std::string_view requirement = requirement_of(s->sign);
    switch (failure.kind) {
        case DomainFailureKind::InputViolates: {
            // The stored text is preferred because it keeps the unit the user chose, while the
            // failure's value is in SI: an input of -5 mV is quoted as such, not as -0.005 V.
            const auto text = raw.find(s->name);
            const std::string given = text != raw.end() ? input_excerpt(text->second)
                                      : failure.values.empty()
                                          ? std::string()
                                          : value_with_unit(failure.values.front(), unit);
            return quantity + " must be " + std::string(requirement) + ", but it was given as " + given +
                   ". Check this input.";
        }
        case DomainFailureKind::ResultViolates:
            // Only the first value is quoted, as one impossible result is enough to make the
            // point; with no value there is nothing to quote.
            if (failure.values.empty()) return {};
            return "with these inputs, " + quantity + " would come out as " +
                   value_with_unit(failure.values.front(), unit) + ", which is impossible: it must be " +
                   std::string(requirement) + ". " + std::string(closing_sentence);
        case DomainFailureKind::NoRealValue:
            return "with these inputs, no real value of " + quantity +
                   " satisfies the formula (it would need, for example, the square root or logarithm of a "
                   "negative number, or a division by zero). " +
                   std::string(closing_sentence);
        case DomainFailureKind::SeveralValues: {
            if (failure.values.empty()) return {};
            std::vector<std::string> texts;
            texts.reserve(failure.values.size());
            // The unit is repeated after each value, so each entry in the list can be read by
            // itself.
            for (double v : failure.values) texts.push_back(value_with_unit(v, unit));
            return "these inputs allow " + std::to_string(failure.values.size()) + " values of " + quantity +
                   ": " + text_join(texts, ", ") +
                   ". The formula alone cannot choose between them; use a capability or a condition that tells them apart.";
        }
        case DomainFailureKind::OutOfRange:
            // The sign of the logarithm separates the two cases: -330.4 is too small and shown as
            // 1e-331, while 350.2 is too large and shown as 1e350.
            if (failure.log10_magnitude < 0.0)
                return "with these inputs, " + quantity + " comes out at about 1e" +
                       floor_text(failure.log10_magnitude) + suffix +
                       ", smaller than the smallest number this program can represent (about 1e-308): it is "
                       "effectively zero.";
            return "with these inputs, " + quantity + " comes out at about 1e" +
                   floor_text(failure.log10_magnitude) + suffix +
                   ", larger than the largest number this program can represent (about 1e308).";
        case DomainFailureKind::Cancellation:
            return "with these inputs " + quantity +
                   " cannot be computed reliably: nearly equal quantities cancel in the formula and no digit of the result survives in double precision. "
                   "Check each value and its unit.";
        case DomainFailureKind::ImpossibleMagnitude:
            // The magnitude has no sign of its own, so the minus comes from failure.sign: -1 with
            // 320.6 gives "-1e320".
            return "with these inputs, " + quantity + " would come out at about " +
                   (failure.sign < 0.0 ? "-" : "") + "1e" + floor_text(failure.log10_magnitude) + suffix +
                   ", which is impossible: it must be " + std::string(requirement) + ". " +
                   std::string(closing_sentence);
    }
    // Every kind returns inside the switch, so only a value outside the enumerators gets here.
    throw Panic("domain_failure_message: invalid DomainFailureKind");
}

std::vector<std::string> quantity_list(const std::vector<std::string>& names, const Relation& relation,
                                       const Pack& pack) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& name : names) {
        const RelationSymbol* s = find_symbol(relation.symbols, name);
        // The names are expected to come from the relation's own symbols, so a miss is a
        // programming error and not a user's mistake.
        if (s == nullptr) throw Panic("quantity_list: " + name + " is not a symbol of " + relation.key);
        // Unlike the failure sentences, this keeps the kind's underscores and does not drop a unit
        // of "1".
        out.push_back(name + " (" + (s->desc.empty() ? s->kind : s->desc) + ", " + kind_unit(pack, s->kind) +
                      ")");
    }
    return out;
}

std::vector<std::string> example_arguments(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                           std::string_view target) {
    std::vector<std::string> out;
    out.reserve(symbols.size());
    // Symbols that have a default are listed too, so the example shows a complete call.
    for (const RelationSymbol& s : symbols)
        if (s.name != target) out.push_back(s.name + "='... " + kind_unit(pack, s.kind) + "'");
    return out;
}

std::vector<std::string> humanize_names(const std::vector<std::string>& names) {
    std::vector<std::string> out;
    out.reserve(names.size());
    for (const std::string& n : names) out.push_back(underscores_to_spaces(n));
    return out;
}

// Bare numbers without units, for the short failure text, which may have no symbol to take a unit
// from.
std::vector<std::string> values_text6(const std::vector<double>& values) {
    std::vector<std::string> out;
    out.reserve(values.size());
    for (double v : values) out.push_back(number_text(v, number_text_value_digits));
    return out;
}

std::vector<QuantityRow> quantity_rows(const std::vector<std::string>& names, const Relation& relation,
                                       const Pack& pack, const VarMap& values, const RawTexts& raw) {
    std::vector<QuantityRow> rows;
    rows.reserve(names.size());
    for (const std::string& name : names) {
        // An unknown symbol only leaves the unit empty, whereas an unbound name panics below,
        // because a row without a value would be meaningless.
        const RelationSymbol* s = find_symbol(relation.symbols, name);
        const auto value = values.find(name);
        if (value == values.end()) throw Panic("quantity_rows: unbound name " + name);
        // A missing display text is tolerated and leaves the field empty; the SI value is still in
        // the row.
        const auto text = raw.find(name);
        rows.push_back(QuantityRow{name, s == nullptr ? std::string() : kind_unit(pack, s->kind),
                                   value->second, text == raw.end() ? std::string() : text->second});
    }
    return rows;
}

}  // namespace tn
