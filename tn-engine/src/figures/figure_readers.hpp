// The planner's view of an answer: its outputs as records with their declared
// meanings, the one number a figure plots, and the small number readers that
// never give NaN or infinity. The readers through a figure context are public
// (tn/figure.hpp), since the subject's figures call them too.
#pragma once
#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tn/answer.hpp"
#include "tn/json_value.hpp"
#include "tn/subject_model.hpp"

namespace tn {

// One output of an answer: symbol, unit as the answer states it, declared meaning
// (may be empty) and its JSON value.
struct OutputRecord {
    std::string symbol;
    std::string unit;
    std::string meaning;
    JsonValue value = JsonValue::null();
};

// The number a figure plots: a whole output, or entry `index` (from 0) of a list output.
struct PlotTarget {
    enum class Kind : std::uint8_t { Scalar, Element };
    Kind kind = Kind::Scalar;
    std::string name;
    std::uint64_t index = 0;

    static PlotTarget scalar(std::string name) { return {Kind::Scalar, std::move(name), 0}; }
    static PlotTarget element(std::string name, std::uint64_t index) {
        return {Kind::Element, std::move(name), index};
    }
};

// A number such as "4.7 kohm" with its unit text (possibly empty).
struct NumberWithUnit {
    double number;
    std::string unit;
};

// The answer's values in order, meanings from the procedure's outputs; for a
// relation, one record of the primary value (none when it is absent).
std::vector<OutputRecord> output_records(const SubjectModel& model, std::string_view key,
                                         const Answer& answer);
// The same records without meanings, the values moved out of an answer that is
// read once (a re-solve's, whose readers look at symbols, units and values only).
std::vector<OutputRecord> output_readings(const SubjectModel& model, std::string_view key, Answer&& answer);
// Every entry a finite number; an empty list gives an empty list.
std::optional<std::vector<double>> json_numbers(std::span<const JsonValue> values);
std::optional<double> output_number_of(std::span<const OutputRecord> records, const PlotTarget& target);
// "4.7 kohm", "-12V", "2.5e-3 s", U+2212 read as "-"; none when not finite or the
// unit begins with "(", "*", "+", "-", "/" or "^".
std::optional<NumberWithUnit> number_with_unit(std::string_view text);
// A finite number, or an object of finite "re" and "im".
std::optional<std::complex<double>> complex_from_json(const JsonValue& value);

}  // namespace tn
