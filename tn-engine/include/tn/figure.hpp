// A figure of an answer, and the context in which a subject model draws its own:
// which capability was solved, with which inputs, what came out, and a counter of
// the further solves its figures may make. The operations on the context (the
// re-solves and the readers of its answer and inputs) are declared beside it.
#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "tn/answer.hpp"
#include "tn/input_value.hpp"

namespace tn {

struct SubjectModel;

// One figure: a whole SVG document with its names; the figures entry writes the
// members in this order.
struct Figure {
    std::string slug;
    std::string kind;
    std::string title;    // unescaped
    std::string svg;      // the whole document
    std::string caption;  // unescaped; escaped inside the document's desc
};

// One change of a request's inputs before a re-solve.
struct InputChange {
    std::string_view name;
    InputValue value;
};

// One call of the subject's figures entry. The planner owns what the references
// point to; the entry receives the context mutably, since re-solves advance
// `solves_used`, which never passes `solve_limit`.
struct FigureContext {
    const SubjectModel& model;
    std::string key;
    std::span<const NamedInput> inputs;
    const Answer& answer;
    std::optional<std::string> target;
    std::uint64_t solves_used = 0;
    std::uint64_t solve_limit = 400;
};

}  // namespace tn
