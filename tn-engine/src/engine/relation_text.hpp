// The texts the relation route builds from a relation's symbols: the sentence
// that tells why no usable value exists, a value with its unit, the lists of
// quantities and example arguments, and the answer's quantity rows. Pure
// functions of the relation, the pack and the maps handed in.
#pragma once
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/answer.hpp"
#include "engine/relation_eval.hpp"

namespace tn {

struct Pack;
struct Relation;
struct RelationSymbol;

// Symbol name -> the text under which the user gave that input.
using RawTexts = std::unordered_map<std::string, std::string>;

// Empty when the failure names a symbol the relation does not have.
std::string domain_failure_message(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                   const DomainFailure& failure, const RawTexts& raw);
std::string value_with_unit(double x, std::string_view unit);  // 4 significant digits: "1235 V"

// "{name} ({desc or kind}, {unit})", one per name; every name is a symbol of the relation
std::vector<std::string> quantity_list(const std::vector<std::string>& names, const Relation& relation,
                                       const Pack& pack);
// "{name}='... {unit}'" for every symbol but the target
std::vector<std::string> example_arguments(const std::vector<RelationSymbol>& symbols, const Pack& pack,
                                           std::string_view target);
std::vector<std::string> humanize_names(const std::vector<std::string>& names);  // "_" -> " "
std::vector<std::string> values_text6(const std::vector<double>& values);
// Every name bound in values.
std::vector<QuantityRow> quantity_rows(const std::vector<std::string>& names, const Relation& relation,
                                       const Pack& pack, const VarMap& values, const RawTexts& raw);

}  // namespace tn
