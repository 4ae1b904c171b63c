// Numbers out of answers and inputs for figures: every reader gives none rather
// than a NaN or an infinity, and the first entry of a name decides.
#include "figures/figure_readers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "coerce/coerce.hpp"
#include "engine/input_quantities.hpp"
#include "pack/pack.hpp"
#include "tn/decimal_text.hpp"
#include "tn/figure.hpp"
#include "tn/find_by_key.hpp"
#include "units/unit_white_space.hpp"
#include "units/units.hpp"

namespace tn {
namespace {

std::optional<double> finite(double x) {
    if (!std::isfinite(x)) return std::nullopt;
    return x;
}

const AnswerValue* first_value(std::span<const AnswerValue> values, std::string_view name) {
    for (const AnswerValue& v : values)
        if (v.symbol == name) return &v;
    return nullptr;
}

const OutputRecord* first_record(std::span<const OutputRecord> records, std::string_view name) {
    for (const OutputRecord& r : records)
        if (r.symbol == name) return &r;
    return nullptr;
}

// A number input in SI units, read as the solve reads it: with its unit against the
// declared kind, or as a plain number for the kind "number" and kinds the pack lacks.
std::optional<double> number_input_si(const Pack& pack, const InputSpec& spec, const InputValue& value) {
    auto kind_it = spec.kind == "number" ? pack.kinds.end() : pack.kinds.find(spec.kind);
    if (kind_it == pack.kinds.end()) return read_plain_number(value);
    const QuantityKind& kind = kind_it->second;
    const std::optional<QuantityReading> reading = split_quantity(value, kind.unit);
    if (!reading) return std::nullopt;
    auto unit = parse_unit(reading->unit);
    if (!unit || !(unit->dimension == kind.dimension)) return std::nullopt;
    return quantity_si(*reading, *unit, kind.difference);
}

std::optional<double> member_number(const JsonValue& object, std::string_view key) {
    const JsonValue* member = object.find(key);
    if (member == nullptr) return std::nullopt;
    return json_finite_number(*member);
}

}  // namespace

// Readers of an answer

std::optional<double> output_number(const Answer& answer, std::string_view name) {
    if (!answer.values.empty()) {
        const AnswerValue* found = first_value(answer.values, name);
        return found ? json_finite_number(found->value) : std::nullopt;
    }
    // An answer from a formula names its one value by the symbol solved for.
    const bool named =
        (answer.solved_for && *answer.solved_for == name) || (answer.target && *answer.target == name);
    if (!named || !answer.value) return std::nullopt;
    return finite(*answer.value);
}

std::optional<double> lookup_number(std::span<const SiValue> pairs, std::string_view name) {
    for (const SiValue& pair : pairs)
        if (pair.symbol == name) return finite(pair.value);
    return std::nullopt;
}

std::optional<std::vector<double>> output_numbers(std::span<const AnswerValue> values,
                                                  std::string_view name) {
    const AnswerValue* found = first_value(values, name);
    if (!found || !found->value.is_array() || found->value.items().empty()) return std::nullopt;
    return json_numbers(found->value.items());
}

// Readers of the context's inputs

std::optional<TypedInput> coerced_input(const FigureContext& context, std::string_view name) {
    if (!context.model.pack) return std::nullopt;
    const Pack& pack = *context.model.pack;
    const Procedure* procedure = find_by_key(pack.procedures, context.key);
    if (!procedure) return std::nullopt;
    const InputSpec* spec = nullptr;
    for (const InputSpec& s : procedure->inputs) {
        if (s.symbol == name) {
            spec = &s;
            break;
        }
    }
    if (!spec) return std::nullopt;
    const NamedInput* input = nullptr;
    for (const NamedInput& i : context.inputs) {
        if (i.name == name) {
            input = &i;
            break;
        }
    }
    if (!input) return std::nullopt;
    if (spec->type == InputType::Number) {
        const std::optional<double> si = number_input_si(pack, *spec, input->value);
        if (!si) return std::nullopt;
        return TypedInput(TypedNumber{*si});
    }
    CoerceResult coerced = coerce_input(*spec, input->value);
    if (!coerced) return std::nullopt;
    return std::move(*coerced);
}

std::optional<TypedMatrix> input_matrix_a(const FigureContext& context) {
    std::optional<TypedInput> typed = coerced_input(context, "A");
    TypedMatrix* matrix = typed ? std::get_if<TypedMatrix>(&*typed) : nullptr;
    if (!matrix || matrix->empty()) return std::nullopt;
    for (const std::vector<double>& row : *matrix)
        for (const double x : row)
            if (!std::isfinite(x)) return std::nullopt;
    return std::move(*matrix);
}

std::optional<std::string> input_text(const FigureContext& context, std::string_view name) {
    std::optional<TypedInput> typed = coerced_input(context, name);
    std::string* text = typed ? std::get_if<std::string>(&*typed) : nullptr;
    if (!text) return std::nullopt;
    return std::move(*text);
}

std::optional<std::vector<double>> input_numbers(const FigureContext& context, std::string_view name) {
    std::optional<TypedInput> typed = coerced_input(context, name);
    if (!typed) return std::nullopt;
    if (const TypedNumber* number = std::get_if<TypedNumber>(&*typed)) {
        if (!std::isfinite(number->si)) return std::nullopt;
        return std::vector<double>{number->si};
    }
    if (const std::int64_t* integer = std::get_if<std::int64_t>(&*typed))
        return std::vector<double>{static_cast<double>(*integer)};
    if (std::vector<double>* vector = std::get_if<std::vector<double>>(&*typed)) {
        for (const double x : *vector)
            if (!std::isfinite(x)) return std::nullopt;
        return std::move(*vector);
    }
    return std::nullopt;
}

std::string input_unit(const FigureContext& context, std::string_view name) {
    const Pack* pack = context.model.pack.get();
    const Procedure* procedure = pack ? find_by_key(pack->procedures, context.key) : nullptr;
    if (!procedure) return {};
    for (const InputSpec& spec : procedure->inputs) {
        if (spec.symbol != name) continue;
        const auto kind = pack->kinds.find(spec.kind);
        return kind == pack->kinds.end() ? std::string() : kind->second.unit;
    }
    return {};
}

std::optional<std::string> output_meaning(const FigureContext& context, std::string_view symbol) {
    const Pack* pack = context.model.pack.get();
    const Procedure* procedure = pack ? find_by_key(pack->procedures, context.key) : nullptr;
    if (!procedure) return std::nullopt;
    for (const OutputSpec& spec : procedure->outputs)
        if (spec.symbol == symbol) return spec.meaning;
    return std::nullopt;
}

// Readers for the planner

namespace {

// A procedure's answer values as records with the declared meanings.
std::vector<OutputRecord> procedure_records(const Procedure& procedure,
                                            const std::vector<AnswerValue>& values) {
    std::vector<OutputRecord> records;
    records.reserve(values.size());
    for (const AnswerValue& v : values) {
        OutputRecord record{v.symbol, v.unit, std::string(), v.value};
        for (const OutputSpec& spec : procedure.outputs) {
            if (spec.symbol == record.symbol) {
                record.meaning = spec.meaning;
                break;
            }
        }
        records.push_back(std::move(record));
    }
    return records;
}

}  // namespace

std::vector<OutputRecord> output_readings(const SubjectModel& model, std::string_view key, Answer&& answer) {
    const Procedure* procedure = model.pack ? find_by_key(model.pack->procedures, key) : nullptr;
    if (!procedure) {
        std::vector<OutputRecord> records = output_records(model, key, std::as_const(answer));
        for (OutputRecord& record : records) record.meaning.clear();
        return records;
    }
    std::vector<OutputRecord> records;
    records.reserve(answer.values.size());
    for (AnswerValue& v : answer.values)
        records.push_back({std::move(v.symbol), std::move(v.unit), std::string(), std::move(v.value)});
    return records;
}

std::vector<OutputRecord> output_records(const SubjectModel& model, std::string_view key,
                                         const Answer& answer) {
    std::vector<OutputRecord> records;
    const Procedure* procedure = model.pack ? find_by_key(model.pack->procedures, key) : nullptr;
    if (procedure) return procedure_records(*procedure, answer.values);
    if (!answer.value) return records;
    OutputRecord record{answer.target.value_or(std::string()), answer.unit.value_or(std::string()),
                        std::string(), JsonValue::number_or_null(*answer.value)};
    if (const Relation* relation = model.pack ? find_by_key(model.pack->relations, key) : nullptr) {
        if (const RelationSymbol* symbol = find_symbol(relation->symbols, record.symbol))
            record.meaning = symbol->desc;
    }
    records.push_back(std::move(record));
    return records;
}

std::optional<std::vector<double>> json_numbers(std::span<const JsonValue> values) {
    std::vector<double> numbers;
    numbers.reserve(values.size());
    for (const JsonValue& v : values) {
        const std::optional<double> x = json_finite_number(v);
        if (!x) return std::nullopt;
        numbers.push_back(*x);
    }
    return numbers;
}

std::optional<double> output_number_of(std::span<const OutputRecord> records, const PlotTarget& target) {
    const OutputRecord* record = first_record(records, target.name);
    if (!record) return std::nullopt;
    switch (target.kind) {
        case PlotTarget::Kind::Scalar: return json_finite_number(record->value);
        case PlotTarget::Kind::Element:
            if (!record->value.is_array() || record->value.items().size() <= target.index)
                return std::nullopt;
            return json_finite_number(record->value.items()[target.index]);
    }
    return std::nullopt;
}

std::optional<NumberWithUnit> number_with_unit(std::string_view text) {
    std::string s;
    const std::string_view trimmed = unit_trim_white_space(text);
    s.reserve(trimmed.size());
    for (std::size_t i = 0; i < trimmed.size(); ++i) {
        if (trimmed.substr(i, 3) == "\u2212") {
            s += '-';
            i += 2;
        } else {
            s += trimmed[i];
        }
    }
    std::size_t pos = 0;
    if (pos < s.size() && (s[pos] == '+' || s[pos] == '-')) ++pos;
    const std::size_t run_start = pos;
    bool has_digit = false;
    while (pos < s.size() && ((s[pos] >= '0' && s[pos] <= '9') || s[pos] == '.')) {
        has_digit = has_digit || s[pos] != '.';
        ++pos;
    }
    if (pos == run_start || !has_digit) return std::nullopt;
    if (pos < s.size() && (s[pos] == 'e' || s[pos] == 'E')) {
        std::size_t exp = pos + 1;
        if (exp < s.size() && (s[exp] == '+' || s[exp] == '-')) ++exp;
        const std::size_t digits = exp;
        while (exp < s.size() && s[exp] >= '0' && s[exp] <= '9') ++exp;
        if (exp > digits) pos = exp;  // without digits the "e" begins the unit ("5eV")
    }
    // from_chars reads no leading "+"; the sign is applied after.
    const std::size_t body = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    double x = 0.0;
    const auto [end, error] = std::from_chars(s.data() + body, s.data() + pos, x, std::chars_format::general);
    if (error == std::errc::result_out_of_range && end == s.data() + pos)
        x = decimal_beyond_range(std::string_view(s).substr(body, pos - body));  // beyond it: refused below
    else if (error != std::errc() || end != s.data() + pos)
        return std::nullopt;
    if (s[0] == '-') x = -x;
    if (!std::isfinite(x)) return std::nullopt;
    const std::string_view unit = unit_trim_white_space(std::string_view(s).substr(pos));
    if (!unit.empty() && std::string_view("(*+-/^").find(unit.front()) != std::string_view::npos)
        return std::nullopt;
    return NumberWithUnit{x, std::string(unit)};
}

std::optional<std::complex<double>> complex_from_json(const JsonValue& value) {
    if (value.is_number()) {
        if (const auto x = json_finite_number(value)) return std::complex<double>(*x, 0.0);
        return std::nullopt;
    }
    if (!value.is_object()) return std::nullopt;
    const auto re = member_number(value, "re");
    const auto im = member_number(value, "im");
    if (!re || !im) return std::nullopt;
    return std::complex<double>(*re, *im);
}

}  // namespace tn
