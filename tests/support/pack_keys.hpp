// The keys of the built-in pack's capabilities, in pack order: the walks over
// every capability start from here.
#pragma once
#include <string>
#include <vector>

#include "ee/subject.hpp"
#include "tn/json_text.hpp"

namespace torven_test {

inline std::vector<std::string> procedure_keys() {
    std::vector<std::string> keys;
    const auto doc = tn::json_parse(ee::model_pack_text());
    for (const tn::JsonValue& p : doc->find("procedures")->items())
        keys.push_back(p.find("key")->as_string());
    return keys;
}

}  // namespace torven_test
