// The relation route of solve: a capability stated by formulas, solved for
// whichever of its symbols is unknown. Inputs are mapped onto the relation's
// symbols in SI units, defaults fill the rest, the target is chosen and
// evaluated (relation_eval), checked and written into the answer.
#pragma once
#include <optional>
#include <span>
#include <string>

#include "engine/answer.hpp"
#include "engine/request.hpp"

namespace tn {

struct Pack;
struct Relation;

// solve continues here when the key names a relation (the relation's key is the key).
void solve_relation_route(Answer& answer, const Pack& pack, const Relation& relation,
                          std::span<const NamedInput> inputs, const std::optional<std::string>& target);

}  // namespace tn
