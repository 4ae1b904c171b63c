// A, B and C are read as doubles once, so that the state-space procedures work
// in plain arithmetic; a row of the wrong length is refused with the sentence
// the user sees, after every entry has been read as a number.
#include "control/state_matrices.hpp"

#include "tn/builtins.hpp"

namespace ee {

using tn::RuntimeError;
using tn::RuntimeValue;

namespace {

tn::Result<std::vector<double>, RuntimeError> doubles_of(const RuntimeValue& list) {
    TN_TRY(auto items, tn::value_collect(list));
    std::vector<double> xs;
    xs.reserve(items.size());
    for (const RuntimeValue& item : items) {
        TN_TRY(double x, tn::value_to_f64(item));
        xs.push_back(x);
    }
    return xs;
}

}  // namespace

tn::Result<StateModel, RuntimeError> read_state_model(const V& a, const V& b, const V& c) {
    TN_TRY(auto a_value, a);
    TN_TRY(auto rows, tn::value_collect(a_value));
    StateModel model;
    bool wrong = false;
    for (const RuntimeValue& row : rows) {
        TN_TRY(auto xs, doubles_of(row));
        wrong = wrong || xs.size() != rows.size();
        model.a.push_back(std::move(xs));
    }
    TN_TRY(auto b_value, b);
    TN_TRY(model.b, doubles_of(b_value));
    TN_TRY(auto c_value, c);
    TN_TRY(model.c, doubles_of(c_value));
    if (wrong || model.b.size() != rows.size() || model.c.size() != rows.size())
        return tn::unexpected(RuntimeError::value("A must be n x n and B, C must have n entries"));
    return model;
}

double runtime_sum(const std::vector<double>& items) {
    return tn::float_sum_compensated(items);
}

RuntimeValue float_list(const std::vector<double>& xs) {
    return tn::make_float_list(xs);
}

}  // namespace ee
